#include "app/MainWindow.h"

#include "app/Splash.h"
#include "database/Database.h"
#include "database/DatabaseFile.h"
#include "database/DatabaseOps.h"
#include "database/Lists.h"
#include "database/SaveDatabase.h"
#include "editor/GridExport.h"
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
#include "widgets/FormTexts.h"
#include "widgets/IniFile.h"
#include "widgets/KeyIndicators.h"
#include "widgets/LanguageManager.h"
#include "widgets/Prompter.h"
#include "widgets/Ribbon.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace app {

using namespace db;
using namespace ix;
using namespace widgets;
using namespace editor;
using namespace sat;
using namespace tc;
using namespace settings;

namespace {

const QString kTitle = QStringLiteral("ZTQ PC Editor");
const QString kFormSection = QStringLiteral("FORM");

const char* kPageStyle = R"(
QTabWidget::pane { border: 1px solid #8db2e3; background: white; top: -1px; }
QTabBar::tab {
    min-width: 100px; height: 30px; padding: 0 8px; margin-right: 2px;
    color: #15428b;
    border: 1px solid #8db2e3; border-bottom: none;
    border-top-left-radius: 4px; border-top-right-radius: 4px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f8fd, stop:1 #d3e2f5);
}
QTabBar::tab:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffbe0, stop:1 #ffe39a); }
QTabBar::tab:selected { background: white; font-weight: bold; }
)";

QIcon Icon(const char* name) {
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QWidget* GridPage(const char* objectName, QWidget* grid) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(objectName));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return page;
}

QString UsageText(int value, int maximum) {
    return QStringLiteral("%1 (%2%)").arg(value).arg(value * 100 / maximum);
}

} // namespace

Tf_main::Tf_main(TDatabase& db, TPrompter& prompter, const QString& programDir, QWidget* parent)
    : Tf_main(db, prompter, TProgramPaths::InOneFolder(programDir), parent) {}

Tf_main::Tf_main(TDatabase& db, TPrompter& prompter, TProgramPaths paths, QWidget* parent)
    : QMainWindow(parent)
    , m_db(db)
    , m_prompter(prompter)
    , m_paths(std::move(paths)) {
    setObjectName(QStringLiteral("f_main"));
    setWindowTitle(kTitle);
    setMinimumSize(800, 400);
    QFont f = font();
    f.setFamily(QStringLiteral("Calibri"));
    setFont(f);

    m_languages = new TLanguageManager(m_texts, this);
    m_formTexts = std::make_unique<TFormTexts>(*m_languages, objectName());
    connect(m_languages, &TLanguageManager::LanguageChanged, this, &Tf_main::dkLCLanguageChanged);
    m_satellite = new TSatellitePages(*this, this);
    m_terrestrial = new TBandPages(*this, TerrestrialBandInfo(), this);
    m_cable = new TBandPages(*this, CableBandInfo(), this);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);
    BuildRibbon();
    BuildPages();
    ApplyFilterTexts(this, m_texts); // the grids' filter interface reads the text constants
    BuildStatusBar();
    RegisterTexts();
    ConnectGrids();
    FormCreate();
    CreateDialogs();
}

void Tf_main::CreateDialogs() {
    // Created once, in this order, and reused for every record.
    m_fLNB = new TF_LNB(*this, this);
    m_fSAT = new TF_SAT(*this, this);
    m_fTP = new TF_TP(*this, this);
    m_fChannels = new TF_Channels(*this, this);
    m_fSettings = new TF_Settings(*this, this);
    m_fFreqT = new TF_Freq(*this, TerrestrialBandInfo(), this);
    m_fFreqC = new TF_Freq(*this, CableBandInfo(), this);
    m_fChannelC = new TF_Channel(*this, CableBandInfo(), this);
    m_fChannelT = new TF_Channel(*this, TerrestrialBandInfo(), this);
    m_satellite->SetDialogs(m_fLNB, m_fSAT, m_fTP, m_fChannels);
    m_terrestrial->SetDialogs(m_fFreqT, m_fChannelT);
    m_cable->SetDialogs(m_fFreqC, m_fChannelC);
}

Tf_main::~Tf_main() = default;

void Tf_main::BuildRibbon() {
    auto* ribbon = new TRibbon(centralWidget());
    ribbon->setObjectName(QStringLiteral("dxRibbon1"));
    centralWidget()->layout()->addWidget(ribbon);

    TRibbonGroup* database = ribbon->AddGroup(QStringLiteral("dxRibbon1Tab1Database"), QStringLiteral("Database"));
    auto* load = new QAction(Icon("load"), QStringLiteral("Load Database"), this);
    load->setObjectName(QStringLiteral("aLoadDatabase"));
    connect(load, &QAction::triggered, this, &Tf_main::aLoadDatabaseExecute);
    database->AddLargeButton(QStringLiteral("dxBarLargeButton1"), load);
    m_save = database->AddLargeButton(QStringLiteral("dxBLB_Save"), QStringLiteral("Save Database"), Icon("save"))
                 ->defaultAction();
    m_save->setEnabled(false);
    connect(m_save, &QAction::triggered, this, [this] { dxBLB_SaveClick(); });
    // Undo and redo take little room: two small buttons stacked beside Save.
    m_undo = new QAction(Icon("undo"), QStringLiteral("Undo"), this);
    m_undo->setObjectName(QStringLiteral("aUndo"));
    m_undo->setShortcut(QKeySequence::Undo);
    m_redo = new QAction(Icon("redo"), QStringLiteral("Redo"), this);
    m_redo->setObjectName(QStringLiteral("aRedo"));
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* a : {m_undo, m_redo})
        addAction(a); // the keys work wherever the focus is in the window
    connect(m_undo, &QAction::triggered, this, &Tf_main::Undo);
    connect(m_redo, &QAction::triggered, this, &Tf_main::Redo);
    database->AddSmallButton(QStringLiteral("dxBSB_Undo"), m_undo);
    database->AddSmallButton(QStringLiteral("dxBSB_Redo"), m_redo);
    UpdateUndoActions();
    database->AddSeparator();
    m_dvbs = database->AddLargeButton(QStringLiteral("dxBLB_DVBS"), QStringLiteral("DVB-S"), Icon("dvbs"), true)
                 ->defaultAction();
    m_dvbt = database->AddLargeButton(QStringLiteral("dxBLB_DVBT"), QStringLiteral("DVB-T"), Icon("dvbt"), true)
                 ->defaultAction();
    m_dvbc = database->AddLargeButton(QStringLiteral("dxBLB_DVBC"), QStringLiteral("DVB-C"), Icon("dvbc"), true)
                 ->defaultAction();
    m_bands = new QActionGroup(this);
    m_bands->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction* band : {m_dvbs, m_dvbt, m_dvbc}) {
        m_bands->addAction(band);
        // Pressing the button that is already down switches again (back to the band's first page).
        connect(band, &QAction::triggered, this, &Tf_main::dxBLB_DVBSClick);
    }
    m_dvbs->setChecked(true);
    database->AddSeparator();
    m_bars[0] =
        database->AddProgress(QStringLiteral("cxBarEditItem1"), QStringLiteral("Satellites"), 100, QColor(40, 211, 0));
    m_bars[1] = database->AddProgress(QStringLiteral("cxBarEditItem2"), QStringLiteral("Transponders"), 100,
                                      QColor(226, 38, 28));
    m_bars[2] =
        database->AddProgress(QStringLiteral("cxBarEditItem3"), QStringLiteral("Channels"), 100, QColor(43, 120, 220));
    database->AddSeparator();
    auto* exportExcel = new QAction(Icon("excel"), QStringLiteral("Export to Excel"), this);
    exportExcel->setObjectName(QStringLiteral("aExportExcel"));
    connect(exportExcel, &QAction::triggered, this, &Tf_main::aExportExcelExecute);
    database->AddLargeButton(QStringLiteral("dxBarLargeButton5"), exportExcel);

    TRibbonGroup* device = ribbon->AddGroup(QStringLiteral("dxRibbon1Tab1DVBZTQ"), QStringLiteral("DVB ZTQ"));
    m_groups = {database, device};
    m_settings =
        device->AddLargeButton(QStringLiteral("dxBLB_Settings"), QStringLiteral("Device Settings"), Icon("settings"))
            ->defaultAction();
    m_settings->setEnabled(false);
    connect(m_settings, &QAction::triggered, this, &Tf_main::dxBLB_SettingsClick);
    device->AddSeparator();
    connect(device->AddLargeButton(QStringLiteral("dxBarLargeButton2"), QStringLiteral("Help"), Icon("help"))
                ->defaultAction(),
            &QAction::triggered, this, &Tf_main::Help);
    connect(device->AddLargeButton(QStringLiteral("dxBarLargeButton3"), QStringLiteral("About"), Icon("about"))
                ->defaultAction(),
            &QAction::triggered, this, &Tf_main::About);
    connect(device->AddLargeButton(QStringLiteral("dxBarLargeButton4"), QStringLiteral("Exit"), Icon("exit"))
                ->defaultAction(),
            &QAction::triggered, this, &QWidget::close);
    for (const QToolButton* b : ribbon->findChildren<QToolButton*>())
        m_ribbonActions.push_back(b->defaultAction());
}

void Tf_main::BuildPages() {
    // The page area keeps its room below the ribbon while the page control in it is hidden (before a
    // database has been read), so that the window shows an empty area rather than a stretched ribbon.
    auto* area = new QWidget(centralWidget());
    area->setObjectName(QStringLiteral("pageArea"));
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(area);
    m_pages->setObjectName(QStringLiteral("cxPageControl1"));
    m_pages->setStyleSheet(QString::fromLatin1(kPageStyle));
    m_pages->setDocumentMode(false);
    m_pages->tabBar()->setExpanding(false);
    areaLayout->addWidget(m_pages);
    connect(m_pages, &QTabWidget::currentChanged, this, &Tf_main::FocusActiveGrid);
    centralWidget()->layout()->addWidget(area);
    static_cast<QVBoxLayout*>(centralWidget()->layout())->setStretchFactor(area, 1);

    m_pages->addTab(GridPage("cxTS_ChannelS", m_satellite->cxGTV_Channel()), QStringLiteral("Channel List"));
    m_pages->addTab(GridPage("cxTS_TPS", m_satellite->cxGTV_TP()), QStringLiteral("TP List"));
    m_pages->addTab(GridPage("cxTS_SatS", m_satellite->cxGTV_SAT()), QStringLiteral("Satellite List"));
    m_pages->addTab(GridPage("cxTS_LNBS", m_satellite->cxGTV_LNB()), QStringLiteral("LNB List"));
    m_pages->addTab(m_terrestrial->PlanPage(), m_terrestrial->Band().planTabCaption);
    m_pages->addTab(m_terrestrial->ChannelPage(), m_terrestrial->Band().channelTabCaption);
    m_pages->addTab(m_cable->PlanPage(), m_cable->Band().planTabCaption);
    m_pages->addTab(m_cable->ChannelPage(), m_cable->Band().channelTabCaption);
}

void Tf_main::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("dxStatusBar1"));
    bar->setFixedHeight(25);
    bar->setSizeGripEnabled(true);
    m_language = new QComboBox(bar);
    m_language->setObjectName(QStringLiteral("cxCB_Lang"));
    m_language->setFixedWidth(120);
    bar->addWidget(m_language);
    m_keys = new TKeyIndicators(bar);
    m_keys->setObjectName(QStringLiteral("keyIndicators"));
    bar->addWidget(m_keys);
    auto* ready = new QLabel(QStringLiteral("DVB-ZTQ Ready ..."), bar);
    ready->setObjectName(QStringLiteral("statusText"));
    m_statusText = ready;
    ready->setFixedWidth(200);
    bar->addWidget(ready);
}

QString Tf_main::WorkingCopyPath() const {
    return m_paths.WorkingCopy();
}

QString Tf_main::SettingsPath() const {
    return m_paths.Settings();
}

QString Tf_main::HelpPath() const {
    return m_paths.Help();
}

QString Tf_main::LanguageDir() const {
    return m_paths.LanguageDir();
}

void Tf_main::FormCreate() {
    // The languages: the built-in one and the files beside the program, found once.
    m_languages->Discover(LanguageDir());
    {
        const QSignalBlocker quiet(m_language);
        for (int i = 0; i < m_languages->Count(); ++i)
            m_language->addItem(m_languages->Name(i));
        m_language->setCurrentIndex(0);
    }
    connect(m_language, &QComboBox::currentIndexChanged, this, &Tf_main::cxCB_LangPropertiesChange);

    const TIniFile ini(SettingsPath());
    ApplyBounds(ini);
    // The index is stored, not the language: an index that names no item leaves English.
    const int lang = ini.ReadInteger(kFormSection, QStringLiteral("LANG"), 0);
    if (lang > 0 && lang < m_language->count())
        m_language->setCurrentIndex(lang);

    for (int i = 0; i < PageCount; ++i)
        m_pages->setTabVisible(i, false);
    m_pages->hide(); // no band applied yet: the page area is empty
}

void Tf_main::cxCB_LangPropertiesChange() {
    const int index = std::max(0, m_language->currentIndex());
    QString error;
    if (m_languages->Switch(m_languages->Id(index), &error))
        return;
    // The language stays as it was, and so does the selector.
    m_prompter.Error(this, error);
    const QSignalBlocker quiet(m_language);
    for (int i = 0; i < m_languages->Count(); ++i) {
        if (m_languages->Id(i) == m_languages->CurrentId())
            m_language->setCurrentIndex(i);
    }
}

void Tf_main::dkLCLanguageChanged() {
    UpdateUndoActions(); // their hints are built from their captions
    // The grids' filter interface (drop-downs, custom filter, builder, filter bar) takes its texts from the
    // constants, which have just changed.
    ApplyFilterTexts(this, m_texts);
    // The new column captions have other widths. The cells keep the texts they were filled with (YES, TV)
    // until their grid is filled again, as the language files have always behaved.
    for (TGridView* grid : findChildren<TGridView*>())
        grid->FitColumns();
    // The caption is a translatable text: the switch set the language's. While a file is loaded the title
    // keeps naming it.
    if (!m_loadedPath.isEmpty())
        setWindowTitle(QString::fromStdString(m_texts.Text(TextId::Caption)) + u' ' + m_loadedPath);
}

void Tf_main::ConnectGrids() {
    for (TGridView* grid : findChildren<TGridView*>()) {
        // Moving asked for in a sorted or filtered grid: the status bar says why nothing moved.
        connect(grid, &TGridView::MoveRefused, this, [this] {
            statusBar()->showMessage(QString::fromStdString(m_texts.Text(TextId::MoveNeedsOwnOrder)), 5000);
        });
    }
}

void Tf_main::RegisterTexts() {
    TFormTexts& t = *m_formTexts;
    t.AddCaption(this);
    for (int page = 0; page < PageCount; ++page)
        t.Add(10 + page, m_pages->widget(page)->objectName(), m_pages->tabText(page),
              [this, page](const QString& text) { m_pages->setTabText(page, text); });
    // Each grid's column captions and number formats, by the grid's place in the column tables.
    for (TGridView* grid :
         {m_satellite->cxGTV_LNB(), m_satellite->cxGTV_SAT(), m_satellite->cxGTV_TP(), m_satellite->cxGTV_Channel(),
          m_terrestrial->PlanGrid(), m_terrestrial->ChannelGrid(), m_cable->PlanGrid(), m_cable->ChannelGrid()}) {
        const int base = 100 * (GridNumber(grid) + 1);
        QLineEdit* search = grid->SearchField();
        t.Add(base + 99, grid->objectName() + QStringLiteral(" search field"), search->placeholderText(),
              [search](const QString& text) { search->setPlaceholderText(text); });
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            t.Add(base + c, grid->objectName() + QStringLiteral(" column %1").arg(c), grid->Column(c).caption,
                  [grid, c](const QString& text) { grid->SetColumnCaption(c, text); });
            if (!grid->Column(c).displayFormat.isEmpty())
                t.Add(base + 50 + c, grid->objectName() + QStringLiteral(" column %1 format").arg(c),
                      grid->Column(c).displayFormat,
                      [grid, c](const QString& text) { grid->SetColumnFormat(c, text); });
        }
    }
    const QMenu* menus[] = {m_satellite->pmSatellites(), m_satellite->pmTPs(),         m_satellite->pmChannels(),
                            m_terrestrial->PlanMenu(),   m_terrestrial->ChannelMenu(), m_cable->PlanMenu(),
                            m_cable->ChannelMenu()};
    for (int m = 0; m < 7; ++m) {
        for (int i = 0; i < 3; ++i)
            t.AddText(1000 + 10 * m + i, menus[m]->actions().at(i));
    }
    for (int g = 0; g < static_cast<int>(m_groups.size()); ++g)
        t.Add(1100 + g, m_groups[g]->objectName(), m_groups[g]->Caption(),
              [group = m_groups[g]](const QString& text) { group->SetCaption(text); });
    for (int k = 0; k < static_cast<int>(m_ribbonActions.size()); ++k) {
        QAction* action = m_ribbonActions[k];
        t.AddText(1110 + 2 * k, action);
        if (action != m_undo && action != m_redo) // their hints name the step they undo
            t.AddToolTip(1111 + 2 * k, action);
    }
    for (int b = 0; b < 3; ++b) {
        TRibbonProgress* bar = m_bars[b];
        t.Add(1150 + b, bar->objectName(), bar->Caption(), [bar](const QString& text) { bar->SetCaption(text); });
        t.Add(1160 + b, bar->objectName() + QStringLiteral(" hint"), bar->toolTip(),
              [bar](const QString& text) { bar->setToolTip(text); });
    }
    t.AddText(1200, m_terrestrial->PlanLabel());
    t.AddText(1201, m_cable->PlanLabel());
    t.AddText(1210, m_terrestrial->RenameButton());
    t.AddText(1211, m_cable->RenameButton());
    for (auto [number, spec] :
         {std::pair{1300, &m_openSpec}, std::pair{1310, &m_saveSpec}, std::pair{1320, &m_exportSpec}}) {
        t.Add(number, spec->title + QStringLiteral(" dialog title"), spec->title,
              [spec](const QString& text) { spec->title = text; });
        t.Add(number + 1, spec->title + QStringLiteral(" dialog file types"), spec->filter,
              [spec](const QString& text) { spec->filter = text; });
        t.Add(number + 2, spec->title + QStringLiteral(" dialog extension"), spec->defaultSuffix,
              [spec](const QString& text) { spec->defaultSuffix = text; });
    }
    using Key = TKeyIndicators::Key;
    for (auto [number, key] : {std::pair{1400, Key::Caps}, std::pair{1401, Key::Num}, std::pair{1402, Key::Scroll},
                               std::pair{1403, Key::Overwrite}, std::pair{1404, Key::Insert}})
        t.Add(number, QStringLiteral("keyboard indicator"), m_keys->Text(key),
              [this, key](const QString& text) { m_keys->SetText(key, text); });
    t.AddText(1410, m_statusText);
}

int Tf_main::GridNumber(const TGridView* grid) const {
    const TGridView* grids[] = {m_satellite->cxGTV_LNB(),     m_satellite->cxGTV_SAT(),  m_satellite->cxGTV_TP(),
                                m_satellite->cxGTV_Channel(), m_terrestrial->PlanGrid(), m_terrestrial->ChannelGrid(),
                                m_cable->PlanGrid(),          m_cable->ChannelGrid()};
    return static_cast<int>(std::find(std::begin(grids), std::end(grids), grid) - std::begin(grids));
}

void Tf_main::ApplyBounds(const TIniFile& ini) {
    // The file may hold any integer. Only what a screen can hold goes on to the window and to Qt's own
    // arithmetic on its edges; showEvent fits the window into the screen it opens on.
    static constexpr int kMostPixels = 16384;
    const auto read = [&ini](const char* key, int fallback, int lowest) {
        return std::clamp(ini.ReadInteger(kFormSection, QLatin1String(key), fallback), lowest, kMostPixels);
    };
    const int left = read("LEFT", 0, -kMostPixels);
    const int top = read("TOP", 0, -kMostPixels);
    const int width = read("WIDTH", 800, 800);
    const int height = read("HEIGHT", 600, 400);
    move(left, top);
    resize(width, height);
}

void Tf_main::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    // Always opens centred, whatever the settings file says about the position, and within the screen's
    // free area with its title bar: a size brought from a larger monitor is kept only where it fits, and a
    // screen smaller than the window's usual minimum lowers that minimum.
    if (QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // The window system's frame; before it has told (a window manager frames the window only once it is
        // mapped), the room a usual title bar and borders take.
        const QRect outerNow = frameGeometry();
        const QRect innerNow = geometry();
        QMargins frame(innerNow.left() - outerNow.left(), innerNow.top() - outerNow.top(),
                       outerNow.right() - innerNow.right(), outerNow.bottom() - innerNow.bottom());
        const bool told = !frame.isNull();
        if (!told)
            frame = QMargins(4, 40, 4, 8);
        const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
        const QSize room = (area.size() - frameSize).expandedTo(QSize(1, 1));
        if (width() > room.width() || height() > room.height()) {
            setMinimumSize(minimumSize().boundedTo(room));
            resize(size().boundedTo(room));
        }
        const QSize outer = size() + frameSize;
        const QPoint corner(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                            area.top() + std::max(0, (area.height() - outer.height()) / 2));
        // Without a frame yet, the position given is the window's own, and the window manager puts the frame
        // around it: leave the frame its room above and to the left.
        move(told ? corner : corner + QPoint(frame.left(), frame.top()));
    }
}

void Tf_main::FormShow() {
    const QString path = WorkingCopyPath();
    if (!QFileInfo::exists(path))
        return;
    const TDbStatus status = ReadDatabase(LocalPath(path), m_db);
    if (!status.ok()) {
        // A working copy that cannot be used leaves the window empty rather than half-filled.
        ShowReadError(status, path);
        return;
    }
    RefreshAll();
}

void Tf_main::RefreshAll() {
    SetModified(false);
    // Another database: the steps of the one before cannot be undone on it.
    m_history.Clear();
    UpdateUndoActions();
    m_satellite->RefreshAll();
    m_terrestrial->FillPlanSelector();
    m_terrestrial->RefreshChannels();
    m_cable->FillPlanSelector();
    m_cable->RefreshChannels();
    m_dvbs->setChecked(true);
    dxBLB_DVBSClick();
    UpdateCounters();
    m_settings->setEnabled(true);
}

void Tf_main::dxBLB_DVBSClick() {
    const bool s = m_dvbs->isChecked();
    const bool t = m_dvbt->isChecked();
    const bool c = m_dvbc->isChecked();
    for (int page : {PageChannelS, PageLNBS, PageTPS, PageSatS})
        m_pages->setTabVisible(page, s);
    m_pages->setTabVisible(PageFreqT, t);
    m_pages->setTabVisible(PageChannelT, t);
    m_pages->setTabVisible(PageFreqC, c);
    m_pages->setTabVisible(PageChannelC, c);
    m_pages->show();
    if (s)
        m_pages->setCurrentIndex(PageChannelS);
    else if (t)
        m_pages->setCurrentIndex(PageFreqT);
    else if (c)
        m_pages->setCurrentIndex(PageFreqC);
    FocusActiveGrid();
    UpdateCounters();
}

void Tf_main::FocusActiveGrid() {
    // The keys of a list (arrows, Insert, Delete, Ctrl+F) work as soon as its page is shown.
    if (TGridView* grid = ExportTargetOfActivePage().grid; grid && !grid->isAncestorOf(QApplication::focusWidget()))
        grid->Table()->setFocus(Qt::OtherFocusReason);
}

void Tf_main::UpdateCounters() {
    if (m_dvbs->isChecked()) {
        m_bars[0]->SetProgress(m_db.SatCount, TDatabase::SatCapacity, UsageText(m_db.SatCount, TDatabase::SatCapacity));
        m_bars[0]->show();
        m_bars[1]->SetProgress(m_db.TPCount, TDatabase::TPCapacity, UsageText(m_db.TPCount, TDatabase::TPCapacity));
        m_bars[2]->SetProgress(m_db.ChannelSCount, TDatabase::ChannelSCapacity,
                               UsageText(m_db.ChannelSCount, TDatabase::ChannelSCapacity));
        return;
    }
    const bool terrestrial = m_dvbt->isChecked();
    const TBand& band = terrestrial ? TerrestrialBand() : CableBand();
    constexpr int planCapacity = TDatabase::PlanCount * TFreqPlan::EntryCapacity;
    const int entries = TotalEntries(band.Plans(m_db));
    const int channels = static_cast<int>(band.ChannelCount(m_db));
    const int channelCapacity = static_cast<int>(band.channelCapacity);
    m_bars[0]->hide();
    m_bars[1]->SetProgress(entries, planCapacity, UsageText(entries, planCapacity));
    m_bars[2]->SetProgress(channels, channelCapacity, UsageText(channels, channelCapacity));
}

void Tf_main::dxBLB_SettingsClick() {
    m_fSettings->FormShow();
    ShowModal(m_fSettings);
}

void Tf_main::ShowModal(QDialog* dialog) {
    if (m_modalRunner)
        m_modalRunner(dialog);
    else
        dialog->exec();
}

void Tf_main::Undo() {
    if (const THistory::TStep* step = m_history.Undo(m_db))
        ShowHistoryStep(*step, step->undoFocus);
}

void Tf_main::Redo() {
    if (const THistory::TStep* step = m_history.Redo(m_db))
        ShowHistoryStep(*step, step->redoFocus);
}

void Tf_main::ShowHistoryStep(const THistory::TStep& step, int record) {
    // Undo and redo change the store like any edit: the database counts as modified.
    SetModified(true);
    UpdateUndoActions();
    // Going back, an appended record is gone and a deleted one is back: all but single records and plan
    // names are refreshed as changed.
    std::vector<TTouched> touched = step.touched;
    for (TTouched& t : touched) {
        if (t.kind != TTouched::Kind::Record && t.kind != TTouched::Kind::Name)
            t.kind = TTouched::Kind::Changed;
    }
    m_satellite->Refresh(touched);
    m_terrestrial->Refresh(touched);
    m_cable->Refresh(touched);
    UpdateCounters();

    // The plan the step changed is shown, and the focus goes to the record the step touched (or the last
    // one, where that record no longer exists).
    TBandPages* band = step.focusList == TListId::PlansT   ? m_terrestrial
                       : step.focusList == TListId::PlansC ? m_cable
                                                           : nullptr;
    if (band && step.plan >= 0 && band->SelectedPlan() != step.plan)
        band->PlanSelector()->setCurrentIndex(step.plan);
    TGridPage* page = PageOf(step.focusList);
    if (!page || record < 0)
        return;
    const int count = static_cast<int>(page->Table().count(page->CellContext()));
    if (count == 0)
        return;
    page->Grid()->ClearSelection();
    page->FocusRecord(std::min(record, count - 1));
}

void Tf_main::UpdateUndoActions() {
    const THistory::TStep* undo = m_history.NextUndo();
    const THistory::TStep* redo = m_history.NextRedo();
    m_undo->setEnabled(undo != nullptr);
    m_redo->setEnabled(redo != nullptr);
    // "Undo: delete 3 channels", in whatever language the caption is.
    m_undo->setToolTip(undo ? m_undo->text() + QStringLiteral(": ") + QString::fromStdString(undo->label)
                            : m_undo->text());
    m_redo->setToolTip(redo ? m_redo->text() + QStringLiteral(": ") + QString::fromStdString(redo->label)
                            : m_redo->text());
}

void Tf_main::SetModified(bool modified) {
    m_save->setEnabled(modified);
}

TGridPage* Tf_main::PageOf(TListId list) {
    for (TGridPage* page : {m_satellite->PageOf(list), m_terrestrial->PageOf(list), m_cable->PageOf(list)}) {
        if (page)
            return page;
    }
    return nullptr;
}

void Tf_main::Apply(const TEdit& edit) {
    TGridPage* focusPage = PageOf(edit.focus.list);
    const int focusedRow =
        edit.focus.kind == TFocus::Kind::SameRow && focusPage ? focusPage->Grid()->FocusedRowIndex() : -1;

    m_history.Push(m_db, edit);
#ifndef NDEBUG
    // Undo restores exactly what an edit declares it touches: an edit that changed more would be undone
    // only in part. Checked in every debug build, so every test of every command checks it.
    const auto before = std::make_unique<TDatabase>(m_db);
#endif
    edit.mutate(m_db);
#ifndef NDEBUG
    if (!DiffersOnlyIn(*before, m_db, m_history.NextUndo()->regions))
        qFatal("The change \"%s\" altered lists it does not declare", edit.label.c_str());
#endif
    SetModified(true);
    UpdateUndoActions();

    m_satellite->Refresh(edit.touched);
    m_terrestrial->Refresh(edit.touched);
    m_cable->Refresh(edit.touched);
    const bool countsMayChange = std::any_of(edit.touched.begin(), edit.touched.end(), [](const TTouched& t) {
        return t.kind == TTouched::Kind::Appended || t.kind == TTouched::Kind::Changed;
    });
    if (countsMayChange)
        UpdateCounters();

    if (!focusPage)
        return;
    switch (edit.focus.kind) {
    case TFocus::Kind::Record:
        focusPage->FocusRecord(edit.focus.record);
        break;
    case TFocus::Kind::SameRow:
        focusPage->Grid()->ClearSelection();
        focusPage->Grid()->SetFocusedRowIndex(focusedRow);
        break;
    case TFocus::Kind::None:
        break;
    }
}

bool Tf_main::IsModified() const {
    return m_save->isEnabled();
}

bool Tf_main::SaveChangesPrompt() {
    if (!IsModified() || !m_prompter.Confirm(this, QString::fromStdString(m_texts.Text(TextId::SaveChanges))))
        return true;
    // The prompt has no Cancel button: cancelling the save dialog after Yes is the user's only way back,
    // so it stops the close or the load like a failed save does, instead of discarding the changes.
    return dxBLB_SaveClick() == SaveResult::Saved;
}

void Tf_main::ShowReadError(const TDbStatus& status, const QString& path) {
    QString message = QString::fromStdString(StatusText(status, m_texts));
    if (!message.contains(path)) // "... is not a regular file" names it already
        message += u'\n' + path;
    if (status.kind == TDbStatus::Kind::Format)
        m_prompter.Inform(this, kTitle, message);
    else
        m_prompter.Error(this, message);
}

void Tf_main::aLoadDatabaseExecute() {
    // When the save the prompt started failed or was cancelled, the unsaved changes must not be replaced.
    if (!SaveChangesPrompt())
        return;
    const std::optional<QString> path = m_prompter.OpenFile(this, m_openSpec, m_lastOpenName);
    if (!path)
        return;
    m_lastOpenName = *path;
    OpenDatabase(*path);
}

void Tf_main::OpenDatabase(const QString& path) {
    const TDbStatus status = ReadDatabase(LocalPath(path), m_db);
    if (!status.ok()) {
        ShowReadError(status, path);
        return;
    }
    m_loadedPath = path;
    setWindowTitle(QString::fromStdString(m_texts.Text(TextId::Caption)) + u' ' + path);
    RefreshAll();
    // A freshly loaded database counts as modified: closing or loading another asks to save it.
    SetModified(true);
}

Tf_main::SaveResult Tf_main::dxBLB_SaveClick() {
    const std::optional<QString> target = m_prompter.SaveFile(this, m_saveSpec, m_lastSaveName);
    if (!target)
        return SaveResult::Cancelled;
    m_lastSaveName = *target;

    const QString backupFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    TSaveOptions options{LocalPath(backupFolder)};
    TSaveResult saved =
        SaveDatabase(m_db, LocalPath(WorkingCopyPath()), LocalPath(*target), TFileOps::System(), options);
    if (!saved.ok() && saved.inPlaceOffer != TInPlaceReason::None) {
        // Writing in place is not atomic: only with the user's consent, and after a backup copy.
        // The reason names the file, or its folder, and says why: another user's file, a sticky folder,
        // other names of the file, a folder that takes no new file.
        QString reason = QString::fromStdString(StatusText(saved.status, m_texts));
        if (saved.inPlaceOffer == TInPlaceReason::FolderRefusesTemporary)
            reason = QString::fromStdString(m_texts.Format(TextId::SaveNoNewFileInFolder, {reason.toStdString()}));
        if (!m_prompter.Confirm(this,
                                QStringLiteral("The database could not be saved to\n%1\n\n%2\n\nWrite the file in "
                                               "place instead, after keeping a backup copy of it in\n%3?")
                                    .arg(*target, reason, backupFolder)))
            return SaveResult::Cancelled;
        options.inPlace = true;
        saved = SaveDatabase(m_db, LocalPath(WorkingCopyPath()), LocalPath(*target), TFileOps::System(), options);
    }
    if (!saved.ok()) {
        m_prompter.Error(this,
                         QStringLiteral("The database could not be saved to\n%1\n\n%2")
                             .arg(QFile::decodeName(saved.path.c_str()), QString::fromStdString(saved.status.message)));
        return SaveResult::Failed;
    }
    // The chosen file is what counts; a working copy left behind is worth knowing, not worth failing for.
    if (!saved.workingCopy.ok())
        m_prompter.Inform(
            this, kTitle,
            QStringLiteral("The database was saved to\n%1\n\nThe working copy\n%2\ncould not be updated: %3")
                .arg(*target, WorkingCopyPath(), QString::fromStdString(saved.workingCopy.message)));
    SetModified(false);
    return SaveResult::Saved;
}

Tf_main::ExportTarget Tf_main::ExportTargetOfActivePage() const {
    // Before a band is applied no page is shown, and there is nothing to export.
    const int page = m_pages->isVisibleTo(this) ? m_pages->currentIndex() : -1;
    if (page < 0 || !m_pages->isTabVisible(page))
        return {};
    const auto plan = [](const TBandPages& band, const char* prefix) {
        return QString::fromLatin1(prefix) + band.PlanSelector()->currentText() + QStringLiteral(".xls");
    };
    switch (page) {
    case PageChannelS:
        return {m_satellite->cxGTV_Channel(), QStringLiteral("QM27VR_Channels.xls")};
    case PageTPS:
        return {m_satellite->cxGTV_TP(), QStringLiteral("QM27VR_TPs.xls")};
    case PageSatS:
        return {m_satellite->cxGTV_SAT(), QStringLiteral("QM27VR_Satellites.xls")};
    case PageLNBS:
        return {m_satellite->cxGTV_LNB(), QStringLiteral("QM27VR_LNBs.xls")};
    case PageFreqC:
        return {m_cable->PlanGrid(), plan(*m_cable, "DVBC_FreqPlan_")};
    case PageChannelC:
        return {m_cable->ChannelGrid(), QStringLiteral("DVBC_Channels.xls")};
    case PageFreqT:
        return {m_terrestrial->PlanGrid(), plan(*m_terrestrial, "DVBT_FreqPlan_")};
    case PageChannelT:
        return {m_terrestrial->ChannelGrid(), QStringLiteral("DVBT_Channels.xls")};
    default:
        return {};
    }
}

void Tf_main::aExportExcelExecute() {
    const ExportTarget target = ExportTargetOfActivePage();
    if (!target.grid)
        return;
    const QString proposal =
        m_lastExportFolder.isEmpty() ? target.defaultName : m_lastExportFolder + u'/' + target.defaultName;
    const std::optional<TPrompter::TFileChoice> choice = m_prompter.SaveFileAs(this, m_exportSpec, proposal);
    if (!choice)
        return;
    static constexpr TSheetFormat kFormats[] = {TSheetFormat::Xls, TSheetFormat::Xlsx, TSheetFormat::Csv};
    const TSheetFormat format = kFormats[choice->filter >= 0 && choice->filter < 3 ? choice->filter : 0];
    // The type decides the extension: a name typed as list.txt is written as list.xls.
    const QString path = QFile::decodeName(WithExtension(LocalPath(choice->path), format).c_str());
    m_lastExportFolder = QFileInfo(path).absolutePath();
    const TSheet sheet = SheetOf(*target.grid, m_pages->tabText(m_pages->currentIndex()));
    if (const TSheetResult written = WriteSheet(LocalPath(path), sheet, format); !written)
        m_prompter.Error(this, QString::fromStdString(written.message));
}

void Tf_main::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool Tf_main::FormCloseQuery() {
    // A save that failed or was cancelled keeps the window open, so that the changes are not lost.
    if (!SaveChangesPrompt())
        return false;
    WriteSettings();
    return true;
}

void Tf_main::WriteSettings() {
    TIniFile ini(SettingsPath());
    ini.WriteInteger(kFormSection, QStringLiteral("LEFT"), x());
    ini.WriteInteger(kFormSection, QStringLiteral("TOP"), y());
    ini.WriteInteger(kFormSection, QStringLiteral("WIDTH"), width());
    ini.WriteInteger(kFormSection, QStringLiteral("HEIGHT"), height());
    ini.WriteInteger(kFormSection, QStringLiteral("LANG"), std::max(0, m_language->currentIndex()));
    QString error;
    if (!ini.Save(&error))
        m_prompter.Error(this,
                         QStringLiteral("The settings file could not be written:\n%1\n\n%2").arg(ini.Path(), error));
}

void Tf_main::Help() {
    const QString path = HelpPath();
    if (!QFileInfo::exists(path)) {
        m_prompter.Inform(this, kTitle, QStringLiteral("The help document was not found:\n%1").arg(path));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        m_prompter.Inform(this, kTitle, QStringLiteral("No program could open the help document:\n%1").arg(path));
}

void Tf_main::About() {
    if (m_splash)
        m_splash->ShowModal();
}

} // namespace app
