// One editor per working copy: a second start hands its file to the first, a crashed editor's leftovers
// do not stop the next start, and a second start that nobody answers never gets the working copy.

#include "app/SingleInstance.h"
#include "EditorFixture.h"
#include "TestStores.h"
#include "app/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace app;

namespace {

using Role = TSingleInstance::Role;

// A second start, as another process would make it: its own thread, so that the first, on this thread,
// can answer while the second waits.
Role SecondStart(const QString& workingCopy, const QString& runtimeDir, const QString& file) {
    std::atomic<int> role{-1};
    std::thread second([&] {
        TSingleInstance instance(workingCopy, runtimeDir);
        role = static_cast<int>(instance.Start(file));
    });
    QTest::qWaitFor([&] { return role != -1; }, 15000);
    second.join();
    return static_cast<Role>(role.load());
}

// What a crashed editor leaves: a socket file nobody listens on.
bool LeaveDeadSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= static_cast<int>(sizeof address.sun_path))
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondStartHandsItsFileToTheFirst() {
        QTemporaryDir dir;
        const QString workingCopy = dir.filePath(QStringLiteral("DVB_ZTQ.db6"));
        const QString runtime = dir.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        TSingleInstance first(workingCopy, runtime);
        QStringList handed;
        first.onHandedFile = [&](const QString& file) { handed << file; };
        QCOMPARE(first.Start({}), Role::Owner);
        QVERIFY(QFile::exists(first.SocketPath()));

        const QString file = dir.filePath(QStringLiteral("from the file\nmanager \u00E4.db6"));
        QCOMPARE(SecondStart(workingCopy, runtime, file), Role::HandedOver);
        QCOMPARE(SecondStart(workingCopy, runtime, {}), Role::HandedOver); // no file: only come forward
        QTRY_COMPARE(handed, QStringList({file, QString()}));

        // Another working copy is another editor's business.
        QTemporaryDir elsewhere;
        TSingleInstance other(elsewhere.filePath(QStringLiteral("DVB_ZTQ.db6")), runtime);
        QCOMPARE(other.Start({}), Role::Owner);
    }

    // A crashed editor leaves its lock file (naming a process that has ended) and its socket file.
    void aCrashedEditorsLeftoversDoNotStopTheNextStart() {
        QTemporaryDir dir;
        const QString workingCopy = dir.filePath(QStringLiteral("DVB_ZTQ.db6"));
        const QString runtime = dir.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        TSingleInstance editor(workingCopy, runtime);

        pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        QVERIFY(ended > 0);
        int status = 0;
        ::waitpid(ended, &status, 0);
        QFile lock(editor.LockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(ended) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
                   QSysInfo::machineHostName().toUtf8() + '\n');
        lock.close();
        QVERIFY(LeaveDeadSocket(editor.SocketPath()));

        QStringList handed;
        editor.onHandedFile = [&](const QString& file) { handed << file; };
        QCOMPARE(editor.Start({}), Role::Owner);
        QCOMPARE(SecondStart(workingCopy, runtime, QStringLiteral("/x.db6")), Role::HandedOver);
        QTRY_COMPARE(handed, QStringList({QStringLiteral("/x.db6")}));
    }

    // Without a runtime folder that is the user's alone there is no socket; a second start then cannot
    // hand anything over, and does not start on the working copy either.
    void withoutAnAnswerTheSecondStartIsRefused_data() {
        QTest::addColumn<QString>("runtime");
        QTest::newRow("no runtime folder") << QString();
        QTest::newRow("others may write it") << QStringLiteral("open");
    }
    void withoutAnAnswerTheSecondStartIsRefused() {
        QFETCH(QString, runtime);
        QTemporaryDir dir;
        const QString workingCopy = dir.filePath(QStringLiteral("DVB_ZTQ.db6"));
        if (!runtime.isEmpty()) {
            runtime = dir.filePath(runtime);
            QVERIFY(QDir().mkpath(runtime));
            QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::WriteGroup | QFile::WriteOther));
        }
        TSingleInstance first(workingCopy, runtime);
        QCOMPARE(first.Start({}), Role::Owner);
        QVERIFY(first.SocketPath().isEmpty());
        if (!runtime.isEmpty())
            QVERIFY(QDir(runtime).isEmpty());
        QCOMPARE(SecondStart(workingCopy, runtime, QStringLiteral("/x.db6")), Role::Refused);
    }

    // The running editor asks to save its own changes first, as Load Database does; a save that is
    // cancelled keeps them and the handed file is not opened.
    void theRunningEditorAsksToSaveFirst_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("opened");
        QTest::newRow("discard") << false << true;
        QTest::newRow("save cancelled") << true << false;
    }
    void theRunningEditorAsksToSaveFirst() {
        QFETCH(bool, save);
        QFETCH(bool, opened);
        TEditorFixture e;
        QVERIFY(WriteStore(e.Path(QStringLiteral("DVB_ZTQ.db6")), *FixtureStore()));
        e.Start();
        e.Modify();
        auto other = FixtureStore();
        other->SatCount = 1;
        const QString file = e.Path(QStringLiteral("handed.db6"));
        QVERIFY(WriteStore(file, *other));
        e.prompter.confirmAnswers = {save};
        if (save) {
            e.prompter.confirmAnswers.push_back(false); // the store's planted faults: saved without a look
            e.prompter.fileAnswers = {std::nullopt};
        }

        e.window->OpenHandedFile(file);

        QCOMPARE(e.prompter.confirms.size(), save ? 2 : 1);
        QCOMPARE(SameDatabase(*e.db, *other, false), opened);
        QCOMPARE(e.HoldsChange(*e.db), !opened);
        QVERIFY(e.prompter.Idle());
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
