#include "satellite/SatellitePages.h"

#include "database/Database.h"
#include "database/DatabaseOps.h"
#include "database/TextConstants.h"
#include "satellite/ChannelDialog.h"
#include "satellite/LNBDialog.h"
#include "satellite/SatDialog.h"
#include "satellite/TPDialog.h"
#include "widgets/Prompter.h"

#include <QAction>
#include <QMenu>

namespace sat {

using namespace db;
using namespace widgets;
using namespace editor;

namespace {

TGridView* MakeGrid(const char* objectName) {
    auto* grid = new TGridView;
    grid->setObjectName(QString::fromLatin1(objectName));
    return grid;
}

} // namespace

TSatellitePages::TSatellitePages(TEditorContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context) {
    m_lnb = std::make_unique<TGridPage>(context, MakeGrid("cxGTV_LNB"), GridTable(TGridId::LNB));
    m_sat = std::make_unique<TGridPage>(context, MakeGrid("cxGTV_SAT"), GridTable(TGridId::SAT));
    m_tp = std::make_unique<TGridPage>(context, MakeGrid("cxGTV_TP"), GridTable(TGridId::TP));
    m_channel = std::make_unique<TGridPage>(context, MakeGrid("cxGTV_Channel"), GridTable(TGridId::Channel));
    TGridView* lnb = cxGTV_LNB();
    TGridView* sat = cxGTV_SAT();
    TGridView* tp = cxGTV_TP();
    TGridView* channel = cxGTV_Channel();
    tp->SetFilteringEnabled(true);
    channel->SetFilteringEnabled(true);
    channel->SetMultiSelect(true);
    channel->SetEmptyText(QStringLiteral("  "));
    // Satellites, transponders and channels can be moved; LNBs stay in place.
    m_sat->EnableMoving("satellite", "satellites");
    m_tp->EnableMoving("transponder", "transponders");
    m_channel->EnableMoving("channel", "channels");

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

TSatellitePages::~TSatellitePages() = default;

void TSatellitePages::SetDialogs(TF_LNB* lnb, TF_SAT* sat, TF_TP* tp, TF_Channels* channels) {
    m_lnbDialog = lnb;
    m_satDialog = sat;
    m_tpDialog = tp;
    m_channelDialog = channels;
}

TGridPage* TSatellitePages::PageOf(TListId list) {
    for (TGridPage* page : {m_lnb.get(), m_sat.get(), m_tp.get(), m_channel.get()}) {
        if (page->Table().list == list)
            return page;
    }
    return nullptr;
}

template <class Dialog>
void TSatellitePages::Open(Dialog* dialog, int index) {
    if (!dialog || index < 0)
        return;
    dialog->LoadRecord(index);
    m_context.ShowModal(dialog);
}

int TSatellitePages::Insert(TListId list, const char* label, int (*insert)(TDatabase&)) {
    const TDatabase& db = m_context.Db();
    switch (CheckInsert(db, list)) {
    case TInsertCheck::Full:
        return -1; // a full list takes nothing, without a word
    case TInsertCheck::NoParent:
        m_context.Prompter().Inform(
            m_context.Window(), {},
            list == TListId::Transponders
                ? QStringLiteral("A transponder belongs to a satellite: add a satellite first.")
                : QStringLiteral("A channel belongs to a transponder: add a transponder first."));
        return -1;
    case TInsertCheck::Ok:
        break;
    }
    const int index = static_cast<int>(PageOf(list)->Table().count(PageOf(list)->CellContext()));
    m_context.Apply({label,
                     {TTouched::Appended(list, index)},
                     [insert](TDatabase& d) { insert(d); },
                     TFocus::OnRecord(list, index)});
    return index;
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
    Open(m_satDialog, Insert(TListId::Satellites, "insert satellite", &InsertSatellite));
}

void TSatellitePages::Insert2Click() {
    Open(m_tpDialog, Insert(TListId::Transponders, "insert transponder", &InsertTP));
}

void TSatellitePages::Insert3Click() {
    Open(m_channelDialog, Insert(TListId::ChannelsS, "insert channel", &InsertChannelS));
}

void TSatellitePages::DeleteSatelitte1Click() {
    const int index = cxGTV_SAT()->FocusedRecordIndex();
    if (index < 0 || !m_context.Prompter().Confirm(
                         m_context.Window(),
                         QString::fromStdString(TwoLineMessage(m_context.Texts(), TextId::DelSat1, TextId::DelSat2))))
        return;
    m_context.Apply({"delete satellite",
                     {TTouched::Changed(TListId::Satellites), TTouched::Changed(TListId::Transponders),
                      TTouched::Changed(TListId::ChannelsS)},
                     [index](TDatabase& db) { DeleteSatellite(db, static_cast<std::size_t>(index)); },
                     TFocus::SameRowOf(TListId::Satellites),
                     index});
}

void TSatellitePages::Delete1Click() {
    const int index = cxGTV_TP()->FocusedRecordIndex();
    if (index < 0 || !m_context.Prompter().Confirm(
                         m_context.Window(),
                         QString::fromStdString(TwoLineMessage(m_context.Texts(), TextId::DelTP1, TextId::DelTP2))))
        return;
    m_context.Apply({"delete transponder",
                     {TTouched::Changed(TListId::Transponders), TTouched::Changed(TListId::ChannelsS)},
                     [index](TDatabase& db) { DeleteTP(db, static_cast<std::size_t>(index)); },
                     TFocus::SameRowOf(TListId::Transponders),
                     index});
}

void TSatellitePages::Delete2Click() {
    m_channel->DeleteSelected(QString::fromStdString(m_context.Texts().Text(TextId::DelChan1)), "channels",
                              [](TDatabase& db, const std::vector<int>& records) { DeleteChannelsS(db, records); });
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

void TSatellitePages::RefreshAll() {
    m_lnb->RebuildAndFit();
    m_sat->RebuildAndFit();
    m_tp->RebuildAndFit();
    m_channel->RebuildAndFit();
}

void TSatellitePages::Refresh(std::span<const TTouched> touched) {
    for (TGridPage* page : {m_lnb.get(), m_sat.get(), m_tp.get(), m_channel.get()})
        page->Refresh(touched);
}

} // namespace sat
