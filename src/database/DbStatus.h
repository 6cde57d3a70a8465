#pragma once

// Result of reading or writing a file: success, a format error with its fixed message, or an I/O error with
// its number and the reason in words. Nothing is shown here; the caller decides how to tell the user.
//
// Every error of the file layer names its file and says why in words ("/media/stick/list.db6: Read-only
// file system"). It is kept twice: in English in `message` (what db6 prints), and as a text constant with its
// arguments in `text`, so that the editor shows it in the language of the moment.

#include "database/TextConstants.h"

#include <optional>
#include <string>
#include <vector>

namespace db {

// A text constant with its arguments. The texts in `nested` are further arguments after `args`, in the same
// language: the reason inside a message ("%1: %2" with the path and "Read-only file system").
struct TMessage {
    TextId id{};
    std::vector<std::string> args;
    std::vector<TMessage> nested;
};

std::string RenderMessage(const TMessage& message, const TTextConstants& texts);
std::string EnglishMessage(const TMessage& message);

struct TDbStatus {
    enum class Kind { Ok, Format, Io };

    Kind kind = Kind::Ok;
    int ioCode = 0;      // set for Kind::Io
    std::string message; // the English text for the user; empty on success
    // The same text as a constant; unset for texts that are the same in every language (the format errors
    // of a database file, the import's JSON paths).
    std::optional<TMessage> text;
    // Whether the text names the file it is about already; a reason alone does not.
    bool namesFile = false;

    bool ok() const { return kind == Kind::Ok; }

    static TDbStatus Ok() { return {}; }
    static TDbStatus Format(std::string message) { return {Kind::Format, 0, std::move(message), {}, false}; }
    static TDbStatus Io(int code);
    // An I/O error from a system call's errno, as a reason in words without a path: the errors the meter's
    // tools number keep their numbers (2, 3, 4, 5, 101), any other keeps the system's number.
    static TDbStatus FromErrno(int err);
    // The same said of a file: "PATH: reason".
    static TDbStatus FromErrno(int err, const std::string& path) { return FromErrno(err).At(path); }
    // A pipe, device, socket or folder where a file was expected: refused as access denied, with a text
    // that names it, since "File access denied" alone would send the user looking at permissions.
    static TDbStatus NotRegularFile(const std::string& path);
    // A file larger than its kind may be, refused before it is read.
    static TDbStatus TooLarge(const std::string& path, std::size_t limit);
    // Any other text of the file layer.
    static TDbStatus Make(Kind kind, int ioCode, TMessage text, bool namesFile);

    // This status said of `path` ("PATH: reason"); a status that names its file already, a success and a
    // format error stay as they are.
    TDbStatus At(const std::string& path) const;
};

// The status's text in the language of `texts`; English where it has no text constant.
std::string StatusText(const TDbStatus& status, const TTextConstants& texts);

// The text of an I/O error number: 2 "File not found", 3 "Invalid filename", 4 "Too many open files",
// 5 "File access denied", 100 "Read beyond end of file", 101 "Disk full", otherwise "I/O error n".
std::string IoErrorText(int code);

inline constexpr int kIoFileNotFound = 2;
inline constexpr int kIoInvalidFilename = 3;
inline constexpr int kIoTooManyOpenFiles = 4;
inline constexpr int kIoAccessDenied = 5;
inline constexpr int kIoReadBeyondEnd = 100;
inline constexpr int kIoDiskFull = 101;

} // namespace db
