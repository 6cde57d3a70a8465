/*
 * Builds the single description of each band on first call and keeps it as a function-local
 * static. The pages and dialogs hold references to these descriptions, and the static lifetime
 * keeps those references valid for the whole run. The initialiser values follow the field order of
 * TBandInfo.
 */
#include "terrestrial_cable/BandInfo.h"

namespace tc {

using namespace db;

// Terrestrial: five bandwidth items, so codes 0 to 4. Its plan grid selects one row. Its menu
// names are given whole instead of being built with Suffixed.
const TBandInfo& TerrestrialBandInfo() {
    static const TBandInfo band{
        TerrestrialBand(),
        'T',
        TGridId::PlanT,
        TGridId::ChannelT,
        QStringLiteral("Freq. Plan T"),
        QStringLiteral("Channels T"),
        {QString::fromLatin1(TerrestrialBand().analogText), QString::fromLatin1(TerrestrialBand().digitalText)},
        {QStringLiteral("1.7 MHz"), QStringLiteral("5.0 MHz"), QStringLiteral("6.0 MHz"), QStringLiteral("7.0 MHz"),
         QStringLiteral("8.0 MHz")},
        false,
        QStringLiteral("Channel T"),
        "PM_FreqT",
        {"MenuItem7", "MenuItem8", "MenuItem9"},
        "PM_ChannelT",
        {"MenuItem10", "MenuItem11", "MenuItem12"},
    };
    return band;
}

// Cable: three bandwidth items, so codes 0 to 2. Its plan grid selects several rows. Its channel
// menu's object name is "PMChannelC", as given here.
const TBandInfo& CableBandInfo() {
    static const TBandInfo band{
        CableBand(),
        'C',
        TGridId::PlanC,
        TGridId::ChannelC,
        QStringLiteral("Freq. Plan C"),
        QStringLiteral("Channels C"),
        {QString::fromLatin1(CableBand().analogText), QString::fromLatin1(CableBand().digitalText)},
        {QStringLiteral("6.0 MHz"), QStringLiteral("7.0 MHz"), QStringLiteral("8.0 MHz")},
        true,
        QStringLiteral("Channel C"),
        "PM_FreqC",
        {"MenuItem4", "MenuItem5", "MenuItem6"},
        "PMChannelC",
        {"MenuItem1", "MenuItem2", "MenuItem3"},
    };
    return band;
}

} // namespace tc
