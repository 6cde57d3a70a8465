// db6: the station database on the command line, for scripts and quick checks. Each command is a file of
// its own (see Command.h).

#include "cli/Command.h"

#include <span>
#include <string_view>

using namespace cli;

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage(stderr, 2);
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help")
        return Usage(stdout, 0);
    for (const TCommand* command : Commands()) {
        if (command->name != name)
            continue;
        const std::optional<TCommandLine> line =
            ParseCommandLine(std::span<char* const>(argv + 2, static_cast<std::size_t>(argc - 2)), command->options);
        return line ? command->run(*line) : Usage(stderr, 2);
    }
    return WrongArguments();
}
