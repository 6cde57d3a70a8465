/*
 * Builds and runs the frequency-plan page and the channel page of one band from its TBandInfo.
 * Each page wraps a grid view in a TGridPage. The plan page's TGridPage reads the selector's
 * current plan through a callback whenever it needs it. Menu items and double-clicks lead to the
 * Insert, Delete and Edit handlers. Insert and Edit change the store through the context and then
 * open dialogs built by the factories set with SetDialogs. A listener on the session sends every
 * store change to Refresh, which renames selector items and hands the touched lists to both grid
 * pages.
 */
#include "terrestrial_cable/BandPages.h"

#include "database/DatabaseOps.h"
#include "database/Edits.h"
#include "database/TextConstants.h"
#include "editor/NameFields.h"
#include "terrestrial_cable/BandChannelDialog.h"
#include "terrestrial_cable/FreqDialog.h"
#include "widgets/Prompter.h"
#include "widgets/TextCodec.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tc {

using namespace db;
using namespace widgets;
using namespace editor;

TBandPages::TBandPages(TEditorContext& context, const TBandInfo& band, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_band(band)
    , m_planPage(new QWidget)
    , m_channelPage(new QWidget) {
    // Every object name gets the band letter, e.g. "cxTS_Freq" becomes "cxTS_FreqT" or
    // "cxTS_FreqC".
    m_planPage->setObjectName(band.Suffixed("cxTS_Freq"));
    m_channelPage->setObjectName(band.Suffixed("cxTS_Channel"));

    // The plan page: a 33-pixel strip with the selector and "Rename" above the grid.
    auto* strip = new QWidget(m_planPage);
    strip->setFixedHeight(33);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(6, 0, 6, 0);
    stripRow->setSpacing(8);
    auto* label = new QLabel(QStringLiteral("Frequency Plan:"), strip);
    label->setObjectName(band.Suffixed("cxLabelFreqPlan"));
    m_planLabel = label;
    stripRow->addWidget(label);
    m_selector = new QComboBox(strip);
    m_selector->setObjectName(band.Suffixed("cxCB_FreqPlan"));
    m_selector->setFixedWidth(197);
    label->setBuddy(m_selector);
    stripRow->addWidget(m_selector);
    m_rename = new QPushButton(QStringLiteral("Rename"), strip);
    // The Rename button's name does not follow the suffix pattern: "cxButton2" on the terrestrial
    // page, "cxButton1" on the cable page.
    m_rename->setObjectName(band.letter == 'T' ? QStringLiteral("cxButton2") : QStringLiteral("cxButton1"));
    stripRow->addWidget(m_rename);
    stripRow->addStretch(1);

    auto* planGrid = new TGridView(m_planPage);
    planGrid->setObjectName(band.Suffixed("cxGTV_FreqPlan"));
    // The callback is called at use, so the plan grid always shows the plan the selector holds at
    // that moment.
    m_plan =
        std::make_unique<TGridPage>(context, planGrid, GridTable(band.planGrid), [this] { return SelectedPlan(); });
    planGrid->SetFilteringEnabled(true);
    planGrid->SetMultiSelect(band.planMultiSelect);
    auto* planLayout = new QVBoxLayout(m_planPage);
    planLayout->setContentsMargins(0, 0, 0, 0);
    planLayout->setSpacing(0);
    planLayout->addWidget(strip);
    planLayout->addWidget(planGrid, 1);

    auto* channelGrid = new TGridView(m_channelPage);
    channelGrid->setObjectName(band.Suffixed("cxGTV_Channel"));
    m_channel = std::make_unique<TGridPage>(context, channelGrid, GridTable(band.channelGrid));
    channelGrid->SetFilteringEnabled(true);
    channelGrid->SetMultiSelect(true);
    channelGrid->SetEmptyText(QStringLiteral("  "));
    m_plan->EnableMoving();
    m_channel->EnableMoving();
    auto* channelLayout = new QVBoxLayout(m_channelPage);
    channelLayout->setContentsMargins(0, 0, 0, 0);
    channelLayout->addWidget(channelGrid);

    connect(m_selector, &QComboBox::currentIndexChanged, this, &TBandPages::PlanSelectorChanged);
    connect(m_rename, &QPushButton::clicked, this, &TBandPages::RenamePlan);
    // The three actions are given in the order of the band's item names: Insert, Delete, Edit.
    m_planMenu =
        MakeGridMenu(planGrid, band.planMenu, band.planMenuItems,
                     {[this] { InsertPlanEntry(); }, [this] { DeletePlanEntries(); }, [this] { EditPlanEntry(); }},
                     [this] { PlanPopup(); });
    m_channelMenu = MakeGridMenu(channelGrid, band.channelMenu, band.channelMenuItems,
                                 {[this] { InsertChannel(); }, [this] { DeleteChannels(); }, [this] { EditChannel(); }},
                                 [this] { ChannelPopup(); });
    m_plan->AddArrangeItems(m_planMenu);
    m_channel->AddArrangeItems(m_channelMenu);
    m_plan->EnablePasting(m_planMenu, band.Suffixed("PastePlan"), band.Suffixed("ImportCsvPlan"));
    m_channel->EnablePasting(m_channelMenu, band.Suffixed("PasteChannels"), band.Suffixed("ImportCsvChannels"));
    connect(planGrid, &TGridView::RecordDoubleClicked, this, &TBandPages::EditPlanEntry);
    connect(channelGrid, &TGridView::RecordDoubleClicked, this, &TBandPages::EditChannel);
    // The grids and the plan names follow every change of the store.
    context.Session().Listen([this](const TChange& change) {
        // Reset and Clean changes are skipped here; every other kind is passed on with the lists
        // it touched.
        if (change.kind != TChange::Kind::Reset && change.kind != TChange::Kind::Clean)
            Refresh(change.touched);
    });
}

TBandPages::~TBandPages() = default;

// The factories are only called when a dialog is needed; until they are set, Insert still applies
// its edit but opens nothing, and Edit does nothing.
void TBandPages::SetDialogs(std::function<TF_Freq*()> entryDialog, std::function<TF_Channel*()> channelDialog) {
    m_entryDialog = std::move(entryDialog);
    m_channelDialog = std::move(channelDialog);
}

TGridPage* TBandPages::PageOf(TListId list) {
    if (list == m_band.data.plans)
        return m_plan.get();
    if (list == m_band.data.channels)
        return m_channel.get();
    return nullptr;
}

int TBandPages::SelectedPlan() const {
    return m_selector->currentIndex();
}

void TBandPages::RenamePlan() {
    // -1 while the selector holds no plans; there is then no plan to rename.
    const int k = SelectedPlan();
    if (k < 0)
        return;
    const QString current = NameText(m_band.data.Plans(m_context.Db())[static_cast<std::size_t>(k)].Name);
    const std::optional<QString> typed = m_context.Prompter().InputText(
        m_context.Window(), QStringLiteral("Rename Plan"), QStringLiteral("New Plan Name:"), current, true);
    // A cancelled box, or the name given back unchanged, changes nothing: the name's bytes stay as they are
    // (a 16-character name or bytes after an inner NUL would not survive being stored again).
    if (!typed || *typed == current)
        return;
    // Zero-filled before StrToName, so bytes the new name does not reach stay zero.
    TName name{};
    StrToName(ToLatin1Bytes(*typed), name);
    m_context.Apply(RenamePlanEdit(m_band.data.plans, k, name));
}

void TBandPages::PlanPopup() {
    EnableGridMenu(m_planMenu, PlanGrid());
}

void TBandPages::InsertPlanEntry() {
    const int p = SelectedPlan();
    // Nothing happens without a selected plan, or when CheckInsert refuses the insert.
    if (p < 0 || CheckInsert(m_context.Db(), m_band.data.plans, p) != TInsertCheck::Ok)
        return;
    // The edit is built before it is applied; its focus.record is the new entry's index, which the
    // dialog then loads.
    const TEdit insert = InsertEdit(m_context.Db(), m_band.data.plans, p);
    m_context.Apply(insert);
    // The dialog's OK belongs to the same command: one undo takes back both.
    if (TF_Freq* dialog = m_entryDialog ? m_entryDialog() : nullptr) {
        dialog->LoadRecord(p, insert.focus.record);
        // LastStep is read right after Apply, so it names the insert's own step.
        dialog->SetInsertStep(m_context.Session().LastStep());
        m_context.ShowModal(dialog);
    }
}

void TBandPages::DeletePlanEntries() {
    // The prompt text is fixed here, while the channel page takes its prompt from the language
    // texts.
    if (SelectedPlan() >= 0)
        m_plan->DeleteSelected(QStringLiteral("Delete Freq"));
}

void TBandPages::EditPlanEntry() {
    const int p = SelectedPlan();
    const int index = PlanGrid()->FocusedRecordIndex();
    // Nothing happens without a selected plan, a focused record, or an entry-dialog factory.
    if (p < 0 || index < 0 || !m_entryDialog)
        return;
    TF_Freq* dialog = m_entryDialog();
    dialog->LoadRecord(p, index);
    m_context.ShowModal(dialog);
}

void TBandPages::ChannelPopup() {
    EnableGridMenu(m_channelMenu, ChannelGrid());
}

void TBandPages::InsertChannel() {
    if (CheckInsert(m_context.Db(), m_band.data.channels) != TInsertCheck::Ok)
        return;
    const TEdit insert = InsertEdit(m_context.Db(), m_band.data.channels);
    m_context.Apply(insert);
    // Same order as for plan entries: the insert is applied first, then the dialog loads the new
    // record and joins its step.
    if (TF_Channel* dialog = m_channelDialog ? m_channelDialog() : nullptr) {
        dialog->LoadRecord(insert.focus.record);
        dialog->SetInsertStep(m_context.Session().LastStep());
        m_context.ShowModal(dialog);
    }
}

void TBandPages::DeleteChannels() {
    m_channel->DeleteSelected(QString::fromStdString(m_context.Texts().Text(TextId::DelChan1)));
}

void TBandPages::EditChannel() {
    const int index = ChannelGrid()->FocusedRecordIndex();
    if (index < 0 || !m_channelDialog)
        return;
    TF_Channel* dialog = m_channelDialog();
    dialog->LoadRecord(index);
    m_context.ShowModal(dialog);
}

void TBandPages::FillPlanSelector() {
    {
        // Blocks the selector's signals, so clear() and each addItem() do not start a rebuild of
        // the plan grid.
        const QSignalBlocker quiet(m_selector);
        m_selector->clear();
        for (const TFreqPlan& plan : m_band.data.Plans(m_context.Db()))
            m_selector->addItem(NameText(plan.Name));
        m_selector->setCurrentIndex(0);
    }
    // Selecting item 0 when it already was selected raises no change; the grid must follow all the same.
    PlanSelectorChanged();
}

void TBandPages::PlanSelectorChanged() {
    // While the selector has no current item there is no plan to show, and the grid is left as it
    // is.
    if (SelectedPlan() < 0)
        return;
    m_plan->RebuildAndFit();
}

void TBandPages::RefreshChannels() {
    m_channel->RebuildAndFit();
}

void TBandPages::Refresh(std::span<const TTouched> touched) {
    // A plan's name is re-read only for touches of the plans list whose kind is Name or Changed.
    const TPlans& plans = m_band.data.Plans(m_context.Db());
    // The names as stored (15 characters at most): a rename changes one, an import may name the plan it fills.
    const auto showName = [&](int p) {
        // Indexes outside the selector's items are ignored.
        if (p >= 0 && p < m_selector->count())
            m_selector->setItemText(p, NameText(plans[static_cast<std::size_t>(p)].Name));
    };
    for (const TTouched& t : touched) {
        if (t.list != m_band.data.plans || (t.kind != TTouched::Kind::Name && t.kind != TTouched::Kind::Changed))
            continue;
        const QSignalBlocker quiet(m_selector);
        // A touch with a plan of -1 stands for all plans, so every item's text is read again.
        if (t.plan >= 0) {
            showName(t.plan);
        } else {
            for (int p = 0; p < m_selector->count(); ++p)
                showName(p);
        }
    }
    // Both grid pages get the full list of touches and rebuild only what concerns them.
    m_plan->Refresh(touched);
    m_channel->Refresh(touched);
}

} // namespace tc
