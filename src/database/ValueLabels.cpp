/*
 * Maps the numeric codes stored in database records to the short texts the grids display. Each
 * function is a lookup table or a switch that falls back to a fixed default for codes outside it.
 * DiseqcPortText builds on DiseqcPortItems, so a port's label is always the entry at that position
 * in the list. TPText reads one transponder from the database and joins its frequency, polarity
 * letter and symbol rate.
 */
#include "database/ValueLabels.h"

#include <array>

namespace db {

std::string DiseqcTypeText(std::uint8_t type) {
    static constexpr std::array<const char*, 8> texts = {
        "NONE", "TONE BURST", "DISEQC 1.0", "DISEQC 1.1", "DISEQC 1.2 MOTOR", "USALS MOTOR", "UNICABLE", "UNICABLE II",
    };
    // A type of 8 or more shows as texts[0], "NONE".
    return type < texts.size() ? texts[type] : texts[0];
}

std::vector<std::string> DiseqcPortItems(std::uint8_t type) {
    std::vector<std::string> items;
    switch (type) {
    case 1:
        items = {"TONE A", "TONE B"};
        break;
    case 2:
        items = {"PORT A", "PORT B", "PORT C", "PORT D"};
        break;
    case 3:
    case 4:
    case 5:
        // Types 3 to 5 share the same sixteen ports, "PORT 1" to "PORT 16", held as positions 0 to
        // 15.
        for (int n = 1; n <= 16; ++n)
            items.push_back("PORT " + std::to_string(n));
        break;
    case 6:
    case 7: {
        // Type 6 yields 2 × 8 = 16 items and type 7 yields 2 × 32 = 64. Satellite A's modes come
        // first, so stored port 8 under type 6 is "SAT B MODE 1".
        const int modes = type == 6 ? 8 : 32;
        for (const char* sat : {"SAT A MODE ", "SAT B MODE "}) {
            for (int n = 1; n <= modes; ++n)
                items.push_back(sat + std::to_string(n));
        }
        break;
    }
    default:
        break;
    }
    return items;
}

std::string DiseqcPortText(std::uint8_t type, std::uint8_t port) {
    // The grid shows the port as the satellite dialog offers it, so that what the user picked there is
    // what the list, its export and its filter say.
    std::vector<std::string> items = DiseqcPortItems(type);
    // The list is a local copy, so its item can be moved out. A port past the end, such as 4 under
    // type 2, gives the empty text.
    return port < items.size() ? std::move(items[port]) : std::string();
}

std::string LNBPowerText(std::uint8_t power) {
    static constexpr std::array<const char*, 7> texts = {"OFF", "13V", "18V", "21V", "13V 22KHZ", "18V 22KHZ", "AUTO"};
    return power < texts.size() ? texts[power] : texts[0];
}

std::string OrbitText(std::uint16_t orbit, std::string_view decimalSeparator) {
    // With 192 tenths and an east orbit, the text is "19", the separator, "2", the degree sign and
    // " E", which gives "19.2° E" with the default separator.
    const unsigned tenths = OrbitTenths(orbit);
    std::string text = std::to_string(tenths / 10);
    text += decimalSeparator;
    text += std::to_string(tenths % 10);
    text += "\u00B0";
    text += OrbitEast(orbit) ? " E" : " W";
    return text;
}

std::string PolarityText(std::uint8_t polarity) {
    switch (polarity) {
    case 1:
        return "HOR";
    case 2:
        return "LEFT";
    case 3:
        return "RIGHT";
    default:
        return "VER";
    }
}

std::string VideoCodecText(std::uint8_t codec) {
    switch (codec) {
    case 0:
        return "MPEG2";
    case 1:
        return "H.264";
    default:
        return "?";
    }
}

std::string AudioCodecText(std::uint8_t codec) {
    // Codes 1 and 3 both show "MPEG", and codes 2 and 7 both show "AC3". Anything from 8 up shows
    // "?".
    static constexpr std::array<const char*, 8> texts = {"?", "MPEG", "AC3", "MPEG", "MPEG4", "AAC", "AC3P", "AC3"};
    return codec < texts.size() ? texts[codec] : texts[0];
}

std::string TPText(const TDatabase& db, std::size_t index) {
    const TTPRec& tp = db.TPList.at(index);
    // The letter follows PolarityText's codes: 1 H, 2 L, 3 R, and any other code V.
    const char letter = tp.Polarity == 1 ? 'H' : tp.Polarity == 2 ? 'L' : tp.Polarity == 3 ? 'R' : 'V';
    return std::to_string(tp.Frequency) + "-" + letter + "-" + std::to_string(tp.SymbolRate);
}

std::string LNBTypeText(std::uint8_t type) {
    switch (type) {
    case 0:
        return "UNIVERSAL";
    case 1:
        return "MDU";
    default:
        return "SINGLE";
    }
}

} // namespace db
