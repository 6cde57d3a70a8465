#pragma once

// TF_Channels: one satellite channel. Its transponder is chosen through a satellite list that filters the
// transponder list; its "No" moves it. Scrambled is never touched.

#include "editor/DetailDialog.h"
#include "editor/ServiceRows.h"

#include <cstdint>
#include <vector>

class QComboBox;
class QLineEdit;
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

class TF_Channels : public TDetailDialog {
    Q_OBJECT
public:
    TF_Channels(TEditorContext& context, QWidget* parent = nullptr);

    void LoadRecord(int index);
    int EditIndex() const { return m_editIndex; }

    // Rebuilds the transponder list for the chosen satellite.
    void cxCB_SatellitePropertiesChange();
    // The item of transponder `tp` in the transponder list: the last one showing it, or -1.
    int FindTPItem(int tp) const;
    bool cxButton1Click();

    const std::vector<std::int32_t>& TPIndexMap() const { return m_tpIndexMap; }

private:
    void BuildTPList(int satellite);

    int m_editIndex = -1;
    int m_loadedTP = -1; // the transponder the channel had when the dialog opened
    bool m_satelliteChanged = false;
    int m_listedSatellite = -1;             // the satellite whose transponders the list shows
    std::vector<std::int32_t> m_tpIndexMap; // item k of the transponder list -> TPList index
    TSpinEdit* m_no;
    TCodeCombo* m_satellite;
    QComboBox* m_tp;
    TNameEdit* m_name;
    QLineEdit* m_sid;
    TServiceRows m_service;
};

} // namespace sat
