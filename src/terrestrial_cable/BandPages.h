#pragma once

// The two pages of one band (terrestrial or cable): the frequency plan page (plan selector, "Rename",
// plan grid) and the channel page. Built from the band's description, so both bands share this code.

#include "editor/GridPage.h"
#include "terrestrial_cable/BandInfo.h"

#include <QObject>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace tc {

using namespace db;
using namespace widgets;
using namespace editor;

class TF_Channel;
class TF_Freq;

class TBandPages : public QObject {
    Q_OBJECT
public:
    TBandPages(TEditorContext& context, const TBandInfo& band, QObject* parent = nullptr);
    ~TBandPages() override;

    const TBandInfo& Band() const { return m_band; }
    // Pages are created without a parent; the main window puts them into its page control.
    QWidget* PlanPage() const { return m_planPage; }
    QWidget* ChannelPage() const { return m_channelPage; }
    QComboBox* PlanSelector() const { return m_selector; }
    QPushButton* RenameButton() const { return m_rename; }
    QLabel* PlanLabel() const { return m_planLabel; }
    TGridView* PlanGrid() const { return m_plan->Grid(); }
    TGridView* ChannelGrid() const { return m_channel->Grid(); }
    TGridPage& PlanGridPage() { return *m_plan; }
    TGridPage& ChannelGridPage() { return *m_channel; }
    // The grid page that shows a list, or nullptr.
    TGridPage* PageOf(TListId list);

    // The plan the selector shows, or -1.
    int SelectedPlan() const;

    // FillFreqPlanTRow / FillFreqPlanCRow: grid record i from entry i of the selected plan.
    void FillFreqPlanRow(int index) { m_plan->FillRow(index); }
    // FillChannelTRow / FillChannelCRow: grid record i from channel i.
    void FillChannelRow(int index) { m_channel->FillRow(index); }

    // The selector's items are the 30 plan names; plan 0 is selected and its grid rebuilt, also when
    // item 0 was selected before.
    void FillPlanSelector();
    // cxCB_FreqPlanTPropertiesChange / cxCB_FreqPlanCPropertiesChange.
    void PlanSelectorChanged();
    // The channel grid rebuilt and fitted, as after a database was read.
    void RefreshChannels();
    // After a change: the grids and plan names that show what it touched.
    void Refresh(std::span<const TTouched> touched);

    // The band's entry and channel dialogs, each built by the window when first asked for.
    void SetDialogs(std::function<TF_Freq*()> entryDialog, std::function<TF_Channel*()> channelDialog);
    QMenu* PlanMenu() const { return m_planMenu; }
    QMenu* ChannelMenu() const { return m_channelMenu; }

    // Plan page: "Rename" (cxButton2Click / cxButton1Click) and the pop-up menu PM_FreqT / PM_FreqC.
    void RenamePlan();
    void PlanPopup();
    void InsertPlanEntry();
    void DeletePlanEntries();
    void EditPlanEntry();
    // Channel page: the pop-up menu PM_ChannelT / PMChannelC.
    void ChannelPopup();
    void InsertChannel();
    void DeleteChannels();
    void EditChannel();

private:
    TEditorContext& m_context;
    const TBandInfo& m_band;
    QWidget* m_planPage;
    QWidget* m_channelPage;
    QComboBox* m_selector;
    QLabel* m_planLabel;
    QPushButton* m_rename;
    std::unique_ptr<TGridPage> m_plan;
    std::unique_ptr<TGridPage> m_channel;
    QMenu* m_planMenu = nullptr;
    QMenu* m_channelMenu = nullptr;
    std::function<TF_Freq*()> m_entryDialog;
    std::function<TF_Channel*()> m_channelDialog;
};

} // namespace tc
