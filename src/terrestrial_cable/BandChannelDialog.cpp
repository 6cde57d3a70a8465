#include "BandChannelDialog.h"

#include "BandPages.h"
#include "CodeCombo.h"
#include "EditorContext.h"
#include "IntegerFields.h"
#include "NameEdit.h"
#include "SpinEdit.h"
#include "TextConstants.h"

#include <QLineEdit>

namespace {

TCodeCombo* List(const char* objectName, const QStringList& items, QWidget* parent) {
    auto* c = new TCodeCombo(parent);
    c->setObjectName(QString::fromLatin1(objectName));
    c->SetItems(items);
    return c;
}

QLineEdit* NumberField(const char* objectName, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

} // namespace

TF_Channel::TF_Channel(TEditorContext& context, TBandPages& pages, QWidget* parent)
    : TDetailDialog(pages.Band().Suffixed("F_Channel"), pages.Band().channelDialogCaption, parent)
    , m_context(context)
    , m_pages(pages)
    , m_band(pages.Band()) {
    m_no = new TSpinEdit(this);
    m_no->setObjectName(QStringLiteral("cxSE_No"));
    m_no->Configure(1, 1, 0);
    AddRow(QStringLiteral("No"), m_no);
    m_planChannel = new TNameEdit(this);
    m_planChannel->setObjectName(QStringLiteral("cxTE_PlanChannel"));
    AddRow(QStringLiteral("Plan CH"), m_planChannel);
    m_frequency = new TSpinEdit(this);
    m_frequency->setObjectName(QStringLiteral("cxSE_Frequency"));
    m_frequency->Configure(40.0, 970.0, 2, QStringLiteral(" MHz"), 0.25);
    AddRow(QStringLiteral("Frequency"), m_frequency);
    if (m_band.hasSystemAndProfile) {
        m_system = List("cxCB_System", {QStringLiteral("DVB-T"), QStringLiteral("DVB-T2")}, this);
        AddRow(QStringLiteral("System"), m_system);
        m_profile = List("cxCB_Profile", {QStringLiteral("BASE"), QStringLiteral("LITE")}, this);
        AddRow(QStringLiteral("Profile"), m_profile);
    }
    m_bandwidth = List("cxCB_Bandwidth", m_band.bandwidthItems, this);
    AddRow(QStringLiteral("Bandwidth"), m_bandwidth);
    m_name = new TNameEdit(this);
    m_name->setObjectName(QStringLiteral("cxTE_Channel"));
    AddRow(QStringLiteral("Channel"), m_name);
    m_videoPid = NumberField("cxTE_VideoPID", this);
    AddRow(QStringLiteral("Video PID"), m_videoPid);
    m_audioPid = NumberField("cxTE_AudioPID", this);
    AddRow(QStringLiteral("Audio PID"), m_audioPid);
    m_pcrPid = NumberField("cxTE_PCRPID", this);
    AddRow(QStringLiteral("PCR PID"), m_pcrPid);
    m_radio = List("cxCB_Radio", {QStringLiteral("TV"), QStringLiteral("RADIO")}, this);
    AddRow(QStringLiteral("TV / Radio"), m_radio);
    m_videoCodec = List("cxCB_VideoCodec", {QStringLiteral("MPEG2"), QStringLiteral("H.264")}, this);
    AddRow(QStringLiteral("Video Codec"), m_videoCodec);
    m_audioCodec = List("cxCB_AudioCodec",
                        {QStringLiteral("?"), QStringLiteral("MPEG"), QStringLiteral("AC3"), QStringLiteral("MPEG"),
                         QStringLiteral("MPEG4"), QStringLiteral("AAC"), QStringLiteral("AC3P"), QStringLiteral("AC3")},
                        this);
    AddRow(QStringLiteral("Audio Codec"), m_audioCodec);
    Finish(QStringLiteral("cxButton1"));
    onOk = [this] { return cxButton1Click(); };
}

void TF_Channel::LoadRecord(int index) {
    const TBandChannel c = m_band.GetChannel(m_context.Db(), index);
    m_editIndex = index;
    m_no->Configure(1, m_band.ChannelCount(m_context.Db()), 0);
    m_no->SetStoredValue(index + 1);
    m_planChannel->Load(c.PlanChannel);
    m_frequency->SetStoredValue(c.Frequency, 3);
    m_bandwidth->SetCode(c.Bandwidth);
    if (m_system) {
        m_system->SetCode(c.System);
        m_profile->SetCode(c.Profile);
    }
    m_name->Load(c.Name);
    m_videoPid->setText(QString::number(c.VideoPID));
    m_audioPid->setText(QString::number(c.AudioPID));
    m_pcrPid->setText(QString::number(c.PCRPID));
    m_radio->SetCode(c.Radio);
    m_videoCodec->SetCode(c.VideoCodec);
    m_audioCodec->SetCode(c.AudioCodec);
    setWindowTitle(QString::fromStdString(RecordCaption(m_context.Texts(), TextId::ChannelCaption, index)));
}

bool TF_Channel::cxButton1Click() {
    // Every PID is checked before anything is stored: a refused OK changes nothing.
    const auto pids = ReadLow16Fields({m_videoPid, m_audioPid, m_pcrPid}, m_context.Prompter(), this);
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
    c.Radio = static_cast<std::uint8_t>(m_radio->Code());
    c.VideoCodec = static_cast<std::uint8_t>(m_videoCodec->Code());
    c.AudioCodec = static_cast<std::uint8_t>(m_audioCodec->Code());
    m_band.PutChannel(db, m_editIndex, c);

    const int n = static_cast<int>(m_no->StoredValue()) - 1;
    if (n == m_editIndex) {
        m_pages.ChannelGridPage().FillRow(m_editIndex);
    } else {
        m_band.MoveChannel(db, static_cast<std::size_t>(m_editIndex), static_cast<std::size_t>(n));
        m_pages.ChannelGridPage().Rebuild();
        m_pages.ChannelGridPage().FocusRecord(n);
    }
    return true;
}
