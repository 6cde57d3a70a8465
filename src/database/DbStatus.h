#pragma once

// Result of reading or writing a database file: success, a format error with its fixed message, or an I/O
// error with its number and text. Nothing is shown here; the caller decides how to tell the user.

#include <string>

namespace db {

struct TDbStatus {
    enum class Kind { Ok, Format, Io };

    Kind kind = Kind::Ok;
    int ioCode = 0;      // set for Kind::Io
    std::string message; // the text for the user; empty on success

    bool ok() const { return kind == Kind::Ok; }

    static TDbStatus Ok() { return {}; }
    static TDbStatus Format(std::string message) { return {Kind::Format, 0, std::move(message)}; }
    static TDbStatus Io(int code);
    // An I/O error from a system call's errno: the named errors get their numbers and texts, any other
    // keeps the system's number with the text "I/O error n".
    static TDbStatus FromErrno(int err);
    // A pipe, device, socket or folder where a file was expected: refused as access denied, with a text
    // that names it, since "File access denied" alone would send the user looking at permissions.
    static TDbStatus NotRegularFile(const std::string& path);
};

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
