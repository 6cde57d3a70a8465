/*
 * Fills a TDatabase with a fixed example in one pass. BuildSampleDatabase first clears the store,
 * then appends the LNB list, then walks kSatellites to append each satellite with generated
 * transponders and channels. After that it fills three terrestrial and two cable frequency plans,
 * the terrestrial and cable channel lists, and some settings. AddChannel and AddPlanEntry each
 * write one record at the current count and then increment that count, so records land in call
 * order. TV and radio names cycle through two fixed lists, and a ChannelNames cursor carries the
 * position across all satellites. Nothing depends on time or randomness.
 */
#include "database/SampleDatabase.h"

#include "database/DatabaseOps.h"

#include <array>
#include <string>

namespace db {

namespace {

// A channel label such as "CH21"; built by appending, as GCC 12 warns wrongly about "CH" + std::string.
std::string Numbered(std::string_view prefix, int number) {
    // Example: prefix "CH" and number 21 give "CH21", and prefix "C" and number 1 give "C1".
    std::string label(prefix);
    label += std::to_string(number);
    return label;
}

// Only builds the record and does not store it. The numeric fields are copied unchanged, and every
// other field stays zero from the value-initialisation below.
TLNBRec Lnb(const char* name, std::uint8_t type, std::uint16_t sw, std::uint16_t lo1, std::uint16_t lo2,
            std::uint16_t lo3, std::uint16_t lo4, std::uint8_t circular, std::uint8_t power, std::uint8_t user) {
    // Value-initialised so that any field not assigned below, and the unused tail of Name, is
    // zero.
    TLNBRec r{};
    StrToName(name, r.Name);
    r.LNBType = type;
    r.SwitchFreq = sw;
    r.LO1Freq = lo1;
    r.LO2Freq = lo2;
    r.LO3Freq = lo3;
    r.LO4Freq = lo4;
    r.Circular = circular;
    r.LNBPower = power;
    r.UserLNB = user;
    return r;
}

// One row per satellite to generate. The transponders, channels and network name of every
// transponder are derived from it in BuildSampleDatabase.
struct SatSpec {
    const char* name;
    // Position in tenths of a degree, for example 192 for 19.2, and passed to MakeOrbit together
    // with east.
    std::uint16_t tenths;
    bool east;
    // Index into db.LNBList. That list is filled from the lnbs array in order, so 8 and 9 refer to
    // the ninth and tenth entries of that array.
    std::uint8_t lnb;
    std::uint8_t diseqcType;
    std::uint8_t diseqcPort;
    const char* network;
    // The number of transponders generated for this satellite. Each of them carries 2 to 4
    // channels.
    int transponders;
};

// Real orbital positions of well-known European broadcast satellites.
constexpr std::array<SatSpec, 8> kSatellites = {{
    {"Astra 19.2E", 192, true, 0, 2, 0, "ASTRA 1 NET", 14},
    {"Hotbird 13.0E", 130, true, 0, 2, 1, "HOTBIRD NET", 12},
    {"Astra 28.2E", 282, true, 0, 2, 2, "ASTRA 2 NET", 10},
    {"Eutelsat 7.0E", 70, true, 0, 2, 3, "E7 NET", 6},
    {"Turksat 42.0E", 420, true, 8, 3, 4, "TURKSAT NET", 8},
    {"Astra 23.5E", 235, true, 0, 3, 5, "ASTRA 3 NET", 6},
    {"Thor 0.8W", 8, false, 0, 5, 0, "NORDIC NET", 6},
    {"Hispasat 30.0W", 300, false, 9, 5, 0, "HISPA NET", 5},
}};

// TV names used in turn by AddChannel. After the 24th TV channel the list starts again, so names
// repeat across satellites.
constexpr std::array<const char*, 24> kTvNames = {
    "News 24",     "Sport One HD", "Movie Max",    "Kids Club",   "Music Live",  "Doku HD",
    "Weather TV",  "Shop 24",      "Travel HD",    "Cinema 2",    "Family TV",   "Science Now",
    "Auto Motor",  "Cook & Taste", "History HD",   "Nature Wild", "Comedy One",  "Series Plus",
    "Business 24", "Fashion TV",   "Golf Channel", "Racing HD",   "Art & Stage", "Euro Info",
};
constexpr std::array<const char*, 6> kRadioNames = {
    "Radio Classic", "Radio Pop", "Jazz FM", "Talk Radio", "Radio Country", "Radio Rock",
};

// Cursors into kTvNames and kRadioNames. They only grow, and AddChannel takes each one modulo its
// list size.
struct ChannelNames {
    std::size_t tv = 0;
    std::size_t radio = 0;
};

// Appends one satellite channel built from DefaultChannelS(). tpIndex must be the index of the
// transponder it belongs to, and sid is stored as given.
void AddChannel(TDatabase& db, ChannelNames& names, std::uint16_t tpIndex, std::uint16_t sid, bool radio, bool hd,
                bool scrambled, std::uint16_t videoPid) {
    TChannelSRec c = DefaultChannelS();
    c.TPIndex = tpIndex;
    c.SID = sid;
    // The cursor for the chosen kind advances on every call. For example, the 25th TV channel gets
    // index 24 % 24 = 0 and is named "News 24" again.
    const char* name = radio ? kRadioNames[names.radio++ % kRadioNames.size()] : kTvNames[names.tv++ % kTvNames.size()];
    StrToName(name, c.Name);
    c.VideoPID = radio ? 0 : videoPid;
    // The audio PID is always the video PID plus one, even for radio, where the VideoPID field is
    // 0. For example, 0x110 gives 0x111.
    c.AudioPID = static_cast<std::uint16_t>(videoPid + 1);
    // A radio channel has no video, so its PCR is carried on the audio PID instead.
    c.PCRPID = radio ? c.AudioPID : videoPid;
    c.Scrambled = scrambled ? 1 : 0;
    c.Radio = radio ? 1 : 0;
    c.VideoCodec = hd ? 1 : 0;
    // Radio channels always get 1; TV channels get 2 when HD and 1 otherwise.
    c.AudioCodec = radio ? 1 : (hd ? 2 : 1);
    // The count advances only after the record is complete, so it always equals the number of
    // stored channels.
    db.ChannelsS[db.ChannelSCount++] = c;
}

// Appends one entry to plan. It starts from DefaultPlanEntry(0) and then overwrites the name,
// frequency in kHz, system, bandwidth and audio value.
void AddPlanEntry(TFreqPlan& plan, const std::string& name, std::uint32_t kHz, std::uint8_t system,
                  std::uint8_t bandwidth, std::uint8_t audio) {
    // The slot is claimed by post-increment before it is filled, so e is the new last entry.
    TFreqEntry& e = plan.Entries[plan.EntryCount++];
    e = DefaultPlanEntry(0);
    StrToName(name, e.Name);
    e.Frequency = kHz;
    e.System = system;
    e.Bandwidth = bandwidth;
    e.AudioFreq = audio;
}

} // namespace

// The result is the same whatever db held before the call, because the whole store is reset first.
void BuildSampleDatabase(TDatabase& db) {
    // A value-initialised copy whose assignment zeroes every list and count. Everything below
    // therefore starts appending at index 0.
    static const TDatabase empty{};
    db = empty;
    ChannelNames names;

    // Built in a fixed order because satellites refer to these entries by position, through
    // SatSpec::lnb.
    const std::array<TLNBRec, 12> lnbs = {
        Lnb("UNIVERSAL", 0, 11700, 9750, 10600, 0, 0, 0, 6, 0),
        Lnb("SINGLE 9750", 2, 0, 9750, 0, 0, 0, 0, 6, 0),
        Lnb("SINGLE 10000", 2, 0, 10000, 0, 0, 0, 0, 6, 0),
        Lnb("SINGLE 10600", 2, 0, 10600, 0, 0, 0, 0, 6, 0),
        Lnb("SINGLE 10750", 2, 0, 10750, 0, 0, 0, 0, 6, 0),
        Lnb("SINGLE 11300", 2, 0, 11300, 0, 0, 0, 0, 6, 0),
        Lnb("C-BAND 5150", 2, 0, 5150, 0, 0, 0, 0, 2, 0),
        Lnb("C-BAND 5750", 2, 0, 5750, 0, 0, 0, 0, 2, 0),
        Lnb("MDU 4 LO", 1, 11700, 9750, 10600, 10750, 11250, 0, 6, 0),
        Lnb("CIRCULAR 10750", 2, 0, 10750, 0, 0, 0, 1, 6, 0),
        Lnb("USER LNB 1", 0, 11700, 9750, 10600, 0, 0, 0, 6, 1),
        Lnb("USER LNB 2", 2, 0, 10000, 0, 0, 0, 0, 1, 1),
    };
    // Appended in array order, so LNBList[i] is lnbs[i] and LNBCount ends at 12.
    for (const TLNBRec& l : lnbs)
        db.LNBList[db.LNBCount++] = l;

    // SID counter shared by all satellites. Each channel takes the next value, so across the 197
    // generated channels the SIDs run uniquely from 10100 to 10296.
    std::uint16_t sid = 10100;
    for (std::size_t s = 0; s < kSatellites.size(); ++s) {
        const SatSpec& spec = kSatellites[s];
        // SatCount starts at 0 after the reset, so the new satellite's index equals s. The
        // transponders rely on this when they store s as SatIndex.
        TSATRec& sat = db.SatList[db.SatCount++];
        sat = DefaultSatellite();
        StrToName(spec.name, sat.Name);
        sat.LNBIndex = spec.lnb;
        sat.DiseqcType = spec.diseqcType;
        sat.DiseqcPort = spec.diseqcPort;
        sat.LNBPower = 6;
        sat.Orbit = MakeOrbit(spec.tenths, spec.east);

        for (int t = 0; t < spec.transponders; ++t) {
            // The index is read before the count is incremented on the next line, so it is the
            // index of the transponder about to be written. Its channels point back to it.
            const auto tpIndex = db.TPCount;
            TTPRec& tp = db.TPList[db.TPCount++];
            tp = DefaultTP();
            tp.SatIndex = static_cast<std::uint8_t>(s);
            StrToName(spec.network, tp.Network);
            // Spread over the Ku band's low and high halves the way real line-ups look.
            tp.Frequency = static_cast<std::uint16_t>(10729 + ((t * 147 + static_cast<int>(s) * 19) % 2000));
            // Cycles through 27500, 22000 and 29700 as t goes 0, 1, 2, 3, ...
            tp.SymbolRate = (t % 3 == 0) ? 27500 : (t % 3 == 1 ? 22000 : 29700);
            // Even transponders get 1 and odd transponders get 0.
            tp.Polarity = static_cast<std::uint8_t>(t % 2 == 0 ? 1 : 0);
            // A satellite on LNB index 9, the entry created with Circular set, instead alternates
            // 2 and 3 for even and odd t.
            if (spec.lnb == 9)
                tp.Polarity = static_cast<std::uint8_t>(2 + t % 2);

            // 2, 3 or 4 channels, repeating with t. For example, a satellite with 14 transponders
            // gets 4 × 9 + 2 + 3 = 41 channels.
            const int channels = 2 + (t % 3);
            for (int c = 0; c < channels; ++c) {
                // Only the last channel of every fourth transponder (t = 3, 7, 11, ...) is radio.
                const bool radio = c == channels - 1 && t % 4 == 3;
                const bool hd = (t + c) % 2 == 0;
                // Scrambled when t + c is 4, 9, 14 and so on.
                const bool scrambled = (t + c) % 5 == 4;
                // Video PIDs are 0x100, 0x110, 0x120 and 0x130 for c = 0 to 3. The same values
                // recur on every transponder.
                AddChannel(db, names, tpIndex, sid++, radio, hd, scrambled,
                           static_cast<std::uint16_t>(0x100 + 0x10 * c));
            }
        }
    }

    // Terrestrial plans: the European UHF and VHF rasters, and an analog UHF plan.
    TFreqPlan& uhf = db.FreqPlansT[0];
    StrToName("EUROPE UHF", uhf.Name);
    // 8000 kHz steps from 474000 at CH21 to 474000 + 48 × 8000 = 858000 at CH69, giving 49
    // entries.
    for (int ch = 21; ch <= 69; ++ch)
        AddPlanEntry(uhf, Numbered("CH", ch), 474000 + 8000 * static_cast<std::uint32_t>(ch - 21), 1, 4, 0);
    TFreqPlan& vhf = db.FreqPlansT[1];
    StrToName("EUROPE VHF", vhf.Name);
    // 7000 kHz steps from 177500 at CH5 to 226500 at CH12.
    for (int ch = 5; ch <= 12; ++ch)
        AddPlanEntry(vhf, Numbered("CH", ch), 177500 + 7000 * static_cast<std::uint32_t>(ch - 5), 1, 3, 0);
    TFreqPlan& analog = db.FreqPlansT[2];
    StrToName("ANALOG UHF", analog.Name);
    // Starts at 471250 for CH21 with 8000 kHz steps. Unlike the other plans it passes system 0 and
    // audio 55.
    for (int ch = 21; ch <= 30; ++ch)
        AddPlanEntry(analog, Numbered("CH", ch), 471250 + 8000 * static_cast<std::uint32_t>(ch - 21), 0, 4, 55);

    // Cable plans: the European hyperband and a 6 MHz raster.
    TFreqPlan& hyper = db.FreqPlansC[0];
    StrToName("EURO CABLE", hyper.Name);
    // S21 to S41 run from 306000 to 466000 kHz. The loop below then adds CH21 to CH30 from 474000
    // to the same plan, 31 entries in all.
    for (int ch = 21; ch <= 41; ++ch)
        AddPlanEntry(hyper, Numbered("S", ch), 306000 + 8000 * static_cast<std::uint32_t>(ch - 21), 1, 2, 0);
    for (int ch = 21; ch <= 30; ++ch)
        AddPlanEntry(hyper, Numbered("CH", ch), 474000 + 8000 * static_cast<std::uint32_t>(ch - 21), 1, 2, 0);
    TFreqPlan& six = db.FreqPlansC[1];
    StrToName("CABLE 6 MHZ", six.Name);
    // C1 at 123000 to C12 at 189000, in 6000 kHz steps.
    for (int k = 0; k < 12; ++k)
        AddPlanEntry(six, Numbered("C", k + 1), 123000 + 6000 * static_cast<std::uint32_t>(k), 1, 0, 0);

    const std::array<const char*, 12> tNames = {"News 24",   "Sport One HD", "Movie Max", "Kids Club",
                                                "Doku HD",   "Music Live",   "Regional",  "Family TV",
                                                "Radio Pop", "Comedy One",   "Euro Info", "Jazz FM"};
    for (std::size_t i = 0; i < tNames.size(); ++i) {
        TChannelTRec c = DefaultChannelT();
        // Three channels share each multiplex. i 0–2 are on CH22, 3–5 on CH29, 6–8 on CH36 and
        // 9–11 on CH43.
        const int ch = 22 + static_cast<int>(i / 3) * 7;
        StrToName(Numbered("CH", ch), c.PlanChannel);
        // Uses the same raster as the EUROPE UHF plan, so each channel's frequency matches its
        // PlanChannel entry there. For example, CH22 gives 482000.
        c.Frequency = 474000 + 8000 * static_cast<std::uint32_t>(ch - 21);
        // The first six channels get system 1 and the rest get 0. VideoCodec and AudioCodec below
        // follow from this value.
        c.System = i < 6 ? 1 : 0;
        c.Bandwidth = 4;
        StrToName(tNames[i], c.Name);
        // Entries 8 and 11 are the two radio names in tNames. They get no video PID and use their
        // audio PID as PCR.
        const bool radio = i == 8 || i == 11;
        c.VideoPID = radio ? 0 : static_cast<std::uint16_t>(0x200 + 0x10 * i);
        c.AudioPID = static_cast<std::uint16_t>(0x201 + 0x10 * i);
        c.PCRPID = radio ? c.AudioPID : c.VideoPID;
        c.Radio = radio ? 1 : 0;
        c.VideoCodec = c.System ? 1 : 0;
        c.AudioCodec = c.System ? 5 : 1;
        c.Scrambled = i == 2 ? 1 : 0;
        db.ChannelsT[db.ChannelTCount++] = c;
    }

    const std::array<const char*, 10> cNames = {"News 24", "Sport One HD", "Movie Max", "Cinema 2",      "Kids Club",
                                                "Shop 24", "History HD",   "Travel HD", "Radio Classic", "Series Plus"};
    for (std::size_t i = 0; i < cNames.size(); ++i) {
        TChannelCRec c = DefaultChannelC();
        // Two channels per multiplex on S21, S25, S29, S33 and S37. The frequencies match the EURO
        // CABLE plan, for example 306000 for S21.
        const int ch = 21 + static_cast<int>(i / 2) * 4;
        StrToName(Numbered("S", ch), c.PlanChannel);
        c.Frequency = 306000 + 8000 * static_cast<std::uint32_t>(ch - 21);
        StrToName(cNames[i], c.Name);
        // Only entry 8, "Radio Classic", is radio.
        const bool radio = i == 8;
        c.VideoPID = radio ? 0 : static_cast<std::uint16_t>(0x300 + 0x10 * i);
        c.AudioPID = static_cast<std::uint16_t>(0x301 + 0x10 * i);
        c.PCRPID = radio ? c.AudioPID : c.VideoPID;
        c.Radio = radio ? 1 : 0;
        c.VideoCodec = i % 2 ? 1 : 0;
        c.AudioCodec = i % 2 ? 2 : 1;
        // Entries 2, 5 and 8 are scrambled.
        c.Scrambled = i % 3 == 2 ? 1 : 0;
        db.ChannelsC[db.ChannelCCount++] = c;
    }

    // Only the listed fields are set; every other setting keeps the zero from the reset at the
    // top.
    TSettingsGeneral& g = db.SettingsGeneral;
    g.AutoPowerOff = 2;
    g.Language = 0;
    g.OSDDelay = 2;
    g.Transparency = 4;
    g.Contrast = 10;
    g.Color = 10;
    g.Brightness = 12;
    g.Volume = 14;
    g.SoundEffects = 1;
    g.Aspect = 0;
    g.Backlit = 2;

    db.SettingsS.PowerDisplay = 1;
    db.SettingsS.AutoLoopCount = 6;
    db.SettingsS.RfLevelAdj = -5;

    // Both band settings get identical values through their TSettingsBand part, and any other
    // fields of those records keep their reset values.
    for (TSettingsBand* band :
         {static_cast<TSettingsBand*>(&db.SettingsT), static_cast<TSettingsBand*>(&db.SettingsC)}) {
        band->PowerDisplay = 1;
        band->MaxCBER = 4;
        band->MaxVBER = 6;
        band->RfLevelAdj = 10;
        band->MaxPower = 1000;
        band->MinPower = 200;
    }
}

} // namespace db
