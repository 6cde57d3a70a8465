#pragma once

// Real-sized tuning lists, generated: a satellites.xml of many satellites and a VDR channels.conf of many
// services, laid out as real ones are (Ku band, both polarities, carriers a few MHz apart, some
// frequencies in odd kHz). For the merge's property tests and the benchmarks.

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

namespace tuning_lists {

// Satellite `s` (0-based) of a generated list sits at this position (tenths, East positive): the first
// ones where the example database has satellites, the others spread East and West.
inline int Position(int s) {
    constexpr int kKnown[] = {192, 130, 282, 70, -8, -300, 235, 420};
    if (s < static_cast<int>(std::size(kKnown)))
        return kKnown[s];
    return (s % 2 == 0 ? 1 : -1) * (500 + 13 * s);
}

// Transponder `t` of satellite `s`: frequency in kHz; the polarity alternates.
inline std::uint32_t FrequencyKHz(int s, int t) {
    return 10'700'000 + static_cast<std::uint32_t>((t * 3'750 + s * 250) % 2'050'000) + (t % 7 == 3 ? 250 : 0);
}

// Appends every part; plain appends keep GCC's optimiser from seeing overlaps in chains of operator+.
template <class... T>
void Append(std::string& out, const T&... parts) {
    (out += ... += parts);
}

// `shiftKHz` moves every frequency, as a list a few months younger might.
inline std::string SatellitesXml(int satellites, int transponders, std::uint32_t shiftKHz = 0) {
    using std::to_string;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites>\n";
    for (int s = 0; s < satellites; ++s) {
        Append(xml, "\t<sat name=\"Generated ", to_string(s), "\" flags=\"1\" position=\"", to_string(Position(s)),
               "\">\n");
        const int count = transponders / satellites + (s < transponders % satellites ? 1 : 0);
        for (int t = 0; t < count; ++t) {
            Append(xml, "\t\t<transponder frequency=\"", to_string(FrequencyKHz(s, t) + shiftKHz), "\" symbol_rate=\"",
                   to_string(t % 3 == 0 ? 27500000 : 22000000), "\" polarization=\"", to_string(t % 2),
                   "\" fec_inner=\"", to_string(1 + t % 9), "\" system=\"", to_string(t % 2), "\" modulation=\"",
                   to_string(1 + t % 2), "\"/>\n");
        }
        xml += "\t</sat>\n";
    }
    return xml + "</satellites>\n";
}

// `lines` services on the given satellites, 6 to a transponder; every fifth one radio, every third one
// scrambled, SIDs counting up from 1000.
inline std::string ChannelsConf(int satellites, int lines) {
    using std::to_string;
    std::string conf;
    for (int i = 0; i < lines; ++i) {
        const int s = i % satellites;
        const int t = i / (6 * satellites);
        const int position = Position(s);
        const bool radio = i % 5 == 4;
        const int pid = 100 + (i % 700) * 10;
        if (i % 50 == 0)
            Append(conf, ":Group ", to_string(i / 50), "\n");
        Append(conf, "Service ", to_string(i), ";Provider:", to_string(FrequencyKHz(s, t) / 1000), ":",
               t % 2 == 0 ? "H" : "V", "C23M5O35S1:S", to_string(std::abs(position) / 10), ".",
               to_string(std::abs(position) % 10), position < 0 ? "W" : "E", ":22000:");
        if (radio)
            conf += "0";
        else
            Append(conf, to_string(pid), "+", to_string(pid + 1), "=27");
        Append(conf, ":", to_string(pid + 2), "=deu@3;", to_string(pid + 3), "=deu@106:", to_string(pid + 4), ":",
               i % 3 == 0 ? "1702" : "0", ":", to_string(1000 + i), ":1:", to_string(t), ":0\n");
    }
    return conf;
}

} // namespace tuning_lists
