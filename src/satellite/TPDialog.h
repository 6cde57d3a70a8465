#pragma once

// TF_TP: one transponder; its "No" moves it, and its channels follow.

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

class TF_TP : public TDetailDialog {
    Q_OBJECT
public:
    TF_TP(TEditorContext& context, QWidget* parent = nullptr);

    void LoadRecord(int index);
    int EditIndex() const { return m_editIndex; }
    bool cxButton1Click();

private:
    int m_editIndex = -1;
    TSpinEdit* m_no;
    TNameEdit* m_network;
    TCodeCombo* m_satellite;
    TSpinEdit* m_frequency;
    TSpinEdit* m_symbolRate;
    TCodeCombo* m_polarity;
};

} // namespace sat
