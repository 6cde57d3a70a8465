/*
 * A dock panel that runs the database check and shows its findings in a two-level tree: a heading
 * per run of one kind, that kind's findings below it. Every session change schedules one refresh
 * for when the event loop is back. While the panel is hidden it is only marked stale, and the
 * check runs when it is shown. Each refresh replaces the model's findings and restores expansion
 * and selection by kind and record, since row numbers shift. The fix buttons apply one edit
 * through the context and refresh at once. Save Database calls OfferBeforeSave, which runs its own
 * check and may open the panel.
 */
#include "app/CheckPanel.h"

#include "database/EditorSession.h"
#include "editor/EditorContext.h"
#include "interchange/CheckEdits.h"
#include "widgets/FormTexts.h"
#include "widgets/IniFile.h"
#include "widgets/LanguageManager.h"
#include "widgets/Prompter.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace app {

using namespace db;
using namespace ix;
using namespace widgets;
using namespace editor;

namespace {

// The settings file's section and key for the "Check before saving" flag. The constructor reads it
// with a default of 1, so it is on unless the file says 0, and WriteSettings stores it as 1 or 0.
const QString kSection = QStringLiteral("CHECK");
const QString kBeforeSaveKey = QStringLiteral("BEFORESAVE");

// The panel's texts in the language files' [F_Check] section (1 is the caption). Fixed for good: a new text
// takes a new number, wherever it stands.
constexpr TRowSlot kTextNumbers[] = {
    {"cxB_Fix", 10},      {"cxB_FixKind", 11},      {"cxB_FixAll", 12},      {"cxCB_BeforeSave", 13},
    {"cxB_Fix hint", 20}, {"cxB_FixKind hint", 21}, {"cxB_FixAll hint", 22}, {"cxCB_BeforeSave hint", 23},
    {"summary", 30},      {"nothing found", 31},    {"kind heading", 32},    {"plan", 33},
    {"list column", 40},  {"finding column", 41},
};

// Maps a text's name (a widget's object name, or that name plus " hint") to its fixed number in
// kTextNumbers, through RowSlotOf for the F_Check section.
int TextNumber(const QString& what) {
    return RowSlotOf(kTextNumbers, what, QStringLiteral("F_Check"));
}

// Gives the text constant that names a list in the List column. ChannelsC leaves the switch and
// takes the shared return below, which also keeps every path returning a value.
TextId ListName(TListId list) {
    switch (list) {
    case TListId::LNBs:
        return TextId::MergeListLNBs;
    case TListId::Satellites:
        return TextId::MergeListSatellites;
    case TListId::Transponders:
        return TextId::MergeListTransponders;
    case TListId::ChannelsS:
        return TextId::MergeListChannelsS;
    case TListId::PlansT:
        return TextId::MergeListPlansT;
    case TListId::ChannelsT:
        return TextId::MergeListChannelsT;
    case TListId::PlansC:
        return TextId::MergeListPlansC;
    case TListId::ChannelsC:
    case TListId::Settings:
        break;
    }
    return TextId::MergeListChannelsC;
}

// Converts a std::string from the database layer; QString::fromStdString reads it as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// What the model shows besides the text constants: the panel's own texts in the current language.
struct TFindingTexts {
    // %1 is the kind's title and %2 its count of findings. These English defaults stand until
    // RegisterTexts hands in the language's text.
    QString heading = QStringLiteral("%1 (%2)");
    // %1 is the list name and %2 the plan number counted from 1, so plan index 0 shows as "…, plan
    // 1".
    QString plan = QStringLiteral("%1, plan %2");
    std::array<QString, 2> columns = {QStringLiteral("List"), QStringLiteral("Finding")};
    // Set by the panel's constructor from the current style; the heading row of an error kind
    // shows the first, any other kind the second.
    QIcon error;
    QIcon information;
};

// The findings as a tree: a row for each kind found, the kind's findings below it. A full database can give
// thousands of findings, so the model holds them as the check returned them and makes a row's text only
// when the view asks for it.
class TFindingModel : public QAbstractItemModel {
public:
    // A run of adjacent findings of one kind. first is an index into m_findings, and count is at
    // least 1 because a group is only made for a finding.
    struct TGroup {
        TCheckKind kind;
        int first; // into the findings
        int count;
    };

    // Keeps only a reference to the text constants, so the context that owns them must outlive the
    // model.
    TFindingModel(const TTextConstants& constants, QObject* parent)
        : QAbstractItemModel(parent)
        , m_constants(constants) {}

    // The panel's texts; Retext() once they changed.
    TFindingTexts& Texts() { return m_texts; }

    // Builds the groups in one pass, starting a new one whenever a finding's kind differs from the
    // one before. It therefore relies on the check returning each kind's findings together: kinds
    // A, A, B give A{first 0, count 2} and B{first 2, count 1}. The begin/end reset pair makes
    // views drop every index they hold into the old vectors.
    void Reset(std::vector<TFinding> findings) {
        beginResetModel();
        m_findings = std::move(findings);
        m_groups.clear();
        for (std::size_t i = 0; i < m_findings.size(); ++i) {
            if (m_groups.empty() || m_groups.back().kind != m_findings[i].kind)
                m_groups.push_back({m_findings[i].kind, static_cast<int>(i), 0});
            ++m_groups.back().count;
        }
        endResetModel();
    }
    // The texts of the panel changed: every row is shown anew.
    void Retext() {
        // headerDataChanged redraws both column captions. layoutChanged makes the view ask data()
        // again for every row, although the rows themselves stay the same.
        emit headerDataChanged(Qt::Horizontal, 0, 1);
        emit layoutChanged();
    }

    const std::vector<TFinding>& Findings() const { return m_findings; }
    const std::vector<TGroup>& Groups() const { return m_groups; }
    // Heading rows carry kHeading as their internal id, and finding rows carry their group's
    // number. parent(), GroupOf and FindingAt tell the two levels apart by that id.
    QModelIndex GroupIndex(int group) const { return createIndex(group, 0, kHeading); }
    QModelIndex FindingIndex(int group, int row) const { return createIndex(row, 0, static_cast<quintptr>(group)); }
    // The group of a kind's row or of one of its findings; -1 for none.
    int GroupOf(const QModelIndex& index) const {
        if (!index.isValid())
            return -1;
        // A heading's group is its row, and a finding's group is its internal id.
        return index.internalId() == kHeading ? index.row() : static_cast<int>(index.internalId());
    }
    const TFinding* FindingAt(const QModelIndex& index) const {
        if (!index.isValid() || index.internalId() == kHeading)
            return nullptr;
        const TGroup& g = m_groups[index.internalId()];
        // The finding is first + row in its group: in group {first 7, count 3}, row 2 is
        // m_findings[9].
        return &m_findings[static_cast<std::size_t>(g.first + index.row())];
    }

    // At the top level, rows below the group count become headings. Under a heading, rows below
    // its count become findings tagged with the heading's row. A finding as parent, or any column
    // past 1, gives an invalid index.
    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        if (row < 0 || column < 0 || column > 1)
            return {};
        if (!parent.isValid())
            return row < static_cast<int>(m_groups.size()) ? createIndex(row, column, kHeading) : QModelIndex();
        if (parent.internalId() != kHeading || row >= m_groups[static_cast<std::size_t>(parent.row())].count)
            return {};
        return createIndex(row, column, static_cast<quintptr>(parent.row()));
    }
    // A heading's parent is the root; a finding's parent is its group's heading in column 0.
    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid() || child.internalId() == kHeading)
            return {};
        return GroupIndex(static_cast<int>(child.internalId()));
    }
    int rowCount(const QModelIndex& parent) const override {
        if (!parent.isValid())
            return static_cast<int>(m_groups.size());
        // Only column 0 of a heading has children, which is where a tree view hangs its branches;
        // findings have none.
        if (parent.internalId() == kHeading && parent.column() == 0)
            return m_groups[static_cast<std::size_t>(parent.row())].count;
        return 0;
    }
    int columnCount(const QModelIndex&) const override { return 2; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 2)
            return m_texts.columns[static_cast<std::size_t>(section)];
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        // A heading has content only in column 0, which Refresh spans across the row.
        if (index.internalId() == kHeading) {
            const TGroup& g = m_groups[static_cast<std::size_t>(index.row())];
            const TCheckKindInfo& kind = KindInfo(g.kind);
            if (index.column() != 0)
                return {};
            switch (role) {
            case Qt::DisplayRole:
                // A title T with 3 findings shows as "T (3)" with the English pattern.
                return m_texts.heading.arg(Q(m_constants.Text(kind.title)), QString::number(g.count));
            case Qt::DecorationRole:
                return kind.severity == TSeverity::Error ? m_texts.error : m_texts.information;
            case Qt::FontRole: {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            default:
                return {};
            }
        }
        // A finding answers the tool tip with its display text, so a text cut off by the column
        // can be read whole on hover.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        const TFinding& f = *FindingAt(index);
        if (index.column() == 1)
            return Q(FindingText(f, m_constants));
        const QString list = Q(m_constants.Text(ListName(f.list)));
        // plan < 0 marks a finding outside the plan lists, which shows the bare list name.
        return f.plan < 0 ? list : m_texts.plan.arg(list, QString::number(f.plan + 1));
    }

private:
    // An all-ones internal id marks heading rows. Group numbers are small non-negative values, so
    // they never equal it.
    static constexpr quintptr kHeading = ~quintptr(0);

    const TTextConstants& m_constants;
    TFindingTexts m_texts;
    std::vector<TFinding> m_findings;
    std::vector<TGroup> m_groups;
};

TF_Check::TF_Check(TEditorContext& context, QMainWindow* window, const QString& settingsPath, TGoTo goTo)
    : QDockWidget(window)
    , m_context(context)
    , m_window(window)
    , m_goTo(std::move(goTo)) {
    setObjectName(QStringLiteral("F_Check"));
    setWindowTitle(QStringLiteral("Database Check"));
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
    // Not above the ribbon: the top area of the window is the ribbon's.
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(4, 2, 4, 4);

    // The model reads the context's text constants, and its icons come from the panel's style.
    m_model = new TFindingModel(context.Texts(), this);
    m_model->Texts().error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    m_model->Texts().information = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    m_list = new QTreeView(body);
    m_list->setObjectName(QStringLiteral("cxTL_Findings"));
    m_list->setModel(m_model);
    m_list->setUniformRowHeights(true); // thousands of rows scroll without measuring each
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(16, 16));
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionsMovable(false);
    row->addWidget(m_list, 1);

    auto* side = new QVBoxLayout;
    m_summary = new QLabel(body);
    m_summary->setObjectName(QStringLiteral("lSummary"));
    m_summary->setWordWrap(true);
    side->addWidget(m_summary);
    // Makes a button with English caption and hint as defaults; RegisterTexts reads these as the
    // defaults and replaces them with the language's texts.
    const auto button = [body, side](const char* name, const char* caption, const char* hint) {
        auto* b = new QPushButton(QString::fromLatin1(caption), body);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(hint));
        side->addWidget(b);
        return b;
    };
    m_fix =
        button("cxB_Fix", "Fix", "Removes the selected record, or merges the selected transponder into the first one");
    m_fixKind = button("cxB_FixKind", "Fix kind", "Fixes every finding of the selected kind");
    m_fixAll = button("cxB_FixAll", "Fix all", "Fixes every error that has a fix, as one step");
    side->addStretch(1);
    m_beforeSave = new QCheckBox(QStringLiteral("Check before saving"), body);
    m_beforeSave->setObjectName(QStringLiteral("cxCB_BeforeSave"));
    m_beforeSave->setToolTip(QStringLiteral("Save Database asks first when the database has errors"));
    side->addWidget(m_beforeSave);
    row->addLayout(side);
    setWidget(body);

    // Missing settings give 1, so checking before saving starts on.
    m_beforeSave->setChecked(TIniFile(settingsPath).ReadInteger(kSection, kBeforeSaveKey, 1) != 0);
    // English defaults, set before RegisterTexts registers these very members as the targets of
    // the language's texts.
    m_summaryPattern = QStringLiteral("Errors: %1\nNotes: %2");
    m_nothingFound = QStringLiteral("Nothing found.");
    // Runs only after every widget and default text exists, since it reads their captions and tool
    // tips as the defaults.
    RegisterTexts();

    connect(m_fix, &QPushButton::clicked, this, &TF_Check::FixSelected);
    connect(m_fixKind, &QPushButton::clicked, this, &TF_Check::FixSelectedKind);
    connect(m_fixAll, &QPushButton::clicked, this, &TF_Check::FixAll);
    // A double-click or Enter.
    connect(m_list, &QTreeView::activated, this, [this](const QModelIndex& index) {
        // Only a finding leads anywhere; activating a heading does nothing here.
        if (m_model->FindingAt(index))
            GoToSelected();
    });
    // The buttons follow the current row, which Refresh and Select set, rather than the selection.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &TF_Check::UpdateButtons);
    // Collapsed kinds are kept rather than rows, because group numbers change with each check and
    // Refresh expands by kind.
    connect(m_list, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (const int g = m_model->GroupOf(index); g >= 0)
            m_collapsed.insert(m_model->Groups()[static_cast<std::size_t>(g)].kind);
    });
    connect(m_list, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (const int g = m_model->GroupOf(index); g >= 0)
            m_collapsed.erase(m_model->Groups()[static_cast<std::size_t>(g)].kind);
    });
    // Every session change only schedules a refresh, so a burst of changes costs one check.
    context.Session().Listen([this](const TChange&) { ScheduleRefresh(); });
    // The sentences are the text constants of the language.
    connect(&context.Languages(), &TLanguageManager::LanguageChanged, this, [this] {
        // List names are text constants of the language, so the column is measured again.
        FitListColumn();
        ScheduleRefresh();
    });

    // The panel docks hidden; Open shows it. The last three calls size the List column, show
    // "Nothing found." for the empty model and disable every button.
    window->addDockWidget(Qt::BottomDockWidgetArea, this);
    hide();
    FitListColumn();
    UpdateSummary();
    UpdateButtons();
}

void TF_Check::FitListColumn() {
    // Measures the List column's caption and each list name shown in it. Plan lists are measured
    // with the plan pattern and TDatabase::PlanCount as the number.
    const QFontMetrics metrics(m_list->font());
    const TFindingTexts& texts = m_model->Texts();
    int widest = metrics.horizontalAdvance(texts.columns[0]);
    for (const TListId list : {TListId::Satellites, TListId::Transponders, TListId::ChannelsS, TListId::PlansT,
                               TListId::ChannelsT, TListId::PlansC, TListId::ChannelsC}) {
        QString name = Q(m_context.Texts().Text(ListName(list)));
        if (list == TListId::PlansT || list == TListId::PlansC)
            name = texts.plan.arg(name, QString::number(TDatabase::PlanCount));
        widest = std::max(widest, metrics.horizontalAdvance(name));
    }
    // A finding sits two steps in: the kinds' own branch marks take the first.
    m_list->header()->resizeSection(0, widest + 2 * m_list->indentation() + 2 * metrics.averageCharWidth());
}

TF_Check::~TF_Check() = default;

void TF_Check::RegisterTexts() {
    // The form texts are registered under the panel's object name, F_Check.
    m_texts = std::make_unique<TFormTexts>(m_context.Languages(), objectName());
    TFormTexts& t = *m_texts;
    t.AddCaption(this);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{m_fix, m_fixKind, m_fixAll, m_beforeSave}) {
        const QString hint = b->objectName() + QStringLiteral(" hint");
        t.AddText(TextNumber(b->objectName()), b);
        // A hint has its own number and name, the object name plus " hint", and its setter
        // replaces the button's tool tip.
        t.Add(TextNumber(hint), hint, b->toolTip(), [b](const QString& text) { b->setToolTip(text); });
    }
    // Registers a panel text by reference. value is a member of the panel or of the model's texts,
    // so the stored setter stays valid as long as the panel lives.
    const auto text = [this, &t](const char* what, QString& value) {
        const QString name = QString::fromLatin1(what);
        t.Add(TextNumber(name), name, value, [this, &value](const QString& shown) {
            value = shown;
            m_model->Retext();
            UpdateSummary();
            // The form's texts arrive after the language's constants: the list names are measured again.
            FitListColumn();
        });
    };
    TFindingTexts& shown = m_model->Texts();
    text("summary", m_summaryPattern);
    text("nothing found", m_nothingFound);
    text("kind heading", shown.heading);
    text("plan", shown.plan);
    text("list column", shown.columns[0]);
    text("finding column", shown.columns[1]);
}

bool TF_Check::CheckBeforeSaving() const {
    return m_beforeSave->isChecked();
}

void TF_Check::SetCheckBeforeSaving(bool on) {
    m_beforeSave->setChecked(on);
}

void TF_Check::WriteSettings(TIniFile& ini) const {
    // Stores the checkbox state under CHECK/BEFORESAVE as 1 or 0, matching what the constructor
    // reads.
    ini.WriteInteger(kSection, kBeforeSaveKey, CheckBeforeSaving() ? 1 : 0);
}

const std::vector<TFinding>& TF_Check::Findings() const {
    return m_model->Findings();
}

// The first showing sizes the dock to a third of the window height but at least 160 pixels: 600
// gives 200, and 420 gives 160. m_sized is set even when the dock is floating, so a later docked
// showing keeps Qt's size. show() already refreshes a stale panel through showEvent; the check
// here also catches a refresh still pending. With no current row, the first finding, or else the
// first heading, becomes current so the keys work at once.
void TF_Check::Open() {
    if (isHidden()) {
        show();
        // The first time a third of the window, so that the lists keep most of it.
        if (!m_sized && !isFloating())
            m_window->resizeDocks({this}, {std::max(160, m_window->height() / 3)}, Qt::Vertical);
        m_sized = true;
    }
    raise();
    if (m_stale || m_pending)
        Refresh();
    if (!m_list->currentIndex().isValid() && !m_model->Groups().empty())
        m_list->setCurrentIndex(m_model->Groups().front().count > 0 ? m_model->FindingIndex(0, 0)
                                                                    : m_model->GroupIndex(0));
    m_list->setFocus(Qt::OtherFocusReason);
}

// Runs its own check rather than reading the shown findings, which may be stale or never computed
// while the panel is hidden. Returns true, so the save goes on, when the setting is off, there are
// no errors or the user answers no. A yes opens the panel and stops the save.
bool TF_Check::OfferBeforeSave() {
    if (!CheckBeforeSaving())
        return true;
    const std::vector<TFinding> findings = CheckDatabase(m_context.Db());
    const auto errors = std::count_if(findings.begin(), findings.end(),
                                      [](const TFinding& f) { return f.severity() == TSeverity::Error; });
    if (errors == 0)
        return true;
    const TTextConstants& texts = m_context.Texts();
    // One error takes its own sentence; any other count is filled into the plural sentence.
    const std::string question = errors == 1 ? texts.Text(TextId::CheckBeforeSaveOne)
                                             : texts.Format(TextId::CheckBeforeSave, {std::to_string(errors)});
    if (!m_context.Prompter().Confirm(m_context.Window(), Q(question)))
        return true;
    Open();
    return false;
}

// The base handler runs first; a panel marked stale while hidden checks now that it is shown.
void TF_Check::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    if (m_stale)
        Refresh();
}

void TF_Check::ScheduleRefresh() {
    // A hidden panel checks nothing; it checks when it is shown again.
    if (isHidden()) {
        m_stale = true;
        return;
    }
    if (m_pending)
        return;
    m_pending = true;
    // The flag is tested again when the timer fires. Open or ApplyFix may have called Refresh
    // directly in the meantime and cleared it, and then no second check runs.
    QTimer::singleShot(0, this, [this] {
        if (m_pending)
            Refresh();
    });
}

void TF_Check::Refresh() {
    // Cleared first, so a queued timer that fires later skips the check.
    m_pending = false;
    if (isHidden()) {
        m_stale = true;
        return;
    }
    m_stale = false;

    // What was selected, to select it again after the check: the same finding, or where it was gone (fixed),
    // the one that took its place, so that the keys can go on from there.
    const QModelIndex current = m_list->currentIndex();
    const int oldGroup = m_model->GroupOf(current);
    const std::optional<TCheckKind> oldKind = SelectedKind();
    const TFinding* oldFinding = m_model->FindingAt(current);
    const int oldRow = oldFinding ? current.row() : -1;
    // Copied, because Reset replaces the vector that oldFinding points into.
    const TFinding old = oldFinding ? *oldFinding : TFinding{};

    // The decimal point of the locale reaches the check so that numbers in the findings read like
    // the grids.
    m_model->Reset(CheckDatabase(m_context.Db(), m_context.Locale().decimalPoint().toStdString()));

    const std::vector<TFindingModel::TGroup>& groups = m_model->Groups();
    int group = -1;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Heading rows span both columns, matching data(), which answers only column 0 for them.
        m_list->setFirstColumnSpanned(static_cast<int>(g), {}, true);
        // setExpanded makes each group follow the user's choice for its kind.
        m_list->setExpanded(m_model->GroupIndex(static_cast<int>(g)), !m_collapsed.contains(groups[g].kind));
        if (oldKind && groups[g].kind == *oldKind)
            group = static_cast<int>(g);
    }
    QModelIndex select;
    if (group >= 0) {
        const TFindingModel::TGroup& g = groups[static_cast<std::size_t>(group)];
        int row = -1;
        if (oldRow >= 0) {
            // Without the same record, the row at the old position is used, clamped to the new
            // count: old row 5 in a group now of 3 gives row 2. The search then prefers the
            // finding with the same list, plan and record, wherever it moved.
            row = std::min(oldRow, g.count - 1);
            for (int i = 0; i < g.count; ++i) {
                const TFinding& f = m_model->Findings()[static_cast<std::size_t>(g.first + i)];
                if (f.list == old.list && f.plan == old.plan && f.record == old.record)
                    row = i;
            }
        }
        // A finding becomes current only when its kind is expanded; otherwise its heading does, so
        // the current row is one the user can see.
        select =
            row >= 0 && !m_collapsed.contains(g.kind) ? m_model->FindingIndex(group, row) : m_model->GroupIndex(group);
    } else if (oldGroup >= 0 && !groups.empty()) {
        // When the old kind is gone, the heading at the same group position is selected, clamped
        // to the last group: old group 4 of 3 groups gives group 2.
        select = m_model->GroupIndex(std::min(oldGroup, static_cast<int>(groups.size()) - 1));
    }
    if (select.isValid())
        m_list->setCurrentIndex(select);
    UpdateSummary();
    UpdateButtons();
}

void TF_Check::UpdateSummary() {
    const std::vector<TFinding>& findings = m_model->Findings();
    const auto errors = std::count_if(findings.begin(), findings.end(),
                                      [](const TFinding& f) { return f.severity() == TSeverity::Error; });
    // Every finding that is not an error counts as a note: 5 findings with 2 errors show "Errors:
    // 2" and "Notes: 3".
    const auto notes = static_cast<std::ptrdiff_t>(findings.size()) - errors;
    m_summary->setText(findings.empty() ? m_nothingFound
                                        : m_summaryPattern.arg(QString::number(errors), QString::number(notes)));
}

void TF_Check::UpdateButtons() {
    const TFinding* finding = SelectedFinding();
    const std::optional<TCheckKind> kind = SelectedKind();
    const std::vector<TFinding>& findings = m_model->Findings();
    // Fix needs a current finding whose kind has a fix, and Fix kind needs any row of such a kind.
    // Fix all needs at least one finding of a kind with a fix.
    m_fix->setEnabled(finding && KindInfo(finding->kind).fix);
    m_fixKind->setEnabled(kind && KindInfo(*kind).fix);
    m_fixAll->setEnabled(
        std::any_of(findings.begin(), findings.end(), [](const TFinding& f) { return KindInfo(f.kind).fix; }));
}

const TFinding* TF_Check::SelectedFinding() const {
    return m_model->FindingAt(m_list->currentIndex());
}

std::optional<TCheckKind> TF_Check::SelectedKind() const {
    // Works for a heading and for a finding, since both map to their group.
    const int group = m_model->GroupOf(m_list->currentIndex());
    if (group < 0)
        return std::nullopt;
    return m_model->Groups()[static_cast<std::size_t>(group)].kind;
}

// Takes the first group of the kind with enough findings, and moves on to a later group of the
// same kind when one is too short. Returns false when none fits or the kind is absent.
bool TF_Check::Select(TCheckKind kind, int index) {
    const std::vector<TFindingModel::TGroup>& groups = m_model->Groups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].kind != kind || index >= groups[g].count)
            continue;
        const int group = static_cast<int>(g);
        m_list->setCurrentIndex(index < 0 ? m_model->GroupIndex(group) : m_model->FindingIndex(group, index));
        return true;
    }
    return false;
}

void TF_Check::GoToSelected() {
    // Only a finding goes anywhere, and only when a goTo callback was given.
    if (const TFinding* f = SelectedFinding(); f && m_goTo)
        m_goTo(f->list, f->plan, f->record);
}

void TF_Check::FixSelected() {
    if (const TFinding* f = SelectedFinding())
        ApplyFix(FixFindingEdit(m_context.Db(), *f));
}

void TF_Check::FixSelectedKind() {
    if (const std::optional<TCheckKind> kind = SelectedKind())
        ApplyFix(FixKindEdit(m_context.Db(), *kind));
}

void TF_Check::FixAll() {
    ApplyFix(FixAllEdit(m_context.Db()));
}

// The applied edit also triggers the session listener. The direct Refresh below clears m_pending,
// so the queued timer then does nothing.
void TF_Check::ApplyFix(const std::optional<TEdit>& edit) {
    if (edit)
        m_context.Apply(*edit);
    // At once rather than on the next turn: the next finding is selected before the next key comes.
    Refresh();
    // The focus goes back to the list, which the clicked button took.
    m_list->setFocus(Qt::OtherFocusReason);
}

} // namespace app
