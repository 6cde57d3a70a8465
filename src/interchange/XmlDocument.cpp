#include "interchange/XmlDocument.h"

#include <algorithm>

namespace ix::xml {

std::optional<TReadError> TDocument::Load(std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Lists written in an 8-bit code page (declared ISO-8859-1 or not declared at all) are taken as
    // Latin-1 and converted here, so that the parser sees UTF-8 only and its offsets are offsets into
    // m_text, which the line index counts.
    m_text = parse::AsUtf8(text);
    m_lines.emplace(m_text);
    // parse_default leaves out parse_doctype: a <!DOCTYPE ...> with its internal subset is skipped
    // unread. pugixml loads no external DTD and never expands an entity other than the five predefined
    // ones and character references, so no declaration in a file can make the document grow.
    const pugi::xml_parse_result result =
        m_doc.load_buffer(m_text.data(), m_text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        const int line = m_lines->LineOf(static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0)));
        return TReadError{line, TextId::TuningNotWellFormed, {std::to_string(line), result.description()}};
    }
    return std::nullopt;
}

int TDocument::LineOf(pugi::xml_node node) const {
    const std::ptrdiff_t offset = node.offset_debug();
    return offset < 0 || !m_lines ? 0 : m_lines->LineOf(static_cast<std::size_t>(offset));
}

TNumber RequiredNumber(pugi::xml_node node, const char* name, int line) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return {std::nullopt, parse::Skip(line, TextId::TuningSkipMissing, {name})};
    if (const std::optional<std::int64_t> v = parse::Signed(a.value()))
        return {v, std::nullopt};
    return {std::nullopt, parse::Skip(line, TextId::TuningSkipValue, {name, parse::Excerpt(a.value())})};
}

TNumber OptionalNumber(pugi::xml_node node, const char* name, std::int64_t fallback, int line) {
    if (!node.attribute(name))
        return {fallback, std::nullopt};
    return RequiredNumber(node, name, line);
}

} // namespace ix::xml
