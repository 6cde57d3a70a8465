#pragma once

// TF_ChannelT / TF_ChannelC: one terrestrial or cable channel. The terrestrial one has the "System" and
// "Profile" rows besides. Its "No" moves the channel within the list; Scrambled is never touched.

#include "editor/DetailDialog.h"
#include "editor/ServiceRows.h"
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

class TF_Channel : public TDetailDialog {
    Q_OBJECT
public:
    TF_Channel(TEditorContext& context, const TBandInfo& band, QWidget* parent = nullptr);

    void LoadRecord(int index);
    int EditIndex() const { return m_editIndex; }
    bool cxButton1Click();

private:
    const TBandInfo& m_band;
    int m_editIndex = -1;
    TSpinEdit* m_no;
    TNameEdit* m_planChannel;
    TSpinEdit* m_frequency;
    TCodeCombo* m_system = nullptr;
    TCodeCombo* m_profile = nullptr;
    TCodeCombo* m_bandwidth;
    TNameEdit* m_name;
    TServiceRows m_service;
};

} // namespace tc
