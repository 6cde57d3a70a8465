/*
 * A dock panel that shows another database file beside this one and copies from it. Its grid
 * mirrors whichever list, plan and grid the main window shows, as reported by the shown callback,
 * and fills it from the other database. Rows that this database lacks are marked again after every
 * session change, at most once per event-loop turn. Selected rows or a whole plan are copied in
 * through CopyRecordsEdit, and Apply order reorders this database like the other one. Copies and
 * drags also carry the selection as JSON tagged with the file's path. Another grid accepts it,
 * through AcceptDropsOn and PasteRecords, only when it names the file open here.
 */
#include "app/ComparePanel.h"

#include "database/EditorSession.h"
#include "editor/EditorContext.h"
#include "editor/GridPage.h"
#include "interchange/CompareEdits.h"
#include "widgets/FormTexts.h"
#include "widgets/GridView.h"
#include "widgets/LanguageManager.h"
#include "widgets/Prompter.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace app {

using namespace db;
using namespace ix;
using namespace widgets;
using namespace editor;

namespace {

// The panel's texts in the language files' [F_Compare] section (1 is the caption). Fixed for good: a new
// text takes a new number, wherever it stands.
constexpr TRowSlot kTextNumbers[] = {
    {"cxB_Copy", 10}, {"cxB_Order", 11}, {"cxCB_OrderScope", 12}, {"cxB_Copy hint", 20}, {"cxB_Order hint", 21},
    {"file", 30},     {"no file", 31},   {"aCopyHere", 40},       {"search field", 50},
};

// Maps a text's name (a widget's object name, a hint name or a panel text) to its fixed number in
// kTextNumbers, through RowSlotOf for the F_Compare section.
int TextNumber(const QString& what) {
    return RowSlotOf(kTextNumbers, what, QStringLiteral("F_Compare"));
}

// A plan list shows one plan's entries; copying and the lacking marks treat that plan as one
// whole.
bool IsPlanList(TListId list) {
    return list == TListId::PlansT || list == TListId::PlansC;
}

// Two names of one file are one file.
QString SameFileKey(const QString& path) {
    // canonicalFilePath resolves links and ".." but is empty for a file that does not exist, which
    // then falls back to the cleaned absolute path. "dir/../x.db" and "x.db" seen from the same
    // folder give the same key either way.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

// shown reports which list the main window currently shows; without it the panel shows no list.
TF_Compare::TF_Compare(TEditorContext& context, QMainWindow* window, std::function<TShownList()> shown)
    : QDockWidget(window)
    , m_context(context)
    , m_window(window)
    , m_shownList(std::move(shown)) {
    setObjectName(QStringLiteral("F_Compare"));
    setWindowTitle(QStringLiteral("Compare / Copy"));
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(4, 2, 4, 4);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    m_file = new QLabel(body);
    m_file->setObjectName(QStringLiteral("lFile"));
    m_file->setTextFormat(Qt::PlainText);
    // A long path is cut rather than widening the window; the tool tip has it whole.
    m_file->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_file->setMinimumWidth(60);
    row->addWidget(m_file, 1);
    m_copy = new QPushButton(QStringLiteral("Copy into this database"), body);
    m_copy->setObjectName(QStringLiteral("cxB_Copy"));
    m_copy->setToolTip(QStringLiteral("Copies the selected rows into this database, with what they refer to"));
    row->addWidget(m_copy);
    m_order = new QPushButton(QStringLiteral("Apply order"), body);
    m_order->setObjectName(QStringLiteral("cxB_Order"));
    m_order->setToolTip(QStringLiteral("Puts the records of this database in the order of the other file"));
    row->addWidget(m_order);
    m_scope = new QComboBox(body);
    m_scope->setObjectName(QStringLiteral("cxCB_OrderScope"));
    m_scope->addItems({QStringLiteral("This list"), QStringLiteral("All lists")});
    row->addWidget(m_scope);
    column->addLayout(row);
    // The grid filters, selects many rows and runs its dialogs and prompts through the editor
    // context.
    m_grid = new TGridView(body);
    m_grid->setObjectName(QStringLiteral("cxGTV_Other"));
    m_grid->SetFilteringEnabled(true);
    m_grid->SetMultiSelect(true);
    m_grid->SetModalRunner([&context](QDialog* dialog) { context.ShowModal(dialog); });
    m_grid->SetPrompter(&context.Prompter());
    column->addWidget(m_grid, 1);
    setWidget(body);

    // The context menu's one action shares the Copy button's text, and its enabling is refreshed
    // just before the menu opens.
    m_menu = new QMenu(m_grid);
    m_menu->setObjectName(QStringLiteral("pmOther"));
    m_copyAction = m_menu->addAction(m_copy->text());
    m_copyAction->setObjectName(QStringLiteral("aCopyHere"));
    connect(m_copyAction, &QAction::triggered, this, &TF_Compare::CopySelected);
    connect(m_menu, &QMenu::aboutToShow, this, &TF_Compare::UpdateButtons);
    m_grid->SetPopupMenu(m_menu);
    // The rows are taken into the other grid, never moved here; Ctrl+C carries them besides their text.
    m_grid->SetCopyData([this](QMimeData& data) { AddRecordsData(data); });
    // A drag carries the rows' text plus the records payload, like Ctrl+C.
    m_grid->SetCopyDragData([this] {
        auto* data = new QMimeData;
        data->setText(m_grid->SelectedRowsText());
        AddRecordsData(*data);
        return data;
    });
    // English defaults until RegisterTexts hands in the language's texts.
    m_filePattern = QStringLiteral("Other file: %1");
    m_noFile = QStringLiteral("No other file is open.");
    m_file->setText(m_noFile);
    RegisterTexts();

    connect(m_copy, &QPushButton::clicked, this, &TF_Compare::CopySelected);
    connect(m_order, &QPushButton::clicked, this, &TF_Compare::ApplyOrder);
    // The scope decides whether Apply order needs an ordered list on show.
    connect(m_scope, &QComboBox::currentIndexChanged, this, &TF_Compare::UpdateButtons);
    connect(m_grid->Table()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TF_Compare::UpdateButtons);
    // Whatever changes this database changes what it lacks.
    context.Session().Listen([this](const TChange&) { ScheduleMarks(); });
    // The label's pattern may have changed; a rebuild refills the cells with the new language's
    // texts.
    connect(&context.Languages(), &TLanguageManager::LanguageChanged, this, [this] {
        UpdateFileLabel();
        if (m_other)
            Rebuild(); // texts in cells (YES, TV) are the language's
    });

    // The panel docks hidden; SetOther shows it.
    window->addDockWidget(Qt::BottomDockWidgetArea, this);
    hide();
    UpdateButtons();
}

TF_Compare::~TF_Compare() = default;

void TF_Compare::RegisterTexts() {
    m_texts = std::make_unique<TFormTexts>(m_context.Languages(), objectName());
    TFormTexts& t = *m_texts;
    t.AddCaption(this);
    for (QPushButton* b : {m_copy, m_order}) {
        const QString hint = b->objectName() + QStringLiteral(" hint");
        t.AddText(TextNumber(b->objectName()), b);
        t.Add(TextNumber(hint), hint, b->toolTip(), [b](const QString& text) { b->setToolTip(text); });
    }
    // The two scope entries are registered as the combo's items under one number.
    t.AddItems(TextNumber(m_scope->objectName()), m_scope);
    t.Add(TextNumber(QStringLiteral("file")), QStringLiteral("file"), m_filePattern, [this](const QString& text) {
        m_filePattern = text;
        UpdateFileLabel();
    });
    t.Add(TextNumber(QStringLiteral("no file")), QStringLiteral("no file"), m_noFile, [this](const QString& text) {
        m_noFile = text;
        UpdateFileLabel();
    });
    // The context menu action is translated separately from the button it copies its text from.
    t.AddText(TextNumber(m_copyAction->objectName()), m_copyAction);
    QLineEdit* search = m_grid->SearchField();
    t.Add(TextNumber(QStringLiteral("search field")), QStringLiteral("search field"), search->placeholderText(),
          [search](const QString& text) { search->setPlaceholderText(text); });
}

// The label shows only the file name and the tool tip the whole path in native separators:
// "/data/x.db" gives "Other file: x.db".
void TF_Compare::UpdateFileLabel() {
    if (!m_other) {
        m_file->setText(m_noFile);
        m_file->setToolTip({});
        return;
    }
    const QString path = QDir::toNativeSeparators(m_path);
    m_file->setText(m_filePattern.arg(QFileInfo(m_path).fileName()));
    m_file->setToolTip(path);
}

void TF_Compare::SetOther(const QString& path, std::unique_ptr<TDatabase> other) {
    m_path = path;
    m_other = std::move(other);
    UpdateFileLabel();
    // Cleared so that ShowShownList counts the list as new and sets columns, captions and widths
    // for the new file.
    m_shown = {};
    show();
    raise();
    ShowShownList();
    if (!m_sized) {
        // Qt shares the height evenly, which leaves the window's own list a few rows at 800 x 600: the
        // panel starts at a third of the window, and keeps whatever height the user drags it to.
        m_sized = true;
        // Deferred until the event loop is back, once the dock just shown has its place in the
        // window's layout. The height is a third of the window but at least 150 pixels: 600 gives
        // 200, and 420 gives 150.
        QTimer::singleShot(0, this, [this] {
            if (!isFloating())
                m_window->resizeDocks({this}, {std::max(150, m_window->height() / 3)}, Qt::Vertical);
        });
    }
}

void TF_Compare::ShowShownList() {
    const TShownList shown = m_shownList ? m_shownList() : TShownList{};
    // Only a change of table, plan or grid resets the columns; the same list keeps the widths the
    // user set, and only the rows are rebuilt.
    const bool sameList = shown.table == m_shown.table && shown.plan == m_shown.plan && shown.grid == m_shown.grid;
    m_shown = shown;
    if (!sameList) {
        // Drops the header connection to the previous window grid before following the new one.
        disconnect(m_captions);
        m_grid->SetColumns(shown.table ? ColumnsOf(*shown.table) : std::vector<TGridColumn>{});
        if (shown.grid)
            m_captions =
                connect(shown.grid->Model(), &QAbstractItemModel::headerDataChanged, this, &TF_Compare::CopyCaptions);
        CopyCaptions();
    }
    Rebuild();
    if (!sameList)
        m_grid->FitColumns();
}

// Skipped while the column counts differ. Otherwise only captions and formats that changed are
// set, so an unchanged header costs nothing.
void TF_Compare::CopyCaptions() {
    // The columns are the window grid's: in the language it shows them, with its display formats.
    if (!m_shown.grid || m_shown.grid->ColumnCount() != m_grid->ColumnCount())
        return;
    for (int c = 0; c < m_grid->ColumnCount(); ++c) {
        if (m_grid->Column(c).caption != m_shown.grid->Column(c).caption)
            m_grid->SetColumnCaption(c, m_shown.grid->Column(c).caption);
        if (m_grid->Column(c).displayFormat != m_shown.grid->Column(c).displayFormat)
            m_grid->SetColumnFormat(c, m_shown.grid->Column(c).displayFormat);
    }
}

void TF_Compare::Rebuild() {
    // Without another file or a shown table, the grid is emptied and the buttons follow.
    if (!m_other || !m_shown.table) {
        m_grid->SetRecordCount(0);
        UpdateButtons();
        return;
    }
    m_decimalPoint = m_context.Locale().decimalPoint().toStdString();
    m_grid->SetLocale(m_context.Locale());
    // Lists that are not plan lists carry plan -1, so the cells read plan 0 for them.
    const TCellContext cells{*m_other, m_context.Texts(), m_decimalPoint, std::max(m_shown.plan, 0)};
    TGridPage::FillGrid(m_grid, *m_shown.table, cells);
    UpdateMarks();
}

// With no other file there is nothing to compare.
void TF_Compare::ScheduleMarks() {
    if (!m_other || m_marksPending)
        return;
    // Many changes in a row (a fix of hundreds, an undo of many) cost one comparison.
    m_marksPending = true;
    // The flag is tested again because UpdateMarks may already have run directly, from Copy or
    // Rebuild, and cleared it.
    QTimer::singleShot(0, this, [this] {
        if (m_marksPending)
            UpdateMarks();
    });
}

void TF_Compare::UpdateMarks() {
    m_marksPending = false;
    if (!m_other)
        return;
    // m_lacking holds, for each list, a flag per record of the other database that this one lacks.
    m_lacking = RecordsLacking(m_context.Db(), *m_other);
    std::vector<bool> marks(static_cast<std::size_t>(m_grid->RecordCount()), false);
    for (int r = 0; r < m_grid->RecordCount(); ++r)
        marks[static_cast<std::size_t>(r)] = Lacks(r);
    // One mark per grid row; the grid shows the rows the flags pick out.
    m_grid->SetRecordMarks(std::move(marks));
    UpdateButtons();
}

bool TF_Compare::Lacks(int record) const {
    if (!m_other || !m_shown.table)
        return false;
    // A list missing from the comparison yields an empty vector, and then no row is marked.
    const std::vector<bool>& lacking = m_lacking[m_shown.list];
    // A plan is lacking or not as a whole: all its entries come with it.
    const int index = IsPlanList(m_shown.list) ? m_shown.plan : record;
    // Indexes out of range count as not lacking, so the grid and the comparison may differ in
    // length.
    return index >= 0 && static_cast<std::size_t>(index) < lacking.size() && lacking[static_cast<std::size_t>(index)];
}

void TF_Compare::UpdateButtons() {
    const bool listShown = m_other && m_shown.table;
    const bool copyable = listShown && m_shown.list != TListId::LNBs; // LNBs come with their satellites
    // A plan is copied whole, so any row in the grid enables Copy. Other lists need a selected or
    // focused row.
    m_copy->setEnabled(copyable && (IsPlanList(m_shown.list) ? m_grid->RecordCount() > 0 : !SelectedRecords().empty()));
    m_copyAction->setEnabled(m_copy->isEnabled());
    const bool thisList =
        std::find(kOrderedLists.begin(), kOrderedLists.end(), m_shown.list) != kOrderedLists.end() && listShown;
    // "All lists", index 1, needs only the other file; "This list" needs the shown list among
    // kOrderedLists.
    m_order->setEnabled(m_other && (m_scope->currentIndex() == 1 || thisList));
}

// Falls back to the focused row when nothing is selected, and sorts the rows ascending.
std::vector<int> TF_Compare::SelectedRecords() const {
    std::vector<int> records;
    for (const int r : m_grid->SelectedRecordIndexes())
        records.push_back(r);
    if (records.empty() && m_grid->FocusedRecordIndex() >= 0)
        records.push_back(m_grid->FocusedRecordIndex());
    std::sort(records.begin(), records.end());
    return records;
}

void TF_Compare::CopySelected() {
    if (!m_other || !m_shown.table || m_shown.list == TListId::LNBs)
        return;
    if (IsPlanList(m_shown.list)) {
        // The plan's index stands in as the one record of the selection.
        Copy({{m_shown.list, {m_shown.plan}}});
        return;
    }
    std::vector<int> records = SelectedRecords();
    if (!records.empty())
        Copy({{m_shown.list, std::move(records)}});
}

void TF_Compare::Copy(std::vector<TRecordSelection> selection) {
    // A satellite is taken with what it carries: its transponders and their channels.
    const bool withContents =
        std::any_of(selection.begin(), selection.end(), [](const auto& s) { return s.list == TListId::Satellites; });
    const TCopyEdit copy = CopyRecordsEdit(m_context.Db(), m_other, std::move(selection), withContents);
    const TTextConstants& texts = m_context.Texts();
    // A refused copy shows the refusal's text and changes nothing.
    if (!copy.preview.ok()) {
        m_context.Prompter().Error(m_context.Window(),
                                   QString::fromStdString(RefusalText(texts, *copy.preview.refusal)));
        return;
    }
    // When nothing would be added, only a message appears, and no edit enters the undo history.
    if (AddedCount(copy.preview.report) == 0) {
        m_context.Prompter().Inform(m_context.Window(), {},
                                    QString::fromStdString(texts.Text(TextId::CompareNothingToCopy)));
        return;
    }
    m_context.Apply(copy.edit);
    // The marks are updated at once. This clears m_marksPending, so the timer queued by the
    // listener does nothing.
    UpdateMarks();
}

void TF_Compare::ApplyOrder() {
    if (!m_other)
        return;
    std::vector<TListId> lists;
    // "This list" needs an ordered list on show. For "All lists" the vector stays empty and is
    // passed to OrderLikeEdit as it is.
    if (m_scope->currentIndex() == 0) {
        if (!m_shown.table ||
            std::find(kOrderedLists.begin(), kOrderedLists.end(), m_shown.list) == kOrderedLists.end())
            return;
        lists.push_back(m_shown.list);
    }
    // When OrderLikeEdit gives no edit, the user is told with the CompareOrderAlready text
    // instead.
    if (const std::optional<TEdit> edit = OrderLikeEdit(m_context.Db(), m_other, std::move(lists)))
        m_context.Apply(*edit);
    else
        m_context.Prompter().Inform(m_context.Window(), {},
                                    QString::fromStdString(m_context.Texts().Text(TextId::CompareOrderAlready)));
}

void TF_Compare::AddRecordsData(QMimeData& data) const {
    if (!m_other || !m_shown.table)
        return;
    QJsonArray records;
    for (const int r : SelectedRecords())
        records.append(r);
    // Compact JSON such as {"file":…,"list":3,"plan":-1,"records":[0,4]}, under kRecordsMime
    // beside whatever else the grid put into the data.
    const QJsonObject object{{QStringLiteral("file"), m_path},
                             {QStringLiteral("list"), static_cast<int>(m_shown.list)},
                             {QStringLiteral("plan"), m_shown.plan},
                             {QStringLiteral("records"), records}};
    data.setData(QString::fromLatin1(kRecordsMime), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

namespace {

// The defaults stand in for missing fields: plan -1, no records.
struct TRecordsData {
    QString file;
    TListId list = TListId::Satellites;
    int plan = -1;
    std::vector<int> records;
};

std::optional<TRecordsData> ParseRecordsData(const QMimeData& data) {
    const QString format = QString::fromLatin1(kRecordsMime);
    if (!data.hasFormat(format))
        return std::nullopt;
    // Bad JSON gives an empty object, whose missing list reads -1 and is refused below.
    const QJsonObject object = QJsonDocument::fromJson(data.data(format)).object();
    const int list = object.value(QStringLiteral("list")).toInt(-1);
    // Only list numbers inside the enumeration are accepted.
    if (list < 0 || list >= static_cast<int>(kListCount))
        return std::nullopt;
    TRecordsData parsed;
    parsed.file = object.value(QStringLiteral("file")).toString();
    parsed.list = static_cast<TListId>(list);
    parsed.plan = object.value(QStringLiteral("plan")).toInt(-1);
    for (const QJsonValue& r : object.value(QStringLiteral("records")).toArray())
        parsed.records.push_back(r.toInt(-1));
    return parsed;
}

} // namespace

bool TF_Compare::Holds(const QMimeData& data, TListId list) const {
    const std::optional<TRecordsData> parsed = ParseRecordsData(data);
    // Data is accepted only while another file is open, for the same list and from that same file
    // after SameFileKey. Rows taken from a different file are refused.
    return m_other && parsed && parsed->list == list && SameFileKey(parsed->file) == SameFileKey(m_path);
}

bool TF_Compare::PasteRecords(const QMimeData& data) {
    const std::optional<TRecordsData> parsed = ParseRecordsData(data);
    // LNBs are refused here as in CopySelected.
    if (!parsed || !Holds(data, parsed->list) || parsed->list == TListId::LNBs)
        return false;
    if (IsPlanList(parsed->list))
        Copy({{parsed->list, {parsed->plan}}});
    else
        Copy({{parsed->list, parsed->records}});
    return true;
}

void TF_Compare::AcceptDropsOn(TGridView* grid, TListId list) {
    // The first callback tells the target grid whether to accept a drop, and the second copies it
    // in.
    grid->SetForeignDrop([this, list](const QMimeData& data) { return Holds(data, list); },
                         [this](const QMimeData& data) { PasteRecords(data); });
}

} // namespace app
