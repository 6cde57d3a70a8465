/*
 * Turns tab- or comma/semicolon-separated text into records of one database list and inserts them.
 * Split cuts the text into rows of cells, each remembering its source line. ReadTable maps the
 * cells onto the target grid's columns, by a caption line or by a given column order, then
 * converts each non-blank row through TConverter into a fresh default record. It refuses the whole
 * table at the first bad cell or when the list would overflow. InsertRecords appends the records
 * and moves them behind a given record, and RefusalText words a refusal for the user.
 */
#include "interchange/TableImport.h"

#include "database/DatabaseOps.h"
#include "database/Lists.h"
#include "database/NumberText.h"
#include "database/ValueLabels.h"
#include "interchange/DatabaseMerge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace ix {

namespace {

// ---- Splitting text into rows ----

bool LineEnd(char c) {
    return c == '\n' || c == '\r';
}

std::vector<TTableRow> Split(std::string_view text, char separator) {
    std::vector<TTableRow> rows;
    std::size_t i = 0;
    int line = 1;
    const auto newline = [&] { // at '\r' or '\n': steps over one line break
        // A CR LF pair is one break, and a lone CR or lone LF is one too, so `line` counts lines
        // as an editor shows them.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        ++i;
        ++line;
    };
    while (i < text.size()) {
        TTableRow row{line, {}};
        for (;;) {
            std::string cell;
            bool quoted = false;
            if (i < text.size() && text[i] == '"') {
                // A quoted cell ends at a quote followed by the separator or the end of the line; a cell that
                // merely starts with a quote ("Best" TV, as the editor's own copy writes it) is taken as it is.
                std::size_t j = i + 1;
                std::string inner;
                int lines = 0;
                bool closed = false;
                while (j < text.size()) {
                    // Two quotes inside a quoted cell stand for one; a single quote ends the cell.
                    if (text[j] == '"') {
                        if (j + 1 < text.size() && text[j + 1] == '"') {
                            inner.push_back('"');
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    // Breaks inside the cell still advance the line count, a CR LF pair once at
                    // its LF and a lone CR once, so later rows keep their true line numbers.
                    if (text[j] == '\n' || (text[j] == '\r' && (j + 1 >= text.size() || text[j + 1] != '\n')))
                        ++lines;
                    inner.push_back(text[j++]);
                }
                // If the quote never closes, or text follows the closing quote, nothing here is
                // kept and the cell is read again below, raw from its opening quote. For example,
                // `"x` at the end of the text is the two-character cell `"x`.
                if (closed && (j >= text.size() || text[j] == separator || LineEnd(text[j]))) {
                    cell = std::move(inner);
                    i = j;
                    line += lines;
                    quoted = true;
                }
            }
            // An unquoted cell runs to the separator or the end of the line; quotes inside it are
            // plain characters.
            if (!quoted) {
                const std::size_t start = i;
                while (i < text.size() && text[i] != separator && !LineEnd(text[i]))
                    ++i;
                cell.assign(text.substr(start, i - start));
            }
            row.cells.push_back(std::move(cell));
            if (i < text.size() && text[i] == separator) {
                ++i;
                continue;
            }
            break;
        }
        // Only the last row can end without a line break to step over.
        if (i < text.size())
            newline();
        rows.push_back(std::move(row));
    }
    return rows;
}

// The separator the first line uses more: semicolons where the locale writes a decimal comma.
char CsvSeparator(std::string_view text) {
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    // A quote toggles quoting, so separators inside quoted text are not counted, and a doubled
    // quote toggles twice and changes nothing. Ties, including a line with neither, give the
    // comma: "a;b;1,5" has two semicolons to one comma and gives ';'.
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && LineEnd(c))
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

// ---- Cell texts ----

std::string_view Trim(std::string_view s) {
    // Only spaces and tabs count as blanks; other whitespace stays part of the text.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

char Lower(char c) {
    // ASCII letters only; the bytes of a UTF-8 sequence are compared as they are, so accented
    // letters must match in case.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal up to the case of ASCII letters and blanks around: what a user retyping a label or caption means.
bool SameText(std::string_view a, std::string_view b) {
    a = Trim(a);
    b = Trim(b);
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// A decimal number with "." or "," as its point, optionally followed by `unit` ("MHz", "°"): its value in
// units of 10^-power, cut toward zero as the dialogs cut what has more places than the field stores (or
// rounded to the nearest, as the orbit is). The rest of the text after the number is left in `rest`.
std::optional<std::int64_t> DecimalValue(std::string_view text, int power, bool round, std::string_view* rest) {
    // Example with power 3 and no rounding: " 10,7295 MHz" takes 1 and 0, then 7, 2 and 9 after
    // the comma. The 5 is the first digit beyond three places and is dropped, giving 10729 with
    // "MHz" left in `rest`. With rounding, beyond=5, nothing after it and an odd 10729 give 10730.
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t units = 0;
    int digits = 0;
    int decimals = -1;
    std::size_t i = 0;
    int beyond = -1;    // the first digit beyond the stored places
    bool after = false; // a digit after that one is not zero
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Only the first '.' or ',' is a point. A second one ends the number and is left in
        // `rest`, where callers compare it with what may follow.
        if ((c == '.' || c == ',') && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        ++digits;
        // Digits past `power` places no longer enter `units`; they only feed the rounding.
        if (decimals >= 0 && decimals >= power) {
            if (decimals == power)
                beyond = c - '0';
            else
                after = after || c != '0';
            ++decimals;
            continue;
        }
        // Stopping above max/100 keeps units*10 plus a digit, and the padding below, from
        // overflowing.
        if (units > std::numeric_limits<std::int64_t>::max() / 100)
            return std::nullopt;
        units = units * 10 + (c - '0');
        if (decimals >= 0)
            ++decimals;
    }
    if (digits == 0)
        return std::nullopt;
    // Pads a short fraction to `power` places: with power 1, "19" gives 190 and "19.2" gives 192.
    for (int d = std::max(decimals, 0); d < power; ++d) {
        if (units > std::numeric_limits<std::int64_t>::max() / 100)
            return std::nullopt;
        units *= 10;
    }
    // To the nearest, ties to even, as the dialogs round the orbit.
    if (round && (beyond > 5 || (beyond == 5 && (after || units % 2 != 0))))
        ++units;
    *rest = Trim(text.substr(i));
    return negative ? -units : units;
}

// ---- Columns ----

enum class TField {
    Ignore, // shown, not stored: the number of the row
    Name,
    LNB,
    DiseqcType,
    DiseqcPort,
    Power,
    Orbit,
    Satellite,        // a transponder's satellite
    ChannelSatellite, // a channel's satellite: not stored, it tells transponders of the same text apart
    Network,
    TPFrequency,
    SymbolRate,
    Polarity,
    TP,
    SID,
    VideoPID,
    AudioPID,
    PCRPID,
    Radio,
    VideoCodec,
    AudioCodec,
    Scrambled,
    PlanSystem,
    BandFrequency,
    BandwidthOrAudio,
    PlanChannel,
    Bandwidth,
    ChannelSystem,
};

struct TFieldName {
    std::string_view caption;
    TField field;
};

// Columns every channel grid shares. They are checked before the grid's own table, so one caption
// means the same field in each.
constexpr TFieldName kServiceFields[] = {
    {"SID", TField::SID},
    {"Video PID", TField::VideoPID},
    {"Audio PID", TField::AudioPID},
    {"PCR PID", TField::PCRPID},
    {"TV / Radio", TField::Radio},
    {"Video Codec", TField::VideoCodec},
    {"Audio Codec", TField::AudioCodec},
    {"$", TField::Scrambled},
};

// Maps a grid column's English caption to the field it fills. "No", and captions none of these
// tables hold, give Ignore: the cell is read and dropped. The LNB grid has no table of its own.
TField FieldOf(TGridId grid, std::string_view caption) {
    if (caption == "No")
        return TField::Ignore;
    for (const TFieldName& f : kServiceFields) {
        if (caption == f.caption)
            return f.field;
    }
    static constexpr TFieldName kSat[] = {
        {"SAT Name", TField::Name},          {"LNB", TField::LNB},     {"DiseqC Type", TField::DiseqcType},
        {"DiseqC Port", TField::DiseqcPort}, {"Power", TField::Power}, {"Orbit", TField::Orbit}};
    static constexpr TFieldName kTP[] = {{"Satellite", TField::Satellite},
                                         {"Network", TField::Network},
                                         {"Frequency", TField::TPFrequency},
                                         {"Symbol Rate", TField::SymbolRate},
                                         {"Polarity", TField::Polarity}};
    static constexpr TFieldName kChannel[] = {
        {"Satellite", TField::ChannelSatellite}, {"TP", TField::TP}, {"Channel", TField::Name}};
    static constexpr TFieldName kPlan[] = {{"System", TField::PlanSystem},
                                           {"Channel", TField::Name},
                                           {"Frequency", TField::BandFrequency},
                                           {"BW / Audio Frequency", TField::BandwidthOrAudio}};
    static constexpr TFieldName kBand[] = {{"System", TField::ChannelSystem},
                                           {"Plan CH", TField::PlanChannel},
                                           {"Frequency", TField::BandFrequency},
                                           {"Bandwidth", TField::Bandwidth},
                                           {"Channel", TField::Name}};
    // One caption can mean different fields. "Frequency" is a transponder's frequency in the TP
    // grid but a band frequency in plan and band grids, and "Satellite" is stored only for
    // transponders.
    std::span<const TFieldName> names;
    switch (grid) {
    case TGridId::SAT:
        names = kSat;
        break;
    case TGridId::TP:
        names = kTP;
        break;
    case TGridId::Channel:
        names = kChannel;
        break;
    case TGridId::PlanT:
    case TGridId::PlanC:
        names = kPlan;
        break;
    case TGridId::ChannelT:
    case TGridId::ChannelC:
        names = kBand;
        break;
    case TGridId::LNB:
        break;
    }
    for (const TFieldName& f : names) {
        if (caption == f.caption)
            return f.field;
    }
    return TField::Ignore;
}

// Fields whose cell is read only after others of the same row: the port after the DiSEqC type, the
// bandwidth or sound carrier after the system, the transponder after the satellite that tells it apart.
int Pass(TField field) {
    return field == TField::DiseqcPort || field == TField::BandwidthOrAudio || field == TField::TP ? 1 : 0;
}

// With a caption line, `cell` is where the column sits in the pasted row and `column` is the grid
// column it answers to, so the two can differ. Refusals report the cell, counted from 1.
struct TColumnUse {
    int column; // position in the grid's table
    int cell;   // position in the row
    TField field;
};

// ---- Converting one row ----

struct TCellError {
    TextId reason;
    std::vector<std::string> args;
};

// One converter serves every row of a table, with the satellite and transponder texts built once
// in the constructor. channelSatellites is per-row state: a channel row's Satellite cell fills it,
// and the TP cell, read after it, takes only transponders of those satellites. Convert clears it
// before each row.
class TConverter {
public:
    TConverter(const TDatabase& db, const TTableTarget& target)
        : m_db(db)
        , m_target(target) {
        for (std::size_t s = 0; s < db.SatCount; ++s)
            m_satNames.push_back(Latin1ToUtf8(NameToStr(db.SatList[s].Name)));
        if (target.grid == TGridId::Channel) {
            // Transponders sharing a text are listed in index order; only the channel grid looks
            // them up.
            for (std::size_t t = 0; t < db.TPCount; ++t)
                m_tps[TPText(db, t)].push_back(static_cast<std::uint16_t>(t));
        }
    }

    // Each returns the reason the cell cannot be taken, or nothing.
    template <class Rec>
    std::optional<TCellError> Set(Rec& r, TField field, std::string_view cell);

    // The satellites a channel row's "Satellite" cell names (empty: any).
    std::vector<bool> channelSatellites;

private:
    std::optional<TCellError> Name(TName& name, std::string_view cell) const;
    template <class T>
    std::optional<TCellError> Number(T& out, std::string_view cell, int power = 0, std::string_view unit = {},
                                     std::int64_t low = 0, std::int64_t high = std::numeric_limits<T>::max()) const;
    std::optional<TCellError> Pid(std::uint16_t& out, std::string_view cell) const;
    template <class T>
    std::optional<TCellError> Label(T& out, std::string_view cell, const std::vector<std::string>& labels) const;
    std::optional<TCellError> Bandwidth(std::uint8_t& out, std::string_view cell, const TBand& band) const;
    std::optional<TCellError> Orbit(std::uint16_t& out, std::string_view cell) const;
    std::optional<int> SatelliteNamed(std::string_view cell, std::vector<bool>* all) const;
    std::optional<TCellError> Transponder(std::uint16_t& out, std::string_view cell) const;
    std::optional<TCellError> Service(TService& s, TField field, std::string_view cell) const;
    std::vector<std::string> Translations(TextId id) const;

    const TDatabase& m_db;
    const TTableTarget& m_target;
    // The texts the grids show for the records a cell can name, made once for the whole table.
    std::vector<std::string> m_satNames;
    std::unordered_map<std::string, std::vector<std::uint16_t>> m_tps; // "10729-H-27500" -> transponders
};

std::optional<TCellError> TConverter::Name(TName& name, std::string_view cell) const {
    // The dialogs' name fields take only what a name can store, and of a longer text its first characters.
    for (std::size_t i = 0; i < cell.size();) {
        const auto b = static_cast<unsigned char>(cell[i]);
        // Accepts ASCII and two-byte UTF-8 sequences led by 0xC2 or 0xC3, which are exactly U+0080
        // to U+00FF, the characters Latin-1 holds. "é" passes, while "€", three bytes, refuses the
        // whole cell.
        std::size_t len = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xC3) ? 2 : 0;
        // A lead byte whose follower is missing or is not a continuation byte is refused as well.
        if (len == 2 && (i + 1 >= cell.size() || (static_cast<unsigned char>(cell[i + 1]) & 0xC0) != 0x80))
            len = 0;
        if (len == 0)
            return TCellError{TextId::PasteNameCharacters, {std::string(cell)}};
        i += len;
    }
    StrToName(Utf8ToLatin1(cell), name);
    return std::nullopt;
}

// Reads the cell as a whole number of 10^-power units, cut toward zero, with nothing or `unit`
// (any case) after it, and keeps it within [low, high]. The range message shows the bounds with
// the field's places: with power 1 and high 255 it says 25.5.
template <class T>
std::optional<TCellError> TConverter::Number(T& out, std::string_view cell, int power, std::string_view unit,
                                             std::int64_t low, std::int64_t high) const {
    std::string_view rest;
    const std::optional<std::int64_t> value = DecimalValue(cell, power, false, &rest);
    if (!value || !(rest.empty() || SameText(rest, unit)))
        return TCellError{TextId::PasteNotNumber, {std::string(Trim(cell))}};
    if (*value < low || *value > high) {
        const auto shown = [](std::int64_t v) { return FormatNumber(static_cast<double>(v), "0"); };
        if (power == 0)
            return TCellError{TextId::PasteOutOfRange, {std::string(Trim(cell)), shown(low), shown(high)}};
        const std::string format = "0." + std::string(static_cast<std::size_t>(power), '0');
        const double scale = std::pow(10.0, power);
        return TCellError{TextId::PasteOutOfRange,
                          {std::string(Trim(cell)), FormatNumber(static_cast<double>(low) / scale, format),
                           FormatNumber(static_cast<double>(high) / scale, format)}};
    }
    out = static_cast<T>(*value);
    return std::nullopt;
}

std::optional<TCellError> TConverter::Pid(std::uint16_t& out, std::string_view cell) const {
    // The PID and SID fields' own rule: decimal or hexadecimal, the low 16 bits stored.
    const std::string_view text = Trim(cell);
    const std::optional<std::int32_t> value = TextToInt(text);
    if (!value)
        return TCellError{TextId::PasteNotNumber, {std::string(text)}};
    out = static_cast<std::uint16_t>(*value);
    return std::nullopt;
}

// Stores the position of the first non-empty label the cell matches, ignoring case and surrounding
// blanks; empty labels are never chosen. On failure, the message lists each distinct non-empty
// label once, in code order.
template <class T>
std::optional<TCellError> TConverter::Label(T& out, std::string_view cell,
                                            const std::vector<std::string>& labels) const {
    for (std::size_t code = 0; code < labels.size(); ++code) {
        if (!labels[code].empty() && SameText(cell, labels[code])) {
            out = static_cast<T>(code);
            return std::nullopt;
        }
    }
    std::vector<std::string> distinct;
    for (const std::string& label : labels) {
        if (!label.empty() && std::find(distinct.begin(), distinct.end(), label) == distinct.end())
            distinct.push_back(label);
    }
    std::string names;
    for (const std::string& label : distinct)
        names += (names.empty() ? "" : ", ") + label;
    return TCellError{TextId::PasteUnknownValue, {std::string(Trim(cell)), names}};
}

// Reads the cell in tenths of a MHz, cut toward zero, with or without "MHz". The code is the index
// of the first band bandwidth that rounds to the same tenths. "8" and "8.0 MHz" both give 80 and
// match an 8 MHz entry, while "7.95" gives 79.
std::optional<TCellError> TConverter::Bandwidth(std::uint8_t& out, std::string_view cell, const TBand& band) const {
    std::string_view rest;
    const std::optional<std::int64_t> tenths = DecimalValue(cell, 1, false, &rest);
    if (tenths && (rest.empty() || SameText(rest, "MHz"))) {
        for (std::size_t code = 0; code < band.bandwidthMHz.size(); ++code) {
            if (std::llround(band.bandwidthMHz[code] * 10) == *tenths) {
                out = static_cast<std::uint8_t>(code);
                return std::nullopt;
            }
        }
    }
    std::string names;
    for (const double mhz : band.bandwidthMHz)
        names += (names.empty() ? "" : ", ") + FormatNumber(mhz, "0.0 MHz");
    return TCellError{TextId::PasteUnknownValue, {std::string(Trim(cell)), names}};
}

std::optional<TCellError> TConverter::Orbit(std::uint16_t& out, std::string_view cell) const {
    // "19.2° E", as the grid shows it, with either decimal separator; the dialog rounds to the tenth.
    std::string_view rest;
    const std::optional<std::int64_t> tenths = DecimalValue(cell, 1, true, &rest);
    if (!tenths)
        return TCellError{TextId::PasteNotNumber, {std::string(Trim(cell))}};
    // The substr steps over the degree sign's two UTF-8 bytes; the sign may also be left out, as
    // in "19.2 E".
    if (rest.starts_with("\u00B0"))
        rest = Trim(rest.substr(2));
    const bool east = SameText(rest, "E");
    // The direction is required: a bare number is refused with E and W offered.
    if (!east && !SameText(rest, "W"))
        return TCellError{TextId::PasteUnknownValue, {std::string(Trim(cell)), "E, W"}};
    // 0x7FFF tenths is 3276.7. A negative value such as "-19.2 E" is refused here rather than read
    // as the other direction.
    if (*tenths < 0 || *tenths > 0x7FFF)
        return TCellError{TextId::PasteOutOfRange, {std::string(Trim(cell)), "0.0", "3276.7"}};
    out = MakeOrbit(*tenths, east);
    return std::nullopt;
}

// The first satellite with the cell's text as its name or, failing that, as its orbit text; with `all`, every
// satellite it names is marked there.
std::optional<int> TConverter::SatelliteNamed(std::string_view cell, std::vector<bool>* all) const {
    std::optional<int> first;
    for (std::size_t s = 0; s < m_satNames.size(); ++s) {
        // Names compare exactly as the grid shows them after conversion to UTF-8, so case and
        // blanks matter here, unlike for captions and labels.
        if (m_satNames[s] == cell) {
            first = first.value_or(static_cast<int>(s));
            if (all)
                (*all)[s] = true;
        }
    }
    if (first)
        return first;
    // Only when no name matches is the cell tried as an orbit, compared with each satellite's
    // stored orbit value.
    std::uint16_t orbit = 0;
    if (Orbit(orbit, cell))
        return std::nullopt;
    for (std::size_t s = 0; s < m_db.SatCount; ++s) {
        if (m_db.SatList[s].Orbit == orbit) {
            first = first.value_or(static_cast<int>(s));
            if (all)
                (*all)[s] = true;
        }
    }
    return first;
}

// Takes the first transponder with the cell's text whose satellite the row's Satellite cell named.
// A row without that cell leaves channelSatellites empty, and then the first transponder with the
// text is taken.
std::optional<TCellError> TConverter::Transponder(std::uint16_t& out, std::string_view cell) const {
    const std::string text(Trim(cell));
    if (const auto found = m_tps.find(text); found != m_tps.end()) {
        for (const std::uint16_t t : found->second) {
            const std::size_t sat = m_db.TPList[t].SatIndex;
            if (channelSatellites.empty() || (sat < channelSatellites.size() && channelSatellites[sat])) {
                out = t;
                return std::nullopt;
            }
        }
    }
    return TCellError{TextId::PasteUnknownTransponder, {text}};
}

// The English text first, then each target language's, so a cell written in any of them is
// recognised.
std::vector<std::string> TConverter::Translations(TextId id) const {
    std::vector<std::string> texts{EnglishText(id)};
    for (const TTableLanguage& language : m_target.languages)
        texts.push_back(language.texts.Text(id));
    return texts;
}

// The texts of codes 0 to count-1 in code order, so a label's position is its code.
std::vector<std::string> Labels(std::string (*text)(std::uint8_t), int count) {
    std::vector<std::string> labels;
    for (int code = 0; code < count; ++code)
        labels.push_back(text(static_cast<std::uint8_t>(code)));
    return labels;
}

// Fills the service fields the channel records share. Any other field gives no error and changes
// nothing here, because Set handles it.
std::optional<TCellError> TConverter::Service(TService& s, TField field, std::string_view cell) const {
    switch (field) {
    case TField::VideoPID:
        return Pid(s.VideoPID, cell);
    case TField::AudioPID:
        return Pid(s.AudioPID, cell);
    case TField::PCRPID:
        return Pid(s.PCRPID, cell);
    case TField::Radio: {
        // "TV" or "RADIO" in any of the languages.
        for (const std::string& radio : Translations(TextId::RADIO)) {
            if (SameText(cell, radio)) {
                s.Radio = 1;
                return std::nullopt;
            }
        }
        // RADIO is tried in every language before TV, so a text that is both counts as radio.
        for (const std::string& tv : Translations(TextId::TV)) {
            if (SameText(cell, tv)) {
                s.Radio = 0;
                return std::nullopt;
            }
        }
        return TCellError{TextId::PasteUnknownValue, {std::string(Trim(cell)), "TV, RADIO"}};
    }
    case TField::VideoCodec:
        return Label(s.VideoCodec, cell, Labels(VideoCodecText, 3));
    case TField::AudioCodec:
        return Label(s.AudioCodec, cell, Labels(AudioCodecText, 8));
    case TField::Scrambled:
        return Label(s.Scrambled, cell, {"FTA", "$"});
    default:
        return std::nullopt;
    }
}

// Stores one cell into the record. The branch is picked at compile time by the record type, and
// fields a record lacks are passed over without error.
template <class Rec>
std::optional<TCellError> TConverter::Set(Rec& r, TField field, std::string_view cell) {
    if (field == TField::Ignore)
        return std::nullopt;
    if constexpr (std::is_same_v<Rec, TSATRec>) {
        switch (field) {
        case TField::Name:
            return Name(r.Name, cell);
        case TField::LNB:
            for (std::size_t l = 0; l < m_db.LNBCount; ++l) {
                // LNBs are matched exactly by the name the grid shows; the first with that name is
                // taken.
                if (Latin1ToUtf8(NameToStr(m_db.LNBList[l].Name)) == cell) {
                    r.LNBIndex = static_cast<std::uint8_t>(l);
                    return std::nullopt;
                }
            }
            return TCellError{TextId::PasteUnknownLNB, {std::string(cell)}};
        case TField::DiseqcType:
            return Label(r.DiseqcType, cell, Labels(DiseqcTypeText, 8));
        case TField::DiseqcPort:
            if (r.DiseqcType == 0)
                return std::nullopt; // no switch, no port: the grid shows none
            // The ports offered depend on the DiSEqC type, which Pass puts before this cell, so it
            // is already read from this row.
            return Label(r.DiseqcPort, cell, DiseqcPortItems(r.DiseqcType));
        case TField::Power:
            return Label(r.LNBPower, cell, Labels(LNBPowerText, 7));
        case TField::Orbit:
            return Orbit(r.Orbit, cell);
        default:
            return std::nullopt;
        }
    } else if constexpr (std::is_same_v<Rec, TTPRec>) {
        switch (field) {
        case TField::Satellite:
            if (const std::optional<int> sat = SatelliteNamed(cell, nullptr)) {
                r.SatIndex = static_cast<std::uint8_t>(*sat);
                return std::nullopt;
            }
            return TCellError{TextId::PasteUnknownSatellite, {std::string(cell)}};
        case TField::Network:
            return Name(r.Network, cell);
        case TField::TPFrequency:
            return Number(r.Frequency, cell, 0, "MHz");
        case TField::SymbolRate:
            return Number(r.SymbolRate, cell, 0, "KB");
        case TField::Polarity:
            return Label(r.Polarity, cell, Labels(PolarityText, 4));
        default:
            return std::nullopt;
        }
    } else if constexpr (std::is_same_v<Rec, TChannelSRec>) {
        switch (field) {
        case TField::ChannelSatellite:
            // Starts a fresh mark for every satellite, so the TP cell read later sees only the
            // satellites this cell names.
            channelSatellites.assign(m_db.SatCount, false);
            if (!SatelliteNamed(cell, &channelSatellites))
                return TCellError{TextId::PasteUnknownSatellite, {std::string(cell)}};
            return std::nullopt;
        case TField::TP:
            return Transponder(r.TPIndex, cell);
        case TField::Name:
            return Name(r.Name, cell);
        case TField::SID:
            return Pid(r.SID, cell);
        default:
            return Service(r, field, cell);
        }
    } else if constexpr (std::is_same_v<Rec, TFreqEntry>) {
        // The terrestrial plan grid uses that band's texts and bandwidths; any other plan grid
        // uses cable's.
        const TBand& band = m_target.grid == TGridId::PlanT ? TerrestrialBand() : CableBand();
        switch (field) {
        case TField::PlanSystem: {
            std::uint8_t system = 0;
            // Code 0 is the band's analog text, 1 its digital text.
            if (auto error = Label(system, cell, {band.analogText, band.digitalText}))
                return error;
            r.System = system;
            return std::nullopt;
        }
        case TField::Name:
            return Name(r.Name, cell);
        case TField::BandFrequency:
            return Number(r.Frequency, cell, 3, "MHz");
        case TField::BandwidthOrAudio:
            // A digital entry shows its bandwidth, an analog one its sound carrier in tenths of a MHz.
            if (r.System != 0)
                return Bandwidth(r.Bandwidth, cell, band);
            return Number(r.AudioFreq, cell, 1, "MHz");
        default:
            return std::nullopt;
        }
    } else {
        const TBand& band = m_target.grid == TGridId::ChannelT ? TerrestrialBand() : CableBand();
        switch (field) {
        case TField::ChannelSystem:
            // Only terrestrial channels store a system; a cable row's system cell is accepted and
            // dropped.
            if constexpr (std::is_same_v<Rec, TChannelTRec>)
                return Label(r.System, cell, {"DVB-T", "DVB-T2"});
            return std::nullopt;
        case TField::PlanChannel:
            return Name(r.PlanChannel, cell);
        case TField::BandFrequency:
            return Number(r.Frequency, cell, 3, "MHz");
        case TField::Bandwidth:
            return Bandwidth(r.Bandwidth, cell, band);
        case TField::Name:
            return Name(r.Name, cell);
        default:
            return Service(r, field, cell);
        }
    }
}

// ---- The table ----

bool IsEmptyRow(const TTableRow& row) {
    return std::all_of(row.cells.begin(), row.cells.end(), [](const std::string& c) { return Trim(c).empty(); });
}

// The records a new row starts from: what the Insert command appends.
template <class Rec>
Rec NewRecord(const TDatabase& db, TListId list, int plan, std::size_t k) {
    if constexpr (std::is_same_v<Rec, TSATRec>)
        return DefaultSatellite();
    else if constexpr (std::is_same_v<Rec, TTPRec>)
        return DefaultTP();
    else if constexpr (std::is_same_v<Rec, TChannelSRec>)
        return DefaultChannelS();
    else if constexpr (std::is_same_v<Rec, TChannelTRec>)
        return DefaultChannelT();
    else if constexpr (std::is_same_v<Rec, TChannelCRec>)
        return DefaultChannelC();
    else {
        // The spare byte the slot holds stays, as Insert keeps it.
        const TFreqPlan& p = (list == TListId::PlansT ? db.FreqPlansT : db.FreqPlansC)[static_cast<std::size_t>(plan)];
        // `k` counts the records already read, so each new entry takes the spare byte of the slot
        // it will fill: with 3 entries present, the first new one reads slot 3's.
        const std::size_t slot = p.EntryCount + k;
        return DefaultPlanEntry(slot < TFreqPlan::EntryCapacity ? p.Entries[slot].EntrySpare : 0);
    }
}

// Converts rows from `first` onward into `out`, one default record per non-blank row, cell by cell
// in the order of `uses`. The first cell that cannot be taken refuses the whole table, naming the
// row's line, the cell's position counted from 1 and the column's caption.
template <class Rec>
std::optional<TTableRefusal> Convert(const TDatabase& db, const TTableTarget& target, TListId list, int plan,
                                     const std::vector<TTableRow>& rows, std::size_t first,
                                     const std::vector<TColumnUse>& uses, const std::vector<std::string>& captions,
                                     std::vector<Rec>& out) {
    TConverter convert(db, target);
    for (std::size_t r = first; r < rows.size(); ++r) {
        const TTableRow& row = rows[r];
        if (IsEmptyRow(row))
            continue;
        Rec rec = NewRecord<Rec>(db, list, plan, out.size());
        convert.channelSatellites.clear();
        bool satelliteGiven = false;
        bool tpGiven = false;
        for (const TColumnUse& u : uses) {
            // A short row leaves the missing fields at their defaults.
            if (u.cell >= static_cast<int>(row.cells.size()))
                continue;
            const std::string& cell = row.cells[static_cast<std::size_t>(u.cell)];
            // An empty cell gives nothing: the field keeps the new record's value.
            if (Trim(cell).empty() && u.field != TField::Name && u.field != TField::Network &&
                u.field != TField::PlanChannel)
                continue;
            // These note whether the row had a non-blank satellite or transponder cell at all, for
            // the checks after the loop.
            satelliteGiven = satelliteGiven || u.field == TField::Satellite;
            tpGiven = tpGiven || u.field == TField::TP;
            if (std::optional<TCellError> error = convert.Set(rec, u.field, cell))
                return TTableRefusal{error->reason, std::move(error->args), row.line, u.cell + 1,
                                     captions[static_cast<std::size_t>(u.column)]};
        }
        // A transponder row that names no satellite keeps the default satellite index, and is
        // refused when the database has no satellite. Channel rows likewise need a transponder.
        if constexpr (std::is_same_v<Rec, TTPRec>) {
            if (!satelliteGiven && db.SatCount == 0)
                return TTableRefusal{TextId::PasteNoSatellite, {}, row.line, 0, {}};
        }
        if constexpr (std::is_same_v<Rec, TChannelSRec>) {
            if (!tpGiven && db.TPCount == 0)
                return TTableRefusal{TextId::PasteNoTransponder, {}, row.line, 0, {}};
        }
        out.push_back(rec);
    }
    return std::nullopt;
}

// Copies the records behind the list's current ones and raises its count, stopping once the array
// is full.
template <class Rec>
void Append(TDatabase& db, TListId list, int plan, const std::vector<Rec>& records) {
    const auto add = [&](auto& array, auto& count) {
        for (const Rec& r : records) {
            if (count >= array.size())
                return;
            array[count] = r;
            ++count;
        }
    };
    if constexpr (std::is_same_v<Rec, TSATRec>)
        add(db.SatList, db.SatCount);
    else if constexpr (std::is_same_v<Rec, TTPRec>)
        add(db.TPList, db.TPCount);
    else if constexpr (std::is_same_v<Rec, TChannelSRec>)
        add(db.ChannelsS, db.ChannelSCount);
    else if constexpr (std::is_same_v<Rec, TChannelTRec>)
        add(db.ChannelsT, db.ChannelTCount);
    else if constexpr (std::is_same_v<Rec, TChannelCRec>)
        add(db.ChannelsC, db.ChannelCCount);
    else {
        TFreqPlan& p = (list == TListId::PlansT ? db.FreqPlansT : db.FreqPlansC).at(static_cast<std::size_t>(plan));
        add(p.Entries, p.EntryCount);
    }
}

} // namespace

std::vector<TTableRow> SplitTabText(std::string_view text) {
    return Split(text, '\t');
}

std::vector<TTableRow> SplitCsvText(std::string_view text) {
    // A UTF-8 byte order mark is dropped before the separator is chosen from the first line.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return Split(text, CsvSeparator(text));
}

std::size_t TTableRead::Count() const {
    return std::visit([](const auto& v) { return v.size(); }, records);
}

// Refuses on a list that takes no rows, on an unknown caption or a stray cell, on the first cell
// that cannot be converted, and when the records would not fit. A refused result carries the
// refusal.
TTableRead ReadTable(const TDatabase& db, const TTableTarget& target, const std::vector<TTableRow>& rows) {
    const TGridTable& table = GridTable(target.grid);
    TTableRead result;
    result.list = table.list;
    const bool plans = table.list == TListId::PlansT || table.list == TListId::PlansC;
    // Plan lists get the requested plan kept within 0 to PlanCount-1; other lists get -1.
    result.plan = plans ? std::clamp<int>(target.plan, 0, int(TDatabase::PlanCount) - 1) : -1;
    // Returns a copy of the result with its refusal set; records read before the refusal may still
    // be in it.
    const auto refuse = [&](TTableRefusal refusal) {
        result.refusal = std::move(refusal);
        return result;
    };
    if (InsertCapacity(table.list) == 0)
        return refuse({TextId::PasteNoRows});

    // The captions each column answers to: English, then every other language.
    std::vector<std::vector<std::string_view>> names(table.columns.size());
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        names[c].push_back(table.columns[c].caption);
        for (const TTableLanguage& language : target.languages) {
            if (c < language.captions.size() && !language.captions[c].empty())
                names[c].push_back(language.captions[c]);
        }
    }
    // The first column in grid order any of whose names matches, ignoring case and surrounding
    // blanks; -1 for none.
    const auto columnOf = [&](std::string_view text) {
        for (std::size_t c = 0; c < names.size(); ++c) {
            for (const std::string_view name : names[c]) {
                if (SameText(text, name))
                    return static_cast<int>(c);
            }
        }
        return -1;
    };
    // A refusal names the column as the table did, or else as the interface language (the first) does.
    std::vector<std::string> captions;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const bool translated = !target.languages.empty() && c < target.languages.front().captions.size() &&
                                !target.languages.front().captions[c].empty();
        captions.emplace_back(translated ? target.languages.front().captions[c] : table.columns[c].caption);
    }

    // Leading blank rows are passed over; the first non-blank row is where a caption line may be.
    std::size_t first = 0;
    while (first < rows.size() && IsEmptyRow(rows[first]))
        ++first;
    if (first == rows.size())
        return refuse({TextId::PasteNoRows});

    // A first line most of whose cells are captions is the caption line, and then all must be.
    std::vector<TColumnUse> uses;
    const TTableRow& head = rows[first];
    int named = 0;
    int filled = 0;
    for (const std::string& cell : head.cells) {
        if (!Trim(cell).empty()) {
            ++filled;
            named += columnOf(cell) >= 0 ? 1 : 0;
        }
    }
    // Strictly more than half the non-blank cells must be captions. With 5 filled cells, 3
    // captions make a caption line, and the first of the other 2 is refused as unknown; 2 captions
    // make it data.
    if (named * 2 > filled) {
        for (std::size_t k = 0; k < head.cells.size(); ++k) {
            if (Trim(head.cells[k]).empty())
                continue;
            const int c = columnOf(head.cells[k]);
            if (c < 0)
                return refuse({TextId::PasteUnknownCaption,
                               {std::string(Trim(head.cells[k]))},
                               head.line,
                               static_cast<int>(k) + 1,
                               std::string(Trim(head.cells[k]))});
            // Each caption fixes which grid column its cell position fills in every row below;
            // blank caption cells leave their position unread.
            uses.push_back({c, static_cast<int>(k), TField::Ignore});
            // From here on, refusals name this column as the caption line wrote it.
            captions[static_cast<std::size_t>(c)] = Trim(head.cells[k]);
        }
        ++first;
    } else {
        // target.columns gives the grid column for each cell position, or the grid's own order
        // when it is empty. A position with an index outside the grid is read by no field but
        // still counts as a column.
        std::vector<int> order = target.columns;
        if (order.empty()) {
            order.resize(table.columns.size());
            std::iota(order.begin(), order.end(), 0);
        }
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (order[k] >= 0 && order[k] < static_cast<int>(table.columns.size()))
                uses.push_back({order[k], static_cast<int>(k), TField::Ignore});
        }
        // A cell beyond the last column would be silently lost.
        for (std::size_t r = first; r < rows.size(); ++r) {
            // Only non-blank cells past the last position are refused, so the empty cell a
            // trailing separator gives is allowed.
            for (std::size_t k = order.size(); k < rows[r].cells.size(); ++k) {
                if (!Trim(rows[r].cells[k]).empty())
                    return refuse({TextId::PasteTooManyCells,
                                   {std::string(Trim(rows[r].cells[k]))},
                                   rows[r].line,
                                   static_cast<int>(k) + 1,
                                   {}});
            }
        }
    }
    // Fields come from the grid's English caption, whatever language the caption line used.
    for (TColumnUse& u : uses)
        u.field = FieldOf(target.grid, table.columns[static_cast<std::size_t>(u.column)].caption);
    // Stable, so cells keep row order within a pass while pass-1 fields move behind all others. A
    // TP cell left of the Satellite cell is still read after it.
    std::stable_sort(uses.begin(), uses.end(),
                     [](const TColumnUse& a, const TColumnUse& b) { return Pass(a.field) < Pass(b.field); });

    const auto convert = [&](auto& records) {
        return Convert(db, target, table.list, result.plan, rows, first, uses, captions, records);
    };
    std::optional<TTableRefusal> refusal;
    switch (table.list) {
    case TListId::Satellites:
        refusal = convert(result.records.emplace<std::vector<TSATRec>>());
        break;
    case TListId::Transponders:
        refusal = convert(result.records.emplace<std::vector<TTPRec>>());
        break;
    case TListId::ChannelsS:
        refusal = convert(result.records.emplace<std::vector<TChannelSRec>>());
        break;
    case TListId::PlansT:
    case TListId::PlansC:
        refusal = convert(result.records.emplace<std::vector<TFreqEntry>>());
        break;
    case TListId::ChannelsT:
        refusal = convert(result.records.emplace<std::vector<TChannelTRec>>());
        break;
    case TListId::ChannelsC:
        refusal = convert(result.records.emplace<std::vector<TChannelCRec>>());
        break;
    default:
        break;
    }
    if (refusal)
        return refuse(std::move(*refusal));
    const std::size_t count = result.Count();
    // Every row after the caption line, if any, was blank.
    if (count == 0)
        return refuse({TextId::PasteNoRows});
    // Counts the records already in the list plus the new ones: with 98 present and 5 read, 103 is
    // the number reported against the capacity.
    const std::size_t after = RecordCount(db, table.list, std::max(result.plan, 0)) + count;
    if (after > InsertCapacity(table.list)) {
        if (plans) {
            const TFreqPlan& p =
                (table.list == TListId::PlansT ? db.FreqPlansT : db.FreqPlansC)[static_cast<std::size_t>(result.plan)];
            return refuse(
                {TextId::TuningPlanTooLong,
                 {Latin1ToUtf8(NameToStr(p.Name)), std::to_string(after), std::to_string(TFreqPlan::EntryCapacity)}});
        }
        // Other lists are named in English here; RefusalText puts the name into the interface
        // language.
        return refuse({TextId::TuningOverCapacity,
                       {EnglishText(ListNameText(table.list)), std::to_string(after),
                        std::to_string(InsertCapacity(table.list))}});
    }
    return result;
}

// Formats the reason with its arguments. When the refusal has a line, the message names that line,
// adding the cell number and column caption when the column is known.
std::string RefusalText(const TTextConstants& texts, const TTableRefusal& refusal) {
    std::vector<std::string> args = refusal.args;
    // The list's name is given in English by the reader and shown in the interface language.
    if (refusal.reason == TextId::TuningOverCapacity && !args.empty()) {
        // Swaps the English list name, matched against each record list, for its text in the
        // interface language.
        for (const TListId list :
             {TListId::Satellites, TListId::Transponders, TListId::ChannelsS, TListId::ChannelsT, TListId::ChannelsC}) {
            if (args[0] == EnglishText(ListNameText(list)))
                args[0] = texts.Text(ListNameText(list));
        }
    }
    const std::string reason = FormatText(texts.Text(refusal.reason), args);
    if (refusal.line <= 0)
        return reason;
    if (refusal.column <= 0)
        return texts.Format(TextId::PasteLineRefused, {std::to_string(refusal.line), reason});
    return texts.Format(TextId::PasteRowRefused,
                        {std::to_string(refusal.line), std::to_string(refusal.column), refusal.caption, reason});
}

// Appends the records, then, when `after` falls before the old end, moves the added block to just
// behind record `after`; returns the first new index. Example: with 10 records, after=3 and 2 new
// records, they are appended at 10 and 11, `at` is 4, and the reorder moves them to 4 and 5.
int InsertRecords(TDatabase& db, TListId list, int plan, const TTableRecords& records, int after) {
    const std::size_t count = RecordCount(db, list, std::max(plan, 0));
    std::visit([&](const auto& v) { Append(db, list, plan, v); }, records);
    const std::size_t now = RecordCount(db, list, std::max(plan, 0));
    const std::size_t at = static_cast<std::size_t>(std::clamp<int>(after + 1, 0, static_cast<int>(count)));
    // When `at` equals the old count the records already sit at the end and no reorder is needed.
    if (at < count) {
        // The block is what the append really added, taken from the list's length, so records that
        // did not fit are not counted.
        std::vector<int> added(now - count);
        std::iota(added.begin(), added.end(), static_cast<int>(count));
        const std::vector<std::size_t> order = BlockMoveOrder(now, added, at);
        ReorderList(db, list, plan, order);
    }
    return static_cast<int>(at);
}

} // namespace ix
