#pragma once

// TF_SAT: one satellite, with its LNB, supply, orbit and DiSEqC switch; its "No" moves it, and its
// transponders follow.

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

class TF_SAT : public TDetailDialog {
    Q_OBJECT
public:
    TF_SAT(TEditorContext& context, QWidget* parent = nullptr);

    void LoadRecord(int index);
    int EditIndex() const { return m_editIndex; }

    void cxCB_DiseqcTypePropertiesChange();
    bool cxButton1Click();

    // The port list of a DiSEqC type, as the dialog offers it.
    static QStringList PortItems(int type);

private:
    int m_editIndex = -1;
    TSpinEdit* m_no;
    TNameEdit* m_name;
    TCodeCombo* m_lnb;
    TCodeCombo* m_power;
    TSpinEdit* m_orbit;
    TCodeCombo* m_orbitDir;
    TCodeCombo* m_type;
    TCodeCombo* m_port;
    int m_portRow = -1;
};

} // namespace sat
