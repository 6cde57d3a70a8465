/*
 * Describes the eight data grids of the editor as tables built once and handed out by id. Each
 * table holds a row-count function, a list of columns and, where relevant, a type-ahead column and
 * references. A column pairs a caption, kind, alignment and number format with a captureless cell
 * function that reads row i from the database in a TCellContext. A reference tells which rows
 * point at a given row of another list, and which columns show that link. GridTable returns the
 * tables by id, and CellText turns any cell value into the text shown.
 */
#include "database/GridColumns.h"

#include "database/NumberText.h"
#include "database/ValueLabels.h"

namespace db {

namespace {

using K = TCellKind;
using A = TCellAlign;

// Returns the raw name so that CellText can convert it from Latin-1 later, instead of turning it
// into a string here.
TCellValue Name(const TName& name) {
    return name;
}

// Only the value 1 reads as yes; 0, 2 or any other byte shows as no.
std::string YesNo(const TCellContext& c, std::uint8_t value) {
    return c.texts.Text(value == 1 ? TextId::YES : TextId::NO);
}

// The columns every channel grid ends with.
template <class Rec, const Rec& (*At)(const TDatabase&, std::size_t)>
std::vector<TColumn> ServiceColumns() {
    // Rec and the accessor At are template arguments, so these captureless lambdas reach the right
    // list without capturing anything. The satellite channels and both band channel grids share
    // one column list that way.
    return {
        {"Video PID", K::Integer, A::Right, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return std::int64_t{At(c.db, i).VideoPID}; }},
        {"Audio PID", K::Integer, A::Right, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return std::int64_t{At(c.db, i).AudioPID}; }},
        {"PCR PID", K::Integer, A::Right, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return std::int64_t{At(c.db, i).PCRPID}; }},
        {"TV / Radio", K::Text, A::Centre, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             // Any nonzero Radio byte counts as radio, not just 1.
             return c.texts.Text(At(c.db, i).Radio != 0 ? TextId::RADIO : TextId::TV);
         }},
        {"Video Codec", K::Text, A::Centre, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return VideoCodecText(At(c.db, i).VideoCodec); }},
        {"Audio Codec", K::Text, A::Centre, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return AudioCodecText(At(c.db, i).AudioCodec); }},
        {"$", K::Text, A::Left, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             // Any nonzero Scrambled word shows "$"; only 0 shows "FTA".
             return std::string(At(c.db, i).Scrambled != 0 ? "$" : "FTA");
         }},
    };
}

// The accessors use at(), so a row index beyond the array throws std::out_of_range instead of
// reading past it.
const TLNBRec& LNB(const TDatabase& db, std::size_t i) {
    return db.LNBList.at(i);
}
const TSATRec& Sat(const TDatabase& db, std::size_t i) {
    return db.SatList.at(i);
}
const TTPRec& TP(const TDatabase& db, std::size_t i) {
    return db.TPList.at(i);
}
const TChannelSRec& ChannelS(const TDatabase& db, std::size_t i) {
    return db.ChannelsS.at(i);
}

// A reference at or beyond the target list's count (a loaded file may hold one) names nothing.
TCellValue SatelliteName(const TDatabase& db, std::size_t sat) {
    // The check is against SatCount, not the array size, so a stale slot past the count also shows
    // empty. For example, with SatCount 3 an index of 5 shows "".
    return sat < db.SatCount ? TCellValue(db.SatList[sat].Name) : TCellValue(std::string());
}

TGridTable LNBTable() {
    // References and columns start empty and are filled below; the row count is the live LNBCount,
    // read at each call.
    TGridTable t{
        TGridId::LNB, TListId::LNBs, {}, {}, [](const TCellContext& c) -> std::size_t {
                     return c.db.LNBCount; }, -1};
    t.columns = {
        {"No", K::Integer, A::Right, "",
         [](const TCellContext&, std::size_t i) -> TCellValue { return static_cast<std::int64_t>(i + 1); }},
        {"LNB Name", K::Text, A::Left, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return Name(LNB(c.db, i).Name); }},
        {"LNB Type", K::Text, A::Centre, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return LNBTypeText(LNB(c.db, i).LNBType); }},
        {"Switch Freq", K::Integer, A::Right, "0 MHz",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return std::int64_t{LNB(c.db, i).SwitchFreq}; }},
        {"LO1 Freq", K::Integer, A::Right, "0 MHz",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return std::int64_t{LNB(c.db, i).LO1Freq}; }},
        {"LO2 Freq", K::Integer, A::Right, "0 MHz",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return std::int64_t{LNB(c.db, i).LO2Freq}; }},
        {"LO3 Freq", K::Integer, A::Right, "0 MHz",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return std::int64_t{LNB(c.db, i).LO3Freq}; }},
        {"LO4 Freq", K::Integer, A::Right, "0 MHz",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return std::int64_t{LNB(c.db, i).LO4Freq}; }},
        {"Circular", K::Text, A::Centre, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return YesNo(c, LNB(c.db, i).Circular); }},
        {"Power", K::Text, A::Centre, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return LNBPowerText(LNB(c.db, i).LNBPower); }},
        {"User LNB", K::Text, A::Centre, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return YesNo(c, LNB(c.db, i).UserLNB); }},
    };
    return t;
}

TGridTable SATTable() {
    TGridTable t{TGridId::SAT,
                 TListId::Satellites,
                 {},
                 {},
                 [](const TCellContext& c) -> std::size_t {
                     return c.db.SatCount; },
                 -1};
    t.columns = {
        {"No", K::Integer, A::Right, "",
         [](const TCellContext&, std::size_t i) -> TCellValue { return static_cast<std::int64_t>(i + 1); }},
        {"SAT Name", K::Text, A::Left, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return Name(Sat(c.db, i).Name); }},
        {"LNB", K::Text, A::Centre, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             const std::size_t lnb = Sat(c.db, i).LNBIndex;
             // An LNBIndex at or past LNBCount shows an empty cell rather than another LNB's name.
             return lnb < c.db.LNBCount ? Name(c.db.LNBList[lnb].Name) : TCellValue(std::string());
         }},
        {"DiseqC Type", K::Text, A::Centre, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return DiseqcTypeText(Sat(c.db, i).DiseqcType); }},
        {"DiseqC Port", K::Text, A::Centre, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             return DiseqcPortText(Sat(c.db, i).DiseqcType, Sat(c.db, i).DiseqcPort);
         }},
        {"Power", K::Text, A::Centre, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return LNBPowerText(Sat(c.db, i).LNBPower); }},
        {"Orbit", K::Text, A::Right, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             return OrbitText(Sat(c.db, i).Orbit, c.decimalPoint);
         }},
    };
    // t.Column looks the caption up in the columns just assigned. The references must therefore
    // come after them, or the column index would be -1.
    t.references = {
        {TListId::LNBs,
         [](const TDatabase& db, std::size_t row, std::size_t lnb) { return db.SatList[row].LNBIndex == lnb; },
         {t.Column("LNB")}}};
    return t;
}

TGridTable TPTable() {
    TGridTable t{TGridId::TP,
                 TListId::Transponders,
                 {},
                 {},
                 [](const TCellContext& c) -> std::size_t {
                     return c.db.TPCount; },
                 1};
    t.columns = {
        {"No", K::Integer, A::Right, "",
         [](const TCellContext&, std::size_t i) -> TCellValue { return static_cast<std::int64_t>(i + 1); }},
        {"Satellite", K::Text, A::Left, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return SatelliteName(c.db, TP(c.db, i).SatIndex); }},
        {"Network", K::Text, A::Left, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return Name(TP(c.db, i).Network); }},
        {"Frequency", K::Integer, A::Right, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return std::int64_t{TP(c.db, i).Frequency}; }},
        {"Symbol Rate", K::Integer, A::Right, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return std::int64_t{TP(c.db, i).SymbolRate}; }},
        {"Polarity", K::Text, A::Centre, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return PolarityText(TP(c.db, i).Polarity); }},
    };
    // Set after the columns, for the same reason as the references: Column returns -1 for a
    // caption not yet present.
    t.typeAheadColumn = t.Column("Satellite");
    t.references = {
        {TListId::Satellites,
         [](const TDatabase& db, std::size_t row, std::size_t sat) { return db.TPList[row].SatIndex == sat; },
         {t.Column("Satellite")}}};
    return t;
}

TGridTable ChannelTable() {
    TGridTable t{TGridId::Channel,
                 TListId::ChannelsS,
                 {},
                 {},
                 [](const TCellContext& c) -> std::size_t { return c.db.ChannelSCount; },
                 -1};
    t.columns = {
        {"No", K::Integer, A::Right, "",
         [](const TCellContext&, std::size_t i) -> TCellValue { return static_cast<std::int64_t>(i + 1); }},
        {"Satellite", K::Text, A::Left, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             const std::size_t tp = ChannelS(c.db, i).TPIndex;
             // The lookup runs in two steps, channel to transponder to satellite. A TPIndex at or
             // past TPCount stops at an empty cell before the transponder list is read.
             return tp < c.db.TPCount ? SatelliteName(c.db, c.db.TPList[tp].SatIndex) : TCellValue(std::string());
         }},
        {"TP", K::Text, A::Centre, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             const std::size_t tp = ChannelS(c.db, i).TPIndex;
             return tp < c.db.TPCount ? TPText(c.db, tp) : std::string();
         }},
        {"Channel", K::Text, A::Left, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return Name(ChannelS(c.db, i).Name); }},
        {"SID", K::Integer, A::Right, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return std::int64_t{ChannelS(c.db, i).SID}; }},
    };
    // Appended after SID, so the satellite channel grid ends with the shared service columns.
    for (const TColumn& column : ServiceColumns<TChannelSRec, &ChannelS>())
        t.columns.push_back(column);
    t.typeAheadColumn = t.Column("Channel");
    // A transponder link marks both Satellite and TP, since both are derived from TPIndex. The
    // satellite link passes through the transponder and repeats the TPCount check, so a bad
    // TPIndex matches no satellite.
    t.references = {
        {TListId::Transponders,
         [](const TDatabase& db, std::size_t row, std::size_t tp) { return db.ChannelsS[row].TPIndex == tp; },
         {t.Column("Satellite"), t.Column("TP")}},
        {TListId::Satellites,
         [](const TDatabase& db, std::size_t row, std::size_t sat) {
             const std::size_t tp = db.ChannelsS[row].TPIndex;
             return tp < db.TPCount && db.TPList[tp].SatIndex == sat;
         },
         {t.Column("Satellite")}},
    };
    return t;
}

template <bool Terrestrial>
const TBand& Band() {
    // The band is chosen by the template argument, so every lambda below can reach it without
    // capturing.
    return Terrestrial ? TerrestrialBand() : CableBand();
}

template <bool Terrestrial>
const TFreqEntry& Entry(const TCellContext& c, std::size_t i) {
    // c.plan is cast to size_t, so a negative plan becomes huge and at() throws, as it does for an
    // entry index out of range.
    return Band<Terrestrial>().Plans(c.db).at(static_cast<std::size_t>(c.plan)).Entries.at(i);
}

template <bool Terrestrial>
TGridTable PlanTable() {
    TGridTable t{Terrestrial ? TGridId::PlanT : TGridId::PlanC,
                 Band<Terrestrial>().plans,
                 {},
                 {},
                 [](const TCellContext& c) -> std::size_t {
                     // A plan outside 0 to PlanCount-1 yields 0 rows, so Entry is never called for
                     // it. For example, c.plan of -1 shows an empty grid.
                     if (c.plan < 0 || static_cast<std::size_t>(c.plan) >= TDatabase::PlanCount)
                         return 0;
                     return Band<Terrestrial>().Plans(c.db)[static_cast<std::size_t>(c.plan)].EntryCount;
                 },
                 -1};
    t.columns = {
        {"No", K::Integer, A::Right, "",
         [](const TCellContext&, std::size_t i) -> TCellValue { return static_cast<std::int64_t>(i + 1); }},
        {"System", K::Text, A::Left, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             const TBand& band = Band<Terrestrial>();
             return std::string(Entry<Terrestrial>(c, i).System != 0 ? band.digitalText : band.analogText);
         }},
        {"Channel", K::Text, A::Left, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue { return Name(Entry<Terrestrial>(c, i).Name); }},
        {"Frequency", K::Float, A::Right, "0.00 MHz",
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             // The stored value is divided by 1000 to give MHz. For example, 474000 shows as
             // 474.00 MHz under the "0.00 MHz" format.
             return Entry<Terrestrial>(c, i).Frequency / 1000.0;
         }},
        // A digital entry shows its bandwidth, an analog one its sound carrier.
        {"BW / Audio Frequency", K::Float, A::Right, "0.0 MHz",
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             const TFreqEntry& e = Entry<Terrestrial>(c, i);
             // A nonzero System is treated as digital. The analog sound carrier is stored in
             // tenths, so AudioFreq 55 shows as 5.5 MHz.
             return e.System != 0 ? Band<Terrestrial>().BandwidthMHz(e.Bandwidth) : e.AudioFreq / 10.0;
         }},
    };
    t.typeAheadColumn = t.Column("Channel");
    return t;
}

template <bool Terrestrial>
const TBandChannelRec& BandChannel(const TDatabase& db, std::size_t i) {
    return Band<Terrestrial>().Channel(db, i);
}

template <bool Terrestrial>
TGridTable BandChannelTable() {
    // The band is read here only for the bandwidth format; the cell lambdas fetch it again through
    // Band<Terrestrial>() because they capture nothing.
    const TBand& band = Band<Terrestrial>();
    TGridTable t{Terrestrial ? TGridId::ChannelT : TGridId::ChannelC,
                 band.channels,
                 {},
                 {},
                 [](const TCellContext& c) -> std::size_t { return Band<Terrestrial>().ChannelCount(c.db); },
                 -1};
    t.columns = {{"No", K::Integer, A::Right, "",
                  [](const TCellContext&, std::size_t i) -> TCellValue { return static_cast<std::int64_t>(i + 1); }}};
    // Only the terrestrial grid gets a System column, read straight from ChannelsT. It is placed
    // right after "No", so the cable grid's columns sit one place earlier.
    if constexpr (Terrestrial) {
        t.columns.push_back({"System", K::Text, A::Left, "", [](const TCellContext& c, std::size_t i) -> TCellValue {
                                 return std::string(c.db.ChannelsT.at(i).System != 0 ? "DVB-T2" : "DVB-T");
                             }});
    }
    const std::vector<TColumn> shared = {
        {"Plan CH", K::Text, A::Left, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             return Name(BandChannel<Terrestrial>(c.db, i).PlanChannel);
         }},
        {"Frequency", K::Float, A::Right, "0.00 MHz",
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             return BandChannel<Terrestrial>(c.db, i).Frequency / 1000.0;
         }},
        {"Bandwidth", K::Float, A::Right, band.channelBandwidthFormat,
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             return Band<Terrestrial>().BandwidthMHz(BandChannel<Terrestrial>(c.db, i).Bandwidth);
         }},
        {"Channel", K::Text, A::Left, "",
         [](const TCellContext& c, std::size_t i) -> TCellValue {
             return Name(BandChannel<Terrestrial>(c.db, i).Name);
         }},
    };
    // The order is No, then System (terrestrial only), then the shared columns, then the service
    // columns.
    t.columns.insert(t.columns.end(), shared.begin(), shared.end());
    for (const TColumn& column : ServiceColumns<TBandChannelRec, &BandChannel<Terrestrial>>())
        t.columns.push_back(column);
    t.typeAheadColumn = t.Column("Channel");
    return t;
}

} // namespace

// Returns the first column whose caption matches exactly, so a duplicate caption is never found.
// Returns -1 when none matches.
int TGridTable::Column(std::string_view caption) const {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (caption == columns[c].caption)
            return static_cast<int>(c);
    }
    return -1;
}

const TGridTable& GridTable(TGridId id) {
    // A function-local static, so all eight tables are built once, on the first call, with
    // thread-safe initialisation. Their order in the array is what maps each TGridId value to its
    // table.
    static const std::array<TGridTable, kGridCount> tables = {
        LNBTable(),         SATTable(),
        TPTable(),          ChannelTable(),
        PlanTable<true>(),  BandChannelTable<true>(),
        PlanTable<false>(), BandChannelTable<false>(),
    };
    // An id whose value is outside the array throws std::out_of_range.
    return tables.at(static_cast<std::size_t>(id));
}

// Text comes back unchanged and names are converted from Latin-1 to UTF-8. Integers become doubles
// so that every number goes through FormatNumber with the column's format and the caller's decimal
// point.
std::string CellText(const TColumn& column, const TCellValue& value, std::string_view decimalPoint) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* name = std::get_if<TName>(&value))
        return Latin1ToUtf8(NameToStr(*name));
    const double number = std::holds_alternative<std::int64_t>(value)
                              ? static_cast<double>(std::get<std::int64_t>(value))
                              : std::get<double>(value);
    return FormatNumber(number, column.format, decimalPoint);
}

} // namespace db
