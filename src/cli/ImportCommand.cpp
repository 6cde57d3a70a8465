// db6 import: a database from the JSON that db6 export writes, or the rows of a CSV in the shape db6 export
// --csv writes appended to one list.

#include "cli/Command.h"
#include "database/DatabaseFile.h"
#include "database/NumberText.h"
#include "database/TextConstants.h"
#include "interchange/DatabaseJson.h"
#include "interchange/DatabaseMerge.h"
#include "interchange/TableImport.h"

#include <cstdio>
#include <limits>
#include <map>
#include <memory>

namespace cli {

using namespace ix;

namespace {

// Exit 0 with what was added on standard output; 1 with the reason on standard error and nothing written.
int ImportCsv(const TCommandLine& line) {
    const std::string list = line.Option("--csv");
    // The lists export --csv names; the LNBs take no new records.
    static const std::map<std::string, TGridId, std::less<>> kLists = {
        {"satellites", TGridId::SAT},      {"transponders", TGridId::TP}, {"channels-s", TGridId::Channel},
        {"plan-t", TGridId::PlanT},        {"plan-c", TGridId::PlanC},    {"channels-t", TGridId::ChannelT},
        {"channels-c", TGridId::ChannelC},
    };
    const auto found = kLists.find(list);
    if (found == kLists.end())
        return Refuse("db6: import --csv cannot add to '" + list + "'; see db6 --help");
    // The target names the grid and, for plan lists, the plan counted from 0. ReadTable matches
    // the CSV's captions against that grid.
    TTableTarget target;
    target.grid = found->second;
    std::vector<std::string> args = line.args;
    // "plan-c 2 rows.csv in.db out.db" gives plan 1 and leaves three arguments: CSV, FILE and OUT.
    if (found->second == TGridId::PlanT || found->second == TGridId::PlanC) {
        const std::optional<std::int32_t> n = args.empty() ? std::nullopt : TextToInt(args.front());
        if (!n || *n < 1 || *n > static_cast<int>(TDatabase::PlanCount))
            return Refuse("db6: " + list + " needs the plan's number, 1 to 30");
        target.plan = *n - 1;
        args.erase(args.begin());
    }
    if (args.size() != 3)
        return WrongArguments();
    const std::string& csv = args[0];
    const std::string& path = args[1];
    const std::string& out = args[2];
    auto db = std::make_unique<TDatabase>();
    // The database is read before the CSV, so a bad FILE is reported first. Either failure returns
    // before anything is written.
    if (const TDbStatus status = ReadDatabase(path, *db); !status.ok())
        return Fail(status, path);
    std::vector<std::uint8_t> bytes;
    if (const TDbStatus status = ReadInput(csv, TFileKind::Table, bytes); !status.ok())
        return Fail(status);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The CSV text is split into cells and read against the database and the target in one pass.
    // The result holds the list, the plan and the records, or a refusal.
    const TTableRead read = ReadTable(*db, target, SplitCsvText(text));
    const TTextConstants texts;
    // The message names the input "standard input" when it is "-". The database is not written.
    if (!read.ok())
        return Refuse((csv == "-" ? std::string("standard input") : csv) + ": " + RefusalText(texts, *read.refusal));
    // The records are appended only after the whole CSV has been read without a refusal.
    InsertRecords(*db, read.list, read.plan, read.records, std::numeric_limits<int>::max() - 1);
    // OUT is written only after the insert. The summary on standard output is printed only after a
    // successful write.
    if (const TFileWrite write = ReplaceFile(out, SerializeDatabase(*db)); !write.ok())
        return Fail(write, out);
    std::printf(
        "%s\n",
        texts.Format(TextId::MergeAdded, {texts.Text(ListNameText(read.list)), std::to_string(read.Count())}).c_str());
    return 0;
}

int Import(const TCommandLine& line) {
    if (line.Has("--csv"))
        return ImportCsv(line);
    if (line.args.size() != 2)
        return WrongArguments();
    const std::string& in = line.args[0];
    const std::string& out = line.args[1];
    std::vector<std::uint8_t> bytes;
    // IN is read before any database is allocated; "-" means standard input.
    if (const TDbStatus status = ReadInput(in, TFileKind::Json, bytes); !status.ok())
        return Fail(status);
    auto db = std::make_unique<TDatabase>();
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The JSON fills a fresh database. A failure names "standard input" when IN is "-".
    if (const TDbStatus status = ImportJson(text, *db); !status.ok())
        return Fail(status, in == "-" ? "standard input" : in);
    // Kept, as Load Database keeps them in a file from the meter, and named as export names them.
    for (const std::string& warning : StaleReferenceWarnings(*db))
        std::fprintf(stderr, "%s\n", warning.c_str());
    // Stale references only produce warnings; the database is written with them as they are.
    if (const TFileWrite write = ReplaceFile(out, SerializeDatabase(*db)); !write.ok())
        return Fail(write, out);
    return 0;
}

constexpr TOption kImportOptions[] = {{"--csv"}};
const TCommand kImport{
    60, "import",
    "  import IN OUT  read the JSON in IN (- for standard input) and write it as a database to OUT\n"
    "  import --csv LIST CSV FILE OUT\n"
    "                 append the rows of CSV (- for standard input), in the shape export --csv writes, to\n"
    "                 LIST of FILE and write the result to OUT; LIST is satellites, transponders,\n"
    "                 channels-s, plan-t N, plan-c N, channels-t or channels-c (N: the plan's number, 1 to\n"
    "                 30). The columns are found by their captions; all rows are added or, when one cannot\n"
    "                 be read or the list has no room, none\n",
    kImportOptions, Import};

} // namespace

} // namespace cli
