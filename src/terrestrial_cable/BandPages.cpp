#include "terrestrial_cable/BandPages.h"

#include "database/DatabaseOps.h"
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
    m_rename->setObjectName(band.letter == 'T' ? QStringLiteral("cxButton2") : QStringLiteral("cxButton1"));
    stripRow->addWidget(m_rename);
    stripRow->addStretch(1);

    auto* planGrid = new TGridView(m_planPage);
    planGrid->setObjectName(band.Suffixed("cxGTV_FreqPlan"));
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
    m_plan->EnableMoving("plan entry", "plan entries");
    m_channel->EnableMoving("channel", "channels");
    auto* channelLayout = new QVBoxLayout(m_channelPage);
    channelLayout->setContentsMargins(0, 0, 0, 0);
    channelLayout->addWidget(channelGrid);

    connect(m_selector, &QComboBox::currentIndexChanged, this, &TBandPages::PlanSelectorChanged);
    connect(m_rename, &QPushButton::clicked, this, &TBandPages::RenameClick);
    m_planMenu =
        MakeGridMenu(planGrid, band.planMenu, band.planMenuItems,
                     {[this] { InsertEntryClick(); }, [this] { DeleteEntriesClick(); }, [this] { EditEntryClick(); }},
                     [this] { PlanPopup(); });
    m_channelMenu = MakeGridMenu(
        channelGrid, band.channelMenu, band.channelMenuItems,
        {[this] { InsertChannelClick(); }, [this] { DeleteChannelsClick(); }, [this] { EditChannelClick(); }},
        [this] { ChannelPopup(); });
    connect(planGrid, &TGridView::RecordDoubleClicked, this, &TBandPages::EditEntryClick);
    connect(channelGrid, &TGridView::RecordDoubleClicked, this, &TBandPages::EditChannelClick);
}

TBandPages::~TBandPages() = default;

void TBandPages::SetDialogs(TF_Freq* entryDialog, TF_Channel* channelDialog) {
    m_entryDialog = entryDialog;
    m_channelDialog = channelDialog;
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

void TBandPages::RenameClick() {
    const int k = SelectedPlan();
    if (k < 0)
        return;
    const QString current = NameText(m_band.data.Plans(m_context.Db())[static_cast<std::size_t>(k)].Name);
    const std::optional<QString> typed = m_context.Prompter().InputText(
        m_context.Window(), QStringLiteral("Rename Plan"), QStringLiteral("New Plan Name:"), current, true);
    // A cancelled box, or the name given back unchanged, leaves the name's bytes as they are (a 16-character
    // name or bytes after an inner NUL would not survive being stored again). The database counts as
    // changed all the same.
    std::function<void(TDatabase&)> rename = [](TDatabase&) {};
    if (typed && *typed != current) {
        TName name{};
        StrToName(ToLatin1Bytes(*typed), name);
        const TBand& band = m_band.data;
        rename = [&band, k, name](TDatabase& db) { band.Plans(db)[static_cast<std::size_t>(k)].Name = name; };
    }
    m_context.Apply({"rename plan", {TTouched::Name(m_band.data.plans, k)}, rename, {}});
}

void TBandPages::PlanPopup() {
    EnableGridMenu(m_planMenu, PlanGrid());
}

void TBandPages::InsertEntryClick() {
    const int p = SelectedPlan();
    if (p < 0 || CheckInsert(m_context.Db(), m_band.data.plans, p) != TInsertCheck::Ok)
        return;
    const int index = m_band.data.Plans(m_context.Db())[static_cast<std::size_t>(p)].EntryCount;
    const TBand& band = m_band.data;
    TFocus focus = TFocus::OnRecord(band.plans, index);
    m_context.Apply({"insert plan entry",
                     {TTouched::Appended(band.plans, index, p)},
                     [&band, p](TDatabase& db) { InsertPlanEntry(band.Plans(db)[static_cast<std::size_t>(p)]); },
                     focus});
    if (m_entryDialog) {
        m_entryDialog->LoadRecord(p, index);
        m_context.ShowModal(m_entryDialog);
    }
}

void TBandPages::DeleteEntriesClick() {
    const int p = SelectedPlan();
    if (p < 0)
        return;
    const TBand& band = m_band.data;
    m_plan->DeleteSelected(QStringLiteral("Delete Freq"), "plan entries",
                           [&band, p](TDatabase& db, const std::vector<int>& records) {
                               DeletePlanEntries(band.Plans(db)[static_cast<std::size_t>(p)], records);
                           });
}

void TBandPages::EditEntryClick() {
    const int p = SelectedPlan();
    const int index = PlanGrid()->FocusedRecordIndex();
    if (p < 0 || index < 0 || !m_entryDialog)
        return;
    m_entryDialog->LoadRecord(p, index);
    m_context.ShowModal(m_entryDialog);
}

void TBandPages::ChannelPopup() {
    EnableGridMenu(m_channelMenu, ChannelGrid());
}

void TBandPages::InsertChannelClick() {
    const TBand& band = m_band.data;
    if (CheckInsert(m_context.Db(), band.channels) != TInsertCheck::Ok)
        return;
    const int index = static_cast<int>(band.ChannelCount(m_context.Db()));
    m_context.Apply({"insert channel",
                     {TTouched::Appended(band.channels, index)},
                     [&band](TDatabase& db) { band.InsertChannel(db); },
                     TFocus::OnRecord(band.channels, index)});
    if (m_channelDialog) {
        m_channelDialog->LoadRecord(index);
        m_context.ShowModal(m_channelDialog);
    }
}

void TBandPages::DeleteChannelsClick() {
    const TBand& band = m_band.data;
    m_channel->DeleteSelected(
        QString::fromStdString(m_context.Texts().Text(TextId::DelChan1)), "channels",
        [&band](TDatabase& db, const std::vector<int>& records) { band.DeleteChannels(db, records); });
}

void TBandPages::EditChannelClick() {
    const int index = ChannelGrid()->FocusedRecordIndex();
    if (index < 0 || !m_channelDialog)
        return;
    m_channelDialog->LoadRecord(index);
    m_context.ShowModal(m_channelDialog);
}

void TBandPages::FillPlanSelector() {
    {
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
    if (SelectedPlan() < 0)
        return;
    m_plan->RebuildAndFit();
}

void TBandPages::RefreshChannels() {
    m_channel->RebuildAndFit();
}

void TBandPages::Refresh(std::span<const TTouched> touched) {
    for (const TTouched& t : touched) {
        if (t.list == m_band.data.plans && t.kind == TTouched::Kind::Name && t.plan >= 0 &&
            t.plan < m_selector->count()) {
            // The name as stored: 15 characters at most.
            const QSignalBlocker quiet(m_selector);
            m_selector->setItemText(t.plan,
                                    NameText(m_band.data.Plans(m_context.Db())[static_cast<std::size_t>(t.plan)].Name));
        }
    }
    m_plan->Refresh(touched);
    m_channel->Refresh(touched);
}

} // namespace tc
