/*
 * Table tests for the store's texts. They cover the value-to-label functions for satellite,
 * transponder and channel fields, English text constants with translation overrides, and one-pass
 * placeholder filling. They also cover the rules that parse integer text and scale shown decimals
 * to stored integers. Each case pairs a function's result with the text or number it must give.
 */
#include "TestStores.h"
#include "database/NumberText.h"
#include "database/TextConstants.h"
#include "database/ValueLabels.h"

#include <gtest/gtest.h>

#include <functional>

using namespace db;

namespace {

struct LabelCase {
    std::string got;
    std::string expected;
};

TEST(ValueLabels, EveryTableWithItsDefaults) {
    auto db = NewDb();
    // A transponder's fields in record order are satellite index, network, frequency, symbol rate
    // and polarity. Polarity 1 gives H in TPText, while polarity 9 lies out of range and shows as
    // V.
    db->TPList[3] = {0, {}, 11747, 27500, 1};
    db->TPList[4] = {0, {}, 0, 0, 0};
    db->TPList[5] = {0, {}, 12188, 27500, 9};
    // Most out-of-range codes give the first label: DiseqcType 8 gives NONE, polarity 4 gives VER
    // and LNB power 7 gives OFF. Codecs give "?" instead, and LNB types above 1 give SINGLE. Port
    // types 6 and 7 split the index over two satellites, with 8 modes each for type 6 (8 gives SAT
    // B MODE 1) and 32 for type 7 (63 gives SAT B MODE 32). In an orbit, the top bit picks E and
    // the low 15 bits are tenths of a degree. So 0x80C0 is 192, or 19.2° E.
    const std::vector<LabelCase> cases = {
        {DiseqcTypeText(0), "NONE"},
        {DiseqcTypeText(1), "TONE BURST"},
        {DiseqcTypeText(4), "DISEQC 1.2 MOTOR"},
        {DiseqcTypeText(7), "UNICABLE II"},
        {DiseqcTypeText(8), "NONE"},
        {DiseqcTypeText(255), "NONE"},
        // The port as the satellite dialog lists it; a port beyond its list has no text.
        {DiseqcPortText(1, 0), "TONE A"},
        {DiseqcPortText(1, 1), "TONE B"},
        {DiseqcPortText(1, 2), ""},
        {DiseqcPortText(2, 2), "PORT C"},
        {DiseqcPortText(2, 6), ""},
        {DiseqcPortText(3, 9), "PORT 10"},
        {DiseqcPortText(3, 15), "PORT 16"},
        {DiseqcPortText(4, 15), "PORT 16"},
        {DiseqcPortText(5, 16), ""},
        {DiseqcPortText(6, 4), "SAT A MODE 5"},
        {DiseqcPortText(6, 8), "SAT B MODE 1"},
        {DiseqcPortText(6, 15), "SAT B MODE 8"},
        {DiseqcPortText(6, 16), ""},
        {DiseqcPortText(7, 3), "SAT A MODE 4"},
        {DiseqcPortText(7, 63), "SAT B MODE 32"},
        {DiseqcPortText(7, 64), ""},
        {DiseqcPortText(0, 3), ""},
        {DiseqcPortText(200, 1), ""},
        {LNBPowerText(0), "OFF"},
        {LNBPowerText(4), "13V 22KHZ"},
        {LNBPowerText(6), "AUTO"},
        {LNBPowerText(7), "OFF"},
        {OrbitText(0x80C0), "19.2\u00B0 E"},
        {OrbitText(0x012C), "30.0\u00B0 W"},
        {OrbitText(0), "0.0\u00B0 W"},
        {OrbitText(0x7FFF), "3276.7\u00B0 W"},
        {OrbitText(0xFFFF), "3276.7\u00B0 E"},
        {OrbitText(0x80C0, ","), "19,2\u00B0 E"},
        {PolarityText(0), "VER"},
        {PolarityText(1), "HOR"},
        {PolarityText(2), "LEFT"},
        {PolarityText(3), "RIGHT"},
        {PolarityText(4), "VER"},
        {VideoCodecText(0), "MPEG2"},
        {VideoCodecText(1), "H.264"},
        {VideoCodecText(2), "?"},
        {AudioCodecText(0), "?"},
        {AudioCodecText(1), "MPEG"},
        {AudioCodecText(3), "MPEG"},
        {AudioCodecText(6), "AC3P"},
        {AudioCodecText(7), "AC3"},
        {AudioCodecText(8), "?"},
        {LNBTypeText(0), "UNIVERSAL"},
        {LNBTypeText(1), "MDU"},
        {LNBTypeText(2), "SINGLE"},
        {LNBTypeText(5), "SINGLE"},
        {TPText(*db, 3), "11747-H-27500"},
        {TPText(*db, 4), "0-V-0"},
        {TPText(*db, 5), "12188-V-27500"},
    };
    for (const LabelCase& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(TextConstants, EnglishDefaultsAndFallBack) {
    TTextConstants texts;
    EXPECT_EQ(texts.Text(TextId::DelSat1), "Do you want to delete the Satelitte?");
    EXPECT_EQ(texts.Text("SaveChanges"), "Do you want to save changes?");
    EXPECT_EQ(texts.Text("savechanges"), ""); // keys match exactly
    // The caption shows the index plus one, so index 2 reads (3).
    EXPECT_EQ(RecordCaption(texts, TextId::LNBCaption, 2), "LNB Details (3)");
    // The two texts are joined with \n\r between them.
    EXPECT_EQ(TwoLineMessage(texts, TextId::DelTP1, TextId::DelTP2),
              "Do you want to delete the TP?\n\rAll Channels will be deleted.");

    // A translation replaces only its own key; DelSat1 keeps its English text until it is
    // translated too.
    texts.SetTranslation("DelChan1", "Kanal(e) l\xC3\xB6schen?");
    EXPECT_EQ(texts.Text(TextId::DelChan1), "Kanal(e) l\xC3\xB6schen?");
    EXPECT_EQ(texts.Text(TextId::DelSat1), "Do you want to delete the Satelitte?");
    // Clearing the translations brings back every English default.
    texts.ClearTranslations();
    EXPECT_EQ(texts.Text(TextId::DelChan1), "Do you want to delete the selected channel(s)?");
}

TEST(TextConstants, PlaceholdersAreFilledInOnePass) {
    // Placeholders are numbered from 1 and may appear in any order.
    EXPECT_EQ(FormatText("%1 of %2", {"12", "197"}), "12 of 197");
    EXPECT_EQ(FormatText("%2, then %1", {"a", "b"}), "b, then a");
    // A value that looks like a placeholder is not replaced again: paths may hold anything.
    EXPECT_EQ(FormatText("Could not write %1: %2", {"/tmp/%2%1", "No space"}), "Could not write /tmp/%2%1: No space");
    // A doubled %% gives one %.
    EXPECT_EQ(FormatText("100%% and %3", {"x"}), "100% and %3"); // a missing argument stays visible
    // A lone % at the end is copied as it stands.
    EXPECT_EQ(FormatText("ends with %", {}), "ends with %");
}

TEST(NumberText, TextToIntRule) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Accepted forms are leading spaces, a sign, decimal digits, or hex after $, x, X or 0x, with
    // leading zeros ignored. Hex keeps 32 bits, so $FFFFFFFF is -1. Rejected are tabs, trailing
    // spaces, fractions, exponents, a bare sign or prefix, more than eight significant hex digits,
    // and decimals outside the int32 range.
    const std::vector<Case> cases = {
        {"0", 0},
        {"42", 42},
        {" 42", 42},
        {"   -7", -7},
        {"+5", 5},
        {"-1", -1},
        {"70000", 70000},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$1F", 31},
        {"x1f", 31},
        {"X10", 16},
        {"0x100", 256},
        {"0XfF", 255},
        {"$000000001F", 31},
        {"$FFFFFFFF", -1},
        {"-$10", -16},
        {"007", 7},
        {"42 ", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1.5", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$123456789", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"\t5", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToInt(c.text), c.value) << "'" << c.text << "'";

    // The fields store the low 16 bits.
    EXPECT_EQ(static_cast<std::uint16_t>(*TextToInt("-1")), 65535);
    // 70000 - 65536 = 4464, and 65536 wraps to 0.
    EXPECT_EQ(static_cast<std::uint16_t>(*TextToInt("70000")), 4464);
    EXPECT_EQ(static_cast<std::uint16_t>(*TextToInt("65536")), 0);
    EXPECT_EQ(InvalidIntegerMessage("abc"), "'abc' is not a valid integer value.");
}

TEST(NumberText, ScaledDecimalsTruncateOnTheShownValue) {
    // The arguments are the value, the decimals shown and the decimals stored. The result is the
    // value times ten to the stored count, so 100.00 with 3 stored gives 100000.
    EXPECT_EQ(ScaleDecimal(100.00, 2, 3), 100000);
    EXPECT_EQ(ScaleDecimal(5.5, 1, 1), 55);
    EXPECT_EQ(ScaleDecimal(64.02, 2, 3), 64020);
    // Truncation goes toward zero for negatives too: -0.5 gives -5, and -0.29 gives -2, not -3.
    EXPECT_EQ(ScaleDecimal(-0.5, 1, 1), -5);
    EXPECT_EQ(ScaleDecimal(-5.0, 1, 1), -50);
    EXPECT_EQ(ScaleDecimal(1100.0, 1, 1), 11000);
    EXPECT_EQ(ScaleDecimal(12.3, 1, 1), 123);
    EXPECT_EQ(ScaleDecimal(0.29, 2, 1), 2); // more digits shown than stored: truncated, not rounded
    EXPECT_EQ(ScaleDecimal(-0.29, 2, 1), -2);
    // Every two-decimal frequency of the editable range comes back to the kHz it shows.
    for (int kHz10 = 4000; kHz10 <= 97000; ++kHz10) {
        // kHz10 counts hundredths, from 40.00 to 970.00. Each value must come back as exactly
        // kHz10 * 10, even where a binary fraction such as 64.02 could make a plain
        // multiply-and-truncate land one below.
        const double shown = kHz10 / 100.0;
        ASSERT_EQ(ScaleDecimal(shown, 2, 3), kHz10 * 10LL) << shown;
    }
}

} // namespace
