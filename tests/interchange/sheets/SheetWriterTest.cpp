/*
 * Checks the sheet writer from three sides: fixture sheets are written as .xls, .xlsx and CSV and
 * read back by outside programs, the small helpers for numbers, format codes, CSV quoting, file
 * names and tab names are called directly, and file handling is tested on targets that cannot be
 * written. For the outside readers, ExpectPythonReads writes each TExpected as JSON beside its
 * file and hands mode, file and JSON to one run of the check script, which must print exactly
 * "OK"; LibreOffice first turns .xls and .xlsx into CSV for it. Each fixture builds its TSheet and
 * the TExpected in the same loop, so the expected text matches what was written except where a
 * reader must change it. Every test works inside its own TTempDir, so nothing from one test is
 * left for the next.
 */
#include "interchange/sheets/SheetWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ix;

namespace fs = std::filesystem;

namespace {

// The file tests repeat their checks once per format in this list.
constexpr TSheetFormat kFormats[] = {TSheetFormat::Xls, TSheetFormat::Xlsx, TSheetFormat::Csv};

// A fresh folder for one test, removed with everything in it.
class TTempDir {
public:
    // mkdtemp fills in the six X characters in place inside `pattern`, so the changed buffer is
    // the folder's path; it throws when no folder could be made, so a test never runs without one.
    TTempDir() {
        std::string pattern = (fs::temp_directory_path() / "sheets-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TTempDir() {
        // Errors are ignored so the destructor cannot throw; owner permissions are added back to
        // the folder first so its entries can still be removed after a test has changed
        // permissions.
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_path, ignored);
    }
    // Returns a plain string so a path can go straight to WriteSheet and the file helpers below.
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// The names are sorted so that comparing the folder before and after a write does not depend on
// the order the directory lists them in.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps a byte order mark and CR LF line ends exactly as written; a file that
    // cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& content) {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next line.
    std::ofstream(path, std::ios::binary) << content;
}

// Wraps the text in single quotes and turns each quote inside into '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s' and the shell passes it on unchanged.
std::string ShellQuote(const std::string& text) {
    std::string out = "'";
    for (const char ch : text)
        out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

struct TRun {
    // Stays -1 when popen fails or the command did not end with an exit code, for example when it
    // was killed by a signal.
    int status = -1;
    std::string output;
};

// Runs a shell command and collects what it prints.
TRun RunCommand(const std::string& command) {
    TRun run;
    // Standard error is folded into the output, so a failing command's messages appear in the
    // test's failure message.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Json(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// A cell a reader must find as a number: its position (the header is row 0), value and Excel format code.
struct TNumberCell {
    int row;
    int column;
    double value;
    std::string code;
};

// What a reader must give back: the sheet's name and every row, padded to one width.
struct TExpected {
    std::string sheet;
    std::vector<std::vector<std::string>> rows;
    // One header row by default; the boundary sheets set 0 because they are written without a
    // header.
    int headerRows = 1;
    // Stays empty for fixtures with no cell to be read as a number.
    std::vector<TNumberCell> numbers = {};
};

// Writes one JSON object with the keys sheet, header_rows, numbers and rows; each number cell
// becomes [row, column, value, code] and each row goes on a line of its own.
void WriteExpected(const std::string& path, const TExpected& expected) {
    std::string json = "{\"sheet\": " + Json(expected.sheet) +
                       ", \"header_rows\": " + std::to_string(expected.headerRows) + ", \"numbers\": [";
    for (std::size_t i = 0; i < expected.numbers.size(); ++i) {
        const TNumberCell& n = expected.numbers[i];
        char value[64];
        // Seventeen significant digits are enough for the script to parse back the very same
        // double.
        std::snprintf(value, sizeof value, "%.17g", n.value);
        // A comma comes before every entry but the first.
        json += (i ? ", [" : "[") + std::to_string(n.row) + ", " + std::to_string(n.column) + ", " + value + ", " +
                Json(n.code) + "]";
    }
    json += "], \"rows\": [";
    for (std::size_t r = 0; r < expected.rows.size(); ++r) {
        json += r ? ",\n[" : "\n[";
        for (std::size_t c = 0; c < expected.rows[r].size(); ++c)
            json += (c ? ", " : "") + Json(expected.rows[r][c]);
        json += "]";
    }
    WriteFile(path, json + "]}\n");
}

// Texts a grid can show that a writer could get wrong, and what a reader must give back for them.
struct TText {
    std::string written;
    std::string read;
};

const std::vector<TText>& InterestingTexts() {
    // Built once on first use; the lambda gives the list its final form before it is shared as
    // const.
    static const std::vector<TText> texts = [] {
        std::vector<TText> t = {
            {"Astra 19.2°E", ""},
            {"Straße", ""},
            {"Télé Lumière", ""},
            {"Первый канал", ""},
            {"ProSieben MAXX H", ""}, // a name filling all 16 bytes of its field
            {"Россия 24 HD ТВЦ", ""}, // 16 characters, 30 bytes of UTF-8
            {"中央电视台", ""},
            {"𝄞 beyond 16 bits", ""},
            {"a, b", ""},
            {"say \"hi\"", ""},
            {"two\nlines", ""},
            {"  padded  ", ""},
            {"0012", ""},
            {"11493.75", ""},
            {"=1+1", ""},
            {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
            {std::string(300, 'x'), ""},
        };
        // 150 times "Жё" gives 300 Cyrillic characters in 600 bytes of UTF-8.
        std::string cyrillic;
        for (int i = 0; i < 150; ++i)
            cyrillic += "Жё";
        t.push_back({cyrillic, ""});
        // Only the entry with the byte that is not valid UTF-8 has its own read text; every other
        // text must come back exactly as written.
        for (auto& text : t)
            if (text.read.empty())
                text.read = text.written;
        return t;
    }();
    return texts;
}

struct TFixture {
    TSheet sheet;
    TExpected expected;
};

// 5000 rows of 12 columns like a channel list, with every interesting text in it several times: the
// string table spills into many CONTINUE records, with strings of both kinds split across them.
TFixture BigSheet() {
    // A cell takes the next interesting text where (r + c) % 5 == 0, which puts two or three of
    // them in each row at columns that shift from row to row; `next` cycles through the whole
    // list, so every text appears many times over the 5000 rows. The other columns get generated
    // values, and the read row is built in the same pass as the written row.
    TFixture f;
    f.sheet.name = "Каналы";
    f.sheet.header = {"No",      "Name",    "Frequency", "Pol",   "SR",    "Satellite",
                      "Orbit °", "Network", "Provider",  "Video", "Audio", "Straße"};
    f.expected.sheet = f.sheet.name;
    f.expected.rows.push_back(f.sheet.header);
    const auto& texts = InterestingTexts();
    std::size_t next = 0;
    for (int r = 0; r < 5000; ++r) {
        std::vector<std::string> written, read;
        for (int c = 0; c < 12; ++c) {
            std::string text;
            if ((r + c) % 5 == 0) {
                const TText& t = texts[next++ % texts.size()];
                written.push_back(t.written);
                read.push_back(t.read);
                continue;
            }
            switch (c) {
            case 0:
                text = std::to_string(r + 1);
                break;
            case 1:
                // Every third row, starting with row 0, gets a Cyrillic name, so the sheet mixes
                // both kinds of string.
                text = (r % 3 ? "Channel " : "Канал ") + std::to_string(r);
                break;
            case 2:
                // r % 2050 keeps the frequencies between 10700.25 and 12749.25.
                text = std::to_string(10700 + r % 2050) + ".25";
                break;
            case 3:
                text = r % 2 ? "H" : "V";
                break;
            case 7:
                text = r % 4 ? "" : "Sieć " + std::to_string(r); // empty cells too
                break;
            default:
                // Rows divisible by 7 end in a Cyrillic letter and the others in "é", so both
                // kinds of string recur throughout the table.
                text = "r" + std::to_string(r) + "c" + std::to_string(c) + (r % 7 ? " é" : " ж");
                break;
            }
            written.push_back(text);
            read.push_back(text);
        }
        f.sheet.rows.push_back(std::move(written));
        f.expected.rows.push_back(std::move(read));
    }
    return f;
}

// A short list with a ragged row and a name Excel would refuse as it is.
TFixture SmallSheet() {
    TFixture f;
    f.sheet.name = "TP: 19.2°E / Astra [1]";
    f.sheet.header = {"No", "Name", "Orbit °"};
    // The second row is one cell short of the header; a reader must give it back padded with an
    // empty cell.
    f.sheet.rows = {{"1", "Первый канал", "19.2°E"}, {"2", "Straße"}, {"3", "", "Télé"}};
    // The tab name loses ":", "/", "[" and "]" but keeps the spaces around the slash, which leaves
    // two spaces in a row.
    f.expected.sheet = "TP 19.2°E  Astra 1";
    f.expected.rows = {
        {"No", "Name", "Orbit °"}, {"1", "Первый канал", "19.2°E"}, {"2", "Straße", ""}, {"3", "", "Télé"}};
    return f;
}

// Sheets without a header whose second string starts at every offset near the end of the SST record:
// its header just fits, just does not fit, or its first UTF-16 character does not fit; and first strings
// that are themselves split, single-byte and UTF-16, at an even and an odd offset.
std::vector<TFixture> BoundarySheets() {
    std::vector<TFixture> fixtures;
    const std::string second = "Каналы и ТВ"; // UTF-16 in the file
    // Each boundary sheet has the same three rows and differs only in the first string, so only
    // its length moves where the second string starts.
    const auto add = [&](std::string first) {
        TFixture f;
        f.sheet.name = "Boundary";
        f.sheet.rows = {{first}, {second}, {"after"}};
        // Zero header rows; the rows must come back exactly as written.
        f.expected = {"Boundary", f.sheet.rows, 0};
        fixtures.push_back(std::move(f));
    };
    // The SST record holds 8 bytes of counts, then the first string's 3 header bytes and its characters.
    for (int left = 0; left <= 6; ++left)
        add(std::string(8224 - 8 - 3 - left, 'A'));
    std::string latin1;
    // 8300 characters of "é" are more than one record holds even as single bytes, so the first
    // string is split itself.
    for (int i = 0; i < 8300; ++i)
        latin1 += "é";
    add(latin1);
    std::string wide;
    // 4200 characters of "ж" take 8400 bytes as UTF-16, again more than one record.
    for (int i = 0; i < 4200; ++i)
        wide += "ж";
    add(wide);
    return fixtures;
}

// A list as the grids export it: number columns (the natural "No" and SID, frequencies and levels with a
// unit) beside text columns, with texts in the number columns that are no number in their format and
// numbers in a text column, which all stay text. `point` is the decimal point the grid used.
TFixture NumberSheet(char point) {
    // Puts the grid's decimal point into a text written with "."; the sheet's texts and its
    // expected rows use the result.
    const auto p = [point](std::string text) {
        std::replace(text.begin(), text.end(), '.', point);
        return text;
    };
    TFixture f;
    f.sheet.name = "Numbers";
    f.sheet.header = {"No", "Channel", "Frequency", "BW", "SID", "Level", "Orbit"};
    // An empty format means a plain number with no fixed decimals; nullopt marks a text column,
    // whose cells stay text even when they look like numbers.
    f.sheet.numberFormats = {"", std::nullopt, "0.00 MHz", "0.0 MHz", "", "0.0 dB", std::nullopt};
    f.sheet.rows = {
        {"1", "Das Erste", p("474.25 MHz"), p("8.0 MHz"), "28106", p("-0.5 dB"), "19.2° E"},
        {"2", "0012", p("474.3 MHz"), "", "0012", "?", "0.0° W"},
        {"3", "Straße", p("1000.00 MHz"), p("1.7 MHz"), "65535", p("5.0 dB"), ""},
        {"12345678", "42", p("40.00 MHz"), p("6.0 MHz"), "7", p("0.0 dB"), "x"},
    };
    f.expected.sheet = "Numbers";
    f.expected.rows.push_back(f.sheet.header);
    for (const auto& row : f.sheet.rows)
        f.expected.rows.push_back(row);
    // The format codes an Excel reader must find: the unit moves into quotes, while "" gives
    // General.
    const std::string mhz2 = "0.00\" MHz\"", mhz1 = "0.0\" MHz\"", db = "0.0\" dB\"", general = "General";
    // Row 1 is the first data row because the header is row 0; row 4's "42" is missing because it
    // sits in a text column.
    f.expected.numbers = {
        {1, 0, 1, general}, {1, 2, 474.25, mhz2},   {1, 3, 8, mhz1},    {1, 4, 28106, general},
        {1, 5, -0.5, db},   {2, 0, 2, general},     {3, 0, 3, general}, {3, 2, 1000, mhz2},
        {3, 3, 1.7, mhz1},  {3, 4, 65535, general}, {3, 5, 5, db},      {4, 0, 12345678, general},
        {4, 2, 40, mhz2},   {4, 3, 6, mhz1},        {4, 4, 7, general}, {4, 5, 0, db},
    };
    return f;
}

// Converts `files` to UTF-8 CSV with LibreOffice, into the folder `out`, each cell as LibreOffice shows it
// (`asShown`) or as its plain value; returns the CSV written for each, in order.
std::vector<std::string> ConvertWithLibreOffice(const TTempDir& dir, const std::vector<std::string>& files,
                                                bool asShown, const std::string& out = "out") {
    // A missing soffice only fails the expectation, so the conversion below still runs and shows
    // its own error.
    const TRun probe = RunCommand("command -v soffice");
    EXPECT_EQ(probe.status, 0) << "LibreOffice Calc is needed (./dev test installs libreoffice-calc)";
    // Its own profile, so that no other LibreOffice and no earlier run is involved; UTF-8 CSV (the plain
    // CSV filter writes Latin-1); a time limit, so that a hung soffice cannot hang the test run.
    std::string command = "timeout -k 10 300 soffice " +
                          ShellQuote("-env:UserInstallation=file://" + (dir / "profile")) +
                          " --headless --norestore --convert-to "
                          "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true," +
                          (asShown ? "true" : "false") + ",false,false,-1' --outdir " + ShellQuote(dir / out);
    for (const std::string& file : files)
        command += " " + ShellQuote(file);
    const TRun convert = RunCommand(command);
    EXPECT_EQ(convert.status, 0) << convert.output;
    std::vector<std::string> csvs;
    for (const std::string& file : files) {
        const std::string stem = fs::path(file).stem().string();
        std::string csv;
        // The CSV counts as found when it is named stem.csv or starts with stem and a hyphen; the
        // hyphen keeps "big-xls" from matching the output of "big-xlsx". If several names match,
        // the last one wins.
        if (fs::is_directory(dir.Path() / out))
            for (const std::string& name : Entries(dir.Path() / out))
                if (name.rfind(stem + "-", 0) == 0 || name == stem + ".csv")
                    csv = (dir.Path() / out / name).string();
        EXPECT_FALSE(csv.empty()) << "no CSV for " << stem << " in " << convert.output;
        // The path is pushed even when empty, so the result always has one entry per input file,
        // in the same order.
        csvs.push_back(csv);
    }
    return csvs;
}

std::string CheckScript() {
    return SHEET_CHECK_SCRIPT;
}

void ExpectPythonReads(const std::vector<std::tuple<std::string, std::string, TExpected>>& files) {
    const TRun probe = RunCommand("/usr/bin/python3 -c 'import xlrd'");
    // ASSERT leaves the function at once, so the script is never run without xlrd.
    ASSERT_EQ(probe.status, 0) << "Debian's python3-xlrd is needed (./dev test installs it): " << probe.output;
    // Every file goes into a single script run, with its arguments as triples of mode, file path
    // and JSON path.
    std::string command = "timeout 300 /usr/bin/python3 " + ShellQuote(CheckScript());
    for (const auto& [mode, path, expected] : files) {
        WriteExpected(path + ".json", expected);
        command += " " + mode + " " + ShellQuote(path) + " " + ShellQuote(path + ".json");
    }
    const TRun run = RunCommand(command);
    EXPECT_EQ(run.status, 0);
    // Anything other than exactly "OK" fails, and the script's output then shows in the failure
    // message.
    EXPECT_EQ(run.output, "OK\n");
}

TEST(SheetReaders, XlrdReadsEveryXlsText) {
    TTempDir dir;
    // The boundary sheets, the small sheet and the big sheet are all written as .xls and checked
    // in one script run.
    std::vector<TFixture> fixtures = BoundarySheets();
    fixtures.push_back(SmallSheet());
    fixtures.push_back(BigSheet());
    std::vector<std::tuple<std::string, std::string, TExpected>> files;
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        const std::string path = dir / ("sheet" + std::to_string(i) + ".xls");
        const TSheetResult result = WriteSheet(path, fixtures[i].sheet, TSheetFormat::Xls);
        ASSERT_TRUE(result) << result.message;
        files.emplace_back("xls", path, fixtures[i].expected);
    }
    ExpectPythonReads(files);
}

TEST(SheetReaders, PythonCsvReadsEveryCsvText) {
    TTempDir dir;
    std::vector<std::tuple<std::string, std::string, TExpected>> files;
    // Each file is named after the count of files so far, so the small sheet becomes 0.csv and the
    // big one 1.csv.
    for (TFixture f : {SmallSheet(), BigSheet()}) {
        const std::string path = dir / (std::to_string(files.size()) + ".csv");
        const TSheetResult result = WriteSheet(path, f.sheet, TSheetFormat::Csv);
        ASSERT_TRUE(result) << result.message;
        // Spreadsheet programs recognise UTF-8 by its byte order mark.
        EXPECT_EQ(ReadFile(path).substr(0, 3), "\xEF\xBB\xBF");
        files.emplace_back("csv", path, f.expected);
    }
    ExpectPythonReads(files);
}

TEST(SheetReaders, LibreOfficeReadsXlsAndXlsx) {
    TTempDir dir;
    const TFixture f = BigSheet();
    const std::string xls = dir / "big-xls.xls";
    const std::string xlsx = dir / "big-xlsx.xlsx";
    // The same big sheet goes out in both formats, so both conversions are checked against the
    // same expected rows.
    for (const auto& [path, format] : {std::pair{xls, TSheetFormat::Xls}, std::pair{xlsx, TSheetFormat::Xlsx}}) {
        const TSheetResult result = WriteSheet(path, f.sheet, format);
        ASSERT_TRUE(result) << result.message;
    }
    std::vector<std::tuple<std::string, std::string, TExpected>> files;
    // Converted with plain values; the big sheet is all text, so its CSV must match the written
    // rows.
    for (const std::string& csv : ConvertWithLibreOffice(dir, {xls, xlsx}, false))
        files.emplace_back("csv", csv, f.expected);
    ExpectPythonReads(files);
}

TEST(SheetReaders, NumbersAreNumbersThatShowTheGridsText) {
    TTempDir dir;
    std::vector<std::tuple<std::string, std::string, TExpected>> files;
    // xlrd: the number cells, their values and format codes, whichever decimal point the grid showed.
    for (const char point : {'.', ','}) {
        const TFixture f = NumberSheet(point);
        const std::string path = dir / (std::string("numbers") + (point == '.' ? "-point" : "-comma") + ".xls");
        const TSheetResult result = WriteSheet(path, f.sheet, TSheetFormat::Xls);
        ASSERT_TRUE(result) << result.message;
        files.emplace_back("xls", path, f.expected);
    }
    // LibreOffice (in English) shows every cell of both formats with the text the grid showed.
    const TFixture f = NumberSheet('.');
    const std::string xls = dir / "shown-xls.xls";
    const std::string xlsx = dir / "shown-xlsx.xlsx";
    for (const auto& [path, format] : {std::pair{xls, TSheetFormat::Xls}, std::pair{xlsx, TSheetFormat::Xlsx}}) {
        const TSheetResult result = WriteSheet(path, f.sheet, format);
        ASSERT_TRUE(result) << result.message;
    }
    TExpected shown = f.expected;
    // CSV has no cell types, so this check compares text only and the number list is dropped.
    shown.numbers.clear();
    for (const std::string& csv : ConvertWithLibreOffice(dir, {xls, xlsx}, true))
        files.emplace_back("csv", csv, shown);
    // Its plain values: the numbers as numbers, without their units.
    TExpected values = shown;
    // %.15g writes the plain value the way LibreOffice lists it, so "474.25 MHz" becomes 474.25
    // and "8.0 MHz" becomes 8.
    for (const TNumberCell& n : f.expected.numbers) {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", n.value);
        values.rows[n.row][n.column] = text;
    }
    // A separate output folder keeps these CSVs apart from the shown-text conversion of the same
    // .xlsx, whose stem is the same.
    for (const std::string& csv : ConvertWithLibreOffice(dir, {xlsx}, false, "values"))
        files.emplace_back("csv", csv, values);
    ExpectPythonReads(files);
}

TEST(SheetNumbers, OnlyTheTextsAFormatGivesAreNumbers) {
    const struct {
        std::string text;
        std::string format;
        std::optional<double> number;
    } cases[] = {
        {"474.25 MHz", "0.00 MHz", 474.25},
        {"474,25 MHz", "0.00 MHz", 474.25},
        {"-0.5 dB", "0.0 dB", -0.5},
        {"11700 MHz", "0 MHz", 11700},
        {"28106", "", 28106},
        {"1.7", "", 1.7},
        {"474.3 MHz", "0.00 MHz", std::nullopt}, // not as the format shows it
        {"474.250 MHz", "0.00 MHz", std::nullopt},
        {"474.25", "0.00 MHz", std::nullopt}, // without its unit
        {"474.25 MHz", "0.00 dB", std::nullopt},
        {"0012", "", std::nullopt},
        {"1.000,5", "", std::nullopt},
        {"1e5", "", std::nullopt},
        {"+5", "", std::nullopt},
        {"", "0", std::nullopt},
        {"?", "0.00 MHz", std::nullopt},
        {" 5", "0", std::nullopt},
        {"19.2° E", "", std::nullopt},
    };
    // A text is a number only when the format would show exactly that text again: the same
    // decimals, the same unit, no sign that is not needed, no exponent, no leading zero and no
    // padding.
    for (const auto& c : cases)
        EXPECT_EQ(SheetNumber(c.text, c.format), c.number) << c.text << " in " << c.format;

    const struct {
        std::string format;
        std::string code;
    } codes[] = {
        {"", "General"},         {"0", "0"},
        {"0 MHz", R"(0" MHz")"}, {"0.00 MHz", R"(0.00" MHz")"},
        {"0.0 °", R"(0.0" °")"}, {R"(0.0 "x")", R"(0.0" "\""x"\""")"}, // a quote of the unit is an escaped character
        {"MHz", "General"},
    };
    // A unit goes into quotes after the number part, a quote inside the unit is escaped, and a
    // format with no number part gives General.
    for (const auto& c : codes)
        EXPECT_EQ(ExcelNumberFormat(c.format), c.code) << c.format;
}

// Fields that hold the separator, a quote, LF or CR are quoted and their quotes doubled; each row
// ends with CR LF; the short row gets an empty field at the end.
TEST(SheetCsv, QuotesAsRfc4180) {
    TSheet sheet;
    sheet.header = {"No", "Name, long", "Orbit °"};
    sheet.rows = {{"1", "say \"hi\"", "19.2°E"}, {"2", "two\nlines"}, {"3", "cr\rhere", ""}};
    std::ostringstream out;
    ASSERT_TRUE(WriteCsv(out, sheet));
    EXPECT_EQ(out.str(), "No,\"Name, long\",Orbit °\r\n"
                         "1,\"say \"\"hi\"\"\",19.2°E\r\n"
                         "2,\"two\nlines\",\r\n"
                         "3,\"cr\rhere\",\r\n");
    std::ostringstream withBom;
    // The third argument asks for the UTF-8 byte order mark in front of the header.
    ASSERT_TRUE(WriteCsv(withBom, TSheet{"", {"a"}, {}}, true));
    EXPECT_EQ(withBom.str(), "\xEF\xBB\xBF"
                             "a\r\n");

    // Where the decimal point is a comma, fields are separated by ";" and a comma needs no quotes.
    TSheet comma;
    comma.header = {"No", "Frequency", "Name; long"};
    comma.rows = {{"1", "474,25 MHz", "a, b"}};
    comma.csvSeparator = ';';
    std::ostringstream semicolons;
    ASSERT_TRUE(WriteCsv(semicolons, comma));
    EXPECT_EQ(semicolons.str(), "No;Frequency;\"Name; long\"\r\n"
                                "1;474,25 MHz;a, b\r\n");
}

// Only the last extension of the file name is replaced, and one that already matches the format in
// any case is kept. A dot in a folder name or at the start of a hidden file's name does not start
// an extension.
TEST(SheetNames, ExtensionFollowsTheFormat) {
    const struct {
        std::string path;
        TSheetFormat format;
        std::string expected;
    } cases[] = {
        {"list.txt", TSheetFormat::Xls, "list.xls"},
        {"list", TSheetFormat::Xls, "list.xls"},
        {"list.XLS", TSheetFormat::Xls, "list.XLS"},
        {"list.", TSheetFormat::Xls, "list.xls"},
        {"/home/me/list.xls", TSheetFormat::Xlsx, "/home/me/list.xlsx"},
        {"/home/me/list.xlsx", TSheetFormat::Xls, "/home/me/list.xls"},
        {"list.Csv", TSheetFormat::Csv, "list.Csv"},
        {"DVBT_FreqPlan_UHF.xls", TSheetFormat::Csv, "DVBT_FreqPlan_UHF.csv"},
        {"backup.tar.gz", TSheetFormat::Xls, "backup.tar.xls"},
        {"/data/v1.2/list", TSheetFormat::Xls, "/data/v1.2/list.xls"},
        {"/data/.hidden", TSheetFormat::Xls, "/data/.hidden.xls"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithExtension(c.path, c.format), c.expected) << c.path;
}

// The format is known only from a last extension of the file name itself, in any case; a dot in
// the folder, a bare ".xls" name or a later extension such as ".bak" gives nullopt.
TEST(SheetNames, AnExtensionOfAnOfferedTypeNamesTheType) {
    const struct {
        std::string path;
        std::optional<TSheetFormat> format;
    } cases[] = {
        {"list.xlsx", TSheetFormat::Xlsx},
        {"/a/LIST.XLS", TSheetFormat::Xls},
        {"list.Csv", TSheetFormat::Csv},
        {"list.txt", std::nullopt},
        {"list", std::nullopt},
        {"/data.xlsx/list", std::nullopt},
        {"/data/.xls", std::nullopt},
        {"list.xls.bak", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SheetFormatOfName(c.path), c.format) << c.path;
}

TEST(SheetNames, TabNamesAreWhatExcelAccepts) {
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"Channels", "Channels"},
        {"a[b]c:d*e?f/g\\h", "abcdefgh"},
        {"'quoted'", "quoted"},
        {"", "Sheet1"},
        {"?*/", "Sheet1"},
        {"tab\there", "tabhere"},
        {"DVBT_FreqPlan_A very long plan name", "DVBT_FreqPlan_A very long plan "},
        {"Частотный план для кабельного ТВ", "Частотный план для кабельного Т"},
        {"123456789012345678901234567890'x", "123456789012345678901234567890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SheetName(c.name), c.expected) << c.name;
}

TEST(SheetFiles, UnwritableTargetsLeaveNothing) {
    const struct {
        const char* what;
        std::string target; // relative to the test folder
        std::string reason;
        // Root ignores permissions, so the read-only folder case is skipped for it.
        bool asUserOnly; // root may write anyway
    } cases[] = {
        {"folder missing", "missing/list", "No such file or directory", false},
        {"folder is a file", "file/list", "Not a directory", false},
        {"target is a folder", "folder", "Is a directory", false},
        {"target is read-only", "readonly", "Permission denied", false},
        {"folder is read-only", "locked/list", "Permission denied", true},
    };
    for (const auto& c : cases) {
        if (c.asUserOnly && ::geteuid() == 0)
            continue;
        for (const TSheetFormat format : kFormats) {
            SCOPED_TRACE(std::string(c.what) + " ." + std::string(SheetExtension(format)));
            TTempDir dir;
            WriteFile(dir / "file", "a file");
            WriteFile(dir / "readonly", "old");
            fs::permissions(dir / "readonly", fs::perms::owner_read);
            fs::create_directory(dir / "folder");
            fs::create_directory(dir / "locked");
            fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
            // The folder as it was before the write; a failed write must leave it exactly like
            // this.
            const auto before = Entries(dir.Path());

            const std::string path = dir / c.target;
            const TSheetResult result = WriteSheet(path, SmallSheet().sheet, format);
            EXPECT_FALSE(result);
            EXPECT_EQ(result.message, "Could not write \"" + path + "\": " + c.reason + ".");
            EXPECT_EQ(Entries(dir.Path()), before);
            // Only the target that already existed may be a regular file afterwards; a failing
            // write creates no file at the target.
            EXPECT_FALSE(fs::exists(path) && fs::is_regular_file(path) && c.target != "readonly");
            EXPECT_EQ(ReadFile(dir / "readonly"), "old");
        }
    }
}

// Makes every write beyond `bytes` into a regular file fail with EFBIG, the way a full disk fails.
class TFileSizeLimit {
public:
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the test
    // process. The hard limit stays as it was, so the destructor can restore the old soft limit.
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit applies to the whole process, so it is undone as soon as the failing write is
    // over.
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(SheetFiles, AFailedWriteKeepsTheOldFileAndASuccessfulOneReplacesIt) {
    const TFixture big = BigSheet();
    for (const TSheetFormat format : kFormats) {
        SCOPED_TRACE("." + std::string(SheetExtension(format)));
        TTempDir dir;
        const std::string path = dir / ("list." + std::string(SheetExtension(format)));
        WriteFile(path, "the old list");
        // Unusual permissions on the old file, checked again after the successful write below.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        {
            const TFileSizeLimit limit(4096);
            const TSheetResult result = WriteSheet(path, big.sheet, format);
            EXPECT_FALSE(result);
            EXPECT_EQ(result.message, "Could not write \"" + path + "\": File too large.");
        }
        EXPECT_TRUE(ReadFile(path) == "the old list");
        // Only the old file remains, so nothing written on the way is left in the folder.
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{fs::path(path).filename().string()});

        const TSheetResult result = WriteSheet(path, big.sheet, format);
        ASSERT_TRUE(result) << result.message;
        // Larger than the limit that made the earlier write fail, so this write really passed it.
        EXPECT_GT(fs::file_size(path), 4096u);
        EXPECT_EQ(fs::status(path).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{fs::path(path).filename().string()});
    }
}

TEST(SheetFiles, ASymbolicLinkIsWrittenThroughAndStays) {
    TTempDir dir;
    fs::create_directory(dir / "real");
    WriteFile(dir / "real/list.csv", "old");
    // A relative link, resolved from the test folder.
    fs::create_symlink("real/list.csv", dir / "link.csv");
    const TSheetResult result = WriteSheet(dir / "link.csv", TSheet{"", {"No"}, {{"1"}}}, TSheetFormat::Csv);
    ASSERT_TRUE(result) << result.message;
    EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
    // The new content lands in the link's target, and the link itself stays a link.
    EXPECT_EQ(ReadFile(dir / "real/list.csv"), "\xEF\xBB\xBFNo\r\n1\r\n");
    EXPECT_EQ(Entries(dir.Path() / "real"), std::vector<std::string>{"list.csv"});
}

TEST(SheetFiles, ANameOfTheFullLengthIsWritten) {
    for (const TSheetFormat format : kFormats) {
        SCOPED_TRACE("." + std::string(SheetExtension(format)));
        TTempDir dir;
        // 251 + 1 + 3 = 255 bytes, the longest name most Linux file systems take; the extension is
        // cut to three letters, so the .xlsx case also ends in ".xls".
        const std::string name = std::string(251, 'x') + "." + std::string(SheetExtension(format)).substr(0, 3);
        const TSheetResult result = WriteSheet(dir / name, SmallSheet().sheet, format);
        ASSERT_TRUE(result) << result.message;
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{name});
    }
}

TEST(SheetFiles, SheetsTooBigForTheFormatAreRefused) {
    // 65536 data rows plus the header make the 65537 rows in the message.
    TSheet tall{"Tall", {"No"}, std::vector<std::vector<std::string>>(65536, {"x"})};
    TSheet wide{"Wide", std::vector<std::string>(257, "c"), {}};
    // The long text sits in row 3, column 1 of the message, counting the header as row 1 and
    // starting from 1.
    TSheet longText{"Long", {"Name"}, {{"short"}, {std::string(32768, 'x')}}};
    std::string cyrillic; // 16384 characters in 32768 bytes: fits
    // 16384 characters in 32768 bytes: the limit counts characters, so this sheet fits in .xls.
    for (int i = 0; i < 16384; ++i)
        cyrillic += "ж";
    TSheet longCyrillic{"Long", {"Name"}, {{cyrillic}}};
    const struct {
        const TSheet& sheet;
        TSheetFormat format;
        std::string reason; // empty: written
    } cases[] = {
        {tall, TSheetFormat::Xls, "the list has 65537 rows with the header, more than the 65536 an .xls sheet holds"},
        {wide, TSheetFormat::Xls, "the list has 257 columns, more than the 256 an .xls sheet holds"},
        {longText, TSheetFormat::Xls,
         "the text in row 3, column 1 has 32768 characters, more than the 32767 an Excel cell holds"},
        {longText, TSheetFormat::Xlsx,
         "the text in row 3, column 1 has 32768 characters, more than the 32767 an Excel cell holds"},
        {longText, TSheetFormat::Csv, ""},
        {longCyrillic, TSheetFormat::Xls, ""},
        {tall, TSheetFormat::Xlsx, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet.name + " ." + std::string(SheetExtension(c.format)));
        TTempDir dir;
        const std::string path = dir / "list";
        const TSheetResult result = WriteSheet(path, c.sheet, c.format);
        if (c.reason.empty()) {
            EXPECT_TRUE(result) << result.message;
            continue;
        }
        EXPECT_EQ(result.message, "Could not write \"" + path + "\": " + c.reason + ".");
        // A refused sheet leaves no file and no leftover in the folder.
        EXPECT_TRUE(Entries(dir.Path()).empty());
    }
}

} // namespace
