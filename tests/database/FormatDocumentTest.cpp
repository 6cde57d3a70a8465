// The file format as docs/db6-format.md describes it, held against what the store writes and reads. Every
// offset, size and field order below is typed in from that document, never taken from the layout code: the
// round trips elsewhere cannot see two fields written in each other's place, because the reader makes the
// same mistake as the writer. Here a field at the wrong offset fails by name.

#include "TestStores.h"
#include "database/DatabaseFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace db;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Integers are little-endian; a run of integers is its elements one after the other.
template <class T>
void ToFile(const T& v, std::uint8_t* p) {
    // Integers are cast to their unsigned type first, so a negative member still shifts out its
    // two's-complement bytes. Byte i takes bits 8i to 8i+7, so a 16-bit 0x1234 lands as 34 12.
    if constexpr (std::is_integral_v<T>) {
        const auto u = static_cast<std::make_unsigned_t<T>>(v);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            p[i] = static_cast<std::uint8_t>(u >> (8 * i));
    } else {
        // Anything else is taken as an indexable run with size(). Element i lands at i times the
        // element's in-memory size, which assumes that size equals the element's width in the
        // file; nested runs recurse.
        for (std::size_t i = 0; i < v.size(); ++i)
            ToFile(v[i], p + i * sizeof(v[0]));
    }
}

template <class T>
void FromFile(T& v, const std::uint8_t* p) {
    if constexpr (std::is_integral_v<T>) {
        // Bytes are gathered into 64 bits and then narrowed through the unsigned type, so a signed
        // member gets back the value ToFile wrote.
        std::uint64_t u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            u |= std::uint64_t{p[i]} << (8 * i);
        v = static_cast<T>(static_cast<std::make_unsigned_t<T>>(u));
    } else {
        for (std::size_t i = 0; i < v.size(); ++i)
            FromFile(v[i], p + i * sizeof(v[0]));
    }
}

// Renders bytes as space-separated two-digit hex, so a failed comparison prints both byte runs
// readably.
std::string Hex(const std::uint8_t* p, std::size_t n) {
    std::string s;
    // Room for two digits, the space and snprintf's terminator.
    char buf[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x ", p[i]);
        s += buf;
    }
    // Drops the trailing space; an empty range gives an empty string.
    if (!s.empty())
        s.pop_back();
    return s;
}

// One row of a record table of the document: offset and size within the record, and the store member.
template <class Rec>
struct Field {
    const char* name;
    std::size_t offset;
    std::size_t size;
    // The sizeof of the store member, kept so TableFaults can check it against the documented
    // size.
    std::size_t memberSize;
    // Both closures capture the member pointer and copy between that member and the bytes starting
    // at the pointer they are given.
    std::function<void(Rec&, const std::uint8_t*)> fromFile;
    std::function<void(const Rec&, std::uint8_t*)> toFile;
};

template <class Rec, class Owner, class M>
Field<Rec> Row(std::size_t offset, std::size_t size, const char* name, M Owner::*member) {
    // A member declared in a base of Rec makes Owner deduce as that base; the assertion keeps the
    // pointer usable on a Rec, as the shared service fields need.
    static_assert(std::is_base_of_v<Owner, Rec>);
    return {name,
            offset,
            size,
            sizeof(M),
            [member](Rec& r, const std::uint8_t* p) { FromFile(r.*member, p); },
            [member](const Rec& r, std::uint8_t* p) { ToFile(r.*member, p); }};
}

// Where the markers lie for the counts of a store: each section starts where the one before it ends.
struct Markers {
    // at[k] is the file offset of the marker byte of section k+1; end is the expected total image
    // size.
    std::array<std::size_t, 13> at{};
    std::size_t end = 0;
};

// The byte expected at each of the 13 markers, in section order; the trailing null is never
// compared.
constexpr char kMarkerLetters[] = "EFGHIKLMNOPQR";

Markers Locate(const TDatabase& db) {
    // Entries are summed over all 30 plans of each band, because every entry of every plan takes
    // room in its section.
    std::size_t entriesT = 0;
    std::size_t entriesC = 0;
    for (std::size_t p = 0; p < 30; ++p) {
        entriesT += db.FreqPlansT[p].EntryCount;
        entriesC += db.FreqPlansC[p].EntryCount;
    }
    Markers m;
    auto& a = m.at;
    // The first marker follows two leading bytes. Each later step adds the previous marker, its
    // overhead bytes and its records. For the empty store this gives 4, 6, 9, 12, 20197, 20324,
    // 20865, 20868, 20899, 21440, 21443 and 21474, with an end of 21487.
    a[0] = 2;
    a[1] = a[0] + 2 + 30 * db.LNBCount;
    a[2] = a[1] + 2 + 22 * db.SatCount;
    a[3] = a[2] + 3 + 22 * db.TPCount;
    a[4] = a[3] + 3 + 31 * db.ChannelSCount;
    // 20184 = 8 * 1241 + 16 * 641, the three spectrum lists whose slot positions Kinds uses.
    a[5] = a[4] + 1 + 20184;
    a[6] = a[5] + 1 + 126;
    // 30 plan headers of 18 bytes, plus 24 bytes per terrestrial entry; cable entries in section
    // 10 take 23.
    a[7] = a[6] + 1 + 30 * 18 + 24 * entriesT;
    a[8] = a[7] + 3 + 50 * db.ChannelTCount;
    a[9] = a[8] + 1 + 30;
    a[10] = a[9] + 1 + 30 * 18 + 23 * entriesC;
    a[11] = a[10] + 3 + 48 * db.ChannelCCount;
    a[12] = a[11] + 1 + 30;
    m.end = a[12] + 1 + 12;
    return m;
}

// The body of section k (1 to 13 as the document numbers them) starts after its marker.
std::size_t Body(const TDatabase& db, int k) {
    // Locate runs anew on each call, so the offset follows the store's counts at that moment.
    return Locate(db).at[static_cast<std::size_t>(k - 1)] + 1;
}

// Two records in every list, one entry in plan 0 and two in plan 1 of each band. The record under test is
// always the second of its list (entry 1 of plan 1), so it sits behind a whole record of its own kind and
// a wrong record size moves it.
void Shape(TDatabase& db) {
    // Only counts change here; record contents stay as NewDb left them until a test plants its
    // patterns.
    db.LNBCount = 2;
    db.SatCount = 2;
    db.TPCount = 2;
    db.ChannelSCount = 2;
    db.ChannelTCount = 2;
    db.ChannelCCount = 2;
    for (auto* plans : {&db.FreqPlansT, &db.FreqPlansC}) {
        (*plans)[0].EntryCount = 1;
        (*plans)[1].EntryCount = 2;
    }
}

// A layout-only copy of a Field, so that one Kind can hold the table of any record type.
struct FieldInfo {
    std::string name;
    std::size_t offset;
    std::size_t size;
    std::size_t memberSize;
};

// One record kind: its table, where it lies in the file, and how its fields move between the store and the
// record's bytes. `fixed` are bytes a test must not vary (a plan's entry count keeps the file's shape).
struct Kind {
    std::string what;
    std::size_t size;
    std::vector<FieldInfo> fields;
    // Pairs of an offset within the record and the byte that Pattern writes there over its running
    // bytes.
    std::vector<std::pair<std::size_t, std::uint8_t>> fixed;
    // The file offset of the record under test, computed from the store so that it follows the
    // counts Shape set.
    std::function<std::size_t(const TDatabase&)> at;
    std::function<void(TDatabase&, const std::uint8_t*)> fromFile;
    std::function<void(const TDatabase&, std::uint8_t*)> toFile;
};

template <class Rec>
Kind MakeKind(std::string what, std::size_t size, std::function<std::size_t(const TDatabase&)> at,
              Rec& (*record)(TDatabase&), std::vector<Field<Rec>> fields,
              std::vector<std::pair<std::size_t, std::uint8_t>> fixed = {}) {
    // The record accessor is a plain function pointer, so Kinds passes lambdas without captures.
    Kind k{std::move(what), size, {}, std::move(fixed), std::move(at), {}, {}};
    for (const auto& f : fields)
        k.fields.push_back({f.name, f.offset, f.size, f.memberSize});
    // Each closure holds its own copy of the typed fields, so the Kind keeps working after the
    // vector passed in is gone.
    k.fromFile = [record, fields](TDatabase& db, const std::uint8_t* p) {
        for (const auto& f : fields)
            f.fromFile(record(db), p + f.offset);
    };
    k.toFile = [record, fields](const TDatabase& db, std::uint8_t* p) {
        // Only reads the record; the accessor is shared with fromFile.
        for (const auto& f : fields)
            f.toFile(record(const_cast<TDatabase&>(db)), p + f.offset);
    };
    return k;
}

// The service fields every channel record ends with, from the offset where they start.
template <class Rec>
std::vector<Field<Rec>> WithService(std::vector<Field<Rec>> fields, std::size_t at) {
    // The seven service fields take 11 bytes. So 20 + 11 = 31 for satellite channels, 39 + 11 = 50
    // for terrestrial ones and 37 + 11 = 48 for cable ones, the record sizes given in Kinds.
    fields.push_back(Row<Rec>(at, 2, "VideoPID", &Rec::VideoPID));
    fields.push_back(Row<Rec>(at + 2, 2, "AudioPID", &Rec::AudioPID));
    fields.push_back(Row<Rec>(at + 4, 2, "PCRPID", &Rec::PCRPID));
    fields.push_back(Row<Rec>(at + 6, 2, "Scrambled", &Rec::Scrambled));
    fields.push_back(Row<Rec>(at + 8, 1, "Radio", &Rec::Radio));
    fields.push_back(Row<Rec>(at + 9, 1, "VideoCodec", &Rec::VideoCodec));
    fields.push_back(Row<Rec>(at + 10, 1, "AudioCodec", &Rec::AudioCodec));
    return fields;
}

template <std::size_t N>
std::vector<Field<TSpectRec<N>>> SlotFields() {
    using S = TSpectRec<N>;
    // 41 bytes come before the data, so a slot is 1241 bytes for N = 1200 and 641 for N = 600.
    return {
        Row<S>(0, 1, "Prefix", &S::Prefix),  Row<S>(1, 32, "Block32", &S::Block32), Row<S>(33, 4, "Value1", &S::Value1),
        Row<S>(37, 4, "Value2", &S::Value2), Row<S>(41, N, "Data", &S::Data),
    };
}

std::vector<Field<TFreqPlan>> PlanHeaderFields() {
    // 16 + 1 + 1 = 18 bytes, the header size used for both bands.
    return {
        Row<TFreqPlan>(0, 16, "Name", &TFreqPlan::Name),
        Row<TFreqPlan>(16, 1, "EntryCount", &TFreqPlan::EntryCount),
        Row<TFreqPlan>(17, 1, "PlanSpare", &TFreqPlan::PlanSpare),
    };
}

template <class S>
std::vector<Field<S>> BandSettingsFields(const char* wordAt1, std::uint16_t S::*at1, const char* wordAt3,
                                         std::uint16_t S::*at3) {
    // The caller names the words at offsets 1 and 3. Terrestrial settings put Opaque6 first and
    // cable settings put Opaque7 first; the other 26 bytes are shared.
    return {
        Row<S>(0, 1, "Opaque4", &S::Opaque4),
        Row<S>(1, 2, wordAt1, at1),
        Row<S>(3, 2, wordAt3, at3),
        Row<S>(5, 1, "MaxCBER", &S::MaxCBER),
        Row<S>(6, 2, "MaxPower", &S::MaxPower),
        Row<S>(8, 1, "MaxVBER", &S::MaxVBER),
        Row<S>(9, 1, "MinPower", &S::MinPower),
        Row<S>(10, 2, "RfLevelAdj", &S::RfLevelAdj),
        Row<S>(12, 1, "PowerDisplay", &S::PowerDisplay),
        Row<S>(13, 12, "Opaque3", &S::Opaque3),
        Row<S>(25, 2, "Opaque2", &S::Opaque2),
        Row<S>(27, 2, "Opaque1", &S::Opaque1),
        Row<S>(29, 1, "Opaque5", &S::Opaque5),
    };
}

// Every record kind and settings block of the document, each at the place Shape gives it.
std::vector<Kind> Kinds() {
    // The position in this vector sets each kind's Pattern seed, so reordering changes the planted
    // bytes but not what is checked.
    std::vector<Kind> kinds;

    // Section 1 has one byte between its marker and its records, and record 1 follows record 0,
    // hence Body + 1 + 30.
    kinds.push_back(MakeKind<TLNBRec>(
        "LNB record (section 1)", 30, [](const TDatabase& db) { return Body(db, 1) + 1 + 30; },
        [](TDatabase& db) -> TLNBRec& { return db.LNBList[1]; },
        {
            Row<TLNBRec>(0, 16, "Name", &TLNBRec::Name),
            Row<TLNBRec>(16, 1, "LNBType", &TLNBRec::LNBType),
            Row<TLNBRec>(17, 2, "SwitchFreq", &TLNBRec::SwitchFreq),
            Row<TLNBRec>(19, 2, "LO1Freq", &TLNBRec::LO1Freq),
            Row<TLNBRec>(21, 2, "LO2Freq", &TLNBRec::LO2Freq),
            Row<TLNBRec>(23, 2, "LO3Freq", &TLNBRec::LO3Freq),
            Row<TLNBRec>(25, 2, "LO4Freq", &TLNBRec::LO4Freq),
            Row<TLNBRec>(27, 1, "Circular", &TLNBRec::Circular),
            Row<TLNBRec>(28, 1, "LNBPower", &TLNBRec::LNBPower),
            Row<TLNBRec>(29, 1, "UserLNB", &TLNBRec::UserLNB),
        }));

    kinds.push_back(MakeKind<TSATRec>(
        "satellite record (section 2)", 22, [](const TDatabase& db) { return Body(db, 2) + 1 + 22; },
        [](TDatabase& db) -> TSATRec& { return db.SatList[1]; },
        {
            Row<TSATRec>(0, 16, "Name", &TSATRec::Name),
            Row<TSATRec>(16, 1, "LNBIndex", &TSATRec::LNBIndex),
            Row<TSATRec>(17, 1, "DiseqcType", &TSATRec::DiseqcType),
            Row<TSATRec>(18, 1, "DiseqcPort", &TSATRec::DiseqcPort),
            Row<TSATRec>(19, 1, "LNBPower", &TSATRec::LNBPower),
            Row<TSATRec>(20, 2, "Orbit", &TSATRec::Orbit),
        }));

    // Sections 3, 4, 8 and 11 have two bytes before their records, hence the + 2 there.
    kinds.push_back(MakeKind<TTPRec>(
        "transponder record (section 3)", 22, [](const TDatabase& db) { return Body(db, 3) + 2 + 22; },
        [](TDatabase& db) -> TTPRec& { return db.TPList[1]; },
        {
            Row<TTPRec>(0, 1, "SatIndex", &TTPRec::SatIndex),
            Row<TTPRec>(1, 16, "Network", &TTPRec::Network),
            Row<TTPRec>(17, 2, "Frequency", &TTPRec::Frequency),
            Row<TTPRec>(19, 2, "SymbolRate", &TTPRec::SymbolRate),
            Row<TTPRec>(21, 1, "Polarity", &TTPRec::Polarity),
        }));

    kinds.push_back(MakeKind<TChannelSRec>(
        "satellite channel record (section 4)", 31, [](const TDatabase& db) { return Body(db, 4) + 2 + 31; },
        [](TDatabase& db) -> TChannelSRec& { return db.ChannelsS[1]; },
        WithService<TChannelSRec>(
            {
                Row<TChannelSRec>(0, 2, "TPIndex", &TChannelSRec::TPIndex),
                Row<TChannelSRec>(2, 2, "SID", &TChannelSRec::SID),
                Row<TChannelSRec>(4, 16, "Name", &TChannelSRec::Name),
            },
            20)));

    // Slot 1 lies one slot into its list. The second and third lists start after the eight slots
    // of each list before them.
    kinds.push_back(MakeKind<TSpectRec<1200>>(
        "spectrum slot 1 of SpectList1 (section 5)", 1241, [](const TDatabase& db) { return Body(db, 5) + 1241; },
        [](TDatabase& db) -> TSpectRec<1200>& { return db.SpectList1[1]; }, SlotFields<1200>()));
    kinds.push_back(MakeKind<TSpectRec<600>>(
        "spectrum slot 1 of SpectList2 (section 5)", 641,
        [](const TDatabase& db) { return Body(db, 5) + 8 * 1241 + 641; },
        [](TDatabase& db) -> TSpectRec<600>& { return db.SpectList2[1]; }, SlotFields<600>()));
    kinds.push_back(MakeKind<TSpectRec<600>>(
        "spectrum slot 1 of SpectList3 (section 5)", 641,
        [](const TDatabase& db) { return Body(db, 5) + 8 * 1241 + 8 * 641 + 641; },
        [](TDatabase& db) -> TSpectRec<600>& { return db.SpectList3[1]; }, SlotFields<600>()));

    // A settings block has nothing in front of it, so it starts right at its section body.
    kinds.push_back(MakeKind<TSettingsS>(
        "satellite settings (section 6)", 126, [](const TDatabase& db) { return Body(db, 6); },
        [](TDatabase& db) -> TSettingsS& { return db.SettingsS; },
        {
            Row<TSettingsS>(0, 1, "PowerDisplay", &TSettingsS::PowerDisplay),
            Row<TSettingsS>(1, 16, "Opaque1", &TSettingsS::Opaque1),
            Row<TSettingsS>(17, 64, "Opaque2", &TSettingsS::Opaque2),
            Row<TSettingsS>(81, 32, "Opaque3", &TSettingsS::Opaque3),
            Row<TSettingsS>(113, 2, "Opaque4", &TSettingsS::Opaque4),
            Row<TSettingsS>(115, 2, "Opaque5", &TSettingsS::Opaque5),
            Row<TSettingsS>(117, 1, "AutoLoopCount", &TSettingsS::AutoLoopCount),
            Row<TSettingsS>(118, 1, "RfLevelAdj", &TSettingsS::RfLevelAdj),
            Row<TSettingsS>(119, 1, "Opaque6", &TSettingsS::Opaque6),
            Row<TSettingsS>(120, 1, "Opaque7", &TSettingsS::Opaque7),
            Row<TSettingsS>(121, 1, "Opaque8", &TSettingsS::Opaque8),
            Row<TSettingsS>(122, 2, "Opaque9", &TSettingsS::Opaque9),
            Row<TSettingsS>(124, 2, "Opaque10", &TSettingsS::Opaque10),
        }));

    // Plan 1 follows plan 0 with its one entry; entry 1 of plan 1 follows plan 1's header and entry 0.
    kinds.push_back(MakeKind<TFreqPlan>(
        "terrestrial plan 1 header (section 7)", 18, [](const TDatabase& db) { return Body(db, 7) + 18 + 24; },
        [](TDatabase& db) -> TFreqPlan& { return db.FreqPlansT[1]; }, PlanHeaderFields(), {{16, 2}}));
    // 16 + 1 + 1 + 4 + 1 + 1 = 24 bytes, the terrestrial entry size Locate uses.
    kinds.push_back(MakeKind<TFreqEntry>(
        "terrestrial plan entry (section 7)", 24, [](const TDatabase& db) { return Body(db, 7) + 18 + 24 + 18 + 24; },
        [](TDatabase& db) -> TFreqEntry& { return db.FreqPlansT[1].Entries[1]; },
        {
            Row<TFreqEntry>(0, 16, "Name", &TFreqEntry::Name),
            Row<TFreqEntry>(16, 1, "AudioFreq", &TFreqEntry::AudioFreq),
            Row<TFreqEntry>(17, 1, "Bandwidth", &TFreqEntry::Bandwidth),
            Row<TFreqEntry>(18, 4, "Frequency", &TFreqEntry::Frequency),
            Row<TFreqEntry>(22, 1, "EntrySpare", &TFreqEntry::EntrySpare),
            Row<TFreqEntry>(23, 1, "System", &TFreqEntry::System),
        }));

    // Plan channel, frequency, system, bandwidth, profile and name take 39 bytes before the
    // service fields.
    kinds.push_back(MakeKind<TChannelTRec>(
        "terrestrial channel record (section 8)", 50, [](const TDatabase& db) { return Body(db, 8) + 2 + 50; },
        [](TDatabase& db) -> TChannelTRec& { return db.ChannelsT[1]; },
        WithService<TChannelTRec>(
            {
                Row<TChannelTRec>(0, 16, "PlanChannel", &TChannelTRec::PlanChannel),
                Row<TChannelTRec>(16, 4, "Frequency", &TChannelTRec::Frequency),
                Row<TChannelTRec>(20, 1, "System", &TChannelTRec::System),
                Row<TChannelTRec>(21, 1, "Bandwidth", &TChannelTRec::Bandwidth),
                Row<TChannelTRec>(22, 1, "Profile", &TChannelTRec::Profile),
                Row<TChannelTRec>(23, 16, "Name", &TChannelTRec::Name),
            },
            39)));

    // Terrestrial settings fill all 30 bytes of section 9.
    kinds.push_back(MakeKind<TSettingsT>(
        "terrestrial settings (section 9)", 30, [](const TDatabase& db) { return Body(db, 9); },
        [](TDatabase& db) -> TSettingsT& { return db.SettingsT; },
        BandSettingsFields<TSettingsT>("Opaque6", &TSettingsT::Opaque6, "Opaque7", &TSettingsT::Opaque7)));

    // Byte 16 of a plan header is EntryCount. Fixing it at 2 keeps the count Shape set, so a
    // planted header leaves entry 1 where its offset says and the image the same size.
    kinds.push_back(MakeKind<TFreqPlan>(
        "cable plan 1 header (section 10)", 18, [](const TDatabase& db) { return Body(db, 10) + 18 + 23; },
        [](TDatabase& db) -> TFreqPlan& { return db.FreqPlansC[1]; }, PlanHeaderFields(), {{16, 2}}));
    // The cable table uses the same TFreqEntry member but has no EntrySpare row, so the entry is
    // 23 bytes and that member goes unchecked here.
    kinds.push_back(MakeKind<TFreqEntry>(
        "cable plan entry (section 10)", 23, [](const TDatabase& db) { return Body(db, 10) + 18 + 23 + 18 + 23; },
        [](TDatabase& db) -> TFreqEntry& { return db.FreqPlansC[1].Entries[1]; },
        {
            Row<TFreqEntry>(0, 16, "Name", &TFreqEntry::Name),
            Row<TFreqEntry>(16, 1, "AudioFreq", &TFreqEntry::AudioFreq),
            Row<TFreqEntry>(17, 1, "Bandwidth", &TFreqEntry::Bandwidth),
            Row<TFreqEntry>(18, 4, "Frequency", &TFreqEntry::Frequency),
            Row<TFreqEntry>(22, 1, "System", &TFreqEntry::System),
        }));

    // Plan channel, frequency, bandwidth and name take 37 bytes before the service fields.
    kinds.push_back(MakeKind<TChannelCRec>(
        "cable channel record (section 11)", 48, [](const TDatabase& db) { return Body(db, 11) + 2 + 48; },
        [](TDatabase& db) -> TChannelCRec& { return db.ChannelsC[1]; },
        WithService<TChannelCRec>(
            {
                Row<TChannelCRec>(0, 16, "PlanChannel", &TChannelCRec::PlanChannel),
                Row<TChannelCRec>(16, 4, "Frequency", &TChannelCRec::Frequency),
                Row<TChannelCRec>(20, 1, "Bandwidth", &TChannelCRec::Bandwidth),
                Row<TChannelCRec>(21, 16, "Name", &TChannelCRec::Name),
            },
            37)));

    kinds.push_back(MakeKind<TSettingsC>(
        "cable settings (section 12)", 30, [](const TDatabase& db) { return Body(db, 12); },
        [](TDatabase& db) -> TSettingsC& { return db.SettingsC; },
        BandSettingsFields<TSettingsC>("Opaque7", &TSettingsC::Opaque7, "Opaque6", &TSettingsC::Opaque6)));

    // Twelve one-byte fields fill section 13, the last bytes of the image.
    kinds.push_back(MakeKind<TSettingsGeneral>(
        "general settings (section 13)", 12, [](const TDatabase& db) { return Body(db, 13); },
        [](TDatabase& db) -> TSettingsGeneral& { return db.SettingsGeneral; },
        {
            Row<TSettingsGeneral>(0, 1, "AutoPowerOff", &TSettingsGeneral::AutoPowerOff),
            Row<TSettingsGeneral>(1, 1, "Backlit", &TSettingsGeneral::Backlit),
            Row<TSettingsGeneral>(2, 1, "Language", &TSettingsGeneral::Language),
            Row<TSettingsGeneral>(3, 1, "OSDDelay", &TSettingsGeneral::OSDDelay),
            Row<TSettingsGeneral>(4, 1, "Transparency", &TSettingsGeneral::Transparency),
            Row<TSettingsGeneral>(5, 1, "Brightness", &TSettingsGeneral::Brightness),
            Row<TSettingsGeneral>(6, 1, "Color", &TSettingsGeneral::Color),
            Row<TSettingsGeneral>(7, 1, "Contrast", &TSettingsGeneral::Contrast),
            Row<TSettingsGeneral>(8, 1, "SoundEffects", &TSettingsGeneral::SoundEffects),
            Row<TSettingsGeneral>(9, 1, "Volume", &TSettingsGeneral::Volume),
            Row<TSettingsGeneral>(10, 1, "Aspect", &TSettingsGeneral::Aspect),
            Row<TSettingsGeneral>(11, 1, "GeneralSpare", &TSettingsGeneral::GeneralSpare),
        }));

    return kinds;
}

// The bytes of the record under test: byte o holds seed + o, so that every field holds a value of its own,
// no two neighbouring fields look alike, and a byte found elsewhere tells at a glance where it belongs.
Bytes Pattern(const Kind& k, std::size_t index) {
    // Seeds lie 0x10 apart and wrap within a byte. Index 1, the satellite record, starts at 0x31,
    // so its Orbit at offset 20 holds 45 46.
    const auto seed = static_cast<std::uint8_t>(0x21 + 0x10 * index);
    Bytes b(k.size);
    // The running bytes also wrap every 256, which the 1241-byte spectrum slots reach.
    for (std::size_t o = 0; o < b.size(); ++o)
        b[o] = static_cast<std::uint8_t>(seed + o);
    // Written after the running bytes, so a fixed byte always takes precedence.
    for (const auto& [offset, value] : k.fixed)
        b[offset] = value;
    return b;
}

// A table that leaves a byte out, or names a member of another width, would test less than it claims.
std::string TableFaults(const Kind& k) {
    std::string faults;
    // next is where the following field must begin; starting at 0 means the first field must open
    // the record.
    std::size_t next = 0;
    for (const FieldInfo& f : k.fields) {
        // A gap leaves record bytes unchecked, and an overlap makes two fields claim the same
        // bytes.
        if (f.offset != next)
            faults += f.name + " starts at " + std::to_string(f.offset) + ", not " + std::to_string(next) + "; ";
        if (f.size != f.memberSize)
            faults +=
                f.name + " is " + std::to_string(f.size) + " bytes, its member " + std::to_string(f.memberSize) + "; ";
        next = f.offset + f.size;
    }
    // Catches a table that stops short of the record or runs past it; an empty result means no
    // fault was found.
    if (next != k.size)
        faults += "the fields end at " + std::to_string(next) + ", the record at " + std::to_string(k.size);
    return faults;
}

TEST(FormatDocument, SectionsStartWhereTheDocumentSays) {
    // Locate is held against all-zero counts, against Shape's counts and against random counts.
    auto empty = NewDb();
    auto shaped = NewDb();
    Shape(*shaped);
    RandomDb rnd(5);
    auto random = rnd.Make();
    for (const TDatabase* db : {empty.get(), shaped.get(), random.get()}) {
        const Bytes image = SerializeDatabase(*db);
        const Markers m = Locate(*db);
        // A size mismatch means some section's record size or overhead differs from Locate; the
        // marker checks then show the first section out of place.
        ASSERT_EQ(image.size(), m.end);
        ASSERT_GE(image.size(), 2u);
        // The image's two leading bytes must hold these fixed values in every image.
        EXPECT_EQ(image[0], 0xA0);
        EXPECT_EQ(image[1], 0x24);
        for (std::size_t k = 0; k < m.at.size(); ++k)
            EXPECT_EQ(image[m.at[k]], kMarkerLetters[k]) << "section " << k + 1 << " at offset " << m.at[k];
    }
    // The empty-store total, worked out step by step in Locate.
    EXPECT_EQ(Locate(*empty).end, 21487u);
}

TEST(FormatDocument, EveryFieldIsWrittenAtItsDocumentedOffset) {
    const std::vector<Kind> kinds = Kinds();
    auto db = NewDb();
    Shape(*db);
    // Each table is checked before its pattern is planted, so a table that skips bytes stops the
    // test at once.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        ASSERT_EQ(TableFaults(kinds[i]), "") << kinds[i].what;
        // All patterns go into one store before one serialization. The planted plan headers keep
        // EntryCount at 2, so the layout stays Shape's.
        kinds[i].fromFile(*db, Pattern(kinds[i], i).data());
    }
    const Bytes image = SerializeDatabase(*db);
    // Confirms that planting changed no count, which would shift every offset computed below.
    ASSERT_EQ(image.size(), Locate(*db).end);

    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Kind& k = kinds[i];
        const Bytes expected = Pattern(k, i);
        // Computed after planting, from the same counts the image was written with.
        const std::size_t at = k.at(*db);
        ASSERT_LE(at + k.size, image.size()) << k.what;
        for (const FieldInfo& f : k.fields) {
            // Compared as hex text field by field, so the message names the field and shows both
            // byte runs.
            EXPECT_EQ(Hex(image.data() + at + f.offset, f.size), Hex(expected.data() + f.offset, f.size))
                << k.what << ": " << f.name << " at offset " << f.offset << " (file offset " << at + f.offset << ")";
        }
    }
}

TEST(FormatDocument, EveryFieldIsReadFromItsDocumentedOffset) {
    const std::vector<Kind> kinds = Kinds();
    auto shaped = NewDb();
    Shape(*shaped);
    // The shaped store's image already has the layout Kinds assumes; the patterns are then written
    // over it in place.
    Bytes image = SerializeDatabase(*shaped);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Bytes planted = Pattern(kinds[i], i);
        // The iterator offset needs a signed type.
        std::copy(planted.begin(), planted.end(), image.begin() + static_cast<long>(kinds[i].at(*shaped)));
    }

    auto db = NewDb();
    // Parsing into a fresh store means every value read back comes from the planted image.
    ASSERT_TRUE(ParseDatabase(image, *db).ok());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Kind& k = kinds[i];
        const Bytes planted = Pattern(k, i);
        Bytes read(k.size);
        // toFile lays the parsed members back out as record bytes, so a member read from the wrong
        // offset fails under its own name.
        k.toFile(*db, read.data());
        for (const FieldInfo& f : k.fields) {
            EXPECT_EQ(Hex(read.data() + f.offset, f.size), Hex(planted.data() + f.offset, f.size))
                << k.what << ": " << f.name << " at offset " << f.offset;
        }
    }
}

} // namespace
