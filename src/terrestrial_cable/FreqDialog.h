#pragma once

// TF_FreqT / TF_FreqC: one entry of a frequency plan. "System" shows either the bandwidth (digital) or the
// audio frequency (analog); both are stored. Its "No" moves the entry within the plan.

#include "editor/DetailDialog.h"
namespace widgets {
class TCodeCombo;
class TNameEdit;
class TSpinEdit;
} // namespace widgets
namespace editor {
class TEditorContext;
} // namespace editor

namespace tc {

using namespace db;
using namespace widgets;
using namespace editor;

struct TBandInfo;

class TF_Freq : public TDetailDialog {
    Q_OBJECT
public:
    TF_Freq(TEditorContext& context, const TBandInfo& band, QWidget* parent = nullptr);

    void LoadRecord(int plan, int entry);
    int EditPlan() const { return m_editPlan; }
    int EditIndex() const { return m_editIndex; }

    void cxCB_SystemPropertiesChange();
    bool cxButton1Click();

private:
    const TBandInfo& m_band;
    int m_editPlan = -1;
    int m_editIndex = -1;
    TSpinEdit* m_no;
    TCodeCombo* m_system;
    TNameEdit* m_name;
    TSpinEdit* m_frequency;
    TCodeCombo* m_bandwidth;
    TSpinEdit* m_audio;
    int m_bandwidthRow = -1;
    int m_audioRow = -1;
};

} // namespace tc
