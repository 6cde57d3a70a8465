#include "app/MainWindow.h"
#include "app/ProgramPaths.h"
#include "app/SingleInstance.h"
#include "app/Splash.h"
#include "database/Database.h"
#include "widgets/LanguageManager.h"
#include "widgets/Prompter.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace app;

namespace {

// The one store of the program, alive from start to exit.
TDatabase g_database;

// `ztq-editor --lng-template OUT`: every form built once, offscreen, and its translatable texts written as
// a complete language file for translators; no window is shown. OUT "-" is standard output.
int WriteLanguageTemplate(const QString& out) {
    TQtPrompter prompter;
    QTemporaryDir scratch; // the forms read a settings file; this one has none
    auto db = std::make_unique<TDatabase>();
    Tf_main window(*db, prompter, scratch.path());
    QFile file(out);
    const bool opened = out == QStringLiteral("-") ? file.open(stdout, QIODevice::WriteOnly)
                                                   : file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QByteArray text = window.LanguageTemplate().toUtf8();
    if (!opened || file.write(text) != text.size() || !file.flush()) {
        std::fprintf(stderr, "ztq-editor: cannot write %s: %s\n", qPrintable(out), qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}

constexpr const char* kUsage = "Usage: ztq-editor [FILE.db6] [--other OTHER.db6]\n"
                               "       ztq-editor --help | --version\n"
                               "       ztq-editor --lng-template OUT\n";

constexpr const char* kHelp =
    "\n"
    "Editor for the station database (.db6) of a DVB signal meter. With FILE.db6 the editor opens that file\n"
    "as Load Database does; when an editor of the same user is already running, the file is handed to it.\n"
    "\n"
    "Options:\n"
    "  -h, --help            show this summary and exit\n"
    "  -v, --version         show the version and exit\n"
    "  --other OTHER.db6     open OTHER.db6 read-only beside the lists, as Compare / Copy does, to compare\n"
    "                        with and copy from\n"
    "  --lng-template OUT    write a complete language file of English texts to OUT (\"-\": standard\n"
    "                        output) as the starting point of a translation, and exit\n";

// What the command line asks for before any window exists. These answers need no display, so they are
// decided on the raw arguments: QApplication aborts without a display before it could parse anything.
struct TEarlyCommand {
    enum class Kind { Gui, Help, Version, LanguageTemplate, Wrong } kind = Kind::Gui;
    QString out; // the template's file
};

TEarlyCommand EarlyCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help")
            return {TEarlyCommand::Kind::Help, {}};
        if (arg == "-v" || arg == "--version")
            return {TEarlyCommand::Kind::Version, {}};
        if (arg == "--lng-template") {
            if (i + 2 != argc) // the output is the last argument: a file named "--help" is still a file
                return {TEarlyCommand::Kind::Wrong, {}};
            return {TEarlyCommand::Kind::LanguageTemplate, QString::fromLocal8Bit(argv[i + 1])};
        }
        if (arg == "--other" && i + 1 == argc) // said before a display is needed
            return {TEarlyCommand::Kind::Wrong, {}};
    }
    return {};
}

// A file manager passes a path, or a file: URL for desktop files that ask for one.
QString CommandLineFile(const QString& argument) {
    const QUrl url(argument);
    const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

int main(int argc, char** argv) {
    const TEarlyCommand early = EarlyCommand(argc, argv);
    switch (early.kind) {
    case TEarlyCommand::Kind::Help:
        std::printf("%s%s", kUsage, kHelp);
        return 0;
    case TEarlyCommand::Kind::Version:
        std::printf("ztq-editor %s\n", ZTQ_VERSION);
        return 0;
    case TEarlyCommand::Kind::Wrong:
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    case TEarlyCommand::Kind::LanguageTemplate:
        qputenv("QT_QPA_PLATFORM", "offscreen");
        break;
    case TEarlyCommand::Kind::Gui:
        break;
    }
    QApplication app(argc, argv);
    // The name decides the user's data folder (~/.local/share/ztq-editor) of an installed program.
    QApplication::setApplicationName(QStringLiteral("ztq-editor"));
    QApplication::setApplicationVersion(QStringLiteral(ZTQ_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZTQ_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/app.svg")));

    if (early.kind == TEarlyCommand::Kind::LanguageTemplate)
        return WriteLanguageTemplate(early.out);

    // QApplication has taken its own options (-platform, -style...) out of the arguments; what is left
    // is ours.
    QStringList files;
    QString other;
    const QStringList arguments = QApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QStringLiteral("--other")) {
            if (i + 1 >= arguments.size() || !other.isEmpty()) {
                std::fprintf(stderr, "%s", kUsage);
                return 2;
            }
            other = CommandLineFile(arguments[++i]);
            continue;
        }
        if (arg.startsWith(u'-') && arg != QStringLiteral("-")) {
            std::fprintf(stderr, "ztq-editor: unknown option %s\n%s", qPrintable(arg), kUsage);
            return 2;
        }
        files << arg;
    }
    if (files.size() > 1) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }

    // One editor per working copy: a second start hands its file to the running editor and ends.
    const TProgramPaths paths = ProgramPaths();
    const QString file = files.isEmpty() ? QString() : CommandLineFile(files.first());
    TSingleInstance instance(paths.WorkingCopy(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    switch (instance.Start(file)) {
    case TSingleInstance::Role::HandedOver:
        return 0;
    case TSingleInstance::Role::Refused: {
        // Said in the user's language: the window is built for its texts, but never shown, so it reads no
        // working copy and writes no settings.
        TQtPrompter prompter;
        Tf_main window(g_database, prompter, paths);
        prompter.SetTexts(&window.Texts());
        prompter.Error(nullptr, QString::fromStdString(window.Texts().Format(TextId::EditorAlreadyRunning,
                                                                             {paths.WorkingCopy().toStdString()})));
        return 1;
    }
    case TSingleInstance::Role::Owner:
        break;
    }

    QFont font(QStringLiteral("Calibri"));
    font.setPointSize(10);
    QApplication::setFont(font);

    // On screen at once, while the rest is built.
    auto* splash = new TF_Splash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TQtPrompter prompter;
    Tf_main window(g_database, prompter, paths);
    prompter.SetTexts(&window.Texts());
    instance.onHandedFile = [&window](const QString& handed) { window.OpenHandedFile(handed); };
    window.SetSplash(splash);
    window.show(); // reads the working copy
    splash->raise();
    // A file named on the command line is opened once the window is on screen, so that a message about
    // it has the window behind it. Unsaved changes a crashed editor left are offered after it: recovering
    // them replaces what was opened, never the other way round.
    QTimer::singleShot(0, &window, [&window, file, other] {
        if (!file.isEmpty())
            window.OpenDatabase(file);
        window.OfferRecovery();
        if (!other.isEmpty())
            window.CompareWith(other);
    });
    const int result = app.exec();
    delete splash;
    return result;
}
