// db6 merge: the records another database has and this one lacks, brought into this one.

#include "cli/Command.h"
#include "database/DatabaseFile.h"
#include "database/TextConstants.h"
#include "interchange/DatabaseMerge.h"

#include <map>
#include <memory>

namespace cli {

using namespace ix;

namespace {

// The lists --only names, as export --csv names them.
const std::map<std::string, TListId, std::less<>> kMergeLists = {
    {"satellites", TListId::Satellites}, {"transponders", TListId::Transponders},
    {"channels-s", TListId::ChannelsS},  {"plans-t", TListId::PlansT},
    {"plans-c", TListId::PlansC},        {"channels-t", TListId::ChannelsT},
    {"channels-c", TListId::ChannelsC},
};

// Exit status: 0 merged, 1 refused (nothing written), 2 when FILE or OTHER cannot be read.
int Merge(const TCommandLine& line) {
    if (line.args.size() != 3)
        return WrongArguments();
    TDatabaseMergeOptions options;
    // Each --only adds one list. An unknown name is refused before either database is read.
    for (const std::string& name : line.Options("--only")) {
        const auto found = kMergeLists.find(name);
        if (found == kMergeLists.end())
            return Refuse("db6: unknown list '" + name + "' for --only; see db6 --help");
        options.only.push_back(found->second);
    }
    const std::string& out = line.args[2];
    auto file = std::make_unique<TDatabase>();
    auto other = std::make_unique<TDatabase>();
    // Reads FILE, then OTHER, with the same handling. The first read that fails is reported, and
    // the run ends with status 2 whatever Fail itself returns.
    for (const auto& [path, db] : {std::pair{&line.args[0], file.get()}, std::pair{&line.args[1], other.get()}}) {
        if (const TDbStatus status = ReadDatabase(*path, *db); !status.ok()) {
            Fail(status, *path);
            return 2;
        }
    }
    const TTextConstants texts;
    // The merge result ends up in FILE's database, which is what gets serialized below.
    const TDatabaseMergeResult result = MergeDatabases(*file, *other, options);
    // A refusal returns before OUT is touched, so nothing is written when the merge does not fit.
    if (!result.ok())
        return Refuse(RefusalText(texts, *result.refusal));
    // The report is printed only after OUT is written, so a printed report means the file was
    // written.
    if (const TFileWrite write = ReplaceFile(out, SerializeDatabase(*file)); !write.ok())
        return Fail(write, out);
    for (const std::string& l : MergeReportLines(texts, result.report))
        std::printf("%s\n", l.c_str());
    return 0;
}

constexpr TOption kMergeOptions[] = {{"--only"}};
const TCommand kMerge{
    80, "merge",
    "  merge FILE OTHER OUT [--only LIST]...\n"
    "                 write to OUT the records of FILE followed by those of OTHER that FILE lacks, with the\n"
    "                 transponders, satellites and LNBs they refer to, and OTHER's plans FILE lacks in its\n"
    "                 empty plan slots; FILE's records keep their places and values. LIST limits what is\n"
    "                 brought: satellites, transponders, channels-s, plans-t, plans-c, channels-t or\n"
    "                 channels-c. Exit status 1 when it does not fit (nothing is written), 2 on trouble\n"
    "                 reading\n",
    kMergeOptions, Merge};

} // namespace

} // namespace cli
