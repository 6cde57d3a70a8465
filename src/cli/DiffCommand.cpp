// db6 diff: what changed from one database to another.

#include "cli/Command.h"
#include "database/DatabaseFile.h"
#include "interchange/DatabaseDiff.h"

#include <memory>

namespace cli {

using namespace ix;

namespace {

// Exit status as diff(1): 0 equal, 1 different, 2 when a file cannot be read.
int Diff(const TCommandLine& line) {
    if (line.args.size() != 2)
        return WrongArguments();
    const std::string& pathA = line.args[0];
    const std::string& pathB = line.args[1];
    auto a = std::make_unique<TDatabase>();
    auto b = std::make_unique<TDatabase>();
    for (const auto& [path, db] : {std::pair{&pathA, a.get()}, std::pair{&pathB, b.get()}}) {
        if (const TDbStatus status = ReadDatabase(*path, *db); !status.ok()) {
            Fail(status, *path);
            return 2;
        }
    }
    const std::vector<std::string> lines = DiffDatabases(*a, *b);
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    return lines.empty() ? 0 : 1;
}

const TCommand kDiff{70,
                     "diff",
                     "  diff A B       show what was added, removed, changed and moved from A to B;\n"
                     "                 exit status 0 when equal, 1 when different, 2 on trouble\n",
                     {},
                     Diff};

} // namespace

} // namespace cli
