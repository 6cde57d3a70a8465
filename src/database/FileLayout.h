#pragma once

// The byte layout of a .db6 file, written once. `Walk` visits the signature and the 13 sections in file
// order; the field functions give the order of every record's fields. The reader, the writer and the size
// counter are all "streams" driven by this one description, so reading and writing cannot disagree.
//
// A stream offers Signature(), Section(k), List(k, array, count, fields), Plan(k, plan, fields) and
// Block(fn). Inside those, records are visited with an "io" that offers U8/U16/U32/S8/S16/Name/Bytes.

#include "database/Database.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace db {

namespace layout {

struct SectionInfo {
    char marker;
    const char* name;
};

inline constexpr std::array<SectionInfo, 13> Sections = {{
    {'E', "LNBLIST"},
    {'F', "SATLIST"},
    {'G', "TPLIST"},
    {'H', "CHANNELS_S"},
    {'I', "SPECTLIST"},
    {'K', "SETTINGS_S"},
    {'L', "FREQ_PLANS_T"},
    {'M', "CHANNELS_T"},
    {'N', "SETTINGS_T"},
    {'O', "FREQ_PLANS_C"},
    {'P', "CHANNELS_C"},
    {'Q', "SETTINGS_C"},
    {'R', "SETTINGS"},
}};

inline constexpr std::uint8_t Signature0 = 0xA0;
inline constexpr std::uint8_t Signature1 = 0x24;

template <class Io>
constexpr void Fields(Io& io, TLNBRec& r) {
    io.Name(r.Name);
    io.U8(r.LNBType);
    io.U16(r.SwitchFreq);
    io.U16(r.LO1Freq);
    io.U16(r.LO2Freq);
    io.U16(r.LO3Freq);
    io.U16(r.LO4Freq);
    io.U8(r.Circular);
    io.U8(r.LNBPower);
    io.U8(r.UserLNB);
}

template <class Io>
constexpr void Fields(Io& io, TSATRec& r) {
    io.Name(r.Name);
    io.U8(r.LNBIndex);
    io.U8(r.DiseqcType);
    io.U8(r.DiseqcPort);
    io.U8(r.LNBPower);
    io.U16(r.Orbit);
}

template <class Io>
constexpr void Fields(Io& io, TTPRec& r) {
    io.U8(r.SatIndex);
    io.Name(r.Network);
    io.U16(r.Frequency);
    io.U16(r.SymbolRate);
    io.U8(r.Polarity);
}

template <class Io>
constexpr void Fields(Io& io, TChannelSRec& r) {
    io.U16(r.TPIndex);
    io.U16(r.SID);
    io.Name(r.Name);
    io.U16(r.VideoPID);
    io.U16(r.AudioPID);
    io.U16(r.PCRPID);
    io.U16(r.Scrambled);
    io.U8(r.Radio);
    io.U8(r.VideoCodec);
    io.U8(r.AudioCodec);
}

template <class Io, std::size_t N>
constexpr void Fields(Io& io, TSpectRec<N>& r) {
    io.U8(r.Prefix);
    io.Bytes(r.Block32.data(), r.Block32.size());
    io.U32(r.Value1);
    io.U32(r.Value2);
    io.Bytes(r.Data.data(), r.Data.size());
}

template <class Io>
constexpr void Fields(Io& io, TSettingsS& r) {
    io.U8(r.PowerDisplay);
    for (auto& w : r.Opaque1)
        io.U16(w);
    for (auto& w : r.Opaque2)
        io.U16(w);
    io.Bytes(r.Opaque3.data(), r.Opaque3.size());
    io.U16(r.Opaque4);
    io.U16(r.Opaque5);
    io.U8(r.AutoLoopCount);
    io.S8(r.RfLevelAdj);
    io.U8(r.Opaque6);
    io.U8(r.Opaque7);
    io.U8(r.Opaque8);
    io.U16(r.Opaque9);
    io.U16(r.Opaque10);
}

// The terrestrial and cable settings differ only in the order of the words at offsets 1 and 3.
template <class Io>
constexpr void BandSettingsFields(Io& io, TSettingsBand& r, std::uint16_t& wordAt1, std::uint16_t& wordAt3) {
    io.U8(r.Opaque4);
    io.U16(wordAt1);
    io.U16(wordAt3);
    io.U8(r.MaxCBER);
    io.U16(r.MaxPower);
    io.U8(r.MaxVBER);
    io.U8(r.MinPower);
    io.S16(r.RfLevelAdj);
    io.U8(r.PowerDisplay);
    io.Bytes(r.Opaque3.data(), r.Opaque3.size());
    io.U16(r.Opaque2);
    io.U16(r.Opaque1);
    io.U8(r.Opaque5);
}

template <class Io>
constexpr void Fields(Io& io, TSettingsT& r) {
    BandSettingsFields(io, r, r.Opaque6, r.Opaque7);
}

template <class Io>
constexpr void Fields(Io& io, TSettingsC& r) {
    BandSettingsFields(io, r, r.Opaque7, r.Opaque6);
}

template <class Io>
constexpr void Fields(Io& io, TSettingsGeneral& r) {
    io.U8(r.AutoPowerOff);
    io.U8(r.Backlit);
    io.U8(r.Language);
    io.U8(r.OSDDelay);
    io.U8(r.Transparency);
    io.U8(r.Brightness);
    io.U8(r.Color);
    io.U8(r.Contrast);
    io.U8(r.SoundEffects);
    io.U8(r.Volume);
    io.U8(r.Aspect);
    io.U8(r.GeneralSpare);
}

template <class Io>
constexpr void Fields(Io& io, TChannelTRec& r) {
    io.Name(r.PlanChannel);
    io.U32(r.Frequency);
    io.U8(r.System);
    io.U8(r.Bandwidth);
    io.U8(r.Profile);
    io.Name(r.Name);
    io.U16(r.VideoPID);
    io.U16(r.AudioPID);
    io.U16(r.PCRPID);
    io.U16(r.Scrambled);
    io.U8(r.Radio);
    io.U8(r.VideoCodec);
    io.U8(r.AudioCodec);
}

template <class Io>
constexpr void Fields(Io& io, TChannelCRec& r) {
    io.Name(r.PlanChannel);
    io.U32(r.Frequency);
    io.U8(r.Bandwidth);
    io.Name(r.Name);
    io.U16(r.VideoPID);
    io.U16(r.AudioPID);
    io.U16(r.PCRPID);
    io.U16(r.Scrambled);
    io.U8(r.Radio);
    io.U8(r.VideoCodec);
    io.U8(r.AudioCodec);
}

// Plan entries: the terrestrial entry carries EntrySpare, the cable entry has no such byte in the file.
template <class Io>
constexpr void EntryFieldsT(Io& io, TFreqEntry& e) {
    io.Name(e.Name);
    io.U8(e.AudioFreq);
    io.U8(e.Bandwidth);
    io.U32(e.Frequency);
    io.U8(e.EntrySpare);
    io.U8(e.System);
}

template <class Io>
constexpr void EntryFieldsC(Io& io, TFreqEntry& e) {
    io.Name(e.Name);
    io.U8(e.AudioFreq);
    io.U8(e.Bandwidth);
    io.U32(e.Frequency);
    io.U8(e.System);
}

// Counts bytes instead of moving them.
struct Sizer {
    std::size_t n = 0;
    constexpr void U8(const std::uint8_t&) { n += 1; }
    constexpr void S8(const std::int8_t&) { n += 1; }
    constexpr void U16(const std::uint16_t&) { n += 2; }
    constexpr void S16(const std::int16_t&) { n += 2; }
    constexpr void U32(const std::uint32_t&) { n += 4; }
    constexpr void Name(const TName&) { n += 16; }
    constexpr void Bytes(const std::uint8_t*, std::size_t len) { n += len; }
};

// The stored size of one record as the field function `F` (a captureless callable) visits it.
template <class Rec, class F>
constexpr std::size_t RecordSize() {
    Rec r{};
    Sizer s;
    F{}(s, r);
    return s.n;
}

struct VisitRecord {
    template <class Io, class Rec>
    constexpr void operator()(Io& io, Rec& r) const {
        Fields(io, r);
    }
};
struct VisitEntryT {
    template <class Io>
    constexpr void operator()(Io& io, TFreqEntry& e) const {
        EntryFieldsT(io, e);
    }
};
struct VisitEntryC {
    template <class Io>
    constexpr void operator()(Io& io, TFreqEntry& e) const {
        EntryFieldsC(io, e);
    }
};

// The plan header is its name, then EntryCount, then PlanSpare; EntryCount entries follow.
inline constexpr std::size_t PlanHeaderSize = 18;

// The whole file, in order. Section indexes are 0-based here; messages number them from 1.
template <class Stream>
void Walk(Stream& s, TDatabase& db) {
    s.Signature();
    s.Section(0);
    s.List(0, db.LNBList, db.LNBCount, VisitRecord{});
    s.Section(1);
    s.List(1, db.SatList, db.SatCount, VisitRecord{});
    s.Section(2);
    s.List(2, db.TPList, db.TPCount, VisitRecord{});
    s.Section(3);
    s.List(3, db.ChannelsS, db.ChannelSCount, VisitRecord{});
    s.Section(4);
    s.Block([&db](auto& io) {
        for (auto& slot : db.SpectList1)
            Fields(io, slot);
        for (auto& slot : db.SpectList2)
            Fields(io, slot);
        for (auto& slot : db.SpectList3)
            Fields(io, slot);
    });
    s.Section(5);
    s.Block([&db](auto& io) { Fields(io, db.SettingsS); });
    s.Section(6);
    for (auto& plan : db.FreqPlansT)
        s.Plan(6, plan, VisitEntryT{});
    s.Section(7);
    s.List(7, db.ChannelsT, db.ChannelTCount, VisitRecord{});
    s.Section(8);
    s.Block([&db](auto& io) { Fields(io, db.SettingsT); });
    s.Section(9);
    for (auto& plan : db.FreqPlansC)
        s.Plan(9, plan, VisitEntryC{});
    s.Section(10);
    s.List(10, db.ChannelsC, db.ChannelCCount, VisitRecord{});
    s.Section(11);
    s.Block([&db](auto& io) { Fields(io, db.SettingsC); });
    s.Section(12);
    s.Block([&db](auto& io) { Fields(io, db.SettingsGeneral); });
}

} // namespace layout

} // namespace db
