/*
 * Holds the machinery shared by the db6 commands. Every TCommand constructor, run while statics
 * are initialized, adds its object to a registry kept sorted by `order`; main() looks a command up
 * there and hands ParseCommandLine the command's own options. The helpers turn each outcome into
 * an exit status: Refuse and the Fail overloads print to standard error and return 1, while
 * WrongArguments prints the usage and returns 2. ReadInput and BackupFolder give every command the
 * same treatment of "-" and the same backup folder.
 */
#include "cli/Command.h"

#include "database/FileIo.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace cli {

namespace {

std::vector<const TCommand*>& Registry() {
    // A function-local static is constructed on first use, so TCommand objects in other files can
    // register whatever order their translation units are initialized in.
    static std::vector<const TCommand*> commands;
    return commands;
}

} // namespace

std::string TCommandLine::Option(std::string_view option, std::string fallback) const {
    const auto it = options.find(option);
    // A flag stores "" for each use, so Option returns "" for a flag that was given, not
    // `fallback`.
    return it == options.end() || it->second.empty() ? fallback : it->second.back();
}

std::vector<std::string> TCommandLine::Options(std::string_view option) const {
    const auto it = options.find(option);
    return it == options.end() ? std::vector<std::string>{} : it->second;
}

std::optional<TCommandLine> ParseCommandLine(std::span<char* const> args, std::span<const TOption> options) {
    TCommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Only arguments starting with "--" can be options: "-x" and "-" are arguments, and after
        // "--" so is everything, "--help" included.
        if (optionsEnded || arg == "-" || !arg.starts_with("--")) {
            line.args.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const auto option =
            std::find_if(options.begin(), options.end(), [arg](const TOption& o) { return o.name == arg; });
        // Options match by exact name, so "--only=a" is unknown. A value is taken from the next
        // argument whatever it is: "--only --in-place" gives --only the value "--in-place".
        if (option == options.end() || (option->takesValue && i + 1 >= args.size())) {
            std::fprintf(stderr, "db6: unknown option or option without its value: %s\n", args[i]);
            return std::nullopt;
        }
        line.options[std::string(arg)].emplace_back(option->takesValue ? args[++i] : "");
    }
    return line;
}

TCommand::TCommand(int order_, std::string_view name_, std::string_view usage_, std::span<const TOption> options_,
                   int (*run_)(const TCommandLine&))
    : order(order_)
    , name(name_)
    , usage(usage_)
    , options(options_)
    , run(run_) {
    auto& commands = Registry();
    // upper_bound puts a command after any already registered with the same order, so equal
    // numbers keep their registration order.
    commands.insert(std::upper_bound(commands.begin(), commands.end(), order,
                                     [](int o, const TCommand* c) { return o < c->order; }),
                    this);
}

const std::vector<const TCommand*>& Commands() {
    return Registry();
}

int Usage(FILE* out, int code) {
    std::fputs("usage: db6 COMMAND ARGS\n\ncommands:\n", out);
    for (const TCommand* c : Commands())
        std::fwrite(c->usage.data(), 1, c->usage.size(), out);
    return code;
}

int WrongArguments() {
    std::fprintf(stderr, "db6: unknown command or wrong number of arguments\n");
    return Usage(stderr, 2);
}

int Refuse(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

int Fail(const TDbStatus& status) {
    return Refuse(status.message);
}

int Fail(const TDbStatus& status, const std::string& path) {
    // The path is prefixed only when the message does not already name the file: path "a.db6" and
    // message "File Error" give "a.db6: File Error".
    return Refuse(status.namesFile || status.message.find(path) != std::string::npos ? status.message
                                                                                      : path + ": " + status.message);
}

int Fail(const TFileWrite& write, const std::string& path) {
    Fail(write.status);
    switch (write.inPlace) {
    case TInPlaceReason::None:
        break;
    case TInPlaceReason::FolderRefusesTemporary:
        std::fprintf(stderr, "No temporary file can be created beside %s, so it cannot be replaced safely.\n",
                     path.c_str());
        // A refused temporary file also leads to the in-place hint below.
        [[fallthrough]];
    case TInPlaceReason::HardLinks:
    case TInPlaceReason::OwnerNotKept:
        std::fprintf(stderr, "db6 copy --in-place writes it in place after keeping a backup copy in %s.\n",
                     BackupFolder().c_str());
        break;
    }
    return 1;
}

TDbStatus ReadInput(const std::string& path, TFileKind kind, std::vector<std::uint8_t>& out) {
    // Standard input is what the user asked for, whatever it is; its limit holds while it is read.
    if (path == "-")
        return ReadStreamGuarded(STDIN_FILENO, "standard input", FileSizeLimit(kind), out);
    return ReadFileGuarded(path, kind, out);
}

std::string BackupFolder() {
    // As the editor finds its data folder (XDG base directories), so that both keep their backups together.
    const char* data = std::getenv("XDG_DATA_HOME");
    // Only an absolute XDG_DATA_HOME is used; a relative one falls back to HOME, and with no HOME
    // the path starts from ".".
    if (data && data[0] == '/')
        return std::string(data) + "/ztq-editor";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : ".") + "/.local/share/ztq-editor";
}

} // namespace cli
