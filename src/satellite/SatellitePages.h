#pragma once

// The four satellite-side lists in their grids: LNBs, satellites, transponders and satellite channels.
// Each grid record k shows store record k; the row fills compute the cell values from the store.

#include "GridPage.h"

#include <QObject>

#include <memory>

class TGridView;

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

    void FillLNBRow(int index);
    void FillSATRow(int index);
    void FillTPRow(int index);
    void FillChannelRow(int index);

    // After a database was read: every grid rebuilt and fitted, in the order LNB, satellite, TP, channel.
    void RefreshAll();

private:
    TEditorContext& m_context;
    std::unique_ptr<TGridPage> m_lnb;
    std::unique_ptr<TGridPage> m_sat;
    std::unique_ptr<TGridPage> m_tp;
    std::unique_ptr<TGridPage> m_channel;
};
