/*
 * Reads one input through the detecting reader with a fixed list name and through four readers for
 * specific formats, and checks the range promises of every set returned. A failure may only report
 * a list that is not well formed or whose format is unknown. A set read by detection is merged
 * into the sample database, which must keep its references valid, or stay unchanged when the merge
 * is refused. A satellites.xml that reads is written and read again, and must give the same
 * satellites and transponders.
 */
#include "FuzzTuning.h"

#include "TestStores.h"
#include "database/SampleDatabase.h"
#include "interchange/TuningFormats.h"
#include "interchange/TuningMerge.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Violation(const char* what) {
    std::fprintf(stderr, "tuning reader invariant violated: %s\n", what);
    std::abort();
}

// The cast to unsigned char keeps bytes of 0x80 and above from counting as negative, so only 0x00
// to 0x1F match.
bool HasControlCharacter(const std::string& s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) < 0x20)
            return true;
    }
    return false;
}

// What every reader promises about a set it returns.
void CheckSet(const ix::TTuningSet& set) {
    for (const ix::TSatellite& sat : set.satellites) {
        // The message ties 1800 to 180 degrees, so positions count tenths of a degree; a set
        // without a position is allowed.
        if (sat.position && (*sat.position < -1800 || *sat.position > 1800))
            Violation("position beyond 180 degrees");
        for (const ix::TTransponder& tp : sat.transponders) {
            // Frequency and symbol rate each must lie in [500, 65535500): 500 is accepted and
            // 65535500 is not.
            if (tp.frequencyKHz < 500 || tp.frequencyKHz >= 65'535'500 || tp.symbolRate < 500 ||
                tp.symbolRate >= 65'535'500)
                Violation("transponder that does not fit the store");
        }
    }
    for (const ix::TBandTable& table : set.tables) {
        for (const ix::TBandEntry& e : table.entries) {
            // Both plan bounds are inclusive: 40000 and 970000 kHz pass.
            if (e.frequencyKHz < 40'000 || e.frequencyKHz > 970'000)
                Violation("plan entry outside the plan's range");
        }
    }
    for (const ix::TSkipped& s : set.skipped) {
        if (s.line <= 0)
            Violation("skipped line without a number");
    }
}

void CheckRead(const ix::TTuningRead& read) {
    if (read.ok())
        CheckSet(read.set);
    else if (read.error->reason != db::TextId::TuningNotWellFormed &&
             read.error->reason != db::TextId::TuningUnknownFormat)
        Violation("unexpected failure");
}

// After a merge every reference points at a record of its list; a refusal changed nothing.
void CheckMerge(const ix::TTuningSet& set, bool prune) {
    // The sample database is built once; the working store is copied from it once and then reset
    // by assignment before every merge.
    static const std::unique_ptr<db::TDatabase> sample = [] {
        auto db = NewDb();
        db::BuildSampleDatabase(*db);
        return db;
    }();
    static const std::unique_ptr<db::TDatabase> store = CopyDb(*sample);
    *store = *sample;
    ix::TMergeOptions options;
    // Plan 4 is fixed, and the region is taken from the name of the last table the input gave, if
    // it gave any.
    options.plan = 4;
    options.prune = prune;
    if (!set.tables.empty())
        options.region = set.tables.back().name;
    const ix::TMergeResult result = ix::MergeTuning(*store, set, options);
    if (!result.ok()) {
        if (!IdenticalStore(*store, *sample))
            Violation("a refused merge changed the store");
        return;
    }
    // After an accepted merge, each transponder must name a satellite below SatCount, and each
    // satellite channel a transponder below TPCount.
    for (std::size_t i = 0; i < store->TPCount; ++i) {
        if (store->TPList[i].SatIndex >= store->SatCount)
            Violation("a transponder of no satellite after the merge");
    }
    for (std::size_t i = 0; i < store->ChannelSCount; ++i) {
        if (store->ChannelsS[i].TPIndex >= store->TPCount)
            Violation("a channel of no transponder after the merge");
    }
}

} // namespace

void CheckTuningOnInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const ix::TTuningRead detected = ix::ReadTuning(bytes, "S-Astra-19.2E");
    // Detection and reading must agree: if the detector finds no known format, the reader may not
    // succeed.
    if (ix::DetectTuningFormat(bytes) == ix::TTuningFormat::Unknown && detected.ok())
        Violation("an unknown format was read");
    CheckRead(detected);
    if (detected.ok())
        CheckMerge(detected.set, size % 2 == 1);
    // The four readers are called directly, each judged only by CheckRead, whatever format the
    // detector found.
    for (auto* reader : {&ix::ReadSatellitesXml, &ix::ReadTerrestrialCablesXml, &ix::ReadDvbV5, &ix::ReadVdrChannels})
        CheckRead(reader(bytes));

    const ix::TTuningRead xml = ix::ReadSatellitesXml(bytes);
    if (!xml.ok())
        return;
    const std::string written = ix::WriteSatellitesXml(xml.set);
    const ix::TTuningRead again =
        ix::ReadSatellitesXml({reinterpret_cast<const std::uint8_t*>(written.data()), written.size()});
    if (!again.ok() || again.set.satellites.size() != xml.set.satellites.size())
        Violation("written satellites.xml does not read back");
    for (std::size_t s = 0; s < xml.set.satellites.size(); ++s) {
        const ix::TSatellite& a = xml.set.satellites[s];
        const ix::TSatellite& b = again.set.satellites[s];
        // A name with a control character may change on the way through the file, but its position
        // and transponder count must still match.
        if (a.position != b.position || a.transponders.size() != b.transponders.size() ||
            (!HasControlCharacter(a.name) && a.name != b.name))
            Violation("satellite differs after writing and reading back");
        for (std::size_t t = 0; t < a.transponders.size(); ++t) {
            ix::TTransponder x = a.transponders[t];
            ix::TTransponder y = b.transponders[t];
            // The line fields are cleared because the written text places transponders on other
            // lines than the input did.
            x.line = y.line = 0;
            if (x != y)
                Violation("transponder differs after writing and reading back");
        }
    }
}
