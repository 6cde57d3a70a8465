// db6 update: the transponders, channels and channel tables of a tuning list (satellites.xml,
// terrestrial.xml, cables.xml, a DVBv5 scan table, a VDR channels.conf) brought into a database.

#include "cli/Command.h"
#include "database/DatabaseFile.h"
#include "database/FileIo.h"
#include "database/NumberText.h"
#include "database/TextConstants.h"
#include "interchange/TuningFile.h"
#include "interchange/TuningFormats.h"
#include "interchange/TuningMerge.h"
#include "interchange/TuningText.h"

#include <memory>

namespace cli {

using namespace ix;

namespace {

// Exit 0 with the report on standard output; 1 with the reason on standard error and nothing written.
int Update(const TCommandLine& line) {
    if (line.args.size() != 3)
        return WrongArguments();
    const std::string& path = line.args[0];
    const std::string& source = line.args[1];
    const std::string& out = line.args[2];
    const TTextConstants texts;

    TMergeOptions merge;
    // Has is tested first, so an absent --position leaves the merge without a position instead of
    // parsing empty text.
    if (line.Has("--position")) {
        const std::string text = line.Option("--position");
        merge.position = ParseOrbitalPosition(text);
        if (!merge.position)
            return Refuse("db6: --position takes an orbital position such as 28.2E or 0.8W, not '" + text + "'");
    }
    // "--plan 1" selects plan 0. "0", or text that is not a number, is refused with the text
    // quoted.
    if (line.Has("--plan")) {
        const std::string text = line.Option("--plan");
        const std::optional<std::int32_t> n = TextToInt(text);
        if (!n || *n < 1 || *n > static_cast<int>(TDatabase::PlanCount))
            return Refuse("db6: --plan takes a plan's number, 1 to 30, not '" + text + "'");
        merge.plan = *n - 1;
    }
    // These two are passed on as Option returns them, whether or not they were given.
    merge.planName = line.Option("--name");
    merge.region = line.Option("--region");
    merge.prune = line.Has("--prune");

    auto db = std::make_unique<TDatabase>();
    // FILE is read before SOURCE is opened, so a failure of FILE is reported first.
    if (const TDbStatus status = ReadDatabase(path, *db); !status.ok())
        return Fail(status, path);
    // SOURCE is read in two steps: first its bytes, then the parse, which also gets the source's
    // file name. ReadErrorText words each failure and names SOURCE.
    const TTuningFile file = ReadTuningFile(source);
    if (!file.ok())
        return Refuse(ReadErrorText(texts, *file.error, source));
    const TTuningRead read = ReadTuning(file.bytes, FileNameOf(source));
    if (!read.ok())
        return Refuse(ReadErrorText(texts, *read.error, source));

    // The merge changes the database in memory, and OUT is written only when the merge is
    // accepted.
    const TMergeResult result = MergeTuning(*db, read.set, merge);
    if (!result.ok()) {
        // The value Refuse returns is not used. Exit status 1 comes after the hints below.
        Refuse(RefusalText(texts, *result.refusal));
        // The editor asks for these in its dialog; here they are options.
        static const std::map<TextId, const char*> kOptionFor = {
            {TextId::TuningNoPosition, "--position POS"},
            {TextId::TuningChoosePlan, "--plan N"},
            {TextId::TuningChooseRegion, "--region NAME"},
        };
        // Only the three reasons in the map get a hint that names the option to give.
        if (const auto hint = kOptionFor.find(result.refusal->reason); hint != kOptionFor.end())
            std::fprintf(stderr, "db6: give it with %s\n", hint->second);
        // Why a list gave nothing: its lines that were left out.
        if (result.refusal->reason == TextId::TuningNothing) {
            for (const std::string& text : ReportLines(texts, result.report))
                std::fprintf(stderr, "%s\n", text.c_str());
        }
        return 1;
    }
    // The report goes to standard output only after OUT has been written.
    if (const TFileWrite write = ReplaceFile(out, SerializeDatabase(*db)); !write.ok())
        return Fail(write, out);
    for (const std::string& text : ReportLines(texts, result.report))
        std::printf("%s\n", text.c_str());
    return 0;
}

// --prune is marked false and is only tested for presence, never read as a value.
constexpr TOption kUpdateOptions[] = {{"--position"}, {"--plan"}, {"--name"}, {"--region"}, {"--prune", false}};
const TCommand kUpdate{
    65, "update",
    "  update FILE SOURCE OUT [--position POS] [--plan N] [--name NAME] [--region NAME] [--prune]\n"
    "                 bring the transponders, channels and channel tables of SOURCE (satellites.xml,\n"
    "                 terrestrial.xml, cables.xml, a DVBv5 scan table or a VDR channels.conf) into FILE\n"
    "                 and write the result to OUT; prints what was added, updated, removed and skipped.\n"
    "                 --position: where a satellite table without positions belongs (28.2E, 0.8W);\n"
    "                 --plan N: the plan (1 to 30) a terrestrial or cable table replaces, --name its new\n"
    "                 name; --region: which region of a file with several; --prune: remove the\n"
    "                 transponders of the imported satellites that SOURCE no longer lists\n",
    kUpdateOptions, Update};

} // namespace

} // namespace cli
