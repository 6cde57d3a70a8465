// DVBv5 scan tables, as the Linux DVB tools keep them: blocks headed "[CHANNEL]" or "[CH21]", each of
// KEY = VALUE lines. FREQUENCY is kHz for satellite systems and Hz for terrestrial and cable ones; a
// satellite table says nothing about its orbital position (its file name usually does).

#include "interchange/TuningFormats.h"
#include "interchange/TuningParse.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace ix {

namespace {

// A value with the line it stood on, so that a skip names the bad value's own line rather than the
// block header's.
struct TValue {
    std::string text;
    int line = 0;
};

// The keys are upper-cased when stored. std::less<> lets Find look up a string_view without
// building a string.
struct TBlock {
    std::string name;
    int line = 0;
    std::map<std::string, TValue, std::less<>> keys;

    const TValue* Find(std::string_view key) const {
        const auto it = keys.find(key);
        return it == keys.end() ? nullptr : &it->second;
    }
};

// Works byte by byte; the unsigned char parameter keeps bytes above 127 valid arguments to
// std::toupper.
std::string Upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

template <class T>
struct TWord {
    const char* text;
    T value;
};

// Comparison is exact after trimming and upper-casing, so "DVBS" never matches "DVBS2", and the
// order of entries does not matter. All four cable spellings give DvbC.
constexpr TWord<TDeliverySystem> kSystems[] = {
    {"DVBS", TDeliverySystem::DvbS},          {"DVBS2", TDeliverySystem::DvbS2},
    {"DVBT", TDeliverySystem::DvbT},          {"DVBT2", TDeliverySystem::DvbT2},
    {"DVBC/ANNEX_A", TDeliverySystem::DvbC},  {"DVBC/ANNEX_C", TDeliverySystem::DvbC},
    {"DVBC/ANNEX_AC", TDeliverySystem::DvbC}, {"DVBC", TDeliverySystem::DvbC},
};

constexpr TWord<TPolarization> kPolarizations[] = {
    {"HORIZONTAL", TPolarization::Horizontal},
    {"VERTICAL", TPolarization::Vertical},
    {"LEFT", TPolarization::Left},
    {"RIGHT", TPolarization::Right},
};

constexpr TWord<TModulation> kModulations[] = {
    {"QPSK", TModulation::Qpsk},      {"PSK/8", TModulation::Psk8},     {"APSK/16", TModulation::Apsk16},
    {"APSK/32", TModulation::Apsk32}, {"QAM/16", TModulation::Qam16},   {"QAM/32", TModulation::Qam32},
    {"QAM/64", TModulation::Qam64},   {"QAM/128", TModulation::Qam128}, {"QAM/256", TModulation::Qam256},
};

// "NONE" is its own value, distinct from the TFec::Auto that Optional gives for a missing or
// unknown word.
constexpr TWord<TFec> kFecs[] = {
    {"NONE", TFec::None}, {"1/2", TFec::F1_2}, {"2/3", TFec::F2_3}, {"3/4", TFec::F3_4}, {"5/6", TFec::F5_6},
    {"7/8", TFec::F7_8},  {"8/9", TFec::F8_9}, {"3/5", TFec::F3_5}, {"4/5", TFec::F4_5}, {"9/10", TFec::F9_10},
};

// For example, " qpsk " is trimmed and upper-cased to "QPSK", which matches.
template <class T, std::size_t N>
std::optional<T> Word(const TWord<T> (&table)[N], std::string_view text) {
    const std::string upper = Upper(parse::Trim(text));
    for (const TWord<T>& w : table) {
        if (upper == w.text)
            return w.value;
    }
    return std::nullopt;
}

// The reader's view of one block: a value it needs, or the reason the block is skipped.
class TBlockReader {
public:
    TBlockReader(const TBlock& block, std::vector<TSkipped>& skipped)
        : m_block(block)
        , m_skipped(skipped) {}

    bool failed() const { return m_failed; }

    // Once the block has failed, it returns null and records nothing more. A missing key is
    // reported at the block's header line, since it has no line of its own.
    const std::string* Text(std::string_view key) {
        if (m_failed)
            return nullptr;
        if (const TValue* v = m_block.Find(key))
            return &v->text;
        Fail(m_block.line, TextId::TuningSkipMissing, {std::string(key)});
        return nullptr;
    }

    // Gives 0 on any failure, so callers check failed() before using the value. A value above
    // UINT32_MAX, such as "4294967296", fails. Find cannot return null here, because Text has just
    // found the key.
    std::uint32_t Number(std::string_view key) {
        const std::string* text = Text(key);
        if (!text)
            return 0;
        const std::optional<std::uint64_t> n = parse::Unsigned(*text);
        if (!n || *n > UINT32_MAX) {
            Fail(m_block.Find(key)->line, TextId::TuningSkipValue, {std::string(key), parse::Excerpt(*text)});
            return 0;
        }
        return static_cast<std::uint32_t>(*n);
    }

    // A required key: an unknown word fails the block, unlike Optional, which never fails.
    template <class T, std::size_t N>
    T Choice(std::string_view key, const TWord<T> (&table)[N]) {
        const std::string* text = Text(key);
        if (!text)
            return T{};
        if (const std::optional<T> v = Word(table, *text))
            return *v;
        Fail(m_block.Find(key)->line, TextId::TuningSkipValue, {std::string(key), parse::Excerpt(*text)});
        return T{};
    }

    // A value the meter does not keep: a word this reader does not know is taken as "automatic".
    template <class T, std::size_t N>
    T Optional(std::string_view key, const TWord<T> (&table)[N], T fallback) {
        const TValue* v = m_block.Find(key);
        return v ? Word(table, v->text).value_or(fallback) : fallback;
    }

    // Only the first reason is recorded, so each skipped block yields exactly one entry; later
    // calls only keep the flag set.
    void Fail(int line, TextId reason, std::vector<std::string> args) {
        if (!m_failed)
            m_skipped.push_back(parse::Skip(line, reason, std::move(args)));
        m_failed = true;
    }
    void Fail(const TSkipped& skip) {
        if (!m_failed)
            m_skipped.push_back(skip);
        m_failed = true;
    }

private:
    const TBlock& m_block;
    std::vector<TSkipped>& m_skipped;
    bool m_failed = false;
};

// A block name that names a channel ("CH21", "K05") rather than just saying "CHANNEL".
std::string EntryName(const std::string& blockName) {
    // Compares the upper-cased name, so "[channel]" also gives an empty name.
    return Upper(blockName) == "CHANNEL" ? std::string() : parse::AsUtf8(blockName);
}

void ReadBlock(const TBlock& block, TTuningSet& set) {
    TBlockReader r(block, set.skipped);
    const std::string* systemText = r.Text("DELIVERY_SYSTEM");
    if (!systemText)
        return;
    const std::optional<TDeliverySystem> system = Word(kSystems, *systemText);
    if (!system) {
        r.Fail(block.Find("DELIVERY_SYSTEM")->line, TextId::TuningSkipSystem, {parse::Excerpt(*systemText)});
        return;
    }
    // Read before the branch, so a missing FREQUENCY fails the block for every system.
    const std::uint32_t frequency = r.Number("FREQUENCY");
    if (*system == TDeliverySystem::DvbS || *system == TDeliverySystem::DvbS2) {
        TTransponder tp;
        tp.line = block.line;
        tp.system = *system;
        tp.frequencyKHz = frequency;
        tp.polarization = r.Choice("POLARIZATION", kPolarizations);
        tp.symbolRate = r.Number("SYMBOL_RATE");
        tp.fec = r.Optional("INNER_FEC", kFecs, TFec::Auto);
        tp.modulation = r.Optional("MODULATION", kModulations, TModulation::Auto);
        if (r.failed())
            return;
        if (std::optional<TSkipped> skip =
                parse::CheckSatelliteTransponder(tp, block.line, {"FREQUENCY", "SYMBOL_RATE"}))
            return r.Fail(*skip);
        // The table names no orbital position, so every satellite block adds to one satellite,
        // which is created at the first such block and carries that block's line.
        if (set.satellites.empty())
            set.satellites.emplace_back().line = block.line;
        set.satellites.front().transponders.push_back(std::move(tp));
        return;
    }
    TBandEntry e;
    e.line = block.line;
    e.name = EntryName(block.name);
    e.system = *system;
    e.frequencyKHz = static_cast<std::uint32_t>(parse::BandFrequencyKHz(frequency));
    const bool cable = *system == TDeliverySystem::DvbC;
    if (cable) {
        e.symbolRate = r.Number("SYMBOL_RATE");
        e.modulation = r.Optional("MODULATION", kModulations, TModulation::Auto);
    } else {
        // For example, 8000000 Hz becomes 8000 kHz. The failed() check also keeps Find from
        // running on a BANDWIDTH_HZ that is absent, where it would return null.
        e.bandwidthKHz = static_cast<std::uint32_t>(parse::RoundDiv(r.Number("BANDWIDTH_HZ"), 1000));
        if (!r.failed() && !parse::IsTerrestrialBandwidth(e.bandwidthKHz))
            r.Fail(block.Find("BANDWIDTH_HZ")->line, TextId::TuningSkipValue,
                   {"BANDWIDTH_HZ", block.Find("BANDWIDTH_HZ")->text});
    }
    if (r.failed())
        return;
    if (std::optional<TSkipped> skip = parse::CheckBandFrequency(e.frequencyKHz, block.line, "FREQUENCY"))
        return r.Fail(*skip);
    const TBandKind band = cable ? TBandKind::Cable : TBandKind::Terrestrial;
    // Entries are grouped into one table per band kind, created at the first block of that kind.
    auto table =
        std::find_if(set.tables.begin(), set.tables.end(), [&](const TBandTable& t) { return t.band == band; });
    if (table == set.tables.end()) {
        table = set.tables.emplace(set.tables.end());
        table->band = band;
        table->line = block.line;
    }
    table->entries.push_back(std::move(e));
}

} // namespace

// Works in two passes: the first gathers blocks and skips malformed lines, the second reads each
// block. Key lines before any header are skipped. A header missing its ']' starts no block, so the
// lines under it go to the block before it.
TTuningRead ReadDvbV5(std::span<const std::uint8_t> bytes) {
    TTuningRead read;
    read.set.format = TTuningFormat::DvbV5;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<TBlock> blocks;
    for (const parse::TLine& line : parse::SplitLines(text)) {
        const std::string_view t = parse::Trim(line.text);
        if (t.empty() || t.front() == '#')
            continue;
        if (t.front() == '[') {
            if (t.back() != ']') {
                read.set.skipped.push_back(parse::Skip(line.number, TextId::TuningSkipLine, {parse::Excerpt(t)}));
                continue;
            }
            TBlock& block = blocks.emplace_back();
            // The name is trimmed inside the brackets: "[ CH21 ]" gives "CH21".
            block.name = parse::Trim(t.substr(1, t.size() - 2));
            block.line = line.number;
            continue;
        }
        const std::size_t eq = t.find('=');
        if (eq == std::string_view::npos || blocks.empty()) {
            read.set.skipped.push_back(parse::Skip(line.number, TextId::TuningSkipLine, {parse::Excerpt(t)}));
            continue;
        }
        // Keys are trimmed and upper-cased; values are only trimmed. A key repeated within a block
        // keeps its last value.
        blocks.back().keys.insert_or_assign(Upper(parse::Trim(t.substr(0, eq))),
                                            TValue{std::string(parse::Trim(t.substr(eq + 1))), line.number});
    }
    for (const TBlock& block : blocks)
        ReadBlock(block, read.set);
    // Lines are reported in file order, whichever step found them.
    std::stable_sort(read.set.skipped.begin(), read.set.skipped.end(),
                     [](const TSkipped& a, const TSkipped& b) { return a.line < b.line; });
    // Line skips were pushed in the first pass and block skips in the second; the stable sort
    // interleaves them by line and keeps the order of entries on the same line.
    return read;
}

} // namespace ix
