#include "app/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
    return configDir + QStringLiteral("/DVB_ZTQ.ini");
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

QStringList TProgramPaths::LanguageDirs() const {
    QStringList dirs{shareDir};
    if (!userLanguageDir.isEmpty() && QDir(userLanguageDir) != QDir(shareDir))
        dirs << userLanguageDir;
    return dirs;
}

QString InstalledShareFromBin() {
    return QStringLiteral(ZTQ_SHARE_FROM_BIN);
}

TProgramPaths DecideProgramPaths(const TPathEnvironment& environment) {
    const QString exeDir = environment.executableDir;
    const QString userData = environment.userDataDir;
    const QString userConfig = environment.userConfigDir.isEmpty() ? userData : environment.userConfigDir;
    const QString installedShare = QDir::cleanPath(exeDir + u'/' + InstalledShareFromBin());
    if (QFileInfo(installedShare).isDir())
        return {userData, installedShare, userConfig, userData, userData};
    if (environment.writable(exeDir))
        return {exeDir, exeDir, exeDir, userData, userData};
    return {userData, exeDir, userConfig, userData, userData};
}

namespace {

// Creating a file is the only test that also sees read-only mounts and access control lists.
bool CanCreateFileIn(const QString& dir) {
    QTemporaryFile probe(dir + QStringLiteral("/.ztq-write-test-XXXXXX"));
    return probe.open();
}

} // namespace

TProgramPaths ProgramPaths() {
    const TPathEnvironment environment{
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        &CanCreateFileIn, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)};
    TProgramPaths paths = DecideProgramPaths(environment);
    // The user's folders do not exist before the first start.
    QDir().mkpath(paths.dataDir);
    QDir().mkpath(paths.configDir);
    // Earlier versions kept the settings beside the working copy: a user's window size and language move
    // along once.
    const QString earlier = paths.dataDir + QStringLiteral("/DVB_ZTQ.ini");
    if (paths.configDir != paths.dataDir && !QFileInfo::exists(paths.Settings()) && QFileInfo::exists(earlier))
        QFile::rename(earlier, paths.Settings());
    return paths;
}

} // namespace app
