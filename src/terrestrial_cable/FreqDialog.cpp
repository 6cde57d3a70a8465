/*
 * Edits one entry of a frequency plan in either band. The constructor adds the rows and records
 * the row numbers of Bandwidth and A. Freq. The System list uses those row numbers to show one of
 * the two and hide the other. LoadRecord(plan, entry) must come before OK, because it records both
 * indexes that cxButton1Click writes back. OK copies the stored entry, overwrites each edited
 * field, and applies one edit that also carries the position from the No row.
 */
#include "terrestrial_cable/FreqDialog.h"

#include "database/DatabaseOps.h"
#include "database/Edits.h"
#include "editor/EditorContext.h"
#include "editor/NameFields.h"
#include "terrestrial_cable/BandInfo.h"
#include "widgets/CodeCombo.h"
#include "widgets/SpinEdit.h"

namespace tc {

using namespace db;
using namespace widgets;
using namespace editor;

namespace {

// Each row's slot in the language files' [F_FreqT] and [F_FreqC] sections (see TRowSlot): fixed for good.
constexpr TRowSlot kFreqSlots[] = {
    {"cxSE_No", 0},        {"cxCB_System", 1},    {"cxTE_Channel", 2},
    {"cxSE_Frequency", 3}, {"cxCB_Bandwidth", 4}, {"cxSE_AudioFreq", 5},
};

} // namespace

TF_Freq::TF_Freq(TEditorContext& context, const TBandInfo& band, QWidget* parent)
    : TDetailDialog(context, band.Suffixed("F_Freq"), QStringLiteral("Frequency"), kFreqSlots, parent)
    , m_band(band) {
    m_no = AddNoRow();
    // The two System items are the band's analog and digital texts, so code 0 is the first and
    // code 1 the second.
    m_system = AddListRow(QStringLiteral("System"), "cxCB_System", m_band.systemItems);
    m_name = AddNameRow(QStringLiteral("Channel"), "cxTE_Channel");
    m_frequency =
        AddSpinRow(QStringLiteral("Frequency"), "cxSE_Frequency", 40.0, 970.0, 2, QStringLiteral(" MHz"), 0.25);
    m_frequency->SetInputDecimals(3); // shown in MHz, stored in kHz: 191.625 is a frequency of its own
    m_bandwidth = AddListRow(QStringLiteral("Bandwidth"), "cxCB_Bandwidth", m_band.bandwidthItems);
    // Read right after the add, when the new row is the last one; SetRowVisible later uses these
    // numbers.
    m_bandwidthRow = RowCount() - 1;
    m_audio = AddSpinRow(QStringLiteral("A. Freq"), "cxSE_AudioFreq", 1.0, 9.0, 1, QStringLiteral(" MHz"), 0.1);
    m_audioRow = RowCount() - 1;
    Finish(QStringLiteral("cxButton1"));
    onOk = [this] { return cxButton1Click(); };
    // Any change of the System item shows or hides the Bandwidth and A. Freq rows at once.
    connect(m_system, &QComboBox::currentIndexChanged, this, &TF_Freq::cxCB_SystemPropertiesChange);
}

void TF_Freq::LoadRecord(int plan, int entry) {
    const TFreqPlan& p = m_band.data.Plans(m_context.Db()).at(static_cast<std::size_t>(plan));
    const TFreqEntry& e = p.Entries.at(static_cast<std::size_t>(entry));
    m_editPlan = plan;
    m_editIndex = entry;
    LoadNo(m_no, entry, p.EntryCount);
    m_system->SetCode(e.System);
    // Called directly, so the row visibility matches the loaded System whether or not SetCode
    // raises an index change.
    cxCB_SystemPropertiesChange();
    LoadName(*m_name, e.Name);
    m_frequency->SetStoredValue(e.Frequency, 3);
    m_bandwidth->SetCode(e.Bandwidth);
    // The audio frequency is given one decimal, where the main frequency above has three.
    m_audio->SetStoredValue(e.AudioFreq, 1);
}

void TF_Freq::cxCB_SystemPropertiesChange() {
    // Item 1 shows Bandwidth and item 0 shows A. Freq; with no item selected (-1) both rows are
    // hidden.
    SetRowVisible(m_bandwidthRow, m_system->currentIndex() == 1);
    SetRowVisible(m_audioRow, m_system->currentIndex() == 0);
}

bool TF_Freq::cxButton1Click() {
    const TBand& band = m_band.data;
    const int plan = m_editPlan;
    const int index = m_editIndex;
    // at() throws if the plan or entry index is outside its list; starting from the stored entry
    // keeps any field without a row unchanged.
    TFreqEntry e =
        band.Plans(m_context.Db()).at(static_cast<std::size_t>(plan)).Entries.at(static_cast<std::size_t>(index));
    e.System = static_cast<std::uint8_t>(m_system->Code());
    StoreName(*m_name, e.Name);
    e.Frequency = static_cast<std::uint32_t>(m_frequency->StoredValue());
    // The hidden one of the two is stored too, with what it holds.
    e.Bandwidth = static_cast<std::uint8_t>(m_bandwidth->Code());
    e.AudioFreq = static_cast<std::uint8_t>(m_audio->StoredValue());
    // One edit carries both the new entry and its new position, so a changed No moves the entry
    // within the plan.
    ApplyEdit(PlanEntryEdit(band.plans, plan, index, e, NewPosition(m_no)));
    return true;
}

} // namespace tc
