#pragma once

// Everything in which the terrestrial and the cable lists differ, in one description per band. The plan
// pages, channel pages and their dialogs are written once against it.

#include "Database.h"

#include <QString>
#include <QStringList>

#include <span>

// A terrestrial or cable channel in one shape; the cable band has no System and Profile.
struct TBandChannel {
    TName PlanChannel{};
    std::uint32_t Frequency = 0;
    std::uint8_t System = 0;
    std::uint8_t Bandwidth = 0;
    std::uint8_t Profile = 0;
    TName Name{};
    std::uint16_t VideoPID = 0;
    std::uint16_t AudioPID = 0;
    std::uint16_t PCRPID = 0;
    std::uint16_t Scrambled = 0;
    std::uint8_t Radio = 0;
    std::uint8_t VideoCodec = 0;
    std::uint8_t AudioCodec = 0;
};

struct TBandInfo {
    char letter; // 'T' or 'C': the suffix of the object names
    bool hasSystemAndProfile;
    int channelCapacity;

    QString planTabCaption;               // "Freq. Plan T"
    QString channelTabCaption;            // "Channels T"
    QString analogText;                   // plan grid "System" for analog entries
    QString digitalText;                  // ... and for digital ones
    QStringList systemItems;              // entry dialog "System" list
    QStringList bandwidthItems;           // dialog bandwidth lists, code = position
    std::span<const double> bandwidthMHz; // grid bandwidth per code; codes beyond the table use the last
    QString channelBandwidthFormat;       // the channel grid's "Bandwidth" display format ("" = natural)
    bool planMultiSelect;
    QString channelDialogCaption; // the channel dialog's caption before its first use
    // Object names of the pop-up menus and their Insert, Delete, Edit items.
    const char* planMenu;
    std::array<const char*, 3> planMenuItems;
    const char* channelMenu;
    std::array<const char*, 3> channelMenuItems;

    std::array<TFreqPlan, TDatabase::PlanCount>& (*Plans)(TDatabase&);
    int (*ChannelCount)(const TDatabase&);
    TBandChannel (*GetChannel)(const TDatabase&, int index);
    void (*PutChannel)(TDatabase&, int index, const TBandChannel&);
    int (*InsertChannel)(TDatabase&);
    void (*DeleteChannels)(TDatabase&, std::span<const int>);
    void (*MoveChannel)(TDatabase&, std::size_t from, std::size_t to);

    double BandwidthMHz(std::uint8_t code) const {
        return code < bandwidthMHz.size() ? bandwidthMHz[code] : bandwidthMHz.back();
    }
    QString Suffixed(const char* name) const { return QString::fromLatin1(name) + QLatin1Char(letter); }
};

const TBandInfo& TerrestrialBand();
const TBandInfo& CableBand();
