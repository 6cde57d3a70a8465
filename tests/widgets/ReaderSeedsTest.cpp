// Replays the seeds of the filter, language and settings fuzzers, so that their invariants are checked on
// every test run.

#include "FuzzQtReaders.h"

#include <QDir>
#include <QFile>
#include <QTest>

class ReaderSeedsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a seed folder with an index into the check array below; 0, 1 and 2 must keep
    // the order of the filter, language and settings checks.
    void everySeedHasADefinedOutcome_data() {
        QTest::addColumn<QString>("corpus");
        QTest::addColumn<int>("reader");
        QTest::newRow("filter") << "corpus-filter" << 0;
        QTest::newRow("language") << "corpus-language" << 1;
        QTest::newRow("settings") << "corpus-settings" << 2;
    }

    void everySeedHasADefinedOutcome() {
        QFETCH(QString, corpus);
        QFETCH(int, reader);
        void (*const check[])(const std::uint8_t*, std::size_t) = {&CheckFilterOnInput, &CheckLanguageOnInput,
                                                                   &CheckSettingsOnInput};
        const QDir dir(QStringLiteral(FUZZ_DIR) + u'/' + corpus);
        const QStringList files = dir.entryList(QDir::Files);
        // Fewer than two seeds means the folder is missing or nearly empty, so the row fails
        // instead of passing with nothing checked.
        QVERIFY(files.size() >= 2);
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            // The whole file goes to the selected check as one input; nothing else is compared in
            // this loop.
            check[reader](reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
        }
    }
};

QTEST_MAIN(ReaderSeedsTest)
#include "ReaderSeedsTest.moc"
