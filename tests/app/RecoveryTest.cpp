// Nothing lost: unsaved changes of an editor process killed with SIGKILL, offered at the next start, and
// earlier versions of saved files restored through the real window.

#include "EditorFixture.h"
#include "app/RecoveryKeeper.h"
#include "app/VersionsDialog.h"
#include "database/DatabaseFile.h"
#include "database/Versions.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <cstdio>

using namespace db;
using namespace app;

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<TDatabase> Read(const QString& path) {
    auto db = NewDb();
    if (!ReadDatabase(QFile::encodeName(path).toStdString(), *db).ok())
        return nullptr;
    return db;
}

QStringList Files(const QString& folder, const QString& pattern) {
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

const char* const kChildVariable = "ZTQ_RECOVERY_TEST_EDITOR";

// The editor that is killed: this test program started again as a process of its own, running the real
// window on the folder named by the variable. It opens the copy there, deletes the first satellite channel,
// says so, and runs until it is killed.
int RunEditorToBeKilled(const QString& folder) {
    TScriptedPrompter prompter;
    auto db = NewDb();
    Tf_main window(*db, prompter, TProgramPaths::InOneFolder(folder));
    window.show();
    window.OpenDatabase(folder + QStringLiteral("/copy.db6"));
    window.Apply(DeleteRecordsEdit(TListId::ChannelsS, -1, {0}));
    std::fputs("changed\n", stdout);
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// An editor process that deleted the first satellite channel of a copy of the fixture, ran until its
// recovery file was on disk (written whole under its final name, so seeing it is enough), and was then
// killed with SIGKILL.
struct TCrashed {
    QTemporaryDir dir;
    QString copy;
    QByteArray copyBytes;

    TCrashed() {
        WriteStore(dir.filePath(QStringLiteral("DVB_ZTQ.db6")), *FixtureStore());
        copy = dir.filePath(QStringLiteral("copy.db6"));
        WriteStore(copy, *FixtureStore());
        copyBytes = Bytes(copy);
        QProcess editor;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), dir.path());
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(QCoreApplication::applicationFilePath(), {});
        if (!editor.waitForStarted() || !editor.waitForReadyRead(60000)) {
            QTest::qFail("the editor process did not start", __FILE__, __LINE__);
            return;
        }
        // A loaded machine may take longer to write; the kill waits for the file rather than fail.
        QDeadlineTimer deadline(10000);
        while (!(killed = Files(RecoveryDir(), QStringLiteral("*.db6")).size() == 1) && !deadline.hasExpired())
            QTest::qWait(100);
        editor.kill(); // SIGKILL: nothing of the editor's own runs after it
        editor.waitForFinished();
    }
    QString RecoveryDir() const { return dir.filePath(QStringLiteral("recovery")); }
    bool killed = false; // with its changes on disk
};

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void theChangesOfADeadEditorAreRecoveredAndSavedWhereTheyBelong() {
        TCrashed crashed;
        QVERIFY(crashed.killed);
        const int channels = FixtureStore()->ChannelSCount;
        QCOMPARE(Files(crashed.RecoveryDir(), QStringLiteral("*.db6")).size(), 1);

        TEditorFixture next;
        next.Start(TProgramPaths::InOneFolder(crashed.dir.path()));
        next.prompter.confirmAnswers = {true};
        next.window->OfferRecovery();
        QCOMPARE(next.prompter.confirms.size(), 1);
        const QRegularExpression question(
            QStringLiteral("^Unsaved changes from \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "
                           "to (.*) were found\\. Recover them\\?$"));
        const QRegularExpressionMatch asked = question.match(next.prompter.confirms[0]);
        QVERIFY2(asked.hasMatch(), qPrintable(next.prompter.confirms[0]));
        QCOMPARE(asked.captured(1), crashed.copy);
        QCOMPARE(int(next.db->ChannelSCount), channels - 1);
        QVERIFY(next.window->IsModified());
        QVERIFY(ShownTitle(*next.window).contains(crashed.copy + QStringLiteral("*")));
        QCOMPARE(crashed.copyBytes, Bytes(crashed.copy));

        // Save proposes the file the changes belong to.
        next.prompter.fileAnswers = {crashed.copy};
        next.prompter.confirmAnswers = {false}; // the store's planted faults: saved without a look
        QCOMPARE(next.window->dxBLB_SaveClick(), Tf_main::SaveResult::Saved);
        QCOMPARE(next.prompter.fileDialogLastNames.last(), crashed.copy);
        QCOMPARE(int(Read(crashed.copy)->ChannelSCount), channels - 1);
        next.window->Recovery().Flush();
        next.window->Recovery().Writer().Wait();
        QVERIFY(Files(crashed.RecoveryDir(), QStringLiteral("*.db6")).isEmpty());
        QVERIFY(Files(crashed.RecoveryDir(), QStringLiteral("*.file")).isEmpty());
        QVERIFY2(next.prompter.errors.isEmpty(), qPrintable(next.prompter.errors.join('\n')));
        QVERIFY2(next.prompter.unexpected.isEmpty(), qPrintable(next.prompter.unexpected.join('\n')));
    }

    void declinedChangesAreKeptAsideAndSaid() {
        TCrashed crashed;
        QVERIFY(crashed.killed);
        TEditorFixture next;
        next.Start(TProgramPaths::InOneFolder(crashed.dir.path()));
        next.prompter.confirmAnswers = {false};
        next.window->OfferRecovery();
        QCOMPARE(next.prompter.informs.size(), 1);
        const QString told = next.prompter.informs[0];
        QVERIFY2(told.startsWith(QStringLiteral("The unsaved changes were kept as\n")), qPrintable(told));
        const QString kept = told.section(u'\n', 1);
        QCOMPARE(QFileInfo(kept).absolutePath(), crashed.dir.path());
        QVERIFY2(QRegularExpression(QStringLiteral("^recovered-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.db6$"))
                     .match(QFileInfo(kept).fileName())
                     .hasMatch(),
                 qPrintable(kept));
        QCOMPARE(int(Read(kept)->ChannelSCount), FixtureStore()->ChannelSCount - 1);
        QCOMPARE(Bytes(crashed.copy), crashed.copyBytes);
        QVERIFY(!next.window->IsModified());
        QVERIFY(Files(crashed.RecoveryDir(), QStringLiteral("*.db6")).isEmpty());
        // Asked once: a third start finds nothing.
        TEditorFixture third;
        third.Start(TProgramPaths::InOneFolder(crashed.dir.path()));
        third.window->OfferRecovery();
        QVERIFY(third.prompter.confirms.isEmpty());
        QVERIFY(third.prompter.informs.isEmpty());
    }

    void changesAreWrittenOnceASecondAndACleanExitLeavesNothing() {
        TEditorFixture f;
        f.StartWith(*FixtureStore());
        f.Modify();
        f.Modify();
        // Written within the second, once for both changes, and not again while nothing changes.
        QTRY_COMPARE_WITH_TIMEOUT(f.window->Recovery().Writer().Writes(), std::uint64_t{1}, 2000);
        QTest::qWait(TRecoveryKeeper::kIntervalMs + 200);
        QCOMPARE(f.window->Recovery().Writer().Writes(), std::uint64_t{1});
        QCOMPARE(Files(f.Path(QStringLiteral("recovery")), QStringLiteral("*.db6")).size(), 1);
        // Undone back to what the file holds, there is nothing to keep.
        f.window->Undo();
        f.window->Undo();
        f.window->Recovery().Writer().Wait();
        QVERIFY(Files(f.Path(QStringLiteral("recovery")), QStringLiteral("*.db6")).isEmpty());
        f.Modify();
        f.prompter.confirmAnswers = {false}; // do not save
        QVERIFY(f.window->close());
        QVERIFY(Files(f.Path(QStringLiteral("recovery")), QStringLiteral("*")).isEmpty());
    }

    void threeSavesKeepTwoVersionsAndTheOldestComesBackByteForByte() {
        TEditorFixture f;
        f.StartWith(*FixtureStore());
        const QString file = f.Path(QStringLiteral("mine.db6"));
        QList<QByteArray> saved;
        for (int n = 0; n < 3; ++n) {
            f.Modify();
            f.prompter.fileAnswers = {file};
            QCOMPARE(f.window->dxBLB_SaveClick(), Tf_main::SaveResult::Saved);
            saved << Bytes(file);
        }
        TF_Versions* dialog = f.window->VersionsDialog();
        f.onModal = [](QDialog*) {};
        f.window->aRestoreVersionExecute();
        QCOMPARE(f.shown.size(), 1);
        QCOMPARE(dialog->Count(), 2);
        // Newest first: what the second save replaced, then what the first did.
        QCOMPARE(Bytes(dialog->VersionPath(0)), saved[1]);
        QCOMPARE(Bytes(dialog->VersionPath(1)), saved[0]);
        QCOMPARE(dialog->Row(1).at(1), QStringLiteral("%1 bytes").arg(QLocale().toString(saved[0].size())));
        QCOMPARE(dialog->Row(1).at(2), QStringLiteral("1 changed"));

        QVERIFY(dialog->OpenVersion(1));
        QVERIFY(f.window->IsModified());
        f.prompter.fileAnswers = {file};
        QCOMPARE(f.window->dxBLB_SaveClick(), Tf_main::SaveResult::Saved);
        QCOMPARE(Bytes(file), saved[0]);
        // One step away from what was there before.
        f.window->Undo();
        QVERIFY(f.HoldsChange(*f.db));

        // A copy elsewhere, byte for byte, and a corrupt version reported with its path and left alone.
        f.window->aRestoreVersionExecute();
        const QString copy = f.Path(QStringLiteral("copy.db6"));
        f.prompter.fileAnswers = {copy};
        QVERIFY(dialog->SaveCopy(1));
        QCOMPARE(Bytes(copy), Bytes(dialog->VersionPath(1)));
        const QString broken = dialog->VersionPath(0);
        QFile out(broken);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write("not a database");
        out.close();
        QVERIFY(!dialog->OpenVersion(0));
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY(f.prompter.errors[0].contains(broken));
        QVERIFY(QFile::exists(broken));
    }

    void howManyVersionsStayIsASetting() {
        TEditorFixture f;
        QFile ini(f.Path(QStringLiteral("DVB_ZTQ.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[VERSIONS]\nKEEP=1\n");
        ini.close();
        f.StartWith(*FixtureStore());
        const QString file = f.Path(QStringLiteral("mine.db6"));
        QByteArray before;
        for (int n = 0; n < 4; ++n) {
            before = Bytes(file);
            f.Modify();
            f.prompter.fileAnswers = {file};
            QCOMPARE(f.window->dxBLB_SaveClick(), Tf_main::SaveResult::Saved);
        }
        const std::vector<TVersion> versions = ListVersions(
            QFile::encodeName(f.Path(QStringLiteral("versions"))).toStdString(), QFile::encodeName(file).toStdString());
        QCOMPARE(versions.size(), std::size_t{1});
        QCOMPARE(Bytes(QFile::decodeName(versions[0].path.c_str())), before);
    }

    void aDataFolderThatCannotBeWrittenIsToldOnceAndSavingGoesOn() {
        TEditorFixture f;
        WriteStore(f.Path(QStringLiteral("DVB_ZTQ.db6")), *FixtureStore());
        const QString blocked = f.Path(QStringLiteral("blocked"));
        QFile(blocked).open(QIODevice::WriteOnly); // a file where the folder should be
        f.Start(TProgramPaths{f.dir.path(), f.dir.path(), f.dir.path(), {}, blocked});
        f.Modify();
        f.window->Recovery().Flush();
        QTRY_COMPARE(f.prompter.errors.size(), 1);
        QVERIFY(f.prompter.errors[0].contains(blocked));
        const QString file = f.Path(QStringLiteral("mine.db6"));
        for (int n = 0; n < 2; ++n) {
            f.Modify();
            f.prompter.fileAnswers = {file};
            QCOMPARE(f.window->dxBLB_SaveClick(), Tf_main::SaveResult::Saved);
        }
        f.Modify();
        f.window->Recovery().Flush();
        QTest::qWait(50);
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY(f.HoldsChange(*f.db));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (const QString folder = qEnvironmentVariable(kChildVariable); !folder.isEmpty())
        return RunEditorToBeKilled(folder);
    RecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RecoveryTest.moc"
