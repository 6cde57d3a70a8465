// The simple commands: what a file holds, whether it can be read, a copy through the store, an example.

#include "cli/Command.h"
#include "database/DatabaseFile.h"
#include "database/DatabaseOps.h"
#include "database/FileIo.h"
#include "database/NumberText.h"
#include "database/SampleDatabase.h"

#include <algorithm>
#include <memory>

namespace cli {

namespace {

// The file is read into a TDatabase on the heap; a file that cannot be read ends here through
// Fail, which names the path and returns 1. Each line after that pairs a count with its list's
// capacity.
int Info(const std::string& path) {
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(path, *db); !status.ok())
        return Fail(status, path);

    // A plan is in use when it has entries or a name; the count and the list below use the same rule.
    const auto inUse = [](const TFreqPlan& p) { return p.EntryCount > 0 || p.Name[0] != 0; };
    // std::count_if returns a std::ptrdiff_t, which is why the plan counts below are printed with
    // %td and not %d.
    const auto plansInUse = [&](const auto& plans) { return std::count_if(plans.begin(), plans.end(), inUse); };
    std::printf("LNBs:                  %3d / %zu\n", db->LNBCount, TDatabase::LNBCapacity);
    std::printf("Satellites:            %3d / %zu\n", db->SatCount, TDatabase::SatCapacity);
    std::printf("Transponders:         %4d / %zu\n", db->TPCount, TDatabase::TPCapacity);
    std::printf("Satellite channels:   %4d / %zu\n", db->ChannelSCount, TDatabase::ChannelSCapacity);
    // The bound shown for a kind of plan is the room for entries across all of its plans
    // (PlanCount times EntryCapacity), not the room of one plan.
    std::printf("Terrestrial plans:      %td in use, %d entries / %zu\n", plansInUse(db->FreqPlansT),
                TotalEntries(db->FreqPlansT), TDatabase::PlanCount * TFreqPlan::EntryCapacity);
    std::printf("Terrestrial channels: %4d / %zu\n", db->ChannelTCount, TDatabase::ChannelTCapacity);
    std::printf("Cable plans:            %td in use, %d entries / %zu\n", plansInUse(db->FreqPlansC),
                TotalEntries(db->FreqPlansC), TDatabase::PlanCount * TFreqPlan::EntryCapacity);
    std::printf("Cable channels:       %4d / %zu\n", db->ChannelCCount, TDatabase::ChannelCCapacity);
    // Terrestrial plans are listed first, then cable, each tagged with its letter; the pair holds
    // a pointer so that the array is not copied for the loop.
    for (const auto& [letter, plans] : {std::pair{'T', &db->FreqPlansT}, std::pair{'C', &db->FreqPlansC}}) {
        for (std::size_t i = 0; i < TDatabase::PlanCount; ++i) {
            const TFreqPlan& p = (*plans)[i];
            // The same inUse rule as the count above, so the number of lines printed for a letter
            // equals its "in use" figure; plan numbers are shown 1-based and names are converted
            // from Latin-1 so a terminal shows them correctly.
            if (inUse(p))
                std::printf("  %c plan %2zu %-16s %3d entries\n", letter, i + 1,
                            Latin1ToUtf8(NameToStr(p.Name)).c_str(), p.EntryCount);
        }
    }
    return 0;
}

// The read alone is the check: OK goes to standard output only on success, and the reason goes to
// standard error with exit status 1.
int Check(const std::string& path) {
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(path, *db); !status.ok())
        return Fail(status, path);
    std::printf("OK\n");
    return 0;
}

// The copy passes through the store, so OUT is IN as read and serialized again, not a
// byte-for-byte duplicate.
int Copy(const std::string& in, const std::string& out, bool inPlace) {
    auto db = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(in, *db); !status.ok())
        return Fail(status, in);
    if (!inPlace) {
        // ReplaceFile may refuse; that Fail overload prints the reason, plus a hint toward
        // --in-place when the refusal has one.
        if (const TFileWrite write = ReplaceFile(out, SerializeDatabase(*db)); !write.ok())
            return Fail(write, out);
        return 0;
    }
    // Only where the user asked for it: not atomic, but owner, links and folder stay as they are.
    std::string backup;
    // On success WriteFileInPlace fills `backup` with the path of the copy it kept in the data
    // folder.
    const TDbStatus status = WriteFileInPlace(out, SerializeDatabase(*db), BackupFolder(), backup);
    if (!status.ok())
        return Fail(status);
    // The note goes to standard error, so standard output stays empty for scripts.
    std::fprintf(stderr, "A backup copy of %s as it was is kept at %s.\n", out.c_str(), backup.c_str());
    return 0;
}

int Sample(const std::string& out) {
    auto db = std::make_unique<TDatabase>();
    BuildSampleDatabase(*db);
    if (const TFileWrite write = ReplaceFile(out, SerializeDatabase(*db)); !write.ok())
        return Fail(write, out);
    return 0;
}

// Each Run function only checks the argument count; any other count prints the usage and returns
// 2.
int RunInfo(const TCommandLine& line) {
    return line.args.size() == 1 ? Info(line.args[0]) : WrongArguments();
}

int RunCheck(const TCommandLine& line) {
    return line.args.size() == 1 ? Check(line.args[0]) : WrongArguments();
}

int RunCopy(const TCommandLine& line) {
    return line.args.size() == 2 ? Copy(line.args[0], line.args[1], line.Has("--in-place")) : WrongArguments();
}

int RunSample(const TCommandLine& line) {
    return line.args.size() == 1 ? Sample(line.args[0]) : WrongArguments();
}

// The order numbers 10 to 40 put these commands first in the usage text; each object registers
// itself while statics are initialized.
const TCommand kInfo{10, "info", "  info FILE      show how many records every list of FILE holds\n", {}, RunInfo};
const TCommand kCheck{
    20, "check", "  check FILE     read FILE; print OK, or the reason it cannot be read\n", {}, RunCheck};
// A flag: the parser takes no value after it, so `copy --in-place IN OUT` leaves both files as
// arguments.
constexpr TOption kCopyOptions[] = {{"--in-place", false}};
const TCommand kCopy{30, "copy",
                     "  copy [--in-place] IN OUT\n"
                     "                 read IN and write it to OUT through the editor's store; --in-place\n"
                     "                 overwrites OUT where it is (keeping its owner and links) after keeping\n"
                     "                 a backup copy, where replacing it is refused\n",
                     kCopyOptions, RunCopy};
const TCommand kSample{40, "sample", "  sample OUT     write an example database to OUT\n", {}, RunSample};

} // namespace

} // namespace cli
