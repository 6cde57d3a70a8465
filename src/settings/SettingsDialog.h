#pragma once

// TF_Settings: the device settings of the general, satellite, terrestrial and cable blocks. Each showing
// starts from the store (FormShow); OK (cxB_UpdateClick) writes every field back and closes; closing the
// window any other way stores nothing. The kept fields (GeneralSpare, the Opaque fields) are never touched.

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

#include "database/Database.h"
#include "database/Edits.h"

class QGroupBox;
class QWidget;
namespace widgets {
class TFormTexts;
} // namespace widgets
namespace editor {
class TEditorContext;
} // namespace editor

namespace settings {

using namespace db;
using namespace widgets;
using namespace editor;

// The four settings blocks the dialog edits, as one value.

class TF_Settings : public QDialog {
    Q_OBJECT
public:
    explicit TF_Settings(TEditorContext& context, QWidget* parent = nullptr);
    ~TF_Settings() override;

    void FormShow();
    void cxB_UpdateClick();

private:
    struct Row;
    QGroupBox* AddGroup(int index, const QString& title, const std::vector<Row>& rows, const QString& suffix);

    TEditorContext& m_context;
    std::unique_ptr<TFormTexts> m_texts;
    // Each control with what moves its value between store and control.
    struct Binding {
        std::function<void(TSettingsBlocks&)> show;
        std::function<void(TSettingsBlocks&)> store;
    };
    std::vector<Binding> m_bindings;
};

} // namespace settings
