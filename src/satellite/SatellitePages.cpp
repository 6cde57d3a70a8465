/*
 * Builds the four grid pages (LNB, satellite, transponder and satellite channel) and wires their
 * menus, double-clicks and commands. Insert and delete commands become TEdit values that are
 * applied through the editor context. Edit commands open detail dialogs obtained from the
 * factories given to SetDialogs; an empty factory yields no dialog. The constructor subscribes to
 * the session, so each applied change, except Reset and Clean, refreshes the pages from its
 * touched list, while RefreshAll rebuilds everything. Until SetDialogs has run, edits open nothing
 * and an insert still applies its new record but opens no dialog.
 */
#include "satellite/SatellitePages.h"

#include "database/Database.h"
#include "database/DatabaseOps.h"
#include "database/Edits.h"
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

// The object name set here is how each grid is told apart from the others.
TGridView* MakeGrid(const char* objectName) {
    auto* grid = new TGridView;
    grid->setObjectName(QString::fromLatin1(objectName));
    return grid;
}

} // namespace

TSatellitePages::TSatellitePages(TEditorContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context) {
    // Each page pairs a fresh grid with the column table of its list.
    m_lnb = std::make_unique<TGridPage>(context, MakeGrid("cxGTV_LNB"), GridTable(TGridId::LNB));
    m_sat = std::make_unique<TGridPage>(context, MakeGrid("cxGTV_SAT"), GridTable(TGridId::SAT));
    m_tp = std::make_unique<TGridPage>(context, MakeGrid("cxGTV_TP"), GridTable(TGridId::TP));
    m_channel = std::make_unique<TGridPage>(context, MakeGrid("cxGTV_Channel"), GridTable(TGridId::Channel));
    TGridView* lnb = cxGTV_LNB();
    TGridView* sat = cxGTV_SAT();
    TGridView* tp = cxGTV_TP();
    TGridView* channel = cxGTV_Channel();
    // Only the transponder and channel grids can be filtered.
    tp->SetFilteringEnabled(true);
    channel->SetFilteringEnabled(true);
    // Channels allow multiple selection because DeleteChannels works on the selection instead of
    // the focused record.
    channel->SetMultiSelect(true);
    channel->SetEmptyText(QStringLiteral("  "));
    // Satellites, transponders and channels can be moved; LNBs stay in place.
    m_sat->EnableMoving();
    m_tp->EnableMoving();
    m_channel->EnableMoving();

    // The action names and handlers pair up by position: insert, delete, edit. The last lambda
    // runs when the menu pops up, so items are enabled for the grid's current state.
    m_pmSatellites =
        MakeGridMenu(sat, "pmSatellites", {"Insert1", "DeleteSatelitte1", "Edit1"},
                     {[this] { InsertSatellite(); }, [this] { DeleteSatellite(); }, [this] { EditSatellite(); }},
                     [this] { pmSatellitesPopup(); });
    m_pmTPs =
        MakeGridMenu(tp, "pmTPs", {"Insert2", "Delete1", "Edit2"},
                     {[this] { InsertTransponder(); }, [this] { DeleteTransponder(); }, [this] { EditTransponder(); }},
                     [this] { pmTPsPopup(); });
    m_pmChannels = MakeGridMenu(channel, "pmChannels", {"Insert3", "Delete2", "Edit3"},
                                {[this] { InsertChannel(); }, [this] { DeleteChannels(); }, [this] { EditChannel(); }},
                                [this] { pmChannelsPopup(); });
    // Only the three movable grids get arrange and paste items; the LNB grid has no menu of its
    // own.
    m_sat->AddArrangeItems(m_pmSatellites);
    m_tp->AddArrangeItems(m_pmTPs);
    m_channel->AddArrangeItems(m_pmChannels);
    m_sat->EnablePasting(m_pmSatellites, QStringLiteral("PasteSatellites"), QStringLiteral("ImportCsvSatellites"));
    m_tp->EnablePasting(m_pmTPs, QStringLiteral("PasteTPs"), QStringLiteral("ImportCsvTPs"));
    m_channel->EnablePasting(m_pmChannels, QStringLiteral("PasteChannels"), QStringLiteral("ImportCsvChannels"));
    // The LNB grid offers editing only, by double-click or by its Edit command.
    connect(lnb, &TGridView::RecordDoubleClicked, this, &TSatellitePages::EditLNB);
    lnb->SetCommandHandler([this](TGridView::Command command) {
        if (command == TGridView::Command::Edit) // LNBs are never inserted or deleted
            EditLNB();
    });
    connect(sat, &TGridView::RecordDoubleClicked, this, &TSatellitePages::EditSatellite);
    connect(tp, &TGridView::RecordDoubleClicked, this, &TSatellitePages::EditTransponder);
    connect(channel, &TGridView::RecordDoubleClicked, this, &TSatellitePages::EditChannel);
    // The grids follow every change of the store.
    context.Session().Listen([this](const TChange& change) {
        if (change.kind != TChange::Kind::Reset && change.kind != TChange::Kind::Clean)
            Refresh(change.touched);
    });
}

TSatellitePages::~TSatellitePages() = default;

// The whole set is replaced at once, so a factory left out of `dialogs` becomes empty.
void TSatellitePages::SetDialogs(TDialogs dialogs) {
    m_dialogs = std::move(dialogs);
}

namespace {

// An empty factory gives nullptr, which Open treats as nothing to show.
template <class Dialog>
Dialog* Built(const std::function<Dialog*()>& dialog) {
    return dialog ? dialog() : nullptr;
}

} // namespace

// This is a linear search over the four pages; a list shown by none of them gives nullptr.
TGridPage* TSatellitePages::PageOf(TListId list) {
    for (TGridPage* page : {m_lnb.get(), m_sat.get(), m_tp.get(), m_channel.get()}) {
        if (page->Table().list == list)
            return page;
    }
    return nullptr;
}

template <class Dialog>
void TSatellitePages::Open(Dialog* dialog, int index, std::uint64_t insertStep) {
    // A negative index means no focused record, so commands on an empty grid do nothing.
    if (!dialog || index < 0)
        return;
    // The record is loaded before the insert step is set and before the dialog is shown, so the
    // dialog opens already filled and tied to the right undo step.
    dialog->LoadRecord(index);
    dialog->SetInsertStep(insertStep);
    m_context.ShowModal(dialog);
}

template <class Dialog>
void TSatellitePages::Insert(TListId list, Dialog* dialog) {
    const TDatabase& db = m_context.Db();
    // CheckInsert decides before anything is changed, so a refused insert leaves the store and its
    // undo history untouched.
    switch (CheckInsert(db, list)) {
    case TInsertCheck::Full:
        return; // a full list takes nothing, without a word
    case TInsertCheck::NoParent:
        // The message depends on the list: inserting a transponder with no satellite asks for a
        // satellite, and any other refused list, here satellite channels, asks for a transponder.
        m_context.Prompter().Inform(
            m_context.Window(), {},
            QString::fromStdString(m_context.Texts().Text(
                list == TListId::Transponders ? TextId::InsertNeedsSatellite : TextId::InsertNeedsTransponder)));
        return;
    case TInsertCheck::Ok:
        break;
    }
    // The insert is applied first, so the dialog loads the new record by the index the edit
    // focuses.
    const TEdit insert = InsertEdit(db, list);
    m_context.Apply(insert);
    // The dialog that opens on the new record belongs to the same command: its OK is part of the insert's
    // step, so that one undo takes both back.
    Open(dialog, insert.focus.record, m_context.Session().LastStep());
}

void TSatellitePages::pmSatellitesPopup() {
    // Each popup enables its items from its own grid, for example by whether a record is focused.
    EnableGridMenu(m_pmSatellites, cxGTV_SAT());
}

void TSatellitePages::pmTPsPopup() {
    EnableGridMenu(m_pmTPs, cxGTV_TP());
}

void TSatellitePages::pmChannelsPopup() {
    EnableGridMenu(m_pmChannels, cxGTV_Channel());
}

void TSatellitePages::InsertSatellite() { // Insert1Click
    Insert(TListId::Satellites, Built(m_dialogs.sat));
}

void TSatellitePages::InsertTransponder() { // Insert2Click
    Insert(TListId::Transponders, Built(m_dialogs.tp));
}

void TSatellitePages::InsertChannel() { // Insert3Click
    // Satellite channels live in the ChannelsS list, which is separate from the channel lists of
    // the other bands.
    Insert(TListId::ChannelsS, Built(m_dialogs.channels));
}

void TSatellitePages::DeleteSatellite() { // DeleteSatelitte1Click
    const int index = cxGTV_SAT()->FocusedRecordIndex();
    // With no focused record the confirmation is never asked; if the user declines, nothing is
    // applied.
    if (index < 0 || !m_context.Prompter().Confirm(
                         m_context.Window(),
                         QString::fromStdString(TwoLineMessage(m_context.Texts(), TextId::DelSat1, TextId::DelSat2))))
        return;
    m_context.Apply(DeleteSatelliteEdit(index));
}

void TSatellitePages::DeleteTransponder() { // Delete1Click
    const int index = cxGTV_TP()->FocusedRecordIndex();
    if (index < 0 || !m_context.Prompter().Confirm(
                         m_context.Window(),
                         QString::fromStdString(TwoLineMessage(m_context.Texts(), TextId::DelTP1, TextId::DelTP2))))
        return;
    m_context.Apply(DeleteTransponderEdit(index));
}

void TSatellitePages::DeleteChannels() { // Delete2Click
    // Channel deletion is left to the page, which works on the grid's selection and is given the
    // DelChan1 text.
    m_channel->DeleteSelected(QString::fromStdString(m_context.Texts().Text(TextId::DelChan1)));
}

void TSatellitePages::EditSatellite() { // Edit1Click
    // Editing passes no insert step, so the dialog's OK becomes an undo step of its own.
    Open(Built(m_dialogs.sat), cxGTV_SAT()->FocusedRecordIndex());
}

void TSatellitePages::EditTransponder() { // Edit2Click
    Open(Built(m_dialogs.tp), cxGTV_TP()->FocusedRecordIndex());
}

void TSatellitePages::EditChannel() { // Edit3Click
    Open(Built(m_dialogs.channels), cxGTV_Channel()->FocusedRecordIndex());
}

void TSatellitePages::EditLNB() { // cxGTV_LNBCellDblClick
    Open(Built(m_dialogs.lnb), cxGTV_LNB()->FocusedRecordIndex());
}

void TSatellitePages::RefreshAll() {
    // The pages are rebuilt in a fixed order, LNB first and channels last.
    m_lnb->RebuildAndFit();
    m_sat->RebuildAndFit();
    m_tp->RebuildAndFit();
    m_channel->RebuildAndFit();
}

void TSatellitePages::Refresh(std::span<const TTouched> touched) {
    // Every page gets the whole touched list and picks out what concerns its own list.
    for (TGridPage* page : {m_lnb.get(), m_sat.get(), m_tp.get(), m_channel.get()})
        page->Refresh(touched);
}

} // namespace sat
