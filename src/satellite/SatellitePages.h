#pragma once

// The four satellite-side lists in their grids: LNBs, satellites, transponders and satellite channels.
// Each grid record k shows store record k; the column tables compute the cells from the store. The
// commands hand their changes to the editor context, which refreshes what they touched.

#include "editor/GridPage.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;
namespace widgets {
class TGridView;
} // namespace widgets

namespace sat {

using namespace db;
using namespace widgets;
using namespace editor;

class TF_Channels;
class TF_LNB;
class TF_SAT;
class TF_TP;

class TSatellitePages : public QObject {
    Q_OBJECT
public:
    explicit TSatellitePages(TEditorContext& context, QObject* parent = nullptr);
    ~TSatellitePages() override;

    // Grids are created without a parent; the main window puts them on its pages.
    TGridView* cxGTV_LNB() const { return m_lnb->Grid(); }
    TGridView* cxGTV_SAT() const { return m_sat->Grid(); }
    TGridView* cxGTV_TP() const { return m_tp->Grid(); }
    TGridView* cxGTV_Channel() const { return m_channel->Grid(); }

    TGridPage& LNBPage() { return *m_lnb; }
    TGridPage& SATPage() { return *m_sat; }
    TGridPage& TPPage() { return *m_tp; }
    TGridPage& ChannelPage() { return *m_channel; }
    // The grid page that shows a list, or nullptr.
    TGridPage* PageOf(TListId list);

    void FillLNBRow(int index) { m_lnb->FillRow(index); }
    void FillSATRow(int index) { m_sat->FillRow(index); }
    void FillTPRow(int index) { m_tp->FillRow(index); }
    void FillChannelRow(int index) { m_channel->FillRow(index); }

    // After a database was read: every grid rebuilt and fitted, in the order LNB, satellite, TP, channel.
    void RefreshAll();
    // After a change: the grids that show what it touched.
    void Refresh(std::span<const TTouched> touched);

    // The detail dialogs the commands open, each built by the window when first asked for.
    struct TDialogs {
        std::function<TF_LNB*()> lnb;
        std::function<TF_SAT*()> sat;
        std::function<TF_TP*()> tp;
        std::function<TF_Channels*()> channels;
    };
    void SetDialogs(TDialogs dialogs);

    // Pop-up menus of the satellite, transponder and channel grids, and what they do.
    QMenu* pmSatellites() const { return m_pmSatellites; }
    QMenu* pmTPs() const { return m_pmTPs; }
    QMenu* pmChannels() const { return m_pmChannels; }
    void pmSatellitesPopup();
    void pmTPsPopup();
    void pmChannelsPopup();
    void InsertSatellite();
    void DeleteSatellite();
    void EditSatellite();
    void InsertTransponder();
    void DeleteTransponder();
    void EditTransponder();
    void InsertChannel();
    void DeleteChannels();
    void EditChannel();
    void EditLNB();

private:
    // Opens `dialog` on record `index`; `insertStep` is the step of the insert that made the record, which
    // the dialog's OK becomes part of (0: none).
    template <class Dialog>
    void Open(Dialog* dialog, int index, std::uint64_t insertStep = 0);
    // Appends a default record to `list` as one change, focuses it and opens `dialog` on it.
    template <class Dialog>
    void Insert(TListId list, Dialog* dialog);

    TEditorContext& m_context;
    TDialogs m_dialogs;
    QMenu* m_pmSatellites = nullptr;
    QMenu* m_pmTPs = nullptr;
    QMenu* m_pmChannels = nullptr;
    std::unique_ptr<TGridPage> m_lnb;
    std::unique_ptr<TGridPage> m_sat;
    std::unique_ptr<TGridPage> m_tp;
    std::unique_ptr<TGridPage> m_channel;
};

} // namespace sat
