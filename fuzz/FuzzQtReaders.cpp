/*
 * Runs three of the editor's readers on one fuzz input each and aborts with a message naming the
 * reader as soon as a promise breaks. The filter check reads the input over a fixed column set,
 * writes what it read, and reads that again. The language check parses the same bytes twice, once
 * whole and once for the parameters only, and then tests every text it got. The settings check
 * copies the input into a file in the scratch folder, reads it, writes two integers, saves, and
 * opens the saved file again.
 */
#include "FuzzQtReaders.h"

#include "FuzzScratch.h"
#include "widgets/FilterFile.h"
#include "widgets/IniFile.h"
#include "widgets/LanguageFile.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace widgets;

namespace {

// The message goes to stderr before the abort, so the crash the fuzzer records names the reader
// and the broken promise.
[[noreturn]] void Violation(const char* reader, const char* what) {
    std::fprintf(stderr, "%s: %s\n", reader, what);
    std::abort();
}

QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Columns of every kind, with and without a key of their own, as the grids have them.
const std::vector<TGridColumn>& Columns() {
    static const std::vector<TGridColumn> columns = {
        {"No", TColumnKind::Integer, Qt::AlignRight, {}, "No"},
        {"Frequency", TColumnKind::Float, Qt::AlignRight, "0.00 MHz", "Frequency"},
        {"Name", TColumnKind::Text, Qt::AlignLeft, {}, "Name"},
        {"Satellite", TColumnKind::Text, Qt::AlignLeft, {}},
        {"Orbit", TColumnKind::Float, Qt::AlignRight, "0.0", "Orbit"},
    };
    // The same static vector is handed to every read and write, so the filter is written and read
    // back against identical columns.
    return columns;
}

} // namespace

void CheckFilterOnInput(const std::uint8_t* data, std::size_t size) {
    // A nullopt result is a refusal, which is an allowed outcome, so nothing more is checked.
    const std::optional<TFilterNode> filter = FilterFromFlt(Bytes(data, size), Columns());
    if (!filter)
        return;
    if (!filter->group)
        Violation("filter", "the root of a filter read is no group");
    const QByteArray written = FilterToFlt(*filter, Columns());
    const std::optional<TFilterNode> back = FilterFromFlt(written, Columns());
    if (!back)
        Violation("filter", "a filter written is refused when read back");
    // The two written texts are compared, not the filter values, so one write followed by one read
    // must reach a fixed point byte for byte.
    if (FilterToFlt(*back, Columns()) != written)
        Violation("filter", "a filter written and read back is another filter");
}

void CheckLanguageOnInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = Bytes(data, size);
    const TLanguageFile file = TLanguageFile::Parse(bytes);
    // The second parse reads the parameters alone; it must give the same parameters and no
    // sections at all.
    const TLanguageFile params = TLanguageFile::Parse(bytes, true);
    if (params.params != file.params)
        Violation("language file", "the parameters differ when read alone");
    if (!params.sections.isEmpty())
        Violation("language file", "sections were read with the parameters alone");
    const auto check = [](const QMap<QString, QString>& texts) {
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            if (it.value().size() > kMaxLngText)
                Violation("language file", "a text is longer than a language file may give");
            // Each text, escaped for a file and then unescaped, must come back exactly as it was.
            if (UnescapeLngValue(EscapeLngValue(it.value())) != it.value())
                Violation("language file", "a text does not survive escaping and unescaping");
        }
    };
    check(file.params);
    for (const QMap<QString, QString>& section : file.sections)
        check(section);
}

void CheckSettingsOnInput(const std::uint8_t* data, std::size_t size) {
    // The path is built once per process; decodeName and encodeName convert between the local file
    // name encoding and QString.
    static const QString path = QFile::decodeName((ScratchFolder() + "/fuzz.ini").c_str());
    // The file is truncated and opened in binary mode, so no bytes from the previous input remain
    // and no newline is translated.
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    TIniFile ini(path);
    if (!ini.ReadStatus().ok())
        Violation("settings file", "a small regular file could not be read");
    const QString other = ini.ReadString(QStringLiteral("OTHER"), QStringLiteral("KEY"), QStringLiteral("-"));
    // These results are discarded; the calls only run the integer parsing over whatever text the
    // input put there.
    for (const char* key : {"LEFT", "TOP", "WIDTH", "HEIGHT", "LANG"})
        (void)ini.ReadInteger(QStringLiteral("FORM"), QLatin1String(key), 0);

    // Written as the editor writes it at the close, then read again.
    ini.WriteInteger(QStringLiteral("FORM"), QStringLiteral("WIDTH"), 1234);
    // A negative value checks that the sign survives writing and reading.
    ini.WriteInteger(QStringLiteral("FORM"), QStringLiteral("LANG"), -7);
    if (ini.ReadInteger(QStringLiteral("FORM"), QStringLiteral("WIDTH"), 0) != 1234 ||
        ini.ReadInteger(QStringLiteral("FORM"), QStringLiteral("LANG"), 0) != -7)
        Violation("settings file", "a value written is not read back");
    if (ini.ReadString(QStringLiteral("OTHER"), QStringLiteral("KEY"), QStringLiteral("-")) != other)
        Violation("settings file", "writing one section changed another");
    QString error;
    if (!ini.Save(&error))
        Violation("settings file", "the settings could not be written");
    // A second object opens the saved file, so the comparison is with what reached the disk, not
    // with the first object's memory.
    const TIniFile back(path);
    if (back.Text() != ini.Text())
        Violation("settings file", "the file written reads back to another text");
    if (back.ReadInteger(QStringLiteral("FORM"), QStringLiteral("WIDTH"), 0) != 1234)
        Violation("settings file", "a value written is not read back from the file");
}
