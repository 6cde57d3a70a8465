#include "BandChannelDialog.h"

#include "BandPages.h"
#include "CodeCombo.h"
#include "EditorContext.h"
#include "IntegerFields.h"
#include "NameEdit.h"
#include "ServiceRows.h"
#include "SpinEdit.h"
#include "TextConstants.h"

TF_Channel::TF_Channel(TEditorContext& context, TBandPages& pages, QWidget* parent)
    : TDetailDialog(context, pages.Band().Suffixed("F_Channel"), pages.Band().channelDialogCaption, parent)
    , m_pages(pages)
    , m_band(pages.Band()) {
    m_no = AddNoRow();
    m_planChannel = AddNameRow(QStringLiteral("Plan CH"), "cxTE_PlanChannel");
    m_frequency =
        AddSpinRow(QStringLiteral("Frequency"), "cxSE_Frequency", 40.0, 970.0, 2, QStringLiteral(" MHz"), 0.25);
    if (m_band.hasSystemAndProfile) {
        m_system =
            AddListRow(QStringLiteral("System"), "cxCB_System", {QStringLiteral("DVB-T"), QStringLiteral("DVB-T2")});
        m_profile =
            AddListRow(QStringLiteral("Profile"), "cxCB_Profile", {QStringLiteral("BASE"), QStringLiteral("LITE")});
    }
    m_bandwidth = AddListRow(QStringLiteral("Bandwidth"), "cxCB_Bandwidth", m_band.bandwidthItems);
    m_name = AddNameRow(QStringLiteral("Channel"), "cxTE_Channel");
    m_service = TServiceRows::Add(*this);
    Finish(QStringLiteral("cxButton1"));
    onOk = [this] { return cxButton1Click(); };
}

void TF_Channel::LoadRecord(int index) {
    const TBandChannel c = m_band.GetChannel(m_context.Db(), index);
    m_editIndex = index;
    LoadNo(m_no, index, m_band.ChannelCount(m_context.Db()));
    m_planChannel->Load(c.PlanChannel);
    m_frequency->SetStoredValue(c.Frequency, 3);
    m_bandwidth->SetCode(c.Bandwidth);
    if (m_system) {
        m_system->SetCode(c.System);
        m_profile->SetCode(c.Profile);
    }
    m_name->Load(c.Name);
    m_service.LoadPids(c.VideoPID, c.AudioPID, c.PCRPID);
    m_service.LoadCodes(c.Radio, c.VideoCodec, c.AudioCodec);
    setWindowTitle(QString::fromStdString(RecordCaption(m_context.Texts(), TextId::ChannelCaption, index)));
}

bool TF_Channel::cxButton1Click() {
    // Every PID is checked before anything is stored: a refused OK changes nothing.
    const auto pids = ReadLow16Fields(m_service.Pids(), m_context.Prompter(), this);
    if (!pids)
        return false;

    TDatabase& db = m_context.Db();
    m_context.MarkModified();
    TBandChannel c = m_band.GetChannel(db, m_editIndex);
    m_planChannel->Store(c.PlanChannel);
    c.Frequency = static_cast<std::uint32_t>(m_frequency->StoredValue());
    c.Bandwidth = static_cast<std::uint8_t>(m_bandwidth->Code());
    if (m_system) {
        c.Profile = static_cast<std::uint8_t>(m_profile->Code());
        c.System = static_cast<std::uint8_t>(m_system->Code());
    }
    m_name->Store(c.Name);
    c.VideoPID = (*pids)[0];
    c.AudioPID = (*pids)[1];
    c.PCRPID = (*pids)[2];
    c.Radio = static_cast<std::uint8_t>(m_service.radio->Code());
    c.VideoCodec = static_cast<std::uint8_t>(m_service.videoCodec->Code());
    c.AudioCodec = static_cast<std::uint8_t>(m_service.audioCodec->Code());
    m_band.PutChannel(db, m_editIndex, c);

    PlaceRecord(m_pages.ChannelGridPage(), m_editIndex, m_no,
                [this, &db](std::size_t from, std::size_t to) { m_band.MoveChannel(db, from, to); });
    return true;
}
