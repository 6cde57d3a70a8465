/*
 * Sends a whole file's bytes to the reader of the format detected from its content and tags the
 * result with the file's name. It also turns read errors and skipped-line reasons into text, and
 * gives each format a fixed English name for reports.
 */
#include "interchange/TuningFormats.h"

namespace ix {

// The reader's result replaces the whole read, and the source name is set afterwards, so the name
// is kept on every outcome, an unknown format included.
TTuningRead ReadTuning(std::span<const std::uint8_t> bytes, std::string_view sourceName) {
    TTuningRead read;
    switch (DetectTuningFormat(bytes)) {
    case TTuningFormat::SatellitesXml:
        read = ReadSatellitesXml(bytes);
        break;
    case TTuningFormat::TerrestrialXml:
    case TTuningFormat::CablesXml:
        read = ReadTerrestrialCablesXml(bytes);
        break;
    case TTuningFormat::DvbV5:
        read = ReadDvbV5(bytes);
        break;
    case TTuningFormat::VdrChannels:
        read = ReadVdrChannels(bytes);
        break;
    case TTuningFormat::Unknown:
        read.error = TReadError{0, TextId::TuningUnknownFormat, {}};
        break;
    }
    read.set.sourceName = sourceName;
    return read;
}

const char* TuningFormatName(TTuningFormat format) {
    switch (format) {
    case TTuningFormat::SatellitesXml:
        return "satellites.xml";
    case TTuningFormat::TerrestrialXml:
        return "terrestrial.xml";
    case TTuningFormat::CablesXml:
        return "cables.xml";
    case TTuningFormat::DvbV5:
        return "DVBv5 scan table";
    case TTuningFormat::VdrChannels:
        return "VDR channels.conf";
    case TTuningFormat::Unknown:
        break;
    }
    return "unknown format";
}

std::string ReadErrorText(const TTextConstants& texts, const TReadError& error, std::string_view path) {
    // The path goes first so it is %1 and the error's own values follow from %2. For example, a
    // TuningFileTooLarge error with args {size, limit} is formatted with {path, size, limit}.
    std::vector<std::string> args{std::string(path)};
    args.insert(args.end(), error.args.begin(), error.args.end());
    return FormatText(texts.Text(error.reason), args);
}

// Unlike read errors, no path is put in front: the reason's own args are used from %1.
std::string SkippedText(const TTextConstants& texts, const TSkipped& skipped) {
    return FormatText(texts.Text(skipped.reason), skipped.args);
}

} // namespace ix
