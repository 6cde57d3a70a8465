#pragma once

// What the terrestrial and the cable pages and dialogs show differently, in one description per band: the
// store side (lists, bandwidth tables, texts) is the band of the store; the rest is captions, item lists and
// object names. The plan pages, channel pages and their dialogs are written once against it.

#include "database/GridColumns.h"
#include "database/Lists.h"

#include <QString>
#include <QStringList>

#include <array>

namespace tc {

using namespace db;

struct TBandInfo {
    const TBand& data;
    char letter; // 'T' or 'C': the suffix of the object names
    TGridId planGrid;
    TGridId channelGrid;

    QString planTabCaption;       // "Freq. Plan T"
    QString channelTabCaption;    // "Channels T"
    QStringList systemItems;      // entry dialog "System" list
    QStringList bandwidthItems;   // dialog bandwidth lists, code = position
    bool planMultiSelect;         // the terrestrial plan grid selects one row, the cable one several
    QString channelDialogCaption; // the channel dialog's caption before its first use
    // Object names of the pop-up menus and their Insert, Delete, Edit items.
    const char* planMenu;
    std::array<const char*, 3> planMenuItems;
    const char* channelMenu;
    std::array<const char*, 3> channelMenuItems;

    bool HasSystemAndProfile() const { return data.terrestrial; }
    QString Suffixed(const char* name) const { return QString::fromLatin1(name) + QLatin1Char(letter); }
};

const TBandInfo& TerrestrialBandInfo();
const TBandInfo& CableBandInfo();

} // namespace tc
