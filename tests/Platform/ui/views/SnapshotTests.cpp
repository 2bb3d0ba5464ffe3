// Snapshots of view and layer trees, checked pixel by pixel where one behaviour is at stake
// and against a golden PNG for a small screen; and the text dump of a tree.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/Golden.h"

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Snapshot.h"
#include "ui/TextLayout.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

using ui::Color;
using ui::Layer;
using ui::Point;
using ui::Rect;
using ui::Rgba;
using ui::View;

const std::filesystem::path kHere = std::filesystem::path(__FILE__).parent_path();

template <class T>
std::shared_ptr<T> make(const Rect& frame) {
    auto view = std::shared_ptr<T>(new T());
    view->initWithFrame(frame);
    return view;
}

std::shared_ptr<View> colored(const Rect& frame, const Color& color) {
    auto view = View::create(frame);
    view->setBackgroundColor(color);
    return view;
}

// A solid image of whole pixels.
std::shared_ptr<ui::Image> solid(int width, int height, Rgba color, double scale = 1) {
    return ui::Image::withBitmap(ui::Bitmap(width, height, color), scale);
}

testing::AssertionResult pixelIs(const ui::Image& image, Point p, Rgba expected, int tolerance = 2) {
    Rgba actual = image.bitmap().pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel " << ui::describe(p) << " is (" << int(actual.r) << ", "
                                       << int(actual.g) << ", " << int(actual.b) << ", " << int(actual.a) << ")";
}

const Rgba kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kBlack{0, 0, 0, 255}, kNone{0, 0, 0, 0};

class SnapshotTest : public testing::Test {
protected:
    test::TestEnvironment env;
};

TEST_F(SnapshotTest, LayerPropertiesShowAsThePlatformDrawsThem) {
    struct Probe {
        Point at;
        Rgba expected;
    };
    struct Case {
        const char* what;
        std::function<std::shared_ptr<View>()> build;  // a 40 × 40 tree on white
        std::vector<Probe> probes;
    };
    auto white = [] { return colored({0, 0, 40, 40}, Color::whiteColor()); };
    const Case cases[] = {
        {"hidden views are skipped, alpha blends",
         [&] {
             auto root = white();
             auto faded = colored({0, 0, 20, 40}, Color::rgba(1, 0, 0));
             faded->setAlpha(0.5);
             auto hidden = colored({20, 0, 20, 40}, Color::black());
             hidden->setHidden(true);
             root->addSubview(faded);
             root->addSubview(hidden);
             return root;
         },
         {{{5, 5}, {255, 127, 127, 255}}, {{30, 5}, kWhite}}},
        {"alpha applies to a view with its subviews as one",
         [&] {
             auto root = white();
             auto group = colored({0, 0, 40, 40}, Color::rgba(0, 0, 1));
             group->addSubview(colored({0, 0, 20, 40}, Color::rgba(1, 0, 0)));
             group->setAlpha(0.5);
             root->addSubview(group);
             return root;
         },
         {{{5, 5}, {255, 127, 127, 255}}, {{30, 5}, {127, 127, 255, 255}}}},
        {"a faded view's group holds what its subviews draw outside it, turned, and their shadows",
         [&] {
             auto root = white();
             auto group = colored({2, 2, 6, 6}, Color::rgba(0, 0, 1));
             group->addSubview(colored({20, 0, 10, 10}, Color::rgba(1, 0, 0)));   // 22…32 across
             auto bar = colored({0, 20, 20, 4}, Color::rgba(0, 1, 0));          // turned: x 10…14, y 14…34
             bar->setTransform(ui::AffineTransform::rotation(M_PI / 2));
             group->addSubview(bar);
             auto card = colored({-2, 30, 4, 4}, Color::whiteColor());           // 0…4 across, 32…36 down
             card->layer()->setShadowOpacity(1);
             card->layer()->setShadowRadius(0);
             card->layer()->setShadowOffset({30, 0});                             // its shadow 30…34
             group->addSubview(card);
             group->setAlpha(0.5);
             root->addSubview(group);
             return root;
         },
         {{{4, 4}, {127, 127, 255, 255}}, {{27, 5}, {255, 127, 127, 255}}, {{12, 30}, {127, 255, 127, 255}},
          {{32, 34}, {127, 127, 127, 255}}, {{37, 20}, kWhite}}},
        {"rounded clipping, with the border above the sublayers",
         [&] {
             auto root = white();
             auto card = colored({0, 0, 40, 40}, Color::rgba(0, 0, 1));
             card->layer()->setCornerRadius(12);
             card->setClipsToBounds(true);
             card->layer()->setBorderWidth(4);
             card->layer()->setBorderColor(Color::rgba(1, 0, 0));
             card->addSubview(colored({0, 0, 40, 40}, Color::rgba(0, 1, 0)));
             root->addSubview(card);
             return root;
         },
         {{{1, 1}, kWhite}, {{20, 20}, kGreen}, {{20, 1}, kRed}, {{38, 20}, kRed}}},
        {"subviews outside their parent show unless it clips",
         [&] {
             auto root = white();
             auto parent = colored({0, 0, 20, 20}, Color::rgba(0, 0, 1));
             parent->addSubview(colored({10, 10, 20, 20}, Color::rgba(0, 1, 0)));
             root->addSubview(parent);
             return root;
         },
         {{{25, 25}, kGreen}, {{5, 5}, kBlue}}},
        {"transforms turn about the center",
         [&] {
             auto root = white();
             auto bar = colored({10, 15, 20, 10}, Color::black());  // turned upright: x 15…25, y 10…30
             bar->setTransform(ui::AffineTransform::rotation(M_PI / 2));
             root->addSubview(bar);
             return root;
         },
         {{{20, 12}, kBlack}, {{20, 28}, kBlack}, {{12, 20}, kWhite}, {{28, 20}, kWhite}}},
        {"zPosition orders sublayers, a mask keeps what it covers",
         [&] {
             auto root = white();
             auto low = Layer::create(), high = Layer::create();
             low->setFrame({0, 0, 40, 40});
             low->setBackgroundColor(Color::rgba(1, 0, 0));
             low->setZPosition(1);
             high->setFrame({0, 0, 40, 40});
             high->setBackgroundColor(Color::rgba(0, 0, 1));
             auto mask = Layer::create();
             mask->setFrame({0, 0, 20, 40});
             mask->setBackgroundColor(Color::black());
             low->setMask(mask);
             root->layer()->addSublayer(low);
             root->layer()->addSublayer(high);
             return root;
         },
         {{{5, 5}, kRed}, {{30, 5}, kBlue}}},
        {"a shadow from the layer's alpha, offset",
         [&] {
             auto root = white();
             auto card = colored({5, 5, 20, 20}, Color::whiteColor());
             card->layer()->setShadowOpacity(1);
             card->layer()->setShadowRadius(0);
             card->layer()->setShadowOffset({6, 8});
             root->addSubview(card);
             return root;
         },
         {{{10, 10}, kWhite}, {{28, 30}, kBlack}, {{28, 8}, kWhite}, {{8, 30}, kWhite}}},
        {"a shadow path replaces the layer's shape",
         [&] {
             auto root = white();
             auto card = View::create({0, 0, 20, 20});
             card->layer()->setShadowOpacity(1);
             card->layer()->setShadowRadius(0);
             card->layer()->setShadowOffset({20, 20});
             card->layer()->setShadowPath(ui::BezierPath::rect({0, 0, 10, 10}));
             root->addSubview(card);
             return root;
         },
         {{{25, 25}, kBlack}, {{35, 35}, kWhite}}},
    };
    for (const auto& c : cases) {
        auto root = c.build();
        auto image = ui::snapshotView(*root, 1);
        ASSERT_TRUE(image) << c.what;
        for (const auto& probe : c.probes)
            EXPECT_TRUE(pixelIs(*image, probe.at, probe.expected)) << c.what;
    }
}

// A background that an opaque layer below it paints over is left undrawn; wherever the cover
// lets any of it through (a part-pixel edge, a see-through colour, a fade, a rounded corner, a
// clip on the way down) it shows as it did.
TEST_F(SnapshotTest, ABackgroundShowsWhereverTheLayersOverItLetItThrough) {
    struct Case {
        const char* what;
        std::function<void(View& red)> cover;  // over a red 40 × 40 view on white
        std::vector<std::pair<Point, Rgba>> probes;
        double scale = 1;
    };
    auto blue = [] { return colored({0, 0, 40, 40}, Color::rgba(0, 0, 1)); };
    const Rgba kPurple{128, 0, 127, 255};
    const Case cases[] = {
        {"a whole cover, two levels down through a clear view",
         [&](View& red) {
             auto clear = View::create({0, 0, 40, 40});
             clear->addSubview(blue());
             red.addSubview(clear);
         },
         {{{0, 0}, kBlue}, {{39, 39}, kBlue}}},
        {"a cover ending half a pixel short",
         [&](View& red) { red.addSubview(colored({0, 0, 39.5, 40}, Color::rgba(0, 0, 1))); },
         {{{20, 20}, kBlue}, {{39, 20}, kPurple}}},
        {"a see-through cover", [&](View& red) { red.addSubview(colored({0, 0, 40, 40}, Color::rgba(0, 0, 1, 0.5))); },
         {{{20, 20}, kPurple}}},
        {"a faded cover",
         [&](View& red) {
             auto cover = blue();
             cover->setAlpha(0.5);
             red.addSubview(cover);
         },
         {{{20, 20}, kPurple}}},
        {"a rounded cover",
         [&](View& red) {
             auto cover = blue();
             cover->layer()->setCornerRadius(10);
             red.addSubview(cover);
         },
         {{{0, 0}, kRed}, {{20, 20}, kBlue}}},
        {"a cover inside a smaller clipping view",
         [&](View& red) {
             auto clip = View::create({0, 0, 20, 40});
             clip->setClipsToBounds(true);
             clip->addSubview(blue());
             red.addSubview(clip);
         },
         {{{10, 20}, kBlue}, {{30, 20}, kRed}}},
        {"a cover half a point off at scale 2 lies on whole pixels",
         [&](View& red) {
             auto clear = View::create({0.5, 0, 40, 40});
             clear->addSubview(colored({-0.5, 0, 40, 40}, Color::rgba(0, 0, 1)));
             red.addSubview(clear);
         },
         {{{0, 0}, kBlue}, {{79, 79}, kBlue}},
         2},
    };
    for (const auto& c : cases) {
        auto root = colored({0, 0, 40, 40}, Color::whiteColor());
        auto red = colored({0, 0, 40, 40}, Color::rgba(1, 0, 0));
        c.cover(*red);
        root->addSubview(red);
        auto image = ui::snapshotView(*root, c.scale);
        ASSERT_TRUE(image) << c.what;
        for (const auto& [at, expected] : c.probes)
            EXPECT_TRUE(pixelIs(*image, at, expected)) << c.what;
    }
}

TEST_F(SnapshotTest, ContentsGoWhereTheGravityPutsThem) {
    using G = ui::ContentsGravity;
    struct Case {
        G gravity;
        int width, height;  // of the image, in pixels
        double contentsScale;
        std::vector<Point> red, clear;
    };
    const Case cases[] = {
        {G::Center, 10, 10, 1, {{20, 20}}, {{2, 2}, {37, 37}}},
        {G::TopLeft, 10, 10, 1, {{2, 2}}, {{20, 20}}},
        {G::BottomRight, 10, 10, 1, {{37, 37}}, {{2, 2}, {20, 20}}},
        {G::Top, 10, 10, 1, {{20, 2}}, {{20, 20}}},
        {G::Resize, 10, 10, 1, {{2, 2}, {37, 37}}, {}},
        {G::ResizeAspect, 20, 10, 1, {{20, 11}, {2, 28}}, {{20, 8}, {20, 32}}},
        {G::ResizeAspectFill, 20, 10, 1, {{2, 2}, {37, 37}}, {}},
        {G::Center, 10, 10, 2, {{18, 18}, {21, 21}}, {{16, 16}, {23, 23}}},  // 5 × 5 points
    };
    for (const auto& c : cases) {
        auto layer = Layer::create();
        layer->setBounds({0, 0, 40, 40});
        layer->setContents(solid(c.width, c.height, kRed));
        layer->setContentsGravity(c.gravity);
        layer->setContentsScale(c.contentsScale);
        auto image = ui::snapshotLayer(*layer, 1);
        ASSERT_TRUE(image);
        for (Point p : c.red)
            EXPECT_TRUE(pixelIs(*image, p, kRed)) << "gravity " << int(c.gravity);
        for (Point p : c.clear)
            EXPECT_TRUE(pixelIs(*image, p, kNone)) << "gravity " << int(c.gravity);
    }
}

TEST_F(SnapshotTest, StretchableContentsKeepTheirCapsAndEveryEdgeColumn) {
    // A bar background as the themes give it: 4 pixels wide at scale 2, caps of one point, a
    // red middle between a green left and a blue right column, laid over 320 points.
    ui::Bitmap bar(4, 4, kRed);
    for (int y = 0; y < 4; ++y) {
        bar.setPixel(0, y, kGreen);
        bar.setPixel(3, y, kBlue);
    }
    auto image = ui::Image::withBitmap(bar, 2);
    ASSERT_TRUE(image);
    auto layer = Layer::create();
    layer->setBounds({0, 0, 320, 22});
    layer->setContents(image->resizable({0, 0.5, 0, 0.5}));
    layer->setContentsScale(2);
    auto shot = ui::snapshotLayer(*layer, 1);
    ASSERT_TRUE(shot);
    for (Point p : {Point{1, 11}, Point{160, 11}, Point{318, 11}})
        EXPECT_TRUE(pixelIs(*shot, p, kRed, 40)) << "no fading toward the ends at " << ui::describe(p);
    EXPECT_TRUE(pixelIs(*shot, {160, 0}, kRed)) << "the top row is as opaque as the middle";
}

// Fills its bounds in `color` and counts its drawings.
struct PaintView : View {
    Color color = Color::rgba(1, 0, 0);
    int draws = 0;
    void drawRect(ui::GraphicsContext& context, const Rect& rect) override {
        ++draws;
        context.setFillColor(color);
        context.fillRect(rect);
    }
};

TEST_F(SnapshotTest, CustomDrawingIsKeptUntilTheViewAsksToRedraw) {
    auto view = make<PaintView>({0, 0, 20, 20});
    auto first = ui::snapshotView(*view, 1);
    ASSERT_TRUE(first);
    EXPECT_TRUE(pixelIs(*first, {5, 5}, kRed));
    view->color = Color::rgba(0, 0, 1);
    auto kept = ui::snapshotView(*view, 1);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(pixelIs(*kept, {5, 5}, kRed)) << "no redraw was asked for";
    EXPECT_EQ(view->draws, 1);
    view->setNeedsDisplay();
    EXPECT_TRUE(view->layer()->needsDisplay());
    auto redrawn = ui::snapshotView(*view, 1);
    ASSERT_TRUE(redrawn);
    EXPECT_TRUE(pixelIs(*redrawn, {5, 5}, kBlue));
    EXPECT_FALSE(view->layer()->needsDisplay());
    EXPECT_EQ(view->draws, 2);
    // A new size or a new scale needs a new drawing; the drawing space is the bounds.
    view->setBounds({10, 10, 30, 30});
    auto image = ui::snapshotView(*view, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(view->draws, 3);
    EXPECT_EQ(image->pixelWidth(), 60);
    EXPECT_TRUE(pixelIs(*image, {59, 59}, kBlue));
}

// A class that keeps the plain drawRect is not drawn once one of its views has shown that;
// a class made from it that draws is drawn all the same, as are the other views of a class
// that draws.
TEST_F(SnapshotTest, OnlyClassesWithTheirOwnDrawingAreDrawn) {
    struct PlainView : View {};
    struct PaintedPlainView : PlainView {
        int draws = 0;
        void drawRect(ui::GraphicsContext& context, const Rect& rect) override {
            ++draws;
            context.setFillColor(Color::rgba(1, 0, 0));
            context.fillRect(rect);
        }
    };
    auto window = colored({0, 0, 40, 20}, Color::whiteColor());
    auto plain = make<PlainView>({0, 0, 20, 20});
    window->addSubview(plain);
    auto shot = ui::snapshotView(*window, 1);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(pixelIs(*shot, {5, 5}, kWhite));

    auto painted = make<PaintedPlainView>({20, 0, 20, 20});
    window->addSubview(painted);
    auto another = make<PaintView>({0, 0, 10, 10});
    plain->addSubview(another);
    auto later = ui::snapshotView(*window, 1);
    ASSERT_TRUE(later);
    EXPECT_EQ(painted->draws, 1);
    EXPECT_TRUE(pixelIs(*later, {30, 10}, kRed)) << "the painting class is drawn";
    EXPECT_TRUE(pixelIs(*later, {5, 5}, kRed)) << "a view inside a plain one is drawn";
    EXPECT_TRUE(pixelIs(*later, {15, 15}, kWhite));
}

TEST_F(SnapshotTest, ATallDrawingIsMadeWhereItShowsAndDrawnAgainWhereItComesIntoSight) {
    // A 20 x 1000 drawing, red above y 500 and blue below, seen through a 20 x 50 window.
    struct TwoToneView : PaintView {
        void drawRect(ui::GraphicsContext& context, const Rect& rect) override {
            ++draws;
            context.setFillColor(Color::rgba(1, 0, 0));
            context.fillRect({rect.x(), rect.y(), rect.width(), 500});
            context.setFillColor(Color::rgba(0, 0, 1));
            context.fillRect({rect.x(), rect.y() + 500, rect.width(), rect.height() - 500});
        }
    };
    auto window = colored({0, 0, 20, 50}, Color::whiteColor());
    window->setClipsToBounds(true);
    auto tall = make<TwoToneView>({0, 0, 20, 1000});
    window->addSubview(tall);
    auto hidden = make<PaintView>({0, 60, 20, 20});  // below the window
    window->addSubview(hidden);

    auto top = ui::snapshotView(*window, 2);
    ASSERT_TRUE(top);
    EXPECT_TRUE(pixelIs(*top, {5, 99}, kRed));
    EXPECT_EQ(tall->draws, 1);
    EXPECT_EQ(hidden->draws, 0);

    // A short scroll stays within what was drawn; a long one draws the part now in sight.
    window->setBounds({0, 20, 20, 50});
    ASSERT_TRUE(ui::snapshotView(*window, 2));
    EXPECT_EQ(tall->draws, 1);
    EXPECT_EQ(hidden->draws, 1);
    window->setBounds({0, 480, 20, 50});
    auto middle = ui::snapshotView(*window, 2);
    ASSERT_TRUE(middle);
    EXPECT_EQ(tall->draws, 2);
    EXPECT_TRUE(pixelIs(*middle, {5, 39}, kRed));   // y 499.5
    EXPECT_TRUE(pixelIs(*middle, {5, 40}, kBlue));  // y 500
    EXPECT_TRUE(pixelIs(*middle, {5, 99}, kBlue));
    EXPECT_TRUE(pixelIs(*middle, {5, 0}, kRed));
}

// A drawing keeps only the pixels it touched; they show where they were drawn, at every
// scale and in a drawing made only where a tall view shows.
TEST_F(SnapshotTest, ADrawingOfAFewPixelsShowsWhereItWasDrawn) {
    struct MarkView : PaintView {
        void drawRect(ui::GraphicsContext& context, const Rect&) override {
            ++draws;
            context.setFillColor(Color::rgba(1, 0, 0));
            context.fillRect({13, 7, 3, 2});
            context.fillRect({2, 607, 1, 1});
        }
    };
    auto window = colored({0, 0, 20, 50}, Color::whiteColor());
    window->setClipsToBounds(true);
    auto marked = make<MarkView>({0, 0, 20, 1000});
    window->addSubview(marked);
    for (double scale : {1.0, 2.0}) {
        window->setBounds({0, 0, 20, 50});
        auto shot = ui::snapshotView(*window, scale);
        ASSERT_TRUE(shot);
        for (Point p : {Point{13, 7}, Point{15.5, 8.5}})
            EXPECT_TRUE(pixelIs(*shot, {p.x * scale, p.y * scale}, kRed)) << scale;
        for (Point p : {Point{12.5, 7}, Point{16, 7}, Point{13, 6.5}, Point{13, 9}, Point{0, 0}})
            EXPECT_TRUE(pixelIs(*shot, {p.x * scale, p.y * scale}, kWhite)) << scale;
        window->setBounds({0, 600, 20, 50});
        auto lower = ui::snapshotView(*window, scale);
        ASSERT_TRUE(lower);
        EXPECT_TRUE(pixelIs(*lower, {2 * scale, 7 * scale}, kRed)) << scale;
        EXPECT_TRUE(pixelIs(*lower, {3 * scale, 7 * scale}, kWhite)) << scale;
        EXPECT_TRUE(pixelIs(*lower, {2 * scale, 8 * scale}, kWhite)) << scale;
    }
}

TEST_F(SnapshotTest, ADrawingThatRendersAnotherViewShowsBoth) {
    // Drawing spaces are reused between layers; one drawing inside another must not share.
    struct FramingView : View {
        std::shared_ptr<PaintView> inner;
        void drawRect(ui::GraphicsContext& context, const Rect& rect) override {
            context.setFillColor(Color::rgba(0, 1, 0));
            context.fillRect(rect);
            ui::GraphicsStateSaver saved(context);
            context.translate(10, 10);
            inner->layer()->renderInContext(context);
        }
    };
    auto framing = make<FramingView>({0, 0, 40, 40});
    framing->inner = make<PaintView>({0, 0, 20, 20});
    auto image = ui::snapshotView(*framing, 1);
    ASSERT_TRUE(image);
    EXPECT_TRUE(pixelIs(*image, {5, 5}, kGreen));
    EXPECT_TRUE(pixelIs(*image, {15, 15}, kRed));
    EXPECT_TRUE(pixelIs(*image, {35, 35}, kGreen));
    EXPECT_EQ(framing->inner->draws, 1);
}

// Puts its only subview in its right half when laid out.
struct HalfView : View {
    void layoutSubviews() override {
        if (subviews().empty())
            return;  // nothing to place yet
        Rect b = bounds();
        subviews().front()->setFrame({b.width() / 2, 0, b.width() / 2, b.height()});
    }
};

TEST_F(SnapshotTest, TheTreeIsLaidOutBeforeItIsDrawn) {
    auto root = make<HalfView>({0, 0, 40, 20});
    root->setBackgroundColor(Color::whiteColor());
    root->addSubview(colored({}, Color::black()));
    auto image = ui::snapshotView(*root, 1);
    ASSERT_TRUE(image);
    EXPECT_TRUE(pixelIs(*image, {30, 10}, kBlack));
    EXPECT_TRUE(pixelIs(*image, {10, 10}, kWhite));
}

// A custom-drawn badge: an orange disc, a dark diagonal and a label.
struct BadgeView : View {
    void drawRect(ui::GraphicsContext& context, const Rect& rect) override {
        context.setFillColor(Color::hex(0xFF9900));
        context.fillEllipseInRect({rect.x() + 2, rect.y() + 2, rect.height() - 4, rect.height() - 4});
        context.setStrokeColor(Color::hex(0x333333));
        context.setLineWidth(2);
        context.beginPath();
        context.moveTo({rect.x() + 2, rect.maxY() - 2});
        context.addLineTo({rect.maxX() - 2, rect.y() + 2});
        context.strokePath();
        ui::drawText(context, "Hi", {rect.x() + 30, rect.y() + 6, 30, 20}, ui::Font::boldSystemFont(14),
                     Color::hex(0x0066CC));
    }
};

void expectMatchesGolden(const ui::Image& image, const std::string& name, int tolerance = 16) {
    test::expectMatchesGolden(image, __FILE__, name, tolerance);
}

TEST_F(SnapshotTest, SmallScreenMatchesItsGolden) {
    auto root = colored({0, 0, 120, 90}, Color::hex(0xF4F4F4));

    auto card = colored({8, 8, 50, 40}, Color::hex(0x3366E6));
    card->layer()->setCornerRadius(10);
    card->layer()->setBorderWidth(3);
    card->layer()->setBorderColor(Color::hex(0xD42020));
    card->setClipsToBounds(true);
    card->addSubview(colored({30, 20, 40, 40}, Color::hex(0xFFD21F)));  // clipped by the card
    root->addSubview(card);

    // A 4 × 3 checker shown aspect-fit in a 48 × 30 frame: 40 × 30 in the middle.
    ui::Bitmap checker(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? Rgba{20, 140, 60, 255} : Rgba{240, 240, 240, 255});
    auto picture = View::create({64, 8, 48, 30});
    picture->setBackgroundColor(Color::hex(0xCCCCCC));
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    picture->layer()->setContents(ui::Image::withBitmap(checker));
    root->addSubview(picture);

    root->addSubview(make<BadgeView>({8, 54, 64, 30}));

    auto raised = colored({78, 48, 30, 24}, Color::whiteColor());
    raised->layer()->setShadowOpacity(0.5);
    raised->layer()->setShadowOffset({2, 3});
    raised->layer()->setShadowRadius(3);
    root->addSubview(raised);

    auto faded = colored({98, 64, 16, 16}, Color::black());
    faded->setAlpha(0.5);
    root->addSubview(faded);

    auto turned = colored({84, 76, 10, 10}, Color::hex(0x8E44AD));
    turned->setTransform(ui::AffineTransform::rotation(M_PI / 4));
    root->addSubview(turned);

    auto hidden = colored({0, 0, 120, 90}, Color::hex(0xFF00FF));
    hidden->setHidden(true);
    root->addSubview(hidden);

    auto image = ui::snapshotView(*root, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 240);
    EXPECT_EQ(image->pixelHeight(), 180);
    expectMatchesGolden(*image, "small_screen");

    // Written through the real codec, it reads back the same.
    std::string path = base::Sandbox::root() + "/snapshot.png";
    ASSERT_TRUE(ui::writePng(*image, path));
    auto back = ui::Image::withContentsOfFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bitmap().pixels, image->bitmap().pixels);
}

// Shows a text in dumps, as labels will.
struct TextView : View {
    std::string text;
    std::string className() const override { return "TextView"; }
    std::optional<std::string> dumpText() const override { return text; }
};

TEST_F(SnapshotTest, TextDumpMatchesTheExpectedFile) {
    auto window = ui::Window::create();
    auto content = View::create({0, 20, 320, 548});
    auto title = make<TextView>({10, 10, 300, 21});
    title->text = "Order \"A-17\"\nshipped";
    auto badge = View::create({280, 12, 20, 20});
    badge->setAlpha(0.5);
    auto spinner = View::create({150, 200, 20, 20});
    spinner->setHidden(true);
    window->addSubview(content);
    content->addSubview(title);
    content->addSubview(badge);
    content->addSubview(spinner);
    title->addSubview(View::create({0, 20, 300, 1}));

    const std::string expected = test::fixturePath(__FILE__, "expected", "order_screen.txt");
    auto result = test::compareWithExpectedText(window->describe(), expected);
    EXPECT_TRUE(result.matched) << result.message;

    // A difference is reported with the first line that differs (not while rebaselining,
    // which would write it).
    if (!test::rebaselining()) {
        badge->setAlpha(1);
        result = test::compareWithExpectedText(window->describe(), expected);
        EXPECT_FALSE(result.matched);
        EXPECT_NE(result.message.find("at line 5:"), std::string::npos) << result.message;
    }
}

}  // namespace
