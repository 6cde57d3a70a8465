#pragma once

// One editor per working copy. Two editors on one working copy would overwrite each other's saves, and a
// second start is usually a file manager opening a .db6 while the editor is already running: the second
// process hands the file to the first and ends.
//
// A lock file beside the working copy says who owns it; the lock of a crashed editor is recognised by its
// dead process and taken over. The owner listens on a local socket in the user's runtime folder, which only
// the user can enter, so no other user can pose as the editor or hand it files. A second start that finds
// the lock held but nobody answering does not start at all: that is the one case in which it cannot know
// whether the owner is about to save.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace app {

class TSingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        Owner,      // this process owns the working copy and starts
        HandedOver, // a running editor took the file: this process ends
        Refused     // a running editor owns the working copy but did not answer: this process ends
    };

    // `runtimeDir` is the user's runtime folder; an empty one, or one that others could write, gets no
    // socket, so later starts are refused rather than handed over.
    TSingleInstance(const QString& workingCopy, const QString& runtimeDir, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // Takes ownership of the working copy, or hands `file` (an absolute path; empty: only show the window)
    // to the editor that owns it. Blocks for at most a few seconds when the owner is slow to answer.
    Role Start(const QString& file);

    // Called in the owner for every file a later start handed over.
    std::function<void(const QString& file)> onHandedFile;

    QString LockPath() const { return m_lock.fileName(); }
    QString SocketPath() const { return m_socketPath; }

private:
    void Listen();
    void Serve(QLocalSocket* peer);

    QLockFile m_lock;
    QString m_socketPath; // empty without a safe runtime folder
    QLocalServer* m_server = nullptr;
};

} // namespace app
