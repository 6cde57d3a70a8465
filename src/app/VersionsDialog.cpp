/*
 * Lists the kept versions of one file in a three-column table. The user can open one into the
 * editor as a replacement of the store, or write its bytes to a new file. Load fills the table and
 * a parallel list of paths whose indices match the rows. The buttons and a double click act on a
 * row index that VersionPath maps back to a path, or to an empty one when out of range. Each
 * action reads and parses the version file again, so a file that changed or vanished since Load is
 * reported, not used.
 */
#include "app/VersionsDialog.h"

#include "database/DataFolder.h"
#include "database/DatabaseFile.h"
#include "database/Edits.h"
#include "database/FileIo.h"
#include "database/FileRead.h"
#include "database/Versions.h"
#include "editor/EditorContext.h"
#include "interchange/DatabaseDiff.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace app {

using namespace db;
using namespace ix;
using namespace editor;

namespace {

// Converts a path to the local file-system encoding the database layer takes; Shown below reads
// that layer's std::string text as UTF-8.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString Shown(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TF_Versions::TF_Versions(TEditorContext& context, std::function<void(const QString&)> keepVersion, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_keepVersion(std::move(keepVersion)) {
    setObjectName(QStringLiteral("F_Versions"));
    setWindowTitle(QStringLiteral("Restore earlier version"));
    resize(720, 420);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("lblVersionsOf"));
    m_heading->setWordWrap(true);
    m_list = new QTableWidget(0, 3, this);
    m_list->setObjectName(QStringLiteral("cxGTV_Versions"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    const QString columns[] = {QStringLiteral("Kept"), QStringLiteral("Size"), QStringLiteral("Differences")};
    for (int c = 0; c < 3; ++c)
        m_list->setHorizontalHeaderItem(c, new QTableWidgetItem(columns[c]));

    m_open = new QPushButton(QStringLiteral("Open"), this);
    m_open->setObjectName(QStringLiteral("cxB_Open"));
    m_open->setDefault(true);
    m_copy = new QPushButton(QStringLiteral("Save as copy..."), this);
    m_copy->setObjectName(QStringLiteral("cxB_SaveCopy"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cxB_Close"));
    connect(m_open, &QPushButton::clicked, this, [this] { OpenVersion(SelectedRow()); });
    connect(m_copy, &QPushButton::clicked, this, [this] { SaveCopy(SelectedRow()); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OpenVersion(row); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_open);
    buttons->addWidget(m_copy);
    buttons->addWidget(close);
    auto* page = new QVBoxLayout(this);
    page->addWidget(m_heading);
    page->addWidget(m_list, 1);
    page->addLayout(buttons);

    // Translatable texts: 1 the caption, 10 + c the column captions, 20... the buttons, 30... the copy's
    // file dialog.
    m_texts = std::make_unique<TFormTexts>(context.Languages(), objectName());
    m_texts->AddCaption(this);
    for (int c = 0; c < 3; ++c)
        m_texts->Add(10 + c, QStringLiteral("column %1").arg(c), columns[c],
                     [this, c](const QString& text) { m_list->horizontalHeaderItem(c)->setText(text); });
    m_texts->AddText(20, m_open);
    m_texts->AddText(21, m_copy);
    m_texts->AddText(22, close);
    // These setters write into m_copySpec itself, which SaveCopy hands to the prompter.
    m_texts->Add(30, QStringLiteral("copy dialog title"), m_copySpec.title,
                 [this](const QString& text) { m_copySpec.title = text; });
    m_texts->Add(31, QStringLiteral("copy dialog file types"), m_copySpec.filter,
                 [this](const QString& text) { m_copySpec.filter = text; });
    m_texts->Add(32, QStringLiteral("copy dialog extension"), m_copySpec.defaultSuffix,
                 [this](const QString& text) { m_copySpec.defaultSuffix = text; });
}

TF_Versions::~TF_Versions() = default;

bool TF_Versions::Load(const QString& root, const QString& file) {
    const TTextConstants& texts = m_context.Texts();
    m_heading->setText(Shown(texts.Format(TextId::VersionsOf, {LocalPath(file)})));
    // Rows and m_paths are both cleared, so a repeated Load starts afresh and row i keeps matching
    // m_paths[i].
    m_list->setRowCount(0);
    m_paths.clear();
    const std::vector<TVersion> versions = ListVersions(LocalPath(root), LocalPath(file));
    const QLocale locale = m_context.Locale();
    // One database object serves every version as a parse target; it is only compared with the
    // open store for the Differences column.
    auto version = std::make_unique<TDatabase>();
    for (const TVersion& v : versions) {
        // A version that is no database is listed all the same, saying why: the user may want to know.
        std::vector<std::uint8_t> bytes;
        // A file over kVersionSizeLimit or one that fails to parse keeps its row, with the failure
        // message in place of a summary.
        TDbStatus read = ReadFileGuarded(v.path, kVersionSizeLimit, bytes);
        if (read.ok())
            read = ParseDatabase(bytes, *version);
        // Differences are counted against the store open in the editor, not against the
        // neighbouring version.
        const std::string differences = read.ok() ? DiffSummary(texts, CountDifferences(m_context.Db(), *version))
                                                  : texts.Format(TextId::VersionCellUnreadable, {read.message});
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        // The size goes through the context's locale, so digit grouping follows it, e.g. 1234567
        // may read 1,234,567.
        const QString cells[] = {
            Shown(ShownTime(v.keptNs)),
            Shown(texts.Format(TextId::VersionSize, {locale.toString(static_cast<qulonglong>(v.size)).toStdString()})),
            Shown(differences)};
        for (int c = 0; c < 3; ++c)
            m_list->setItem(row, c, new QTableWidgetItem(cells[c]));
        m_list->item(row, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_paths << QFile::decodeName(v.path.c_str());
    }
    m_list->resizeColumnsToContents();
    // Selecting the first row lets Open, the default button, act at once; the result tells the
    // caller whether there is anything to show.
    if (!m_paths.isEmpty())
        m_list->selectRow(0);
    return !m_paths.isEmpty();
}

int TF_Versions::Count() const {
    return static_cast<int>(m_paths.size());
}

QStringList TF_Versions::Row(int row) const {
    QStringList cells;
    for (int c = 0; c < m_list->columnCount(); ++c)
        cells << m_list->item(row, c)->text();
    return cells;
}

QString TF_Versions::VersionPath(int row) const {
    return row >= 0 && row < Count() ? m_paths.at(row) : QString();
}

int TF_Versions::SelectedRow() const {
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    // With single-row selection every selected item shares one row; -1 means nothing is selected,
    // and VersionPath turns that into an empty path.
    return selected.isEmpty() ? -1 : selected.first()->row();
}

bool TF_Versions::ReadVersion(int row, std::vector<std::uint8_t>& bytes) {
    const QString path = VersionPath(row);
    // No selection or a stale index ends here without a message.
    if (path.isEmpty())
        return false;
    // The parse is only a check, into a database dropped on return; the caller gets the raw bytes
    // and parses them again if it needs the content.
    auto check = std::make_unique<TDatabase>();
    TDbStatus status = ReadFileGuarded(LocalPath(path), kVersionSizeLimit, bytes);
    if (status.ok())
        status = ParseDatabase(bytes, *check);
    if (status.ok())
        return true;
    m_context.Prompter().Error(
        this, Shown(m_context.Texts().Format(TextId::VersionUnreadable, {LocalPath(path), status.message})));
    return false;
}

bool TF_Versions::OpenVersion(int row) {
    std::vector<std::uint8_t> bytes;
    if (!ReadVersion(row, bytes))
        return false;
    auto version = std::make_shared<TDatabase>();
    // ReadVersion has just parsed these same bytes successfully, so the status is not looked at
    // again.
    ParseDatabase(bytes, *version);
    // A version equal to the database changes nothing and makes no step.
    m_context.Apply(ReplaceStoreEdit(std::move(version)));
    accept();
    return true;
}

bool TF_Versions::SaveCopy(int row) {
    std::vector<std::uint8_t> bytes;
    if (!ReadVersion(row, bytes))
        return false;
    const std::optional<QString> target = m_context.Prompter().SaveFile(this, m_copySpec, m_lastCopyName);
    if (!target)
        return false;
    // Remembered before writing, so the next copy's file dialog starts from this name even if this
    // write fails.
    m_lastCopyName = *target;
    // The callback gets the target before its bytes are replaced, so whatever it does with an
    // existing file there happens first.
    if (m_keepVersion)
        m_keepVersion(*target);
    // The version goes out byte for byte as read, not serialised again from a parsed database.
    if (const TDbStatus written = WriteFileAtomic(LocalPath(*target), bytes); !written.ok()) {
        m_context.Prompter().Error(
            this, Shown(m_context.Texts().Format(TextId::VersionCopyFailed, {LocalPath(*target), written.message})));
        return false;
    }
    return true;
}

} // namespace app
