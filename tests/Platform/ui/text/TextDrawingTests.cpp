#include "ui/TextLayout.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/Golden.h"

#include "base/FileManager.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageCodec.h"

namespace {

using namespace ui;

void expectMatchesGolden(const Image& image, const std::string& name, int tolerance = 16) {
    test::expectMatchesGolden(image, __FILE__, name, tolerance);
}

TextAttributes attributes(double size, std::optional<Color> colour = std::nullopt) {
    TextAttributes a;
    a.font = Font::systemFont(size);
    a.foregroundColor = std::move(colour);
    return a;
}

// Pixels of a region (in pixels) that are not the background.
int inkIn(const Bitmap& bitmap, int x0, int y0, int x1, int y1, Rgba background) {
    int count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, bitmap.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, bitmap.width); ++x)
            count += bitmap.pixel(x, y) != background;
    return count;
}

TEST(TextDrawing, ParagraphWithTwoColoursAndAnUnderline) {
    // "会员价 ¥128.00, list price ¥199 — free shipping on orders over ¥99" in grey with the
    // price in red and underlined and the list price struck through.
    AttributedString s("\xE4\xBC\x9A\xE5\x91\x98\xE4\xBB\xB7 ", attributes(14, Color::hex(0x333333)));
    TextAttributes price = attributes(14, Color::hex(0xE4393C));
    price.underline = UnderlineStyle::Single;
    s.append("\xC2\xA5" "128.00", price);
    s.append(", list price ", attributes(14, Color::hex(0x333333)));
    TextAttributes old = attributes(14, Color::hex(0x999999));
    old.strikethrough = true;
    s.append("\xC2\xA5" "199", old);
    s.append(" \xE2\x80\x94 free shipping on orders over \xC2\xA5" "99", attributes(14, Color::hex(0x333333)));

    TextLayout layout(s, {180});
    ASSERT_EQ(layout.lines().size(), 3u);
    auto context = GraphicsContext::imageContext({190, layout.usedSize().height + 10}, Opacity::Opaque, 2);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context);
    context->setFillColor(Color::whiteColor());
    context->fillRect({0, 0, 190, layout.usedSize().height + 10});
    layout.draw(*context, {5, 5});
    expectMatchesGolden(*context->makeImage(), "paragraph");
}

TEST(TextDrawing, PlaceholdersDrawNothingAndUnsetColourComesFromTheContext) {
    // "W" + placeholder + "W": the text has no colour, the placeholder's is red.
    AttributedString s("W", attributes(20));
    TextAttributes box = attributes(20, Color::hex(0xFF0000));
    box.placeholder = Placeholder{20, 16, 4};
    box.backgroundColor = Color::hex(0x00FF00);  // placeholders draw no background either
    s.append(kPlaceholderCharacter, box);
    s.append("W", attributes(20));
    TextLayout layout(s);
    ASSERT_EQ(layout.lines().size(), 1u);
    ASSERT_EQ(layout.lines()[0].runs.size(), 3u);
    const TextRun& placeholder = layout.lines()[0].runs[1];
    ASSERT_TRUE(placeholder.isPlaceholder);

    auto context = GraphicsContext::imageContext({80, 30}, Opacity::Opaque, 1);
    ASSERT_NE(context, nullptr);
    context->setFillColor(Color::whiteColor());
    context->fillRect({0, 0, 80, 30});
    context->setFillColor(Color::hex(0x0000FF));
    layout.draw(*context, {0, 0});
    Bitmap bitmap = context->makeImage()->bitmap();
    const Rgba white{255, 255, 255, 255};
    const Rect r = placeholder.rect;
    EXPECT_EQ(inkIn(bitmap, int(r.minX()) + 1, int(r.minY()), int(r.maxX()) - 1, int(r.maxY()), white), 0);

    // The glyphs on both sides are in the context's blue.
    int blue = 0, other = 0;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            Rgba p = bitmap.pixel(x, y);
            if (p == white) continue;
            (p.b > 200 && p.r == p.g ? blue : other)++;
        }
    EXPECT_GT(blue, 50);
    EXPECT_EQ(other, 0);
}

// Stroke attributes outline the glyphs: a positive width outlines without filling, a
// negative one outlines over the fill, 0 draws no outline; without a stroke colour the outline
// takes the text's colour.
TEST(TextDrawing, StrokeOutlinesTheGlyphs) {
    struct Case {
        const char* name;
        std::optional<double> width;
        std::optional<Color> strokeColor;
        bool fill, redOutline, blackOutline;
    };
    const Case cases[] = {
        {"no stroke", std::nullopt, Color::hex(0xFF0000), true, false, false},
        {"width 0", 0.0, Color::hex(0xFF0000), true, false, false},
        {"outline only", 6.0, Color::hex(0xFF0000), false, true, false},
        {"outline over fill", -6.0, Color::hex(0xFF0000), true, true, false},
        {"outline in the text colour", 6.0, std::nullopt, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextAttributes a = attributes(60, Color::black());
        a.strokeWidth = c.width;
        a.strokeColor = c.strokeColor;
        TextLayout layout(AttributedString("H", a));
        auto context = GraphicsContext::imageContext({60, 80}, Opacity::Opaque, 1);
        ASSERT_NE(context, nullptr);
        context->setFillColor(Color::whiteColor());
        context->fillRect({0, 0, 60, 80});
        layout.draw(*context, {5, 5});
        auto image = context->makeImage();
        ASSERT_NE(image, nullptr);
        Bitmap bitmap = image->bitmap();
        // The middle of the left stem: filled, or left white inside the outline.
        ASSERT_EQ(layout.lines().size(), 1u);
        const TextRun& run = layout.lines()[0].runs.at(0);
        int red = 0, black = 0;
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x) {
                Rgba p = bitmap.pixel(x, y);
                red += p.r > 200 && p.g < 60 && p.b < 60;
                black += p.r < 60 && p.g < 60 && p.b < 60;
            }
        EXPECT_EQ(red > 20, c.redOutline) << red;
        // The fill of "H" in black is far more than what a red outline over it leaves, or
        // than a black outline alone.
        if (c.fill)
            EXPECT_GT(black, c.redOutline ? 50 : 400);
        else if (c.blackOutline)
            EXPECT_GT(black, 20);
        else
            EXPECT_EQ(black, 0);
        if (!c.fill) {
            // Outlined only: the inside of the left stem stays white.
            int stemX = int(run.rect.minX() + 5 + 0.16 * 60);
            int midY = int(5 + layout.lines()[0].origin.y - 0.36 * 60);
            Rgba inside = bitmap.pixel(stemX, midY);
            EXPECT_GT(inside.g, 200) << stemX << "," << midY;
        }
    }
}

TEST(TextDrawing, ClippedLineStopsAtTheWidthAndDrawTextAnswersItsSize) {
    auto context = GraphicsContext::imageContext({200, 40}, Opacity::Opaque, 1);
    ASSERT_NE(context, nullptr);
    context->setFillColor(Color::whiteColor());
    context->fillRect({0, 0, 200, 40});
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    Size drawn = drawText(*context, fox, {10, 5, 100, 20}, Font::systemFont(14), Color::black(), LineBreakMode::Clip);
    EXPECT_EQ(drawn, sizeWithFont(fox, Font::systemFont(14), {100, 20}, LineBreakMode::Clip));
    EXPECT_EQ(drawn.width, 100);
    Bitmap bitmap = context->makeImage()->bitmap();
    const Rgba white{255, 255, 255, 255};
    EXPECT_GT(inkIn(bitmap, 10, 5, 110, 25, white), 100);
    EXPECT_EQ(inkIn(bitmap, 110, 0, 200, 40, white), 0);

    // Centred text sits in the middle of its rectangle.
    auto centred = GraphicsContext::imageContext({200, 20}, Opacity::Opaque, 1);
    ASSERT_NE(centred, nullptr);
    centred->setFillColor(Color::whiteColor());
    centred->fillRect({0, 0, 200, 20});
    drawText(*centred, "ii", {0, 0, 200, 20}, Font::systemFont(14), Color::black(), LineBreakMode::WordWrap,
             TextAlignment::Center);
    Bitmap middle = centred->makeImage()->bitmap();
    EXPECT_EQ(inkIn(middle, 0, 0, 90, 20, white), 0);
    EXPECT_GT(inkIn(middle, 90, 0, 110, 20, white), 0);
    EXPECT_EQ(inkIn(middle, 110, 0, 200, 20, white), 0);
}

}  // namespace
