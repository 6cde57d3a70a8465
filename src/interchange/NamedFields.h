#pragma once

// The names of the store's members and fields as the text form of the database shows them, written once.
// The JSON export and import, the reference check and the diff all walk these functions, so a field
// cannot be exported under one name and read back under another, or be forgotten by one of them.
//
// A record visitor offers:
//   Int(key, field)           an integer (u8, u16, u32, s8 or s16)
//   Ref(key, field, target)   an integer that is a 0-based position in another list
//   Name(key, field)          a 16-byte name
//   Ints(key, array)          a fixed run of integers (kept settings words and bytes)
//   Hex(key, array)           a fixed run of raw bytes, written as hexadecimal text (spectrum slots)
// A store visitor offers List, Slots, Block and Plans (see `Members`).
//
// Each record lists its own fields first (references, identity, names) and the service fields a channel
// shares with the others last, as people read a record. Records may be const or not: the same function
// serves reading them out and filling them in.

#include "database/Database.h"

#include <concepts>
#include <cstddef>
#include <type_traits>

namespace ix {

using namespace db;

namespace named {

template <class T, class R>
concept RecordOf = std::same_as<std::remove_const_t<T>, R>;

// The lists a reference can point into, with the words a person reads in messages.
enum class TRefTarget { LNB, Satellite, Transponder };

struct TRefTargetInfo {
    const char* noun;
    const char* plural;
};

constexpr TRefTargetInfo RefTargetInfo(TRefTarget t) {
    switch (t) {
    case TRefTarget::LNB:
        return {"LNB", "LNBs"};
    case TRefTarget::Satellite:
        return {"satellite", "satellites"};
    case TRefTarget::Transponder:
        break;
    }
    return {"transponder", "transponders"};
}

// Which plan entries: the terrestrial ones carry EntrySpare in the file, the cable ones do not, so it is
// not part of a cable entry's text form either.
enum class TBand { Terrestrial, Cable };

template <class V>
void Fields(V& v, RecordOf<TLNBRec> auto& r) {
    v.Name("Name", r.Name);
    v.Int("SwitchFreq", r.SwitchFreq);
    v.Int("LO1Freq", r.LO1Freq);
    v.Int("LO2Freq", r.LO2Freq);
    v.Int("LO3Freq", r.LO3Freq);
    v.Int("LO4Freq", r.LO4Freq);
    v.Int("LNBType", r.LNBType);
    v.Int("Circular", r.Circular);
    v.Int("LNBPower", r.LNBPower);
    v.Int("UserLNB", r.UserLNB);
}

template <class V>
void Fields(V& v, RecordOf<TSATRec> auto& r) {
    v.Name("Name", r.Name);
    v.Ref("LNBIndex", r.LNBIndex, TRefTarget::LNB);
    v.Int("DiseqcType", r.DiseqcType);
    v.Int("DiseqcPort", r.DiseqcPort);
    v.Int("LNBPower", r.LNBPower);
    v.Int("Orbit", r.Orbit);
}

template <class V>
void Fields(V& v, RecordOf<TTPRec> auto& r) {
    v.Ref("SatIndex", r.SatIndex, TRefTarget::Satellite);
    v.Name("Network", r.Network);
    v.Int("Frequency", r.Frequency);
    v.Int("SymbolRate", r.SymbolRate);
    v.Int("Polarity", r.Polarity);
}

template <class V>
void Fields(V& v, RecordOf<TChannelSRec> auto& r) {
    v.Ref("TPIndex", r.TPIndex, TRefTarget::Transponder);
    v.Int("SID", r.SID);
    v.Name("Name", r.Name);
    v.Int("VideoPID", r.VideoPID);
    v.Int("AudioPID", r.AudioPID);
    v.Int("PCRPID", r.PCRPID);
    v.Int("Scrambled", r.Scrambled);
    v.Int("Radio", r.Radio);
    v.Int("VideoCodec", r.VideoCodec);
    v.Int("AudioCodec", r.AudioCodec);
}

template <class V, class Slot>
requires RecordOf<Slot, TSpectRec<1200>> || RecordOf<Slot, TSpectRec<600>>
void Fields(V& v, Slot& r) {
    v.Hex("Block32", r.Block32);
    v.Int("Prefix", r.Prefix);
    v.Int("Value1", r.Value1);
    v.Int("Value2", r.Value2);
    v.Hex("Data", r.Data);
}

template <class V>
void Fields(V& v, RecordOf<TSettingsS> auto& r) {
    v.Int("PowerDisplay", r.PowerDisplay);
    v.Ints("Opaque1", r.Opaque1);
    v.Ints("Opaque2", r.Opaque2);
    v.Ints("Opaque3", r.Opaque3);
    v.Int("Opaque4", r.Opaque4);
    v.Int("Opaque5", r.Opaque5);
    v.Int("AutoLoopCount", r.AutoLoopCount);
    v.Int("RfLevelAdj", r.RfLevelAdj);
    v.Int("Opaque6", r.Opaque6);
    v.Int("Opaque7", r.Opaque7);
    v.Int("Opaque8", r.Opaque8);
    v.Int("Opaque9", r.Opaque9);
    v.Int("Opaque10", r.Opaque10);
}

template <class V, class S>
requires RecordOf<S, TSettingsT> || RecordOf<S, TSettingsC>
void Fields(V& v, S& r) {
    v.Int("PowerDisplay", r.PowerDisplay);
    v.Int("MaxCBER", r.MaxCBER);
    v.Int("MaxVBER", r.MaxVBER);
    v.Int("RfLevelAdj", r.RfLevelAdj);
    v.Int("MaxPower", r.MaxPower);
    v.Int("MinPower", r.MinPower);
    v.Int("Opaque1", r.Opaque1);
    v.Int("Opaque2", r.Opaque2);
    v.Ints("Opaque3", r.Opaque3);
    v.Int("Opaque4", r.Opaque4);
    v.Int("Opaque5", r.Opaque5);
    v.Int("Opaque6", r.Opaque6);
    v.Int("Opaque7", r.Opaque7);
}

template <class V>
void Fields(V& v, RecordOf<TSettingsGeneral> auto& r) {
    v.Int("AutoPowerOff", r.AutoPowerOff);
    v.Int("Language", r.Language);
    v.Int("OSDDelay", r.OSDDelay);
    v.Int("Transparency", r.Transparency);
    v.Int("Contrast", r.Contrast);
    v.Int("Color", r.Color);
    v.Int("Brightness", r.Brightness);
    v.Int("Volume", r.Volume);
    v.Int("SoundEffects", r.SoundEffects);
    v.Int("Aspect", r.Aspect);
    v.Int("GeneralSpare", r.GeneralSpare);
    v.Int("Backlit", r.Backlit);
}

template <class V>
void Fields(V& v, RecordOf<TChannelTRec> auto& r) {
    v.Name("PlanChannel", r.PlanChannel);
    v.Int("Frequency", r.Frequency);
    v.Int("System", r.System);
    v.Int("Bandwidth", r.Bandwidth);
    v.Int("Profile", r.Profile);
    v.Name("Name", r.Name);
    v.Int("VideoPID", r.VideoPID);
    v.Int("AudioPID", r.AudioPID);
    v.Int("PCRPID", r.PCRPID);
    v.Int("Scrambled", r.Scrambled);
    v.Int("Radio", r.Radio);
    v.Int("VideoCodec", r.VideoCodec);
    v.Int("AudioCodec", r.AudioCodec);
}

template <class V>
void Fields(V& v, RecordOf<TChannelCRec> auto& r) {
    v.Name("PlanChannel", r.PlanChannel);
    v.Int("Frequency", r.Frequency);
    v.Int("Bandwidth", r.Bandwidth);
    v.Name("Name", r.Name);
    v.Int("VideoPID", r.VideoPID);
    v.Int("AudioPID", r.AudioPID);
    v.Int("PCRPID", r.PCRPID);
    v.Int("Scrambled", r.Scrambled);
    v.Int("Radio", r.Radio);
    v.Int("VideoCodec", r.VideoCodec);
    v.Int("AudioCodec", r.AudioCodec);
}

template <class V>
void EntryFields(V& v, RecordOf<TFreqEntry> auto& e, TBand band) {
    v.Name("Name", e.Name);
    v.Int("Frequency", e.Frequency);
    v.Int("System", e.System);
    v.Int("Bandwidth", e.Bandwidth);
    v.Int("AudioFreq", e.AudioFreq);
    if (band == TBand::Terrestrial)
        v.Int("EntrySpare", e.EntrySpare);
}

// A plan is its header fields and then its entries under `kEntriesKey`; EntryCount is the number of
// entries and has no field of its own.
template <class V>
void PlanHeaderFields(V& v, RecordOf<TFreqPlan> auto& p) {
    v.Name("Name", p.Name);
    v.Int("PlanSpare", p.PlanSpare);
}
inline constexpr const char* kEntriesKey = "Entries";

// Every member of the store in file order. A list's count is the number of its records and has no key
// of its own; the spectrum lists and the plans always have all their slots.
//   List(key, array, count, noun, plural)  records 0 to count - 1, visited with Fields
//   Slots(key, array)                      the spectrum slots, visited with Fields
//   Block(key, block)                      a settings block, visited with Fields
//   Plans(key, plans, band)                the 30 plans of a band
template <class V, class Db>
requires RecordOf<Db, TDatabase>
void Members(V& v, Db& db) {
    v.List("LNBList", db.LNBList, db.LNBCount, "LNB", "LNBs");
    v.List("SatList", db.SatList, db.SatCount, "satellite", "satellites");
    v.List("TPList", db.TPList, db.TPCount, "transponder", "transponders");
    v.List("ChannelsS", db.ChannelsS, db.ChannelSCount, "channel", "channels");
    v.Slots("SpectList1", db.SpectList1);
    v.Slots("SpectList2", db.SpectList2);
    v.Slots("SpectList3", db.SpectList3);
    v.Block("SettingsS", db.SettingsS);
    v.Plans("FreqPlansT", db.FreqPlansT, TBand::Terrestrial);
    v.List("ChannelsT", db.ChannelsT, db.ChannelTCount, "channel", "channels");
    v.Block("SettingsT", db.SettingsT);
    v.Plans("FreqPlansC", db.FreqPlansC, TBand::Cable);
    v.List("ChannelsC", db.ChannelsC, db.ChannelCCount, "channel", "channels");
    v.Block("SettingsC", db.SettingsC);
    v.Block("SettingsGeneral", db.SettingsGeneral);
}

} // namespace named

} // namespace ix
