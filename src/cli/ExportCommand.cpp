// db6 export: the whole database as JSON, one list as CSV with the texts the editor's grid shows, or the
// satellites and transponders as satellites.xml.

#include "cli/Command.h"
#include "database/DatabaseFile.h"
#include "database/FileIo.h"
#include "database/GridColumns.h"
#include "database/NumberText.h"
#include "database/TextConstants.h"
#include "interchange/DatabaseJson.h"
#include "interchange/TuningFormats.h"
#include "interchange/TuningMerge.h"
#include "interchange/sheets/SheetWriter.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <map>
#include <memory>

namespace cli {

using namespace ix;

namespace {

// One list as the editor's grid shows it: the same column table, the same texts (English, "." decimals).
int ExportCsv(const TCommandLine& line) {
    // The list name is the value of --csv. The arguments left after it are FILE and OUT, with a
    // plan number in front of them for the two plan lists.
    const std::string list = line.Option("--csv");
    // Maps each list name --csv accepts to the grid whose column table is used. A name not found
    // here is refused before any file is read.
    static const std::map<std::string, TGridId, std::less<>> kLists = {
        {"lnbs", TGridId::LNB},
        {"satellites", TGridId::SAT},
        {"transponders", TGridId::TP},
        {"channels-s", TGridId::Channel},
        {"plan-t", TGridId::PlanT},
        {"plan-c", TGridId::PlanC},
        {"channels-t", TGridId::ChannelT},
        {"channels-c", TGridId::ChannelC},
    };
    const auto found = kLists.find(list);
    if (found == kLists.end())
        return Refuse("db6: unknown list '" + list + "'; see db6 --help");
    // The grid's column table gives the header captions and, for each column, how a cell is read
    // and turned into text, so the CSV matches the grid column for column.
    const TGridTable& table = GridTable(found->second);
    std::vector<std::string> args = line.args;
    int plan = 0;
    // Plan lists take the plan's number as the first argument, counted from 1. It is stored
    // counted from 0 and removed from the arguments, so "plan-t 5 in.db out.csv" gives plan 4 with
    // FILE and OUT left. "0" or text that is not a number is refused.
    if (found->second == TGridId::PlanT || found->second == TGridId::PlanC) {
        const std::optional<std::int32_t> n = args.empty() ? std::nullopt : TextToInt(args.front());
        if (!n || *n < 1 || *n > static_cast<int>(TDatabase::PlanCount))
            return Refuse("db6: " + list + " needs the plan's number, 1 to 30");
        plan = *n - 1;
        args.erase(args.begin());
    }
    if (args.size() != 2)
        return WrongArguments();
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(args[0], *db); !status.ok())
        return Refuse(status.message);
    const TTextConstants texts;
    // Cells are formed with the English texts and "." as the decimal point. The plan stays 0 for
    // lists that are not plans.
    const TCellContext context{*db, texts, ".", plan};
    TSheet sheet;
    for (const TColumn& column : table.columns)
        sheet.header.emplace_back(column.caption);
    // The row count depends on the context, that is the database and, for plan lists, the plan.
    // Each row gets one text per column, in header order.
    const std::size_t count = table.count(context);
    sheet.rows.reserve(count);
    for (std::size_t r = 0; r < count; ++r) {
        std::vector<std::string>& row = sheet.rows.emplace_back();
        for (const TColumn& column : table.columns)
            row.push_back(CellText(column, column.cell(context, r)));
    }
    if (args[1] == "-")
        return WriteCsv(std::cout, sheet) && std::cout.flush() ? 0 : Refuse("db6: standard output failed");
    if (const TSheetResult written = WriteSheet(args[1], sheet, TSheetFormat::Csv); !written)
        return Refuse(written.message);
    return 0;
}

// The satellites and their transponders as satellites.xml, which db6 update reads back to the same.
int ExportSatellitesXml(const TCommandLine& line) {
    if (line.args.size() != 2)
        return WrongArguments();
    const std::string& in = line.args[0];
    const std::string& out = line.args[1];
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(in, *db); !status.ok())
        return Refuse(in + ": " + status.message);
    const std::string xml = WriteSatellitesXml(TuningSetFromDatabase(*db));
    // A transponder whose satellite is past the end of the list has no <sat> to stand in.
    const auto orphans = std::count_if(db->TPList.begin(), db->TPList.begin() + db->TPCount,
                                       [&](const TTPRec& tp) { return tp.SatIndex >= db->SatCount; });
    // Only the first TPCount records are counted. With SatCount 3, a transponder whose SatIndex is
    // 3 or more is counted. The XML is still written; the count only produces a warning.
    if (orphans > 0)
        std::fprintf(stderr, "warning: %td transponders belong to no satellite of the list and are left out\n",
                     orphans);
    // Both fwrite and fflush are checked, and errno then names the failure.
    if (out == "-") {
        if (std::fwrite(xml.data(), 1, xml.size(), stdout) != xml.size() || std::fflush(stdout) != 0)
            return Refuse(TDbStatus::FromErrno(errno).message);
        return 0;
    }
    // The text is handed to WriteFileAtomic as a byte span built from its data pointer and its
    // size.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(xml.data());
    if (const TDbStatus status = WriteFileAtomic(out, {bytes, xml.size()}); !status.ok())
        return Refuse(out + ": " + status.message);
    return 0;
}

// Dispatches on the options before counting arguments. --csv is tested first, so when both --csv
// and --satellites-xml are given, the CSV export runs. With neither option, FILE and OUT go to the
// JSON export.
int Export(const TCommandLine& line) {
    if (line.Has("--csv"))
        return ExportCsv(line);
    if (line.Has("--satellites-xml"))
        return ExportSatellitesXml(line);
    if (line.args.size() != 2)
        return WrongArguments();
    const std::string& in = line.args[0];
    const std::string& out = line.args[1];
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(in, *db); !status.ok())
        return Refuse(status.message);
    // The whole JSON text is built before the warnings are printed and before OUT is opened.
    const std::string text = ExportJson(*db);

    // The meter can leave references past the end of a list; they are exported as they are (and import
    // takes them back), but a script that edits the text should know which records point nowhere.
    for (const std::string& warning : StaleReferenceWarnings(*db))
        std::fprintf(stderr, "%s\n", warning.c_str());

    if (out == "-") {
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
            return Refuse(TDbStatus::FromErrno(errno).message);
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (const TDbStatus status = WriteFileAtomic(out, {bytes, text.size()}); !status.ok())
        return Refuse(status.message);
    return 0;
}

// --csv carries the list name as its value; --satellites-xml is only tested for presence.
constexpr TOption kExportOptions[] = {{"--csv"}, {"--satellites-xml", false}};
const TCommand kExport{
    50, "export",
    "  export FILE OUT\n"
    "                 write the whole database in FILE as JSON to OUT (- for standard output)\n"
    "  export --csv LIST FILE OUT\n"
    "                 write one list as CSV with the columns and texts the editor's grid shows; LIST is\n"
    "                 lnbs, satellites, transponders, channels-s, plan-t N, plan-c N, channels-t or\n"
    "                 channels-c (N: the plan's number, 1 to 30)\n"
    "  export --satellites-xml FILE OUT\n"
    "                 write the satellites and transponders of FILE as satellites.xml to OUT (- for standard\n"
    "                 output)\n",
    kExportOptions, Export};

} // namespace

} // namespace cli
