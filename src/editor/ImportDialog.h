#pragma once

// TF_Import: Import of a tuning list (satellites.xml, terrestrial.xml, cables.xml, a DVBv5 scan table, a
// VDR channels.conf). The file is read and recognised, then this dialog previews what the merge would do
// (a dry run: satellites and plans with tick boxes and their counts, the transponders added, updated and
// removed, the frequencies rounded and the lines left out), asks for what the list does not say (its
// region, the plan a table replaces, the position of a satellite table) and on OK runs the merge as one
// step. Cancel changes nothing.

#include "interchange/TuningMerge.h"
#include "interchange/TuningSet.h"
#include "widgets/Prompter.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <set>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace widgets {
class TFormTexts;
} // namespace widgets

namespace editor {

using namespace db;
using namespace ix;
using namespace widgets;

class TEditorContext;

class TF_Import : public QDialog {
    Q_OBJECT
public:
    explicit TF_Import(TEditorContext& context, QWidget* parent = nullptr);
    ~TF_Import() override;

    // The command: the file dialog, then the preview shown modally.
    void Execute();
    // Reads `path` and fills the preview from it. False, after telling the user why, when the file cannot
    // be read, is no tuning list or holds nothing the meter can use.
    bool LoadFile(const QString& path);
    // OK: the merge of what is ticked, as one step; closes the dialog. False (and nothing changes) while the
    // preview refuses it.
    bool PressOk();

    // The dry run the tree shows (everything ticked).
    const TMergeResult& Preview() const { return m_preview; }
    // Why OK is refused now; empty when it is not.
    QString Message() const;
    QTreeWidget* Tree() const { return m_tree; }

    // Kinds of tree items, in Qt::UserRole of column 0.
    enum class ItemKind { Satellite = 1, Plan, BandChannels, Group, Line };

private:
    // Whether the list is one of named regions (terrestrial.xml, cables.xml), and whether it holds a
    // satellite without a position (a DVBv5 satellite table).
    bool HasRegions() const;
    bool NeedsPosition() const;
    // What the user chose besides the tick boxes; nullopt when the position typed is none.
    std::optional<TMergeOptions> Options() const;
    // The set without what is not ticked.
    TTuningSet TickedSet() const;
    // The dry run again, after the region, plan, position or the prune box changed.
    void Rebuild();
    void FillTree();
    void FillPlans();
    // After a tick: whether what is ticked can be merged, and why not.
    void UpdateState();
    void SetMessage(const QString& text);
    QString Text(TextId id) const;
    QString Format(TextId id, std::initializer_list<std::string_view> args) const;

    TEditorContext& m_context;
    std::unique_ptr<TFormTexts> m_texts;
    TFileDialogSpec m_spec;
    QString m_lastName;

    TTuningSet m_set;
    TMergeResult m_preview;
    // Items not ticked, by kind and key (a satellite by its first source satellite, a plan and a band's
    // channels by band), kept over a rebuild.
    std::set<std::pair<ItemKind, int>> m_unticked;

    QLabel* m_file = nullptr;
    QWidget* m_regionRow = nullptr;
    QComboBox* m_region = nullptr;
    QWidget* m_planRow = nullptr;
    QComboBox* m_plan = nullptr;
    QWidget* m_positionRow = nullptr;
    QLineEdit* m_position = nullptr;
    QCheckBox* m_prune = nullptr;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace editor
