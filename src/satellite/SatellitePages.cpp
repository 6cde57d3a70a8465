#include "SatellitePages.h"

#include "ChannelDialog.h"
#include "Database.h"
#include "DatabaseOps.h"
#include "LNBDialog.h"
#include "NameEdit.h"
#include "Prompter.h"
#include "SatDialog.h"
#include "TPDialog.h"
#include "TextCodec.h"
#include "TextConstants.h"
#include "ValueLabels.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr auto kRight = Qt::AlignRight;
constexpr auto kLeft = Qt::AlignLeft;
constexpr auto kCentre = Qt::AlignHCenter;

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

TGridView* MakeGrid(const char* objectName, std::vector<TGridColumn> columns) {
    auto* grid = new TGridView;
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->SetColumns(std::move(columns));
    return grid;
}

} // namespace

TSatellitePages::TSatellitePages(TEditorContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context) {
    TDatabase& db = context.Db();

    auto* lnb = MakeGrid("cxGTV_LNB", {
                                          {"No", TColumnKind::Integer, kRight, {}},
                                          {"LNB Name", TColumnKind::Text, kLeft, {}},
                                          {"LNB Type", TColumnKind::Text, kCentre, {}},
                                          {"Switch Freq", TColumnKind::Integer, kRight, "0 MHz"},
                                          {"LO1 Freq", TColumnKind::Integer, kRight, "0 MHz"},
                                          {"LO2 Freq", TColumnKind::Integer, kRight, "0 MHz"},
                                          {"LO3 Freq", TColumnKind::Integer, kRight, "0 MHz"},
                                          {"LO4 Freq", TColumnKind::Integer, kRight, "0 MHz"},
                                          {"Circular", TColumnKind::Text, kCentre, {}},
                                          {"Power", TColumnKind::Text, kCentre, {}},
                                          {"User LNB", TColumnKind::Text, kCentre, {}},
                                      });
    auto* sat = MakeGrid("cxGTV_SAT", {
                                          {"No", TColumnKind::Integer, kRight, {}},
                                          {"SAT Name", TColumnKind::Text, kLeft, {}},
                                          {"LNB", TColumnKind::Text, kCentre, {}},
                                          {"DiseqC Type", TColumnKind::Text, kCentre, {}},
                                          {"DiseqC Port", TColumnKind::Text, kCentre, {}},
                                          {"Power", TColumnKind::Text, kCentre, {}},
                                          {"Orbit", TColumnKind::Text, kRight, {}},
                                      });
    auto* tp = MakeGrid("cxGTV_TP", {
                                        {"No", TColumnKind::Integer, kRight, {}},
                                        {"Satellite", TColumnKind::Text, kLeft, {}},
                                        {"Network", TColumnKind::Text, kLeft, {}},
                                        {"Frequency", TColumnKind::Integer, kRight, {}},
                                        {"Symbol Rate", TColumnKind::Integer, kRight, {}},
                                        {"Polarity", TColumnKind::Text, kCentre, {}},
                                    });
    auto* channel = MakeGrid("cxGTV_Channel", {
                                                  {"No", TColumnKind::Integer, kRight, {}},
                                                  {"Satellite", TColumnKind::Text, kLeft, {}},
                                                  {"TP", TColumnKind::Text, kCentre, {}},
                                                  {"Channel", TColumnKind::Text, kLeft, {}},
                                                  {"SID", TColumnKind::Text, kRight, {}},
                                                  {"Video PID", TColumnKind::Integer, kRight, {}},
                                                  {"Audio PID", TColumnKind::Integer, kRight, {}},
                                                  {"PCR PID", TColumnKind::Integer, kRight, {}},
                                                  {"TV / Radio", TColumnKind::Text, kCentre, {}},
                                                  {"Video Codec", TColumnKind::Text, kCentre, {}},
                                                  {"Audio Codec", TColumnKind::Text, kCentre, {}},
                                                  {"$", TColumnKind::Text, kLeft, {}},
                                              });
    tp->SetFilteringEnabled(true);
    tp->SetTypeAheadColumn(1); // "Satellite"
    channel->SetFilteringEnabled(true);
    channel->SetMultiSelect(true);
    channel->SetTypeAheadColumn(3); // "Channel"
    channel->SetEmptyText(QStringLiteral("  "));

    m_lnb = std::make_unique<TGridPage>(
        lnb, [&db] { return int(db.LNBCount); }, [this](int i) { FillLNBRow(i); });
    m_sat = std::make_unique<TGridPage>(
        sat, [&db] { return int(db.SatCount); }, [this](int i) { FillSATRow(i); });
    m_tp = std::make_unique<TGridPage>(
        tp, [&db] { return int(db.TPCount); }, [this](int i) { FillTPRow(i); });
    m_channel = std::make_unique<TGridPage>(
        channel, [&db] { return int(db.ChannelSCount); }, [this](int i) { FillChannelRow(i); });

    m_pmSatellites =
        MakeGridMenu(sat, "pmSatellites", {"Insert1", "DeleteSatelitte1", "Edit1"},
                     {[this] { Insert1Click(); }, [this] { DeleteSatelitte1Click(); }, [this] { Edit1Click(); }},
                     [this] { pmSatellitesPopup(); });
    m_pmTPs = MakeGridMenu(tp, "pmTPs", {"Insert2", "Delete1", "Edit2"},
                           {[this] { Insert2Click(); }, [this] { Delete1Click(); }, [this] { Edit2Click(); }},
                           [this] { pmTPsPopup(); });
    m_pmChannels = MakeGridMenu(channel, "pmChannels", {"Insert3", "Delete2", "Edit3"},
                                {[this] { Insert3Click(); }, [this] { Delete2Click(); }, [this] { Edit3Click(); }},
                                [this] { pmChannelsPopup(); });
    connect(lnb, &TGridView::RecordDoubleClicked, this, &TSatellitePages::cxGTV_LNBCellDblClick);
    lnb->SetCommandHandler([this](TGridView::Command command) {
        if (command == TGridView::Command::Edit) // LNBs are never inserted or deleted
            cxGTV_LNBCellDblClick();
    });
    connect(sat, &TGridView::RecordDoubleClicked, this, &TSatellitePages::Edit1Click);
    connect(tp, &TGridView::RecordDoubleClicked, this, &TSatellitePages::Edit2Click);
    connect(channel, &TGridView::RecordDoubleClicked, this, &TSatellitePages::Edit3Click);
}

void TSatellitePages::SetDialogs(TF_LNB* lnb, TF_SAT* sat, TF_TP* tp, TF_Channels* channels) {
    m_lnbDialog = lnb;
    m_satDialog = sat;
    m_tpDialog = tp;
    m_channelDialog = channels;
}

template <class Dialog>
void TSatellitePages::Open(Dialog* dialog, int index) {
    if (!dialog || index < 0)
        return;
    dialog->LoadRecord(index);
    m_context.ShowModal(dialog);
}

void TSatellitePages::pmSatellitesPopup() {
    EnableGridMenu(m_pmSatellites, cxGTV_SAT());
}

void TSatellitePages::pmTPsPopup() {
    EnableGridMenu(m_pmTPs, cxGTV_TP());
}

void TSatellitePages::pmChannelsPopup() {
    EnableGridMenu(m_pmChannels, cxGTV_Channel());
}

void TSatellitePages::Insert1Click() {
    TDatabase& db = m_context.Db();
    if (db.SatCount >= TDatabase::SatCapacity)
        return;
    m_context.MarkModified();
    const int index = InsertSatellite(db);
    m_sat->AppendRow();
    m_sat->FocusRecord(index);
    m_context.UpdateCounters();
    Open(m_satDialog, index);
}

void TSatellitePages::Insert2Click() {
    TDatabase& db = m_context.Db();
    if (db.TPCount >= TDatabase::TPCapacity)
        return;
    if (db.SatCount == 0) {
        m_context.Prompter().Inform(m_context.Window(), {},
                                    QStringLiteral("A transponder belongs to a satellite: add a satellite first."));
        return;
    }
    m_context.MarkModified();
    const int index = InsertTP(db);
    m_tp->AppendRow();
    m_context.UpdateCounters();
    m_tp->FocusRecord(index);
    Open(m_tpDialog, index);
}

void TSatellitePages::Insert3Click() {
    TDatabase& db = m_context.Db();
    if (db.ChannelSCount >= TDatabase::ChannelSCapacity)
        return;
    if (db.TPCount == 0) {
        m_context.Prompter().Inform(m_context.Window(), {},
                                    QStringLiteral("A channel belongs to a transponder: add a transponder first."));
        return;
    }
    m_context.MarkModified();
    const int index = InsertChannelS(db);
    m_channel->AppendRow();
    m_context.UpdateCounters();
    m_channel->FocusRecord(index);
    Open(m_channelDialog, index);
}

void TSatellitePages::DeleteSatelitte1Click() {
    const int index = cxGTV_SAT()->FocusedRecordIndex();
    if (index < 0 || !m_context.Prompter().Confirm(
                         m_context.Window(),
                         QString::fromStdString(TwoLineMessage(m_context.Texts(), TextId::DelSat1, TextId::DelSat2))))
        return;
    m_context.MarkModified();
    DeleteSatellite(m_context.Db(), static_cast<std::size_t>(index));
    m_channel->Rebuild();
    m_tp->Rebuild();
    m_sat->Rebuild();
    m_context.UpdateCounters();
}

void TSatellitePages::Delete1Click() {
    const int index = cxGTV_TP()->FocusedRecordIndex();
    if (index < 0 || !m_context.Prompter().Confirm(
                         m_context.Window(),
                         QString::fromStdString(TwoLineMessage(m_context.Texts(), TextId::DelTP1, TextId::DelTP2))))
        return;
    m_context.MarkModified();
    DeleteTP(m_context.Db(), static_cast<std::size_t>(index));
    m_channel->Rebuild();
    m_tp->Rebuild();
    m_context.UpdateCounters();
}

void TSatellitePages::Delete2Click() {
    m_channel->DeleteSelected(m_context, QString::fromStdString(m_context.Texts().Text(TextId::DelChan1)),
                              [this](const std::vector<int>& records) { DeleteChannelsS(m_context.Db(), records); });
}

void TSatellitePages::Edit1Click() {
    Open(m_satDialog, cxGTV_SAT()->FocusedRecordIndex());
}

void TSatellitePages::Edit2Click() {
    Open(m_tpDialog, cxGTV_TP()->FocusedRecordIndex());
}

void TSatellitePages::Edit3Click() {
    Open(m_channelDialog, cxGTV_Channel()->FocusedRecordIndex());
}

void TSatellitePages::cxGTV_LNBCellDblClick() {
    Open(m_lnbDialog, cxGTV_LNB()->FocusedRecordIndex());
}

TSatellitePages::~TSatellitePages() = default;

void TSatellitePages::FillLNBRow(int index) {
    const TLNBRec& r = m_context.Db().LNBList.at(static_cast<std::size_t>(index));
    const TTextConstants& texts = m_context.Texts();
    TGridView* g = cxGTV_LNB();
    g->SetValue(index, 0, index + 1);
    g->SetValue(index, 1, NameText(r.Name));
    g->SetValue(index, 2, Text(LNBTypeText(r.LNBType)));
    g->SetValue(index, 3, r.SwitchFreq);
    g->SetValue(index, 4, r.LO1Freq);
    g->SetValue(index, 5, r.LO2Freq);
    g->SetValue(index, 6, r.LO3Freq);
    g->SetValue(index, 7, r.LO4Freq);
    g->SetValue(index, 8, Text(texts.Text(r.Circular == 1 ? TextId::YES : TextId::NO)));
    g->SetValue(index, 9, Text(LNBPowerText(r.LNBPower)));
    g->SetValue(index, 10, Text(texts.Text(r.UserLNB == 1 ? TextId::YES : TextId::NO)));
}

void TSatellitePages::FillSATRow(int index) {
    const TDatabase& db = m_context.Db();
    const TSATRec& r = db.SatList.at(static_cast<std::size_t>(index));
    TGridView* g = cxGTV_SAT();
    g->SetValue(index, 0, index + 1);
    g->SetValue(index, 1, NameText(r.Name));
    // A reference beyond the list (a loaded file may hold one) names nothing.
    g->SetValue(index, 2, r.LNBIndex < db.LNBCount ? NameText(db.LNBList[r.LNBIndex].Name) : QString());
    g->SetValue(index, 3, Text(DiseqcTypeText(r.DiseqcType)));
    g->SetValue(index, 4, Text(DiseqcPortText(r.DiseqcType, r.DiseqcPort)));
    g->SetValue(index, 5, Text(LNBPowerText(r.LNBPower)));
    g->SetValue(index, 6, Text(OrbitText(r.Orbit, m_context.Locale().decimalPoint().toStdString())));
}

void TSatellitePages::FillTPRow(int index) {
    const TDatabase& db = m_context.Db();
    const TTPRec& r = db.TPList.at(static_cast<std::size_t>(index));
    TGridView* g = cxGTV_TP();
    g->SetValue(index, 0, index + 1);
    g->SetValue(index, 1, r.SatIndex < db.SatCount ? NameText(db.SatList[r.SatIndex].Name) : QString());
    g->SetValue(index, 2, NameText(r.Network));
    g->SetValue(index, 3, r.Frequency);
    g->SetValue(index, 4, r.SymbolRate);
    g->SetValue(index, 5, Text(PolarityText(r.Polarity)));
}

void TSatellitePages::FillChannelRow(int index) {
    const TDatabase& db = m_context.Db();
    const TChannelSRec& r = db.ChannelsS.at(static_cast<std::size_t>(index));
    const TTextConstants& texts = m_context.Texts();
    TGridView* g = cxGTV_Channel();
    QString satellite;
    QString tp;
    if (r.TPIndex < db.TPCount) {
        const TTPRec& t = db.TPList[r.TPIndex];
        if (t.SatIndex < db.SatCount)
            satellite = NameText(db.SatList[t.SatIndex].Name);
        tp = Text(TPText(db, r.TPIndex));
    }
    g->SetValue(index, 0, index + 1);
    g->SetValue(index, 1, satellite);
    g->SetValue(index, 2, tp);
    g->SetValue(index, 3, NameText(r.Name));
    g->SetValue(index, 4, QString::number(r.SID));
    g->SetValue(index, 5, r.VideoPID);
    g->SetValue(index, 6, r.AudioPID);
    g->SetValue(index, 7, r.PCRPID);
    g->SetValue(index, 8, Text(texts.Text(r.Radio != 0 ? TextId::RADIO : TextId::TV)));
    g->SetValue(index, 9, Text(VideoCodecText(r.VideoCodec)));
    g->SetValue(index, 10, Text(AudioCodecText(r.AudioCodec)));
    g->SetValue(index, 11, r.Scrambled != 0 ? QStringLiteral("$") : QStringLiteral("FTA"));
}

void TSatellitePages::RefreshAll() {
    m_lnb->RebuildAndFit();
    m_sat->RebuildAndFit();
    m_tp->RebuildAndFit();
    m_channel->RebuildAndFit();
}
