/*
 * Schedules recovery writes from the session's change notices. A change marks the keeper pending
 * and arms a one-shot timer, and the timeout writes the store through the writer. Anything that
 * makes the store match its file removes the slot instead. Flush, KeepNow and Close wait on the
 * writer, so each returns only once its work is done.
 */
#include "app/RecoveryKeeper.h"

#include <QFile>

namespace app {

using namespace db;

TRecoveryKeeper::TRecoveryKeeper(TEditorSession& session, const QString& folder, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_writer(QFile::encodeName(folder).toStdString()) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TRecoveryKeeper::WriteNow);
    // The handler may run off the GUI thread, so path and reason are copied into QStrings and the
    // signal is emitted through a queued call on this object's thread.
    m_writer.SetFailureHandler([this](const TDbStatus& status, const std::string& path) {
        const QString folder = QFile::decodeName(path.c_str());
        const QString reason = QString::fromStdString(status.message);
        QMetaObject::invokeMethod(
            this, [this, folder, reason] { emit Failed(folder, reason); }, Qt::QueuedConnection);
    });
    m_session.Listen([this](const TChange& change) { Changed(change); });
}

TRecoveryKeeper::~TRecoveryKeeper() = default;

QString TRecoveryKeeper::DatabasePath() const {
    return QFile::decodeName(m_writer.Paths().database.c_str());
}

void TRecoveryKeeper::Changed(const TChange& change) {
    using Kind = TChange::Kind;
    // What the file holds needs no keeping: after a save, a read, or undoing back to the saved state.
    if (change.kind == Kind::Reset || change.kind == Kind::Clean || !m_session.IsModified()) {
        Drop();
        return;
    }
    m_pending = true;
    // An active timer is left running, not restarted, so changes arriving within the interval go
    // out with the first one's write instead of postponing it.
    if (!m_timer.isActive())
        m_timer.start(kIntervalMs);
}

void TRecoveryKeeper::Drop() {
    m_timer.stop();
    m_pending = false;
    m_writer.Remove();
}

void TRecoveryKeeper::WriteNow() {
    if (!m_pending)
        return;
    // Cleared before the write, so a change that arrives while the writer works marks the keeper
    // pending again and gets a later write.
    m_pending = false;
    m_writer.Write(m_session.Db(), QFile::encodeName(m_origin).toStdString());
}

void TRecoveryKeeper::Flush() {
    m_timer.stop();
    WriteNow();
    m_writer.Wait();
}

void TRecoveryKeeper::KeepNow() {
    m_pending = true;
    Flush();
}

// The timer is stopped before the writer closes, so no write can be started after the slot is
// gone.
void TRecoveryKeeper::Close() {
    m_timer.stop();
    m_pending = false;
    m_writer.Close();
    m_writer.Wait();
}

} // namespace app
