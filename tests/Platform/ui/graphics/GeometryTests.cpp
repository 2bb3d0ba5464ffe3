#include "ui/Geometry.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

using ui::AffineTransform;
using ui::Point;
using ui::Rect;
using ui::Transform3D;

namespace {

constexpr double kPi = std::numbers::pi;

void expectRectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << ui::describe(actual);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << ui::describe(actual);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << ui::describe(actual);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << ui::describe(actual);
}

TEST(Rect, IntersectionTable) {
    const Rect null = Rect::null();
    struct Case {
        const char* name;
        Rect a, b, expected;
    } cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {"apart", {0, 0, 10, 10}, {20, 0, 5, 5}, null},
        {"touching edge", {0, 0, 10, 10}, {10, 0, 10, 10}, null},
        {"touching corner", {0, 0, 10, 10}, {10, 10, 5, 5}, null},
        {"negative size standardized", {10, 10, -10, -10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {"with null", {0, 0, 10, 10}, null, null},
        {"zero-width line inside", {0, 0, 10, 10}, {4, 2, 0, 5}, {4, 2, 0, 5}},
        {"zero rect outside", {0, 0, 0, 0}, {5, 5, 1, 1}, null},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect got = c.a.intersection(c.b);
        EXPECT_EQ(got, c.expected) << ui::describe(got);
        EXPECT_EQ(c.b.intersection(c.a), got);
        EXPECT_EQ(c.a.intersects(c.b), !c.expected.isNull());
    }
}

TEST(Rect, UnionTreatsNullAsNothingButKeepsEmptyRects) {
    struct Case {
        Rect a, b, expected;
    } cases[] = {
        {{0, 0, 10, 10}, {20, 5, 5, 10}, {0, 0, 25, 15}},
        {{0, 0, 10, 10}, Rect::null(), {0, 0, 10, 10}},
        {Rect::null(), {1, 2, 3, 4}, {1, 2, 3, 4}},
        {{0, 0, 10, 10}, {30, 30, 0, 0}, {0, 0, 30, 30}},
        {{5, 5, -5, -5}, {10, 10, 1, 1}, {0, 0, 11, 11}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a.unionWith(c.b), c.expected) << ui::describe(c.a);
    EXPECT_TRUE(Rect::null().unionWith(Rect::null()).isNull());
}

TEST(Rect, InsetIntegralAndContainment) {
    EXPECT_EQ(Rect(0, 0, 10, 20).insetBy(2, 3), Rect(2, 3, 6, 14));
    EXPECT_EQ(Rect(0, 0, 10, 20).insetBy(-1, -1), Rect(-1, -1, 12, 22));
    EXPECT_TRUE(Rect(0, 0, 10, 20).insetBy(6, 0).isNull()) << "inset past the centre";
    EXPECT_EQ(Rect(0, 0, 10, 20).insetBy(ui::EdgeInsets{1, 2, 3, 4}), Rect(2, 1, 4, 16));

    EXPECT_EQ(Rect(0.5, 1.2, 2.2, 3.9).integral(), Rect(0, 1, 3, 5));
    EXPECT_EQ(Rect(-0.5, -1.5, 1, 1).integral(), Rect(-1, -2, 2, 2));
    EXPECT_EQ(Rect(1, 2, 3, 4).integral(), Rect(1, 2, 3, 4));
    EXPECT_TRUE(Rect::null().integral().isNull());

    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(Point{0, 0}));
    EXPECT_FALSE(r.contains(Point{10, 5})) << "max edge is outside";
    EXPECT_TRUE(r.contains(Rect(0, 0, 10, 10)));
    EXPECT_TRUE(r.contains(Rect(2, 2, 8, 8)));
    EXPECT_FALSE(r.contains(Rect(2, 2, 9, 8)));
    EXPECT_FALSE(r.contains(Rect::null()));
    EXPECT_TRUE(Rect::null().isEmpty());
    EXPECT_TRUE(Rect(3, 3, 0, 5).isEmpty());
}

TEST(Rect, DescribeUsesShortNumbers) {
    EXPECT_EQ(ui::describe(Rect(0, 1.5, 320, 44)), "{{0, 1.5}, {320, 44}}");
    EXPECT_EQ(ui::describe(Point{-2, 0.25}), "{-2, 0.25}");
    EXPECT_EQ(ui::describe(ui::Size{1e7, 3}), "{1e+07, 3}");
}

TEST(AffineTransform, ConcatAppliesTheReceiverFirst) {
    AffineTransform scale = AffineTransform::scale(2, 3);
    AffineTransform move = AffineTransform::translation(10, 20);
    Point p{1, 1};
    // Scale then move: (2, 3) + (10, 20).
    EXPECT_EQ(scale.concat(move).apply(p), (Point{12, 23}));
    // Move then scale: (11, 21) scaled.
    EXPECT_EQ(move.concat(scale).apply(p), (Point{22, 63}));
    // translated() puts the translation before the receiver, as a context's translate does.
    EXPECT_EQ(scale.translated(10, 20).apply(p), (Point{22, 63}));

    Point turned = AffineTransform::rotation(kPi / 2).apply(Point{1, 0});
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12) << "a positive angle turns +x towards +y";
    EXPECT_EQ(AffineTransform::scale(2, 2).apply(ui::Size{3, 4}), (ui::Size{6, 8}));
}

TEST(AffineTransform, InvertRoundTripsAndSingularGivesIdentity) {
    AffineTransform t = AffineTransform::rotation(0.7).concat(AffineTransform::scale(2, -3)).concat(
        AffineTransform::translation(5, -7));
    ASSERT_TRUE(t.isInvertible());
    Point p{3.5, -1.25};
    Point back = t.inverted().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-9);
    EXPECT_NEAR(back.y, p.y, 1e-9);
    AffineTransform both = t.concat(t.inverted());
    EXPECT_NEAR(both.a, 1, 1e-9);
    EXPECT_NEAR(both.b, 0, 1e-9);
    EXPECT_NEAR(both.tx, 0, 1e-9);

    AffineTransform flat = AffineTransform::scale(0, 1);
    EXPECT_FALSE(flat.isInvertible());
    EXPECT_TRUE(flat.inverted().isIdentity());
}

TEST(AffineTransform, RectBoundingBox) {
    // A 10 × 20 rectangle turned a quarter about the origin lies over x −20…0, y 0…10.
    expectRectNear(AffineTransform::rotation(kPi / 2).apply(Rect(0, 0, 10, 20)), Rect(-20, 0, 20, 10));
    // Turned 45°: the square of side 10 spans its diagonal both ways.
    double d = 10 * std::sqrt(2.0);
    expectRectNear(AffineTransform::rotation(kPi / 4).apply(Rect(0, 0, 10, 10)), Rect(-d / 2, 0, d, d));
    expectRectNear(AffineTransform::scale(-1, 2).apply(Rect(1, 1, 2, 2)), Rect(-3, 2, 2, 4));
    EXPECT_TRUE(AffineTransform::scale(2, 2).apply(Rect::null()).isNull());
}

TEST(Transform3D, BuildsAndConcatsInTheSameOrderAsAffine) {
    AffineTransform affine = AffineTransform::rotation(0.3).concat(AffineTransform::translation(4, 5));
    Transform3D t = Transform3D::rotation(0.3, 0, 0, 1).concat(Transform3D::translation(4, 5, 0));
    AffineTransform back = t.affine();
    EXPECT_NEAR(back.a, affine.a, 1e-12);
    EXPECT_NEAR(back.b, affine.b, 1e-12);
    EXPECT_NEAR(back.c, affine.c, 1e-12);
    EXPECT_NEAR(back.d, affine.d, 1e-12);
    EXPECT_NEAR(back.tx, affine.tx, 1e-12);
    EXPECT_NEAR(back.ty, affine.ty, 1e-12);

    EXPECT_EQ(Transform3D::fromAffine(affine).affine(), affine);
    EXPECT_EQ(Transform3D::scale(2, 3, 4).concat(Transform3D::translation(1, 1, 1)).m41, 1);
    EXPECT_EQ(Transform3D::translation(1, 1, 1).concat(Transform3D::scale(2, 3, 4)).m43, 4);
    EXPECT_TRUE(Transform3D::rotation(1, 0, 0, 0).isIdentity()) << "no axis, no rotation";

    // A half turn about x turns y to −y and z to −z, leaving x.
    Transform3D flipX = Transform3D::rotation(kPi, 1, 0, 0);
    EXPECT_NEAR(flipX.m11, 1, 1e-12);
    EXPECT_NEAR(flipX.m22, -1, 1e-12);
    EXPECT_NEAR(flipX.m33, -1, 1e-12);
    // A quarter turn about y sends +z to +x (right-handed).
    Transform3D aboutY = Transform3D::rotation(kPi / 2, 0, 1, 0);
    EXPECT_NEAR(aboutY.m31, 1, 1e-12);
    EXPECT_NEAR(aboutY.m13, -1, 1e-12);
}

}  // namespace
