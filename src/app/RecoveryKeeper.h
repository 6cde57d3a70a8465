#pragma once

// Keeps the unsaved changes of the editing session on disk, in this editor's own recovery slot, so that a
// crash loses at most the last second of work. A change is written a second after it was made, together
// with whatever followed it in that second, so there is at most one write a second; while nothing changes
// nothing is done at all. The GUI thread only hands a copy of the store to the writer's thread, which
// serialises and writes it. A save, a newly read database, or undoing back to what the file holds takes
// the slot's files away; a clean exit takes the slot away too.

#include "database/EditorSession.h"
#include "database/Recovery.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace app {

using namespace db;

class TRecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // The longest a change waits before it is written, and so the shortest time between two writes.
    static constexpr int kIntervalMs = 1000;

    TRecoveryKeeper(TEditorSession& session, const QString& folder, QObject* parent = nullptr);
    ~TRecoveryKeeper() override;

    // The file the store belongs to: the one it was read from or saved to last.
    void SetOrigin(const QString& file) { m_origin = file; }
    const QString& Origin() const { return m_origin; }

    // Writes a change that is waiting at once, and returns when it is on disk.
    void Flush();
    // The store holds changes that are nowhere else on disk (just recovered): written at once.
    void KeepNow();
    // The editor ends cleanly: the slot and its files go.
    void Close();

    // Whether a change waits to be written.
    bool Pending() const { return m_pending; }
    TRecoveryWriter& Writer() { return m_writer; }
    QString DatabasePath() const;

signals:
    // The recovery folder cannot be written (told on the GUI thread).
    void Failed(const QString& folder, const QString& reason);

private:
    void Changed(const TChange& change);
    void Drop();
    void WriteNow();

    TEditorSession& m_session;
    TRecoveryWriter m_writer;
    QString m_origin;
    QTimer m_timer;
    bool m_pending = false;
};

} // namespace app
