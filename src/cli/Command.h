#pragma once

// The commands of db6. Each command lives in a file of its own and registers itself with one TCommand
// object; main() finds it by name, parses its options and runs it, and the usage text lists every command
// in the order of their `order` numbers. A new command is a new file: nothing else changes.

#include "database/DbStatus.h"
#include "database/FileRead.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace db {
struct TFileWrite;
} // namespace db

namespace cli {

using namespace db;

// The arguments of a command: COMMAND [--OPTION [VALUE]]... ARG... Options may stand anywhere, "-" is an
// argument, and "--" ends the options.
struct TCommandLine {
    std::vector<std::string> args;
    // Every value each option was given, in order; a flag has one empty value per use.
    std::map<std::string, std::vector<std::string>, std::less<>> options;

    bool Has(std::string_view option) const { return options.find(option) != options.end(); }
    // The option's last value, or `fallback` when it was not given.
    std::string Option(std::string_view option, std::string fallback = {}) const;
    // All its values, for an option that may be repeated.
    std::vector<std::string> Options(std::string_view option) const;
};

struct TOption {
    std::string_view name;  // "--csv"
    bool takesValue = true; // false: a flag
};

struct TCommand {
    int order;              // place in the usage text
    std::string_view name;  // "export"
    std::string_view usage; // the usage lines, each starting with two spaces, ending in a line feed
    std::span<const TOption> options;
    int (*run)(const TCommandLine& line);

    // Registers the command; one static object per command file.
    TCommand(int order, std::string_view name, std::string_view usage, std::span<const TOption> options,
             int (*run)(const TCommandLine&));
};

const std::vector<const TCommand*>& Commands();

// Splits the arguments after the command name; nullopt (after a message) for an unknown option or an option
// without its value.
std::optional<TCommandLine> ParseCommandLine(std::span<char* const> args, std::span<const TOption> options);

// The usage text on `out`; returns `code`.
int Usage(FILE* out, int code);
// A command called with the wrong arguments: says so, then the usage on standard error; returns 2.
int WrongArguments();
// `message` on standard error; returns 1. Errors never go to standard output, so that a script reading the
// output of info or check never takes them for it.
int Refuse(const std::string& message);
int Fail(const TDbStatus& status);
// A failure about the file at `path`: the message names it ("FILE: File Error, wrong file type.").
int Fail(const TDbStatus& status, const std::string& path);
// A refused write, with what the user can do about it.
int Fail(const TFileWrite& write, const std::string& path);
// The whole of a file of the given kind (within its size limit), or of standard input for "-".
TDbStatus ReadInput(const std::string& path, TFileKind kind, std::vector<std::uint8_t>& out);
// Where db6 keeps the backup copy of a file before writing it in place: the editor's data folder.
std::string BackupFolder();

} // namespace cli
