#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace app {

namespace {

constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 5000;
// A path, and a margin; anything longer is not a peer of ours.
constexpr qint64 kMaxRequest = 64 * 1024;
const QByteArray kAnswer = "ok\n";

// The socket folder must be the user's alone: anyone who can write it could put a socket of their own in
// place of the editor's and read the paths handed to it, or answer them.
bool OnlyTheUserCanWrite(const QString& dir) {
    if (dir.isEmpty())
        return false;
    const QFileInfo info(dir);
    if (!info.isDir())
        return false;
#ifdef Q_OS_UNIX
    if (info.ownerId() != ::getuid())
        return false;
#endif
    return !(info.permissions() & (QFile::WriteGroup | QFile::WriteOther));
}

// One socket per working copy: an installed editor and one run from a build keep different working copies
// and may both run.
QString SocketName(const QString& workingCopy) {
    const QByteArray path = QFileInfo(workingCopy).absoluteFilePath().toUtf8();
    return QStringLiteral("ztq-editor-%1.socket")
        .arg(QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(16)));
}

} // namespace

TSingleInstance::TSingleInstance(const QString& workingCopy, const QString& runtimeDir, QObject* parent)
    : QObject(parent)
    , m_lock(workingCopy + QStringLiteral(".lock")) {
    // A running editor's lock never grows stale by age, only by its process having ended.
    m_lock.setStaleLockTime(0);
    if (OnlyTheUserCanWrite(runtimeDir))
        m_socketPath = QDir(runtimeDir).filePath(SocketName(workingCopy));
}

TSingleInstance::~TSingleInstance() = default;

TSingleInstance::Role TSingleInstance::Start(const QString& file) {
    if (m_lock.tryLock(0)) {
        Listen();
        return Role::Owner;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        // The working copy's folder takes no lock file, so it takes no working copy either: nothing this
        // editor could overwrite.
        std::fprintf(stderr, "ztq-editor: cannot create %s; not guarding against a second editor\n",
                     qPrintable(m_lock.fileName()));
        return Role::Owner;
    }
    if (m_socketPath.isEmpty())
        return Role::Refused;
    QLocalSocket owner;
    owner.connectToServer(m_socketPath);
    if (!owner.waitForConnected(kConnectMs))
        return Role::Refused;
    // Ended by a NUL, the one byte no path holds.
    owner.write(QFile::encodeName(file) + '\0');
    if (!owner.waitForBytesWritten(kConnectMs))
        return Role::Refused;
    QByteArray answer;
    while (answer.size() < kAnswer.size() && owner.waitForReadyRead(kAnswerMs))
        answer += owner.readAll();
    return answer == kAnswer ? Role::HandedOver : Role::Refused;
}

void TSingleInstance::Listen() {
    if (m_socketPath.isEmpty())
        return;
    // We hold the lock, so a socket file there is a crashed editor's.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        std::fprintf(stderr, "ztq-editor: cannot listen on %s: %s\n", qPrintable(m_socketPath),
                     qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection())
            Serve(peer);
    });
}

void TSingleInstance::Serve(QLocalSocket* peer) {
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    auto request = std::make_shared<QByteArray>();
    connect(peer, &QLocalSocket::readyRead, this, [this, peer, request] {
        *request += peer->readAll();
        const qsizetype end = request->indexOf('\0');
        if (end < 0) {
            if (request->size() > kMaxRequest)
                peer->abort();
            return;
        }
        const QString file = QFile::decodeName(request->left(end));
        peer->write(kAnswer);
        peer->flush();
        peer->disconnectFromServer();
        // After the answer, and outside this socket's signal: the file may bring up a question that waits
        // for the user.
        QTimer::singleShot(0, this, [this, file] {
            if (onHandedFile)
                onHandedFile(file);
        });
    });
}

} // namespace app
