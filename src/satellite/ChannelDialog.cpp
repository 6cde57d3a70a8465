#include "ChannelDialog.h"

#include "CodeCombo.h"
#include "Database.h"
#include "DatabaseOps.h"
#include "EditorContext.h"
#include "IntegerFields.h"
#include "NameEdit.h"
#include "Prompter.h"
#include "SatellitePages.h"
#include "SpinEdit.h"
#include "TextConstants.h"
#include "ValueLabels.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

QLineEdit* NumberField(const char* objectName, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

} // namespace

TF_Channels::TF_Channels(TEditorContext& context, TSatellitePages& pages, QWidget* parent)
    : TDetailDialog(QStringLiteral("F_Channels"), QStringLiteral("Channel Details"), parent)
    , m_context(context)
    , m_pages(pages) {
    m_tpIndexMap.reserve(TDatabase::TPCapacity);
    m_no = new TSpinEdit(this);
    m_no->setObjectName(QStringLiteral("cxSE_No"));
    m_no->Configure(1, 1, 0);
    AddRow(QStringLiteral("No"), m_no);
    m_satellite = new TCodeCombo(this);
    m_satellite->setObjectName(QStringLiteral("cxCB_Satellite"));
    AddRow(QStringLiteral("Satellite"), m_satellite);
    m_tp = new QComboBox(this);
    m_tp->setObjectName(QStringLiteral("cxCB_TP"));
    m_tp->setMaxVisibleItems(20);
    AddRow(QStringLiteral("Transponder"), m_tp);
    m_name = new TNameEdit(this);
    m_name->setObjectName(QStringLiteral("cxTE_Channel"));
    AddRow(QStringLiteral("Channel"), m_name);
    m_sid = NumberField("cxTE_SID", this);
    AddRow(QStringLiteral("SID"), m_sid);
    m_videoPid = NumberField("cxTE_VideoPID", this);
    AddRow(QStringLiteral("Video PID"), m_videoPid);
    m_audioPid = NumberField("cxTE_AudioPID", this);
    AddRow(QStringLiteral("Audio PID"), m_audioPid);
    m_pcrPid = NumberField("cxTE_PCRPID", this);
    AddRow(QStringLiteral("PCR PID"), m_pcrPid);
    m_radio = new TCodeCombo(this);
    m_radio->setObjectName(QStringLiteral("cxCB_Radio"));
    m_radio->SetItems({QStringLiteral("TV"), QStringLiteral("RADIO")});
    AddRow(QStringLiteral("TV / Radio"), m_radio);
    m_videoCodec = new TCodeCombo(this);
    m_videoCodec->setObjectName(QStringLiteral("cxCB_VideoCodec"));
    m_videoCodec->SetItems({QStringLiteral("MPEG2"), QStringLiteral("H.264")});
    AddRow(QStringLiteral("Video Codec"), m_videoCodec);
    m_audioCodec = new TCodeCombo(this);
    m_audioCodec->setObjectName(QStringLiteral("cxCB_AudioCodec"));
    // The positions are the codes, so the repeated texts keep codes of their own.
    m_audioCodec->SetItems({QStringLiteral("?"), QStringLiteral("MPEG"), QStringLiteral("AC3"), QStringLiteral("MPEG"),
                            QStringLiteral("MPEG4"), QStringLiteral("AAC"), QStringLiteral("AC3P"),
                            QStringLiteral("AC3")});
    AddRow(QStringLiteral("Audio Codec"), m_audioCodec);
    Finish(QStringLiteral("cxButton1"));
    onOk = [this] { return cxButton1Click(); };

    // Only the user's own choice of satellite picks that satellite's first transponder.
    connect(m_satellite, &QComboBox::activated, this, [this] {
        m_satelliteChanged = true;
        cxCB_SatellitePropertiesChange();
        if (m_tp->count() > 0)
            m_tp->setCurrentIndex(0);
    });
}

void TF_Channels::BuildTPList(int satellite) {
    const TDatabase& db = m_context.Db();
    m_tp->clear();
    m_tpIndexMap.clear();
    QStringList items;
    for (std::size_t i = 0; i < db.TPCount; ++i) {
        if (db.TPList[i].SatIndex == satellite) {
            items << QString::fromStdString(TPText(db, i));
            m_tpIndexMap.push_back(static_cast<std::int32_t>(i));
        }
    }
    m_tp->addItems(items);
    m_tp->setCurrentIndex(-1);
}

void TF_Channels::cxCB_SatellitePropertiesChange() {
    // Without a chosen item the list follows the satellite code the channel's transponder names.
    BuildTPList(m_satellite->Code());
}

int TF_Channels::FindTPItem(int tp) const {
    for (int k = static_cast<int>(m_tpIndexMap.size()) - 1; k >= 0; --k) {
        if (m_tpIndexMap[static_cast<std::size_t>(k)] == tp)
            return k;
    }
    return -1;
}

void TF_Channels::LoadRecord(int index) {
    const TDatabase& db = m_context.Db();
    const TChannelSRec& r = db.ChannelsS.at(static_cast<std::size_t>(index));
    m_editIndex = index;
    m_satelliteChanged = false;
    m_no->Configure(1, db.ChannelSCount, 0);
    m_no->SetStoredValue(index + 1);
    QStringList satellites;
    for (std::size_t i = 0; i < db.SatCount; ++i)
        satellites << FromLatin1Bytes(NameToStr(db.SatList[i].Name));
    m_satellite->SetItems(satellites);
    // A transponder reference beyond the list names no satellite and no transponder.
    const int satellite = r.TPIndex < db.TPCount ? db.TPList[r.TPIndex].SatIndex : -1;
    m_satellite->SetCode(satellite);
    cxCB_SatellitePropertiesChange(); // rebuilt even when the satellite item did not change
    m_tp->setCurrentIndex(FindTPItem(r.TPIndex));
    m_name->Load(r.Name);
    m_sid->setText(QString::number(r.SID));
    m_videoPid->setText(QString::number(r.VideoPID));
    m_audioPid->setText(QString::number(r.AudioPID));
    m_pcrPid->setText(QString::number(r.PCRPID));
    m_radio->SetCode(r.Radio);
    m_videoCodec->SetCode(r.VideoCodec);
    m_audioCodec->SetCode(r.AudioCodec);
    setWindowTitle(QString::fromStdString(RecordCaption(m_context.Texts(), TextId::ChannelCaption, index)));
}

bool TF_Channels::cxButton1Click() {
    TDatabase& db = m_context.Db();
    TChannelSRec& r = db.ChannelsS.at(static_cast<std::size_t>(m_editIndex));

    // Everything is checked before anything is stored: a refused OK changes nothing.
    int tpIndex = r.TPIndex;
    if (m_tp->currentIndex() >= 0) {
        tpIndex = m_tpIndexMap[static_cast<std::size_t>(m_tp->currentIndex())];
    } else if (m_satelliteChanged) {
        m_context.Prompter().Inform(this, windowTitle(),
                                    QStringLiteral("The chosen satellite has no transponder. Choose another "
                                                   "satellite, or add a transponder to this one first."));
        return false;
    }
    const auto values = ReadLow16Fields({m_sid, m_videoPid, m_audioPid, m_pcrPid}, m_context.Prompter(), this);
    if (!values)
        return false;

    m_context.MarkModified();
    r.TPIndex = static_cast<std::uint16_t>(tpIndex);
    m_name->Store(r.Name);
    r.SID = (*values)[0];
    r.VideoPID = (*values)[1];
    r.AudioPID = (*values)[2];
    r.PCRPID = (*values)[3];
    r.Radio = static_cast<std::uint8_t>(m_radio->Code());
    r.VideoCodec = static_cast<std::uint8_t>(m_videoCodec->Code());
    r.AudioCodec = static_cast<std::uint8_t>(m_audioCodec->Code());

    const int n = static_cast<int>(m_no->StoredValue()) - 1;
    if (n == m_editIndex) {
        m_pages.ChannelPage().FillRow(m_editIndex);
    } else {
        MoveChannelS(db, static_cast<std::size_t>(m_editIndex), static_cast<std::size_t>(n));
        m_pages.ChannelPage().Rebuild();
        m_pages.ChannelPage().FocusRecord(n);
    }
    return true;
}
