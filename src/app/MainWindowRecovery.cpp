// The main window's part in keeping nothing lost: unsaved changes kept for recovery after a crash and
// offered at the next start, earlier versions kept before every save, and Restore earlier version.

#include "app/MainWindow.h"

#include "app/RecoveryKeeper.h"
#include "app/VersionsDialog.h"
#include "database/DataFolder.h"
#include "database/Recovery.h"
#include "database/Versions.h"
#include "widgets/IniFile.h"

#include <QFile>

namespace app {

using namespace db;

namespace {

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString FromLocal(const std::string& path) {
    return QFile::decodeName(path.c_str());
}

} // namespace

void Tf_main::CreateRecovery() {
    m_recovery = std::make_unique<TRecoveryKeeper>(m_session, m_paths.RecoveryDir());
    // Until a file is loaded or saved, the database is the working copy's.
    m_recovery->SetOrigin(WorkingCopyPath());
    connect(m_recovery.get(), &TRecoveryKeeper::Failed, this, &Tf_main::ReportDataFolder);
    m_fVersions = new TF_Versions(
        *this, [this](const QString& file) { KeepVersionOf(file); }, this);
}

QString Tf_main::CurrentFile() const {
    return m_recovery->Origin();
}

void Tf_main::ReportDataFolder(const QString& folder, const QString& reason) {
    if (m_dataFolderReported)
        return;
    m_dataFolderReported = true;
    m_prompter.Error(this, Message(TextId::DataFolderUnwritable, {folder, reason}));
}

void Tf_main::KeepVersionOf(const QString& file) {
    const int keep =
        TIniFile(SettingsPath()).ReadInteger(QStringLiteral("VERSIONS"), QStringLiteral("KEEP"), kDefaultVersionsKept);
    const TKeptVersion kept = KeepVersion(LocalPath(m_paths.VersionsDir()), LocalPath(file), keep);
    // A file that cannot be read is the save's to report; only a version that cannot be written is ours.
    if (!kept.ok() && !kept.path.empty())
        ReportDataFolder(FromLocal(kept.path), QString::fromStdString(kept.status.message));
}

void Tf_main::KeepRecovered(TRecoveryOrphan& orphan, TextId message, const QString& when) {
    const std::string folder = LocalPath(m_paths.UserDir());
    const std::string kept = FreeFileName(folder, "recovered-" + FileTimeStamp(orphan.writtenNs, false), ".db6");
    if (const TDbStatus moved = orphan.MoveDatabase(kept); !moved.ok()) {
        m_prompter.Error(
            this, Message(TextId::RecoveryNotMoved,
                          {FromLocal(kept), QString::fromStdString(moved.message), FromLocal(orphan.paths.database)}));
        orphan.lock.Release(); // left where it is, to be offered again
        return;
    }
    m_prompter.Inform(this, {},
                      message == TextId::RecoveryKept
                          ? Message(message, {FromLocal(kept)})
                          : Message(message, {when, FromLocal(orphan.original), FromLocal(kept)}));
}

void Tf_main::OfferRecovery() {
    std::vector<TRecoveryOrphan> orphans = FindRecoveryOrphans(LocalPath(m_paths.RecoveryDir()));
    bool recovered = false;
    for (TRecoveryOrphan& orphan : orphans) {
        const QString when = QString::fromStdString(ShownTime(orphan.writtenNs));
        TRecoveryJudgement judged = JudgeRecoveryOrphan(orphan);
        switch (judged.verdict) {
        case TRecoveryVerdict::Unreadable:
            m_prompter.Error(
                this, Message(TextId::RecoveryUnreadable,
                              {FromLocal(orphan.paths.database), QString::fromStdString(judged.problem.message)}));
            orphan.lock.Release(); // left where it is, for whoever wants to look at it
            continue;
        case TRecoveryVerdict::SameAsFile:
            orphan.Discard();
            continue;
        case TRecoveryVerdict::OlderThanFile:
            KeepRecovered(orphan, TextId::RecoveryOlderKept, when);
            continue;
        case TRecoveryVerdict::Offer:
            break;
        }
        // One database can be edited at a time: changes found after the first recovered are kept aside.
        if (recovered ||
            !m_prompter.Confirm(this, Message(TextId::RecoveryQuestion, {when, FromLocal(orphan.original)}))) {
            KeepRecovered(orphan, TextId::RecoveryKept, when);
            continue;
        }
        const std::shared_ptr<const TDatabase> store = std::move(judged.store);
        m_session.Read(
            [&store](TDatabase& db) {
                db = *store;
                return TDbStatus::Ok();
            },
            false);
        // As it was before the crash: the title names the file, and Save proposes it.
        const QString original = FromLocal(orphan.original);
        m_recovery->SetOrigin(original);
        m_loadedPath = original == WorkingCopyPath() ? QString() : original;
        m_lastSaveName = m_loadedPath;
        UpdateTitle();
        // In this editor's own slot before the other one goes, so that no moment has them nowhere.
        m_recovery->KeepNow();
        orphan.Discard();
        recovered = true;
    }
}

void Tf_main::aRestoreVersionExecute() {
    const QString file = CurrentFile();
    if (!m_fVersions->Load(m_paths.VersionsDir(), file)) {
        m_prompter.Inform(this, {}, Message(TextId::VersionsNone, {file}));
        return;
    }
    ShowModal(m_fVersions);
}

} // namespace app
