#include <gtest/gtest.h>

#include <vector>

#include "SDK/Scanner/Engine/KVBinary.h"

using barcode::KVBinary;

namespace {

std::vector<uint8_t> flat(int w, int h, uint8_t v) { return std::vector<uint8_t>(static_cast<size_t>(w) * h, v); }

int countOnes(const std::vector<uint8_t>& image) {
    int n = 0;
    for (uint8_t v : image) n += v == 1;
    return n;
}

}  // namespace

TEST(KVBinary, FlatAndBlackImagesStayLight) {
    struct Case {
        int w, h;
        uint8_t gray;
    };
    for (Case c : {Case{640, 480, 128}, Case{640, 480, 0}, Case{1, 1, 200}, Case{5, 300, 90}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " gray " << int(c.gray));
        KVBinary binary(c.w, c.h);
        auto gray = flat(c.w, c.h, c.gray);
        auto window = flat(c.w, c.h, 9);
        binary.GetBinary_Localz(gray.data(), window.data());
        EXPECT_EQ(0, countOnes(window));
        for (uint8_t v : window) ASSERT_EQ(0, v);
        if (c.w >= 24 && c.h >= 24) {
            auto block = flat(c.w, c.h, 0);
            binary.GetBinary_Local8(gray.data(), block.data(), 225);
            EXPECT_EQ(0, countOnes(block));
        }
    }
}

TEST(KVBinary, BlockMethodLeavesBordersAndTinyImagesUnwritten) {
    // Fewer than three blocks in a direction: nothing is written.
    KVBinary tiny(23, 100);
    auto gray = flat(23, 100, 10);
    auto out = flat(23, 100, 7);
    tiny.GetBinary_Local8(gray.data(), out.data(), 25);
    for (uint8_t v : out) ASSERT_EQ(7, v);

    // 640 by 480: the 8-pixel border is never written; dark ink inside is found.
    KVBinary binary(640, 480);
    auto page = flat(640, 480, 220);
    for (int y = 200; y < 280; ++y)
        for (int x = 300; x < 340; ++x) page[y * 640 + x] = 20;
    auto result = flat(640, 480, 7);
    binary.GetBinary_Local8(page.data(), result.data(), 225);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            bool border = x < 8 || y < 8 || x >= 632 || y >= 472;
            if (border) {
                ASSERT_EQ(7, result[y * 640 + x]) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(1, result[240 * 640 + 320]);
    EXPECT_EQ(0, result[100 * 640 + 100]);
}

TEST(KVBinary, WindowMethodMarksPixelsBelowTheirWindowMean) {
    // A dark bar on light paper: the bar is dark, the paper light, whatever the frame's size.
    for (auto [w, h] : {std::pair{640, 480}, std::pair{480, 640}, std::pair{40, 30}}) {
        KVBinary binary(w, h);
        auto page = flat(w, h, 200);
        for (int y = 0; y < h; ++y)
            for (int x = w / 2 - 2; x < w / 2 + 2; ++x) page[y * w + x] = 40;
        auto out = flat(w, h, 9);
        binary.GetBinary_Localz(page.data(), out.data());
        EXPECT_EQ(1, out[(h / 2) * w + w / 2]) << w << "x" << h;
        EXPECT_EQ(0, out[(h / 2) * w + w / 2 - 5]) << w << "x" << h;
        EXPECT_EQ(4 * h, countOnes(out)) << w << "x" << h;
    }
}

TEST(KVBinary, WindowMethodNeedsMoreThanThreeLevelsBelowTheMean) {
    // 640 by 480 has a 128 by 64 window. A pixel 3 levels below a flat surround stays light,
    // one 5 levels below turns dark.
    KVBinary binary(640, 480);
    auto page = flat(640, 480, 100);
    page[240 * 640 + 320] = 97;
    page[100 * 640 + 100] = 95;
    auto out = flat(640, 480, 9);
    binary.GetBinary_Localz(page.data(), out.data());
    EXPECT_EQ(0, out[240 * 640 + 320]);
    EXPECT_EQ(1, out[100 * 640 + 100]);
}
