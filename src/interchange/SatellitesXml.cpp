// satellites.xml: the satellite list of set-top receivers. Positions in tenths of a degree (West
// negative), frequencies in kHz, symbol rates in symbols per second, and codes of their own for
// polarization (0 horizontal, 1 vertical, 2 left, 3 right), FEC, system and modulation.

#include "interchange/TuningFormats.h"
#include "interchange/XmlDocument.h"

#include <array>
#include <sstream>

namespace ix {

namespace {

// Indexed by the file's polarization code, so a code is its position here; the writer turns values
// back into codes with CodeOf.
constexpr std::array kPolarizations = {TPolarization::Horizontal, TPolarization::Vertical, TPolarization::Left,
                                       TPolarization::Right};

// fec_inner: 0 automatic, then 1/2, 2/3, 3/4, 5/6, 7/8, 8/9, 3/5, 4/5, 9/10; 15 none.
constexpr std::array kFecs = {TFec::Auto, TFec::F1_2, TFec::F2_3, TFec::F3_4, TFec::F5_6,
                              TFec::F7_8, TFec::F8_9, TFec::F3_5, TFec::F4_5, TFec::F9_10};
// Lies past the end of kFecs, so codes 10 to 14 match neither and leave the transponder's own FEC
// in place.
constexpr int kFecNone = 15;

// modulation: 0 automatic, 1 QPSK, 2 8PSK, 3 QAM16, 4 16APSK, 5 32APSK.
constexpr std::array kModulations = {TModulation::Auto,  TModulation::Qpsk,   TModulation::Psk8,
                                     TModulation::Qam16, TModulation::Apsk16, TModulation::Apsk32};

// The reverse of the tables above: the index of the first entry equal to `value`, or `fallback`
// when the table holds no such value.
template <class T, std::size_t N>
int CodeOf(const std::array<T, N>& table, T value, int fallback) {
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i] == value)
            return static_cast<int>(i);
    }
    return fallback;
}

// Tenths of a degree, West negative. Some lists count West positions from 360 degrees upwards
// (3592 for 0.8W); those are taken as the same positions.
std::optional<int> NormalisePosition(std::int64_t position) {
    // Example: 3592 becomes -8, that is 0.8 West. 1800 stays as it is, and 3600 is not wrapped, so
    // it falls outside the range below and is refused.
    if (position > 1800 && position < 3600)
        position -= 3600;
    if (position < -1800 || position > 1800)
        return std::nullopt;
    return static_cast<int>(position);
}

std::optional<TTransponder> ReadTransponder(const xml::TDocument& doc, pugi::xml_node node,
                                            std::vector<TSkipped>& skipped) {
    // All attributes are read first, and the first one in this order whose read reports a skip
    // drops the whole transponder with that one reason recorded. The optional ones are given 0 as
    // fallback, and system is given -1, which the mapping below turns into Unknown.
    const int line = doc.LineOf(node);
    const xml::TNumber frequency = xml::RequiredNumber(node, "frequency", line);
    const xml::TNumber symbolRate = xml::RequiredNumber(node, "symbol_rate", line);
    const xml::TNumber polarization = xml::RequiredNumber(node, "polarization", line);
    const xml::TNumber fec = xml::OptionalNumber(node, "fec_inner", 0, line);
    const xml::TNumber system = xml::OptionalNumber(node, "system", -1, line);
    const xml::TNumber modulation = xml::OptionalNumber(node, "modulation", 0, line);
    for (const xml::TNumber* n : {&frequency, &symbolRate, &polarization, &fec, &system, &modulation}) {
        if (n->skip) {
            skipped.push_back(*n->skip);
            return std::nullopt;
        }
    }
    // Codes 0 to 3 only; anything else would index past kPolarizations.
    if (*polarization.value < 0 || *polarization.value >= static_cast<std::int64_t>(kPolarizations.size())) {
        skipped.push_back(
            parse::Skip(line, TextId::TuningSkipValue, {"polarization", std::to_string(*polarization.value)}));
        return std::nullopt;
    }
    for (const auto& [n, field] : {std::pair{&frequency, "frequency"}, std::pair{&symbolRate, "symbol_rate"}}) {
        // Both go into 32-bit fields, so a value outside 0 to 4294967295 is refused instead of
        // wrapping in the casts below.
        if (*n->value < 0 || *n->value > UINT32_MAX) {
            skipped.push_back(parse::Skip(line, TextId::TuningSkipValue, {field, std::to_string(*n->value)}));
            return std::nullopt;
        }
    }
    TTransponder tp;
    tp.line = line;
    tp.frequencyKHz = static_cast<std::uint32_t>(*frequency.value);
    tp.symbolRate = static_cast<std::uint32_t>(*symbolRate.value);
    tp.polarization = kPolarizations[static_cast<std::size_t>(*polarization.value)];
    // The meter keeps neither FEC nor modulation nor system: codes this reader does not know are taken as
    // "automatic" rather than losing the transponder over them.
    if (*fec.value >= 0 && *fec.value < static_cast<std::int64_t>(kFecs.size()))
        tp.fec = kFecs[static_cast<std::size_t>(*fec.value)];
    else if (*fec.value == kFecNone)
        tp.fec = TFec::None;
    // An unknown modulation code leaves the transponder's modulation as it was constructed.
    if (*modulation.value >= 0 && *modulation.value < static_cast<std::int64_t>(kModulations.size()))
        tp.modulation = kModulations[static_cast<std::size_t>(*modulation.value)];
    // 0 and 1 are the file's DVB-S and DVB-S2; the -1 given for an absent attribute, like any
    // other code, gives Unknown.
    tp.system = *system.value == 0   ? TDeliverySystem::DvbS
                : *system.value == 1 ? TDeliverySystem::DvbS2
                                     : TDeliverySystem::Unknown;
    // A last check on the built transponder, given the two attribute names its message may cite.
    if (std::optional<TSkipped> skip = parse::CheckSatelliteTransponder(tp, line, {"frequency", "symbol_rate"})) {
        skipped.push_back(*skip);
        return std::nullopt;
    }
    return tp;
}

// Escapes text for a double-quoted attribute value; the apostrophe stays because the writer never
// quotes with it. Tabs and line breaks become character references so a parser keeps them instead
// of normalising them to spaces.
std::string XmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            // Control characters have no place in XML 1.0, not even as references.
            out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        }
    }
    return out;
}

} // namespace

// A document that does not load, or whose root is not <satellites>, returns only an error.
// Otherwise each <sat> with a usable position is kept, even with no transponders, and its unusable
// transponders go into `skipped` while the rest stay.
TTuningRead ReadSatellitesXml(std::span<const std::uint8_t> bytes) {
    TTuningRead read;
    read.set.format = TTuningFormat::SatellitesXml;
    xml::TDocument doc;
    if (std::optional<TReadError> error = doc.Load(bytes)) {
        read.error = std::move(error);
        return read;
    }
    const pugi::xml_node root = doc.Root();
    if (std::string_view(root.name()) != "satellites") {
        read.error = TReadError{doc.LineOf(root), TextId::TuningUnknownFormat, {}};
        return read;
    }
    // Only <sat> children are read; other elements under the root are passed over.
    for (const pugi::xml_node node : root.children("sat")) {
        TSatellite sat;
        sat.line = doc.LineOf(node);
        sat.name = node.attribute("name").value();
        const xml::TNumber position = xml::RequiredNumber(node, "position", sat.line);
        // Without a usable position the satellite is skipped with all its transponders, which are
        // then neither read nor reported.
        if (position.skip) {
            read.set.skipped.push_back(*position.skip);
            continue;
        }
        sat.position = NormalisePosition(*position.value);
        if (!sat.position) {
            read.set.skipped.push_back(parse::Skip(sat.line, TextId::TuningSkipRange,
                                                   {"position", std::to_string(*position.value), "-1800 - 1800"}));
            continue;
        }
        for (const pugi::xml_node tpNode : node.children("transponder")) {
            if (std::optional<TTransponder> tp = ReadTransponder(doc, tpNode, read.set.skipped))
                sat.transponders.push_back(std::move(*tp));
        }
        read.set.satellites.push_back(std::move(sat));
    }
    return read;
}

// Writes the layout the reader takes. `flags` is always 0, and a satellite without a position is
// written at 0. Each enum goes back to its code through CodeOf, falling back to 0 for values the
// tables do not hold.
std::string WriteSatellitesXml(const TTuningSet& set) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites>\n";
    for (const TSatellite& sat : set.satellites) {
        out << "\t<sat name=\"" << XmlEscaped(sat.name) << "\" flags=\"0\" position=\"" << sat.position.value_or(0)
            << "\">\n";
        for (const TTransponder& tp : sat.transponders) {
            // TFec::None is not in kFecs, so it is written as 15 before CodeOf is asked.
            out << "\t\t<transponder frequency=\"" << tp.frequencyKHz << "\" symbol_rate=\"" << tp.symbolRate
                << "\" polarization=\"" << CodeOf(kPolarizations, tp.polarization, 0) << "\" fec_inner=\""
                << (tp.fec == TFec::None ? kFecNone : CodeOf(kFecs, tp.fec, 0));
            // A system nobody knows is left out rather than guessed.
            if (tp.system == TDeliverySystem::DvbS || tp.system == TDeliverySystem::DvbS2)
                out << "\" system=\"" << (tp.system == TDeliverySystem::DvbS2 ? 1 : 0);
            out << "\" modulation=\"" << CodeOf(kModulations, tp.modulation, 0) << "\"/>\n";
        }
        out << "\t</sat>\n";
    }
    out << "</satellites>\n";
    return out.str();
}

} // namespace ix
