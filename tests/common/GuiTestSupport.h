#pragma once

// Shared pieces of the GUI tests: stores on the heap, a fixture database with one known record per list,
// and reading a grid as text.

#include "Database.h"
#include "DatabaseFile.h"
#include "GridView.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

inline std::unique_ptr<TDatabase> NewStore() {
    return std::make_unique<TDatabase>();
}

inline TName MakeName(const char* text) {
    TName n{};
    StrToName(text, n);
    return n;
}

// The texts of one grid record, cell by cell.
inline QStringList RowTexts(const TGridView* grid, int record) {
    QStringList cells;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        cells << grid->DisplayText(record, c);
    return cells;
}

inline bool WriteStore(const QString& path, const TDatabase& db) {
    return WriteDatabase(QFile::encodeName(path).toStdString(), db).ok();
}

// Two LNBs, two satellites (one naming an LNB beyond the list), three transponders (one naming a satellite
// beyond the list), three channels (one naming a transponder beyond the list), plans and channels of both
// bands, and a name that fills all 16 bytes.
inline std::unique_ptr<TDatabase> FixtureStore() {
    auto db = NewStore();
    db->LNBCount = 2;
    db->LNBList[0] = {MakeName("UNIVERSAL"), 11700, 9750, 10600, 0, 0, 0, 0, 6, 0};
    db->LNBList[1] = {{}, 0, 10000, 0, 0, 0, 5, 2, 9, 1};
    for (std::size_t i = 0; i < 16; ++i)
        db->LNBList[1].Name[i] = static_cast<std::uint8_t>('A' + i); // 16 bytes, no NUL

    db->SatCount = 2;
    db->SatList[0] = {MakeName("Astra 19.2E"), 0, 2, 2, 6, 0x80C0};
    db->SatList[1] = {MakeName("Lost LNB"), 7, 1, 0, 4, 300};

    db->TPCount = 3;
    db->TPList[0] = {0, MakeName("ASTRA NET"), 11747, 27500, 1};
    db->TPList[1] = {1, MakeName("W NET"), 10729, 22000, 0};
    db->TPList[2] = {9, MakeName("NOWHERE"), 12000, 30000, 3};

    db->ChannelSCount = 3;
    db->ChannelsS[0] = {0, 28006, MakeName("Das Erste HD"), 5101, 5102, 5101, 0, 0, 1, 2};
    db->ChannelsS[1] = {1, 300, MakeName("Jazz"), 0, 800, 800, 3, 1, 7, 9};
    db->ChannelsS[2] = {40, 7, MakeName("Orphan"), 1, 2, 3, 0, 0, 0, 3};

    TFreqPlan& t0 = db->FreqPlansT[0];
    t0.Name = MakeName("UHF");
    t0.EntryCount = 2;
    t0.Entries[0] = {MakeName("CH21"), 474000, 1, 4, 0, 0};
    t0.Entries[1] = {MakeName("CH5"), 175250, 0, 0, 55, 0};
    db->FreqPlansT[3].EntryCount = 1;
    db->FreqPlansT[3].Entries[0] = {MakeName("X"), 64020, 1, 0, 0, 0};
    TFreqPlan& c0 = db->FreqPlansC[0];
    c0.Name = MakeName("CABLE");
    c0.EntryCount = 1;
    c0.Entries[0] = {MakeName("S21"), 306000, 1, 9, 0, 0};

    db->ChannelTCount = 1;
    db->ChannelsT[0] = {MakeName("CH23"), 490000, 1, 0, 1, MakeName("Regional"), 100, 101, 100, 2, 2, 2, 8};
    db->ChannelCCount = 1;
    db->ChannelsC[0] = {MakeName("S22"), 314000, 1, MakeName("Cable One"), 200, 201, 200, 0, 0, 0, 5};
    return db;
}
