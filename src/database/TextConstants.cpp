/*
 * Looks up the text for a TextId or key, preferring a translation set through SetTranslation and
 * otherwise taking the English default from kTextConstants. FormatText fills numbered placeholders
 * in a single left-to-right scan, and a static_assert ties the table order to the enum.
 */
#include "database/TextConstants.h"

namespace db {

std::string TTextConstants::Text(TextId id) const {
    // Indexes the table by the enum value, so id must be a valid TextId. The lookup then goes by
    // key, so a translation only has to be stored under the key.
    const TTextConstant& c = kTextConstants[static_cast<std::size_t>(id)];
    return Text(c.key);
}

// A translation wins over the English default. A key that is in neither gives an empty string.
std::string TTextConstants::Text(std::string_view key) const {
    // The map's transparent comparator lets a string_view key be looked up without building a
    // std::string.
    if (const auto it = m_translations.find(key); it != m_translations.end())
        return it->second;
    for (const TTextConstant& c : kTextConstants) {
        if (key == c.key)
            return c.english;
    }
    return {};
}

std::string TTextConstants::Format(TextId id, std::initializer_list<std::string_view> args) const {
    return FormatText(Text(id), args);
}

namespace {

template <class Args>
std::string Fill(std::string_view pattern, const Args& args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A lone '%' at the very end is copied unchanged.
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        const char next = pattern[i + 1];
        if (next == '%') {
            out += '%';
            ++i;
        } else if (next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < args.size()) {
            out += *(args.begin() + (next - '1'));
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    return Fill(pattern, args);
}

std::string FormatText(std::string_view pattern, std::span<const std::string> args) {
    return Fill(pattern, args);
}

// Replaces any earlier translation for the same key. Any key is accepted, including one that is
// not in the table.
void TTextConstants::SetTranslation(std::string_view key, std::string text) {
    m_translations.insert_or_assign(std::string(key), std::move(text));
}

void TTextConstants::ClearTranslations() {
    m_translations.clear();
}

std::string RecordCaption(const TTextConstants& texts, TextId id, int index) {
    return texts.Text(id) + " (" + std::to_string(index + 1) + ")";
}

std::string TwoLineMessage(const TTextConstants& texts, TextId first, TextId second) {
    // Line feed then carriage return, in this order: the meter's tools have always built it so.
    return texts.Text(first) + "\n\r" + texts.Text(second);
}

namespace {
// Fails if any entry's id differs from its position. Unfilled array slots have id 0, so an array
// longer than its listed entries also fails.
constexpr bool TableFollowsEnum() {
    for (std::size_t i = 0; i < kTextConstants.size(); ++i) {
        if (static_cast<std::size_t>(kTextConstants[i].id) != i)
            return false;
    }
    return true;
}
static_assert(TableFollowsEnum(), "kTextConstants must list the constants in TextId order");
} // namespace

} // namespace db
