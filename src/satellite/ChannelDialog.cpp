#include "satellite/ChannelDialog.h"

#include "database/Database.h"
#include "database/DatabaseOps.h"
#include "database/Edits.h"
#include "database/TextConstants.h"
#include "database/ValueLabels.h"
#include "editor/EditorContext.h"
#include "editor/NameFields.h"
#include "editor/ServiceRows.h"
#include "widgets/CodeCombo.h"
#include "widgets/IntegerFields.h"
#include "widgets/Prompter.h"
#include "widgets/SpinEdit.h"

#include <QComboBox>
#include <QLineEdit>

namespace sat {

using namespace db;
using namespace widgets;
using namespace editor;

// Each row's slot in the language files' [F_Channels] section (see TRowSlot): fixed for good.
constexpr TRowSlot kChannelSlots[] = {
    {"cxSE_No", 0},    {"cxCB_Satellite", 1},  {"cxCB_TP", 2},          {"cxTE_Channel", 3},
    {"cxTE_SID", 4},   {"cxTE_VideoPID", 5},   {"cxTE_AudioPID", 6},    {"cxTE_PCRPID", 7},
    {"cxCB_Radio", 8}, {"cxCB_VideoCodec", 9}, {"cxCB_AudioCodec", 10},
};

TF_Channels::TF_Channels(TEditorContext& context, QWidget* parent)
    : TDetailDialog(context, QStringLiteral("F_Channels"), QStringLiteral("Channel Details"), kChannelSlots, parent) {
    m_tpIndexMap.reserve(TDatabase::TPCapacity);
    m_no = AddNoRow();
    m_satellite = AddListRow(QStringLiteral("Satellite"), "cxCB_Satellite");
    m_tp = new QComboBox(this);
    m_tp->setObjectName(QStringLiteral("cxCB_TP"));
    m_tp->setMaxVisibleItems(20);
    AddRow(QStringLiteral("Transponder"), m_tp);
    m_name = AddNameRow(QStringLiteral("Channel"), "cxTE_Channel");
    m_sid = AddNumberRow(QStringLiteral("SID"), "cxTE_SID");
    m_service = TServiceRows::Add(*this);
    Finish(QStringLiteral("cxButton1"));
    onOk = [this] { return cxButton1Click(); };

    // Only the user's own choice of another satellite picks that satellite's first transponder. Coming
    // back to the channel's own satellite (the arrow keys pass through others on the way) brings back
    // its own transponder, so that looking around never moves the channel on OK.
    connect(m_satellite, &QComboBox::activated, this, [this](int item) {
        if (item == m_listedSatellite)
            return;
        cxCB_SatellitePropertiesChange();
        const int own = FindTPItem(m_loadedTP);
        m_satelliteChanged = own < 0;
        m_tp->setCurrentIndex(own >= 0 ? own : m_tp->count() > 0 ? 0 : -1);
    });
}

void TF_Channels::BuildTPList(int satellite) {
    const TDatabase& db = m_context.Db();
    m_listedSatellite = satellite;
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
    m_loadedTP = r.TPIndex;
    m_satelliteChanged = false;
    LoadNo(m_no, index, db.ChannelSCount);
    m_satellite->SetItems(NameTexts(db.SatList, db.SatCount));
    // A transponder reference beyond the list names no satellite and no transponder.
    const int satellite = r.TPIndex < db.TPCount ? db.TPList[r.TPIndex].SatIndex : -1;
    m_satellite->SetCode(satellite);
    cxCB_SatellitePropertiesChange(); // rebuilt even when the satellite item did not change
    m_tp->setCurrentIndex(FindTPItem(r.TPIndex));
    LoadName(*m_name, r.Name);
    m_sid->setText(QString::number(r.SID));
    m_service.Load(r);
    setWindowTitle(QString::fromStdString(RecordCaption(m_context.Texts(), TextId::ChannelCaption, index)));
}

bool TF_Channels::cxButton1Click() {
    TChannelSRec r = m_context.Db().ChannelsS.at(static_cast<std::size_t>(m_editIndex));

    // Everything is checked before anything is stored: a refused OK changes nothing.
    if (m_tp->currentIndex() >= 0) {
        r.TPIndex = static_cast<std::uint16_t>(m_tpIndexMap[static_cast<std::size_t>(m_tp->currentIndex())]);
    } else if (m_satelliteChanged) {
        m_context.Prompter().Inform(this, windowTitle(),
                                    QString::fromStdString(m_context.Texts().Text(TextId::SatelliteHasNoTransponder)));
        return false;
    }
    const auto values = ReadLow16Fields(QList<QLineEdit*>{m_sid} + m_service.Pids(), m_context.Prompter(), this);
    if (!values)
        return false;

    StoreName(*m_name, r.Name);
    r.SID = (*values)[0];
    m_service.Store(r, {(*values)[1], (*values)[2], (*values)[3]});
    const int index = m_editIndex;
    ApplyEdit(ChannelSEdit(index, r, NewPosition(m_no)));
    return true;
}

} // namespace sat
