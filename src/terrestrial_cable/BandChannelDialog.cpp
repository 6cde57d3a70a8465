/*
 * Edits one channel of either band through a single dialog class. The constructor builds the rows
 * from the band description, and adds System and Profile only for a band that has them. LoadRecord
 * must run before OK, because it copies channel index into the rows and records that index
 * (m_editIndex starts at -1). cxButton1Click checks the PIDs first. It then rebuilds the shared
 * channel fields from the rows and copies them into the band's own record type. Finally it applies
 * one edit that also carries the position chosen in the No row.
 */
#include "terrestrial_cable/BandChannelDialog.h"

#include "database/Database.h"
#include "database/Edits.h"
#include "database/TextConstants.h"
#include "editor/EditorContext.h"
#include "editor/NameFields.h"
#include "editor/ServiceRows.h"
#include "terrestrial_cable/BandInfo.h"
#include "widgets/CodeCombo.h"
#include "widgets/IntegerFields.h"
#include "widgets/SpinEdit.h"

namespace tc {

using namespace db;
using namespace widgets;
using namespace editor;

namespace {

// Each row's slot in the language files' [F_ChannelT] and [F_ChannelC] sections (see TRowSlot): fixed for
// good. The cable dialog has no system and profile rows, so its later rows have other slots.
constexpr TRowSlot kChannelTSlots[] = {
    {"cxSE_No", 0},        {"cxTE_PlanChannel", 1}, {"cxSE_Frequency", 2},   {"cxCB_System", 3},   {"cxCB_Profile", 4},
    {"cxCB_Bandwidth", 5}, {"cxTE_Channel", 6},     {"cxTE_VideoPID", 7},    {"cxTE_AudioPID", 8}, {"cxTE_PCRPID", 9},
    {"cxCB_Radio", 10},    {"cxCB_VideoCodec", 11}, {"cxCB_AudioCodec", 12},
};
// The same row names as the terrestrial table without System and Profile, so from Bandwidth on
// each slot is two lower: Bandwidth 5 becomes 3, AudioCodec 12 becomes 10.
constexpr TRowSlot kChannelCSlots[] = {
    {"cxSE_No", 0},      {"cxTE_PlanChannel", 1}, {"cxSE_Frequency", 2},   {"cxCB_Bandwidth", 3},
    {"cxTE_Channel", 4}, {"cxTE_VideoPID", 5},    {"cxTE_AudioPID", 6},    {"cxTE_PCRPID", 7},
    {"cxCB_Radio", 8},   {"cxCB_VideoCodec", 9},  {"cxCB_AudioCodec", 10},
};

} // namespace

// The slot table and the optional rows below are chosen by the same HasSystemAndProfile test, so
// the table always lists exactly the rows this dialog builds.
TF_Channel::TF_Channel(TEditorContext& context, const TBandInfo& band, QWidget* parent)
    : TDetailDialog(context, band.Suffixed("F_Channel"), band.channelDialogCaption,
                    band.HasSystemAndProfile() ? std::span<const TRowSlot>(kChannelTSlots)
                                               : std::span<const TRowSlot>(kChannelCSlots),
                    parent)
    , m_band(band) {
    m_no = AddNoRow();
    m_planChannel = AddNameRow(QStringLiteral("Plan CH"), "cxTE_PlanChannel");
    m_frequency =
        AddSpinRow(QStringLiteral("Frequency"), "cxSE_Frequency", 40.0, 970.0, 2, QStringLiteral(" MHz"), 0.25);
    m_frequency->SetInputDecimals(3); // shown in MHz, stored in kHz: 191.625 is a frequency of its own
    // For the cable band m_system and m_profile stay nullptr; LoadRecord and cxButton1Click test
    // m_system to pick the terrestrial or cable record.
    if (m_band.HasSystemAndProfile()) {
        m_system =
            AddListRow(QStringLiteral("System"), "cxCB_System", {QStringLiteral("DVB-T"), QStringLiteral("DVB-T2")});
        m_profile =
            AddListRow(QStringLiteral("Profile"), "cxCB_Profile", {QStringLiteral("BASE"), QStringLiteral("LITE")});
    }
    // The bandwidth code is the item's position in the band's list, so code 2 shows "6.0 MHz" in
    // the terrestrial dialog but "8.0 MHz" in the cable one.
    m_bandwidth = AddListRow(QStringLiteral("Bandwidth"), "cxCB_Bandwidth", m_band.bandwidthItems);
    m_name = AddNameRow(QStringLiteral("Channel"), "cxTE_Channel");
    m_service = TServiceRows::Add(*this);
    Finish(QStringLiteral("cxButton1"));
    // OK runs cxButton1Click, whose false result reports an OK that stored nothing.
    onOk = [this] { return cxButton1Click(); };
}

void TF_Channel::LoadRecord(int index) {
    const TDatabase& db = m_context.Db();
    // Only the fields both bands share come from here; System and Profile are read further down.
    const TBandChannelRec& c = m_band.data.Channel(db, static_cast<std::size_t>(index));
    m_editIndex = index;
    LoadNo(m_no, index, static_cast<int>(m_band.data.ChannelCount(db)));
    LoadName(*m_planChannel, c.PlanChannel);
    m_frequency->SetStoredValue(c.Frequency, 3);
    m_bandwidth->SetCode(c.Bandwidth);
    if (m_system) {
        // The shared record has no System or Profile, so they are read from the terrestrial list
        // at the same index; at() throws if the index is outside the list.
        const TChannelTRec& t = db.ChannelsT.at(static_cast<std::size_t>(index));
        m_system->SetCode(t.System);
        m_profile->SetCode(t.Profile);
    }
    LoadName(*m_name, c.Name);
    m_service.Load(c);
    setWindowTitle(QString::fromStdString(RecordCaption(m_context.Texts(), TextId::ChannelCaption, index)));
}

bool TF_Channel::cxButton1Click() {
    // Every PID is checked before anything is stored: a refused OK changes nothing.
    const auto pids = ReadLow16Fields(m_service.Pids(), m_context.Prompter(), this);
    // An empty result means a PID was refused; returning here leaves the store untouched.
    if (!pids)
        return false;

    const TBand& band = m_band.data;
    const int index = m_editIndex;
    const TDatabase& db = m_context.Db();
    // Starting from a copy of the stored record keeps every field that has no row in the dialog,
    // such as Scrambled, at its stored value.
    TBandChannelRec c = band.Channel(db, static_cast<std::size_t>(index));
    StoreName(*m_planChannel, c.PlanChannel);
    c.Frequency = static_cast<std::uint32_t>(m_frequency->StoredValue());
    c.Bandwidth = static_cast<std::uint8_t>(m_bandwidth->Code());
    StoreName(*m_name, c.Name);
    m_service.Store(c, {(*pids)[0], (*pids)[1], (*pids)[2]});
    // Only the terrestrial record has System and Profile.
    const int to = NewPosition(m_no);
    if (m_system) {
        TChannelTRec r = db.ChannelsT.at(static_cast<std::size_t>(index));
        // Only the shared base part of the full record is overwritten, so fields of the band's own
        // type keep their values before System and Profile are set.
        static_cast<TBandChannelRec&>(r) = c;
        r.System = static_cast<std::uint8_t>(m_system->Code());
        r.Profile = static_cast<std::uint8_t>(m_profile->Code());
        ApplyEdit(ChannelTEdit(index, r, to));
    } else {
        TChannelCRec r = db.ChannelsC.at(static_cast<std::size_t>(index));
        static_cast<TBandChannelRec&>(r) = c;
        ApplyEdit(ChannelCEdit(index, r, to));
    }
    return true;
}

} // namespace tc
