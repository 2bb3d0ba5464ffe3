#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SDK/Scanner/Pictures/CodePictures.h"
#include "SDK/Scanner/Engine/UPCEANReader.h"

using barcode::UPCEANReader;
using ZXing::BarcodeFormat;

namespace {

constexpr int kWidth = 640;

struct Decoded {
    int length = 0;  // decodeRow's answer: 0 failed
    barcode::TBarResult result;
};

Decoded decode(const std::vector<uint8_t>& line, int mask) {
    UPCEANReader reader(kWidth, 480);
    reader.setScanmode(mask);
    reader.setSpan(0, kWidth);
    Decoded d;
    d.length = reader.decodeRow(0, line.data());
    d.result = reader.result();
    return d;
}

// EAN digits as module runs: the L pattern of each digit (dark-light order flips for the right half).
const int kL[10][4] = {{3, 2, 1, 1}, {2, 2, 2, 1}, {2, 1, 2, 2}, {1, 4, 1, 1}, {1, 1, 3, 2},
                       {1, 2, 3, 1}, {1, 1, 1, 4}, {1, 3, 1, 2}, {1, 2, 1, 3}, {3, 1, 1, 2}};

// EAN-8 runs (dark first) from its eight digits, at `unit` cells per module; digit k printed
// at digitUnits[k] cells per module where given.
std::vector<int> ean8Runs(const std::string& digits, int unit, const std::vector<int>& digitUnits = {}) {
    std::vector<int> runs = {unit, unit, unit};
    for (int k = 0; k < 8; ++k) {
        if (k == 4)
            for (int i = 0; i < 5; ++i) runs.push_back(unit);
        int digitUnit = k < static_cast<int>(digitUnits.size()) && digitUnits[k] ? digitUnits[k] : unit;
        // Left digits start with light, right digits with dark: both are the L widths in order;
        // the runs list alternates dark/light from the start guard on, so order is kept.
        for (int e = 0; e < 4; ++e) runs.push_back(kL[digits[k] - '0'][e] * digitUnit);
    }
    for (int i = 0; i < 3; ++i) runs.push_back(unit);
    return runs;
}

// Run widths (dark first), in modules, of a one-dimensional code's module sequence.
std::vector<int> runsOf(const std::vector<bool>& bars) {
    std::vector<int> runs;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (i == 0 || bars[i] != bars[i - 1]) runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

}  // namespace

TEST(Symbology, ReadsWhatZXingWrites) {
    struct Case {
        BarcodeFormat format;
        std::string contents;
        int mask;
        int type, subType;
        std::string text;
    };
    const Case cases[] = {
        {BarcodeFormat::EAN13, "6901234567892", 0x01, 0, 1, "6901234567892"},
        {BarcodeFormat::EAN13, "4006381333931", 0x7f, 0, 1, "4006381333931"},
        {BarcodeFormat::UPCA, "036000291452", 0x01, 0, 4, "0036000291452"},
        {BarcodeFormat::EAN8, "96385074", 0x02, 0, 2, "96385074"},
        {BarcodeFormat::UPCE, "01234565", 0x08, 0, 8, "01234565"},
        {BarcodeFormat::UPCE, "04252614", 0x7f, 0, 8, "04252614"},
        {BarcodeFormat::Code39, "ABC-1234", 0x10, 2, 16, "ABC-1234"},
        {BarcodeFormat::Code39, "DAREV 7$", 0x7f, 2, 16, "DAREV 7$"},
        {BarcodeFormat::Code128, "darev-128", 0x20, 2, 32, "darev-128"},
        {BarcodeFormat::Code128, "12345678901234", 0x20, 2, 32, "12345678901234"},
        {BarcodeFormat::Code128, "Item 42 + 7", 0x7f, 2, 32, "Item 42 + 7"},
        {BarcodeFormat::ITF, "123456789012345678901234", 0x40, 2, 64, "123456789012345678901234"},
    };
    for (const Case& c : cases) {
        for (int unit : {2, 3}) {
            SCOPED_TRACE(c.contents + " unit " + std::to_string(unit));
            auto bars = codepics::barModules(c.format, c.contents);
            ASSERT_FALSE(bars.empty());
            if (40 + static_cast<int>(bars.size()) * unit > kWidth - 20) continue;  // does not fit the line
            auto d = decode(codepics::lineOf(bars, unit, 40, kWidth), c.mask);
            ASSERT_GT(d.length, 0);
            EXPECT_EQ(c.type, d.result.type);
            EXPECT_EQ(c.subType, d.result.subType);
            EXPECT_EQ(c.text, d.result.textString());
            EXPECT_EQ(40, d.result.x);
            EXPECT_EQ(d.length + 1, d.result.w);
        }
    }
}

TEST(Symbology, MaskBitsPickTheSymbologies) {
    auto ean13 = codepics::lineOf(codepics::barModules(BarcodeFormat::EAN13, "6901234567892"), 2, 30, kWidth);
    EXPECT_EQ(0, decode(ean13, 0).length);
    EXPECT_EQ(0, decode(ean13, 0x04).length);  // UPC-A has no effect of its own
    EXPECT_EQ(0, decode(ean13, 0x02 | 0x08 | 0x10 | 0x20 | 0x40).length);
    EXPECT_GT(decode(ean13, 0x01).length, 0);
}

TEST(Symbology, DamagedOrPartialCodesFail) {
    struct Case {
        BarcodeFormat format;
        std::string contents;
    };
    for (const Case& c : {Case{BarcodeFormat::EAN13, "6901234567892"}, Case{BarcodeFormat::EAN8, "96385074"},
                          Case{BarcodeFormat::Code128, "darev-128"}, Case{BarcodeFormat::Code39, "ABC-1234"},
                          Case{BarcodeFormat::ITF, "123456789012345678901234"}}) {
        SCOPED_TRACE(c.contents);
        auto bars = codepics::barModules(c.format, c.contents);
        // A wrong digit: swap the widths inside one symbol character so the checksum or the
        // pattern breaks (a dark module turned light in the middle of the code).
        auto damaged = bars;
        size_t mid = damaged.size() / 2 + 3;
        while (!damaged[mid]) ++mid;
        damaged[mid] = false;
        EXPECT_EQ(0, decode(codepics::lineOf(damaged, 2, 30, kWidth), 0x7f).length);
        // The right third cut off.
        std::vector<bool> partial(bars.begin(), bars.begin() + bars.size() * 2 / 3);
        EXPECT_EQ(0, decode(codepics::lineOf(partial, 2, 30, kWidth), 0x7f).length);
    }
}

TEST(Symbology, ChecksumsAreVerified) {
    // ZXing's writer refuses a wrong check digit, so draw the code by hand: EAN-8 "96385075".
    auto good = decode(codepics::lineOfRuns(ean8Runs("96385074", 2), 40, kWidth), 0x02);
    ASSERT_GT(good.length, 0);
    EXPECT_EQ("96385074", good.result.textString());
    EXPECT_EQ(0, decode(codepics::lineOfRuns(ean8Runs("96385075", 2), 40, kWidth), 0x02).length);
}

TEST(Symbology, EightDigitWidthsMustAgree) {
    // One digit printed at 4 cells per module among digits at 3: 28 cells against 21 (1.33),
    // read; at 5 cells: 35 against 21 (1.67), refused although every digit matches exactly.
    auto slightly = ean8Runs("96385074", 3, {0, 0, 4});
    EXPECT_GT(decode(codepics::lineOfRuns(slightly, 40, kWidth), 0x02).length, 0);
    auto much = ean8Runs("96385074", 3, {0, 0, 5});
    EXPECT_EQ(0, decode(codepics::lineOfRuns(much, 40, kWidth), 0x02).length);
}

// Ink spread (or blur before a threshold) widens every bar and narrows every space by the same
// amount. At 3 cells a module that is 4 and 2: the UPC-E end guard's runs then differ by half,
// though each space-and-bar pair still spans its two modules. At 2 cells a module a narrow
// Code 39 bar (3) is as wide as a wide space (3): its bars and spaces are parted on their own.
// Codes of every kind are read.
TEST(Symbology, InkSpreadIsReadAsPrinted) {
    struct Case {
        BarcodeFormat format;
        std::string contents;
        int mask;
        int unit = 3;  // cells a module
    };
    const Case cases[] = {
        {BarcodeFormat::UPCE, "01234565", 0x08},
        {BarcodeFormat::UPCE, "04252614", 0x7f},
        {BarcodeFormat::EAN13, "6901234567892", 0x01},
        {BarcodeFormat::EAN8, "96385074", 0x02},
        {BarcodeFormat::Code39, "ABC-1234", 0x10, 2},
        {BarcodeFormat::Code39, "DAREV 77", 0x7f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        auto runs = runsOf(codepics::barModules(c.format, c.contents));
        for (int& run : runs) run *= c.unit;
        // Bars grow by half a cell on each side, into the spaces around them.
        for (size_t k = 0; k < runs.size(); ++k) runs[k] += k % 2 == 0 ? 1 : -1;
        auto line = codepics::lineOfRuns(runs, 40, kWidth);
        Decoded d = decode(line, c.mask);
        ASSERT_GT(d.length, 0);
        EXPECT_EQ(c.contents, d.result.textString());
    }
    // A run twice as wide as the others in the end guard is still no guard.
    auto runs = runsOf(codepics::barModules(BarcodeFormat::UPCE, "01234565"));
    for (int& run : runs) run *= 3;
    runs[runs.size() - 3] += 3;  // the guard's middle bar twice as wide as its other runs
    EXPECT_EQ(0, decode(codepics::lineOfRuns(runs, 40, kWidth), 0x08).length);
}

TEST(Symbology, QuietZoneBindsEan8ButNotEan13) {
    auto ean8 = codepics::barModules(BarcodeFormat::EAN8, "96385074");
    auto line8 = codepics::lineOf(ean8, 2, 40, kWidth);
    int end8 = 40 + static_cast<int>(ean8.size()) * 2;
    ASSERT_GT(decode(line8, 0x02).length, 0);
    line8[end8 + 4] = 1;
    EXPECT_EQ(0, decode(line8, 0x02).length);

    auto ean13 = codepics::barModules(BarcodeFormat::EAN13, "6901234567892");
    auto line13 = codepics::lineOf(ean13, 2, 40, kWidth);
    line13[40 + static_cast<int>(ean13.size()) * 2 + 4] = 1;
    EXPECT_GT(decode(line13, 0x01).length, 0);
}

TEST(Symbology, MinimumLengths) {
    struct Case {
        BarcodeFormat format;
        std::string contents;
        bool read;
    };
    const Case cases[] = {
        {BarcodeFormat::Code39, "ABC123", false},
        {BarcodeFormat::Code39, "ABC1234", true},
        {BarcodeFormat::Code128, "abc123", false},
        {BarcodeFormat::Code128, "abc1234", true},
        {BarcodeFormat::ITF, "12345678901234", false},
        {BarcodeFormat::ITF, "123456789012345678901234", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        auto line = codepics::lineOf(codepics::barModules(c.format, c.contents), 2, 30, kWidth);
        EXPECT_EQ(c.read, decode(line, 0x70).length > 0);
    }
}

TEST(Symbology, Code128ShiftReadsOneCharacterFromTheOtherSet) {
    // Start B, 'a', SHIFT, value 65 (in set A: control character 1), then 'b', 'a', 'c', 'd',
    // 'e' back in set B, the check value, stop.
    const std::vector<std::pair<int, std::vector<int>>> symbols = {
        {104, {2, 1, 1, 2, 1, 4}}, {65, {1, 2, 1, 1, 2, 4}}, {98, {4, 1, 1, 3, 1, 1}}, {65, {1, 2, 1, 1, 2, 4}},
        {66, {1, 2, 1, 4, 2, 1}},  {65, {1, 2, 1, 1, 2, 4}}, {67, {1, 4, 1, 1, 2, 2}}, {68, {1, 4, 1, 2, 2, 1}},
        {69, {1, 1, 2, 2, 1, 4}},
    };
    long long sum = 0;
    std::vector<int> runs;
    for (size_t i = 0; i < symbols.size(); ++i) {
        sum += static_cast<long long>(i == 0 ? 1 : i) * symbols[i].first;
        runs.insert(runs.end(), symbols[i].second.begin(), symbols[i].second.end());
    }
    ASSERT_EQ(4, sum % 103);
    for (int w : {1, 2, 1, 3, 2, 2}) runs.push_back(w);     // check value 4
    for (int w : {2, 3, 3, 1, 1, 1, 2}) runs.push_back(w);  // stop
    for (int& r : runs) r *= 2;
    auto d = decode(codepics::lineOfRuns(runs, 40, kWidth), 0x20);
    ASSERT_GT(d.length, 0);
    EXPECT_EQ(std::string("a\x01" "bacde"), d.result.textString());
}

TEST(Symbology, TiedDigitPatternsFailTheLine) {
    // Four equal runs of 4 cells match the L digits 1 (2,2,2,1) and 2 (2,1,2,2) at exactly
    // the same variance: the digit, and the line, fail.
    auto runs = ean8Runs("96385074", 2);
    // Replace the first digit's runs (after the 3 guard runs) by four equal runs.
    for (int e = 0; e < 4; ++e) runs[3 + e] = 4;
    EXPECT_EQ(0, decode(codepics::lineOfRuns(runs, 40, kWidth), 0x02).length);
}

TEST(Symbology, UpcEIsCheckedThroughItsExpansion) {
    struct Case {
        std::string upce, upca;
    };
    for (const Case& c : {Case{"01234565", "012345000065"}, Case{"04252614", "042100005264"},
                          Case{"01234133", "012300000413"}, Case{"01234148", "012340000018"}}) {
        EXPECT_EQ(c.upca, barcode::convertUPCEtoUPCA(c.upce)) << c.upce;
    }
}

// Code 128 and Code 39 have no check that binds them to their place (Code 39 none at all): runs
// inside another code's bars can match their patterns. A symbol is taken only with a light margin
// of half a character before its start and after its stop (a lone dark cell is noise, and cells
// off the line are light), and with every character as wide as the one before it.
TEST(Symbology, Code128AndCode39StandApartAtTheirOwnWidth) {
    struct Code {
        BarcodeFormat format;
        std::string contents;
        int mask;
        int runsPerCharacter;
        int stride;  // Code 39: a character's nine runs and the gap after them
    };
    const Code codes[] = {{BarcodeFormat::Code128, "darev-128", 0x20, 6, 6},
                          {BarcodeFormat::Code39, "ABC-1234", 0x10, 9, 10}};
    for (const Code& code : codes) {
        const auto runs = runsOf(codepics::barModules(code.format, code.contents));
        std::vector<int> cells = runs;
        for (int& run : cells) run *= 2;
        int length = 0;
        for (int run : cells) length += run;
        struct Case {
            const char* name;
            int offset;
            std::vector<int> darkCells;  // marked dark besides the code
            bool widerCharacter;         // the third character drawn half as wide again
            bool read;
        };
        const int start = 40, end = 40 + length;
        const Case cases[] = {
            {"alone", start, {}, false, true},
            {"at the line's first cell", 0, {}, false, true},
            {"a bar before its start", start, {start - 5, start - 4}, false, false},
            {"a speck before its start", start, {start - 4}, false, true},
            {"a bar after its stop", start, {end + 4, end + 5}, false, false},
            {"a speck after its stop", start, {end + 4}, false, true},
            {"a character wider than the others", start, {}, true, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(code.contents + ": " + c.name);
            std::vector<int> drawn = cells;
            if (c.widerCharacter) {
                for (int k = 2 * code.stride; k < 2 * code.stride + code.runsPerCharacter; ++k) drawn[k] = runs[k] * 3;
            }
            auto line = codepics::lineOfRuns(drawn, c.offset, kWidth);
            for (int at : c.darkCells) line[at] = 1;
            auto d = decode(line, code.mask);
            EXPECT_EQ(c.read, d.length > 0);
            if (c.read) {
                EXPECT_EQ(code.contents, d.result.textString());
            }
        }
    }
}
