#include "cli/Command.h"

#include "database/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace cli {

namespace {

std::vector<const TCommand*>& Registry() {
    static std::vector<const TCommand*> commands;
    return commands;
}

} // namespace

std::string TCommandLine::Option(std::string_view option, std::string fallback) const {
    const auto it = options.find(option);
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

int Fail(const TFileWrite& write, const std::string& path) {
    Fail(write.status);
    if (write.inPlace == TInPlaceReason::FolderRefusesTemporary)
        std::fprintf(stderr, "No temporary file can be created beside %s, so it cannot be replaced safely.\n",
                     path.c_str());
    return 1;
}

TDbStatus ReadText(const std::string& path, std::string& out) {
    const int fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return TDbStatus::FromErrno(errno);
    out.clear();
    char buf[1 << 16];
    int err = 0;
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    if (fd != STDIN_FILENO)
        ::close(fd);
    return err ? TDbStatus::FromErrno(err) : TDbStatus::Ok();
}

} // namespace cli
