#pragma once

// The main window: ribbon, the eight list pages, status bar; start-up and close, Load and Save Database,
// the band switch and the usage bars. The lists themselves live in the satellite and terrestrial/cable
// page objects; this window composes them and is their editor context.

#include "app/MainWindowTexts.h"
#include "app/ProgramPaths.h"
#include "database/History.h"
#include "database/TextConstants.h"
#include "editor/EditorContext.h"
#include "widgets/Prompter.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QTabWidget;
namespace db {
struct TDbStatus;
struct TRecoveryOrphan;
} // namespace db
namespace widgets {
class TFormTexts;
class TLanguageManager;
class TRibbonGroup;
class TGridView;
class TIniFile;
class TKeyIndicators;
class TRibbonProgress;
} // namespace widgets
namespace editor {
class TF_Import;
class TGridDocument;
class TGridPage;
struct TGridPrintTexts;
} // namespace editor
namespace sat {
class TF_Channels;
class TF_LNB;
class TF_SAT;
class TF_TP;
class TSatellitePages;
} // namespace sat
namespace tc {
class TBandPages;
class TF_Channel;
class TF_Freq;
} // namespace tc
namespace settings {
class TF_Settings;
} // namespace settings

namespace app {

using namespace db;
using namespace widgets;
using namespace editor;
using namespace sat;
using namespace tc;
using namespace settings;

class TF_Check;
class TF_Compare;
class TF_Splash;
class TF_Versions;
class TRecoveryKeeper;

class Tf_main : public QMainWindow, public TEditorContext {
    Q_OBJECT
public:
    enum class SaveResult { Saved, Cancelled, Failed };
    enum PageIndex {
        PageChannelS,
        PageTPS,
        PageSatS,
        PageLNBS,
        PageFreqT,
        PageChannelT,
        PageFreqC,
        PageChannelC,
        PageCount
    };

    // `paths` says where the working copy and the settings file are kept, and where help and languages are
    // found; `programDir` keeps all of them in one folder.
    Tf_main(TDatabase& db, TPrompter& prompter, TProgramPaths paths, QWidget* parent = nullptr);
    Tf_main(TDatabase& db, TPrompter& prompter, const QString& programDir, QWidget* parent = nullptr);
    // With a ribbon of another layout than RibbonLayout() (tests insert controls into it).
    Tf_main(TDatabase& db, TPrompter& prompter, TProgramPaths paths, std::vector<TRibbonItem> ribbon,
            QWidget* parent = nullptr);
    ~Tf_main() override;

    // TEditorContext
    const TDatabase& Db() const override { return m_db; }
    TEditorSession& Session() override { return m_session; }
    bool Apply(const TEdit& edit) override;
    bool Amend(std::uint64_t step, const TEdit& edit) override;
    const TTextConstants& Texts() const override { return m_texts; }
    TLanguageManager& Languages() override { return *m_languages; }
    TPrompter& Prompter() override { return m_prompter; }
    QWidget* Window() override { return this; }
    void ShowModal(QDialog* dialog) override;
    // Tests answer dialogs without a modal loop: the runner replaces the modal show.
    void SetModalRunner(std::function<void(QDialog*)> runner) { m_modalRunner = std::move(runner); }

    bool IsModified() const;
    QString WorkingCopyPath() const;
    QString SettingsPath() const;
    QString HelpPath() const;
    QString LanguageDir() const;

    // Rebuilds every view from the store after a database was read.
    void RefreshAll();
    // The band switch, for whichever band button is down.
    void dxBLB_DVBSClick();
    // The usage bars of the band that is down.
    void UpdateCounters();
    // Load Database and Save Database.
    void aLoadDatabaseExecute();
    // Reads `path` as Load Database does once its file is chosen: title, views, modified state, and its
    // messages for a file that is refused or cannot be read. Also the entry for a file named on the
    // command line (how a file manager opens a .db6), run after the working copy was read.
    void OpenDatabase(const QString& path);
    // A file handed over by a second start of the editor (a file manager opening a .db6): the window comes
    // to the front, and the file is opened as Load Database opens it, after the question to save this
    // window's changes. An empty path only brings the window forward.
    void OpenHandedFile(const QString& path);
    SaveResult dxBLB_SaveClick();
    // The language selector changed: switch the interface language.
    void cxCB_LangPropertiesChange();
    // After a switch: what the forms' registries do not cover.
    void dkLCLanguageChanged();
    QComboBox* LanguageSelector() const { return m_language; }
    // Undo and redo of the changes to the store, one step at a time.
    void Undo();
    void Redo();
    const THistory& History() const { return m_session.History(); }
    // Export to Excel: the grid of the active page, as .xls (or .xlsx or CSV, as the user chooses).
    void aExportExcelExecute();
    struct ExportTarget {
        TGridView* grid = nullptr;
        QString defaultName;
    };
    ExportTarget ExportTargetOfActivePage() const;
    // Print: Qt's print preview of the active page's grid as it is shown, shown through ShowModal; from
    // there to any printer or to a PDF file.
    void PrintCommand();
    void FocusActiveGrid();

    // Unsaved changes that an editor left behind when it ended without saving, offered one by one: run once
    // the window is shown and a file named on the command line is open.
    void OfferRecovery();
    // Restore earlier version...: the kept versions of the current file, to open or to save as a copy.
    void aRestoreVersionExecute();
    TRecoveryKeeper& Recovery() const { return *m_recovery; }
    TF_Versions* VersionsDialog() const { return m_fVersions; }
    // The file the database belongs to: the one it was read from or saved to last.
    QString CurrentFile() const;

    void SetSplash(TF_Splash* splash) { m_splash = splash; }
    // Device Settings: the settings dialog, filled from the store, shown modally.
    void dxBLB_SettingsClick();
    // Import: a tuning list, previewed, merged as one step.
    void aImportExecute();
    // The detail, settings and import dialogs are built when first asked for: a session opens few of them,
    // and together they weigh more than the grids of a full database.
    TF_Import* ImportDialog();

    TSatellitePages& SatellitePages() const { return *m_satellite; }
    TF_LNB* LNBDialog();
    TF_SAT* SATDialog();
    TF_TP* TPDialog();
    TF_Channels* ChannelsDialog();
    TF_Settings* SettingsDialog();
    TF_Freq* FreqTDialog();
    TF_Freq* FreqCDialog();
    TF_Channel* ChannelTDialog();
    TF_Channel* ChannelCDialog();
    // Every dialog built, in a fixed order: for the language template and for tests that walk every window.
    void CreateAllDialogs();
    // A complete language file of English texts: every form's, the dialogs built first.
    QString LanguageTemplate();
    // The Check panel, and where a double-click on one of its findings goes.
    TF_Check* CheckPanel() const { return m_check; }
    // Compare / Copy: another database, chosen as Load chooses one, read as Load reads it, shown in the
    // compare panel. CompareWith also serves the command line's --other.
    void aCompareExecute();
    void CompareWith(const QString& path);
    TF_Compare* ComparePanel();
    void GoToRecord(TListId list, int plan, int record);
    TBandPages& TerrestrialPages() const { return *m_terrestrial; }
    TBandPages& CablePages() const { return *m_cable; }
    QTabWidget* PageControl() const { return m_pages; }
    TRibbonProgress* UsageBar(int i) const { return m_bars[i]; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildRibbon();
    void BuildPages();
    void BuildStatusBar();
    // The window's translatable texts, by number (a file format: the numbers never change).
    void RegisterTexts();
    void ConnectGrids();
    QAction* ActionNamed(const char* objectName) const;
    // A message in the interface language, its placeholders filled in.
    QString Message(TextId id, std::initializer_list<QString> args) const;
    // What a printout of the active page's grid says besides the grid: the list, the file, the date.
    TGridPrintTexts PrintTexts(const TGridView& grid) const;
    // Writes the grid as a PDF document to `path` through the database's replace; failures are told.
    void ExportPdf(const TGridView& grid, const QString& path);
    // A command's hint with its shortcut.
    void ShowHint(QAction* action);
    static constexpr const char* kHintProperty = "ztqHint";
    void SaveCommand();
    void CheckCommand();
    void CloseWindow();
    void FormCreate();
    void CreateDialogs();
    void FormShow();
    bool FormCloseQuery();
    void ApplyBounds(const TIniFile& ini);
    void WriteSettings();
    bool SaveChangesPrompt(); // false when the save it started failed or was cancelled
    // The modified state is the enabled state of Save Database.
    void SetModified(bool modified);
    // The grid page that shows a list, or nullptr.
    TGridPage* PageOf(TListId list);
    // After every change of the store: counters, modified state, undo hints, focus.
    void SessionChanged(const TChange& change);
    void FocusAfterEdit(const TChange& change);
    // An undone or redone step, shown where it happened.
    void ShowStep(const TChange& change);
    // The title: the caption or the loaded file, with the modified mark.
    void UpdateTitle();
    void UpdateUndoActions();
    void ShowReadError(const TDbStatus& status, const QString& path);
    void Help();
    void About();
    // Recovery and versions (MainWindowRecovery.cpp).
    void CreateRecovery();
    // Before a save replaces `file`: keeps what it holds as its newest version.
    void KeepVersionOf(const QString& file);
    // Moves unsaved changes not recovered to "recovered-<date>.db6" in the data folder and says where.
    void KeepRecovered(TRecoveryOrphan& orphan, TextId message, const QString& when);
    // A data folder that cannot be written is told once a session; editing and saving go on.
    void ReportDataFolder(const QString& folder, const QString& reason);

    TDatabase& m_db;
    TPrompter& m_prompter;
    TTextConstants m_texts;
    TProgramPaths m_paths;
    QString m_lastOpenName;
    QString m_lastCompareName;
    QString m_lastSaveName;
    QString m_lastExportFolder;
    QString m_loadedPath; // the file Load Database read last; empty before
    TFileDialogSpec m_openSpec{QStringLiteral("Open Database"), QStringLiteral("KP52 ZTQ Database Files (*.db6)"),
                               QStringLiteral("db6"), false};
    TFileDialogSpec m_saveSpec{QStringLiteral("Save Database"), QStringLiteral("KP52 ZTQ Database Files (*.db6)"),
                               QStringLiteral("db6"), true};
    // The Excel 97-2003 workbook stays the default; the other types are there because users ask for them.
    TFileDialogSpec m_exportSpec{QStringLiteral("Export to Excel"),
                                 QStringLiteral("Excel Files (*.xls);;Excel Workbook (*.xlsx);;CSV, UTF-8 (*.csv)"),
                                 QStringLiteral("xls"), true};
    // Offered after the spreadsheet types; its own text, so that a language file translating those still
    // offers it.
    QString m_pdfFileType = QStringLiteral("PDF document (*.pdf)");
    TLanguageManager* m_languages = nullptr;
    std::unique_ptr<TFormTexts> m_formTexts;
    std::vector<TRibbonGroup*> m_groups;
    std::vector<TRibbonItem> m_ribbonLayout;
    std::vector<QAction*> m_actions; // the ribbon's commands
    QLabel* m_statusText = nullptr;
    bool m_shown = false;

    TSatellitePages* m_satellite = nullptr;
    TBandPages* m_terrestrial = nullptr;
    TBandPages* m_cable = nullptr;
    QTabWidget* m_pages = nullptr;
    // The ribbon's commands; the modified state is whether Save Database is enabled.
    QAction* m_save = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    TEditorSession m_session{m_db};
    int m_rowBeforeEdit = -1; // the focused row of the grid a delete keeps the focus in
    QString m_caption;        // the window's caption in the current language
    QAction* m_settings = nullptr;
    QAction* m_dvbs = nullptr;
    QAction* m_dvbt = nullptr;
    QAction* m_dvbc = nullptr;
    QActionGroup* m_bands = nullptr;
    TRibbonProgress* m_bars[3] = {};
    QComboBox* m_language = nullptr;
    TKeyIndicators* m_keys = nullptr;
    TF_Splash* m_splash = nullptr;
    TF_LNB* m_fLNB = nullptr;
    TF_SAT* m_fSAT = nullptr;
    TF_TP* m_fTP = nullptr;
    TF_Channels* m_fChannels = nullptr;
    TF_Settings* m_fSettings = nullptr;
    TF_Freq* m_fFreqT = nullptr;
    TF_Freq* m_fFreqC = nullptr;
    TF_Channel* m_fChannelC = nullptr;
    TF_Channel* m_fChannelT = nullptr;
    TF_Import* m_fImport = nullptr;
    TF_Check* m_check = nullptr;
    TF_Compare* m_compare = nullptr;
    std::function<void(QDialog*)> m_modalRunner;
    std::unique_ptr<TRecoveryKeeper> m_recovery;
    TF_Versions* m_fVersions = nullptr;
    bool m_dataFolderReported = false;
};

} // namespace app
