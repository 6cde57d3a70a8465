#pragma once

// The tuning list formats: recognising one from its content, one reader for each into the neutral set,
// and the satellites.xml writer. Readers take the bytes of a whole file; file access is ReadTuningFile's.

#include "interchange/TuningSet.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ix {

// What the content is, from its first element or its first line that is not a comment; Unknown when it
// is none of the formats below. Reads no more than it needs.
TTuningFormat DetectTuningFormat(std::span<const std::uint8_t> bytes);

// satellites.xml: <sat name position> with <transponder frequency symbol_rate polarization .../>.
TTuningRead ReadSatellitesXml(std::span<const std::uint8_t> bytes);
// terrestrial.xml (<terrestrial name> regions) or cables.xml (<cable name> regions).
TTuningRead ReadTerrestrialCablesXml(std::span<const std::uint8_t> bytes);
// DVBv5 scan tables: [CHANNEL] blocks of KEY = VALUE lines.
TTuningRead ReadDvbV5(std::span<const std::uint8_t> bytes);
// VDR channels.conf: one service a line, 13 fields separated by ':'.
TTuningRead ReadVdrChannels(std::span<const std::uint8_t> bytes);

// Recognises the format and reads with its reader; `sourceName` is the file's name, kept in the set.
TTuningRead ReadTuning(std::span<const std::uint8_t> bytes, std::string_view sourceName);

// The satellites and their transponders as satellites.xml (UTF-8); services and tables are not part of it.
std::string WriteSatellitesXml(const TTuningSet& set);

// "satellites.xml", "DVBv5 scan table"...: for reports.
const char* TuningFormatName(TTuningFormat format);

// The text of a read error for the file at `path`: the path is %1, the error's values follow.
std::string ReadErrorText(const TTextConstants& texts, const TReadError& error, std::string_view path);
// The text of a skipped line's reason.
std::string SkippedText(const TTextConstants& texts, const TSkipped& skipped);

} // namespace ix
