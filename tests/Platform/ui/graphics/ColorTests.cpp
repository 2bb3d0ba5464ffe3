#include "ui/Color.h"

#include <gtest/gtest.h>

#include "ui/Image.h"

namespace {

TEST(Color, ParsesHexStrings) {
    struct Case {
        const char* text;
        bool ok;
        ui::Color expected;
    } cases[] = {
        {"#FF8000", true, ui::Color::rgba(1, 128 / 255.0, 0)},
        {"ff8000", true, ui::Color::rgba(1, 128 / 255.0, 0)},
        {"#00000080", true, ui::Color::rgba(0, 0, 0, 128 / 255.0)},
        {"#aBcDeF", true, ui::Color::hex(0xABCDEF)},
        {"#FFF", false, ui::Color::clear()},
        {"#GG0000", false, ui::Color::clear()},
        {"", false, ui::Color::clear()},
        {"#", false, ui::Color::clear()},
        {" #FF0000", false, ui::Color::clear()},
        {"0xFF0000", false, ui::Color::clear()},
        {"#FF00000", false, ui::Color::clear()},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        ui::Color got = ui::Color::fromHexString(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(got, c.expected) << c.text << " gave " << got.describe();
    }
    EXPECT_EQ(ui::Color::fromHexString("#D00000"), ui::Color::hex(0xD00000)) << "ok is optional";
}

TEST(Color, HexAndDescribe) {
    ui::Color c = ui::Color::hex(0x0080FF, 0.5);
    EXPECT_DOUBLE_EQ(c.red, 0);
    EXPECT_DOUBLE_EQ(c.green, 128 / 255.0);
    EXPECT_DOUBLE_EQ(c.blue, 1);
    EXPECT_DOUBLE_EQ(c.alpha, 0.5);
    EXPECT_EQ(ui::Color::rgba(1, 0.5, 0, 1).describe(), "rgba(1, 0.5, 0, 1)");
    EXPECT_EQ(ui::Color::clear().describe(), "rgba(0, 0, 0, 0)");

    auto tile = ui::Image::filled({4, 3}, ui::Color::black(), 2);
    ui::Color pattern = ui::Color::patternImage(tile);
    EXPECT_FALSE(pattern.isClear());
    EXPECT_EQ(pattern.describe(), "pattern(4 x 3)");
    EXPECT_NE(pattern, ui::Color::black()) << "a pattern colour differs from its plain components";
}

}  // namespace
