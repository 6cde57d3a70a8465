/*
 * Runs db6 update and the satellites.xml export from a plain argument vector and an option map.
 * UpdateCommand turns the options into merge settings, reads FILE and then SOURCE, and merges
 * SOURCE's tuning set into the database in memory. It writes OUT, with the report on standard
 * output, only when the merge is accepted. ExportSatellitesXmlCommand reads a database, builds the
 * XML from its tuning set, and writes it to a file or, for "-", to standard output. Failures go to
 * standard error with status 1 through the local Refuse; only a wrong argument count gives 2.
 */
#include "TuningCommands.h"

#include "database/DatabaseFile.h"
#include "database/NumberText.h"
#include "database/TextConstants.h"
#include "interchange/TuningFile.h"
#include "interchange/TuningFormats.h"
#include "interchange/TuningMerge.h"
#include "interchange/TuningText.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

// Prints the message and a newline to standard error and returns 1, so callers can return the
// result as the exit status.
int Refuse(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

} // namespace

int UpdateCommand(const std::vector<std::string>& args,
                  const std::map<std::string, std::string, std::less<>>& options) {
    // A wrong argument count prints the usage line and gives status 2, not the 1 that Refuse
    // gives.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: db6 update FILE SOURCE OUT [--position POS] [--plan N] [--name NAME] "
                             "[--region NAME] [--prune]\n");
        return 2;
    }
    const std::string& path = args[0];
    const std::string& source = args[1];
    const std::string& out = args[2];
    const TTextConstants texts;

    ix::TMergeOptions merge;
    // Each option is looked up in the map, and an absent one leaves its merge field as it is. A
    // position that does not parse is refused, with the given text quoted.
    if (const auto it = options.find("--position"); it != options.end()) {
        merge.position = ix::ParseOrbitalPosition(it->second);
        if (!merge.position)
            return Refuse("db6: --position takes an orbital position such as 28.2E or 0.8W, not '" + it->second + "'");
    }
    if (const auto it = options.find("--plan"); it != options.end()) {
        const std::optional<std::int32_t> n = TextToInt(it->second);
        if (!n || *n < 1 || *n > static_cast<int>(TDatabase::PlanCount))
            return Refuse("db6: --plan takes a plan's number, 1 to 30, not '" + it->second + "'");
        // "--plan 3" becomes plan 2, because the merge counts plans from 0.
        merge.plan = *n - 1;
    }
    if (const auto it = options.find("--name"); it != options.end())
        merge.planName = it->second;
    if (const auto it = options.find("--region"); it != options.end())
        merge.region = it->second;
    // --prune arrives as a flag with an empty value, so only its presence counts.
    merge.prune = options.count("--prune") > 0;

    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(path, *db); !status.ok())
        return Refuse(path + ": " + status.message);
    const ix::TTuningFile file = ix::ReadTuningFile(source);
    if (!file.ok())
        return Refuse(ix::ReadErrorText(texts, *file.error, source));
    const ix::TTuningRead read = ix::ReadTuning(file.bytes, FileNameOf(source));
    if (!read.ok())
        return Refuse(ix::ReadErrorText(texts, *read.error, source));

    // The merge works on the database in memory. On a refusal that database is dropped and OUT is
    // not written.
    const ix::TMergeResult result = ix::MergeTuning(*db, read.set, merge);
    if (!result.ok()) {
        // Refuse's status is not used here. Hints for the reason go to standard error first, and
        // the status 1 is returned below.
        Refuse(ix::RefusalText(texts, *result.refusal));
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
            // When there is nothing to merge, the report's lines show what was left out. They go
            // to standard error because the run fails.
            for (const std::string& line : ix::ReportLines(texts, result.report))
                std::fprintf(stderr, "%s\n", line.c_str());
        }
        return 1;
    }
    if (const TDbStatus status = WriteDatabase(out, *db); !status.ok())
        return Refuse(out + ": " + status.message);
    for (const std::string& line : ix::ReportLines(texts, result.report))
        std::printf("%s\n", line.c_str());
    return 0;
}

int ExportSatellitesXmlCommand(const std::string& in, const std::string& out) {
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(in, *db); !status.ok())
        return Refuse(in + ": " + status.message);
    const std::string xml = ix::WriteSatellitesXml(ix::TuningSetFromDatabase(*db));
    // A transponder whose satellite is past the end of the list has no <sat> to stand in.
    int orphans = 0;
    // Each bool adds 0 or 1. With SatCount 4, every transponder whose SatIndex is 4 or more is
    // counted.
    for (std::size_t i = 0; i < db->TPCount; ++i)
        orphans += db->TPList[i].SatIndex >= db->SatCount;
    if (orphans > 0)
        std::fprintf(stderr, "warning: %d transponders belong to no satellite of the list and are left out\n", orphans);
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
