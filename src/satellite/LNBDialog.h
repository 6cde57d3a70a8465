#pragma once

// TF_LNB: one LNB type. Only a user LNB can be changed; a built-in one is shown with every field disabled,
// and its OK stores nothing.

#include "editor/DetailDialog.h"
namespace widgets {
class TCodeCombo;
class TNameEdit;
class TSpinEdit;
} // namespace widgets
namespace editor {
class TEditorContext;
} // namespace editor

namespace sat {

using namespace db;
using namespace widgets;
using namespace editor;

// The LNB supply list of the LNB and satellite dialogs.
extern const QStringList kPowerItems;

class TF_LNB : public TDetailDialog {
    Q_OBJECT
public:
    TF_LNB(TEditorContext& context, QWidget* parent = nullptr);

    void LoadRecord(int index);
    int EditIndex() const { return m_editIndex; }

    void cxCB_LNB_TypePropertiesChange();
    bool cxB_UpdateClick();

private:
    int m_editIndex = -1;
    TNameEdit* m_name;
    TCodeCombo* m_type;
    TCodeCombo* m_circular;
    TCodeCombo* m_power;
    TSpinEdit* m_freq[5]; // switch, LO1..LO4
    int m_freqRow[5];
};

} // namespace sat
