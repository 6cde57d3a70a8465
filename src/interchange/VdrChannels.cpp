// VDR's channels.conf: one service a line,
//   Name[,Short][;Provider]:Frequency:Parameters:Source:Srate:VPID[+PCR][=type]:APID...[;DPID...]:TPID:CAID:SID:NID:TID:RID
// with group lines starting with ':'. The source ("S19.2E", "C", "T") says where the service is received;
// the parameters are letters with numbers (H/V/L/R the polarization, S the system, M the modulation, B the
// bandwidth, C the code rate).

#include "interchange/TuningFormats.h"
#include "interchange/TuningParse.h"
#include "interchange/TuningText.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

namespace ix {

namespace {

// Name through RID: a line with twelve colons.
constexpr std::size_t kFieldCount = 13;
// PIDs are 13 bits wide, so at most 8191.
constexpr std::uint64_t kMaxPid = 0x1FFF;

std::vector<std::string_view> Split(std::string_view s, char separator) {
    // There is always at least one part, and adjacent separators give empty parts: "a::b" gives
    // {"a","","b"}, and "" gives {""}.
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = s.find(separator);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

// The parameters field: each letter with the number after it (-1 for a letter without one).
std::map<char, std::int64_t> Parameters(std::string_view text) {
    std::map<char, std::int64_t> params;
    std::size_t i = 0;
    // Each character not eaten as a digit is a letter, upper-cased, and a repeated letter keeps
    // its last value. "VC23M5S1" gives V=-1, C=23, M=5, S=1; a number above INT32_MAX also gives
    // -1.
    while (i < text.size()) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
        std::size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        const std::optional<std::uint64_t> n = parse::Unsigned(text.substr(i, end - i));
        params[letter] = n && *n <= INT32_MAX ? static_cast<std::int64_t>(*n) : -1;
        i = end;
    }
    return params;
}

std::int64_t Parameter(const std::map<char, std::int64_t>& params, char letter, std::int64_t fallback) {
    // A letter that is missing or has no number gives the fallback. Polarization is found by
    // presence instead, so a bare "V" still counts.
    const auto it = params.find(letter);
    return it == params.end() || it->second < 0 ? fallback : it->second;
}

// M: the modulation; C: the code rate. Codes not listed (999 among them) mean "automatic".
constexpr std::pair<std::int64_t, TModulation> kModulations[] = {
    {2, TModulation::Qpsk},   {5, TModulation::Psk8},     {6, TModulation::Apsk16},
    {7, TModulation::Apsk32}, {16, TModulation::Qam16},   {32, TModulation::Qam32},
    {64, TModulation::Qam64}, {128, TModulation::Qam128}, {256, TModulation::Qam256},
};
// The code rate as the digits of its numerator and denominator; C0 means none. A missing C reaches
// Lookup as 999 and gives Auto.
constexpr std::pair<std::int64_t, TFec> kFecs[] = {
    {0, TFec::None},  {12, TFec::F1_2}, {23, TFec::F2_3}, {34, TFec::F3_4}, {35, TFec::F3_5},
    {45, TFec::F4_5}, {56, TFec::F5_6}, {78, TFec::F7_8}, {89, TFec::F8_9}, {910, TFec::F9_10},
};

template <class T, std::size_t N>
T Lookup(const std::pair<std::int64_t, T> (&table)[N], std::int64_t code, T fallback) {
    // A linear scan, where the first matching code wins.
    for (const auto& [c, value] : table) {
        if (c == code)
            return value;
    }
    return fallback;
}

// One line's reading; the first problem found is the line's reason to be skipped.
class TLineReader {
public:
    // Reads the fields of a line one after another and keeps only the first failure as the line's
    // reason to be skipped.
    explicit TLineReader(int line)
        : m_line(line) {}

    const std::optional<TSkipped>& skip() const { return m_skip; }

    std::optional<std::uint64_t> Number(std::string_view text, const char* field, std::uint64_t max) {
        const std::optional<std::uint64_t> n = parse::Unsigned(text);
        // On failure it returns nothing and records the field's name and an excerpt; the caller
        // keeps reading, and later failures are ignored.
        if (!n || *n > max) {
            Fail(TextId::TuningSkipValue, {field, parse::Excerpt(text)});
            return std::nullopt;
        }
        return n;
    }

    void Fail(TextId reason, std::vector<std::string> args) {
        if (!m_skip)
            m_skip = parse::Skip(m_line, reason, std::move(args));
    }

private:
    int m_line;
    std::optional<TSkipped> m_skip;
};

// "pid[=language][@type]": the PID and the stream type (0 when not given).
std::pair<std::string_view, std::string_view> PidAndType(std::string_view item) {
    // "101=deu@106" gives the PID "101" and the type "106". The type is read later as a decimal
    // number.
    const std::string_view pid = item.substr(0, item.find_first_of("=@"));
    const std::size_t at = item.find('@');
    return {pid, at == std::string_view::npos ? std::string_view() : item.substr(at + 1)};
}

void ReadAudio(std::string_view field, TLineReader& r, TTuningService& s) {
    // parts[0] lists the audio PIDs and parts[1] the Dolby ones; only the first entry of each is
    // looked at.
    const std::vector<std::string_view> parts = Split(field, ';');
    // The first audio PID; else the first Dolby PID.
    for (std::size_t k = 0; k < parts.size() && k < 2; ++k) {
        const auto [pidText, typeText] = PidAndType(Split(parts[k], ',').front());
        // With no audio PID the loop moves on to the Dolby list.
        if (parse::Trim(pidText).empty())
            continue;
        const std::optional<std::uint64_t> pid = r.Number(pidText, k == 0 ? "APID" : "DPID", kMaxPid);
        // PID 0 moves on too. An out-of-range PID also moves on, but Number has already marked the
        // line to be skipped.
        if (!pid || *pid == 0)
            continue;
        s.audioPid = static_cast<std::uint16_t>(*pid);
        // A missing or non-numeric type counts as 0, which gives Mpeg for audio and Ac3 for Dolby.
        // 15 gives Aac, 17 Mpeg4, and 122 EAc3.
        const std::uint64_t type = parse::Unsigned(typeText).value_or(0);
        if (k == 0)
            s.audioCodec = type == 0x0F ? TAudioCodec::Aac : type == 0x11 ? TAudioCodec::Mpeg4 : TAudioCodec::Mpeg;
        else
            s.audioCodec = type == 0x7A ? TAudioCodec::EAc3 : TAudioCodec::Ac3;
        // The first usable PID wins; with none, audioPid stays 0 and the codec Unknown.
        return;
    }
}

// "VPID[+PCR][=type]"
void ReadVideo(std::string_view field, TLineReader& r, TTuningService& s) {
    // "1031+1032=27" gives VPID 1031, PCR 1032 and type 27, that is H264.
    const std::size_t eq = field.find('=');
    const std::string_view pids = field.substr(0, eq);
    const std::size_t plus = pids.find('+');
    const std::optional<std::uint64_t> vpid = r.Number(pids.substr(0, plus), "VPID", kMaxPid);
    if (!vpid)
        return;
    s.videoPid = static_cast<std::uint16_t>(*vpid);
    // Without "+PCR" the PCR is the video PID.
    s.pcrPid = s.videoPid;
    if (plus != std::string_view::npos) {
        if (const std::optional<std::uint64_t> pcr = r.Number(pids.substr(plus + 1), "PCR", kMaxPid))
            s.pcrPid = static_cast<std::uint16_t>(*pcr);
    }
    // VPID 0 marks a radio service, whose video codec stays Unknown.
    s.radio = s.videoPid == 0;
    if (s.radio)
        return;
    // Without a type the video is MPEG-2, as it was before the type was written.
    const std::uint64_t type = eq == std::string_view::npos ? 2 : parse::Unsigned(field.substr(eq + 1)).value_or(0);
    s.videoCodec = type == 2 ? TVideoCodec::Mpeg2 : type == 27 ? TVideoCodec::H264 : TVideoCodec::Other;
}

// Any CA system other than 0 means scrambled.
bool Scrambled(std::string_view field) {
    for (std::string_view caid : Split(field, ',')) {
        caid = parse::Trim(caid);
        // Any character other than '0' counts, so "0", "" and "0,0" are clear and "100" or
        // "1702,1833" are scrambled.
        if (!caid.empty() && caid.find_first_not_of('0') != std::string_view::npos)
            return true;
    }
    return false;
}

// Groups service lines into satellites by position and into transponders by position, frequency
// and polarization. It holds indexes into the set, so a later line's service joins the transponder
// an earlier line made.
class TVdrReader {
public:
    explicit TVdrReader(TTuningSet& set)
        : m_set(set) {}

    void Line(int number, std::string_view text) {
        const std::vector<std::string_view> fields = Split(text, ':');
        // Split always gives at least one field, so the count in the message is at least 1.
        if (fields.size() != kFieldCount) {
            m_set.skipped.push_back(parse::Skip(number, TextId::TuningSkipFields, {std::to_string(fields.size())}));
            return;
        }
        TLineReader r(number);
        TTuningService s;
        s.line = number;
        ReadName(fields[0], s);
        const std::optional<std::uint64_t> frequency = r.Number(fields[1], "Frequency", UINT32_MAX);
        const std::map<char, std::int64_t> params = Parameters(fields[2]);
        const std::string_view source = parse::Trim(fields[3]);
        // Srate is capped at UINT32_MAX / 1000 so that multiplying it by 1000 later fits 32 bits.
        const std::optional<std::uint64_t> symbolRate = r.Number(fields[4], "Srate", UINT32_MAX / 1000);
        ReadVideo(fields[5], r, s);
        ReadAudio(fields[6], r, s);
        s.scrambled = Scrambled(fields[8]);
        if (const std::optional<std::uint64_t> sid = r.Number(fields[9], "SID", UINT16_MAX))
            s.sid = static_cast<std::uint16_t>(*sid);
        // The reason is the first failure in reading order: Frequency, Srate, VPID, PCR, APID,
        // DPID, SID. Past this check, frequency and symbolRate hold values.
        if (r.skip()) {
            m_set.skipped.push_back(*r.skip());
            return;
        }
        // S1 means the second generation (DVB-S2 or DVB-T2); a missing S or S0 means the first.
        const bool second = Parameter(params, 'S', 0) == 1;
        // "S19.2E" gives 192. A lower-case 's' is taken too, but only an upper-case "C" or "T" is.
        // A bare "S" or an unreadable position is skipped below.
        if (source.size() > 1 && (source.front() == 'S' || source.front() == 's')) {
            if (const std::optional<int> position = ParseOrbitalPosition(source.substr(1))) {
                Satellite(number, *position, *frequency, *symbolRate, params, second, std::move(s));
                return;
            }
        } else if (source == "C" || source == "T") {
            Band(number, source == "C", *frequency, *symbolRate, params, second, std::move(s));
            return;
        }
        m_set.skipped.push_back(parse::Skip(number, TextId::TuningSkipSource, {parse::Excerpt(source)}));
    }

private:
    // "Name,Short;Provider", with '|' standing for ':'.
    static void ReadName(std::string_view field, TTuningService& s) {
        const std::size_t semicolon = field.find(';');
        // The name ends at the first ',' or ';' (npos is the largest value, so min picks whichever
        // exists), which drops the short name. "News HD,News;Provider" gives the name "News HD"
        // and the provider "Provider".
        std::string name(field.substr(0, std::min(field.find(','), semicolon)));
        std::replace(name.begin(), name.end(), '|', ':');
        s.name = parse::AsUtf8(name);
        if (semicolon != std::string_view::npos) {
            std::string provider(field.substr(semicolon + 1));
            std::replace(provider.begin(), provider.end(), '|', ':');
            s.provider = parse::AsUtf8(provider);
        }
    }

    void Satellite(int number, int position, std::uint64_t frequency, std::uint64_t symbolRate,
                   const std::map<char, std::int64_t>& params, bool s2, TTuningService s) {
        TTransponder tp;
        // Below 100 000 the frequency is MHz, below 100 000 000 kHz, else Hz: 11778, 11778000 and
        // 11778000000 all give 11 778 000 kHz.
        tp.line = number;
        // MHz as a rule; kHz and Hz are seen too.
        tp.frequencyKHz = static_cast<std::uint32_t>(frequency < 100'000       ? frequency * 1000
                                                     : frequency < 100'000'000 ? frequency
                                                                               : parse::RoundDiv(frequency, 1000));
        // Srate is in kS/s: 27500 gives 27 500 000.
        tp.symbolRate = static_cast<std::uint32_t>(symbolRate * 1000);
        tp.system = s2 ? TDeliverySystem::DvbS2 : TDeliverySystem::DvbS;
        tp.modulation = Lookup(kModulations, Parameter(params, 'M', 999), TModulation::Auto);
        tp.fec = Lookup(kFecs, Parameter(params, 'C', 999), TFec::Auto);
        const std::pair<char, TPolarization> letters[] = {{'H', TPolarization::Horizontal},
                                                          {'V', TPolarization::Vertical},
                                                          {'L', TPolarization::Left},
                                                          {'R', TPolarization::Right}};
        // The first of H, V, L, R present wins, in that order.
        const auto letter = std::find_if(std::begin(letters), std::end(letters),
                                         [&](const auto& l) { return params.count(l.first) > 0; });
        if (letter == std::end(letters)) {
            m_set.skipped.push_back(parse::Skip(number, TextId::TuningSkipMissing, {"H/V/L/R"}));
            return;
        }
        tp.polarization = letter->second;
        if (std::optional<TSkipped> skip = parse::CheckSatelliteTransponder(tp, number, {"Frequency", "Srate"})) {
            m_set.skipped.push_back(*skip);
            return;
        }
        // Services of one transponder share its line of first appearance.
        auto [satIt, newSat] = m_satellites.try_emplace(position, m_set.satellites.size());
        if (newSat) {
            TSatellite& sat = m_set.satellites.emplace_back();
            sat.position = position;
            sat.line = number;
        }
        TSatellite& sat = m_set.satellites[satIt->second];
        // The key holds the position because one map covers every satellite. Frequencies are
        // compared in kHz, so "11778" and "11778000" meet. A later line with another symbol rate
        // joins the first transponder, and its own Srate and parameters are dropped.
        const auto key = std::tuple(position, tp.frequencyKHz, tp.polarization);
        auto [tpIt, newTp] = m_transponders.try_emplace(key, sat.transponders.size());
        if (newTp)
            sat.transponders.push_back(std::move(tp));
        // The stored index stays valid because transponders are only ever appended.
        sat.transponders[tpIt->second].services.push_back(std::move(s));
    }

    void Band(int number, bool cable, std::uint64_t frequency, std::uint64_t symbolRate,
              const std::map<char, std::int64_t>& params, bool t2, TTuningService s) {
        // MHz, kHz or Hz: VDR multiplies by 1000 until the value passes a million, which gives Hz.
        while (frequency > 0 && frequency <= 1'000'000)
            frequency *= 1000;
        TBandService b;
        b.band = cable ? TBandKind::Cable : TBandKind::Terrestrial;
        // Multiplying by 1000 until past a million: 474 gives 474 000 000 Hz, and 474000 gives the
        // same, then 474 000 kHz after rounding. A frequency of 0 stays 0 and is refused by the
        // range check.
        b.frequencyKHz =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(parse::RoundDiv(frequency, 1000), UINT32_MAX));
        b.modulation = Lookup(kModulations, Parameter(params, 'M', 999), TModulation::Auto);
        b.service = std::move(s);
        if (cable) {
            b.system = TDeliverySystem::DvbC;
            // Srate in kS/s, as for satellites. A terrestrial service keeps symbolRate 0, and a
            // cable one bandwidthKHz 0.
            b.symbolRate = static_cast<std::uint32_t>(symbolRate * 1000);
        } else {
            b.system = t2 ? TDeliverySystem::DvbT2 : TDeliverySystem::DvbT;
            // B: MHz, or 1712 for 1.712 MHz; 8 MHz when not given.
            const std::int64_t bandwidth = Parameter(params, 'B', 8);
            // Values above 1000 are clamped so that the product fits; no clamped value is a listed
            // bandwidth, so all are refused. B7 gives 7000; B1 gives 1000 and is skipped.
            b.bandwidthKHz =
                static_cast<std::uint32_t>(bandwidth == 1712 ? 1712 : std::min<std::int64_t>(bandwidth, 1000) * 1000);
            if (!parse::IsTerrestrialBandwidth(b.bandwidthKHz)) {
                m_set.skipped.push_back(parse::Skip(number, TextId::TuningSkipValue, {"B", std::to_string(bandwidth)}));
                return;
            }
        }
        // Checked after the bandwidth, so a bad B is what a line with both faults is skipped for.
        if (std::optional<TSkipped> skip = parse::CheckBandFrequency(b.frequencyKHz, number, "Frequency")) {
            m_set.skipped.push_back(*skip);
            return;
        }
        // Band services are kept one per line, in line order, with no grouping.
        m_set.bandServices.push_back(std::move(b));
    }

    TTuningSet& m_set;
    // Position to the satellite's index in m_set.satellites.
    std::map<int, std::size_t> m_satellites;
    // Position, frequency and polarization to the transponder's index within its satellite.
    std::map<std::tuple<int, std::uint32_t, TPolarization>, std::size_t> m_transponders;
};

} // namespace

TTuningRead ReadVdrChannels(std::span<const std::uint8_t> bytes) {
    // The error is never set: every unusable line goes to `skipped` instead.
    TTuningRead read;
    read.set.format = TTuningFormat::VdrChannels;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    TVdrReader reader(read.set);
    for (const parse::TLine& line : parse::SplitLines(text)) {
        // Blank lines and group lines are passed over. The ':' test is made on the untrimmed line,
        // so " :Group" is read as a service and skipped for its field count.
        if (parse::Trim(line.text).empty() || line.text.front() == ':')
            continue;
        // Line numbers come from SplitLines and count the lines passed over too.
        reader.Line(line.number, parse::Trim(line.text));
    }
    return read;
}

} // namespace ix
