// db6: the station database on the command line, for scripts and quick checks.

#include "database/DatabaseFile.h"
#include "database/DatabaseOps.h"
#include "database/GridColumns.h"
#include "database/NumberText.h"
#include "database/SampleDatabase.h"
#include "database/TextConstants.h"
#include "interchange/DatabaseDiff.h"
#include "interchange/DatabaseJson.h"
#include "interchange/TuningFile.h"
#include "interchange/TuningFormats.h"
#include "interchange/TuningMerge.h"
#include "interchange/TuningText.h"
#include "interchange/sheets/SheetWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace db;
using namespace ix;

namespace {

constexpr const char* kUsage =
    "usage: db6 COMMAND ARGS\n"
    "\n"
    "commands:\n"
    "  info FILE      show how many records every list of FILE holds\n"
    "  check FILE     read FILE; print OK, or the reason it cannot be read\n"
    "  copy IN OUT    read IN and write it to OUT through the editor's store\n"
    "  sample OUT     write an example database to OUT\n"
    "  export FILE OUT\n"
    "                 write the whole database in FILE as JSON to OUT (- for standard output)\n"
    "  export --csv LIST FILE OUT\n"
    "                 write one list as CSV with the columns and texts the editor's grid shows; LIST is\n"
    "                 lnbs, satellites, transponders, channels-s, plan-t N, plan-c N, channels-t or\n"
    "                 channels-c (N: the plan's number, 1 to 30)\n"
    "  export --satellites-xml FILE OUT\n"
    "                 write the satellites and transponders of FILE as satellites.xml to OUT (- for standard\n"
    "                 output)\n"
    "  import IN OUT  read the JSON in IN (- for standard input) and write it as a database to OUT\n"
    "  update FILE SOURCE OUT [--position POS] [--plan N] [--name NAME] [--region NAME] [--prune]\n"
    "                 bring the transponders, channels and channel tables of SOURCE (satellites.xml,\n"
    "                 terrestrial.xml, cables.xml, a DVBv5 scan table or a VDR channels.conf) into FILE\n"
    "                 and write the result to OUT; prints what was added, updated, removed and skipped.\n"
    "                 --position: where a satellite table without positions belongs (28.2E, 0.8W);\n"
    "                 --plan N: the plan (1 to 30) a terrestrial or cable table replaces, --name its new\n"
    "                 name; --region: which region of a file with several; --prune: remove the\n"
    "                 transponders of the imported satellites that SOURCE no longer lists\n"
    "  diff A B       show what was added, removed, changed and moved from A to B;\n"
    "                 exit status 0 when equal, 1 when different, 2 on trouble\n";

int Usage(FILE* out, int code) {
    std::fputs(kUsage, out);
    return code;
}

// Errors go to standard error, so that a script reading the output of info or check never takes them for it.
int Fail(const TDbStatus& status) {
    std::fprintf(stderr, "%s\n", status.message.c_str());
    return 1;
}

int Fail(const TFileWrite& write, const std::string& path) {
    Fail(write.status);
    if (write.inPlace == TInPlaceReason::FolderRefusesTemporary)
        std::fprintf(stderr, "No temporary file can be created beside %s, so it cannot be replaced safely.\n",
                     path.c_str());
    return 1;
}

int Info(const std::string& path) {
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(path, *db); !status.ok())
        return Fail(status);

    // A plan is in use when it has entries or a name; the count and the list below use the same rule.
    const auto inUse = [](const TFreqPlan& p) { return p.EntryCount > 0 || p.Name[0] != 0; };
    const auto plansInUse = [&](const auto& plans) { return std::count_if(plans.begin(), plans.end(), inUse); };
    std::printf("LNBs:                  %3d / %zu\n", db->LNBCount, TDatabase::LNBCapacity);
    std::printf("Satellites:            %3d / %zu\n", db->SatCount, TDatabase::SatCapacity);
    std::printf("Transponders:         %4d / %zu\n", db->TPCount, TDatabase::TPCapacity);
    std::printf("Satellite channels:   %4d / %zu\n", db->ChannelSCount, TDatabase::ChannelSCapacity);
    std::printf("Terrestrial plans:      %td in use, %d entries / %zu\n", plansInUse(db->FreqPlansT),
                TotalEntries(db->FreqPlansT), TDatabase::PlanCount * TFreqPlan::EntryCapacity);
    std::printf("Terrestrial channels: %4d / %zu\n", db->ChannelTCount, TDatabase::ChannelTCapacity);
    std::printf("Cable plans:            %td in use, %d entries / %zu\n", plansInUse(db->FreqPlansC),
                TotalEntries(db->FreqPlansC), TDatabase::PlanCount * TFreqPlan::EntryCapacity);
    std::printf("Cable channels:       %4d / %zu\n", db->ChannelCCount, TDatabase::ChannelCCapacity);
    for (const auto& [letter, plans] : {std::pair{'T', &db->FreqPlansT}, std::pair{'C', &db->FreqPlansC}}) {
        for (std::size_t i = 0; i < TDatabase::PlanCount; ++i) {
            const TFreqPlan& p = (*plans)[i];
            if (inUse(p))
                std::printf("  %c plan %2zu %-16s %3d entries\n", letter, i + 1,
                            Latin1ToUtf8(NameToStr(p.Name)).c_str(), p.EntryCount);
        }
    }
    return 0;
}

int Check(const std::string& path) {
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(path, *db); !status.ok())
        return Fail(status);
    std::printf("OK\n");
    return 0;
}

int Copy(const std::string& in, const std::string& out) {
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(in, *db); !status.ok())
        return Fail(status);
    if (const TFileWrite write = ReplaceFile(out, SerializeDatabase(*db)); !write.ok())
        return Fail(write, out);
    return 0;
}

int Sample(const std::string& out) {
    auto db = std::make_unique<TDatabase>();
    BuildSampleDatabase(*db);
    if (const TFileWrite write = ReplaceFile(out, SerializeDatabase(*db)); !write.ok())
        return Fail(write, out);
    return 0;
}

// The arguments of a command that takes options: COMMAND [--OPTION VALUE | --FLAG]... ARG... Options may
// stand anywhere, "-" is an argument, and "--" ends the options. A flag is kept with an empty value.
struct TCommandLine {
    std::vector<std::string> args;
    std::map<std::string, std::string, std::less<>> options;
};

std::optional<TCommandLine> ParseCommandLine(int argc, char** argv, std::span<const std::string_view> options,
                                             std::span<const std::string_view> flags) {
    TCommandLine line;
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg == "-" || !arg.starts_with("--")) {
            line.args.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (std::find(options.begin(), options.end(), arg) != options.end() && i + 1 < argc) {
            line.options[std::string(arg)] = argv[++i];
        } else if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            line.options[std::string(arg)] = "";
        } else {
            std::fprintf(stderr, "db6: unknown option or option without its value: %s\n", argv[i]);
            return std::nullopt;
        }
    }
    return line;
}

int Refuse(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

// The whole of a text file, or of standard input for "-".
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

// One list as the editor's grid shows it: the same column table, the same texts (English, "." decimals).
int ExportCsv(const TCommandLine& line) {
    const std::string& list = line.options.at("--csv");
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
    const TGridTable& table = GridTable(found->second);
    std::vector<std::string> args = line.args;
    int plan = 0;
    if (found->second == TGridId::PlanT || found->second == TGridId::PlanC) {
        const std::optional<std::int32_t> n = args.empty() ? std::nullopt : TextToInt(args.front());
        if (!n || *n < 1 || *n > static_cast<int>(TDatabase::PlanCount))
            return Refuse("db6: " + list + " needs the plan's number, 1 to 30");
        plan = *n - 1;
        args.erase(args.begin());
    }
    if (args.size() != 2)
        return Usage(stderr, 2);
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(args[0], *db); !status.ok())
        return Refuse(status.message);
    const TTextConstants texts;
    const TCellContext context{*db, texts, ".", plan};
    TSheet sheet;
    for (const TColumn& column : table.columns)
        sheet.header.emplace_back(column.caption);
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

// A database's satellites and transponders as satellites.xml.
int ExportSatellitesXml(const TCommandLine& line) {
    if (line.args.size() != 2)
        return Usage(stderr, 2);
    const std::string& in = line.args[0];
    const std::string& out = line.args[1];
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(in, *db); !status.ok())
        return Refuse(in + ": " + status.message);
    const std::string xml = WriteSatellitesXml(TuningSetFromDatabase(*db));
    // A transponder whose satellite is past the end of the list has no <sat> to stand in.
    const auto orphans = std::count_if(db->TPList.begin(), db->TPList.begin() + db->TPCount,
                                       [&](const TTPRec& tp) { return tp.SatIndex >= db->SatCount; });
    if (orphans > 0)
        std::fprintf(stderr, "warning: %td transponders belong to no satellite of the list and are left out\n",
                     orphans);
    if (out == "-") {
        if (std::fwrite(xml.data(), 1, xml.size(), stdout) != xml.size() || std::fflush(stdout) != 0)
            return Refuse(TDbStatus::FromErrno(errno).message);
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(xml.data());
    if (const TDbStatus status = WriteFileAtomic(out, {bytes, xml.size()}); !status.ok())
        return Refuse(out + ": " + status.message);
    return 0;
}

int Export(const TCommandLine& line) {
    if (line.options.count("--csv"))
        return ExportCsv(line);
    if (line.options.count("--satellites-xml"))
        return ExportSatellitesXml(line);
    if (line.args.size() != 2)
        return Usage(stderr, 2);
    const std::string& in = line.args[0];
    const std::string& out = line.args[1];
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(in, *db); !status.ok())
        return Refuse(status.message);
    const std::string text = ExportJson(*db);

    // The meter can leave references past the end of a list; they are exported as they are, but import
    // refuses them, so say so now rather than when the user tries to bring the file back.
    const std::vector<std::string> stale = StaleReferences(*db);
    constexpr std::size_t kShown = 10;
    for (std::size_t i = 0; i < stale.size() && i < kShown; ++i)
        std::fprintf(stderr, "warning: %s; import refuses this until it is fixed\n", stale[i].c_str());
    if (stale.size() > kShown)
        std::fprintf(stderr, "warning: %zu more references past the end of their lists\n", stale.size() - kShown);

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

int Import(const TCommandLine& line) {
    if (line.args.size() != 2)
        return Usage(stderr, 2);
    const std::string& in = line.args[0];
    const std::string& out = line.args[1];
    std::string text;
    if (const TDbStatus status = ReadText(in, text); !status.ok())
        return Refuse(status.message);
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ImportJson(text, *db); !status.ok())
        return Refuse(status.message);
    if (const TDbStatus status = WriteDatabase(out, *db); !status.ok())
        return Refuse(status.message);
    return 0;
}

// Tuning lists into a database: exit 0 with the report on standard output; 1 with the reason on standard
// error and nothing written.
int Update(const TCommandLine& line) {
    if (line.args.size() != 3)
        return Usage(stderr, 2);
    const std::string& path = line.args[0];
    const std::string& source = line.args[1];
    const std::string& out = line.args[2];
    const TTextConstants texts;

    TMergeOptions merge;
    if (const auto it = line.options.find("--position"); it != line.options.end()) {
        merge.position = ParseOrbitalPosition(it->second);
        if (!merge.position)
            return Refuse("db6: --position takes an orbital position such as 28.2E or 0.8W, not '" + it->second + "'");
    }
    if (const auto it = line.options.find("--plan"); it != line.options.end()) {
        const std::optional<std::int32_t> n = TextToInt(it->second);
        if (!n || *n < 1 || *n > static_cast<int>(TDatabase::PlanCount))
            return Refuse("db6: --plan takes a plan's number, 1 to 30, not '" + it->second + "'");
        merge.plan = *n - 1;
    }
    if (const auto it = line.options.find("--name"); it != line.options.end())
        merge.planName = it->second;
    if (const auto it = line.options.find("--region"); it != line.options.end())
        merge.region = it->second;
    merge.prune = line.options.count("--prune") > 0;

    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(path, *db); !status.ok())
        return Refuse(path + ": " + status.message);
    const TTuningFile file = ReadTuningFile(source);
    if (!file.ok())
        return Refuse(ReadErrorText(texts, *file.error, source));
    const TTuningRead read = ReadTuning(file.bytes, FileNameOf(source));
    if (!read.ok())
        return Refuse(ReadErrorText(texts, *read.error, source));

    const TMergeResult result = MergeTuning(*db, read.set, merge);
    if (!result.ok()) {
        Refuse(RefusalText(texts, *result.refusal));
        // The editor asks for these in its dialog; here they are options.
        static const std::map<TextId, const char*> kOptionFor = {
            {TextId::TuningNoPosition, "--position POS"},
            {TextId::TuningChoosePlan, "--plan N"},
            {TextId::TuningChooseRegion, "--region NAME"},
        };
        if (const auto hint = kOptionFor.find(result.refusal->reason); hint != kOptionFor.end())
            std::fprintf(stderr, "db6: give it with %s\n", hint->second);
        // Why a list gave nothing: its lines that were left out.
        if (result.refusal->reason == TextId::TuningNothing) {
            for (const std::string& text : ReportLines(texts, result.report))
                std::fprintf(stderr, "%s\n", text.c_str());
        }
        return 1;
    }
    if (const TDbStatus status = WriteDatabase(out, *db); !status.ok())
        return Refuse(out + ": " + status.message);
    for (const std::string& text : ReportLines(texts, result.report))
        std::printf("%s\n", text.c_str());
    return 0;
}

// Exit status as diff(1): 0 equal, 1 different, 2 when a file cannot be read.
int Diff(const TCommandLine& line) {
    if (line.args.size() != 2)
        return Usage(stderr, 2);
    const std::string& pathA = line.args[0];
    const std::string& pathB = line.args[1];
    auto a = std::make_unique<TDatabase>();
    auto b = std::make_unique<TDatabase>();
    for (const auto& [path, db] : {std::pair{&pathA, a.get()}, std::pair{&pathB, b.get()}}) {
        if (const TDbStatus status = ReadDatabase(*path, *db); !status.ok()) {
            std::fprintf(stderr, "%s: %s\n", path->c_str(), status.message.c_str());
            return 2;
        }
    }
    const std::vector<std::string> lines = DiffDatabases(*a, *b);
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    return lines.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage(stderr, 2);
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help")
        return Usage(stdout, 0);
    if (command == "info" && argc == 3)
        return Info(argv[2]);
    if (command == "check" && argc == 3)
        return Check(argv[2]);
    if (command == "copy" && argc == 4)
        return Copy(argv[2], argv[3]);
    if (command == "sample" && argc == 3)
        return Sample(argv[2]);
    // The commands with options, the options each takes with a value, and its flags.
    struct TOptionCommand {
        std::string_view name;
        std::span<const std::string_view> options;
        std::span<const std::string_view> flags;
        int (*run)(const TCommandLine&);
    };
    static constexpr std::string_view kExportOptions[] = {"--csv"};
    static constexpr std::string_view kExportFlags[] = {"--satellites-xml"};
    static constexpr std::string_view kUpdateOptions[] = {"--position", "--plan", "--name", "--region"};
    static constexpr std::string_view kUpdateFlags[] = {"--prune"};
    const TOptionCommand optionCommands[] = {
        {"export", kExportOptions, kExportFlags, Export},
        {"import", {}, {}, Import},
        {"diff", {}, {}, Diff},
        {"update", kUpdateOptions, kUpdateFlags, Update},
    };
    for (const TOptionCommand& c : optionCommands) {
        if (command != c.name)
            continue;
        const std::optional<TCommandLine> line = ParseCommandLine(argc, argv, c.options, c.flags);
        return line ? c.run(*line) : Usage(stderr, 2);
    }
    std::fprintf(stderr, "db6: unknown command or wrong number of arguments\n");
    return Usage(stderr, 2);
}
