// Every reader of the program against every thing a file name can stand for: a pipe, a device, a socket, a
// folder, a link to each, a link loop, /dev/zero, a file far over the reader's limit. Each is refused at once
// (a pipe must not block: the test would hang; ctest's timeout ends it), with a message naming it, without
// reading it into memory, and without touching it. The writers refuse the same nodes as targets.

#include "FileNodes.h"
#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "database/FileRead.h"
#include "database/TextConstants.h"
#include "interchange/TuningFile.h"
#include "interchange/TuningFormats.h"
#include "interchange/sheets/SheetWriter.h"
#include "widgets/FilterFile.h"
#include "widgets/IniFile.h"
#include "widgets/LanguageFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <functional>

using namespace db;
using namespace ix;
using namespace widgets;

namespace {

std::vector<TGridColumn> Columns() {
    return {{"No", TColumnKind::Integer, Qt::AlignRight, {}}, {"Name", TColumnKind::Text, Qt::AlignLeft, {}}};
}

std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

struct TReader {
    const char* name;
    TFileKind kind;
    // Reads `path` as the program does; the message of the refusal, empty when it was read.
    std::function<QString(const QString& path)> read;
    // The words of its refusals: not a file, a reason (%2), too large (%3 the limit, %4 the size); %1 the path.
    std::array<const char*, 3> words = {"%1 is not a regular file", "%1: %2",
                                        "%1 is larger than %3 bytes, the most a file of this kind may have"};
};

const std::vector<TReader>& Readers() {
    static const std::vector<TReader> readers = {
        {"database", TFileKind::Database,
         [](const QString& path) {
             auto db = NewDb();
             return QString::fromStdString(ReadDatabase(Local(path), *db).message);
         }},
        {"JSON import", TFileKind::Json,
         [](const QString& path) {
             std::vector<std::uint8_t> bytes;
             return QString::fromStdString(ReadFileGuarded(Local(path), TFileKind::Json, bytes).message);
         }},
        {"filter", TFileKind::Filter,
         [](const QString& path) {
             const TFltRead read = ReadFilterFile(path, Columns());
             return read.problem == TFltProblem::Unreadable ? read.name : QString();
         }},
        {"language file", TFileKind::Language,
         [](const QString& path) {
             QString error;
             return TLanguageFile::Read(path, false, &error) ? QString() : error;
         }},
        {"settings file", TFileKind::Settings,
         [](const QString& path) {
             // The editor goes on with its defaults and says so on standard error.
             const QString message = QString::fromStdString(TIniFile(path).ReadStatus().message);
             return message;
         }},
        // The tuning import says it in words of its own.
        {"tuning list",
         TFileKind::Tuning,
         [](const QString& path) {
             const TTuningFile file = ReadTuningFile(Local(path));
             return file.ok() ? QString()
                              : QString::fromStdString(ReadErrorText(TTextConstants(), *file.error, Local(path)));
         },
         {"%1 is not a regular file.", "%1 cannot be read: %2",
          "%1 is %4 bytes long; a tuning list of more than %3 bytes is not read."}},
    };
    return readers;
}

struct TWriter {
    const char* name;
    // Writes to `path`; true when it was written.
    std::function<bool(const QString& path)> write;
};

const std::vector<TWriter>& Writers() {
    static const std::vector<TWriter> writers = {
        {"database", [](const QString& path) { return WriteDatabase(Local(path), *NewDb()).ok(); }},
        {"filter",
         [](const QString& path) {
             return WriteFilterFile(path, TFilterNode::Group(TFilterBoolOperator::And, {}), Columns()).isEmpty();
         }},
        {"settings file",
         [](const QString& path) {
             // Read first, as the editor does at start: the node is refused then, and at the close again.
             QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The settings file is not used"));
             TIniFile ini(path);
             ini.WriteInteger(QStringLiteral("FORM"), QStringLiteral("LEFT"), 1);
             return ini.Save();
         }},
        {"sheet export",
         [](const QString& path) {
             const TSheet sheet{"Sheet", {"a"}, {{"1"}}};
             return static_cast<bool>(WriteSheet(Local(path), sheet, TSheetFormat::Csv));
         }},
    };
    return writers;
}

} // namespace

class FileReadersTest : public QObject {
    Q_OBJECT

private slots:
    void everyReaderRefusesWhatIsNoFileOrTooLarge_data() {
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("node");
        for (std::size_t r = 0; r < Readers().size(); ++r) {
            for (std::size_t n = 0; n < AllNodeKinds().size(); ++n)
                QTest::addRow("%s, %s", Readers()[r].name, AllNodeKinds()[n].what) << int(r) << int(n);
        }
    }

    void everyReaderRefusesWhatIsNoFileOrTooLarge() {
        QFETCH(int, reader);
        QFETCH(int, node);
        const TReader& r = Readers()[std::size_t(reader)];
        const TNodeCase& kind = AllNodeKinds()[std::size_t(node)];
        QTemporaryDir dir;
        const std::string at = Local(dir.filePath(QStringLiteral("node")));
        const std::size_t limit = FileSizeLimit(r.kind);
        const std::optional<std::string> made = MakeNode(kind.kind, at, limit);
        if (!made)
            QSKIP("this machine does not allow the node");
        const QString path = QFile::decodeName(made->c_str());
        const QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        const auto state = NodeStateAt(*made);
        const auto targetState = NodeStateAt(at + ".target");

        const char* words = kind.kind == TNodeKind::LinkLoop    ? r.words[1]
                            : kind.kind == TNodeKind::OverLimit ? r.words[2]
                                                                : r.words[0];
        // Each placeholder by its number: QString::arg would give a text without %2 the reason as its limit.
        const QString expected = QString::fromStdString(
            FormatText(words, {QFile::encodeName(path).toStdString(), "Too many levels of symbolic links",
                               std::to_string(limit), std::to_string(limit + kOverLimitExtra)}));
        if (r.kind == TFileKind::Settings)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable("The settings file is not used, the defaults apply: " + expected));

        const TPeakMemory peak;
        QCOMPARE(r.read(path), expected);
        if (peak.available())
            QVERIFY2(peak.GrowthKiB() < 16 * 1024, qPrintable(QString::number(peak.GrowthKiB()) + " KiB"));
        QVERIFY(NodeStateAt(*made) == state);
        QVERIFY(NodeStateAt(at + ".target") == targetState);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), names);
    }

    void everyWriterRefusesATargetThatIsNoFile_data() {
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("node");
        for (std::size_t w = 0; w < Writers().size(); ++w) {
            for (std::size_t n = 0; n < AllNodeKinds().size(); ++n) {
                if (AllNodeKinds()[n].kind != TNodeKind::OverLimit) // a large file is a file
                    QTest::addRow("%s, %s", Writers()[w].name, AllNodeKinds()[n].what) << int(w) << int(n);
            }
        }
    }

    void everyWriterRefusesATargetThatIsNoFile() {
        QFETCH(int, writer);
        QFETCH(int, node);
        const TNodeCase& kind = AllNodeKinds()[std::size_t(node)];
        QTemporaryDir dir;
        const std::string at = Local(dir.filePath(QStringLiteral("node")));
        const std::optional<std::string> made = MakeNode(kind.kind, at, 0);
        if (!made)
            QSKIP("this machine does not allow the node");
        const QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        const auto state = NodeStateAt(*made);
        const auto targetState = NodeStateAt(at + ".target");
        QVERIFY(!Writers()[std::size_t(writer)].write(QFile::decodeName(made->c_str())));
        QVERIFY(NodeStateAt(*made) == state);
        QVERIFY(NodeStateAt(at + ".target") == targetState);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), names);
    }
};

QTEST_MAIN(FileReadersTest)
#include "FileReadersTest.moc"
