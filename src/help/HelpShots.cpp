// Screenshots of the real windows for the user guide, taken at build time: the main window on the example
// database, its pages, every detail dialog, Device Settings and a grid's pop-up menu.
//   ztq-helpshots OUT_DIR
// Each window is drawn by Qt itself (QWidget::grab), so the pictures do not depend on a window manager;
// a title bar with the window's real title is drawn above each, as the user sees it on screen.
// Nothing may ask the user anything here: a question would stop the build, so it ends the run instead.

#include "BandChannelDialog.h"
#include "BandPages.h"
#include "ChannelDialog.h"
#include "Database.h"
#include "DatabaseFile.h"
#include "FreqDialog.h"
#include "GridPage.h"
#include "LNBDialog.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "SampleDatabase.h"
#include "SatDialog.h"
#include "SatellitePages.h"
#include "SettingsDialog.h"
#include "Splash.h"
#include "TPDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

[[noreturn]] void Die(const QString& message) {
    std::fprintf(stderr, "ztq-helpshots: %s\n", qPrintable(message));
    std::exit(1);
}

class TRefusingPrompter : public TPrompter {
public:
    bool Confirm(QWidget*, const QString& text) override { Die(QStringLiteral("unexpected question: ") + text); }
    void Inform(QWidget*, const QString&, const QString& text) override {
        Die(QStringLiteral("unexpected message: ") + text);
    }
    void Error(QWidget*, const QString& text) override { Die(QStringLiteral("unexpected error: ") + text); }
    std::optional<QString> OpenFile(QWidget*, const TFileDialogSpec& spec, const QString&) override {
        Die(QStringLiteral("unexpected file dialog: ") + spec.title);
    }
    std::optional<QString> SaveFile(QWidget*, const TFileDialogSpec& spec, const QString&) override {
        Die(QStringLiteral("unexpected file dialog: ") + spec.title);
    }
    std::optional<TFileChoice> SaveFileAs(QWidget*, const TFileDialogSpec& spec, const QString&) override {
        Die(QStringLiteral("unexpected file dialog: ") + spec.title);
    }
    std::optional<QString> InputText(QWidget*, const QString& caption, const QString&, const QString&, bool) override {
        Die(QStringLiteral("unexpected input box: ") + caption);
    }
};

void Settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The window's picture under a plain title bar that carries its real title.
QImage Framed(QWidget* window) {
    const QImage inside = window->grab().toImage();
    const int bar = window->windowTitle().isEmpty() ? 0 : 24;
    QImage image(inside.width() + 2, inside.height() + bar + 2, QImage::Format_RGB32);
    image.fill(QColor(0x6a, 0x7f, 0x9e));
    QPainter painter(&image);
    if (bar > 0) {
        QLinearGradient shade(0, 0, 0, bar);
        shade.setColorAt(0, QColor(0xdf, 0xe8, 0xf5));
        shade.setColorAt(1, QColor(0xc2, 0xd3, 0xea));
        painter.fillRect(QRect(1, 1, inside.width(), bar), shade);
        QFont font = QApplication::font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0x15, 0x42, 0x8b));
        painter.drawText(QRect(10, 1, inside.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft,
                         window->windowTitle());
        // The close box: the only way to leave a dialog without storing.
        painter.drawText(QRect(1, 1, inside.width() - 8, bar), Qt::AlignVCenter | Qt::AlignRight,
                         QStringLiteral("\u2715"));
    }
    painter.drawImage(1, bar + 1, inside);
    return image;
}

class TShooter {
public:
    explicit TShooter(QString dir)
        : m_dir(std::move(dir)) {}

    void Save(const QImage& image, const char* name) {
        const QString path = QDir(m_dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        if (!image.save(path, "PNG"))
            Die(QStringLiteral("cannot write ") + path);
    }
    void Window(QWidget* window, const char* name) {
        Settle();
        Save(Framed(window), name);
    }
    void Dialog(QDialog* dialog, const char* name) {
        dialog->show();
        Window(dialog, name);
        dialog->hide();
    }

private:
    QString m_dir;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // As the program starts: its font, at its default size.
    QFont font(QStringLiteral("Calibri"));
    font.setPointSize(10);
    QApplication::setFont(font);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2)
        Die(QStringLiteral("usage: ztq-helpshots OUT_DIR"));
    if (!QDir().mkpath(args[1]))
        Die(QStringLiteral("cannot create ") + args[1]);
    TShooter shoot(args[1]);

    // The example database as the working copy of a program folder of its own.
    QTemporaryDir folder;
    auto sample = std::make_unique<TDatabase>();
    BuildSampleDatabase(*sample);
    if (!folder.isValid() ||
        !WriteDatabase(QFile::encodeName(folder.filePath(QStringLiteral("DVB_ZTQ.db6"))).toStdString(), *sample).ok())
        Die(QStringLiteral("cannot write the example database"));

    auto db = std::make_unique<TDatabase>();
    TRefusingPrompter prompter;
    Tf_main window(*db, prompter, folder.path());
    window.resize(800, 600);
    // The commands open their dialogs through the modal runner: shown, taken, closed without OK.
    const char* dialogShot = nullptr;
    window.SetModalRunner([&](QDialog* dialog) { shoot.Dialog(dialog, dialogShot); });
    window.show();

    QTabWidget* pages = window.PageControl();
    pages->setCurrentIndex(Tf_main::PageChannelS);
    shoot.Window(&window, "main-channels");
    pages->setCurrentIndex(Tf_main::PageSatS);
    shoot.Window(&window, "main-satellites");

    // The pop-up menu of the channel grid, over the window.
    TGridView* channels = window.SatellitePages().cxGTV_Channel();
    pages->setCurrentIndex(Tf_main::PageChannelS);
    window.SatellitePages().PageOf(TListId::ChannelsS)->FocusRecord(2);
    auto* menu = window.findChild<QMenu*>(QStringLiteral("pmChannels"));
    if (!menu)
        Die(QStringLiteral("the channel grid has no pop-up menu"));
    const QPoint at = channels->mapTo(&window, QPoint(160, 90));
    menu->popup(window.mapToGlobal(at));
    Settle();
    QImage framed = Framed(&window);
    QPainter(&framed).drawImage(at + QPoint(1, 25), menu->grab().toImage());
    menu->hide();
    shoot.Save(framed, "menu-channels");

    // The detail dialogs, each on a record of the example that shows what the dialog can do.
    TF_LNB* lnb = window.LNBDialog();
    lnb->LoadRecord(10); // a user LNB: every field can be changed
    shoot.Dialog(lnb, "dialog-lnb");
    TF_SAT* sat = window.SATDialog();
    sat->LoadRecord(1); // DiSEqC 1.0, so that the port row is shown
    shoot.Dialog(sat, "dialog-satellite");
    TF_TP* tp = window.TPDialog();
    tp->LoadRecord(0);
    shoot.Dialog(tp, "dialog-transponder");
    TF_Channels* channel = window.ChannelsDialog();
    channel->LoadRecord(1);
    shoot.Dialog(channel, "dialog-channel");

    QToolButton* dvbt = window.findChild<QToolButton*>(QStringLiteral("dxBLB_DVBT"));
    if (!dvbt)
        Die(QStringLiteral("no DVB-T button"));
    dvbt->defaultAction()->trigger();
    pages->setCurrentIndex(Tf_main::PageFreqT);
    shoot.Window(&window, "main-plan-t");
    pages->setCurrentIndex(Tf_main::PageChannelT);
    shoot.Window(&window, "main-channels-t");
    TF_Freq* freqT = window.FreqTDialog();
    freqT->LoadRecord(0, 0); // a digital entry: bandwidth
    shoot.Dialog(freqT, "dialog-plan-entry-t");
    freqT->LoadRecord(2, 0); // an analog entry: audio frequency
    shoot.Dialog(freqT, "dialog-plan-entry-analog");
    TF_Channel* channelT = window.ChannelTDialog();
    channelT->LoadRecord(0);
    shoot.Dialog(channelT, "dialog-channel-t");

    dialogShot = "dialog-settings";
    window.dxBLB_SettingsClick();

    // The About window is the start-up picture.
    TF_Splash splash;
    splash.show();
    Settle();
    shoot.Save(splash.grab().toImage(), "splash");
    splash.hide();

    // Closing would ask to save nothing and write the settings file into the temporary folder.
    window.hide();
    return 0;
}
