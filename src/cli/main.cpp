// db6: the station database on the command line, for scripts and quick checks.

#include "DatabaseFile.h"
#include "DatabaseOps.h"
#include "SampleDatabase.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage = "usage: db6 COMMAND ARGS\n"
                               "\n"
                               "commands:\n"
                               "  info FILE      show how many records every list of FILE holds\n"
                               "  check FILE     read FILE; print OK, or the reason it cannot be read\n"
                               "  copy IN OUT    read IN and write it to OUT through the editor's store\n"
                               "  sample OUT     write an example database to OUT\n";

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
    std::fprintf(stderr, "db6: unknown command or wrong number of arguments\n");
    return Usage(stderr, 2);
}
