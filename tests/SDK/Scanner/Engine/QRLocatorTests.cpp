#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "SDK/Scanner/Pictures/CodePictures.h"
#include "SDK/Scanner/Engine/Detector.h"
#include "SDK/Scanner/Engine/QRReader.h"
#include "SDK/Scanner/Engine/Reader.h"

using namespace barcode;

namespace {

class QRLocator : public testing::Test {
protected:
    void SetUp() override { resetEngineForTesting(); }
    void TearDown() override { resetEngineForTesting(); }
};

codepics::Gray qrPage(const std::string& text, const codepics::Placement& where, int w = 640, int h = 480) {
    return codepics::page(w, h, codepics::modules(ZXing::BarcodeFormat::QRCode, text), where);
}

// A two-level image (1 = dark) with finder patterns of `module` pixels centred at the points.
std::vector<uint8_t> finderImage(int w, int h, const std::vector<std::pair<int, int>>& centres, int module) {
    std::vector<uint8_t> image(static_cast<size_t>(w) * h, 0);
    for (auto [cx, cy] : centres) {
        for (int dy = -7 * module / 2; dy < 7 * module / 2; ++dy) {
            for (int dx = -7 * module / 2; dx < 7 * module / 2; ++dx) {
                // Twice the distance from the centre: the core is 3 modules, then 1 light, 1 dark.
                int d = std::max(std::abs(2 * dx + 1), std::abs(2 * dy + 1));
                int x = cx + dx, y = cy + dy;
                if (x >= 0 && y >= 0 && x < w && y < h) image[y * w + x] = (d < 3 * module || d >= 5 * module) ? 1 : 0;
            }
        }
    }
    return image;
}

}  // namespace

TEST_F(QRLocator, FinderPatternsAreFoundAndRepeatedSightingsAveraged) {
    auto image = finderImage(640, 480, {{100, 100}, {300, 100}, {100, 300}}, 6);
    FinderPatternFinder finder;
    finder.find(image.data(), 640, 480);
    ASSERT_EQ(3u, finder.candidates().size());
    for (const auto& c : finder.candidates()) {
        EXPECT_GT(c.count, 5);  // 42 pixels high, rows every 2 after a hit
        EXPECT_NEAR(6.0, c.moduleSize, 0.5);
        bool near = false;
        for (auto [x, y] : {std::pair{100, 100}, std::pair{300, 100}, std::pair{100, 300}})
            near |= std::fabs(c.x - x) < 1.5 && std::fabs(c.y - y) < 1.5;
        EXPECT_TRUE(near) << c.x << "," << c.y;
    }
}

TEST_F(QRLocator, OuterRingMayMergeWithDarkOnOneSideOnly) {
    const int w = 200, h = 200;
    auto oneSide = finderImage(w, h, {{100, 100}}, 5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 83; ++x) oneSide[y * w + x] = 1;  // dark band touching the left ring
    FinderPatternFinder finder;
    finder.find(oneSide.data(), w, h);
    EXPECT_EQ(1u, finder.candidates().size());

    auto bothSides = oneSide;
    for (int y = 0; y < h; ++y)
        for (int x = 117; x < w; ++x) bothSides[y * w + x] = 1;
    for (int y = 0; y < 83; ++y)
        for (int x = 0; x < w; ++x) bothSides[y * w + x] = 1;
    for (int y = 117; y < h; ++y)
        for (int x = 0; x < w; ++x) bothSides[y * w + x] = 1;
    FinderPatternFinder merged;
    merged.find(bothSides.data(), w, h);
    EXPECT_TRUE(merged.candidates().empty());
}

TEST_F(QRLocator, FinderCrossAllowsSpreadInkButNotOtherRatios) {
    // Runs dark, light, core, light, dark in pixels.
    struct Case {
        std::array<int, 5> counts;
        bool cross;
    };
    const Case cases[] = {
        {{3, 3, 9, 3, 3}, true},     // clean 1:1:3:1:1
        {{4, 2, 9, 2, 4}, true},     // a third module of spread on every edge (a 3 px module binarised)
        {{5, 1, 11, 1, 5}, true},    // heavy spread: the light rings down to 1 px
        {{4, 2, 9, 2, 12}, true},    // spread, and the outer ring merged with dark on one side
        {{4, 2, 7, 2, 4}, true},     // 2.5 px modules: the outer ring's edges both fall inside pixels read dark
        {{12, 2, 9, 2, 12}, false},  // merged on both sides
        {{3, 3, 3, 3, 3}, false},    // 1:1:1:1:1, an alignment pattern
        {{2, 5, 5, 5, 2}, false},    // dark thinned as far as the light spread: not a finder pattern
        {{4, 1, 9, 4, 4}, false},    // the core off the middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counts[0] << "," << c.counts[1] << "," << c.counts[2] << ","
                                        << c.counts[3] << "," << c.counts[4]);
        EXPECT_EQ(c.cross, FinderPatternFinder::isFinderCross(c.counts.data()));
    }
}

// A small finder pattern turned 45 degrees crosses few sampled rows in proportion; the rows next
// to a single sighting are scanned again, so it still counts as seen twice.
TEST_F(QRLocator, TurnedSmallFinderPatternsAreSeenTwice) {
    // A version-1 code at 3 pixels a module in the scanner's 360 by 360 region (rows every 4).
    auto page = qrPage("darev:q/abcd", {180, 180, 63, 0, 45}, 360, 360);
    QRReader reader(360, 360);
    std::vector<uint8_t> binary(360 * 360);
    reader.GetBinary2(page.pixels.data(), 360, 360, binary.data());
    FinderPatternFinder finder;
    finder.find(binary.data(), 360, 360);
    ASSERT_GE(finder.candidates().size(), 3u);
    int seenTwice = 0;
    for (const auto& c : finder.candidates()) seenTwice += c.count >= 2;
    EXPECT_GE(seenTwice, 3);
}

TEST_F(QRLocator, CandidateFilterNeedsRepeatedSightingsAndPeers) {
    FinderPatternFinder finder;
    auto& c = finder.candidates();
    c = {FinderPattern(10, 10, 4, 3), FinderPattern(100, 10, 4.2f, 5), FinderPattern(10, 100, 4.1f, 1)};
    EXPECT_FALSE(QRReader::simplecheck(finder));  // the third was seen once
    EXPECT_EQ(2u, finder.candidates().size());

    // Modules under 2 pixels: the speckle of sensor noise on a dim background, not a code.
    c = {FinderPattern(10, 10, 1.5f, 5), FinderPattern(100, 10, 1.6f, 5), FinderPattern(10, 100, 1.7f, 5)};
    EXPECT_FALSE(QRReader::simplecheck(finder));

    c = {FinderPattern(10, 10, 4, 3), FinderPattern(100, 10, 4.2f, 5), FinderPattern(10, 100, 4.1f, 2),
         FinderPattern(50, 50, 9, 9)};
    ASSERT_TRUE(QRReader::simplecheck(finder));
    ASSERT_EQ(3u, finder.candidates().size());  // module size 9 has no peers
    EXPECT_EQ(5, finder.candidates()[0].count);
    EXPECT_EQ(3, finder.candidates()[1].count);
    EXPECT_EQ(2, finder.candidates()[2].count);
}

TEST_F(QRLocator, TriplesAreScoredByHowRightAndIsoscelesTheyAre) {
    FinderPatternFinder finder;
    finder.candidates() = {FinderPattern(0, 0, 4, 2), FinderPattern(100, 0, 4, 2), FinderPattern(0, 100, 4, 2),
                           FinderPattern(300, 40, 4, 2)};
    std::vector<tagFPNode> nodes;
    QRReader::SelectNodeList(finder, nodes);
    ASSERT_EQ(4u, nodes.size());
    EXPECT_EQ(0, nodes[0].i);
    EXPECT_EQ(1, nodes[0].j);
    EXPECT_EQ(2, nodes[0].k);
    EXPECT_NEAR(0.0, nodes[0].score, 0.001);
    for (size_t n = 1; n < nodes.size(); ++n) EXPECT_LE(nodes[n - 1].score, nodes[n].score);
}

TEST_F(QRLocator, GeometryChecksComeBeforeAnyPixelWalk) {
    // A blank image: every triple that passes the cheap checks ends with no module size (-4).
    std::vector<uint8_t> blank(640 * 480, 0);
    Detector detector;
    detector.setImage(blank.data(), 640, 480);
    std::vector<uint8_t> grid(177 * 177);
    auto check = [&](std::array<FinderPattern, 3> p, int g) {
        tarRESULT result;
        result.grid = grid.data();
        AlignmentPattern alignment;
        return detector.GetGoodPatterns(p.data(), alignment, result, g);
    };
    auto at = [](double angleDegrees, double leg1, double leg2, float m0, float m1, float m2) {
        double a = angleDegrees * M_PI / 180;
        return std::array<FinderPattern, 3>{FinderPattern(200, 200, m0),
                                            FinderPattern(static_cast<float>(200 + leg1), 200, m1),
                                            FinderPattern(static_cast<float>(200 + leg2 * std::cos(a)),
                                                          static_cast<float>(200 + leg2 * std::sin(a)), m2)};
    };
    struct Case {
        double angle, leg1, leg2;
        float m0, m1, m2;
        int g, expected;
    };
    const Case cases[] = {
        {90, 140, 140, 4, 4.5f, 5.2f, 0, -4}, {90, 140, 140, 4, 4, 5.4f, 0, -4}, {90, 140, 140, 4, 4, 8.5f, 0, -1}, {90, 140, 140, 4, 6, 7.9f, 0, -4},
        {100, 140, 140, 4, 4, 4, 1, -4},
        {120, 140, 140, 4, 4, 4, 0, -4},      {120, 140, 140, 4, 4, 4, 1, -3},   {90, 100, 180, 4, 4, 4, 0, -4},
        {90, 100, 180, 4, 4, 4, 1, -2},       {90, 100, 210, 4, 4, 4, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << "° legs " << c.leg1 << "/" << c.leg2 << " g" << c.g);
        EXPECT_EQ(c.expected, check(at(c.angle, c.leg1, c.leg2, c.m0, c.m1, c.m2), c.g));
    }
}

TEST_F(QRLocator, DimensionSnapsToOneModFour) {
    FinderPattern tl(100, 100, 4), tr(240, 100, 4), bl(100, 240, 4);
    EXPECT_EQ(41, Detector::computeDimension1(tl, tr, bl, 4, 4));  // 35 + 7 = 42 → 41
    FinderPattern tr2(244, 100, 4), bl2(100, 244, 4);
    EXPECT_EQ(45, Detector::computeDimension1(tl, tr2, bl2, 4, 4));  // 36 + 7 = 43 → 45
    FinderPattern tr3(236, 100, 4), bl3(100, 236, 4);
    EXPECT_EQ(41, Detector::computeDimension1(tl, tr3, bl3, 4, 4));  // 34 + 7 = 41
}

TEST_F(QRLocator, TransformMapsModuleCornersOntoTheQuadrilateral) {
    auto t = PerspectiveTransform::quadrilateralToQuadrilateral(3.5f, 3.5f, 21.5f, 3.5f, 21.5f, 21.5f, 3.5f, 21.5f,
                                                                100, 120, 300, 90, 330, 310, 80, 280);
    float pts[][4] = {{3.5f, 3.5f, 100, 120}, {21.5f, 3.5f, 300, 90}, {21.5f, 21.5f, 330, 310}, {3.5f, 21.5f, 80, 280}};
    for (auto& p : pts) {
        float x = p[0], y = p[1];
        t.transform(x, y);
        EXPECT_NEAR(p[2], x, 0.05);
        EXPECT_NEAR(p[3], y, 0.05);
    }
}

TEST_F(QRLocator, SamplePointsJustOutsideAreNudgedOnlyFromMinusOne) {
    std::vector<uint8_t> image(100 * 100, 0);
    std::vector<uint8_t> grid(21 * 21, 9);
    GridSampler sampler(100, 100);
    PerspectiveTransform shift;
    shift.a11 = 2, shift.a22 = 2;
    shift.a31 = -2.3f;  // first sample at 2 · 0.5 − 2.3 = −1.3
    EXPECT_EQ(1, sampler.sampleGrid(image.data(), 21, shift, grid.data()));
    shift.a31 = -1.7f;  // −0.7: integer part 0, outside
    EXPECT_EQ(-1, sampler.sampleGrid(image.data(), 21, shift, grid.data()));
}

TEST_F(QRLocator, ReadsRotatedScaledAndTiltedCodes) {
    struct Case {
        double size, angle, tilt;
        bool mirrored;
    };
    const Case cases[] = {{150, 0, 0, false},  {100, 0, 0, false},   {260, 0, 0, false},  {180, 30, 0, false},
                          {180, 45, 0, false}, {180, 90, 0, false},  {180, 180, 0, false}, {200, 12, 0.2, false},
                          {200, -20, 0.3, false}, {220, 90, 0.2, false}, {220, 270, 0.2, false}};
    const std::string text = "https://darev.test/item/4012";
    for (const Case& c : cases) {
        for (int attempt = 0; attempt < 2; ++attempt) {  // window method, then block method
            SCOPED_TRACE(testing::Message() << "size " << c.size << " angle " << c.angle << " tilt " << c.tilt
                                            << " binariser " << attempt);
            auto page = qrPage(text, {320, 240, c.size, 0, c.angle, c.tilt, c.mirrored});
            QRReader reader(640, 480);
            auto decoded = reader.read(page.pixels.data(), 640, 480);
            ASSERT_TRUE(decoded.has_value());
            EXPECT_EQ(text, decoded->text);
            EXPECT_NEAR(320, decoded->centreX, 0.1 * c.size);
            EXPECT_NEAR(240, decoded->centreY, 0.1 * c.size);
        }
    }
}

TEST_F(QRLocator, MirroredSmallCodeIsReadOnEveryThirdRead) {
    const std::string text = "mirror image of version two";
    auto page = qrPage(text, {320, 240, 200, 0, 0, 0, true});
    ASSERT_EQ(25, codepics::modules(ZXing::BarcodeFormat::QRCode, text).width());
    QRReader reader(640, 480);
    QRReader::setReadCount(2);  // the next read is the third
    auto decoded = reader.read(page.pixels.data(), 640, 480);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(text, decoded->text);
}

TEST_F(QRLocator, TwoFinderPatternsAreNotACode) {
    auto page = qrPage("two of three", {320, 240, 180});
    // Paint over the bottom-left finder pattern.
    for (int y = 240; y < 340; ++y)
        for (int x = 220; x < 290; ++x) page.pixels[y * 640 + x] = 235;
    QRReader reader(640, 480);
    EXPECT_FALSE(reader.read(page.pixels.data(), 640, 480).has_value());
}

TEST_F(QRLocator, BinarisationAlternatesWindowAndBlock) {
    // One pixel 20 levels below flat paper: dark under the window method (more than 3 below its
    // window's mean), light under the block method (no block has contrast, so the global
    // threshold, below the paper, applies).
    QRReader reader(64, 64);
    std::vector<uint8_t> gray(64 * 64, 200), out(64 * 64, 7);
    std::vector<uint8_t> flags(64), means(64);
    gray[32 * 64 + 32] = 180;
    std::vector<int> dark;
    for (int call = 0; call < 4; ++call) {
        reader.GetBinary(gray.data(), 64, 64, flags.data(), means.data(), out.data());
        dark.push_back(out[32 * 64 + 32]);
    }
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0}), dark);
    EXPECT_EQ(4, QRReader::binaryCount());
}
