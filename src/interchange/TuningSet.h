#pragma once

// The neutral tuning set: what receivers' and scanners' channel lists say about satellites, transponders,
// terrestrial and cable channel tables and services, in units of their own (kHz, symbols per second,
// tenths of a degree) and free of any list format. Every reader fills one; the merge brings one into the
// store. Lines a reader could not use are kept with their number and the reason, for the report.

#include "database/TextConstants.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ix {

using namespace db;

enum class TTuningFormat : std::uint8_t {
    Unknown,
    SatellitesXml,
    TerrestrialXml,
    CablesXml,
    DvbV5,
    VdrChannels,
};

enum class TPolarization : std::uint8_t { Horizontal, Vertical, Left, Right };

enum class TDeliverySystem : std::uint8_t { Unknown, DvbS, DvbS2, DvbT, DvbT2, DvbC };

enum class TModulation : std::uint8_t { Auto, Qpsk, Psk8, Apsk16, Apsk32, Qam16, Qam32, Qam64, Qam128, Qam256 };

enum class TFec : std::uint8_t { Auto, F1_2, F2_3, F3_4, F5_6, F7_8, F8_9, F3_5, F4_5, F9_10, None };

enum class TVideoCodec : std::uint8_t { Unknown, Mpeg2, H264, Other };

// Mpeg4 is LATM-framed AAC (as broadcast in HE-AAC), Aac the ADTS-framed kind.
enum class TAudioCodec : std::uint8_t { Unknown, Mpeg, Ac3, EAc3, Aac, Mpeg4 };

enum class TBandKind : std::uint8_t { Terrestrial, Cable };

// A line of the source that was left out, and why (a text constant and its values).
struct TSkipped {
    int line = 0;
    TextId reason = TextId::TuningSkipLine;
    std::vector<std::string> args;
    bool operator==(const TSkipped&) const = default;
};

// A service (channel) as the source describes it. Names are UTF-8.
struct TTuningService {
    std::uint16_t sid = 0;
    std::string name;
    std::string provider;
    std::uint16_t videoPid = 0;
    std::uint16_t audioPid = 0;
    std::uint16_t pcrPid = 0;
    bool radio = false;
    bool scrambled = false;
    TVideoCodec videoCodec = TVideoCodec::Unknown;
    TAudioCodec audioCodec = TAudioCodec::Unknown;
    int line = 0;
    bool operator==(const TTuningService&) const = default;
};

struct TTransponder {
    std::uint32_t frequencyKHz = 0;
    std::uint32_t symbolRate = 0; // symbols per second
    TPolarization polarization = TPolarization::Horizontal;
    TDeliverySystem system = TDeliverySystem::Unknown;
    TModulation modulation = TModulation::Auto;
    TFec fec = TFec::Auto;
    std::vector<TTuningService> services;
    int line = 0;
    bool operator==(const TTransponder&) const = default;
};

struct TSatellite {
    // Tenths of a degree, East positive; empty where the source gives none (a DVBv5 satellite table).
    std::optional<int> position;
    std::string name;
    std::vector<TTransponder> transponders;
    int line = 0;
    bool operator==(const TSatellite&) const = default;
};

// One channel of a terrestrial or cable table: a frequency plan entry to be.
struct TBandEntry {
    std::string name; // the source's channel name ("CH21"); may be empty
    std::uint32_t frequencyKHz = 0;
    std::uint32_t bandwidthKHz = 0; // 0: the source does not say
    std::uint32_t symbolRate = 0;   // cable: symbols per second
    TDeliverySystem system = TDeliverySystem::Unknown;
    TModulation modulation = TModulation::Auto;
    int line = 0;
    bool operator==(const TBandEntry&) const = default;
};

// A named table of one band: a region of a terrestrial.xml or cables.xml, or a whole DVBv5 table.
struct TBandTable {
    TBandKind band = TBandKind::Terrestrial;
    std::string name;
    std::vector<TBandEntry> entries;
    int line = 0;
    bool operator==(const TBandTable&) const = default;
};

// A terrestrial or cable service, with the tuning it was found on.
struct TBandService {
    TBandKind band = TBandKind::Terrestrial;
    std::uint32_t frequencyKHz = 0;
    std::uint32_t bandwidthKHz = 0; // 0: the source does not say
    std::uint32_t symbolRate = 0;
    TDeliverySystem system = TDeliverySystem::Unknown;
    TModulation modulation = TModulation::Auto;
    TTuningService service;
    bool operator==(const TBandService&) const = default;
};

struct TTuningSet {
    TTuningFormat format = TTuningFormat::Unknown;
    // The source's file name without its folder: a DVBv5 satellite table may carry its position there,
    // and a table without a name of its own is named after it.
    std::string sourceName;
    std::vector<TSatellite> satellites;
    std::vector<TBandTable> tables;
    std::vector<TBandService> bandServices;
    std::vector<TSkipped> skipped;
    bool operator==(const TTuningSet&) const = default;

    bool Empty() const { return satellites.empty() && tables.empty() && bandServices.empty(); }
};

// Why a source cannot be read at all: a text constant with its values, and the line where that was
// found (0 when no line is to blame).
struct TReadError {
    int line = 0;
    TextId reason = TextId::TuningUnknownFormat;
    std::vector<std::string> args;
};

struct TTuningRead {
    TTuningSet set;
    std::optional<TReadError> error;

    bool ok() const { return !error; }
};

} // namespace ix
