#pragma once

// The station store: every list of the meter's database in fixed-capacity arrays with explicit counts,
// in the order of the file's sections. Plain data, no Qt; the GUI reads and writes the records in place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace db {

// A name field: 16 bytes of 8-bit characters, NUL-padded. Kept as raw bytes so that a record that is not
// edited keeps every byte, even bytes after an inner NUL.
using TName = std::array<std::uint8_t, 16>;

struct TLNBRec {
    TName Name{};
    std::uint16_t SwitchFreq = 0;
    std::uint16_t LO1Freq = 0;
    std::uint16_t LO2Freq = 0;
    std::uint16_t LO3Freq = 0;
    std::uint16_t LO4Freq = 0;
    std::uint8_t LNBType = 0;
    std::uint8_t Circular = 0;
    std::uint8_t LNBPower = 0;
    std::uint8_t UserLNB = 0;
    bool operator==(const TLNBRec&) const = default;
};

struct TSATRec {
    TName Name{};
    std::uint8_t LNBIndex = 0;
    std::uint8_t DiseqcType = 0;
    std::uint8_t DiseqcPort = 0;
    std::uint8_t LNBPower = 0;
    std::uint16_t Orbit = 0; // see OrbitTenths / OrbitEast / MakeOrbit
    bool operator==(const TSATRec&) const = default;
};

// The orbital position: bits 0-14 are tenths of a degree, bit 15 is set for East.
constexpr unsigned OrbitTenths(std::uint16_t orbit) {
    return orbit & 0x7FFFu;
}
constexpr bool OrbitEast(std::uint16_t orbit) {
    return (orbit & 0x8000u) != 0;
}
// Tenths beyond 15 bits are cut to the word, as the field has always stored them.
constexpr std::uint16_t MakeOrbit(std::int64_t tenths, bool east) {
    return static_cast<std::uint16_t>(tenths + (east ? 0x8000 : 0));
}

// The port stored for a DiSEqC switch type: a satellite without a switch (type 0) stores port 0.
constexpr std::uint8_t StoredDiseqcPort(std::uint8_t type, int port) {
    return type == 0 ? 0 : static_cast<std::uint8_t>(port);
}

struct TTPRec {
    std::uint8_t SatIndex = 0;
    TName Network{};
    std::uint16_t Frequency = 0;
    std::uint16_t SymbolRate = 0;
    std::uint8_t Polarity = 0;
    bool operator==(const TTPRec&) const = default;
};

// The service fields every channel record ends with, satellite, terrestrial or cable alike: the PIDs, the
// scrambling word and the TV/radio and codec codes. One type, so that they are read, shown and stored once.
struct TService {
    std::uint16_t VideoPID = 0;
    std::uint16_t AudioPID = 0;
    std::uint16_t PCRPID = 0;
    std::uint16_t Scrambled = 0; // 0 free to air; never changed by the editor
    std::uint8_t Radio = 0;
    std::uint8_t VideoCodec = 0;
    std::uint8_t AudioCodec = 0;
    bool operator==(const TService&) const = default;
};

struct TChannelSRec : TService {
    std::uint16_t TPIndex = 0;
    std::uint16_t SID = 0;
    TName Name{};
    bool operator==(const TChannelSRec&) const = default;
};

// Spectrum slots are carried unchanged; the data area is 1200 bytes in the first list, 600 in the others.
template <std::size_t DataSize>
struct TSpectRec {
    std::array<std::uint8_t, 32> Block32{};
    std::uint8_t Prefix = 0;
    std::uint32_t Value1 = 0;
    std::uint32_t Value2 = 0;
    std::array<std::uint8_t, DataSize> Data{};
    bool operator==(const TSpectRec&) const = default;
};

struct TFreqEntry {
    TName Name{};
    std::uint32_t Frequency = 0; // kHz
    std::uint8_t System = 0;     // 0 analog, else digital
    std::uint8_t Bandwidth = 0;
    std::uint8_t AudioFreq = 0; // tenths of a MHz
    std::uint8_t EntrySpare = 0;
    bool operator==(const TFreqEntry&) const = default;
};

struct TFreqPlan {
    static constexpr std::size_t EntryCapacity = 150;
    TName Name{};
    std::array<TFreqEntry, EntryCapacity> Entries{};
    std::uint8_t EntryCount = 0;
    std::uint8_t PlanSpare = 0;
};

// What the terrestrial and the cable channel records share; the terrestrial one adds System and Profile.
struct TBandChannelRec : TService {
    TName PlanChannel{};
    std::uint32_t Frequency = 0; // kHz
    std::uint8_t Bandwidth = 0;
    TName Name{};
    bool operator==(const TBandChannelRec&) const = default;
};

struct TChannelTRec : TBandChannelRec {
    std::uint8_t System = 0; // 0 DVB-T, else DVB-T2
    std::uint8_t Profile = 0;
    bool operator==(const TChannelTRec&) const = default;
};

struct TChannelCRec : TBandChannelRec {
    bool operator==(const TChannelCRec&) const = default;
};

struct TSettingsGeneral {
    std::uint8_t AutoPowerOff = 0;
    std::uint8_t Language = 0;
    std::uint8_t OSDDelay = 0;
    std::uint8_t Transparency = 0;
    std::uint8_t Contrast = 0;
    std::uint8_t Color = 0;
    std::uint8_t Brightness = 0;
    std::uint8_t Volume = 0;
    std::uint8_t SoundEffects = 0;
    std::uint8_t Aspect = 0;
    std::uint8_t GeneralSpare = 0;
    std::uint8_t Backlit = 0;
    bool operator==(const TSettingsGeneral&) const = default;
};

struct TSettingsS {
    std::uint8_t PowerDisplay = 0;
    std::array<std::uint16_t, 8> Opaque1{};
    std::array<std::uint16_t, 32> Opaque2{};
    std::array<std::uint8_t, 32> Opaque3{};
    std::uint16_t Opaque4 = 0;
    std::uint16_t Opaque5 = 0;
    std::uint8_t AutoLoopCount = 0; // count - 4
    std::int8_t RfLevelAdj = 0;     // tenths of a dB
    std::uint8_t Opaque6 = 0;
    std::uint8_t Opaque7 = 0;
    std::uint8_t Opaque8 = 0;
    std::uint16_t Opaque9 = 0;
    std::uint16_t Opaque10 = 0;
    bool operator==(const TSettingsS&) const = default;
};

// The terrestrial and the cable settings have the same fields; they are two types only because their
// file layouts differ in the order of two words.
struct TSettingsBand {
    std::uint8_t PowerDisplay = 0;
    std::uint8_t MaxCBER = 0;
    std::uint8_t MaxVBER = 0;
    std::int16_t RfLevelAdj = 0; // tenths of a dB
    std::uint16_t MaxPower = 0;  // tenths of a dBuV
    std::uint8_t MinPower = 0;   // tenths of a dBuV
    std::uint16_t Opaque1 = 0;
    std::uint16_t Opaque2 = 0;
    std::array<std::uint8_t, 12> Opaque3{};
    std::uint8_t Opaque4 = 0;
    std::uint8_t Opaque5 = 0;
    std::uint16_t Opaque6 = 0;
    std::uint16_t Opaque7 = 0;
    bool operator==(const TSettingsBand&) const = default;
};
struct TSettingsT : TSettingsBand {};
struct TSettingsC : TSettingsBand {};

struct TDatabase {
    static constexpr std::size_t LNBCapacity = 34;
    static constexpr std::size_t SatCapacity = 248;
    static constexpr std::size_t TPCapacity = 5000;
    static constexpr std::size_t ChannelSCapacity = 5000;
    static constexpr std::size_t PlanCount = 30;
    static constexpr std::size_t ChannelTCapacity = 1000;
    static constexpr std::size_t ChannelCCapacity = 1000;
    static constexpr std::size_t SpectSlots = 8;

    std::array<TLNBRec, LNBCapacity> LNBList{};
    std::uint8_t LNBCount = 0;
    std::array<TSATRec, SatCapacity> SatList{};
    std::uint8_t SatCount = 0;
    std::array<TTPRec, TPCapacity> TPList{};
    std::uint16_t TPCount = 0;
    std::array<TChannelSRec, ChannelSCapacity> ChannelsS{};
    std::uint16_t ChannelSCount = 0;
    std::array<TSpectRec<1200>, SpectSlots> SpectList1{};
    std::array<TSpectRec<600>, SpectSlots> SpectList2{};
    std::array<TSpectRec<600>, SpectSlots> SpectList3{};
    TSettingsS SettingsS{};
    std::array<TFreqPlan, PlanCount> FreqPlansT{};
    std::array<TChannelTRec, ChannelTCapacity> ChannelsT{};
    std::uint16_t ChannelTCount = 0;
    TSettingsT SettingsT{};
    std::array<TFreqPlan, PlanCount> FreqPlansC{};
    std::array<TChannelCRec, ChannelCCapacity> ChannelsC{};
    std::uint16_t ChannelCCount = 0;
    TSettingsC SettingsC{};
    TSettingsGeneral SettingsGeneral{};
};

// Every byte of the store to zero, as at program start: all lists empty, all plans empty and unnamed.
void ClearDatabase(TDatabase& db);

// Clears the field and stores the first 15 bytes of `text`; the 16th byte is always NUL afterwards.
void StrToName(std::string_view text, TName& name);
// The bytes up to the first NUL, at most 16.
std::string NameToStr(const TName& name);

// Names are 8-bit; these convert between their Latin-1 bytes and UTF-8 text. A character outside Latin-1
// becomes '?', so every character is exactly one byte.
std::string Latin1ToUtf8(std::string_view latin1);
std::string Utf8ToLatin1(std::string_view utf8);

} // namespace db
