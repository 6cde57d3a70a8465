#include "app/MainWindow.h"

#include "app/CheckPanel.h"
#include "app/ComparePanel.h"
#include "app/RecoveryKeeper.h"
#include "app/Splash.h"
#include "database/Database.h"
#include "database/DatabaseFile.h"
#include "database/DatabaseOps.h"
#include "database/FileIo.h"
#include "database/Lists.h"
#include "database/SaveDatabase.h"
#include "editor/GridExport.h"
#include "editor/GridPage.h"
#include "editor/GridPrint.h"
#include "editor/ImportDialog.h"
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
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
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

// The page tabs. The sheet is the tab bar's alone: on the page control it would restyle every widget of
// every page and cost each of them memory; the pane's frame is TPageFrameStyle's.
const char* kPageStyle = R"(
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

// A thin blue line round the white pane under the tabs, as round the ribbon's groups. A style of the page
// control alone: Qt gives a widget's own style to none of its children.
class TPageFrameStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_FrameTabWidget) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->fillRect(option->rect, Qt::white);
        painter->setPen(QColor(0x8d, 0xb2, 0xe3));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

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
    : Tf_main(db, prompter, std::move(paths), RibbonLayout(), parent) {}

Tf_main::Tf_main(TDatabase& db, TPrompter& prompter, TProgramPaths paths, std::vector<TRibbonItem> ribbon,
                 QWidget* parent)
    : QMainWindow(parent)
    , m_db(db)
    , m_prompter(prompter)
    , m_paths(std::move(paths))
    , m_ribbonLayout(std::move(ribbon)) {
    setObjectName(QStringLiteral("f_main"));
    m_caption = kTitle;
    UpdateTitle();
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
    // The pages listen to the session since they were built; the window comes last, to put the focus on
    // what the pages have just refilled.
    m_session.Listen([this](const TChange& change) { SessionChanged(change); });
    CreateRecovery();
}

namespace {

// The lists a page shows in a grid.
constexpr TListId kShownLists[] = {TListId::LNBs,   TListId::Satellites, TListId::Transponders, TListId::ChannelsS,
                                   TListId::PlansT, TListId::ChannelsT,  TListId::PlansC,       TListId::ChannelsC};

} // namespace

void Tf_main::CreateDialogs() {
    // Each dialog is built once, when first needed, and reused for every record.
    m_satellite->SetDialogs({[this] { return LNBDialog(); }, [this] { return SATDialog(); },
                             [this] { return TPDialog(); }, [this] { return ChannelsDialog(); }});
    m_terrestrial->SetDialogs([this] { return FreqTDialog(); }, [this] { return ChannelTDialog(); });
    m_cable->SetDialogs([this] { return FreqCDialog(); }, [this] { return ChannelCDialog(); });
    m_check = new TF_Check(*this, this, SettingsPath(), [this](TListId l, int p, int r) { GoToRecord(l, p, r); });
    // Ctrl+V of rows copied in the compare panel copies the records, as a drop does; rows of another list
    // are left to the paste of text rows, which names what it cannot take.
    for (const TListId list : kShownLists) {
        if (TGridPage* page = PageOf(list); page && list != TListId::LNBs)
            page->SetRecordsPaster([this, list](const QMimeData& data) {
                return m_compare && m_compare->Holds(data, list) && m_compare->PasteRecords(data);
            });
    }
}

TF_Compare* Tf_main::ComparePanel() {
    // Built when first used, as the dialogs are: most sessions compare with nothing.
    if (m_compare)
        return m_compare;
    // It shows the other file's list of the page in front: found as Export finds its grid.
    m_compare = new TF_Compare(*this, this, [this] {
        TF_Compare::TShownList shown;
        const ExportTarget target = ExportTargetOfActivePage();
        for (const TListId list : kShownLists) {
            if (TGridPage* page = PageOf(list); page && target.grid && page->Grid() == target.grid)
                shown = {list, page->Plan(), page->Grid(), &page->Table()};
        }
        return shown;
    });
    ApplyFilterTexts(m_compare, m_texts); // its grid's filter interface, in the language of the moment
    for (const TListId list : kShownLists) {
        if (TGridPage* page = PageOf(list); page && list != TListId::LNBs)
            m_compare->AcceptDropsOn(page->Grid(), list);
    }
    const auto follow = [this] {
        if (m_compare->HasOther())
            m_compare->ShowShownList();
    };
    connect(m_pages, &QTabWidget::currentChanged, m_compare, follow);
    for (const TBandPages* band : {m_terrestrial, m_cable})
        connect(band->PlanSelector(), &QComboBox::currentIndexChanged, m_compare, follow);
    return m_compare;
}

void Tf_main::aCompareExecute() {
    const std::optional<QString> path = m_prompter.OpenFile(this, m_openSpec, m_lastCompareName);
    if (!path)
        return;
    m_lastCompareName = *path;
    CompareWith(*path);
}

void Tf_main::CompareWith(const QString& path) {
    auto other = std::make_unique<TDatabase>();
    if (const TDbStatus status = ReadDatabase(LocalPath(path), *other); !status.ok()) {
        ShowReadError(status, path);
        return;
    }
    ComparePanel()->SetOther(path, std::move(other));
}

Tf_main::~Tf_main() = default;

TF_LNB* Tf_main::LNBDialog() {
    return m_fLNB ? m_fLNB : m_fLNB = new TF_LNB(*this, this);
}

TF_SAT* Tf_main::SATDialog() {
    return m_fSAT ? m_fSAT : m_fSAT = new TF_SAT(*this, this);
}

TF_TP* Tf_main::TPDialog() {
    return m_fTP ? m_fTP : m_fTP = new TF_TP(*this, this);
}

TF_Channels* Tf_main::ChannelsDialog() {
    return m_fChannels ? m_fChannels : m_fChannels = new TF_Channels(*this, this);
}

TF_Settings* Tf_main::SettingsDialog() {
    return m_fSettings ? m_fSettings : m_fSettings = new TF_Settings(*this, this);
}

TF_Freq* Tf_main::FreqTDialog() {
    return m_fFreqT ? m_fFreqT : m_fFreqT = new TF_Freq(*this, TerrestrialBandInfo(), this);
}

TF_Freq* Tf_main::FreqCDialog() {
    return m_fFreqC ? m_fFreqC : m_fFreqC = new TF_Freq(*this, CableBandInfo(), this);
}

TF_Channel* Tf_main::ChannelCDialog() {
    return m_fChannelC ? m_fChannelC : m_fChannelC = new TF_Channel(*this, CableBandInfo(), this);
}

TF_Channel* Tf_main::ChannelTDialog() {
    return m_fChannelT ? m_fChannelT : m_fChannelT = new TF_Channel(*this, TerrestrialBandInfo(), this);
}

TF_Import* Tf_main::ImportDialog() {
    return m_fImport ? m_fImport : m_fImport = new TF_Import(*this, this);
}

QString Tf_main::LanguageTemplate() {
    CreateAllDialogs();
    return Languages().Template();
}

void Tf_main::CreateAllDialogs() {
    LNBDialog();
    SATDialog();
    TPDialog();
    ChannelsDialog();
    SettingsDialog();
    FreqTDialog();
    FreqCDialog();
    ChannelCDialog();
    ChannelTDialog();
    ImportDialog();
    ComparePanel();
}

void Tf_main::BuildRibbon() {
    auto* ribbon = new TRibbon(centralWidget());
    ribbon->setObjectName(QStringLiteral("dxRibbon1"));
    centralWidget()->layout()->addWidget(ribbon);

    using K = TRibbonItem::Kind;
    TRibbonGroup* group = nullptr;
    m_bands = new QActionGroup(this);
    m_bands->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    int bar = 0;
    for (const TRibbonItem& item : m_ribbonLayout) {
        const QString name = QString::fromLatin1(item.action);
        const QString button = *item.button ? QString::fromLatin1(item.button) : name;
        const QString caption = QString::fromUtf8(item.caption);
        switch (item.kind) {
        case K::Tab:
            ribbon->AddTab(name, caption);
            continue;
        case K::Group:
            group = ribbon->AddGroup(name, caption);
            m_groups.push_back(group);
            continue;
        case K::Separator:
            group->AddSeparator();
            continue;
        case K::Bar:
            if (bar < 3)
                m_bars[bar++] = group->AddProgress(name, caption, 100, QColor(QRgb(item.colour)));
            continue;
        case K::Large:
        case K::Toggle:
        case K::Small:
            break;
        }
        auto* action = new QAction(*item.icon ? Icon(item.icon) : QIcon(), caption, this);
        action->setObjectName(name);
        action->setCheckable(item.kind == K::Toggle);
        if (*item.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut), QKeySequence::PortableText));
        if (item.kind == K::Small)
            group->AddSmallButton(button, action);
        else
            group->AddLargeButton(button, action);
        if (item.kind == K::Toggle)
            m_bands->addAction(action);
        // The keys work wherever the focus is in the window, also for the small buttons' actions.
        addAction(action);
        m_actions.push_back(action);
    }

    // What each command does; an item of the layout without one (a test's) does nothing.
    const std::pair<const char*, void (Tf_main::*)()> commands[] = {
        {"aLoadDatabase", &Tf_main::aLoadDatabaseExecute},
        {"dxBLB_Save", &Tf_main::SaveCommand},
        {"aUndo", &Tf_main::Undo},
        {"aRedo", &Tf_main::Redo},
        // Pressing the band that is already down switches again (back to the band's first page).
        {"dxBLB_DVBS", &Tf_main::dxBLB_DVBSClick},
        {"dxBLB_DVBT", &Tf_main::dxBLB_DVBSClick},
        {"dxBLB_DVBC", &Tf_main::dxBLB_DVBSClick},
        {"aExportExcel", &Tf_main::aExportExcelExecute},
        {"aPrint", &Tf_main::PrintCommand},
        {"aRestoreVersion", &Tf_main::aRestoreVersionExecute},
        {"dxBLB_Settings", &Tf_main::dxBLB_SettingsClick},
        {"aImport", &Tf_main::aImportExecute},
        {"dxBarLargeButton2", &Tf_main::Help},
        {"dxBarLargeButton3", &Tf_main::About},
        {"dxBarLargeButton4", &Tf_main::CloseWindow},
        {"aCheck", &Tf_main::CheckCommand},
        {"aCompare", &Tf_main::aCompareExecute},
    };
    for (const auto& [name, run] : commands) {
        if (QAction* action = ActionNamed(name))
            connect(action, &QAction::triggered, this, run);
    }
    m_save = ActionNamed("dxBLB_Save");
    m_undo = ActionNamed("aUndo");
    m_redo = ActionNamed("aRedo");
    m_dvbs = ActionNamed("dxBLB_DVBS");
    m_dvbt = ActionNamed("dxBLB_DVBT");
    m_dvbc = ActionNamed("dxBLB_DVBC");
    m_settings = ActionNamed("dxBLB_Settings");
    // Redo has a second key, as other programs have.
    m_redo->setShortcuts({m_redo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    m_save->setEnabled(false);
    m_settings->setEnabled(false);
    // Like Device Settings, Import waits for a database.
    if (QAction* importAction = ActionNamed("aImport"))
        importAction->setEnabled(false);
    m_dvbs->setChecked(true);
    UpdateUndoActions();
}

QAction* Tf_main::ActionNamed(const char* objectName) const {
    const QString name = QString::fromLatin1(objectName);
    for (QAction* a : m_actions) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

void Tf_main::SaveCommand() {
    dxBLB_SaveClick();
}

void Tf_main::CheckCommand() {
    m_check->Open();
}

void Tf_main::GoToRecord(TListId list, int plan, int record) {
    TChange change;
    change.kind = TChange::Kind::Redo;
    change.focus = TFocus::OnRecord(list, record);
    change.plan = plan;
    ShowStep(change);
    TGridPage* page = PageOf(list);
    if (!page)
        return;
    // A record the grid's filter or search hides is shown all the same: the user asked for it.
    if (record >= 0 && record < page->Grid()->RecordCount() && page->Grid()->RowOfRecord(record) < 0) {
        page->Grid()->ClearFilter();
        page->Grid()->SetSearchText({});
        ShowStep(change);
    }
    page->Grid()->Table()->setFocus(Qt::OtherFocusReason);
}

void Tf_main::CloseWindow() {
    close();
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
    m_pages->tabBar()->setStyleSheet(QString::fromLatin1(kPageStyle));
    auto* frameStyle = new TPageFrameStyle;
    frameStyle->setParent(m_pages);
    m_pages->setStyle(frameStyle);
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
    // The languages: the built-in one, the files beside the program and the user's own, found once.
    m_languages->Discover(m_paths.LanguageDirs());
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
    UpdateTitle();
}

void Tf_main::ConnectGrids() {
    for (TGridView* grid : findChildren<TGridView*>()) {
        // Moving asked for in a sorted or filtered grid: the status bar says why nothing moved.
        connect(grid, &TGridView::MoveRefused, this, [this] {
            statusBar()->showMessage(QString::fromStdString(m_texts.Text(TextId::MoveNeedsOwnOrder)), 5000);
        });
    }
    // "12 of 197": the grid whose rows just changed, else the first grid in sight that leaves rows out.
    auto* count = new QLabel(statusBar());
    count->setObjectName(QStringLiteral("shownCount"));
    statusBar()->addPermanentWidget(count);
    const auto showCount = [this, count](TGridView* changed) {
        TGridView* shown = changed && changed->isVisible() && changed->HidesRows() ? changed : nullptr;
        for (TGridView* grid : m_pages->findChildren<TGridView*>()) {
            if (!shown && grid->isVisible() && grid->HidesRows())
                shown = grid;
        }
        count->setText(shown ? shown->ShownCountText() : QString());
    };
    for (TGridView* grid : m_pages->findChildren<TGridView*>())
        connect(grid, &TGridView::ShownRowsChanged, this, [showCount, grid] { showCount(grid); });
    connect(m_pages, &QTabWidget::currentChanged, this, [showCount] { showCount(nullptr); });
}

void Tf_main::RegisterTexts() {
    // Every number comes from a table (MainWindowTexts.cpp, the ribbon layout): none from a position.
    TFormTexts& t = *m_formTexts;
    t.Add(1, QStringLiteral("caption"), m_caption, [this](const QString& text) {
        m_caption = text;
        UpdateTitle();
    });
    for (int page = 0; page < PageCount; ++page)
        t.Add(RowSlotOf(kPageTexts, m_pages->widget(page)->objectName(), objectName()),
              m_pages->widget(page)->objectName(), m_pages->tabText(page),
              [this, page](const QString& text) { m_pages->setTabText(page, text); });
    for (const TGridTexts& texts : kGridTexts) {
        auto* grid = findChild<TGridView*>(QString::fromLatin1(texts.grid));
        if (!grid)
            qFatal("f_main: no grid %s", texts.grid);
        QLineEdit* search = grid->SearchField();
        t.Add(texts.base + 99, grid->objectName() + QStringLiteral(" search field"), search->placeholderText(),
              [search](const QString& text) { search->setPlaceholderText(text); });
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            const int number = texts.base + RowSlotOf(texts.columns, grid->Column(c).key, objectName());
            t.Add(number, grid->objectName() + QStringLiteral(" column %1").arg(c), grid->Column(c).caption,
                  [grid, c](const QString& text) { grid->SetColumnCaption(c, text); });
            if (!grid->Column(c).displayFormat.isEmpty())
                t.Add(number + 50, grid->objectName() + QStringLiteral(" column %1 format").arg(c),
                      grid->Column(c).displayFormat,
                      [grid, c](const QString& text) { grid->SetColumnFormat(c, text); });
        }
    }
    for (const QMenu* menu :
         {m_satellite->pmSatellites(), m_satellite->pmTPs(), m_satellite->pmChannels(), m_terrestrial->PlanMenu(),
          m_terrestrial->ChannelMenu(), m_cable->PlanMenu(), m_cable->ChannelMenu()}) {
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator())
                t.AddText(RowSlotOf(kMenuItemTexts, item->objectName(), objectName()), item);
        }
    }
    using K = TRibbonItem::Kind;
    auto* ribbon = findChild<TRibbon*>(QStringLiteral("dxRibbon1"));
    int tab = 0;
    for (const TRibbonItem& item : m_ribbonLayout) {
        const QString name = QString::fromLatin1(item.action);
        if (item.kind == K::Tab) {
            const int index = tab++;
            t.Add(item.text, name, ribbon->TabCaption(index),
                  [ribbon, index](const QString& text) { ribbon->SetTabCaption(index, text); });
        } else if (item.kind == K::Group) {
            auto* group = findChild<TRibbonGroup*>(name);
            t.Add(item.text, name, group->Caption(), [group](const QString& text) { group->SetCaption(text); });
        } else if (item.kind == K::Bar) {
            auto* bar = findChild<TRibbonProgress*>(name);
            t.Add(item.text, name, bar->Caption(), [bar](const QString& text) { bar->SetCaption(text); });
            t.Add(item.hint, name + QStringLiteral(" hint"), bar->toolTip(),
                  [bar](const QString& text) { bar->setToolTip(text); });
        } else if (QAction* action = ActionNamed(item.action)) {
            const QString shown = *item.button ? QString::fromLatin1(item.action) : name;
            t.AddText(item.text, action);
            if (item.hint)
                t.Add(item.hint, shown + QStringLiteral(" hint"), action->text(), [this, action](const QString& text) {
                    action->setProperty(kHintProperty, text);
                    ShowHint(action);
                });
            if (item.keys)
                t.Add(item.keys, shown + QStringLiteral(" shortcut"), QString::fromLatin1(item.shortcut),
                      [this, action](const QString& text) {
                          // Only the first key is the language's: Redo keeps its second one.
                          QList<QKeySequence> keys = action->shortcuts();
                          const QKeySequence key(text, QKeySequence::PortableText);
                          if (keys.isEmpty())
                              keys << key;
                          else
                              keys[0] = key;
                          action->setShortcuts(keys);
                          ShowHint(action);
                      });
        }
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
    t.Add(1323, m_exportSpec.title + QStringLiteral(" dialog PDF file type"), m_pdfFileType,
          [this](const QString& text) { m_pdfFileType = text; });
    using Key = TKeyIndicators::Key;
    for (auto [number, key] : {std::pair{1400, Key::Caps}, std::pair{1401, Key::Num}, std::pair{1402, Key::Scroll},
                               std::pair{1403, Key::Overwrite}, std::pair{1404, Key::Insert}})
        t.Add(number, QStringLiteral("keyboard indicator"), m_keys->Text(key),
              [this, key](const QString& text) { m_keys->SetText(key, text); });
    t.AddText(1410, m_statusText);
}

QString Tf_main::Message(TextId id, std::initializer_list<QString> args) const {
    std::vector<std::string> values;
    for (const QString& a : args)
        values.push_back(a.toStdString());
    return QString::fromStdString(FormatText(m_texts.Text(id), values));
}

void Tf_main::ShowHint(QAction* action) {
    // A command's hint names its keys, in the form the user's keyboard shows them.
    QString hint = action->property(kHintProperty).toString();
    if (hint.isEmpty())
        hint = action->text();
    if (!action->shortcut().isEmpty())
        hint += QStringLiteral(" (") + action->shortcut().toString(QKeySequence::NativeText) + u')';
    action->setToolTip(hint);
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
    const TDbStatus status = m_session.Read([&path](TDatabase& db) { return ReadDatabase(LocalPath(path), db); }, true);
    // A working copy that cannot be used leaves the window empty rather than half-filled.
    if (!status.ok())
        ShowReadError(status, path);
}

void Tf_main::RefreshAll() {
    m_satellite->RefreshAll();
    m_terrestrial->FillPlanSelector();
    m_terrestrial->RefreshChannels();
    m_cable->FillPlanSelector();
    m_cable->RefreshChannels();
    m_dvbs->setChecked(true);
    dxBLB_DVBSClick();
    UpdateCounters();
    m_settings->setEnabled(true);
    if (QAction* importAction = ActionNamed("aImport"))
        importAction->setEnabled(true);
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
    TF_Settings* dialog = SettingsDialog();
    dialog->FormShow();
    ShowModal(dialog);
}

void Tf_main::aImportExecute() {
    ImportDialog()->Execute();
}

void Tf_main::ShowModal(QDialog* dialog) {
    if (m_modalRunner)
        m_modalRunner(dialog);
    else
        dialog->exec();
}

void Tf_main::Undo() {
    m_session.Undo();
}

void Tf_main::Redo() {
    m_session.Redo();
}

void Tf_main::SessionChanged(const TChange& change) {
    using Kind = TChange::Kind;
    if (change.kind == Kind::Reset) {
        RefreshAll();
    } else if (change.kind != Kind::Clean) {
        const bool countsMayChange = change.kind != Kind::Edit ||
                                     std::any_of(change.touched.begin(), change.touched.end(), [](const TTouched& t) {
                                         return t.kind == TTouched::Kind::Appended || t.kind == TTouched::Kind::Changed;
                                     });
        if (countsMayChange)
            UpdateCounters();
        if (change.kind == Kind::Edit)
            FocusAfterEdit(change);
        else
            ShowStep(change);
    }
    SetModified(m_session.IsModified());
    UpdateUndoActions();
}

void Tf_main::FocusAfterEdit(const TChange& change) {
    TGridPage* page = PageOf(change.focus.list);
    if (!page)
        return;
    switch (change.focus.kind) {
    case TFocus::Kind::Record:
        if (change.select.empty())
            page->FocusRecord(change.focus.record);
        else
            page->Grid()->SelectRecords(change.select, change.focus.record);
        break;
    case TFocus::Kind::SameRow:
        page->Grid()->ClearSelection();
        page->Grid()->SetFocusedRowIndex(m_rowBeforeEdit);
        break;
    case TFocus::Kind::None:
        break;
    }
}

void Tf_main::ShowStep(const TChange& change) {
    // An undone or redone step is shown where it happened: its band and page, its plan, and the records it
    // touched (all that a multi-delete brings back), so that the user sees what changed.
    const TListId list = change.focus.list;
    if (list != TListId::LNBs && list != TListId::Settings) {
        QAction* band = list == TListId::PlansT || list == TListId::ChannelsT   ? m_dvbt
                        : list == TListId::PlansC || list == TListId::ChannelsC ? m_dvbc
                                                                                : m_dvbs;
        if (!band->isChecked()) {
            band->setChecked(true);
            dxBLB_DVBSClick();
        }
    }
    TBandPages* plans = list == TListId::PlansT ? m_terrestrial : list == TListId::PlansC ? m_cable : nullptr;
    if (plans && change.plan >= 0 && plans->SelectedPlan() != change.plan)
        plans->PlanSelector()->setCurrentIndex(change.plan);
    TGridPage* page = PageOf(list);
    if (!page)
        return;
    for (int tab = 0; tab < m_pages->count(); ++tab) {
        if (m_pages->widget(tab)->isAncestorOf(page->Grid()) && m_pages->isTabVisible(tab))
            m_pages->setCurrentIndex(tab);
    }
    const int count = static_cast<int>(page->Table().count(page->CellContext()));
    if (count == 0 || change.focus.record < 0)
        return;
    std::vector<int> select;
    for (const int r : change.select) {
        if (r >= 0 && r < count)
            select.push_back(r);
    }
    const int focus = std::min(change.focus.record, count - 1);
    if (select.empty())
        select.push_back(focus);
    page->Grid()->SelectRecords(select, focus);
}

void Tf_main::UpdateUndoActions() {
    const THistory& history = m_session.History();
    const THistory::TStep* undo = history.NextUndo();
    const THistory::TStep* redo = history.NextRedo();
    m_undo->setEnabled(undo != nullptr);
    m_redo->setEnabled(redo != nullptr);
    // "Undo: delete 3 channels", in whatever language the caption and the step are.
    const auto hint = [this](const QAction* action, const THistory::TStep* step) {
        if (!step)
            return action->text();
        return QString::fromStdString(
            m_texts.Format(TextId::StepHint, {action->text().toStdString(), LabelText(m_texts, step->label)}));
    };
    QString undoHint = hint(m_undo, undo);
    // Where the oldest steps had to go, the user learns it before reaching the end of what is left.
    if (history.Dropped() > 0)
        undoHint = QString::fromStdString(
            m_texts.Format(TextId::StepsDropped, {undoHint.toStdString(), std::to_string(THistory::kMaxSteps),
                                                  std::to_string(THistory::kMaxBytes / (1024 * 1024))}));
    m_undo->setProperty(kHintProperty, undoHint);
    m_redo->setProperty(kHintProperty, hint(m_redo, redo));
    ShowHint(m_undo);
    ShowHint(m_redo);
}

void Tf_main::SetModified(bool modified) {
    m_save->setEnabled(modified);
    setWindowModified(modified);
}

void Tf_main::UpdateTitle() {
    // While a file is loaded the title names it, in any language; "[*]" is where the modified mark goes.
    const QString title = m_loadedPath.isEmpty()
                              ? m_caption
                              : QString::fromStdString(m_texts.Text(TextId::Caption)) + u' ' + m_loadedPath;
    setWindowTitle(title + QStringLiteral("[*]"));
}

TGridPage* Tf_main::PageOf(TListId list) {
    for (TGridPage* page : {m_satellite->PageOf(list), m_terrestrial->PageOf(list), m_cable->PageOf(list)}) {
        if (page)
            return page;
    }
    return nullptr;
}

bool Tf_main::Apply(const TEdit& edit) {
    // A delete keeps the focus on the row it was on: which row that is must be known before it runs.
    TGridPage* focusPage = PageOf(edit.focus.list);
    m_rowBeforeEdit = edit.focus.kind == TFocus::Kind::SameRow && focusPage ? focusPage->Grid()->FocusedRowIndex() : -1;
    return m_session.Apply(edit);
}

bool Tf_main::Amend(std::uint64_t step, const TEdit& edit) {
    TGridPage* focusPage = PageOf(edit.focus.list);
    m_rowBeforeEdit = edit.focus.kind == TFocus::Kind::SameRow && focusPage ? focusPage->Grid()->FocusedRowIndex() : -1;
    return m_session.Amend(step, edit);
}

bool Tf_main::IsModified() const {
    return m_session.IsModified();
}

bool Tf_main::SaveChangesPrompt() {
    m_recovery->Flush(); // on disk before the question, whatever the answer leads to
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
        m_prompter.Inform(this, {}, message);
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
    // A freshly loaded database counts as modified until it is saved: closing or loading another asks to
    // save it.
    const TDbStatus status =
        m_session.Read([&path](TDatabase& db) { return ReadDatabase(LocalPath(path), db); }, false);
    if (!status.ok()) {
        ShowReadError(status, path);
        return;
    }
    m_loadedPath = path;
    m_recovery->SetOrigin(path);
    UpdateTitle();
}

void Tf_main::OpenHandedFile(const QString& path) {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    if (path.isEmpty())
        return;
    // An open dialog or question belongs to the store the file would replace: the file waits for it.
    if (QApplication::activeModalWidget()) {
        auto* wait = new QTimer(this);
        connect(wait, &QTimer::timeout, this, [this, path, wait] {
            if (QApplication::activeModalWidget())
                return;
            wait->stop();
            wait->deleteLater();
            if (SaveChangesPrompt())
                OpenDatabase(path);
        });
        wait->start(200);
        return;
    }
    if (SaveChangesPrompt())
        OpenDatabase(path);
}

Tf_main::SaveResult Tf_main::dxBLB_SaveClick() {
    // The errors the check finds are offered for a look first; the save is never refused for them.
    if (!m_check->OfferBeforeSave())
        return SaveResult::Cancelled;
    const std::optional<QString> target = m_prompter.SaveFile(this, m_saveSpec, m_lastSaveName);
    if (!target)
        return SaveResult::Cancelled;
    m_lastSaveName = *target;
    // A folder that is not there is said before anything is written, the working copy included.
    if (const QFileInfo folder(QFileInfo(*target).absolutePath()); !folder.isDir()) {
        m_prompter.Error(this, Message(TextId::SaveFolderMissing, {folder.absoluteFilePath()}));
        return SaveResult::Failed;
    }

    KeepVersionOf(*target);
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
            reason = Message(TextId::SaveFolderRefusesTemporary, {reason});
        if (!m_prompter.Confirm(this, Message(TextId::SaveInPlaceQuestion, {*target, reason, backupFolder})))
            return SaveResult::Cancelled;
        options.inPlace = true;
        saved = SaveDatabase(m_db, LocalPath(WorkingCopyPath()), LocalPath(*target), TFileOps::System(), options);
    }
    if (!saved.ok()) {
        m_prompter.Error(this, Message(TextId::SaveFailed, {QFile::decodeName(saved.path.c_str()),
                                                            QString::fromStdString(saved.status.message)}));
        return SaveResult::Failed;
    }
    // The chosen file is what counts; a working copy left behind is worth knowing, not worth failing for.
    if (!saved.workingCopy.ok())
        m_prompter.Inform(this, {},
                          Message(TextId::WorkingCopyNotUpdated,
                                  {*target, WorkingCopyPath(), QString::fromStdString(saved.workingCopy.message)}));
    m_session.MarkClean();
    m_recovery->SetOrigin(*target);
    return SaveResult::Saved;
}

Tf_main::ExportTarget Tf_main::ExportTargetOfActivePage() const {
    // Before a band is applied no page is shown, and there is nothing to export.
    const int page = m_pages->isVisibleTo(this) ? m_pages->currentIndex() : -1;
    if (page < 0 || !m_pages->isTabVisible(page))
        return {};
    // A plan's name may hold characters no file name can ("EURO/CABLE").
    const auto plan = [](const TBandPages& band, const char* prefix) {
        return QString::fromLatin1(prefix) + SafeFileName(band.PlanSelector()->currentText()) + QStringLiteral(".xls");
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
    // The folder exported to last may be gone (a removed USB stick): then beside the database, else home.
    const QString proposal = ExportProposal(target.defaultName, m_lastExportFolder, m_loadedPath);
    TFileDialogSpec spec = m_exportSpec;
    spec.filter += QStringLiteral(";;") + m_pdfFileType;
    const std::optional<TPrompter::TFileChoice> choice = m_prompter.SaveFileAs(this, spec, proposal);
    if (!choice)
        return;
    // A typed extension of one of the offered types chooses that type (list.pdf with the .xls type chosen);
    // otherwise the type decides the extension: a name typed as list.txt is written as list.xls.
    const TExportType type = ExportTypeOf(choice->path, choice->filter);
    const QString path = WithExportExtension(ExportTargetPath(choice->path, proposal), type);
    if (QFileInfo(QFileInfo(path).absolutePath()).isDir())
        m_lastExportFolder = QFileInfo(path).absolutePath();
    if (type == TExportType::Pdf) {
        ExportPdf(*target.grid, path);
        return;
    }
    const TSheet sheet = SheetOf(*target.grid, m_pages->tabText(m_pages->currentIndex()));
    if (const TSheetResult written = WriteSheet(LocalPath(path), sheet, SheetFormatOf(type)); !written)
        m_prompter.Error(this, QString::fromStdString(written.message));
}

TGridPrintTexts Tf_main::PrintTexts(const TGridView& grid) const {
    TGridPrintTexts texts;
    const int page = m_pages->currentIndex();
    texts.list = m_pages->tabText(page);
    // A plan page shows one of thirty plans: the printout says which.
    const TBandPages* band = page == PageFreqT ? m_terrestrial : page == PageFreqC ? m_cable : nullptr;
    if (band)
        texts.list = Message(TextId::PrintPlanList, {texts.list, band->PlanSelector()->currentText()});
    const QString file = CurrentFile().isEmpty() ? WorkingCopyPath() : CurrentFile();
    texts.file = QFileInfo(file).fileName();
    texts.page = QString::fromStdString(m_texts.Text(TextId::PrintPage));
    texts.date = grid.Model()->Locale().toString(QDate::currentDate(), QLocale::LongFormat);
    return texts;
}

void Tf_main::PrintCommand() {
    const ExportTarget target = ExportTargetOfActivePage();
    if (!target.grid)
        return;
    const TGridDocument document(*target.grid, PrintTexts(*target.grid));
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.Texts().list);
    printer.setCreator(m_caption);
    // Landscape where the columns need it; the preview offers the other orientation.
    document.SetUpPage(printer);
    QPrintPreviewDialog preview(&printer, this);
    // Qt's size shows a page too small to read and hides buttons of its tool bar: as large as the window.
    if (QScreen* s = screen())
        preview.resize(size().boundedTo(s->availableGeometry().size()));
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&document](QPrinter* device) { document.Paint(*device); });
    ShowModal(&preview);
}

void Tf_main::ExportPdf(const TGridView& grid, const QString& path) {
    const QByteArray pdf = GridPdf(TGridDocument(grid, PrintTexts(grid)), m_caption);
    if (pdf.isEmpty()) {
        m_prompter.Error(this, Message(TextId::PdfNotWritten, {path, Message(TextId::PdfNotDrawn, {})}));
        return;
    }
    // Written as the database is: a temporary file beside the target, renamed over it when complete.
    const TFileWrite written = ReplaceFile(LocalPath(path), {reinterpret_cast<const std::uint8_t*>(pdf.constData()),
                                                             static_cast<std::size_t>(pdf.size())});
    if (!written.ok())
        m_prompter.Error(this, Message(TextId::PdfNotWritten, {path, QString::fromStdString(written.status.message)}));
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
    m_recovery->Close();
    return true;
}

void Tf_main::WriteSettings() {
    TIniFile ini(SettingsPath());
    ini.WriteInteger(kFormSection, QStringLiteral("LEFT"), x());
    ini.WriteInteger(kFormSection, QStringLiteral("TOP"), y());
    ini.WriteInteger(kFormSection, QStringLiteral("WIDTH"), width());
    ini.WriteInteger(kFormSection, QStringLiteral("HEIGHT"), height());
    ini.WriteInteger(kFormSection, QStringLiteral("LANG"), std::max(0, m_language->currentIndex()));
    m_check->WriteSettings(ini);
    QString error;
    if (!ini.Save(&error))
        m_prompter.Error(this, Message(TextId::SettingsNotWritten, {ini.Path(), error}));
}

void Tf_main::Help() {
    const QString path = HelpPath();
    if (!QFileInfo::exists(path)) {
        m_prompter.Inform(this, {}, Message(TextId::HelpNotFound, {path}));
        return;
    }
    // The desktop's opener is run here rather than through QDesktopServices, which reports success even
    // when xdg-open finds no viewer (it exits 3). It runs on its own: the window never waits for it.
    auto* opener = new QProcess(this);
    const auto noViewer = [this, opener, path] {
        opener->deleteLater();
        m_prompter.Inform(this, {}, Message(TextId::HelpNoViewer, {path}));
    };
    connect(opener, &QProcess::errorOccurred, this, [noViewer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) // nothing else follows; a crash is seen by `finished`
            noViewer();
    });
    connect(opener, &QProcess::finished, this, [opener, noViewer](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            noViewer();
        else
            opener->deleteLater();
    });
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->start(QStringLiteral("xdg-open"), {path});
}

void Tf_main::About() {
    if (m_splash)
        m_splash->ShowModal();
}

} // namespace app
