#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ClipRectangle.h"
#include "Assist/DebugTool.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/UIFontEX.h"
#include "base/Device.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageCodec.h"

namespace {

class DeviceEXTest : public testing::Test {
protected:
    void TearDown() override { base::Device::resetForTesting(); }
};

// The version numbers are computed once per process, so each version is read in a child.
TEST_F(DeviceEXTest, SystemVersionNumbers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* version;
        int major, minor;
    };
    for (const Case& c : {Case{"7.0.3", 7, 3}, Case{"7.1", 7, 1}, Case{"8", 8, 8}, Case{"6.1.4", 6, 4}}) {
        EXPECT_EXIT(
            {
                base::Device::update([&](base::DeviceFacts& f) { f.systemVersion = c.version; });
                int code = DeviceSystemMajorVersion() * 10 + DeviceSystemMinorVersion();
                base::Device::update([](base::DeviceFacts& f) { f.systemVersion = "9.2"; });
                // A later change of the system is not seen.
                std::exit(DeviceSystemMajorVersion() * 10 + DeviceSystemMinorVersion() == code ? code : 1);
            },
            testing::ExitedWithCode(c.major * 10 + c.minor), "")
            << c.version;
    }
}

TEST_F(DeviceEXTest, MemoryAndScreen) {
    base::Device::update([](base::DeviceFacts& f) {
        f.freeMemory = 300ull * 1024 * 1024 + 512 * 1024;
        f.screenScale = 2;
    });
    EXPECT_DOUBLE_EQ(UIDeviceEX::availableMemory(), 300.5);
    EXPECT_TRUE(UIDeviceEX::isRetinaScreen());
    EXPECT_EQ(UIDeviceEX::screenScale(), 2);

    base::Device::update([](base::DeviceFacts& f) {
        f.freeMemory = 0;
        f.screenScale = 3;
    });
    EXPECT_EQ(UIDeviceEX::availableMemory(), 0);
    EXPECT_FALSE(UIDeviceEX::isRetinaScreen());
    base::Device::update([](base::DeviceFacts& f) { f.screenScale = 0; });
    EXPECT_EQ(UIDeviceEX::screenScale(), 1) << "a screen without a scale counts as 1";
}

TEST(UIFontEXTest, SizesWrapAtCharacters) {
    const ui::Font font = ui::Font::systemFont(14);
    EXPECT_EQ(UIFontEX::rowHeight(font), font.lineHeight());
    EXPECT_EQ(UIFontEX::sizeWithText(font, "", 100), ui::Size{});

    ui::Size line = UIFontEX::sizeWithText(font, "abc", 1000);
    EXPECT_GT(line.width, 0);
    EXPECT_EQ(line.width, std::ceil(line.width)) << "rounded up to whole points";
    // One long word in a narrow width breaks between its characters.
    ui::Size wrapped = UIFontEX::sizeWithText(font, std::string(40, 'w'), 60);
    EXPECT_LE(wrapped.width, 60);
    EXPECT_GE(wrapped.height, 4 * line.height);
}

// Alpha of a pixel of the context's image, rows top to bottom as stored.
int alphaAt(const ui::GraphicsContext& context, int x, int y) {
    return context.makeImage()->bitmap().pixel(x, y).a;
}

TEST(ClipRectangleTest, RoundsTheCornersOfTheRightEdge) {
    struct Case {
        const char* name;
        void (*clip)(ui::GraphicsContext&, const ui::Rect&, double);
        bool roundTop, roundBottom;  // as the stored image shows them
    };
    // A bottom-up bitmap context: its maximum-y edge is the image's top row.
    for (const Case& c : {Case{"round", clipRoundRectangle, true, true},
                          Case{"top", clipTopCornerRectangle, true, false},
                          Case{"bottom", clipBottomCornerRectangle, false, true}}) {
        auto context = ui::GraphicsContext::bitmapContext(40, 40);
        context->save();
        c.clip(*context, {0, 0, 40, 40}, 10);
        context->setFillColor(ui::Color::rgba(1, 0, 0));
        context->fillRect({0, 0, 40, 40});
        context->restore();
        EXPECT_EQ(alphaAt(*context, 0, 0) == 0, c.roundTop) << c.name;
        EXPECT_EQ(alphaAt(*context, 39, 0) == 0, c.roundTop) << c.name;
        EXPECT_EQ(alphaAt(*context, 0, 39) == 0, c.roundBottom) << c.name;
        EXPECT_EQ(alphaAt(*context, 39, 39) == 0, c.roundBottom) << c.name;
        EXPECT_EQ(alphaAt(*context, 20, 20), 255) << c.name;
        EXPECT_EQ(alphaAt(*context, 20, 0), 255) << c.name << ": the edges stay";
        EXPECT_EQ(alphaAt(*context, 0, 20), 255) << c.name;
    }
}

TEST(DebugToolTest, LastPathComponent) {
    char buffer[64];
    EXPECT_EQ(get_last_path_component("/x/y/File.c", buffer, sizeof buffer), 6u);
    EXPECT_STREQ(buffer, "File.c");
    EXPECT_EQ(get_last_path_component("File.c", buffer, sizeof buffer), 6u);
    EXPECT_STREQ(buffer, "File.c");

    char small[4] = "zzz";
    EXPECT_EQ(get_last_path_component("/a/LongName.cpp", small, sizeof small), 12u);
    EXPECT_STREQ(small, "Lon");

    char untouched[8] = "keep";
    EXPECT_EQ(get_last_path_component(nullptr, untouched, sizeof untouched), 0u);
    EXPECT_EQ(get_last_path_component("/x/y/", untouched, sizeof untouched), 0u);
    EXPECT_STREQ(untouched, "keep");
}

TEST(DebugToolTest, PrintErrorShowsFileAndLine) {
    testing::internal::CaptureStdout();
    print_error("/src/Home/HomeViewController.cpp", 42, "caught %s (%d)", "range", 7);
    print_error(nullptr, 1, "no file");
    print_error("/src/x", 1, nullptr);
    print_error(("/" + std::string(80, 'f')).c_str(), 3, "long");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "**[Error]** HomeViewController.cpp:42 caught range (7)\n"
                   "**[Error]** no file\n"
                   "**[Error]** " + std::string(63, 'f') + ":3 long\n");
}

}  // namespace
