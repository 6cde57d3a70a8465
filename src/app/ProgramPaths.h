#pragma once

// Where the editor keeps its files. Run from a build or from an unpacked folder, everything lives beside
// the executable, as it always has. Installed, the program must not write beside itself (/usr/bin is
// nobody's to write, not even root's): the working copy and the settings file go to the user's data
// folder, and help.pdf and the language files are read from the install's share folder.

#include <QString>

#include <functional>

namespace app {

struct TProgramPaths {
    QString dataDir;  // the working copy "DVB_ZTQ.db6" and the settings file "DVB_ZTQ.ini": read and written
    QString shareDir; // "help.pdf" and the language files "*.lng": only read
    // The user's own data folder, wherever the program runs from: unsaved changes kept for recovery and
    // earlier versions of saved files, which are nobody else's.
    QString userDir;

    // Everything in one folder: the executable's, when the program runs from a build or a portable folder.
    static TProgramPaths InOneFolder(const QString& dir) { return {dir, dir, dir}; }

    QString WorkingCopy() const;
    QString Settings() const;
    QString Help() const;
    QString LanguageDir() const { return shareDir; }
    QString UserDir() const;
    QString RecoveryDir() const;
    QString VersionsDir() const;
};

// What the decision looks at, passed in so that every branch can be tested (tests run as root, where
// permission bits stop no write).
struct TPathEnvironment {
    QString executableDir;
    QString userDataDir;                          // QStandardPaths::AppDataLocation
    std::function<bool(const QString&)> writable; // whether a file can be created in a folder
};

// The rule: an executable with the install's share folder at its usual place relative to it
// (<prefix>/bin and <prefix>/share/ztq-editor) is installed, and keeps its data in the user's data folder
// whatever the permissions say. Any other executable keeps everything beside itself, unless that folder
// cannot be written; then its data goes to the user's data folder, and help and languages are still read
// beside it.
TProgramPaths DecideProgramPaths(const TPathEnvironment& environment);

// The install's share folder relative to the executable's folder, as the build installs them.
QString InstalledShareFromBin();

// The paths of this process: its executable's folder, the real user data folder (created when it is
// used) and a real write test.
TProgramPaths ProgramPaths();

} // namespace app
