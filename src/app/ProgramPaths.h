#pragma once

// Where the editor keeps its files. Run from a build or from an unpacked folder, everything lives beside
// the executable, as it always has. Installed, the program must not write beside itself (/usr/bin is
// nobody's to write, not even root's): the working copy goes to the user's data folder, the settings file
// to the user's configuration folder, and help.pdf and the language files are read from the install's
// share folder. Language files a user adds in the user's data folder are read too, after the shared ones.

#include <QString>
#include <QStringList>

#include <functional>

namespace app {

struct TProgramPaths {
    QString dataDir;         // the working copy "DVB_ZTQ.db6": read and written
    QString shareDir;        // "help.pdf" and the language files "*.lng": only read
    QString configDir;       // the settings file "DVB_ZTQ.ini": read and written
    QString userLanguageDir; // more "*.lng" of the user's own, read after shareDir's; none when empty
    // The user's own data folder, wherever the program runs from: unsaved changes kept for recovery and
    // earlier versions of saved files, which are nobody else's.
    QString userDir;

    // Everything in one folder: the executable's, when the program runs from a build or a portable folder.
    static TProgramPaths InOneFolder(const QString& dir) { return {dir, dir, dir, {}, dir}; }

    QString WorkingCopy() const;
    QString Settings() const;
    QString Help() const;
    QString LanguageDir() const { return shareDir; }
    QString UserDir() const;
    QString RecoveryDir() const;
    QString VersionsDir() const;
    // Where language files are looked for, in order: of two files of one language the later wins.
    QStringList LanguageDirs() const;
};

// What the decision looks at, passed in so that every branch can be tested (tests run as root, where
// permission bits stop no write).
struct TPathEnvironment {
    QString executableDir;
    QString userDataDir;                          // QStandardPaths::AppDataLocation
    std::function<bool(const QString&)> writable; // whether a file can be created in a folder
    QString userConfigDir;                        // QStandardPaths::AppConfigLocation; userDataDir when empty
};

// The rule: an executable with the install's share folder at its usual place relative to it
// (<prefix>/bin and <prefix>/share/ztq-editor) is installed, and keeps its data in the user's data folder
// and its settings in the user's configuration folder whatever the permissions say. Any other executable
// keeps everything beside itself, unless that folder cannot be written; then its data and settings go to
// the user's folders, and help and languages are still read beside it. The user's data folder is always
// searched for language files of the user's own.
TProgramPaths DecideProgramPaths(const TPathEnvironment& environment);

// The install's share folder relative to the executable's folder, as the build installs them.
QString InstalledShareFromBin();

// The paths of this process: its executable's folder, the real user data folder (created when it is
// used) and a real write test.
TProgramPaths ProgramPaths();

} // namespace app
