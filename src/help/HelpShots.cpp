// Screenshots of the real windows for the user guide, taken at build time: the main window on the example
// database, its pages, every detail dialog, Device Settings, a grid's pop-up menu, the filter interface, the
// quick search, a drag of rows, and the window in another language.
//   ztq-helpshots OUT_DIR [LANGUAGE_DIR]
// LANGUAGE_DIR holds the shipped *.lng files; without it the window in German is not taken.
// Each window is drawn by Qt itself (QWidget::grab), so the pictures do not depend on a window manager;
// a title bar with the window's real title is drawn above each, as the user sees it on screen.
// Nothing may ask the user anything here: a question would stop the build, so it ends the run instead.

#include "app/MainWindow.h"
#include "app/Splash.h"
#include "database/Database.h"
#include "database/DatabaseFile.h"
#include "database/SampleDatabase.h"
#include "editor/GridPage.h"
#include "satellite/ChannelDialog.h"
#include "satellite/LNBDialog.h"
#include "satellite/SatDialog.h"
#include "satellite/SatellitePages.h"
#include "satellite/TPDialog.h"
#include "settings/SettingsDialog.h"
#include "terrestrial_cable/BandChannelDialog.h"
#include "terrestrial_cable/BandPages.h"
#include "terrestrial_cable/FreqDialog.h"
#include "widgets/FilterDropDown.h"
#include "widgets/LanguageManager.h"
#include "widgets/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragMoveEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;
using namespace tc;
using namespace settings;
using namespace app;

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

// The window with a popup (a menu, a filter drop-down) drawn over it where the popup is on screen.
QImage WithPopup(QWidget* window, QWidget* popup) {
    QImage framed = Framed(window);
    const QPoint at = window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
    QPainter(&framed).drawImage(at + QPoint(1, 25), popup->grab().toImage());
    return framed;
}

// A grid's column by its English caption, so that a shot does not depend on the order of the columns.
int ColumnOf(const TGridView* grid, const char* caption) {
    for (int c = 0; c < grid->ColumnCount(); ++c) {
        if (grid->Column(c).caption == QLatin1String(caption))
            return c;
    }
    Die(QStringLiteral("no column ") + QLatin1String(caption));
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
    if (args.size() != 2 && args.size() != 3)
        Die(QStringLiteral("usage: ztq-helpshots OUT_DIR [LANGUAGE_DIR]"));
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
    // The shipped language files beside the program, as an install has them.
    const QString german = QStringLiteral("German.lng");
    if (args.size() == 3 && !QFile::copy(QDir(args[2]).filePath(german), folder.filePath(german)))
        Die(QStringLiteral("cannot copy ") + QDir(args[2]).filePath(german));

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

    // A column's filter drop-down with two values ticked: the grid behind shows their rows already, and the
    // filter bar under it reads the filter.
    const char* gridShot = nullptr;
    channels->SetModalRunner([&](QDialog* dialog) { shoot.Dialog(dialog, gridShot); });
    channels->OpenFilterDropDown(ColumnOf(channels, "Satellite"));
    TFilterDropDown* dropDown = channels->FilterDropDown();
    if (!dropDown)
        Die(QStringLiteral("the channel grid's filter drop-down did not open"));
    const int values = static_cast<int>(channels->FilterBoxTexts().size());
    dropDown->Toggle(values);
    dropDown->Toggle(values + 2);
    Settle();
    shoot.Save(WithPopup(&window, dropDown), "filter-dropdown");
    dropDown->close();
    channels->ClearFilter();

    // The filter builder with a group inside the root group.
    const int satellite = ColumnOf(channels, "Satellite");
    channels->SetFilter(TFilterNode::Group(
        TFilterBoolOperator::And,
        {TFilterNode::Condition(satellite, TFilterOperator::Equal, {QStringLiteral("Astra 19.2E")}),
         TFilterNode::Group(TFilterBoolOperator::Or,
                            {TFilterNode::Condition(ColumnOf(channels, "Video Codec"), TFilterOperator::Equal,
                                                    {QStringLiteral("H.264")}),
                             TFilterNode::Condition(ColumnOf(channels, "TV / Radio"), TFilterOperator::Equal,
                                                    {QStringLiteral("RADIO")})})}));
    channels->Table()->setCurrentIndex(channels->Table()->model()->index(0, satellite));
    gridShot = "filter-builder";
    channels->OpenFilterBuilder();
    shoot.Window(&window, "main-filtered");
    channels->ClearFilter();

    // The quick search narrows the grid to the rows that contain its text.
    channels->SetSearchText(QStringLiteral("news"));
    shoot.Window(&window, "search");
    channels->SetSearchText(QString());

    // Two channels dragged: the line between two rows shows where they go.
    channels->SelectRecords({3, 4}, 4);
    channels->Table()->scrollToTop();
    Settle();
    {
        QWidget* viewport = channels->Table()->viewport();
        const std::unique_ptr<QMimeData> rows(channels->NewDragData());
        const int row = channels->RowOfRecord(9);
        const QPoint over(viewport->width() / 3, channels->Table()->rowViewportPosition(row) + 3);
        QDragEnterEvent enter(over, Qt::MoveAction, rows.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(over, Qt::MoveAction, rows.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        shoot.Window(&window, "drag-rows");
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
    }
    channels->ClearSelection();

    // "(Custom...)" on the transponders' frequency: two conditions.
    TGridView* tps = window.SatellitePages().cxGTV_TP();
    pages->setCurrentIndex(Tf_main::PageTPS);
    const int frequency = ColumnOf(tps, "Frequency");
    tps->SetColumnFilter(
        frequency, TFilterNode::Group(TFilterBoolOperator::And,
                                      {TFilterNode::Condition(frequency, TFilterOperator::GreaterEqual, {10700.0}),
                                       TFilterNode::Condition(frequency, TFilterOperator::Less, {11700.0})}));
    tps->SetModalRunner([&](QDialog* dialog) { shoot.Dialog(dialog, gridShot); });
    gridShot = "filter-custom";
    tps->OpenCustomFilter(frequency);
    tps->ClearFilter();
    pages->setCurrentIndex(Tf_main::PageChannelS);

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

    // The window in German, chosen with the selector in the status bar.
    if (args.size() == 3) {
        window.findChild<QToolButton*>(QStringLiteral("dxBLB_DVBS"))->defaultAction()->trigger();
        pages->setCurrentIndex(Tf_main::PageChannelS);
        int index = -1;
        for (int i = 0; i < window.Languages().Count(); ++i) {
            if (window.Languages().Id(i) == 1031)
                index = i;
        }
        if (index < 0)
            Die(QStringLiteral("German.lng was not offered"));
        window.LanguageSelector()->setCurrentIndex(index);
        if (window.Languages().CurrentId() != 1031)
            Die(QStringLiteral("the switch to German failed"));
        shoot.Window(&window, "main-german");
    }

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
