/*
 * Builds the file layer's status values and renders their texts. Every error passes through
 * FromMessage, which stores the English rendering of a TMessage next to the message itself, so
 * `message` and `text` always describe the same error. Io and FromErrno turn tool numbers and
 * errno values into a reason without a path. At then wraps such a reason with the path. StatusText
 * renders the status in the language of the caller's TTextConstants and falls back to the stored
 * English.
 */
#include "database/DbStatus.h"

#include <cerrno>

namespace db {

namespace {

// Nested messages are rendered first, with the same lookup, and appended after the plain
// arguments. A message with args {path} and one nested reason therefore fills %1 with the path and
// %2 with the reason's words.
template <class Lookup>
std::string Render(const TMessage& message, const Lookup& lookup) {
    std::vector<std::string> args = message.args;
    for (const TMessage& n : message.nested)
        args.push_back(Render(n, lookup));
    return FormatText(lookup(message.id), args);
}

// A bare reason with no nested text; most reasons take no arguments.
TMessage Reason(TextId id, std::vector<std::string> args = {}) {
    return {id, std::move(args), {}};
}

// One row of the errno table. A nonzero ioCode replaces the errno as the status's number, and
// `text` gives the words either way.
struct TErrnoReason {
    int err;
    int ioCode; // 0: the system's number
    TextId text;
};

// The reasons users meet on removable media, network folders and full disks, in the words the system's own
// tools use. The meter's tools numbered six of them; those keep their numbers and texts.
constexpr TErrnoReason kErrnoReasons[] = {
    {ENOENT, kIoFileNotFound, TextId::IoFileNotFound},
    {ENAMETOOLONG, kIoInvalidFilename, TextId::IoNameTooLong},
    {ENOTDIR, kIoInvalidFilename, TextId::IoNotAFolder},
    {EMFILE, kIoTooManyOpenFiles, TextId::IoTooManyOpenFiles},
    {ENFILE, kIoTooManyOpenFiles, TextId::IoTooManyOpenFiles},
    {EACCES, kIoAccessDenied, TextId::IoAccessDenied},
    {EPERM, kIoAccessDenied, TextId::IoNotPermitted},
    {EROFS, kIoAccessDenied, TextId::IoReadOnlyFileSystem},
    {ENOSPC, kIoDiskFull, TextId::IoDiskFull},
    {EDQUOT, kIoDiskFull, TextId::IoQuotaExceeded},
    {ELOOP, 0, TextId::IoSymlinkLoop},
    {EISDIR, 0, TextId::IoIsAFolder},
    {EIO, 0, TextId::IoInputOutput},
    {EBUSY, 0, TextId::IoBusy},
    {ETXTBSY, 0, TextId::IoTextBusy},
    {EFBIG, 0, TextId::IoFileTooBig},
    {EXDEV, 0, TextId::IoCrossDevice},
    {EEXIST, 0, TextId::IoExists},
    {ENXIO, 0, TextId::IoNoDevice},
    {ENODEV, 0, TextId::IoNoDevice},
    {ENOMEM, 0, TextId::IoOutOfMemory},
    {EOPNOTSUPP, 0, TextId::IoNotSupported},
    {EINVAL, 0, TextId::IoInvalidArgument},
    {ESTALE, 0, TextId::IoStaleHandle},
    {ENOTCONN, 0, TextId::IoNotConnected},
    {EAGAIN, 0, TextId::IoTryAgain},
};

// Members are initialized in declaration order, so `message` is rendered from `text` before `text`
// is moved into the optional.
TDbStatus FromMessage(TDbStatus::Kind kind, int ioCode, TMessage text, bool namesFile) {
    TDbStatus s{kind, ioCode, EnglishMessage(text), std::move(text), namesFile};
    return s;
}

} // namespace

// Every constant, nested ones included, is looked up in the same table, so a wrapped reason never
// mixes languages.
std::string RenderMessage(const TMessage& message, const TTextConstants& texts) {
    return Render(message, [&texts](TextId id) { return texts.Text(id); });
}

// This rendering uses no loaded table; it is what every status keeps in `message`.
std::string EnglishMessage(const TMessage& message) {
    return Render(message, [](TextId id) { return std::string(EnglishText(id)); });
}

TDbStatus TDbStatus::Make(Kind kind, int ioCode, TMessage text, bool namesFile) {
    return FromMessage(kind, ioCode, std::move(text), namesFile);
}

// The six tool numbers get their fixed reasons. Any other code gets the generic text with the
// number as %1, so Io(7) reads through IoErrorNumber with "7". None of these names a file, so At
// can add the path.
TDbStatus TDbStatus::Io(int code) {
    switch (code) {
    case kIoFileNotFound:
        return Make(Kind::Io, code, Reason(TextId::IoFileNotFound), false);
    case kIoInvalidFilename:
        return Make(Kind::Io, code, Reason(TextId::IoInvalidFilename), false);
    case kIoTooManyOpenFiles:
        return Make(Kind::Io, code, Reason(TextId::IoTooManyOpenFiles), false);
    case kIoAccessDenied:
        return Make(Kind::Io, code, Reason(TextId::IoAccessDenied), false);
    case kIoReadBeyondEnd:
        return Make(Kind::Io, code, Reason(TextId::IoReadBeyondEnd), false);
    case kIoDiskFull:
        return Make(Kind::Io, code, Reason(TextId::IoDiskFull), false);
    default:
        return Make(Kind::Io, code, Reason(TextId::IoErrorNumber, {std::to_string(code)}), false);
    }
}

// Linear search, and the first matching row wins. EROFS becomes 5 with the read-only text, so a
// caller comparing with kIoAccessDenied sees it. EIO has ioCode 0, so it keeps EIO as its number.
TDbStatus TDbStatus::FromErrno(int err) {
    for (const TErrnoReason& r : kErrnoReasons) {
        if (r.err == err)
            return Make(Kind::Io, r.ioCode ? r.ioCode : err, Reason(r.text), false);
    }
    // An errno absent from the table keeps its own number and states it in the generic text.
    return Make(Kind::Io, err, Reason(TextId::IoErrorNumber, {std::to_string(err)}), false);
}

// namesFile is true because the text already contains the path, so At returns this status
// unchanged.
TDbStatus TDbStatus::NotRegularFile(const std::string& path) {
    return Make(Kind::Io, kIoAccessDenied, {TextId::FileNotRegular, {path}, {}}, true);
}

// The number is the system's EFBIG, the same one FromErrno(EFBIG) keeps; the path is %1 and the
// limit is %2.
TDbStatus TDbStatus::TooLarge(const std::string& path, std::size_t limit) {
    return Make(Kind::Io, EFBIG, {TextId::FileTooLarge, {path, std::to_string(limit)}, {}}, true);
}

// Success, a text that already names its file and a status without a constant (a format error)
// come back unchanged. Otherwise the reason becomes the nested argument of FileReason and
// namesFile is set, so a second At adds no second path.
TDbStatus TDbStatus::At(const std::string& path) const {
    if (ok() || namesFile || !text)
        return *this;
    return Make(kind, ioCode, {TextId::FileReason, {path}, {*text}}, true);
}

// Statuses without a constant, such as format errors, fall back to the stored English.
std::string StatusText(const TDbStatus& status, const TTextConstants& texts) {
    return status.text ? RenderMessage(*status.text, texts) : status.message;
}

// The English words of Io(code), without a path.
std::string IoErrorText(int code) {
    return TDbStatus::Io(code).message;
}

} // namespace db
