#pragma once

// Restore Earlier Version: the versions kept of the current file, newest first, each with the time it was
// kept, its size and a line saying how it differs from the database being edited. A version is opened as
// a change of that database (one step: undo returns to what was there), or saved as a copy elsewhere.

#include "widgets/FormTexts.h"
#include "widgets/Prompter.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
namespace editor {
class TEditorContext;
} // namespace editor

namespace app {

using namespace widgets;

class TF_Versions : public QDialog {
    Q_OBJECT
public:
    // `keepVersion` keeps the bytes of a file a copy is about to replace, as every save does.
    TF_Versions(editor::TEditorContext& context, std::function<void(const QString&)> keepVersion,
                QWidget* parent = nullptr);
    ~TF_Versions() override;

    // Lists the versions of `file` kept under `root`, compared with the database being edited; false when
    // there are none.
    bool Load(const QString& root, const QString& file);
    int Count() const;
    // The texts a row shows: time, size, differences.
    QStringList Row(int row) const;
    QString VersionPath(int row) const;
    QTableWidget* List() const { return m_list; }

    // Opens version `row` as a change of the database (one undo step) and closes the dialog; false when it
    // cannot be read (reported, and the file left where it is).
    bool OpenVersion(int row);
    // Writes version `row`, byte for byte, to a file the user chooses; false when cancelled or refused.
    bool SaveCopy(int row);

private:
    // The version's bytes when they are a database; otherwise reported with the file's path.
    bool ReadVersion(int row, std::vector<std::uint8_t>& bytes);
    int SelectedRow() const;

    editor::TEditorContext& m_context;
    std::function<void(const QString&)> m_keepVersion;
    std::unique_ptr<TFormTexts> m_texts;
    QLabel* m_heading = nullptr;
    QTableWidget* m_list = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_copy = nullptr;
    QStringList m_paths;
    QString m_lastCopyName;
    TFileDialogSpec m_copySpec{QStringLiteral("Save Copy"), QStringLiteral("KP52 ZTQ Database Files (*.db6)"),
                               QStringLiteral("db6"), true};
};

} // namespace app
