#include "ui/BezierPath.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"

using ui::BezierPath;
using ui::Point;
using ui::Rect;

namespace {

constexpr double kPi = std::numbers::pi;

void expectRectNear(const Rect& actual, const Rect& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << ui::describe(actual);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << ui::describe(actual);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << ui::describe(actual);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << ui::describe(actual);
}

TEST(BezierPath, BoundsAreTightAroundTheCurves) {
    expectRectNear(BezierPath::ovalInRect({10, 20, 40, 30}).bounds(), {10, 20, 40, 30});
    expectRectNear(BezierPath::roundedRect({0, 0, 50, 20}, 8).bounds(), {0, 0, 50, 20});
    // Control points far above; the curve itself only reaches three quarters of the way up.
    BezierPath hump;
    hump.moveTo({0, 0});
    hump.addCurveTo({30, 0}, {0, -40}, {30, -40});
    expectRectNear(hump.bounds(), {0, -30, 30, 30});
    // A quarter arc from angle 0 to π/2 about (0, 0): x and y both 0…10.
    expectRectNear(BezierPath::arc({0, 0}, 10, 0, kPi / 2, ui::ArcDirection::Clockwise).bounds(), {0, 0, 10, 10},
                   1e-6);
    EXPECT_TRUE(BezierPath().bounds().isNull());
}

TEST(BezierPath, ArcDirectionChoosesTheWayRound) {
    // Clockwise (increasing angles) from 0 to π/2 is the short quarter; the other way is the
    // long three quarters.
    BezierPath shortWay = BezierPath::arc({0, 0}, 10, 0, kPi / 2, ui::ArcDirection::Clockwise);
    BezierPath longWay = BezierPath::arc({0, 0}, 10, 0, kPi / 2, ui::ArcDirection::CounterClockwise);
    expectRectNear(longWay.bounds(), {-10, -10, 20, 20}, 1e-6);
    EXPECT_NEAR(longWay.currentPoint().y, 10, 1e-9);
    EXPECT_NEAR(shortWay.currentPoint().x, 0, 1e-9);
    // A full turn closes on itself and is round within a hair.
    BezierPath circle = BezierPath::arc({5, 5}, 5, 0, 2 * kPi, ui::ArcDirection::Clockwise);
    expectRectNear(circle.bounds(), {0, 0, 10, 10}, 1e-6);
    EXPECT_TRUE(circle.contains({5 + 4.99 * std::cos(1.0), 5 + 4.99 * std::sin(1.0)}));
    EXPECT_FALSE(circle.contains({5 + 5.01 * std::cos(1.0), 5 + 5.01 * std::sin(1.0)}));

    // Appending an arc to a path joins it with a line from the current point.
    BezierPath joined;
    joined.moveTo({-20, 0});
    joined.addArc({0, 0}, 10, 0, kPi, ui::ArcDirection::Clockwise);
    ASSERT_GE(joined.elements().size(), 2u);
    EXPECT_EQ(joined.elements()[1].type, BezierPath::ElementType::LineTo);
    EXPECT_EQ(joined.elements()[1].points[0], (Point{10, 0}));
}

TEST(BezierPath, RoundedCornersLeaveTheCornerPointsOutside) {
    struct Case {
        unsigned corners;
        bool topLeft, topRight, bottomLeft, bottomRight;  // corner pixel inside the path
    } cases[] = {
        {ui::RectCornerAll, false, false, false, false},
        {ui::RectCornerTopLeft, false, true, true, true},
        {ui::RectCornerTopRight | ui::RectCornerBottomLeft, true, false, false, true},
        {ui::RectCornerBottomRight, true, true, true, false},
        {0, true, true, true, true},
    };
    Rect r{0, 0, 40, 30};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corners);
        BezierPath p = BezierPath::roundedRect(r, c.corners, {10, 10});
        EXPECT_EQ(p.contains({0.5, 0.5}), c.topLeft);
        EXPECT_EQ(p.contains({39.5, 0.5}), c.topRight);
        EXPECT_EQ(p.contains({0.5, 29.5}), c.bottomLeft);
        EXPECT_EQ(p.contains({39.5, 29.5}), c.bottomRight);
        EXPECT_TRUE(p.contains({20, 15}));
        EXPECT_TRUE(p.contains({20, 0.5})) << "edges between the corners stay straight";
    }
    // A radius past half the shorter side is clamped: a 20-high bar becomes a capsule.
    BezierPath capsule = BezierPath::roundedRect({0, 0, 60, 20}, 50);
    EXPECT_FALSE(capsule.contains({2, 2}));
    EXPECT_TRUE(capsule.contains({2, 10}));
    EXPECT_TRUE(capsule.contains({30, 1}));
}

TEST(BezierPath, ContainsByFillRule) {
    // Two squares drawn the same way round: nonzero fills the inner one, even-odd leaves a hole.
    BezierPath ring = BezierPath::rect({0, 0, 30, 30});
    ring.appendPath(BezierPath::rect({10, 10, 10, 10}));
    EXPECT_TRUE(ring.contains({15, 15}, ui::FillRule::NonZero));
    EXPECT_FALSE(ring.contains({15, 15}, ui::FillRule::EvenOdd));
    EXPECT_TRUE(ring.contains({5, 5}, ui::FillRule::EvenOdd));
    EXPECT_TRUE(ring.contains({15, 15}));
    ring.usesEvenOddFillRule = true;
    EXPECT_FALSE(ring.contains({15, 15}));
    EXPECT_FALSE(BezierPath().contains({0, 0}));
}

TEST(BezierPath, BuildsLinesQuadsAndTransforms) {
    BezierPath p;
    p.addLineTo({1, 2});  // no current point: becomes the start
    ASSERT_FALSE(p.elements().empty());
    EXPECT_EQ(p.elements().front().type, BezierPath::ElementType::MoveTo);
    p.addQuadCurveTo({7, 2}, {4, 8});
    // The quad's cubic control points sit two thirds of the way to its control point.
    ASSERT_GE(p.elements().size(), 2u);
    const auto& quad = p.elements().back();
    EXPECT_NEAR(quad.points[0].x, 3, 1e-12);
    EXPECT_NEAR(quad.points[0].y, 6, 1e-12);
    EXPECT_NEAR(quad.points[1].x, 5, 1e-12);
    expectRectNear(p.bounds(), {1, 2, 6, 3});  // a quad peaks halfway to its control point
    p.closePath();
    EXPECT_EQ(p.currentPoint(), (Point{1, 2})) << "after a close, the subpath's start";

    BezierPath moved = BezierPath::rect({0, 0, 10, 10});
    moved.applyTransform(ui::AffineTransform::scale(2, 1).concat(ui::AffineTransform::translation(5, 5)));
    expectRectNear(moved.bounds(), {5, 5, 20, 10});
}

TEST(BezierPath, FillsAndStrokesIntoAContextWithoutTakingItsPath) {
    auto context = ui::GraphicsContext::imageContext({20, 20}, ui::Opacity::Transparent, 1);
    ASSERT_TRUE(context);
    context->moveTo({0, 0});
    context->addLineTo({5, 5});

    context->setFillColor(ui::Color::rgba(1, 0, 0));
    BezierPath::rect({0, 0, 4, 4}).fill(*context);
    context->setStrokeColor(ui::Color::rgba(0, 0, 1));
    BezierPath line;
    line.moveTo({0, 15});
    line.addLineTo({20, 15});
    line.lineWidth = 4;
    line.stroke(*context);

    EXPECT_PIXEL(*context, 2, 2, (ui::Rgba{255, 0, 0, 255}));
    EXPECT_PIXEL(*context, 10, 13, (ui::Rgba{0, 0, 255, 255})) << "4-wide line covers 13…17";
    EXPECT_PIXEL(*context, 10, 12, (ui::Rgba{0, 0, 0, 0}));
    EXPECT_EQ(context->lineWidth(), 1) << "the path's line width was the context's for the stroke only";
    EXPECT_FALSE(context->isPathEmpty()) << "the caller's path is still there";

    // Clipping with a path object.
    ui::GraphicsStateSaver saver(*context);
    BezierPath::ovalInRect({10, 0, 10, 10}).addClip(*context);
    context->setFillColor(ui::Color::rgba(0, 1, 0));
    context->fillRect({0, 0, 20, 20});
    EXPECT_PIXEL(*context, 15, 5, (ui::Rgba{0, 255, 0, 255}));
    EXPECT_PIXEL(*context, 10, 0, (ui::Rgba{0, 0, 0, 0}));
    EXPECT_PIXEL(*context, 2, 2, (ui::Rgba{255, 0, 0, 255}));
}

}  // namespace
