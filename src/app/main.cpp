#include "app/MainWindow.h"
#include "app/ProgramPaths.h"
#include "app/Splash.h"
#include "database/Database.h"
#include "widgets/LanguageManager.h"
#include "widgets/Prompter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace app;

namespace {

// The one store of the program, alive from start to exit.
TDatabase g_database;

// `ztq-editor --lng-template OUT`: every form built once, offscreen, and its translatable texts written as
// a complete language file for translators; no window is shown.
int WriteLanguageTemplate(const char* out) {
    TQtPrompter prompter;
    QTemporaryDir scratch; // the forms read a settings file; this one has none
    auto db = std::make_unique<TDatabase>();
    Tf_main window(*db, prompter, scratch.path());
    QFile file(QString::fromLocal8Bit(out));
    const QByteArray text = window.Languages().Template().toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush()) {
        std::fprintf(stderr, "ztq-editor: cannot write %s: %s\n", out, qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}

// A file manager passes a path, or a file: URL for desktop files that ask for one.
QString CommandLineFile(const QString& argument) {
    const QUrl url(argument);
    const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

int main(int argc, char** argv) {
    const bool languageTemplate = argc >= 2 && std::strcmp(argv[1], "--lng-template") == 0;
    if (languageTemplate) {
        if (argc != 3) {
            std::fprintf(stderr, "usage: ztq-editor --lng-template OUT\n");
            return 2;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // The name decides the user's data folder (~/.local/share/ztq-editor) of an installed program.
    QApplication::setApplicationName(QStringLiteral("ztq-editor"));
    QApplication::setApplicationVersion(QStringLiteral(ZTQ_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZTQ_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/app.svg")));

    if (languageTemplate)
        return WriteLanguageTemplate(argv[2]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Editor for the station database (.db6) of a DVB signal meter."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("a .db6 database to open"),
                                 QStringLiteral("[FILE]"));
    parser.process(app);
    const QStringList files = parser.positionalArguments();

    QFont font(QStringLiteral("Calibri"));
    font.setPointSize(10);
    QApplication::setFont(font);

    // On screen at once, while the rest is built.
    auto* splash = new TF_Splash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TQtPrompter prompter;
    Tf_main window(g_database, prompter, ProgramPaths());
    prompter.SetTexts(&window.Texts());
    window.SetSplash(splash);
    window.show(); // reads the working copy
    splash->raise();
    // A file named on the command line is opened once the window is on screen, so that a message about
    // it has the window behind it. Unsaved changes a crashed editor left are offered after it: recovering
    // them replaces what was opened, never the other way round.
    const QString file = files.isEmpty() ? QString() : CommandLineFile(files.first());
    QTimer::singleShot(0, &window, [&window, file] {
        if (!file.isEmpty())
            window.OpenDatabase(file);
        window.OfferRecovery();
    });
    const int result = app.exec();
    delete splash;
    return result;
}
