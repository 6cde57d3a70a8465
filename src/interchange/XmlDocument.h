#pragma once

// Loading XML for the readers: pugixml over a UTF-8 copy of the bytes, with every node's line at hand.
// Internal to the interchange library.

#include "interchange/TuningParse.h"
#include "interchange/TuningSet.h"

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ix::xml {

class TDocument {
public:
    // Parses `bytes`; the error names the line where the XML stops being well-formed.
    std::optional<TReadError> Load(std::span<const std::uint8_t> bytes);

    pugi::xml_node Root() const { return m_doc.document_element(); }
    int LineOf(pugi::xml_node node) const;

private:
    std::string m_text;
    std::optional<parse::TLineIndex> m_lines;
    pugi::xml_document m_doc;
};

// An attribute that must be there and be a number: the value, or the reason to skip `line`.
struct TNumber {
    std::optional<std::int64_t> value;
    std::optional<TSkipped> skip;
};
TNumber RequiredNumber(pugi::xml_node node, const char* name, int line);
// An attribute that may be missing (`fallback` then); a value that is no number is a reason to skip.
TNumber OptionalNumber(pugi::xml_node node, const char* name, std::int64_t fallback, int line);

} // namespace ix::xml
