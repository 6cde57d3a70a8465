/*
 * Describes what the main window shows in its ribbon, page tabs, grid context menus and grid
 * column headers, each paired with a text number from the window's registry, and exposes the
 * tables to the window's code as spans. The numbers belong to the language file format, so a new
 * entry takes an unused number and an existing number is never reused or shifted.
 */
#include "app/MainWindowTexts.h"

namespace app {

using K = TRibbonItem::Kind;

// Entries are read in order: a Tab opens a ribbon tab, each Group that follows belongs to the last
// Tab, and each command belongs to the last Group. Separators carry no text. Only the entries with
// a shortcut have a third number, which runs from 1500 to 1512 in ribbon order.
std::vector<TRibbonItem> RibbonLayout() {
    // Most commands take two consecutive text numbers, such as 1110 and 1111 for Load Database.
    // Undo and Redo have 0 in the second slot instead.
    return {
        {K::Tab, "dxRibbon1Tab1", "", "Home", "", 1090},
        {K::Group, "dxRibbon1Tab1Database", "", "Database", "", 1100},
        {K::Large, "aLoadDatabase", "dxBarLargeButton1", "Load Database", "load", 1110, 1111, 1500, "Ctrl+O"},
        {K::Large, "dxBLB_Save", "", "Save Database", "save", 1112, 1113, 1501, "Ctrl+S"},
        {K::Small, "aUndo", "dxBSB_Undo", "Undo", "undo", 1114, 0, 1502, "Ctrl+Z"},
        {K::Small, "aRedo", "dxBSB_Redo", "Redo", "redo", 1116, 0, 1503, "Ctrl+Y"},
        {K::Separator, "", "", "", ""},
        {K::Toggle, "dxBLB_DVBS", "", "DVB-S", "dvbs", 1118, 1119, 1504, "Ctrl+1"},
        {K::Toggle, "dxBLB_DVBT", "", "DVB-T", "dvbt", 1120, 1121, 1505, "Ctrl+2"},
        {K::Toggle, "dxBLB_DVBC", "", "DVB-C", "dvbc", 1122, 1123, 1506, "Ctrl+3"},
        {K::Separator, "", "", "", ""},
        {K::Bar, "cxBarEditItem1", "", "Satellites", "", 1150, 1160, 0, "", 0x28D300},
        {K::Bar, "cxBarEditItem2", "", "Transponders", "", 1151, 1161, 0, "", 0xE2261C},
        {K::Bar, "cxBarEditItem3", "", "Channels", "", 1152, 1162, 0, "", 0x2B78DC},
        {K::Separator, "", "", "", ""},
        {K::Large, "aExportExcel", "dxBarLargeButton5", "Export to Excel", "excel", 1124, 1125, 1507, "Ctrl+E"},
        {K::Group, "dxRibbon1Tab1DVBZTQ", "", "DVB ZTQ", "", 1101},
        {K::Large, "dxBLB_Settings", "", "Device Settings", "settings", 1126, 1127},
        {K::Separator, "", "", "", ""},
        {K::Large, "dxBarLargeButton2", "", "Help", "help", 1128, 1129, 1508, "F1"},
        {K::Large, "dxBarLargeButton3", "", "About", "about", 1130, 1131},
        {K::Large, "dxBarLargeButton4", "", "Exit", "exit", 1132, 1133},
        {K::Tab, "dxRibbon1Tab2", "", "Tools", "", 1091},
        {K::Group, "dxRibbon1Tab2Tools", "", "Tools", "", 1102},
        {K::Large, "aImport", "", "Import", "import", 1134, 1135, 1509, "Ctrl+I"},
        {K::Large, "aCompare", "", "Compare / Copy", "compare", 1136, 1137, 1510, "Ctrl+Shift+O"},
        {K::Large, "aCheck", "", "Check", "check", 1138, 1139, 1511, "F7"},
        {K::Large, "aPrint", "", "Print", "print", 1140, 1141, 1512, "Ctrl+P"},
        {K::Large, "aRestoreVersion", "", "Restore earlier version...", "versions", 1142, 1143},
    };
}

namespace {

// Listed in PageIndex order, from PageChannelS at 10 to PageChannelC at 17, so a page's index and
// its text stay paired only while both keep this order.
constexpr TRowSlot kPages[] = {
    {"cxTS_ChannelS", 10}, {"cxTS_TPS", 11},      {"cxTS_SatS", 12},  {"cxTS_LNBS", 13},
    {"cxTS_FreqT", 14},    {"cxTS_ChannelT", 15}, {"cxTS_FreqC", 16}, {"cxTS_ChannelC", 17},
};

// The numbers come in blocks of ten, one block per list, from satellites at 1000 to cable channels
// at 1060. Within a block, the last digit is the same command: 0 Insert, 1 Delete, 2 Edit, 3 Move
// to, 4 Sort order, 5 Paste, 6 Import CSV. The MenuItem names do not follow the block order; for
// example, MenuItem1 is in the cable channel block (1060).
constexpr TRowSlot kMenuItems[] = {
    // Satellites, transponders, satellite channels
    {"Insert1", 1000},
    {"DeleteSatelitte1", 1001},
    {"Edit1", 1002},
    {"Insert2", 1010},
    {"Delete1", 1011},
    {"Edit2", 1012},
    {"Insert3", 1020},
    {"Delete2", 1021},
    {"Edit3", 1022},
    {"pmSatellitesMoveTo", 1003},
    {"pmSatellitesSortOrder", 1004},
    {"pmTPsMoveTo", 1013},
    {"pmTPsSortOrder", 1014},
    {"pmChannelsMoveTo", 1023},
    {"pmChannelsSortOrder", 1024},
    // Terrestrial plan and channels, cable plan and channels
    {"MenuItem7", 1030},
    {"MenuItem8", 1031},
    {"MenuItem9", 1032},
    {"MenuItem10", 1040},
    {"MenuItem11", 1041},
    {"MenuItem12", 1042},
    {"MenuItem4", 1050},
    {"MenuItem5", 1051},
    {"MenuItem6", 1052},
    {"MenuItem1", 1060},
    {"MenuItem2", 1061},
    {"MenuItem3", 1062},
    // Paste and Import CSV... of every grid that takes new records
    {"PasteSatellites", 1005},
    {"ImportCsvSatellites", 1006},
    {"PasteTPs", 1015},
    {"ImportCsvTPs", 1016},
    {"PasteChannels", 1025},
    {"ImportCsvChannels", 1026},
    {"PastePlanT", 1035},
    {"ImportCsvPlanT", 1036},
    {"PasteChannelsT", 1045},
    {"ImportCsvChannelsT", 1046},
    {"PastePlanC", 1055},
    {"ImportCsvPlanC", 1056},
    {"PasteChannelsC", 1065},
    {"ImportCsvChannelsC", 1066},
    {"PM_FreqTMoveTo", 1033},
    {"PM_FreqTSortOrder", 1034},
    {"PM_ChannelTMoveTo", 1043},
    {"PM_ChannelTSortOrder", 1044},
    {"PM_FreqCMoveTo", 1053},
    {"PM_FreqCSortOrder", 1054},
    {"PMChannelCMoveTo", 1063},
    {"PMChannelCSortOrder", 1064},
};

// Column slots start at 0 and follow the grid's columns in order.
constexpr TRowSlot kLNBColumns[] = {
    {"No", 0},       {"LNB Name", 1}, {"LNB Type", 2}, {"Switch Freq", 3}, {"LO1 Freq", 4},  {"LO2 Freq", 5},
    {"LO3 Freq", 6}, {"LO4 Freq", 7}, {"Circular", 8}, {"Power", 9},       {"User LNB", 10},
};
constexpr TRowSlot kSATColumns[] = {
    {"No", 0}, {"SAT Name", 1}, {"LNB", 2}, {"DiseqC Type", 3}, {"DiseqC Port", 4}, {"Power", 5}, {"Orbit", 6},
};
constexpr TRowSlot kTPColumns[] = {
    {"No", 0}, {"Satellite", 1}, {"Network", 2}, {"Frequency", 3}, {"Symbol Rate", 4}, {"Polarity", 5},
};
// The "$" column is the last slot, and it is also last in both band channel tables.
constexpr TRowSlot kChannelColumns[] = {
    {"No", 0},        {"Satellite", 1}, {"TP", 2},         {"Channel", 3},     {"SID", 4},          {"Video PID", 5},
    {"Audio PID", 6}, {"PCR PID", 7},   {"TV / Radio", 8}, {"Video Codec", 9}, {"Audio Codec", 10}, {"$", 11},
};
// Shared by the terrestrial plan grid and the cable plan grid, so a change here renames the
// columns of both.
constexpr TRowSlot kPlanColumns[] = {
    {"No", 0}, {"System", 1}, {"Channel", 2}, {"Frequency", 3}, {"BW / Audio Frequency", 4},
};
// Has one more column than the cable table, System at slot 1, so every later slot is one higher
// than in kChannelCColumns.
constexpr TRowSlot kChannelTColumns[] = {
    {"No", 0},           {"System", 1},       {"Plan CH", 2},   {"Frequency", 3}, {"Bandwidth", 4},
    {"Channel", 5},      {"Video PID", 6},    {"Audio PID", 7}, {"PCR PID", 8},   {"TV / Radio", 9},
    {"Video Codec", 10}, {"Audio Codec", 11}, {"$", 12},
};
constexpr TRowSlot kChannelCColumns[] = {
    {"No", 0},        {"Plan CH", 1}, {"Frequency", 2},  {"Bandwidth", 3},   {"Channel", 4},      {"Video PID", 5},
    {"Audio PID", 6}, {"PCR PID", 7}, {"TV / Radio", 8}, {"Video Codec", 9}, {"Audio Codec", 10}, {"$", 11},
};

// Each grid has its own hundred block, from 100 for LNBs to 800 for cable channels, and its own
// column table.
constexpr TGridTexts kGrids[] = {
    {"cxGTV_LNB", 100, kLNBColumns},        {"cxGTV_SAT", 200, kSATColumns},
    {"cxGTV_TP", 300, kTPColumns},          {"cxGTV_Channel", 400, kChannelColumns},
    {"cxGTV_FreqPlanT", 500, kPlanColumns}, {"cxGTV_ChannelT", 600, kChannelTColumns},
    {"cxGTV_FreqPlanC", 700, kPlanColumns}, {"cxGTV_ChannelC", 800, kChannelCColumns},
};

} // namespace

// The spans refer to arrays with static storage, so they stay valid for the whole run of the
// program.
const std::span<const TRowSlot> kPageTexts = kPages;
const std::span<const TRowSlot> kMenuItemTexts = kMenuItems;
const std::span<const TGridTexts> kGridTexts = kGrids;

} // namespace app
