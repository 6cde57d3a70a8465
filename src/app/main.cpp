#include "Database.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "Splash.h"

#include <QApplication>
#include <QFont>

namespace {
// The one store of the program, alive from start to exit.
TDatabase g_database;
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Calibri"));
    font.setPointSize(10);
    QApplication::setFont(font);

    // On screen at once, while the rest is built.
    auto* splash = new TF_Splash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    const QString title = QStringLiteral("ZTQ PC Editor");
    QApplication::setApplicationName(title);

    TQtPrompter prompter(title);
    Tf_main window(g_database, prompter, QCoreApplication::applicationDirPath());
    window.SetSplash(splash);
    window.show();
    splash->raise();
    const int result = app.exec();
    delete splash;
    return result;
}
