// The Excel 97-2003 writer: BIFF8 records in the stream "Workbook" of an OLE2 compound document.
// Besides what every reader needs (BOF, BOUNDSHEET, SST, DIMENSIONS, cells, EOF) it writes the records
// Excel itself always writes (CODEPAGE, WINDOW1, the default fonts and XFs, STYLE, EXTSST, WINDOW2). Text
// cells are LABELSST records; number cells are NUMBER records whose XF names a FORMAT that shows the number
// as the grid does.

#include "interchange/sheets/SheetInternal.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace ix {

namespace SheetDetail {
namespace {

// Record data beyond this goes into CONTINUE records.
constexpr std::size_t kMaxRecordData = 8224;

enum : std::uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kExtSst = 0x00FF,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kWindow2 = 0x023E,
};

// Cell XFs follow the 15 style XFs Excel expects.
constexpr unsigned kCellXf = 15;
constexpr unsigned kHeaderXf = 16;
constexpr unsigned kFirstNumberXf = 17; // one for each number format the sheet uses
// Number formats of a workbook's own are numbered from 164; those below are built in.
constexpr unsigned kFirstCustomFormat = 164;
// Font index 4 does not exist in BIFF: the fifth FONT record is font 5.
constexpr unsigned kBoldFont = 5;
constexpr std::uint32_t kNoString = 0xFFFFFFFF;

class TBiffStream {
public:
    std::vector<std::uint8_t> m_data;

    std::size_t Size() const { return m_data.size(); }
    void U8(unsigned v) { m_data.push_back(static_cast<std::uint8_t>(v)); }
    void U16(unsigned v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void F64(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        U32(static_cast<std::uint32_t>(bits));
        U32(static_cast<std::uint32_t>(bits >> 32));
    }
    void PatchU32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m_data[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    void Begin(std::uint16_t id) {
        m_record = Size();
        U16(id);
        U16(0);
    }
    std::size_t RecordData() const { return Size() - m_record - 4; }
    std::size_t RecordOffset() const { return Size() - m_record; }
    void End() {
        const std::size_t length = RecordData();
        assert(length <= kMaxRecordData);
        m_data[m_record + 2] = static_cast<std::uint8_t>(length & 0xFF);
        m_data[m_record + 3] = static_cast<std::uint8_t>(length >> 8);
    }

    // Characters of a string: one byte each when the option byte says "compressed", else UTF-16LE.
    void Chars(const char16_t* units, std::size_t count, bool compressed) {
        if (compressed) {
            for (std::size_t i = 0; i < count; ++i)
                U8(units[i]);
        } else {
            for (std::size_t i = 0; i < count; ++i)
                U16(units[i]);
        }
    }

    // A string with an 8-bit length (font and sheet names).
    void ShortString(const std::u16string& units) {
        const bool compressed = IsCompressible(units);
        U8(units.size());
        U8(compressed ? 0 : 1);
        Chars(units.data(), units.size(), compressed);
    }

    static bool IsCompressible(const std::u16string& units) {
        return std::all_of(units.begin(), units.end(), [](char16_t u) { return u <= 0xFF; });
    }

private:
    std::size_t m_record = 0;
};

void WriteBof(TBiffStream& s, unsigned type) {
    s.Begin(kBof);
    s.U16(0x0600); // BIFF8
    s.U16(type);
    s.U16(0x0DBB); // build
    s.U16(0x07CC); // year
    s.U32(0);      // file history
    s.U32(0x0006); // lowest BIFF version that can read all records
    s.End();
}

void WriteEof(TBiffStream& s) {
    s.Begin(kEof);
    s.End();
}

void WriteFont(TBiffStream& s, bool bold) {
    s.Begin(kFont);
    s.U16(200);               // 10 pt in twips
    s.U16(bold ? 0x0001 : 0); // old readers take bold from here, newer ones from the weight
    s.U16(0x7FFF);            // automatic colour
    s.U16(bold ? 700 : 400);
    s.U16(0); // no super- or subscript
    s.U8(0);  // no underline
    s.U8(0);  // family
    s.U8(0);  // character set
    s.U8(0);
    s.ShortString(u"Arial");
    s.End();
}

// `usedAttributes` are the XF_DIFF flags: for a cell XF the attributes that differ from its style.
void WriteXf(TBiffStream& s, unsigned font, bool style, unsigned usedAttributes, unsigned numberFormat = 0) {
    s.Begin(kXf);
    s.U16(font);
    s.U16(numberFormat);            // 0: "General"
    s.U16(style ? 0xFFF5 : 0x0001); // locked; a style XF has no parent, a cell XF has the Normal style
    s.U8(0x20);                     // bottom-aligned, general horizontal alignment
    s.U8(0);                        // no rotation
    s.U8(0);                        // no indent
    s.U8(usedAttributes);
    s.U32(0);      // no borders
    s.U32(0);      // no border colours, no fill
    s.U16(0x20C0); // pattern colours: system window text on system window background
    s.End();
}

// The shared string table: strings in order, split over CONTINUE records where one is full. A string's
// header (length and option byte) is never split; the characters that go on in a CONTINUE record are
// preceded by a new option byte, and a UTF-16 character is never cut in half. Every `bucketSize`-th string
// is noted for EXTSST: its stream offset and its offset within the record that holds it.
class TSstWriter {
public:
    struct TBucket {
        std::uint32_t streamOffset;
        std::uint16_t recordOffset;
    };

    TSstWriter(TBiffStream& s, std::size_t bucketSize)
        : m_s(s)
        , m_bucketSize(bucketSize) {}

    void Add(std::string_view utf8) {
        m_units.clear();
        AppendUtf16(utf8, m_units);
        const bool compressed = TBiffStream::IsCompressible(m_units);
        const std::size_t charSize = compressed ? 1 : 2;
        const std::size_t firstChunk = m_units.empty() ? 0 : charSize;
        if (kMaxRecordData - m_s.RecordData() < 3 + firstChunk)
            Continue();
        if (m_count % m_bucketSize == 0)
            m_buckets.push_back(
                {static_cast<std::uint32_t>(m_s.Size()), static_cast<std::uint16_t>(m_s.RecordOffset())});
        ++m_count;
        m_s.U16(m_units.size());
        m_s.U8(compressed ? 0 : 1);
        std::size_t done = 0;
        while (done < m_units.size()) {
            const std::size_t fit = (kMaxRecordData - m_s.RecordData()) / charSize;
            if (fit == 0) {
                Continue();
                m_s.U8(compressed ? 0 : 1);
                continue;
            }
            const std::size_t n = std::min(fit, m_units.size() - done);
            m_s.Chars(m_units.data() + done, n, compressed);
            done += n;
        }
    }

    const std::vector<TBucket>& Buckets() const { return m_buckets; }

private:
    void Continue() {
        m_s.End();
        m_s.Begin(kContinue);
    }

    TBiffStream& m_s;
    std::size_t m_bucketSize;
    std::size_t m_count = 0;
    std::u16string m_units;
    std::vector<TBucket> m_buckets;
};

std::u16string Utf16(std::string_view utf8) {
    std::u16string units;
    AppendUtf16(utf8, units);
    return units;
}

// The BIFF8 "Workbook" stream: workbook globals, then the one worksheet.
std::vector<std::uint8_t> EncodeWorkbookStream(const TSheet& sheet) {
    const std::size_t columns = ColumnCount(sheet);
    const std::size_t firstDataRow = sheet.header.empty() ? 0 : 1;
    const std::size_t rowCount = firstDataRow + sheet.rows.size();

    // Number columns: the cells whose text is a number in the column's format are written as numbers, with
    // an XF of their own for each format the built-in ones do not have.
    const std::vector<TColumnNumbers> numbers = NumberColumns(sheet, columns);
    std::vector<std::string> customFormats;
    std::vector<unsigned> columnXf(columns, kCellXf);
    for (std::size_t c = 0; c < columns; ++c) {
        if (!numbers[c].numeric || numbers[c].excelFormat == "General")
            continue;
        auto found = std::find(customFormats.begin(), customFormats.end(), numbers[c].excelFormat);
        if (found == customFormats.end())
            found = customFormats.insert(customFormats.end(), numbers[c].excelFormat);
        columnXf[c] = kFirstNumberXf + static_cast<unsigned>(found - customFormats.begin());
    }

    // Every non-empty text once in the string table, cells refer to it by index.
    struct TCell {
        std::uint32_t text = kNoString; // or the number's XF when `isNumber`
        bool isNumber = false;
        double number = 0;
    };
    std::vector<std::string_view> strings;
    std::vector<TCell> cells(rowCount * columns);
    std::size_t references = 0;
    {
        std::unordered_map<std::string_view, std::uint32_t> index;
        index.reserve(rowCount * columns);
        const auto note = [&](std::size_t row, const std::vector<std::string>& texts, bool data) {
            for (std::size_t c = 0; c < texts.size(); ++c) {
                if (texts[c].empty())
                    continue;
                TCell& cell = cells[row * columns + c];
                if (data && numbers[c].numeric) {
                    if (const std::optional<double> n = SheetNumber(texts[c], numbers[c].format)) {
                        cell = {columnXf[c], true, *n};
                        continue;
                    }
                }
                const auto [it, added] = index.try_emplace(texts[c], static_cast<std::uint32_t>(strings.size()));
                if (added)
                    strings.push_back(texts[c]);
                cell.text = it->second;
                ++references;
            }
        };
        if (firstDataRow)
            note(0, sheet.header, false);
        for (std::size_t r = 0; r < sheet.rows.size(); ++r)
            note(firstDataRow + r, sheet.rows[r], true);
    }

    TBiffStream s;
    s.m_data.reserve(64 * 1024 + references * 14 + strings.size() * 24);

    WriteBof(s, 0x0005);
    s.Begin(kCodePage);
    s.U16(1200); // UTF-16
    s.End();
    s.Begin(kWindow1);
    s.U16(0);
    s.U16(0);
    s.U16(16000); // window size in twips
    s.U16(9000);
    s.U16(0x0038); // scroll bars and sheet tabs shown
    s.U16(0);      // selected sheet
    s.U16(0);      // first visible tab
    s.U16(1);      // sheets selected
    s.U16(600);    // tab bar width, per mille
    s.End();
    for (int i = 0; i < 4; ++i)
        WriteFont(s, false);
    WriteFont(s, true);
    for (std::size_t i = 0; i < customFormats.size(); ++i) {
        const std::u16string code = Utf16(customFormats[i]);
        const bool compressed = TBiffStream::IsCompressible(code);
        s.Begin(kFormat);
        s.U16(kFirstCustomFormat + i);
        s.U16(code.size());
        s.U8(compressed ? 0 : 1);
        s.Chars(code.data(), code.size(), compressed);
        s.End();
    }
    WriteXf(s, 0, true, 0x00);
    for (int i = 1; i < 15; ++i)
        WriteXf(s, 0, true, 0xF4);
    WriteXf(s, 0, false, 0x00);
    WriteXf(s, kBoldFont, false, 0x08); // the font differs from the Normal style
    for (std::size_t i = 0; i < customFormats.size(); ++i)
        WriteXf(s, 0, false, 0x04, kFirstCustomFormat + i); // the number format differs
    s.Begin(kStyle);
    s.U16(0x8000); // built-in style on XF 0
    s.U8(0);       // "Normal"
    s.U8(0xFF);
    s.End();

    s.Begin(kBoundSheet);
    const std::size_t sheetOffsetAt = s.Size();
    s.U32(0);
    s.U8(0); // visible
    s.U8(0); // worksheet
    s.ShortString(Utf16(SheetName(sheet.name)));
    s.End();

    const std::size_t bucketSize = std::max<std::size_t>(8, (strings.size() + 127) / 128);
    s.Begin(kSst);
    s.U32(static_cast<std::uint32_t>(references));
    s.U32(static_cast<std::uint32_t>(strings.size()));
    TSstWriter sst(s, bucketSize);
    for (const std::string_view text : strings)
        sst.Add(text);
    s.End();
    s.Begin(kExtSst);
    s.U16(bucketSize);
    for (const auto& bucket : sst.Buckets()) {
        s.U32(bucket.streamOffset);
        s.U16(bucket.recordOffset);
        s.U16(0);
    }
    s.End();
    WriteEof(s);

    s.PatchU32(sheetOffsetAt, static_cast<std::uint32_t>(s.Size()));
    WriteBof(s, 0x0010);
    const std::vector<int> widths = ColumnWidths(sheet, columns);
    for (std::size_t c = 0; c < columns; ++c) {
        s.Begin(kColInfo);
        s.U16(c);
        s.U16(c);
        s.U16(widths[c] * 256);
        s.U16(kCellXf);
        s.U16(0);
        s.U16(0);
        s.End();
    }
    s.Begin(kDimensions);
    s.U32(0);
    s.U32(static_cast<std::uint32_t>(rowCount)); // one past the last row
    s.U16(0);
    s.U16(columns); // one past the last column
    s.U16(0);
    s.End();
    for (std::size_t r = 0; r < rowCount; ++r) {
        const unsigned xf = r < firstDataRow ? kHeaderXf : kCellXf;
        for (std::size_t c = 0; c < columns; ++c) {
            const TCell& cell = cells[r * columns + c];
            if (cell.isNumber) {
                s.Begin(kNumber);
                s.U16(r);
                s.U16(c);
                s.U16(cell.text);
                s.F64(cell.number);
                s.End();
                continue;
            }
            if (cell.text == kNoString)
                continue;
            s.Begin(kLabelSst);
            s.U16(r);
            s.U16(c);
            s.U16(xf);
            s.U32(cell.text);
            s.End();
        }
    }
    s.Begin(kWindow2);
    s.U16(0x06B6); // grid lines, headers, zeros, outline symbols shown; the sheet selected and active
    s.U16(0);      // top row
    s.U16(0);      // left column
    s.U16(0x40);   // grid line colour: automatic
    s.U16(0);
    s.U16(0); // zoom levels: default
    s.U16(0);
    s.U32(0);
    s.End();
    WriteEof(s);
    return std::move(s.m_data);
}

struct TUnref {
    void operator()(gpointer object) const {
        if (object)
            g_object_unref(object);
    }
};
template <class T>
using TGsfPtr = std::unique_ptr<T, TUnref>;

} // namespace

bool EncodeXls(const TSheet& sheet, std::vector<std::uint8_t>& out, std::string& reason) {
    static std::once_flag gsfReady;
    std::call_once(gsfReady, [] { gsf_init(); });

    const std::vector<std::uint8_t> stream = EncodeWorkbookStream(sheet);

    TGsfPtr<GsfOutput> memory(gsf_output_memory_new());
    TGsfPtr<GsfOutfile> ole(gsf_outfile_msole_new(memory.get()));
    TGsfPtr<GsfOutput> workbook(gsf_outfile_new_child(GSF_OUTFILE(ole.get()), "Workbook", FALSE));
    bool ok = workbook && gsf_output_write(workbook.get(), stream.size(), stream.data());
    ok = workbook && gsf_output_close(workbook.get()) && ok;
    ok = gsf_output_close(GSF_OUTPUT(ole.get())) && ok;
    if (!ok) {
        const GError* error = gsf_output_error(GSF_OUTPUT(ole.get()));
        reason = error ? error->message : "the workbook could not be assembled";
        return false;
    }
    const auto size = static_cast<std::size_t>(gsf_output_size(memory.get()));
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    out.assign(bytes, bytes + size);
    return true;
}

} // namespace SheetDetail

} // namespace ix
