// db6: the station database on the command line, for scripts and quick checks. Each command is a file of
// its own (see Command.h).

#include "cli/Command.h"

#include <exception>
#include <new>
#include <span>
#include <string>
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
        if (!line)
            return Usage(stderr, 2);
        // Whatever goes wrong ends the run with a message and exit status 1, never with a signal.
        try {
            return command->run(*line);
        } catch (const std::bad_alloc&) {
            return Refuse("db6: out of memory");
        } catch (const std::exception& e) {
            return Refuse(std::string("db6: ") + e.what());
        } catch (...) {
            return Refuse("db6: unexpected error");
        }
    }
    return WrongArguments();
}
