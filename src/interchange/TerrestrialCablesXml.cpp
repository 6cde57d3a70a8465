// terrestrial.xml and cables.xml, the region lists of the same receivers: <terrestrial name> regions with
// <transponder centre_frequency (Hz) bandwidth system/>, <cable name> regions with
// <transponder frequency symbol_rate modulation/>.

#include "interchange/TuningFormats.h"
#include "interchange/XmlDocument.h"

#include <array>

namespace ix {

namespace {

// bandwidth: 0 8 MHz, 1 7 MHz, 2 6 MHz.
constexpr std::array<std::uint32_t, 3> kBandwidthKHz = {8000, 7000, 6000};

// modulation: 0 automatic, 1 QAM16, 2 QAM32, 3 QAM64, 4 QAM128, 5 QAM256.
constexpr std::array kCableModulations = {TModulation::Auto,  TModulation::Qam16,  TModulation::Qam32,
                                          TModulation::Qam64, TModulation::Qam128, TModulation::Qam256};

// Reads one terrestrial transponder: on the first attribute that is missing, unreadable or out of
// range it appends exactly one skip reason naming that attribute and returns nothing; otherwise it
// returns the entry with its source line.
std::optional<TBandEntry> ReadTerrestrial(const xml::TDocument& doc, pugi::xml_node node,
                                          std::vector<TSkipped>& skipped) {
    const int line = doc.LineOf(node);
    const xml::TNumber frequency = xml::RequiredNumber(node, "centre_frequency", line);
    const xml::TNumber bandwidth = xml::RequiredNumber(node, "bandwidth", line);
    const xml::TNumber system = xml::OptionalNumber(node, "system", 0, line);
    // Checked in the order frequency, bandwidth, system, so a node lacking several attributes
    // reports only the first.
    for (const xml::TNumber* n : {&frequency, &bandwidth, &system}) {
        if (n->skip) {
            skipped.push_back(*n->skip);
            return std::nullopt;
        }
    }
    // Bandwidth is an index into kBandwidthKHz, not a width: 1 gives 7000 kHz, while 3 or -1 skips
    // the node.
    if (*bandwidth.value < 0 || *bandwidth.value >= static_cast<std::int64_t>(kBandwidthKHz.size())) {
        skipped.push_back(parse::Skip(line, TextId::TuningSkipValue, {"bandwidth", std::to_string(*bandwidth.value)}));
        return std::nullopt;
    }
    // The range check keeps the casts below from wrapping: a negative value or one above
    // 4294967295 is refused before it is converted.
    if (*frequency.value < 0 || *frequency.value > UINT32_MAX) {
        skipped.push_back(
            parse::Skip(line, TextId::TuningSkipValue, {"centre_frequency", std::to_string(*frequency.value)}));
        return std::nullopt;
    }
    TBandEntry e;
    e.line = line;
    e.frequencyKHz = static_cast<std::uint32_t>(parse::BandFrequencyKHz(static_cast<std::uint64_t>(*frequency.value)));
    e.bandwidthKHz = kBandwidthKHz[static_cast<std::size_t>(*bandwidth.value)];
    // Only 1 selects DVB-T2; 0, the default when the attribute is absent, and any other value read
    // DVB-T.
    e.system = *system.value == 1 ? TDeliverySystem::DvbT2 : TDeliverySystem::DvbT;
    // The band check runs on the converted kHz value, but a refusal names the XML attribute so
    // that the user can find it in the file.
    if (std::optional<TSkipped> skip = parse::CheckBandFrequency(e.frequencyKHz, line, "centre_frequency")) {
        skipped.push_back(*skip);
        return std::nullopt;
    }
    return e;
}

// Reads one cable transponder, with the same skip rules as ReadTerrestrial.
std::optional<TBandEntry> ReadCable(const xml::TDocument& doc, pugi::xml_node node, std::vector<TSkipped>& skipped) {
    const int line = doc.LineOf(node);
    const xml::TNumber frequency = xml::RequiredNumber(node, "frequency", line);
    const xml::TNumber symbolRate = xml::RequiredNumber(node, "symbol_rate", line);
    const xml::TNumber modulation = xml::OptionalNumber(node, "modulation", 0, line);
    for (const xml::TNumber* n : {&frequency, &symbolRate, &modulation}) {
        if (n->skip) {
            skipped.push_back(*n->skip);
            return std::nullopt;
        }
    }
    // The symbol rate is stored unscaled, so it passes the same 32-bit range check as the
    // frequency before the cast.
    for (const auto& [n, field] : {std::pair{&frequency, "frequency"}, std::pair{&symbolRate, "symbol_rate"}}) {
        if (*n->value < 0 || *n->value > UINT32_MAX) {
            skipped.push_back(parse::Skip(line, TextId::TuningSkipValue, {field, std::to_string(*n->value)}));
            return std::nullopt;
        }
    }
    TBandEntry e;
    e.line = line;
    e.frequencyKHz = static_cast<std::uint32_t>(parse::BandFrequencyKHz(static_cast<std::uint64_t>(*frequency.value)));
    e.symbolRate = static_cast<std::uint32_t>(*symbolRate.value);
    e.system = TDeliverySystem::DvbC;
    // An unknown modulation code does not skip the node: 7, for example, leaves e.modulation at
    // its default.
    if (*modulation.value >= 0 && *modulation.value < static_cast<std::int64_t>(kCableModulations.size()))
        e.modulation = kCableModulations[static_cast<std::size_t>(*modulation.value)];
    if (std::optional<TSkipped> skip = parse::CheckBandFrequency(e.frequencyKHz, line, "frequency")) {
        skipped.push_back(*skip);
        return std::nullopt;
    }
    return e;
}

} // namespace

// A load error or an unknown root element yields an error and no tables. Bad transponders only add
// skip reasons and never fail the read.
TTuningRead ReadTerrestrialCablesXml(std::span<const std::uint8_t> bytes) {
    TTuningRead read;
    xml::TDocument doc;
    if (std::optional<TReadError> error = doc.Load(bytes)) {
        read.error = std::move(error);
        return read;
    }
    const pugi::xml_node root = doc.Root();
    const std::string_view rootName = root.name();
    if (rootName != "locations" && rootName != "cables") {
        read.error = TReadError{doc.LineOf(root), TextId::TuningUnknownFormat, {}};
        return read;
    }
    // The root sets only the format label; each region's kind comes from its own element name, so
    // a "cables" root holding terrestrial regions still reads them.
    read.set.format = rootName == "cables" ? TTuningFormat::CablesXml : TTuningFormat::TerrestrialXml;
    for (const pugi::xml_node region : root.children()) {
        const std::string_view kind = region.name();
        // Other child elements are passed over without a skip reason.
        if (kind != "terrestrial" && kind != "cable")
            continue;
        TBandTable table;
        table.band = kind == "cable" ? TBandKind::Cable : TBandKind::Terrestrial;
        table.name = region.attribute("name").value();
        table.line = doc.LineOf(region);
        for (const pugi::xml_node node : region.children("transponder")) {
            std::optional<TBandEntry> e = table.band == TBandKind::Cable ? ReadCable(doc, node, read.set.skipped)
                                                                         : ReadTerrestrial(doc, node, read.set.skipped);
            if (e)
                table.entries.push_back(std::move(*e));
        }
        // A region is kept even when every transponder was skipped, so its name and line still
        // appear with no entries.
        read.set.tables.push_back(std::move(table));
    }
    return read;
}

} // namespace ix
