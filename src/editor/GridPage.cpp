/*
 * Binds one TGridView to one TGridTable, whose columns compute each cell from a TCellContext built
 * from the database, the texts, the locale's decimal point and the shown plan. Rebuild, FillRow
 * and Refresh read cells, pass them through a TCellConverter and write them into the grid between
 * BeginUpdate and EndUpdate. Moving, reordering, deleting and pasting never touch the grid
 * directly: each builds a TEdit and hands it to the context's Apply, and the grid is brought up to
 * date through Refresh with the touched lists. Pasted or imported rows are split as tab or CSV
 * text and read by ReadTable against the grid's visible columns and the captions of every language
 * file. Free functions build the filter texts and the grids' pop-up menus, whose first three
 * actions are found by position.
 */
#include "editor/GridPage.h"

#include "database/DatabaseOps.h"
#include "database/Edits.h"
#include "database/FileRead.h"
#include "database/TextConstants.h"
#include "interchange/PasteEdit.h"
#include "interchange/TableImport.h"
#include "widgets/FormTexts.h"
#include "widgets/LanguageFile.h"
#include "widgets/LanguageManager.h"
#include "widgets/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

using namespace db;
using namespace widgets;
using namespace ix;

// Turns cell values into what the grid model keeps. A name field goes straight from its Latin-1 bytes to
// the screen's text, without the detour through UTF-8 that exports need. Texts that repeat down a column
// (a polarity, a codec, the satellite of 4000 channels) share one string: each column remembers the last
// few texts it made, which costs a few comparisons and saves a string per cell.
class TGridPage::TCellConverter {
public:
    // Integers become qlonglong and doubles pass unchanged. A TName is read up to its first NUL
    // byte, or whole when it has none, and decoded as Latin-1. Any other alternative is taken as
    // std::string and decoded as UTF-8.
    QVariant operator()(const TCellValue& value, std::size_t column) {
        if (const auto* integer = std::get_if<std::int64_t>(&value))
            return static_cast<qlonglong>(*integer);
        if (const auto* number = std::get_if<double>(&value))
            return *number;
        if (const auto* name = std::get_if<TName>(&value)) {
            const auto* begin = reinterpret_cast<const char*>(name->data());
            // For an 8-byte name holding "ABC" and five zero bytes, the view is 3 bytes long; a
            // name with no zero byte keeps all of its bytes.
            const auto* end = std::find(begin, begin + name->size(), '\0');
            return Shared(column, std::string_view(begin, static_cast<std::size_t>(end - begin)), true);
        }
        return Shared(column, std::get<std::string>(value), false);
    }

private:
    // Up to 8 texts are kept per column, and after 64 lookups the column's hit rate is judged.
    static constexpr std::size_t kRemembered = 8;
    static constexpr int kTrial = 64;
    // A ring of (bytes, decoded text, decoding) triples for one column. `used` counts the filled
    // slots, up to 8, and `next` is the slot the next miss overwrites.
    struct TRecent {
        std::array<std::string, kRemembered> bytes;
        std::array<QString, kRemembered> texts;
        std::array<bool, kRemembered> latin1{};
        std::size_t used = 0;
        std::size_t next = 0;
        std::size_t last = 0; // the slot of the last hit: runs of one text down a column find it first
        // Both counters start at zero with each converter, and every fill makes its own converter,
        // so each fill runs its own trial.
        int lookups = 0;
        int hits = 0;
    };

    // The per-column records grow on demand, so the first cell of column 5 creates records for
    // columns 0 to 5.
    QString Shared(std::size_t column, std::string_view bytes, bool latin1) {
        const auto size = static_cast<qsizetype>(bytes.size());
        if (column >= m_recent.size())
            m_recent.resize(column + 1);
        TRecent& recent = m_recent[column];
        // A column of names that hardly repeat (the channels' own) stops looking after a while.
        if (recent.lookups >= kTrial && recent.hits * 4 < recent.lookups)
            return latin1 ? QString::fromLatin1(bytes.data(), size) : QString::fromUtf8(bytes.data(), size);
        // Once a column gives up, `lookups` stops growing, so it stays given up for the rest of
        // this converter's life. For example, 64 lookups with 15 hits gives 60 < 64 and the column
        // stops; with 16 hits, 64 < 64 is false and it keeps looking.
        ++recent.lookups;
        // The decoding flag is compared too: equal bytes from a name and from a string decode
        // differently, so they must not share a text.
        const auto same = [&](std::size_t i) { return recent.latin1[i] == latin1 && recent.bytes[i] == bytes; };
        // The slot of the previous hit is tried first, so a run of one text down a column costs a
        // single comparison per cell.
        if (recent.used > 0 && same(recent.last)) {
            ++recent.hits;
            return recent.texts[recent.last];
        }
        // The remaining filled slots are then scanned. A hit moves `last` to that slot, and the
        // returned QString shares the stored one's data through Qt's implicit sharing.
        for (std::size_t i = 0; i < recent.used; ++i) {
            if (i != recent.last && same(i)) {
                ++recent.hits;
                recent.last = i;
                return recent.texts[i];
            }
        }
        // On a miss the text is decoded and stored round-robin, overwriting the oldest slot. The
        // ninth distinct text goes to slot 0 (8 % 8), and `used` stays 8. `last` is not moved by a
        // miss.
        QString text = latin1 ? QString::fromLatin1(bytes.data(), size) : QString::fromUtf8(bytes.data(), size);
        const std::size_t slot = recent.next;
        recent.next = (recent.next + 1) % kRemembered;
        recent.used = std::max(recent.used, slot + 1);
        recent.bytes[slot].assign(bytes);
        recent.texts[slot] = text;
        recent.latin1[slot] = latin1;
        return text;
    }

    // Indexed by the column number the caller passes, which is the table's column index.
    std::vector<TRecent> m_recent; // by column
};

namespace {

// A value outside the three enumerators falls back to left alignment.
Qt::Alignment AlignmentOf(TCellAlign align) {
    switch (align) {
    case TCellAlign::Left:
        return Qt::AlignLeft;
    case TCellAlign::Centre:
        return Qt::AlignHCenter;
    case TCellAlign::Right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

// A value outside the three enumerators is treated as text.
TColumnKind KindOf(TCellKind kind) {
    switch (kind) {
    case TCellKind::Integer:
        return TColumnKind::Integer;
    case TCellKind::Float:
        return TColumnKind::Float;
    case TCellKind::Text:
        return TColumnKind::Text;
    }
    return TColumnKind::Text;
}

} // namespace

// Each pair copies one text constant into the member it points to, so a new field needs only one
// more row in the table.
TFilterTexts FilterTextsOf(const TTextConstants& texts) {
    const auto text = [&texts](TextId id) { return QString::fromStdString(texts.Text(id)); };
    TFilterTexts f;
    const std::pair<TextId, QString TFilterTexts::*> single[] = {
        {TextId::SFilterBoxAllCaption, &TFilterTexts::boxAll},
        {TextId::SFilterBoxCustomCaption, &TFilterTexts::boxCustom},
        {TextId::SFilterBoxBlanksCaption, &TFilterTexts::boxBlanks},
        {TextId::SFilterBoxNonBlanksCaption, &TFilterTexts::boxNonBlanks},
        {TextId::SFilterDialogCaption, &TFilterTexts::dialogCaption},
        {TextId::SFilterDialogRows, &TFilterTexts::dialogRows},
        {TextId::SFilterDialogOperationAnd, &TFilterTexts::dialogAnd},
        {TextId::SFilterDialogOperationOr, &TFilterTexts::dialogOr},
        {TextId::SFilterDialogUse, &TFilterTexts::dialogUse},
        {TextId::SFilterDialogSingleCharacter, &TFilterTexts::dialogSingleCharacter},
        {TextId::SFilterDialogCharactersSeries, &TFilterTexts::dialogCharactersSeries},
        {TextId::SFilterDialogInvalidValue, &TFilterTexts::invalidValue},
        {TextId::SFilterRootButtonCaption, &TFilterTexts::rootButton},
        {TextId::SFilterAddCondition, &TFilterTexts::addCondition},
        {TextId::SFilterAddGroup, &TFilterTexts::addGroup},
        {TextId::SFilterRemoveRow, &TFilterTexts::removeRow},
        {TextId::SFilterClearAll, &TFilterTexts::clearAll},
        {TextId::SFilterFooterAddCondition, &TFilterTexts::footerAddCondition},
        {TextId::SFilterGroupCaption, &TFilterTexts::groupCaption},
        {TextId::SFilterRootGroupCaption, &TFilterTexts::rootGroupCaption},
        {TextId::SFilterControlNullString, &TFilterTexts::nullString},
        {TextId::SFilterErrorBuilding, &TFilterTexts::errorBuilding},
        {TextId::SFilterControlDialogCaption, &TFilterTexts::builderCaption},
        {TextId::SFilterControlDialogNewFile, &TFilterTexts::newFile},
        {TextId::SFilterControlDialogOpenDialogCaption, &TFilterTexts::openDialogCaption},
        {TextId::SFilterControlDialogSaveDialogCaption, &TFilterTexts::saveDialogCaption},
        {TextId::SFilterControlDialogActionSaveCaption, &TFilterTexts::saveAction},
        {TextId::SFilterControlDialogActionSaveHint, &TFilterTexts::saveHint},
        {TextId::SFilterControlDialogActionOpenCaption, &TFilterTexts::openAction},
        {TextId::SFilterControlDialogActionOpenHint, &TFilterTexts::openHint},
        {TextId::SFilterControlDialogActionApplyCaption, &TFilterTexts::apply},
        {TextId::SFilterControlDialogActionOkCaption, &TFilterTexts::ok},
        {TextId::SFilterControlDialogActionCancelCaption, &TFilterTexts::cancel},
        {TextId::SFilterControlDialogFileExt, &TFilterTexts::fileExt},
        {TextId::SFilterControlDialogFileFilter, &TFilterTexts::fileFilter},
        {TextId::FltTruncated, &TFilterTexts::fltTruncated},
        {TextId::FltNotJson, &TFilterTexts::fltNotJson},
        {TextId::FltNotAFilter, &TFilterTexts::fltNotAFilter},
        {TextId::FltMalformed, &TFilterTexts::fltMalformed},
        {TextId::FltVersion, &TFilterTexts::fltVersion},
        {TextId::FltUnknownColumn, &TFilterTexts::fltUnknownColumn},
        {TextId::FltUnknownOperator, &TFilterTexts::fltUnknownOperator},
        {TextId::FltValueCount, &TFilterTexts::fltValueCount},
        {TextId::FltValueList, &TFilterTexts::fltValueList},
        {TextId::FltBadValue, &TFilterTexts::fltBadValue},
        {TextId::FltTooDeep, &TFilterTexts::fltTooDeep},
    };
    for (const auto& [id, member] : single)
        f.*member = text(id);
    f.noData = text(TextId::NoDataToDisplay);
    f.shownOfAll = text(TextId::RowsShownOfAll);
    // The operators and group operators follow their enums, as the constants do.
    for (std::size_t i = 0; i < f.operators.size(); ++i)
        f.operators[i] = text(static_cast<TextId>(static_cast<std::size_t>(TextId::SFilterOperatorEqual) + i));
    // The same scheme applies here, counting from SFilterBoolOperatorAnd.
    for (std::size_t i = 0; i < f.boolOperators.size(); ++i)
        f.boolOperators[i] = text(static_cast<TextId>(static_cast<std::size_t>(TextId::SFilterBoolOperatorAnd) + i));
    return f;
}

// The texts are built once and the same struct goes to every TGridView under `window`, at any
// depth, since findChildren searches recursively by default.
void ApplyFilterTexts(QWidget* window, const TTextConstants& texts) {
    const TFilterTexts filterTexts = FilterTextsOf(texts);
    for (TGridView* grid : window->findChildren<TGridView*>())
        grid->SetFilterTexts(filterTexts);
}

// The caption fills both the first and the last field of each TGridColumn, and the column's format
// is passed as UTF-8 text.
std::vector<TGridColumn> ColumnsOf(const TGridTable& table) {
    std::vector<TGridColumn> columns;
    for (const TColumn& c : table.columns)
        columns.push_back({QString::fromUtf8(c.caption), KindOf(c.kind), AlignmentOf(c.align),
                           QString::fromUtf8(c.format), QString::fromUtf8(c.caption)});
    return columns;
}

// The page keeps references to `context` and `table`, and the modal runner captures `context` by
// reference, so both must outlive the page and its grid's handlers.
TGridPage::TGridPage(TEditorContext& context, TGridView* grid, const TGridTable& table, std::function<int()> plan)
    : m_context(context)
    , m_grid(grid)
    , m_table(table)
    , m_plan(std::move(plan)) {
    grid->SetColumns(ColumnsOf(table));
    grid->SetTypeAheadColumn(table.typeAheadColumn);
    // The filter dialogs are modal like every other dialog of the editor, and the builder's files go
    // through the editor's file dialogs.
    grid->SetModalRunner([&context](QDialog* dialog) { context.ShowModal(dialog); });
    grid->SetPrompter(&context.Prompter());
}

TCellContext TGridPage::CellContext() const {
    // The locale's decimal point is read anew on each call, so a locale change shows at the next
    // fill. The member is mutable so that this const method can update it.
    m_decimalPoint = m_context.Locale().decimalPoint().toStdString();
    return {m_context.Db(), m_context.Texts(), m_decimalPoint, Plan()};
}

// The caller must pass a record within the table's count. The column index serves as the grid
// column and as the converter's column key.
void TGridPage::FillAll(TCellConverter& convert, const TCellContext& context, int record) {
    const auto r = static_cast<std::size_t>(record);
    for (std::size_t c = 0; c < m_table.columns.size(); ++c)
        m_grid->SetValue(record, static_cast<int>(c), convert(m_table.columns[c].cell(context, r), c));
}

// `columns` holds table column indexes, which equal grid column indexes because the grid's columns
// were set from this table in order.
void TGridPage::FillCells(TCellConverter& convert, const TCellContext& context, int record,
                          std::span<const int> columns) {
    const auto r = static_cast<std::size_t>(record);
    for (const int c : columns)
        m_grid->SetValue(
            record, c,
            convert(m_table.columns[static_cast<std::size_t>(c)].cell(context, r), static_cast<std::size_t>(c)));
}

void TGridPage::FillRow(int record) {
    const TCellContext context = CellContext();
    // A negative record, or one at or past the table's count, is ignored.
    if (record < 0 || static_cast<std::size_t>(record) >= m_table.count(context))
        return;
    TCellConverter convert;
    m_grid->BeginUpdate();
    FillAll(convert, context, record);
    m_grid->EndUpdate();
}

// The record count is set before filling so that every row written exists. One converter serves
// the whole fill, so texts repeating down a column share storage.
void TGridPage::Rebuild() {
    const TCellContext context = CellContext();
    TCellConverter convert;
    m_grid->BeginUpdate();
    const int count = static_cast<int>(m_table.count(context));
    m_grid->SetRecordCount(count);
    for (int i = 0; i < count; ++i)
        FillAll(convert, context, i);
    m_grid->EndUpdate();
}

// Does the same work as Rebuild for a grid that has no page, taking the context from the caller.
void TGridPage::FillGrid(TGridView* grid, const TGridTable& table, const TCellContext& context) {
    TCellConverter convert;
    grid->BeginUpdate();
    const int count = static_cast<int>(table.count(context));
    grid->SetRecordCount(count);
    for (int i = 0; i < count; ++i) {
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            grid->SetValue(i, static_cast<int>(c),
                           convert(table.columns[c].cell(context, static_cast<std::size_t>(i)), c));
    }
    grid->EndUpdate();
}

void TGridPage::RebuildAndFit() {
    Rebuild();
    m_grid->FitColumns();
}

void TGridPage::FocusRecord(int record) {
    m_grid->SetFocusedRecordIndex(record);
}

// Collects what the touched entries imply, then does the least work that covers them. Any
// Reordered or Changed entry of the own list, or a Changed entry of a referenced list, forces a
// full rebuild, which wins over everything else.
void TGridPage::Refresh(std::span<const TTouched> touched) {
    using Kind = TTouched::Kind;
    const int plan = Plan();
    bool rebuild = false;
    bool appended = false;
    std::vector<int> rows;                                           // own records to refill
    std::vector<std::pair<const TReference*, std::size_t>> referred; // (how, record) another list changed
    for (const TTouched& t : touched) {
        if (t.list == m_table.list) {
            // The plan check applies only to plan grids. For other grids Plan() is -1 and every
            // entry of the list counts.
            if (m_plan && t.plan != plan)
                continue; // another plan than the one shown
            switch (t.kind) {
            case Kind::Record:
                rows.push_back(t.record);
                break;
            case Kind::Appended:
                appended = true;
                break;
            case Kind::Reordered:
            case Kind::Changed:
                rebuild = true;
                break;
            // A Name change of the own list needs no refill here.
            case Kind::Name:
                break;
            }
            continue;
        }
        // One touched entry can match several references of this table, and each match is recorded
        // separately.
        for (const TReference& ref : m_table.references) {
            if (ref.list != t.list)
                continue;
            if (t.kind == Kind::Changed)
                rebuild = true;
            else if (t.kind == Kind::Record || t.kind == Kind::Appended) // a stale reference may name the new one
                referred.emplace_back(&ref, static_cast<std::size_t>(t.record));
            // Reordered: the references followed their records, so no text changed.
        }
    }
    if (rebuild) {
        Rebuild();
        return;
    }
    // Entries from unrelated lists, Name entries and other plans' entries lead here to no update
    // at all.
    if (!appended && rows.empty() && referred.empty())
        return;
    const TCellContext context = CellContext();
    TCellConverter convert;
    const int count = static_cast<int>(m_table.count(context));
    m_grid->BeginUpdate();
    // Only the rows past the grid's previous count are filled. A grid of 10 rows whose table now
    // holds 12 fills rows 10 and 11.
    if (appended) {
        const int before = m_grid->RecordCount();
        m_grid->SetRecordCount(count);
        for (int i = before; i < count; ++i)
            FillAll(convert, context, i);
    }
    // Rows are not deduplicated: a record touched twice is refilled twice, and rows past the
    // current count are skipped.
    for (const int r : rows) {
        if (r >= 0 && r < count)
            FillAll(convert, context, r);
    }
    // Every own row is tested against every referred record, and a match refills only the columns
    // that show the reference's text.
    for (const auto& [ref, record] : referred) {
        for (int row = 0; row < count; ++row) {
            if (ref->refers(context.db, static_cast<std::size_t>(row), record))
                FillCells(convert, context, row, ref->columns);
        }
    }
    m_grid->EndUpdate();
}

void TGridPage::EnableMoving() {
    m_grid->SetMoveHandler([this](const std::vector<int>& records, TGridView::Move move, int target) {
        // Indexed by TGridView::Move's value, so that enum must list Up, Down, Top, Bottom, Before
        // in this order. No edit is applied when MoveRecordsEdit returns none.
        static constexpr TMove kMoves[] = {TMove::Up, TMove::Down, TMove::Top, TMove::Bottom, TMove::Before};
        if (const std::optional<TEdit> edit =
                MoveRecordsEdit(m_context.Db(), m_table.list, Plan(), records, kMoves[static_cast<int>(move)], target,
                                m_grid->FocusedRecordIndex()))
            m_context.Apply(*edit);
    });
}

namespace {

// The record that `moving` (sorted) must go before so that the first of them lands on `position`.
int BeforeForPosition(std::size_t count, const std::vector<int>& moving, int position) {
    // Counts the records not being moved and returns the one at `position` among them. With count
    // 6, moving {1,2} and position 2, the unmoved records are 0,3,4,5, so the answer is 4 and the
    // order becomes 0,3,1,2,4,5. A position at or past the number of unmoved records returns
    // `count`, which means the end.
    int unselected = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::binary_search(moving.begin(), moving.end(), static_cast<int>(i)))
            continue;
        if (unselected++ == position)
            return static_cast<int>(i);
    }
    return static_cast<int>(count);
}

} // namespace

// The captions are fixed English. The object names are the menu's name plus a suffix, and enabled
// states are recomputed each time the menu is about to show.
void TGridPage::AddArrangeItems(QMenu* menu) {
    const QString name = menu->objectName();
    QAction* moveTo = menu->addAction(QStringLiteral("Move to position..."));
    moveTo->setObjectName(name + QStringLiteral("MoveTo"));
    QObject::connect(moveTo, &QAction::triggered, menu, [this] { MoveToPosition(); });
    QAction* sortOrder = menu->addAction(QStringLiteral("Make this sort the order"));
    sortOrder->setObjectName(name + QStringLiteral("SortOrder"));
    QObject::connect(sortOrder, &QAction::triggered, menu, [this] { MakeSortTheOrder(); });
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, moveTo, sortOrder] {
        moveTo->setEnabled(m_grid->CanMove() && m_grid->FocusedRecordIndex() >= 0);
        sortOrder->setEnabled(m_grid->CanMove() && m_grid->RecordCount() > 1);
    });
}

// The selection is used, or the focused record when nothing is selected. Sorting puts the first
// record in front, and its 1-based position is the answer the prompt offers.
void TGridPage::MoveToPosition() {
    const int focused = m_grid->FocusedRecordIndex();
    std::vector<int> records;
    for (const int r : m_grid->SelectedRecordIndexes())
        records.push_back(r);
    if (records.empty() && focused >= 0)
        records.push_back(focused);
    if (records.empty() || !m_grid->CanMove())
        return;
    std::sort(records.begin(), records.end());
    const TTextConstants& texts = m_context.Texts();
    const int count = m_grid->RecordCount();
    const std::string range = std::to_string(count);
    const std::optional<QString> answer = m_context.Prompter().InputText(
        m_context.Window(), QString::fromStdString(texts.Text(TextId::MoveToPositionCaption)),
        QString::fromStdString(texts.Format(TextId::MoveToPositionPrompt, {range})),
        QString::number(records.front() + 1));
    if (!answer)
        return;
    bool number = false;
    // Surrounding blanks are trimmed, so " 3 " is accepted. The answer must lie between 1 and the
    // record count, and the message names that count.
    const int no = answer->trimmed().toInt(&number);
    if (!number || no < 1 || no > count) {
        m_context.Prompter().Error(m_context.Window(),
                                   QString::fromStdString(texts.Format(TextId::MoveToPositionRange, {range})));
        return;
    }
    // The 1-based answer becomes a 0-based position. With count 6, records {1,2} and answer 3, the
    // position is 2 and the records go before record 4.
    const std::size_t size = static_cast<std::size_t>(count);
    if (const std::optional<TEdit> edit = MoveRecordsEdit(m_context.Db(), m_table.list, Plan(), records, TMove::Before,
                                                          BeforeForPosition(size, records, no - 1), focused))
        m_context.Apply(*edit);
}

// Takes the records in the order the grid's rows show them, then adds the records no row shows in
// record order. With 5 records and rows showing 3,1,4, the order is 3,1,4,0,2.
void TGridPage::MakeSortTheOrder() {
    const int count = m_grid->RecordCount();
    std::vector<std::size_t> order;
    order.reserve(static_cast<std::size_t>(count));
    std::vector<bool> shown(static_cast<std::size_t>(count), false);
    for (int row = 0; row < m_grid->RowCount(); ++row) {
        const int record = m_grid->RecordAtRow(row);
        order.push_back(static_cast<std::size_t>(record));
        shown[static_cast<std::size_t>(record)] = true;
    }
    for (int record = 0; record < count; ++record) {
        if (!shown[static_cast<std::size_t>(record)])
            order.push_back(static_cast<std::size_t>(record));
    }
    if (const std::optional<TEdit> edit =
            ReorderEdit(m_context.Db(), m_table.list, Plan(), std::move(order), m_grid->FocusedRecordIndex()))
        m_context.Apply(*edit);
}

void TGridPage::DeleteSelected(const QString& question) {
    const QList<int> selected = m_grid->SelectedRecordIndexes();
    // An empty selection returns before any question is asked. All selected records go into one
    // edit.
    if (selected.isEmpty() || !m_context.Prompter().Confirm(m_context.Window(), question))
        return;
    m_context.Apply(DeleteRecordsEdit(m_table.list, Plan(), std::vector<int>(selected.begin(), selected.end())));
}

// The Paste action and the grid's paste handler both read the clipboard and call Paste, and
// nothing happens when the clipboard has no data.
void TGridPage::EnablePasting(QMenu* menu, const QString& pasteItem, const QString& importItem) {
    menu->addSeparator();
    QAction* paste = menu->addAction(QStringLiteral("Paste"));
    paste->setObjectName(pasteItem);
    QObject::connect(paste, &QAction::triggered, menu, [this] {
        if (const QMimeData* data = QApplication::clipboard()->mimeData())
            Paste(*data);
    });
    QAction* import = menu->addAction(QStringLiteral("Import CSV..."));
    import->setObjectName(importItem);
    QObject::connect(import, &QAction::triggered, menu, [this] { ImportCsvAsked(); });
    m_grid->SetPasteHandler([this] {
        if (const QMimeData* data = QApplication::clipboard()->mimeData())
            Paste(*data);
    });
}

// A records paster that takes the data ends the paste. Otherwise only text is read, as
// tab-separated rows with no source label.
bool TGridPage::Paste(const QMimeData& data) {
    if (m_recordsPaster && m_recordsPaster(data))
        return true;
    if (!data.hasText())
        return false;
    return InsertTable(data.text().toStdString(), false, {});
}

// The file is read through ReadFileGuarded as a table file, and a failed read is shown as a
// message and returns false. The bytes are passed unchanged to CSV splitting, labelled with the
// file's name without its directories.
bool TGridPage::ImportCsv(const QString& path) {
    std::vector<std::uint8_t> bytes;
    if (const TDbStatus read = ReadFileGuarded(QFile::encodeName(path).toStdString(), TFileKind::Table, bytes);
        !read.ok()) {
        m_context.Prompter().Error(m_context.Window(), QString::fromStdString(StatusText(read, m_context.Texts())));
        return false;
    }
    return InsertTable(std::string(bytes.begin(), bytes.end()), true, QFileInfo(path).fileName().toStdString());
}

void TGridPage::ImportCsvAsked() {
    const TTextConstants& texts = m_context.Texts();
    const TFileDialogSpec spec{QString::fromStdString(texts.Text(TextId::ImportCsvTitle)),
                               QString::fromStdString(texts.Text(TextId::CsvFileFilter)), QStringLiteral("csv")};
    // The path is remembered even when the import fails, and the import's result is not used here.
    if (const std::optional<QString> path = m_context.Prompter().OpenFile(m_context.Window(), spec, m_lastCsv)) {
        m_lastCsv = *path;
        ImportCsv(*path);
    }
}

namespace {

// The captions a grid's columns have in each language file the editor found, and the texts of its cells
// that a language translates; the interface language first, as the grid shows it now.
std::vector<TTableLanguage> TableLanguages(TLanguageManager& languages, const TTextConstants& current,
                                           const TGridView& grid) {
    // Entry 0 describes the interface language: the captions the grid's columns show now, and the
    // current texts.
    std::vector<TTableLanguage> result(1);
    for (int c = 0; c < grid.ColumnCount(); ++c)
        result[0].captions.push_back(grid.Column(c).caption.toStdString());
    result[0].texts = current;
    // Where the window registered the captions: the language files keep them under those numbers.
    const TFormTexts* form = nullptr;
    std::vector<int> numbers(static_cast<std::size_t>(grid.ColumnCount()), -1);
    // A caption is found by a property named after the grid and column, for example "gridX column
    // 2". When several forms match, the last one found supplies the section.
    for (const TFormTexts* f : languages.Forms()) {
        for (const TFormTexts::TProperty& p : f->Properties()) {
            for (int c = 0; c < grid.ColumnCount(); ++c) {
                if (p.what == grid.objectName() + QStringLiteral(" column %1").arg(c)) {
                    numbers[static_cast<std::size_t>(c)] = p.number;
                    form = f;
                }
            }
        }
    }
    // The loop starts at 1 and skips unreadable files, so entries after the first need not line up
    // with the manager's indexes.
    for (int i = 1; i < languages.Count(); ++i) {
        const std::optional<TLanguageFile> file = TLanguageFile::Read(languages.File(i));
        if (!file)
            continue;
        TTableLanguage& language = result.emplace_back();
        const QMap<QString, QString> section = form ? file->sections.value(form->Section()) : QMap<QString, QString>();
        // A column with no registered number, or a file lacking the form's section, gets an empty
        // caption.
        for (const int number : numbers)
            language.captions.push_back(number < 0 ? std::string()
                                                   : section.value(QString::number(number)).toStdString());
        // The constants section is set as translations on this language's own text table, leaving
        // `current` untouched.
        const QMap<QString, QString> constants = file->sections.value(QStringLiteral("$CONSTANTS"));
        for (auto it = constants.begin(); it != constants.end(); ++it)
            language.texts.SetTranslation(it.key().toStdString(), it.value().toStdString());
    }
    return result;
}

} // namespace

bool TGridPage::InsertTable(const std::string& text, bool csv, const std::string& source) {
    // A plan grid with no plan shown refuses silently. Other grids pass plan 0, since their Plan()
    // of -1 is clamped.
    if (m_plan && Plan() < 0)
        return false; // no plan is shown
    TTableTarget target;
    target.grid = m_table.id;
    target.plan = std::max(Plan(), 0);
    target.columns = m_grid->VisibleColumns();
    target.languages = TableLanguages(m_context.Languages(), m_context.Texts(), *m_grid);
    const TTableRead read = ReadTable(m_context.Db(), target, csv ? SplitCsvText(text) : SplitTabText(text));
    // A refusal is shown as a message, and nothing changes.
    if (!read.ok()) {
        m_context.Prompter().Error(m_context.Window(),
                                   QString::fromStdString(RefusalText(m_context.Texts(), *read.refusal)));
        return false;
    }
    // After the focused row; with none, at the end.
    const int focused = m_grid->FocusedRecordIndex();
    // With no focus the rows go after the table's last record; for an empty list this is -1. The
    // count comes from the table, not from the grid.
    const int after = focused >= 0 ? focused : static_cast<int>(m_table.count(CellContext())) - 1;
    // Returns whatever Apply reports for the paste edit.
    return m_context.Apply(PasteEdit(m_context.Db(), read, after, source));
}

QMenu* MakeGridMenu(TGridView* grid, const char* name, const std::array<const char*, 3>& items,
                    const std::array<std::function<void()>, 3>& handlers, const std::function<void()>& popup) {
    // The menu is parented to the grid, so Qt deletes it with the grid.
    auto* menu = new QMenu(grid);
    menu->setObjectName(QString::fromLatin1(name));
    const char* captions[3] = {"Insert", "Delete", "Edit"};
    // The three actions are added first, so they keep indexes 0 to 2 even after items such as Move
    // to position or Paste are appended.
    for (std::size_t i = 0; i < 3; ++i) {
        QAction* a = menu->addAction(QString::fromLatin1(captions[i]));
        a->setObjectName(QString::fromLatin1(items[i]));
        QObject::connect(a, &QAction::triggered, menu, handlers[i]);
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, popup);
    grid->SetPopupMenu(menu);
    // The keys Insert, Delete and Enter do what the menu offers at that moment, and nothing else.
    grid->SetCommandHandler([menu, popup](TGridView::Command command) {
        popup();
        QAction* action = menu->actions().at(static_cast<int>(command));
        if (action->isEnabled())
            action->trigger();
    });
    return menu;
}

// Meant as a popup callback: only actions 1 and 2 depend on the focus, and action 0 is left as it
// is.
void EnableGridMenu(QMenu* menu, const TGridView* grid) {
    const bool focused = grid->FocusedRecordIndex() >= 0;
    const QList<QAction*> actions = menu->actions();
    actions.at(1)->setEnabled(focused);
    actions.at(2)->setEnabled(focused);
}

} // namespace editor
