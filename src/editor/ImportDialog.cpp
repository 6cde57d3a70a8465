/*
 * A modal dialog that previews and applies the import of a tuning list file into the open
 * database. Execute asks for a file, and LoadFile reads and parses it into m_set and fills the
 * choice controls. Every change of region, plan, position or the prune box calls Rebuild, which
 * runs PreviewTuning again, refills the tree and calls UpdateState to choose the message and
 * whether OK is enabled. Ticking an item only records it in m_unticked by kind and key; TickedSet
 * filters m_set through that record, both for the check in UpdateState and for the edit that
 * PressOk applies through the context.
 */
#include "editor/ImportDialog.h"

#include "database/Database.h"
#include "database/Lists.h"
#include "database/ValueLabels.h"
#include "editor/EditorContext.h"
#include "interchange/TuningEdit.h"
#include "interchange/TuningFile.h"
#include "interchange/TuningFormats.h"
#include "interchange/TuningText.h"
#include "widgets/FormTexts.h"
#include "widgets/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace editor {

using namespace db;
using namespace ix;
using namespace widgets;

namespace {

// The numbers of the form's texts in the language files' [F_Import] section, by control; 1 is the caption,
// 20... the tree's column captions, 30 and 31 the file dialog's title and file types.
constexpr TRowSlot kTextNumbers[] = {
    {"lblFileCaption", 10}, {"lblRegionCaption", 11}, {"lblPlanCaption", 12}, {"lblPositionCaption", 13},
    {"cxCB_Prune", 14},     {"cxB_OK", 900},          {"cxB_Cancel", 901},
};
constexpr int kColumnTexts = 20;
constexpr int kFileDialogTexts = 30;

// ColumnWhat holds an item's text, its tick and its kind and key; the three count columns are
// right-aligned; ColumnCount is the number of columns.
enum Column { ColumnWhat, ColumnAdded, ColumnUpdated, ColumnRemoved, ColumnCount };

// Each tree item keeps its ItemKind and key in these roles on ColumnWhat; that pair is what
// m_unticked stores.
constexpr int kKindRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;

// Converts the path to the local file-system encoding for the std::string file reader.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Zero and negative counts leave the cell empty, so the count columns show only real changes.
QString Number(int n) {
    return n > 0 ? QString::number(n) : QString();
}

// "474", "177.5": a kHz frequency in MHz without trailing zeros.
std::string MHzText(std::uint32_t kHz) {
    // The whole MHz come first; the fraction is padded through 1000 + rest so that leading zeros
    // survive. Example: 474005 kHz gives "474" and rest 5, "1005" becomes "005", and the result is
    // "474.005".
    std::string text = std::to_string(kHz / 1000);
    if (const std::uint32_t rest = kHz % 1000) {
        std::string fraction = std::to_string(1000 + rest).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text;
}

// VDR channel files and unknown formats both fall through to the VDR text.
TextId FormatTextId(TTuningFormat format) {
    switch (format) {
    case TTuningFormat::SatellitesXml:
        return TextId::ImportFormatSatellitesXml;
    case TTuningFormat::TerrestrialXml:
        return TextId::ImportFormatTerrestrialXml;
    case TTuningFormat::CablesXml:
        return TextId::ImportFormatCablesXml;
    case TTuningFormat::DvbV5:
        return TextId::ImportFormatDvbV5;
    case TTuningFormat::VdrChannels:
    case TTuningFormat::Unknown:
        break;
    }
    return TextId::ImportFormatVdrChannels;
}

// The item is created without a parent; the tree takes it over once it is added as a child or
// top-level item.
QTreeWidgetItem* NewItem(TF_Import::ItemKind kind, int key, const QString& text) {
    auto* item = new QTreeWidgetItem;
    item->setText(ColumnWhat, text);
    item->setData(ColumnWhat, kKindRole, static_cast<int>(kind));
    item->setData(ColumnWhat, kKeyRole, key);
    for (int c = ColumnAdded; c < ColumnCount; ++c)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

void SetCounts(QTreeWidgetItem* item, int added, int updated, int removed) {
    item->setText(ColumnAdded, Number(added));
    item->setText(ColumnUpdated, Number(updated));
    item->setText(ColumnRemoved, Number(removed));
}

} // namespace

// Each translatable text is registered with TFormTexts under a number, together with a setter, so
// a language change reaches the label, button, header column or file dialog text it belongs to.
TF_Import::TF_Import(TEditorContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_texts(std::make_unique<TFormTexts>(context.Languages(), QStringLiteral("F_Import")))
    , m_spec{QStringLiteral("Import Tuning List"), QStringLiteral("Tuning lists (*.xml *.conf *.*);;All files (*)"),
             QString(), false} {
    setObjectName(QStringLiteral("F_Import"));
    setWindowTitle(QStringLiteral("Import Tuning List"));
    setModal(true);
    setSizeGripEnabled(true);
    setStyleSheet(QStringLiteral("editor--TF_Import { background: rgb(228,234,252); }"
                                 "QLabel#captionPanel { background: rgb(197,208,231); font-weight: bold;"
                                 " padding: 0 8px; border: 1px solid rgb(172,186,214); border-radius: 2px; }"
                                 "QLabel#lblMessage { color: rgb(190,20,20); }"));
    TFormTexts& t = *m_texts;
    t.AddCaption(this);
    // Looks a control's number up by its object name, so the object names set below have to match
    // the entries in kTextNumbers.
    const auto number = [this](const QWidget* control) {
        return RowSlotOf(kTextNumbers, control->objectName(), objectName());
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    // A row: its caption panel, as the detail dialogs have them, and its control.
    const auto addRow = [&](const char* captionName, const QString& caption, QWidget* control) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* panel = new QLabel(caption, row);
        panel->setObjectName(QStringLiteral("captionPanel"));
        panel->setProperty("control", QString::fromLatin1(captionName));
        panel->setMinimumSize(110, 24);
        panel->setBuddy(control);
        control->setMinimumHeight(24);
        layout->addWidget(panel);
        layout->addWidget(control, 1);
        column->addWidget(row);
        t.Add(RowSlotOf(kTextNumbers, QString::fromLatin1(captionName), objectName()), QString::fromLatin1(captionName),
              caption, [panel](const QString& text) { panel->setText(text); });
        return row;
    };

    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("lblFile"));
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_file->setWordWrap(true);
    addRow("lblFileCaption", QStringLiteral("File"), m_file);

    m_region = new QComboBox(this);
    m_region->setObjectName(QStringLiteral("cxCB_Region"));
    m_regionRow = addRow("lblRegionCaption", QStringLiteral("Region"), m_region);
    // Each of these connections calls Rebuild; LoadFile blocks them while it refills the controls,
    // so the preview is built only once per file.
    connect(m_region, &QComboBox::currentIndexChanged, this, &TF_Import::Rebuild);

    m_plan = new QComboBox(this);
    m_plan->setObjectName(QStringLiteral("cxCB_Plan"));
    m_plan->setMaxVisibleItems(15);
    m_planRow = addRow("lblPlanCaption", QStringLiteral("Plan"), m_plan);
    connect(m_plan, &QComboBox::currentIndexChanged, this, &TF_Import::Rebuild);

    m_position = new QLineEdit(this);
    m_position->setObjectName(QStringLiteral("cxTE_Position"));
    m_position->setMaxLength(8);
    m_positionRow = addRow("lblPositionCaption", QStringLiteral("Position"), m_position);
    connect(m_position, &QLineEdit::textChanged, this, &TF_Import::Rebuild);

    m_prune = new QCheckBox(QStringLiteral("Remove transponders the list no longer has"), this);
    m_prune->setObjectName(QStringLiteral("cxCB_Prune"));
    t.AddText(number(m_prune), m_prune);
    column->addWidget(m_prune);
    connect(m_prune, &QCheckBox::toggled, this, &TF_Import::Rebuild);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvPreview"));
    m_tree->setColumnCount(ColumnCount);
    m_tree->setUniformRowHeights(true);
    m_tree->setHeaderLabels(
        {QStringLiteral("Import"), QStringLiteral("Added"), QStringLiteral("Updated"), QStringLiteral("Removed")});
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(ColumnWhat, QHeaderView::Stretch);
    for (int c = 0; c < ColumnCount; ++c) {
        if (c != ColumnWhat)
            m_tree->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        m_tree->headerItem()->setTextAlignment(c, c == ColumnWhat ? Qt::AlignLeft | Qt::AlignVCenter
                                                                  : Qt::AlignRight | Qt::AlignVCenter);
        QTreeWidgetItem* header = m_tree->headerItem();
        t.Add(kColumnTexts + c, m_tree->objectName() + QStringLiteral(" column %1").arg(c), header->text(c),
              [header, c](const QString& text) { header->setText(c, text); });
    }
    column->addWidget(m_tree, 1);
    // Only a tick change in ColumnWhat of a checkable item counts. Ticking does not change the
    // preview, only what TickedSet sends on, so it calls UpdateState and not Rebuild.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int c) {
        if (c != ColumnWhat || !(item->flags() & Qt::ItemIsUserCheckable))
            return;
        const auto key = std::pair{static_cast<ItemKind>(item->data(ColumnWhat, kKindRole).toInt()),
                                   item->data(ColumnWhat, kKeyRole).toInt()};
        if (item->checkState(ColumnWhat) == Qt::Checked)
            m_unticked.erase(key);
        else
            m_unticked.insert(key);
        UpdateState();
    });

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    m_message->hide();
    column->addWidget(m_message);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cxB_OK"));
    m_ok->setDefault(true);
    m_ok->setMinimumWidth(90);
    t.AddText(number(m_ok), m_ok);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cxB_Cancel"));
    m_cancel->setMinimumWidth(90);
    t.AddText(number(m_cancel), m_cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &TF_Import::PressOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The file dialog's title and file types are stored in m_spec, so a translated text is used by
    // the next Execute.
    t.Add(kFileDialogTexts, QStringLiteral("file dialog title"), m_spec.title,
          [this](const QString& text) { m_spec.title = text; });
    t.Add(kFileDialogTexts + 1, QStringLiteral("file dialog file types"), m_spec.filter,
          [this](const QString& text) { m_spec.filter = text; });

    // Fits the smallest main window (800 x 600) with room around it.
    resize(660, 500);
}

TF_Import::~TF_Import() = default;

QString TF_Import::Text(TextId id) const {
    return QString::fromStdString(m_context.Texts().Text(id));
}

QString TF_Import::Format(TextId id, std::initializer_list<std::string_view> args) const {
    return QString::fromStdString(m_context.Texts().Format(id, args));
}

// The prompter gives no path when the user cancels. m_lastName keeps the chosen path for the next
// prompt, and the dialog is shown only when the file loaded.
void TF_Import::Execute() {
    const std::optional<QString> path = m_context.Prompter().OpenFile(m_context.Window(), m_spec, m_lastName);
    if (!path)
        return;
    m_lastName = *path;
    if (LoadFile(*path))
        m_context.ShowModal(this);
}

// Reading the bytes and parsing them fail separately, and each failure is reported with the path
// in native separators. On any refusal it returns false before m_set or the controls change.
bool TF_Import::LoadFile(const QString& path) {
    const TTextConstants& texts = m_context.Texts();
    const std::string shown = QDir::toNativeSeparators(path).toStdString();
    const TTuningFile file = ReadTuningFile(LocalPath(path));
    if (!file.ok()) {
        m_context.Prompter().Error(m_context.Window(),
                                   QString::fromStdString(ReadErrorText(texts, *file.error, shown)));
        return false;
    }
    TTuningRead read = ReadTuning(file.bytes, QFileInfo(path).fileName().toStdString());
    if (!read.ok()) {
        m_context.Prompter().Error(m_context.Window(),
                                   QString::fromStdString(ReadErrorText(texts, *read.error, shown)));
        return false;
    }
    // A list that gives nothing is refused before any choice: the lines left out say why.
    if (read.set.Empty()) {
        // The preview runs with default options only to produce the refusal and the report of
        // skipped lines for the message.
        const TMergeResult nothing = PreviewTuning(m_context.Db(), read.set, {});
        QString message = QString::fromStdString(RefusalText(texts, *nothing.refusal));
        for (const std::string& line : ReportLines(texts, nothing.report))
            message += u'\n' + QString::fromStdString(line);
        m_context.Prompter().Error(m_context.Window(), message);
        return false;
    }
    m_set = std::move(read.set);
    // Earlier ticks refer to the previous set's satellites and bands, so they are dropped.
    m_unticked.clear();
    m_file->setText(Format(TextId::ImportFile, {shown, Text(FormatTextId(m_set.format)).toStdString()}));

    // The blockers last until the function returns, so refilling the controls does not trigger
    // Rebuild with half-set state; the single call at the end builds the preview.
    const QSignalBlocker quietRegion(m_region);
    const QSignalBlocker quietPlan(m_plan);
    const QSignalBlocker quietPosition(m_position);
    const QSignalBlocker quietPrune(m_prune);
    m_region->clear();
    for (const TBandTable& table : m_set.tables) {
        const QString name = QString::fromStdString(table.name);
        // Several tables can carry the same region name; the combo box lists each name once.
        if (m_region->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            m_region->addItem(name);
    }
    // The region row shows only for the two XML region formats, the plan row when the set has band
    // tables, the position row when a satellite has no position, and the prune box when there are
    // satellites.
    m_regionRow->setVisible(HasRegions());
    m_planRow->setVisible(!m_set.tables.empty());
    FillPlans();
    m_positionRow->setVisible(NeedsPosition());
    const std::optional<int> fromName = PositionFromFileName(m_set.sourceName);
    // When the file name gives no position the field stays empty; if a position is needed, Options
    // then fails and the preview shows the refusal.
    m_position->setText(fromName ? QString::fromStdString(OrbitalPositionText(*fromName)) : QString());
    m_prune->setVisible(!m_set.satellites.empty());
    m_prune->setChecked(false);
    Rebuild();
    m_tree->setFocus();
    return true;
}

void TF_Import::FillPlans() {
    // The plans of the band the table is for, each with its name and how full it is; the first empty one is
    // offered, so that nothing is replaced unless the user picks a plan.
    m_plan->clear();
    if (m_set.tables.empty())
        return;
    // Only the first table's band chooses which plans are listed.
    const TBand& band = m_set.tables.front().band == TBandKind::Terrestrial ? TerrestrialBand() : CableBand();
    const TPlans& plans = band.Plans(m_context.Db());
    int firstEmpty = -1;
    for (std::size_t p = 0; p < plans.size(); ++p) {
        const std::string name = Latin1ToUtf8(NameToStr(plans[p].Name));
        const int entries = plans[p].EntryCount;
        // A plan without a name leaves no gap where the name would stand.
        m_plan->addItem(Format(entries > 0 ? TextId::ImportPlanItem : TextId::ImportPlanEmpty,
                               {std::to_string(p + 1), name, std::to_string(entries)})
                            .simplified());
        if (firstEmpty < 0 && plans[p].EntryCount == 0)
            firstEmpty = static_cast<int>(p);
    }
    // Example: plans holding 5, 0 and 0 entries select index 1; when no plan is empty, index 0 is
    // selected.
    m_plan->setCurrentIndex(std::max(firstEmpty, 0));
}

bool TF_Import::HasRegions() const {
    return m_set.format == TTuningFormat::TerrestrialXml || m_set.format == TTuningFormat::CablesXml;
}

bool TF_Import::NeedsPosition() const {
    return std::any_of(m_set.satellites.begin(), m_set.satellites.end(),
                       [](const TSatellite& s) { return !s.position; });
}

// Returns nothing only when a position is needed and the typed text does not parse. The plan index
// is set only when there are tables, and the region only for region formats.
std::optional<TMergeOptions> TF_Import::Options() const {
    TMergeOptions options;
    options.prune = m_prune->isChecked();
    if (!m_set.tables.empty())
        options.plan = m_plan->currentIndex();
    if (HasRegions())
        options.region = m_region->currentText().toStdString();
    if (NeedsPosition()) {
        options.position = ParseOrbitalPosition(m_position->text().toStdString());
        if (!options.position)
            return std::nullopt;
    }
    return options;
}

// Format, source name and skipped lines are copied, so a preview of the filtered set reports the
// same file and skipped lines as the full one.
TTuningSet TF_Import::TickedSet() const {
    TTuningSet set;
    set.format = m_set.format;
    set.sourceName = m_set.sourceName;
    set.skipped = m_set.skipped;
    std::vector<bool> satellite(m_set.satellites.size(), true);
    // A satellite report can merge several source satellites. It is ticked by the key of its first
    // source, and unticking it drops all of them. Example: sources {2, 5} with (Satellite, 2)
    // unticked remove satellites 2 and 5.
    for (const TSatelliteReport& r : m_preview.report.satellites) {
        if (!r.sources.empty() && m_unticked.count({ItemKind::Satellite, r.sources.front()})) {
            for (const int s : r.sources)
                satellite[static_cast<std::size_t>(s)] = false;
        }
    }
    for (std::size_t s = 0; s < m_set.satellites.size(); ++s) {
        if (satellite[s])
            set.satellites.push_back(m_set.satellites[s]);
    }
    // Tables and band services are filtered per band, matching the keys FillTree gives plan and
    // band channel items.
    for (const TBandTable& table : m_set.tables) {
        if (!m_unticked.count({ItemKind::Plan, static_cast<int>(table.band)}))
            set.tables.push_back(table);
    }
    for (const TBandService& service : m_set.bandServices) {
        if (!m_unticked.count({ItemKind::BandChannels, static_cast<int>(service.band)}))
            set.bandServices.push_back(service);
    }
    return set;
}

void TF_Import::Rebuild() {
    if (const std::optional<TMergeOptions> options = Options()) {
        m_preview = PreviewTuning(m_context.Db(), m_set, *options);
    } else {
        // The position typed is none: the same refusal as a list without one.
        m_preview = {};
        m_preview.refusal = TRefusal{TextId::TuningNoPosition, {m_set.sourceName}, std::nullopt};
        m_preview.report.skipped = m_set.skipped;
    }
    FillTree();
    UpdateState();
}

void TF_Import::FillTree() {
    const TTextConstants& texts = m_context.Texts();
    // Signals are blocked so that setting tick states while filling does not reach the itemChanged
    // handler; updates stay off until the refill is finished.
    const QSignalBlocker quiet(m_tree);
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    QList<QTreeWidgetItem*> top;
    const auto tickable = [this](QTreeWidgetItem* item, ItemKind kind, int key) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ColumnWhat, m_unticked.count({kind, key}) ? Qt::Unchecked : Qt::Checked);
    };
    const auto line = [](const QString& text) { return NewItem(ItemKind::Line, 0, text); };

    for (const TSatelliteReport& r : m_preview.report.satellites) {
        const std::string position = OrbitalPositionText(r.position);
        const int key = r.sources.empty() ? -1 : r.sources.front();
        QTreeWidgetItem* sat =
            NewItem(ItemKind::Satellite, key,
                    Format(r.added ? TextId::ImportSatelliteNew : TextId::ImportSatellite, {r.name, position}));
        tickable(sat, ItemKind::Satellite, key);
        SetCounts(sat, r.tpAdded, r.tpUpdated, r.tpRemoved);
        // The channel group appears only when the satellite brings services or channels are
        // removed.
        if (r.hasServices || r.channelsRemoved > 0) {
            QTreeWidgetItem* channels = NewItem(ItemKind::Group, 0, Text(TextId::ImportChannels));
            SetCounts(channels, r.channelsAdded, r.channelsUpdated, r.channelsRemoved);
            sat->addChild(channels);
        }
        using Kind = TTransponderChange::Kind;
        const std::pair<Kind, TextId> groups[] = {
            {Kind::Added, TextId::ImportTpAdded},
            {Kind::Updated, TextId::ImportTpUpdated},
            {Kind::Removed, TextId::ImportTpRemoved},
        };
        // The groups keep the order added, updated, removed; a group appears only when it has
        // lines, and its size goes into the matching count column.
        for (const auto& [kind, caption] : groups) {
            QList<QTreeWidgetItem*> children;
            for (const TTransponderChange& c : r.changes) {
                if (c.kind != kind)
                    continue;
                const std::string mhz = std::to_string(c.mhz);
                const std::string polarity = PolarityText(c.polarity);
                const std::string ks = std::to_string(c.ks);
                if (kind == Kind::Updated)
                    children << line(Format(TextId::ImportTransponderWas,
                                            {mhz, polarity, ks, std::to_string(c.oldMhz), std::to_string(c.oldKs)}));
                else if (kind == Kind::Removed && c.channels > 0)
                    children << line(
                        Format(TextId::ImportTransponderChannels, {mhz, polarity, ks, std::to_string(c.channels)}));
                else
                    children << line(Format(TextId::ImportTransponder, {mhz, polarity, ks}));
            }
            if (children.isEmpty())
                continue;
            QTreeWidgetItem* group = NewItem(ItemKind::Group, 0, Text(caption));
            const int n = static_cast<int>(children.size());
            SetCounts(group, kind == Kind::Added ? n : 0, kind == Kind::Updated ? n : 0, kind == Kind::Removed ? n : 0);
            group->addChildren(children);
            sat->addChild(group);
        }
        top << sat;
    }

    for (const TPlanReport& p : m_preview.report.plans) {
        const bool terrestrial = p.band == TBandKind::Terrestrial;
        QTreeWidgetItem* plan =
            NewItem(ItemKind::Plan, static_cast<int>(p.band),
                    Format(terrestrial ? TextId::TuningReportPlanT : TextId::TuningReportPlanC,
                           {std::to_string(p.plan + 1), p.name, std::to_string(p.entries), std::to_string(p.before)}));
        tickable(plan, ItemKind::Plan, static_cast<int>(p.band));
        // A plan is replaced, so its new entries count as added and its former entry count as
        // removed.
        SetCounts(plan, p.entries, 0, p.before);
        // The entries it will hold: those of the chosen region's table of this band.
        const std::string region = HasRegions() ? m_region->currentText().toStdString() : std::string();
        for (const TBandTable& table : m_set.tables) {
            if (table.band != p.band || (HasRegions() && table.name != region))
                continue;
            for (const TBandEntry& e : table.entries)
                plan->addChild(line(Format(TextId::ImportPlanEntry, {PlanEntryName(e), MHzText(e.frequencyKHz)})));
        }
        top << plan;
    }

    for (const TBandChannelsReport& b : m_preview.report.bandChannels) {
        QTreeWidgetItem* channels =
            NewItem(ItemKind::BandChannels, static_cast<int>(b.band),
                    Text(b.band == TBandKind::Terrestrial ? TextId::TuningListChannelsT : TextId::TuningListChannelsC));
        tickable(channels, ItemKind::BandChannels, static_cast<int>(b.band));
        SetCounts(channels, b.added, b.updated, 0);
        top << channels;
    }

    if (!m_preview.report.rounded.empty()) {
        QTreeWidgetItem* rounded = NewItem(
            ItemKind::Group, 0, Format(TextId::ImportRounded, {std::to_string(m_preview.report.rounded.size())}));
        for (const TRounded& r : m_preview.report.rounded)
            rounded->addChild(
                line(Format(TextId::TuningReportRounded,
                            {std::to_string(r.line), std::to_string(r.frequencyKHz), std::to_string(r.storedMHz)})));
        top << rounded;
    }
    if (!m_preview.report.skipped.empty()) {
        QTreeWidgetItem* skipped = NewItem(
            ItemKind::Group, 0, Format(TextId::ImportSkipped, {std::to_string(m_preview.report.skipped.size())}));
        for (const TSkipped& s : m_preview.report.skipped)
            skipped->addChild(
                line(Format(TextId::TuningReportSkipped, {std::to_string(s.line), SkippedText(texts, s)})));
        top << skipped;
    }
    m_tree->addTopLevelItems(top);
    // A list of one or two satellites or plans shows what happens to them at once; a long one stays short.
    const int tickables = static_cast<int>(std::count_if(
        top.begin(), top.end(), [](const QTreeWidgetItem* i) { return i->flags() & Qt::ItemIsUserCheckable; }));
    if (tickables <= 2) {
        for (QTreeWidgetItem* item : top) {
            if (item->flags() & Qt::ItemIsUserCheckable)
                item->setExpanded(true);
        }
    }
    m_tree->setUpdatesEnabled(true);
}

void TF_Import::UpdateState() {
    // A satellite report without sources always counts as ticked.
    const bool anyTicked =
        std::any_of(m_preview.report.satellites.begin(), m_preview.report.satellites.end(),
                    [this](const TSatelliteReport& r) {
                        return r.sources.empty() || !m_unticked.count({ItemKind::Satellite, r.sources.front()});
                    }) ||
        std::any_of(m_preview.report.plans.begin(), m_preview.report.plans.end(),
                    [this](const TPlanReport& p) {
                        return !m_unticked.count({ItemKind::Plan, static_cast<int>(p.band)});
                    }) ||
        std::any_of(m_preview.report.bandChannels.begin(), m_preview.report.bandChannels.end(),
                    [this](const TBandChannelsReport& b) {
                        return !m_unticked.count({ItemKind::BandChannels, static_cast<int>(b.band)});
                    });
    const TTextConstants& texts = m_context.Texts();
    QString message;
    // A refusal for lack of capacity is not final, because unticking parts may make room; any
    // other refusal is shown as it is.
    if (!m_preview.ok() && m_preview.refusal->reason != TextId::TuningOverCapacity) {
        message = QString::fromStdString(RefusalText(texts, *m_preview.refusal));
    } else if (!anyTicked) {
        message = Text(TextId::ImportNothingTicked);
    } else if (!m_unticked.empty() || !m_preview.ok()) {
        // Leaving something out may make room, or another part of the set may now be too much.
        const std::optional<TMergeOptions> options = Options();
        // A second preview runs only when something is unticked or the full set was refused, since
        // a full set that passed needs no further check.
        const TMergeResult ticked = PreviewTuning(m_context.Db(), TickedSet(), options.value_or(TMergeOptions{}));
        if (!ticked.ok())
            message = QString::fromStdString(RefusalText(texts, *ticked.refusal));
    }
    SetMessage(message);
    // OK is enabled exactly when no message is shown.
    m_ok->setEnabled(message.isEmpty());
}

void TF_Import::SetMessage(const QString& text) {
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

QString TF_Import::Message() const {
    return m_message->text();
}

// Returns false and does nothing while OK is disabled or the position does not parse, even when
// called other than by a click. A refused edit shows its reason and disables OK; a successful one
// is applied through the context and closes the dialog, and only then does it return true.
bool TF_Import::PressOk() {
    const std::optional<TMergeOptions> options = Options();
    if (!m_ok->isEnabled() || !options)
        return false;
    const TTuningEdit step = TuningEdit(m_context.Db(), TickedSet(), *options);
    if (!step.preview.ok()) {
        SetMessage(QString::fromStdString(RefusalText(m_context.Texts(), *step.preview.refusal)));
        m_ok->setEnabled(false);
        return false;
    }
    m_context.Apply(step.edit);
    accept();
    return true;
}

} // namespace editor
