#include "EditorFixture.h"
#include "TestStores.h"
#include "app/MainWindow.h"
#include "app/ProgramPaths.h"
#include "satellite/SatellitePages.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;
using namespace app;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

    using Editor = TEditorFixture;

private slots:
    // Where the working copy and settings live, and where help and languages are read, for each way the
    // program can be run. `writable` is the probe's answer for the executable's folder.
    void programPathsDecision_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("data");  // "exe" or "user"
        QTest::addColumn<QString>("share"); // "exe" or "share"
        QTest::newRow("build or portable folder") << false << true << "exe"
                                                  << "exe";
        QTest::newRow("read-only portable folder") << false << false << "user"
                                                   << "exe";
        // Root may write to /usr/bin; an installed program still keeps its data per user.
        QTest::newRow("installed, folder writable") << true << true << "user"
                                                    << "share";
        QTest::newRow("installed") << true << false << "user"
                                   << "share";
    }
    void programPathsDecision() {
        QFETCH(bool, installed);
        QFETCH(bool, writable);
        QFETCH(QString, data);
        QFETCH(QString, share);
        QTemporaryDir prefix;
        const QString exeDir = prefix.filePath(QStringLiteral("bin"));
        const QString shareDir = QDir::cleanPath(exeDir + u'/' + InstalledShareFromBin());
        QVERIFY(QDir().mkpath(exeDir));
        if (installed)
            QVERIFY(QDir().mkpath(shareDir));
        const QString userDir = prefix.filePath(QStringLiteral("home/.local/share/ztq-editor"));
        const QString configDir = prefix.filePath(QStringLiteral("home/.config/ztq-editor"));
        QStringList probed;
        const TProgramPaths paths = DecideProgramPaths({exeDir, userDir,
                                                        [&](const QString& dir) {
                                                            probed << dir;
                                                            return writable;
                                                        },
                                                        configDir});
        QCOMPARE(paths.dataDir, data == "exe" ? exeDir : userDir);
        QCOMPARE(paths.shareDir, share == "exe" ? exeDir : shareDir);
        QCOMPARE(paths.Help(), paths.shareDir + QStringLiteral("/help.pdf"));
        QCOMPARE(paths.LanguageDir(), paths.shareDir);
        // The user's own language files come after the shipped ones, so that they win.
        QCOMPARE(paths.LanguageDirs(), QStringList({paths.shareDir, userDir}));
        QCOMPARE(paths.WorkingCopy(), paths.dataDir + QStringLiteral("/DVB_ZTQ.db6"));
        // The settings follow the working copy: beside the program, or in the user's configuration folder.
        QCOMPARE(paths.Settings(), (data == "exe" ? exeDir : configDir) + QStringLiteral("/DVB_ZTQ.ini"));
        // Recovery files and versions are the user's, wherever the working copy is.
        QCOMPARE(paths.RecoveryDir(), userDir + QStringLiteral("/recovery"));
        QCOMPARE(paths.VersionsDir(), userDir + QStringLiteral("/versions"));
        // An installed program never looks at the permissions of its folder.
        QCOMPARE(probed.isEmpty(), installed);
    }

    // A program folder that cannot be written: the working copy is read from and saved to the user's
    // folder, the settings are written there, and help is still looked for beside the program.
    void readOnlyProgramFolderKeepsDataPerUser() {
        Editor e;
        const QString exeDir = e.Path(QStringLiteral("program"));
        const QString userDir = e.Path(QStringLiteral("user"));
        QVERIFY(QDir().mkpath(exeDir) && QDir().mkpath(userDir));
        const TProgramPaths paths = DecideProgramPaths({exeDir, userDir, [](const QString&) { return false; }});
        // A working copy beside the program is not the user's and is left alone.
        auto stranger = FixtureStore();
        stranger->SatCount = 1;
        QVERIFY(WriteStore(exeDir + QStringLiteral("/DVB_ZTQ.db6"), *stranger));
        const QByteArray strangerBytes = ReadAll(exeDir + QStringLiteral("/DVB_ZTQ.db6"));
        QVERIFY(WriteStore(userDir + QStringLiteral("/DVB_ZTQ.db6"), *FixtureStore()));
        e.Start(paths);
        QCOMPARE(e.db->SatCount, 2);

        e.Modify();
        const QString target = e.Path(QStringLiteral("saved.db6"));
        e.prompter.fileAnswers = {target};
        e.prompter.confirmAnswers = {false}; // the fixture's references past the end: saved all the same
        QCOMPARE(e.window->dxBLB_SaveClick(), Tf_main::SaveResult::Saved);
        auto saved = NewDb();
        QVERIFY(ReadDatabase(QFile::encodeName(userDir + QStringLiteral("/DVB_ZTQ.db6")).toStdString(), *saved).ok());
        QVERIFY(e.HoldsChange(*saved));

        e.Action("dxBarLargeButton2")->trigger(); // Help
        QCOMPARE(e.prompter.informs.size(), 1);
        QVERIFY(e.prompter.informs.at(0).contains(exeDir + QStringLiteral("/help.pdf")));

        QVERIFY(e.window->close());
        QVERIFY(QFile::exists(userDir + QStringLiteral("/DVB_ZTQ.ini")));
        QCOMPARE(QDir(exeDir).entryList(QDir::Files), QStringList({"DVB_ZTQ.db6"}));
        QCOMPARE(ReadAll(exeDir + QStringLiteral("/DVB_ZTQ.db6")), strangerBytes);
        QVERIFY(e.prompter.Idle());
    }

    // A file named on the command line (a file manager's double-click) is opened after the working copy
    // as Load Database opens it: title, views and modified state, or Load Database's message, and then
    // the editor goes on with the working copy as it was.
    void commandLineOpen_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("message");    // empty: opened; %1 is the file, which every message names
        QTest::newRow("good") << QByteArray("store") << QString();
        QTest::newRow("refused") << QByteArray("\xA0\x25garbage") << "File Error, wrong file type.\n%1";
        QTest::newRow("cut short") << QByteArray("\xA0") << "%1: Read beyond end of file";
        QTest::newRow("missing") << QByteArray() << "%1: File not found";
    }
    void commandLineOpen() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        Editor e;
        QVERIFY(WriteStore(e.Path(QStringLiteral("DVB_ZTQ.db6")), *FixtureStore()));
        e.Start();
        const auto workingCopy = std::make_unique<TDatabase>(*e.db);
        auto other = FixtureStore();
        other->SatCount = 1;
        other->ChannelSCount = 0;
        const QString file = e.Path(QStringLiteral("from the file manager.db6"));
        if (content == "store") {
            QVERIFY(WriteStore(file, *other));
        } else if (!content.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }

        e.window->OpenDatabase(file);

        if (message.isEmpty()) {
            QCOMPARE(ShownTitle(*e.window), QStringLiteral("DVB S2-T2-C PC SOFTWARE - ") + file + u'*');
            QVERIFY(SameDatabase(*e.db, *other, false));
            QCOMPARE(e.window->SatellitePages().cxGTV_SAT()->RecordCount(), 1);
            QCOMPARE(e.window->SatellitePages().cxGTV_Channel()->RecordCount(), 0);
            // As after Load Database: closing right away asks to save it.
            QVERIFY(e.window->IsModified());
            QVERIFY(e.prompter.informs.isEmpty() && e.prompter.errors.isEmpty());
        } else {
            const QString shown = (e.prompter.informs + e.prompter.errors).join(u'|');
            QCOMPARE(shown, message.arg(file));
            QCOMPARE(ShownTitle(*e.window), QStringLiteral("ZTQ PC Editor"));
            QVERIFY(IdenticalStore(*e.db, *workingCopy));
            QCOMPARE(e.window->SatellitePages().cxGTV_SAT()->RecordCount(), 2);
            QVERIFY(!e.window->IsModified());
        }
        QVERIFY(e.prompter.Idle());
    }

    // Help runs the desktop's opener, xdg-open, on the guide, and says nothing when it opened; when there is
    // no viewer (xdg-open exits 3) or no opener at all, the user is told, with the guide's path.
    void helpOpensTheGuideOrSaysWhyNot_data() {
        QTest::addColumn<QByteArray>("opener"); // the stand-in's script; empty: none in PATH
        QTest::addColumn<bool>("told");
        QTest::newRow("viewer") << QByteArray("#!/bin/sh\nprintf '%s' \"$*\" > \"$0.args\"\n") << false;
        QTest::newRow("no viewer") << QByteArray("#!/bin/sh\nprintf '%s' \"$*\" > \"$0.args\"\nexit 3\n") << true;
        QTest::newRow("no opener") << QByteArray() << true;
    }
    void helpOpensTheGuideOrSaysWhyNot() {
        QFETCH(QByteArray, opener);
        QFETCH(bool, told);
        Editor e;
        const QString guide = e.Path(QStringLiteral("help.pdf"));
        QFile pdf(guide);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
        pdf.close();
        const QString bin = e.Path(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString standIn = bin + QStringLiteral("/xdg-open");
        if (!opener.isEmpty()) {
            QFile script(standIn);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(opener);
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        // "no opener": only the empty folder is searched.
        qputenv("PATH", opener.isEmpty() ? bin.toLocal8Bit() : bin.toLocal8Bit() + ':' + path);
        e.Start();
        e.Action("dxBarLargeButton2")->trigger();
        qputenv("PATH", path);
        if (told) {
            QTRY_COMPARE(e.prompter.informs,
                         QStringList({QStringLiteral("No program could open the help document:\n") + guide}));
        } else {
            QTRY_VERIFY(QFile::exists(standIn + QStringLiteral(".args")));
            QTest::qWait(200); // time to say something, if it would
            QVERIFY(e.prompter.informs.isEmpty());
        }
        if (!opener.isEmpty()) {
            QFile args(standIn + QStringLiteral(".args"));
            QVERIFY(args.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromLocal8Bit(args.readAll()), guide);
        }
    }
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
