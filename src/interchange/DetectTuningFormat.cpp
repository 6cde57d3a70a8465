#include "interchange/TuningFormats.h"
#include "interchange/TuningParse.h"

namespace ix {

namespace {

// The name of the first element, past the XML declaration, comments, processing instructions and a
// DOCTYPE (its internal subset included); empty when the text ends first or is no XML.
std::string_view FirstElementName(std::string_view s) {
    while (true) {
        s = parse::Trim(s);
        if (!s.starts_with('<'))
            return {};
        std::string_view end;
        if (s.starts_with("<?"))
            end = "?>";
        else if (s.starts_with("<!--"))
            end = "-->";
        else if (s.starts_with("<!")) {
            // A DOCTYPE ends at the '>' after its internal subset, if it has one.
            const std::size_t bracket = s.find('[');
            const std::size_t close = s.find('>');
            end = bracket != std::string_view::npos && bracket < close ? "]>" : ">";
        } else {
            s.remove_prefix(1);
            const std::size_t stop = s.find_first_of(" \t\r\n/>");
            return stop == std::string_view::npos ? std::string_view() : s.substr(0, stop);
        }
        const std::size_t at = s.find(end);
        if (at == std::string_view::npos)
            return {};
        s.remove_prefix(at + end.size());
    }
}

std::size_t Count(std::string_view s, char c) {
    std::size_t n = 0;
    for (const char x : s)
        n += x == c;
    return n;
}

} // namespace

TTuningFormat DetectTuningFormat(std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (parse::Trim(text).starts_with('<')) {
        const std::string_view root = FirstElementName(text);
        if (root == "satellites")
            return TTuningFormat::SatellitesXml;
        if (root == "locations")
            return TTuningFormat::TerrestrialXml;
        if (root == "cables")
            return TTuningFormat::CablesXml;
        return TTuningFormat::Unknown;
    }
    // The first line that says something: a DVBv5 block header, or a channels.conf service line (group
    // lines and comments are passed over).
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = parse::Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ':')
            continue;
        if (line.front() == '[')
            return line.back() == ']' ? TTuningFormat::DvbV5 : TTuningFormat::Unknown;
        if (Count(line, ':') + 1 == 13) {
            const std::size_t first = line.find(':');
            const std::string_view frequency = line.substr(first + 1, line.find(':', first + 1) - first - 1);
            if (parse::Unsigned(frequency))
                return TTuningFormat::VdrChannels;
        }
        return TTuningFormat::Unknown;
    }
    return TTuningFormat::Unknown;
}

} // namespace ix
