// db6 order: a database put in the order of another.

#include "cli/Command.h"
#include "database/DatabaseFile.h"
#include "database/TextConstants.h"
#include "interchange/DatabaseMerge.h"

#include <map>
#include <memory>

namespace cli {

using namespace ix;

namespace {

// Lists whose order can follow another database. Plans have no entry here, so "--only plans-t" is
// refused as unknown.
const std::map<std::string, TListId, std::less<>> kOrderLists = {
    {"satellites", TListId::Satellites}, {"transponders", TListId::Transponders}, {"channels-s", TListId::ChannelsS},
    {"channels-t", TListId::ChannelsT},  {"channels-c", TListId::ChannelsC},
};

// Exit status: 0 written, 1 when OUT cannot be written, 2 when FILE or REFERENCE cannot be read.
int Order(const TCommandLine& line) {
    if (line.args.size() != 3)
        return WrongArguments();
    // When no --only is given, this stays empty and is passed on as it is.
    std::vector<TListId> lists;
    // Each --only adds one list, and each is checked before any file is read.
    for (const std::string& name : line.Options("--only")) {
        const auto found = kOrderLists.find(name);
        if (found == kOrderLists.end())
            return Refuse("db6: unknown list '" + name + "' for --only; see db6 --help");
        lists.push_back(found->second);
    }
    const std::string& out = line.args[2];
    auto file = std::make_unique<TDatabase>();
    auto reference = std::make_unique<TDatabase>();
    // FILE and REFERENCE are read in turn. The first failure ends the run with status 2, whatever
    // Fail returns.
    for (const auto& [path, db] : {std::pair{&line.args[0], file.get()}, std::pair{&line.args[1], reference.get()}}) {
        if (const TDbStatus status = ReadDatabase(*path, *db); !status.ok()) {
            Fail(status, *path);
            return 2;
        }
    }
    // OrderLike rearranges FILE's database in place and has no refusal; its result only feeds the
    // report.
    const TOrderResult result = OrderLike(*file, *reference, lists);
    // The report is printed only after OUT has been written.
    if (const TFileWrite write = ReplaceFile(out, SerializeDatabase(*file)); !write.ok())
        return Fail(write, out);
    const TTextConstants texts;
    for (const std::string& l : OrderReportLines(texts, result))
        std::printf("%s\n", l.c_str());
    return 0;
}

constexpr TOption kOrderOptions[] = {{"--only"}};
const TCommand kOrder{
    90, "order",
    "  order FILE REFERENCE OUT [--only LIST]...\n"
    "                 write FILE to OUT with its satellites, transponders and channels in the order of\n"
    "                 REFERENCE; records REFERENCE lacks follow in their own order. LIST limits it to\n"
    "                 satellites, transponders, channels-s, channels-t or channels-c. Exit status 2 on\n"
    "                 trouble reading\n",
    kOrderOptions, Order};

} // namespace

} // namespace cli
