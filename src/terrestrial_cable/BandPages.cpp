#include "BandPages.h"

#include "BandChannelDialog.h"
#include "DatabaseOps.h"
#include "FreqDialog.h"
#include "NameEdit.h"
#include "Prompter.h"
#include "TextCodec.h"
#include "TextConstants.h"
#include "ValueLabels.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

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
    stripRow->addWidget(new QLabel(QStringLiteral("Frequency Plan:"), strip));
    m_selector = new QComboBox(strip);
    m_selector->setObjectName(band.Suffixed("cxCB_FreqPlan"));
    m_selector->setFixedWidth(197);
    stripRow->addWidget(m_selector);
    m_rename = new QPushButton(QStringLiteral("Rename"), strip);
    m_rename->setObjectName(band.letter == 'T' ? QStringLiteral("cxButton2") : QStringLiteral("cxButton1"));
    stripRow->addWidget(m_rename);
    stripRow->addStretch(1);

    auto* planGrid = new TGridView(m_planPage);
    planGrid->setObjectName(band.Suffixed("cxGTV_FreqPlan"));
    planGrid->SetColumns({
        {"No", TColumnKind::Integer, Qt::AlignRight, {}},
        {"System", TColumnKind::Text, Qt::AlignLeft, {}},
        {"Channel", TColumnKind::Text, Qt::AlignLeft, {}},
        {"Frequency", TColumnKind::Float, Qt::AlignRight, "0.00 MHz"},
        {"BW / Audio Frequency", TColumnKind::Float, Qt::AlignRight, "0.0 MHz"},
    });
    planGrid->SetFilteringEnabled(true);
    planGrid->SetMultiSelect(band.planMultiSelect);
    planGrid->SetTypeAheadColumn(2);
    auto* planLayout = new QVBoxLayout(m_planPage);
    planLayout->setContentsMargins(0, 0, 0, 0);
    planLayout->setSpacing(0);
    planLayout->addWidget(strip);
    planLayout->addWidget(planGrid, 1);

    auto* channelGrid = new TGridView(m_channelPage);
    channelGrid->setObjectName(band.Suffixed("cxGTV_Channel"));
    std::vector<TGridColumn> columns = {{"No", TColumnKind::Integer, Qt::AlignRight, {}}};
    if (band.hasSystemAndProfile)
        columns.push_back({"System", TColumnKind::Text, Qt::AlignLeft, {}});
    for (TGridColumn c : std::initializer_list<TGridColumn>{
             {"Plan CH", TColumnKind::Text, Qt::AlignLeft, {}},
             {"Frequency", TColumnKind::Float, Qt::AlignRight, "0.00 MHz"},
             {"Bandwidth", TColumnKind::Float, Qt::AlignRight, band.channelBandwidthFormat},
             {"Channel", TColumnKind::Text, Qt::AlignLeft, {}},
             {"Video PID", TColumnKind::Integer, Qt::AlignRight, {}},
             {"Audio PID", TColumnKind::Integer, Qt::AlignRight, {}},
             {"PCR PID", TColumnKind::Integer, Qt::AlignRight, {}},
             {"TV / Radio", TColumnKind::Text, Qt::AlignHCenter, {}},
             {"Video Codec", TColumnKind::Text, Qt::AlignHCenter, {}},
             {"Audio Codec", TColumnKind::Text, Qt::AlignHCenter, {}},
             {"$", TColumnKind::Text, Qt::AlignLeft, {}},
         })
        columns.push_back(c);
    channelGrid->SetColumns(std::move(columns));
    channelGrid->SetFilteringEnabled(true);
    channelGrid->SetMultiSelect(true);
    channelGrid->SetTypeAheadColumn(band.hasSystemAndProfile ? 5 : 4);
    channelGrid->SetEmptyText(QStringLiteral("  "));
    auto* channelLayout = new QVBoxLayout(m_channelPage);
    channelLayout->setContentsMargins(0, 0, 0, 0);
    channelLayout->addWidget(channelGrid);

    m_plan = std::make_unique<TGridPage>(
        planGrid,
        [this] {
            const int p = SelectedPlan();
            return p < 0 ? 0 : int(m_band.Plans(m_context.Db())[static_cast<std::size_t>(p)].EntryCount);
        },
        [this](int i) { FillFreqPlanRow(i); });
    m_channel = std::make_unique<TGridPage>(
        channelGrid, [this] { return m_band.ChannelCount(m_context.Db()); }, [this](int i) { FillChannelRow(i); });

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

void TBandPages::SetDialogs(TF_Freq* entryDialog, TF_Channel* channelDialog) {
    m_entryDialog = entryDialog;
    m_channelDialog = channelDialog;
}

void TBandPages::RenameClick() {
    const int k = SelectedPlan();
    if (k < 0)
        return;
    TName& name = m_band.Plans(m_context.Db())[static_cast<std::size_t>(k)].Name;
    const QString current = NameText(name);
    const std::optional<QString> typed = m_context.Prompter().InputText(
        m_context.Window(), QStringLiteral("Rename Plan"), QStringLiteral("New Plan Name:"), current, true);
    // A cancelled box, or the name given back unchanged, leaves the name's bytes as they are (a 16-character
    // name or bytes after an inner NUL would not survive being stored again).
    if (typed && *typed != current) {
        StrToName(ToLatin1Bytes(*typed), name);
        m_selector->setItemText(k, NameText(name)); // the name as stored: 15 characters at most
    }
    m_selector->setCurrentIndex(k);
    m_context.MarkModified();
}

void TBandPages::PlanPopup() {
    EnableGridMenu(m_planMenu, PlanGrid());
}

void TBandPages::InsertEntryClick() {
    const int p = SelectedPlan();
    if (p < 0)
        return;
    TFreqPlan& plan = m_band.Plans(m_context.Db())[static_cast<std::size_t>(p)];
    if (plan.EntryCount >= TFreqPlan::EntryCapacity)
        return;
    m_context.MarkModified();
    const int index = InsertPlanEntry(plan);
    m_plan->AppendRow();
    m_context.UpdateCounters();
    m_plan->FocusRecord(index);
    if (m_entryDialog) {
        m_entryDialog->LoadRecord(p, index);
        m_context.ShowModal(m_entryDialog);
    }
}

void TBandPages::DeleteEntriesClick() {
    const int p = SelectedPlan();
    if (p < 0)
        return;
    TFreqPlan& plan = m_band.Plans(m_context.Db())[static_cast<std::size_t>(p)];
    m_plan->DeleteSelected(m_context, QStringLiteral("Delete Freq"),
                           [&plan](const std::vector<int>& records) { DeletePlanEntries(plan, records); });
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
    TDatabase& db = m_context.Db();
    if (m_band.ChannelCount(db) >= m_band.channelCapacity)
        return;
    m_context.MarkModified();
    const int index = m_band.InsertChannel(db);
    m_channel->AppendRow();
    m_context.UpdateCounters();
    m_channel->FocusRecord(index);
    if (m_channelDialog) {
        m_channelDialog->LoadRecord(index);
        m_context.ShowModal(m_channelDialog);
    }
}

void TBandPages::DeleteChannelsClick() {
    m_channel->DeleteSelected(
        m_context, QString::fromStdString(m_context.Texts().Text(TextId::DelChan1)),
        [this](const std::vector<int>& records) { m_band.DeleteChannels(m_context.Db(), records); });
}

void TBandPages::EditChannelClick() {
    const int index = ChannelGrid()->FocusedRecordIndex();
    if (index < 0 || !m_channelDialog)
        return;
    m_channelDialog->LoadRecord(index);
    m_context.ShowModal(m_channelDialog);
}

TBandPages::~TBandPages() = default;

int TBandPages::SelectedPlan() const {
    return m_selector->currentIndex();
}

void TBandPages::FillFreqPlanRow(int index) {
    const int p = SelectedPlan();
    if (p < 0)
        return;
    const TFreqPlan& plan = m_band.Plans(m_context.Db())[static_cast<std::size_t>(p)];
    const TFreqEntry& e = plan.Entries.at(static_cast<std::size_t>(index));
    TGridView* g = PlanGrid();
    const bool digital = e.System != 0;
    g->SetValue(index, 0, index + 1);
    g->SetValue(index, 1, digital ? m_band.digitalText : m_band.analogText);
    g->SetValue(index, 2, NameText(e.Name));
    g->SetValue(index, 3, e.Frequency / 1000.0);
    g->SetValue(index, 4, digital ? m_band.BandwidthMHz(e.Bandwidth) : e.AudioFreq / 10.0);
}

void TBandPages::FillChannelRow(int index) {
    const TBandChannel c = m_band.GetChannel(m_context.Db(), index);
    const TTextConstants& texts = m_context.Texts();
    TGridView* g = ChannelGrid();
    int col = 0;
    g->SetValue(index, col++, index + 1);
    if (m_band.hasSystemAndProfile)
        g->SetValue(index, col++, c.System != 0 ? QStringLiteral("DVB-T2") : QStringLiteral("DVB-T"));
    g->SetValue(index, col++, NameText(c.PlanChannel));
    g->SetValue(index, col++, c.Frequency / 1000.0);
    g->SetValue(index, col++, m_band.BandwidthMHz(c.Bandwidth));
    g->SetValue(index, col++, NameText(c.Name));
    g->SetValue(index, col++, c.VideoPID);
    g->SetValue(index, col++, c.AudioPID);
    g->SetValue(index, col++, c.PCRPID);
    g->SetValue(index, col++, Text(texts.Text(c.Radio != 0 ? TextId::RADIO : TextId::TV)));
    g->SetValue(index, col++, Text(VideoCodecText(c.VideoCodec)));
    g->SetValue(index, col++, Text(AudioCodecText(c.AudioCodec)));
    g->SetValue(index, col++, c.Scrambled != 0 ? QStringLiteral("$") : QStringLiteral("FTA"));
}

void TBandPages::FillPlanSelector() {
    {
        const QSignalBlocker quiet(m_selector);
        m_selector->clear();
        for (const TFreqPlan& plan : m_band.Plans(m_context.Db()))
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
