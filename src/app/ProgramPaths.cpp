#include "app/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace app {

#ifndef ZTQ_SHARE_FROM_BIN
#error "ZTQ_SHARE_FROM_BIN: the share folder relative to the executable's, set by the build"
#endif

QString TProgramPaths::WorkingCopy() const {
    return dataDir + QStringLiteral("/DVB_ZTQ.db6");
}

QString TProgramPaths::Settings() const {
    return dataDir + QStringLiteral("/DVB_ZTQ.ini");
}

QString TProgramPaths::Help() const {
    return shareDir + QStringLiteral("/help.pdf");
}

QString TProgramPaths::UserDir() const {
    // Paths built without a user folder keep everything in the data folder, never at the root.
    return userDir.isEmpty() ? dataDir : userDir;
}

QString TProgramPaths::RecoveryDir() const {
    return UserDir() + QStringLiteral("/recovery");
}

QString TProgramPaths::VersionsDir() const {
    return UserDir() + QStringLiteral("/versions");
}

QString InstalledShareFromBin() {
    return QStringLiteral(ZTQ_SHARE_FROM_BIN);
}

TProgramPaths DecideProgramPaths(const TPathEnvironment& environment) {
    const QString exeDir = environment.executableDir;
    const QString installedShare = QDir::cleanPath(exeDir + u'/' + InstalledShareFromBin());
    if (QFileInfo(installedShare).isDir())
        return {environment.userDataDir, installedShare, environment.userDataDir};
    if (environment.writable(exeDir))
        return {exeDir, exeDir, environment.userDataDir};
    return {environment.userDataDir, exeDir, environment.userDataDir};
}

namespace {

// Creating a file is the only test that also sees read-only mounts and access control lists.
bool CanCreateFileIn(const QString& dir) {
    QTemporaryFile probe(dir + QStringLiteral("/.ztq-write-test-XXXXXX"));
    return probe.open();
}

} // namespace

TProgramPaths ProgramPaths() {
    const TPathEnvironment environment{QCoreApplication::applicationDirPath(),
                                       QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                       &CanCreateFileIn};
    TProgramPaths paths = DecideProgramPaths(environment);
    // The user's data folder does not exist before the first start.
    QDir().mkpath(paths.dataDir);
    return paths;
}

} // namespace app
