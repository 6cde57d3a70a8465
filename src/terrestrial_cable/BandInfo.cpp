#include "BandInfo.h"

#include "DatabaseOps.h"

#include <array>

namespace {

template <class Rec>
TBandChannel ToBand(const Rec& r) {
    TBandChannel c;
    c.PlanChannel = r.PlanChannel;
    c.Frequency = r.Frequency;
    c.Bandwidth = r.Bandwidth;
    if constexpr (std::is_same_v<Rec, TChannelTRec>) {
        c.System = r.System;
        c.Profile = r.Profile;
    }
    c.Name = r.Name;
    c.VideoPID = r.VideoPID;
    c.AudioPID = r.AudioPID;
    c.PCRPID = r.PCRPID;
    c.Scrambled = r.Scrambled;
    c.Radio = r.Radio;
    c.VideoCodec = r.VideoCodec;
    c.AudioCodec = r.AudioCodec;
    return c;
}

template <class Rec>
void FromBand(const TBandChannel& c, Rec& r) {
    r.PlanChannel = c.PlanChannel;
    r.Frequency = c.Frequency;
    r.Bandwidth = c.Bandwidth;
    if constexpr (std::is_same_v<Rec, TChannelTRec>) {
        r.System = c.System;
        r.Profile = c.Profile;
    }
    r.Name = c.Name;
    r.VideoPID = c.VideoPID;
    r.AudioPID = c.AudioPID;
    r.PCRPID = c.PCRPID;
    r.Scrambled = c.Scrambled;
    r.Radio = c.Radio;
    r.VideoCodec = c.VideoCodec;
    r.AudioCodec = c.AudioCodec;
}

constexpr std::array<double, 5> kTerrestrialMHz = {1.7, 5.0, 6.0, 7.0, 8.0};
constexpr std::array<double, 3> kCableMHz = {6.0, 7.0, 8.0};

} // namespace

const TBandInfo& TerrestrialBand() {
    static const TBandInfo band{
        'T',
        true,
        int(TDatabase::ChannelTCapacity),
        QStringLiteral("Freq. Plan T"),
        QStringLiteral("Channels T"),
        QStringLiteral("ANALOG T"),
        QStringLiteral("DVB-T/T2"),
        {QStringLiteral("ANALOG T"), QStringLiteral("DVB-T/T2")},
        {QStringLiteral("1.7 MHz"), QStringLiteral("5.0 MHz"), QStringLiteral("6.0 MHz"), QStringLiteral("7.0 MHz"),
         QStringLiteral("8.0 MHz")},
        kTerrestrialMHz,
        QString(),
        false,
        QStringLiteral("Channel T"),
        "PM_FreqT",
        {"MenuItem7", "MenuItem8", "MenuItem9"},
        "PM_ChannelT",
        {"MenuItem10", "MenuItem11", "MenuItem12"},
        [](TDatabase& db) -> std::array<TFreqPlan, TDatabase::PlanCount>& { return db.FreqPlansT; },
        [](const TDatabase& db) { return int(db.ChannelTCount); },
        [](const TDatabase& db, int i) { return ToBand(db.ChannelsT.at(static_cast<std::size_t>(i))); },
        [](TDatabase& db, int i, const TBandChannel& c) { FromBand(c, db.ChannelsT.at(static_cast<std::size_t>(i))); },
        &InsertChannelT,
        &DeleteChannelsT,
        &MoveChannelT,
    };
    return band;
}

const TBandInfo& CableBand() {
    static const TBandInfo band{
        'C',
        false,
        int(TDatabase::ChannelCCapacity),
        QStringLiteral("Freq. Plan C"),
        QStringLiteral("Channels C"),
        QStringLiteral("ANALOG"),
        QStringLiteral("DVB-C"),
        {QStringLiteral("ANALOG"), QStringLiteral("DVB-C")},
        {QStringLiteral("6.0 MHz"), QStringLiteral("7.0 MHz"), QStringLiteral("8.0 MHz")},
        kCableMHz,
        QStringLiteral("0.0 MHz"),
        true,
        QStringLiteral("Channel C"),
        "PM_FreqC",
        {"MenuItem4", "MenuItem5", "MenuItem6"},
        "PMChannelC",
        {"MenuItem1", "MenuItem2", "MenuItem3"},
        [](TDatabase& db) -> std::array<TFreqPlan, TDatabase::PlanCount>& { return db.FreqPlansC; },
        [](const TDatabase& db) { return int(db.ChannelCCount); },
        [](const TDatabase& db, int i) { return ToBand(db.ChannelsC.at(static_cast<std::size_t>(i))); },
        [](TDatabase& db, int i, const TBandChannel& c) { FromBand(c, db.ChannelsC.at(static_cast<std::size_t>(i))); },
        &InsertChannelC,
        &DeleteChannelsC,
        &MoveChannelC,
    };
    return band;
}
