#include "Database.h"
#include "LanguageManager.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "Splash.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The one store of the program, alive from start to exit.
TDatabase g_database;

// `ztq-editor --lng-template OUT`: every form built once, offscreen, and its translatable texts written as
// a complete language file for translators; no window is shown.
int WriteLanguageTemplate(const char* out) {
    TQtPrompter prompter(QStringLiteral("ZTQ PC Editor"));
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
    QFont font(QStringLiteral("Calibri"));
    font.setPointSize(10);
    QApplication::setFont(font);
    const QString title = QStringLiteral("ZTQ PC Editor");
    QApplication::setApplicationName(title);
    if (languageTemplate)
        return WriteLanguageTemplate(argv[2]);

    // On screen at once, while the rest is built.
    auto* splash = new TF_Splash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TQtPrompter prompter(title);
    Tf_main window(g_database, prompter, QCoreApplication::applicationDirPath());
    window.SetSplash(splash);
    window.show();
    splash->raise();
    const int result = app.exec();
    delete splash;
    return result;
}
