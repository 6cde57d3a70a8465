// The tuning list readers on small hand-written lists of each format: what they take, what they leave
// out (with the line and the reason), how they tell the formats apart, and the satellites.xml writer.

#include "FuzzTuning.h"
#include "interchange/TuningFile.h"
#include "interchange/TuningFormats.h"
#include "interchange/TuningText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace ix;

// Tests for the tuning list readers, each feeding a hand-written list through Bytes, a span that
// points into the caller's string (which must outlive the read), to one reader or to the format
// detector. Each test compares the parsed set with expectations built by Tp and Entry, and
// compares the skipped lines with the report wording that Skipped renders. VDR cases are checked
// one line at a time, and the grouping of services into transponders is checked separately.
// TuningFileTest gives each file test a fresh temporary directory in SetUp and deletes it in
// TearDown. The last test runs every fuzz seed through CheckTuningOnInput.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The skipped lines as the report shows them, in English.
std::vector<std::string> Skipped(const TTuningSet& set) {
    // Default-constructed texts give the report wording; each entry becomes "line: reason", the
    // form every expected skip list in these tests uses.
    const TTextConstants texts;
    std::vector<std::string> lines;
    for (const TSkipped& s : set.skipped)
        lines.push_back(std::to_string(s.line) + ": " + SkippedText(texts, s));
    return lines;
}

TTransponder Tp(std::uint32_t kHz, std::uint32_t symbolRate, TPolarization polarization,
                TDeliverySystem system = TDeliverySystem::Unknown, TModulation modulation = TModulation::Auto,
                TFec fec = TFec::Auto, int line = 0) {
    TTransponder tp;
    tp.frequencyKHz = kHz;
    tp.symbolRate = symbolRate;
    tp.polarization = polarization;
    tp.system = system;
    tp.modulation = modulation;
    tp.fec = fec;
    tp.line = line;
    return tp;
}

// Arguments follow the aggregate order of TBandEntry: name, frequency, bandwidth, symbol rate,
// system, modulation, line.
TBandEntry Entry(const std::string& name, std::uint32_t kHz, std::uint32_t bandwidthKHz, std::uint32_t symbolRate,
                 TDeliverySystem system, TModulation modulation, int line) {
    return {name, kHz, bandwidthKHz, symbolRate, system, modulation, line};
}

// One-letter polarization aliases keep the expected transponder tables to one line each.
constexpr auto H = TPolarization::Horizontal;
constexpr auto V = TPolarization::Vertical;
constexpr auto L = TPolarization::Left;
constexpr auto R = TPolarization::Right;

TEST(SatellitesXml, ReadsPositionsAndCodesAndSkipsWhatDoesNotFit) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<satellites>
	<sat name="19.2E Astra" flags="1" position="192">
		<transponder frequency="10714250" symbol_rate="22000000" polarization="0" fec_inner="4" system="0" modulation="1" rolloff="0"/>
		<transponder frequency="11493750" symbol_rate="22000000" polarization="1" fec_inner="2" system="1" modulation="2"/>
		<transponder frequency="12000000" symbol_rate="27500000" polarization="2" fec_inner="15"/>
		<transponder frequency="12100000" symbol_rate="27500000" polarization="3" fec_inner="9" system="1" modulation="5"/>
		<transponder frequency="12200000" symbol_rate="27500000" polarization="4"/>
		<transponder frequency="12300000" polarization="0"/>
		<transponder frequency="70000000" symbol_rate="27500000" polarization="0"/>
		<transponder frequency="12400000" symbol_rate="27,5" polarization="0"/>
	</sat>
	<sat name="30.0W Hispasat &amp; co" position="-300">
		<transponder frequency="10730000" symbol_rate="27500000" polarization="1"/>
	</sat>
	<sat name="0.8W Thor" position="3592"/>
	<sat name="no position"/>
	<sat name="beyond" position="4000"/>
	<note position="1"/>
</satellites>
)";
    // The reader still succeeds although six elements are bad; those are dropped and recorded in
    // set.skipped, not turned into an error.
    const TTuningRead read = ReadSatellitesXml(Bytes(xml));
    ASSERT_TRUE(read.ok());
    const TTuningSet& set = read.set;
    EXPECT_EQ(set.format, TTuningFormat::SatellitesXml);
    // Of six sat elements, the one with no position and the one at 4000 are skipped; the note
    // element is neither read nor reported.
    ASSERT_EQ(set.satellites.size(), 3u);

    EXPECT_EQ(set.satellites[0].name, "19.2E Astra");
    EXPECT_EQ(set.satellites[0].position, 192);
    EXPECT_EQ(set.satellites[0].line, 3);
    // Frequencies stay in kHz as written; the expected system, modulation and FEC per code are the
    // ones the reader must produce, and an unknown fec_inner like 15 gives TFec::None rather than
    // a skip.
    const std::vector<TTransponder> astra = {
        Tp(10714250, 22000000, H, TDeliverySystem::DvbS, TModulation::Qpsk, TFec::F5_6, 4),
        Tp(11493750, 22000000, V, TDeliverySystem::DvbS2, TModulation::Psk8, TFec::F2_3, 5),
        Tp(12000000, 27500000, L, TDeliverySystem::Unknown, TModulation::Auto, TFec::None, 6),
        Tp(12100000, 27500000, R, TDeliverySystem::DvbS2, TModulation::Apsk32, TFec::F9_10, 7),
    };
    EXPECT_EQ(set.satellites[0].transponders, astra);

    // The &amp; entity in the name attribute is decoded to a plain ampersand.
    EXPECT_EQ(set.satellites[1].name, "30.0W Hispasat & co");
    EXPECT_EQ(set.satellites[1].position, -300);
    EXPECT_EQ(set.satellites[1].transponders, std::vector{Tp(10730000, 27500000, V, {}, {}, {}, 14)});
    // West counted from 360 degrees is the same position.
    EXPECT_EQ(set.satellites[2].position, -8);
    // A sat element with no transponders is kept as an empty satellite rather than skipped.
    EXPECT_TRUE(set.satellites[2].transponders.empty());

    // A bad transponder is skipped alone and its satellite stays. 70000000 kHz is 70000 MHz, above
    // 65535; 4000 is reported as written, unlike 3592, which became -8.
    EXPECT_EQ(Skipped(set), (std::vector<std::string>{
                                "8: polarization \"4\" is not understood",
                                "9: symbol_rate is missing",
                                "10: frequency 70000000 kHz is outside 1 - 65535 MHz",
                                "11: symbol_rate \"27,5\" is not understood",
                                "17: position is missing",
                                "18: position 4000 is outside -1800 - 1800",
                            }));
}

// The third line opens a frequency value whose quote is never closed, so the document is not
// well-formed.
TEST(SatellitesXml, BrokenXmlNamesItsLineAndDoctypeEntitiesAreNotExpanded) {
    const TTuningRead broken =
        ReadSatellitesXml(Bytes("<satellites>\n<sat name=\"a\" position=\"1\">\n<transponder frequency=\"1\n</sat>"));
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error->reason, TextId::TuningNotWellFormed);
    EXPECT_EQ(broken.error->line, 3);
    // rfind with position 0 only matches at the start, so this checks that the message begins with
    // the file name and line.
    EXPECT_EQ(ReadErrorText(TTextConstants(), *broken.error, "a.xml").rfind("a.xml, line 3: the XML is not", 0), 0u);

    // An internal subset may declare entities; none is expanded, so no file can blow itself up.
    const TTuningRead doctype = ReadSatellitesXml(Bytes(R"(<?xml version="1.0"?>
<!DOCTYPE satellites [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>
<satellites><sat name="&b;" position="10"/></satellites>)"));
    ASSERT_TRUE(doctype.ok());
    ASSERT_EQ(doctype.set.satellites.size(), 1u);
    // The entity reference stays as literal text, so the declared entities had no effect on the
    // name.
    EXPECT_EQ(doctype.set.satellites[0].name, "&b;");

    // Another XML document is no satellites.xml.
    EXPECT_FALSE(ReadSatellitesXml(Bytes("<cables/>")).ok());
}

// The declared ISO-8859-1 bytes (0xE9 for an accented e) must come out as UTF-8 (0xC3 0xA9), since
// names are compared as UTF-8.
TEST(SatellitesXml, Latin1ListsKeepTheirAccents) {
    const TTuningRead read = ReadSatellitesXml(
        Bytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<satellites><sat name=\"T\xe9l\xe9\" position=\"50\"/>"
              "</satellites>"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.set.satellites.at(0).name, "T\xc3\xa9l\xc3\xa9");
}

TEST(SatellitesXml, WrittenListReadsBackToTheSameSet) {
    TTuningSet set;
    // Quote, angle brackets, ampersand and a UTF-8 letter force the writer to escape attributes
    // and the reader to undo it.
    set.satellites.push_back({192, "Astra \"1\" <&> \xc3\xa9", {}, 0});
    set.satellites[0].transponders = {
        Tp(10714000, 22000000, H, TDeliverySystem::DvbS, TModulation::Qpsk, TFec::F5_6),
        Tp(11494000, 22000000, V, TDeliverySystem::DvbS2, TModulation::Psk8, TFec::F2_3),
        Tp(12000000, 27500000, L, TDeliverySystem::Unknown, TModulation::Auto, TFec::None),
        Tp(12100000, 1000, R, TDeliverySystem::DvbS2, TModulation::Apsk16, TFec::F3_5),
    };
    set.satellites.push_back({-8, "Thor", {Tp(10778000, 30000000, V)}, 0});
    // Position 0 with an empty name and no transponders must still be written and read back as a
    // satellite.
    set.satellites.push_back({0, "", {}, 0});

    const std::string xml = WriteSatellitesXml(set);
    TTuningRead read = ReadSatellitesXml(Bytes(xml));
    ASSERT_TRUE(read.ok()) << xml;
    // Anything skipped on reading would mean the writer produced an attribute its own reader
    // rejects.
    EXPECT_TRUE(read.set.skipped.empty());
    // Line numbers come from the written file's layout, so they are cleared before comparing with
    // the hand-built set, whose lines are 0.
    for (TSatellite& sat : read.set.satellites) {
        sat.line = 0;
        for (TTransponder& tp : sat.transponders)
            tp.line = 0;
    }
    EXPECT_EQ(read.set.satellites, set.satellites) << xml;
}

TEST(TerrestrialCablesXml, ReadsEveryRegionWithItsBandwidthsAndUnits) {
    // centre_frequency may be in Hz (474000000 becomes 474000 kHz) or already in kHz (554000
    // stays); bandwidth codes 0, 1 and 2 give 8000, 7000 and 6000 kHz.
    const TTuningRead t = ReadTerrestrialCablesXml(Bytes(R"(<?xml version="1.0" encoding="UTF-8"?>
<locations>
	<terrestrial name="Germany: Berlin" flags="5" countrycode="DEU">
		<transponder centre_frequency="474000000" bandwidth="0" constellation="3" system="0"/>
		<transponder centre_frequency="177500000" bandwidth="1" system="1"/>
		<transponder centre_frequency="554000" bandwidth="2"/>
		<transponder centre_frequency="562000000" bandwidth="3"/>
		<transponder centre_frequency="1474000000" bandwidth="0"/>
		<transponder bandwidth="0"/>
	</terrestrial>
	<terrestrial name="Empty"/>
</locations>
)"));
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.set.format, TTuningFormat::TerrestrialXml);
    ASSERT_EQ(t.set.tables.size(), 2u);
    EXPECT_EQ(t.set.tables[0].name, "Germany: Berlin");
    EXPECT_EQ(t.set.tables[0].band, TBandKind::Terrestrial);
    // Without a system attribute the entry is DVB-T, and constellation 3 still leaves the
    // modulation Auto; terrestrial entries carry no symbol rate.
    const std::vector<TBandEntry> berlin = {
        Entry("", 474000, 8000, 0, TDeliverySystem::DvbT, TModulation::Auto, 4),
        Entry("", 177500, 7000, 0, TDeliverySystem::DvbT2, TModulation::Auto, 5),
        Entry("", 554000, 6000, 0, TDeliverySystem::DvbT, TModulation::Auto, 6),
    };
    EXPECT_EQ(t.set.tables[0].entries, berlin);
    // A terrestrial element with no transponders is kept as an empty table.
    EXPECT_EQ(t.set.tables[1].name, "Empty");
    // 1474000000 Hz is 1474000 kHz, 1474 MHz, above the 970 MHz terrestrial limit.
    EXPECT_EQ(Skipped(t.set), (std::vector<std::string>{
                                  "7: bandwidth \"3\" is not understood",
                                  "8: centre_frequency 1474000 kHz is outside 40 - 970 MHz",
                                  "9: centre_frequency is missing",
                              }));

    // The same reader takes a cables root and reports CablesXml; frequencies again accept kHz
    // (113000) or Hz (306000000).
    const TTuningRead c = ReadTerrestrialCablesXml(Bytes(R"(<cables>
	<cable name="Net A" flags="9">
		<transponder frequency="113000" symbol_rate="6900000" modulation="3" fec_inner="0"/>
		<transponder frequency="306000000" symbol_rate="6875000" modulation="5"/>
		<transponder frequency="314000"/>
	</cable>
	<cable name="Net B"><transponder frequency="122000" symbol_rate="5217000" modulation="9"/></cable>
</cables>)"));
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.set.format, TTuningFormat::CablesXml);
    ASSERT_EQ(c.set.tables.size(), 2u);
    EXPECT_EQ(c.set.tables[0].band, TBandKind::Cable);
    // Cable entries have bandwidth 0 and take their rate from symbol_rate; codes 3 and 5 give
    // QAM64 and QAM256.
    EXPECT_EQ(c.set.tables[0].entries, (std::vector<TBandEntry>{
                                           Entry("", 113000, 0, 6900000, TDeliverySystem::DvbC, TModulation::Qam64, 3),
                                           Entry("", 306000, 0, 6875000, TDeliverySystem::DvbC, TModulation::Qam256, 4),
                                       }));
    // Modulation code 9 is not rejected; the entry keeps Auto.
    EXPECT_EQ(c.set.tables[1].entries,
              std::vector{Entry("", 122000, 0, 5217000, TDeliverySystem::DvbC, TModulation::Auto, 7)});
    EXPECT_EQ(Skipped(c.set), std::vector<std::string>{"5: symbol_rate is missing"});
}

TEST(DvbV5, ReadsSatelliteTerrestrialAndCableBlocks) {
    // Keys and values are matched without regard to case ("delivery_system", "vertical"); each
    // block is recorded at the line of its bracket header.
    const TTuningRead read = ReadDvbV5(Bytes(R"(# Astra 19.2E
[CHANNEL]
	DELIVERY_SYSTEM = DVBS2
	FREQUENCY = 11493750
	POLARIZATION = HORIZONTAL
	SYMBOL_RATE = 22000000
	INNER_FEC = 2/3
	MODULATION = PSK/8
	ROLLOFF = 35

[CHANNEL]
	delivery_system = DVBS
	FREQUENCY = 12551500
	POLARIZATION = vertical
	SYMBOL_RATE = 22000000
	INNER_FEC = 6/7

[CH21]
	DELIVERY_SYSTEM = DVBT
	FREQUENCY = 474000000
	BANDWIDTH_HZ = 8000000

[CH5]
	DELIVERY_SYSTEM = DVBT2
	FREQUENCY = 177500000
	BANDWIDTH_HZ = 7000000

[CHANNEL]
	DELIVERY_SYSTEM = DVBC/ANNEX_A
	FREQUENCY = 113000000
	SYMBOL_RATE = 6900000
	MODULATION = QAM/64

[CHANNEL]
	DELIVERY_SYSTEM = ATSC
	FREQUENCY = 57000000

[CHANNEL]
	DELIVERY_SYSTEM = DVBS
	FREQUENCY = 12000000
	SYMBOL_RATE = 27500000

[CH60]
	DELIVERY_SYSTEM = DVBT
	FREQUENCY = 786000000
	BANDWIDTH_HZ = 10000000
no key here
[CH61
)"));
    ASSERT_TRUE(read.ok());
    const TTuningSet& set = read.set;
    ASSERT_EQ(set.satellites.size(), 1u);
    // The "# Astra 19.2E" comment is not read as a position, so the satellite has none.
    EXPECT_FALSE(set.satellites[0].position);
    // Satellite frequencies stay in kHz; the second block has no INNER_FEC or MODULATION, so both
    // stay Auto.
    EXPECT_EQ(set.satellites[0].transponders,
              (std::vector<TTransponder>{
                  Tp(11493750, 22000000, H, TDeliverySystem::DvbS2, TModulation::Psk8, TFec::F2_3, 2),
                  Tp(12551500, 22000000, V, TDeliverySystem::DvbS, TModulation::Auto, TFec::Auto, 11),
              }));
    ASSERT_EQ(set.tables.size(), 2u);
    EXPECT_EQ(set.tables[0].band, TBandKind::Terrestrial);
    // Terrestrial Hz frequencies become kHz (474000000 to 474000), BANDWIDTH_HZ 8000000 becomes
    // 8000 kHz, and the header name is kept, unlike [CHANNEL], which gives an empty name.
    EXPECT_EQ(set.tables[0].entries, (std::vector<TBandEntry>{
                                         Entry("CH21", 474000, 8000, 0, TDeliverySystem::DvbT, TModulation::Auto, 18),
                                         Entry("CH5", 177500, 7000, 0, TDeliverySystem::DvbT2, TModulation::Auto, 23),
                                     }));
    EXPECT_EQ(set.tables[1].band, TBandKind::Cable);
    EXPECT_EQ(set.tables[1].entries,
              std::vector{Entry("", 113000, 0, 6900000, TDeliverySystem::DvbC, TModulation::Qam64, 28)});
    EXPECT_EQ(Skipped(set), (std::vector<std::string>{
                                "35: delivery system ATSC is not DVB-S/S2, DVB-T/T2 or DVB-C",
                                "38: POLARIZATION is missing",
                                "46: BANDWIDTH_HZ \"10000000\" is not understood",
                                "47: not understood: no key here",
                                "48: not understood: [CH61",
                            }));
}

struct VdrCase {
    const char* what;
    const char* line;
    TTuningService expected;
};

TEST(VdrChannels, ServiceFieldsFollowTheLineRules) {
    // Fields left out of TTuningService here are not read from the line; the trailing 1 is the
    // line number, as each case is a one-line file.
    const auto service = [](const char* name, const char* provider, std::uint16_t sid, std::uint16_t vpid,
                            std::uint16_t apid, std::uint16_t pcr, bool radio, bool scrambled, TVideoCodec video,
                            TAudioCodec audio) {
        return TTuningService{sid, name, provider, vpid, apid, pcr, radio, scrambled, video, audio, 1};
    };
    // In each case the name before a comma is kept and the text after the semicolon becomes the
    // provider; a "|" in the name turns into ":". Without "+PCR" the PCR equals the VPID, and the
    // audio PID is the first nonzero one of the audio or Dolby lists.
    const std::vector<VdrCase> cases = {
        {"H.264 with its PCR, first audio PID",
         "Das Erste HD,ARD;ARD:11494:HC23M5O35P0S1:S19.2E:22000:5101+5100=27:"
         "5102=deu@3,5103=mis@3;5106=deu@106:5104;5105=deu:0:10301:1:1019:0",
         service("Das Erste HD", "ARD", 10301, 5101, 5102, 5100, false, false, TVideoCodec::H264, TAudioCodec::Mpeg)},
        {"radio: VPID 0, PCR the VPID", "Bayern 1;BR:12266:HC34M2S0:S19.2E:27500:0:2301=deu@3:0:0:28400:1:1101:0",
         service("Bayern 1", "BR", 28400, 0, 2301, 0, true, false, TVideoCodec::Unknown, TAudioCodec::Mpeg)},
        {"scrambled, MPEG-2, only a Dolby PID (E-AC3)",
         "Sky|Cinema;Sky:11914:hC56:S19.2E:27500:255=2:0;256=deu@122:0:1702,1833:10:133:4:0",
         service("Sky:Cinema", "Sky", 10, 255, 256, 255, false, true, TVideoCodec::Mpeg2, TAudioCodec::EAc3)},
        {"no video type: MPEG-2; AC3 without a type", "X:11914:V:S19.2E:27500:300:0;301:0:0:11:1:1:0",
         service("X", "", 11, 300, 301, 300, false, false, TVideoCodec::Mpeg2, TAudioCodec::Ac3)},
        {"HEVC is another codec; LATM audio; CAID 0 is free", "Y;Z:11914:V:S19.2E:27500:400=36:401=deu@17:0:0:12:1:1:0",
         service("Y", "Z", 12, 400, 401, 400, false, false, TVideoCodec::Other, TAudioCodec::Mpeg4)},
        {"ADTS AAC", "W:11914:V:S19.2E:27500:500=27:501@15:0:00:13:1:1:0",
         service("W", "", 13, 500, 501, 500, false, false, TVideoCodec::H264, TAudioCodec::Aac)},
    };
    // Each case is read as its own file, so one bad case cannot shift the line numbers of another.
    for (const VdrCase& c : cases) {
        const TTuningRead read = ReadVdrChannels(Bytes(c.line));
        ASSERT_TRUE(read.ok()) << c.what;
        // On failure the skipped lines are printed to show why the line produced no satellite.
        ASSERT_EQ(read.set.satellites.size(), 1u) << c.what << ": " << ::testing::PrintToString(Skipped(read.set));
        ASSERT_EQ(read.set.satellites[0].transponders.size(), 1u) << c.what;
        ASSERT_EQ(read.set.satellites[0].transponders[0].services.size(), 1u) << c.what;
        const TTuningService& s = read.set.satellites[0].transponders[0].services[0];
        EXPECT_EQ(s, c.expected) << c.what;
    }
}

TEST(VdrChannels, GroupsServicesByTransponderAndSourceAndSkipsTheRest) {
    const TTuningRead read = ReadVdrChannels(Bytes(R"(:Satellite
A:11494:HS1M5:S19.2E:22000:101=27:102:0:0:1:1:1:0
B:11494:HS1M5:S19.2E:22000:201=27:202:0:0:2:1:1:0
C:11494:VS0:S19.2E:22000:301:302:0:0:3:1:2:0
D:10778:L:S0.8W:30000:401:402:0:0:4:1:3:0
: another group
T1;x:522000:B7C23D12G4M16S1T8Y0:T:27500:501=2:502:0:0:5:0:0:0
T2;x:474:C23M16:T:0:601:602:0:0:6:0:0:0
C1;y:402:C0M64:C:6900:701:702:0:0:7:0:0:0
C2;y:402000000:M256:C:6875:801:802:0:0:8:0:0:0
short:11494:H:S19.2E:22000:1:2:0:0
nopol:11494:S1:S19.2E:22000:1:2:0:0:9:0:0:0
ATSC:57:M10:A:0:1:2:0:0:10:0:0:0
bad pid:11494:H:S19.2E:22000:9000:2:0:0:11:0:0:0
T10;x:522000:B10:T:0:1:2:0:0:12:0:0:0
)"));
    ASSERT_TRUE(read.ok());
    const TTuningSet& set = read.set;
    ASSERT_EQ(set.satellites.size(), 2u);
    EXPECT_EQ(set.satellites[0].position, 192);
    ASSERT_EQ(set.satellites[0].transponders.size(), 2u);
    // VDR satellite frequencies are in MHz, so 11494 becomes 11494000 kHz, and the symbol rate
    // 22000 is in ksym/s.
    EXPECT_EQ(set.satellites[0].transponders[0].frequencyKHz, 11494000u);
    EXPECT_EQ(set.satellites[0].transponders[0].symbolRate, 22000000u);
    EXPECT_EQ(set.satellites[0].transponders[0].polarization, H);
    // S1 in the parameters selects DVB-S2, and M5 gives 8PSK.
    EXPECT_EQ(set.satellites[0].transponders[0].system, TDeliverySystem::DvbS2);
    EXPECT_EQ(set.satellites[0].transponders[0].modulation, TModulation::Psk8);
    EXPECT_EQ(set.satellites[0].transponders[0].services.size(), 2u);
    EXPECT_EQ(set.satellites[0].transponders[1].polarization, V);
    EXPECT_EQ(set.satellites[0].transponders[1].services.at(0).name, "C");
    // S0.8W gives -8 tenths, a second satellite.
    EXPECT_EQ(set.satellites[1].position, -8);
    EXPECT_EQ(set.satellites[1].transponders.at(0).polarization, L);

    // Terrestrial and cable services are kept one per entry in bandServices, not grouped like
    // satellites.
    ASSERT_EQ(set.bandServices.size(), 4u);
    EXPECT_EQ(set.bandServices[0].band, TBandKind::Terrestrial);
    // 522000 is taken as kHz, 474 as MHz and 402000000 as Hz, so each frequency unit is recognised
    // from the value's size.
    EXPECT_EQ(set.bandServices[0].frequencyKHz, 522000u);
    // B7 in the parameters gives 7000 kHz, and S1 here selects DVB-T2.
    EXPECT_EQ(set.bandServices[0].bandwidthKHz, 7000u);
    EXPECT_EQ(set.bandServices[0].system, TDeliverySystem::DvbT2);
    EXPECT_EQ(set.bandServices[0].service.name, "T1");
    EXPECT_EQ(set.bandServices[1].frequencyKHz, 474000u); // MHz
    EXPECT_EQ(set.bandServices[1].bandwidthKHz, 8000u);   // 8 MHz when not given
    EXPECT_EQ(set.bandServices[1].system, TDeliverySystem::DvbT);
    EXPECT_EQ(set.bandServices[2].band, TBandKind::Cable);
    EXPECT_EQ(set.bandServices[2].frequencyKHz, 402000u);
    // Cable symbol rates are in ksym/s too: 6900 becomes 6900000.
    EXPECT_EQ(set.bandServices[2].symbolRate, 6900000u);
    EXPECT_EQ(set.bandServices[2].modulation, TModulation::Qam64);
    EXPECT_EQ(set.bandServices[3].frequencyKHz, 402000u); // Hz
    // Thirteen colon-separated fields are required; a line is skipped for a missing polarization,
    // a source other than S, C or T, an unreadable PID, or a bandwidth code that is not
    // understood.
    EXPECT_EQ(Skipped(set), (std::vector<std::string>{
                                "11: 9 fields where 13 are expected",
                                "12: H/V/L/R is missing",
                                "13: source A is neither a satellite position nor C or T",
                                "14: VPID \"9000\" is not understood",
                                "15: B \"10\" is not understood",
                            }));
}

TEST(TuningFormats, DetectedFromTheContent) {
    // Detection looks past a UTF-8 byte order mark, an XML declaration and comments to the root
    // element, and must not treat the ">" inside a quoted entity value as the end of the DOCTYPE.
    const std::vector<std::pair<std::string, TTuningFormat>> cases = {
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- list -->\n<satellites>", TTuningFormat::SatellitesXml},
        {"<!DOCTYPE x [<!ENTITY a \">\">]><satellites/>", TTuningFormat::SatellitesXml},
        {"  <locations><terrestrial name=\"x\"/></locations>", TTuningFormat::TerrestrialXml},
        {"<?xml version=\"1.0\"?><cables>", TTuningFormat::CablesXml},
        {"<channels/>", TTuningFormat::Unknown},
        {"# comment\n\n[CHANNEL]\n\tDELIVERY_SYSTEM = DVBT\n", TTuningFormat::DvbV5},
        {":Group\nA;B:11494:H:S19.2E:22000:1:2:0:0:1:1:1:0\n", TTuningFormat::VdrChannels},
        {"A:11494:H:S19.2E:22000:1:2:0:0:1:1:1\n", TTuningFormat::Unknown},
        {"{\"LNBList\": []}", TTuningFormat::Unknown},
        {"\xA0\x24"
         "E",
         TTuningFormat::Unknown},
        {"", TTuningFormat::Unknown},
    };
    for (const auto& [text, format] : cases)
        EXPECT_EQ(DetectTuningFormat(Bytes(text)), format) << text;

    // The name does not decide the format; unknown content gives an error that lists every
    // supported format.
    const TTuningRead unknown = ReadTuning(Bytes("hello"), "x.txt");
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(ReadErrorText(TTextConstants(), *unknown.error, "/tmp/x.txt"),
              "/tmp/x.txt is not a satellites.xml, terrestrial.xml, cables.xml, DVBv5 scan table or VDR "
              "channels.conf.");
    // The name passed in is kept as sourceName, from which a satellite position can later be
    // derived.
    const TTuningRead dvb = ReadTuning(Bytes("[CHANNEL]\nDELIVERY_SYSTEM = DVBS\n"), "S-Astra-19.2E");
    ASSERT_TRUE(dvb.ok());
    EXPECT_EQ(dvb.set.format, TTuningFormat::DvbV5);
    EXPECT_EQ(dvb.set.sourceName, "S-Astra-19.2E");
}

TEST(OrbitalPositions, FromTextAndFromFileNames) {
    // Positions are in tenths of a degree, east positive and west negative; a bare number is east
    // unless signed. More than one decimal, beyond 180.0, a comma or no digits gives no value.
    const std::vector<std::pair<std::string, std::optional<int>>> texts = {
        {"28.2E", 282}, {"28.2 e", 282}, {"0.8W", -8},   {"5W", -50}, {"180.0W", -1800}, {"-0.8", -8},
        {"19.2", 192},  {"180.1E", {}},  {"28.25E", {}}, {"E", {}},   {"28,2E", {}},     {"", {}},
    };
    for (const auto& [text, tenths] : texts)
        EXPECT_EQ(ParseOrbitalPosition(text), tenths) << text;

    // The position must end the name or come just before the extension; "19.2Eu" fails, and in
    // "S-Intelsat-901-27.5W" only the trailing 27.5W counts.
    const std::vector<std::pair<std::string, std::optional<int>>> names = {
        {"S-Astra-28.2E", 282}, {"Thor_0.8W.conf", -8}, {"S-Hispasat-30.0W", -300}, {"dvb-s-Eutelsat-5W", -50},
        {"v2.19.2E", 192},      {"S-Astra-19.2Eu", {}}, {"de-Berlin", {}},          {"S-Intelsat-901-27.5W", -275},
    };
    for (const auto& [name, tenths] : names)
        EXPECT_EQ(PositionFromFileName(name), tenths) << name;

    EXPECT_EQ(OrbitalPositionText(192), "19.2E");
    EXPECT_EQ(OrbitalPositionText(-8), "0.8W");
}

class TuningFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the string's own buffer is passed.
        std::string tmpl = (std::filesystem::temp_directory_path() / "tuningfile.XXXXXX").string();
        m_dir = ::mkdtemp(tmpl.data());
    }
    // remove_all also deletes the FIFO and files each test leaves behind.
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    // An empty string stands for success, so one EXPECT_EQ can check both success and the exact
    // message.
    std::string Message(const TTuningFile& f, const std::string& path) const {
        return f.ok() ? "" : ReadErrorText(TTextConstants(), *f.error, path);
    }

    std::filesystem::path m_dir;
};

TEST_F(TuningFileTest, OnlyRegularFilesWithinTheLimitAreRead) {
    const std::string file = Path("list.xml");
    // The temporary stream is flushed and closed at the end of this statement, before the file is
    // read.
    std::ofstream(file) << "<satellites/>";
    const TTuningFile ok = ReadTuningFile(file);
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(std::string(ok.bytes.begin(), ok.bytes.end()), "<satellites/>");

    const TTuningFile large = ReadTuningFile(file, 12);
    // "<satellites/>" is 13 bytes, one over the limit of 12 passed here.
    EXPECT_EQ(Message(large, file), file + " is 13 bytes long; a tuning list of more than 12 bytes is not read.");

    // A FIFO without a writer would block an ordinary open.
    const std::string fifo = Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The FIFO is refused as not regular rather than opened, so the test does not hang.
    EXPECT_EQ(Message(ReadTuningFile(fifo), fifo), fifo + " is not a regular file.");
    EXPECT_EQ(Message(ReadTuningFile(m_dir.string()), m_dir.string()), m_dir.string() + " is not a regular file.");

    const std::string missing = Path("missing.conf");
    // A missing file is a read error naming the path, not an unknown format.
    EXPECT_EQ(Message(ReadTuningFile(missing), missing), missing + " cannot be read: File not found");
}

TEST(TuningFuzzCorpus, EverySeedHasADefinedOutcome) {
    std::size_t files = 0;
    // FUZZ_DIR is supplied by the build; directory_iterator throws if the corpus directory does
    // not exist.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(FUZZ_DIR) / "corpus-tuning")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        // CheckTuningOnInput decides what each seed must produce; this loop only runs every seed
        // through it.
        CheckTuningOnInput(bytes.data(), bytes.size());
        ++files;
    }
    // More than five seeds must be found, so a corpus that is empty or in the wrong place fails
    // here.
    EXPECT_GT(files, 5u);
}

} // namespace
