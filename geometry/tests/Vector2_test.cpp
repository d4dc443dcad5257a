/*
 * Checks the plane vector operations and the affine transform in two ways: against results worked
 * out by hand, and by running a map and its inverse one after the other. Hand-worked cases use
 * numbers that come out exact in double and are compared with EXPECT_EQ, while round trips through
 * general transforms get a tolerance derived from the transform itself. Further cases cover
 * inverses that must be refused without touching the vector, and scales whose square leaves the
 * range of double. The operations work in place, so the tests copy the starting value before each
 * call.
 */
#include "geometry/Vector2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Takes the entries row by row, so that x becomes xx * x + xy * y + xt and y becomes yx * x + yy *
// y + yt. The target stays null.
Affine2_t Make(double xx, double xy, double xt, double yx, double yy, double yt) {
    Affine2_t t;
    t.xx = xx;
    t.xy = xy;
    t.xt = xt;
    t.yx = yx;
    t.yy = yy;
    t.yt = yt;
    return t;
}

Affine2_t View(int32_t w, int32_t h, double scale, Vector2_t offset) {
    Affine2_t t;
    Affine2_setView(&t, w, h, scale, offset);
    return t;
}

// Stands in for the window's image: only the pointer is compared.
TImage* FakeTarget() {
    // Static, so that each call returns the same address and two calls compare equal. There is no
    // TImage behind the pointer, so it must not be dereferenced.
    static int image;
    return reinterpret_cast<TImage*>(&image);
}

// The tolerance is absolute. For very large or small values the caller divides by the expected
// value first and compares with 1.
void ExpectClose(const Vector2_t& got, const Vector2_t& want, double tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

double Largest(const Vector2_t& v) {
    return std::max(std::abs(v.x), std::abs(v.y));
}

// A round trip through t loses what rounding the image to doubles loses,
// magnified by the inverse: bound it by the largest entry of the inverse.
double RoundTripTolerance(const Affine2_t& t, const Vector2_t& a, const Vector2_t& b) {
    // Plain double is enough for the entries in kInvertible, whose determinants are far from
    // underflow. A singular transform would divide by zero in the next step.
    const double d = std::abs(t.xx * t.yy - t.yx * t.xy);
    // The entries of a 2x2 inverse are those of the matrix, rearranged and partly negated, over
    // the determinant. For the transform with entries around 1e-3, d is 1e-6 + 8e-6 = 9e-6 and the
    // largest entry 4e-3, so errors can grow about 444 times.
    const double inverse =
        std::max({std::abs(t.xx), std::abs(t.xy), std::abs(t.yx), std::abs(t.yy)}) / d;
    // The floor of 1 keeps the tolerance above zero at the origin. The translation counts too,
    // because its rounding error remains after it cancels out.
    const double image = std::max({1.0, Largest(a), Largest(b), std::abs(t.xt), std::abs(t.yt)});
    return 1e-14 * image * std::max(1.0, inverse);
}

// NaN is unequal to itself, so a plain comparison would report an untouched NaN as changed.
bool SameDouble(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

const double kCos30 = std::sqrt(3.0) / 2;

// Invertible transforms: the view, rotations, a shear, a reflection and a
// general one with unequal rows.
const Affine2_t kInvertible[] = {
    Affine2_t{},
    Make(10, 0, 214, 0, 10, 214),
    Make(kCos30, -0.5, 3, 0.5, kCos30, -7),
    Make(0, -1, 0, 1, 0, 0),
    Make(1, 2.5, -4, 0, 1, 9),
    Make(-1, 0, 100, 0, 1, 0),
    Make(3, -7, 1e6, 2, 5, -2.5e5),
    Make(1e-3, 2e-3, 0.5, -4e-3, 1e-3, 0.25),
    Make(-2.5, 0, 213, 0, -2.5, 214),
};

// For comparisons with a tolerance only: 0.001 and 2e-7 have no exact double.
const Vector2_t kPoints[] = {{0, 0}, {1, -2}, {-37.25, 11.5}, {1e5, -3e4}, {0.001, 2e-7}};

// Leaves target unchecked, so callers that care about it compare it themselves.
void ExpectIdentity(const Affine2_t& t) {
    EXPECT_EQ(t.xx, 1.0);
    EXPECT_EQ(t.xy, 0.0);
    EXPECT_EQ(t.xt, 0.0);
    EXPECT_EQ(t.yx, 0.0);
    EXPECT_EQ(t.yy, 1.0);
    EXPECT_EQ(t.yt, 0.0);
}

// Sums of these with the transforms below are exact in double.
const Vector2_t kExactPoints[] = {{0, 0}, {1, -2}, {-37.25, 11.5}, {1e5, -3e4}};

TEST(Vector2, DefaultConstructedTypesAreOriginAndIdentity) {
    const Vector2_t v;
    EXPECT_EQ(v.x, 0.0);
    EXPECT_EQ(v.y, 0.0);

    const Affine2_t t;
    ExpectIdentity(t);
    EXPECT_EQ(t.target, nullptr);

    Vector2_t p{3.5, -4.25};
    Vector2_apply(&p, t);
    EXPECT_EQ(p.x, 3.5);
    EXPECT_EQ(p.y, -4.25);
}

TEST(Vector2, SetAndSubtract) {
    Vector2_t v;
    Vector2_set(&v, 7.5, -2);
    EXPECT_EQ(v.x, 7.5);
    EXPECT_EQ(v.y, -2.0);

    Vector2_sub(&v, 1.5, 3);
    EXPECT_EQ(v.x, 6.0);
    EXPECT_EQ(v.y, -5.0);

    Vector2_sub(&v, Vector2_t{-4, 0.5});
    EXPECT_EQ(v.x, 10.0);
    EXPECT_EQ(v.y, -5.5);
}

TEST(Vector2, ApplyUsesTheOldPointForBothCoordinates) {
    struct Case {
        Affine2_t t;
        Vector2_t p;
        Vector2_t full;   // Vector2_apply
        Vector2_t linear; // Vector2_applyLinear
    };
    // The swap shows why the old x must be kept: if y were computed from the new x, (1, 2) would
    // become (2, 2) instead of (2, 1). In the second case x is 1 - 2 + 5 = 4 and y is 3 - 4 + 6 =
    // 5; without the translation both are -1.
    const Case cases[] = {
        {Make(0, 1, 0, 1, 0, 0), {1, 2}, {2, 1}, {2, 1}}, // swap x and y
        {Make(1, 2, 5, 3, 4, 6), {1, -1}, {4, 5}, {-1, -1}},
        {Make(10, 0, 214, 0, 10, 214), {1, -2}, {224, 194}, {10, -20}},
        {Make(0, -1, 0.5, 1, 0, -0.5), {3, 4}, {-3.5, 2.5}, {-4, 3}},
    };
    for (const Case& c : cases) {
        Vector2_t p = c.p;
        Vector2_apply(&p, c.t);
        EXPECT_EQ(p.x, c.full.x);
        EXPECT_EQ(p.y, c.full.y);

        Vector2_t v = c.p;
        Vector2_applyLinear(&v, c.t);
        EXPECT_EQ(v.x, c.linear.x);
        EXPECT_EQ(v.y, c.linear.y);
    }
}

TEST(Vector2, UnapplyUndoesApply) {
    for (const Affine2_t& t : kInvertible) {
        for (const Vector2_t& start : kPoints) {
            Vector2_t p = start;
            Vector2_apply(&p, t);
            // Kept because the inverse overwrites p, while the tolerance depends on how large the
            // image was.
            const Vector2_t image = p;
            ASSERT_TRUE(Vector2_unapply(&p, t));
            ExpectClose(p, start, RoundTripTolerance(t, start, image));

            Vector2_t v = start;
            Vector2_applyLinear(&v, t);
            ASSERT_TRUE(Vector2_unapplyLinear(&v, t));
            ExpectClose(v, start, RoundTripTolerance(t, start, image));
        }
    }
}

TEST(Vector2, ApplyUndoesUnapply) {
    for (const Affine2_t& t : kInvertible) {
        for (const Vector2_t& start : kPoints) {
            Vector2_t p = start;
            ASSERT_TRUE(Vector2_unapply(&p, t));
            const Vector2_t preimage = p;
            Vector2_apply(&p, t);
            // The preimage is rounded to doubles, which the forward map magnifies.
            const double gain =
                std::max({1.0, std::abs(t.xx), std::abs(t.xy), std::abs(t.yx), std::abs(t.yy)});
            // For the transform with rows (3, -7) and (2, 5) the gain is 7.
            ExpectClose(p, start, RoundTripTolerance(t, start, preimage) * gain);

            Vector2_t v = start;
            ASSERT_TRUE(Vector2_unapplyLinear(&v, t));
            Vector2_applyLinear(&v, t);
            ExpectClose(v, start, RoundTripTolerance(t, start, preimage) * gain);
        }
    }
}

TEST(Vector2, UnapplyRefusesWithoutInverseAndLeavesTheVector) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Affine2_t t;
        Vector2_t p;
    };
    // These reach both refusals. The first four have determinant 0, as in 1 * 4 - 2 * 2 for the
    // parallel rows, and are turned away before any division. The last two have a nonzero
    // determinant and fail because the quotient is not finite.
    const Case cases[] = {
        {"view at scale 0", View(428, 428, 0.0, {3, -4}), {224, 194}},
        {"view at scale -0", View(428, 428, -0.0, {0, 0}), {214, 214}},
        {"all zero", Make(0, 0, 0, 0, 0, 0), {1, 1}},
        {"parallel rows", Make(1, 2, 5, 2, 4, 6), {7, 8}},
        // D is 1e-620, fine in long double, but 10 / 1e-310 leaves the doubles.
        {"result beyond double", View(428, 428, 1e-310, {0, 0}), {224, 194}},
        {"not a number in", View(428, 428, 10, {0, 0}), {nan, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector2_t p = c.p;
        EXPECT_FALSE(Vector2_unapply(&p, c.t));
        EXPECT_TRUE(SameDouble(p.x, c.p.x)) << "x changed to " << p.x;
        EXPECT_TRUE(SameDouble(p.y, c.p.y)) << "y changed to " << p.y;

        // The displacement from the centre, through the linear pair.
        Vector2_t v{c.p.x - c.t.xt, c.p.y - c.t.yt};
        const Vector2_t before = v;
        EXPECT_FALSE(Vector2_unapplyLinear(&v, c.t));
        EXPECT_TRUE(SameDouble(v.x, before.x)) << "x changed to " << v.x;
        EXPECT_TRUE(SameDouble(v.y, before.y)) << "y changed to " << v.y;
    }
}

TEST(Vector2, TinyAndHugeScalesStillInvert) {
    // 1e-200 squared underflows a double; the long double determinant does not.
    struct Case {
        double scale;
        Vector2_t cell; // of pixel (224, 194) in a 428x428 view at offset 0
    };
    // The cell is the distance from the centre (214, 214) over the scale: 10 / 1e-200 = 1e201 and
    // -20 / 1e-200 = -2e201. At 1e300 the determinant is 1e600, beyond double at the other end.
    // The cases rely on long double having a wider exponent range than double.
    const Case cases[] = {
        {1e-200, {1e201, -2e201}},
        {-1e-200, {-1e201, 2e201}},
        {1e-170, {1e171, -2e171}},
        {1e300, {1e-299, -2e-299}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const Affine2_t t = View(428, 428, c.scale, {0, 0});
        Vector2_t p{224, 194};
        ASSERT_TRUE(Vector2_unapply(&p, t));
        // Dividing by the expected cell makes this a relative comparison; an absolute 1e-12 would
        // mean nothing next to 1e201.
        ExpectClose(Vector2_t{p.x / c.cell.x, p.y / c.cell.y}, Vector2_t{1, 1}, 1e-12);

        // Pixel (224, 194) less the centre, so the same cell is expected.
        Vector2_t v{10, -20};
        ASSERT_TRUE(Vector2_unapplyLinear(&v, t));
        ExpectClose(Vector2_t{v.x / c.cell.x, v.y / c.cell.y}, Vector2_t{1, 1}, 1e-12);
    }
}

TEST(Affine2, ResetGivesIdentityAndKeepsTarget) {
    Affine2_t t = Make(2, 3, 4, 5, 6, 7);
    t.target = FakeTarget();
    Affine2_reset(&t);
    ExpectIdentity(t);
    EXPECT_EQ(t.target, FakeTarget());
}

TEST(Affine2, ScaleScalesRowsOfTheLinearPartOnly) {
    Affine2_t t = Make(1, 2, 5, 3, 4, 6);
    // Different factors tell rows from columns: scaling the columns instead would make xy 6 and yx
    // 6, not 4 and 9.
    Affine2_scale(&t, 2, 3);
    EXPECT_EQ(t.xx, 2.0);
    EXPECT_EQ(t.xy, 4.0);
    EXPECT_EQ(t.xt, 5.0);
    EXPECT_EQ(t.yx, 9.0);
    EXPECT_EQ(t.yy, 12.0);
    EXPECT_EQ(t.yt, 6.0);
}

TEST(Affine2, TranslateMapsPAsTheFormerTransformMappedPPlusD) {
    const Affine2_t transforms[] = {
        Affine2_t{},
        Make(10, 0, 214, 0, 10, 214),
        Make(1, 2, 5, 3, 4, 6),
        Make(0, -1, 0.5, 1, 0, -0.5),
        Make(-2.5, 1.5, 0, 0.25, 3, -8),
    };
    const Vector2_t shifts[] = {{0, 0}, {3, -4}, {-0.5, 0.25}, {1000, 2}};
    for (const Affine2_t& before : transforms) {
        for (const Vector2_t& d : shifts) {
            Affine2_t after = before;
            // Only xt and yt move, by the linear part applied to d. For rows (1, 2, 5) and (3, 4,
            // 6) and d = (3, -4), xt becomes 5 + 3 - 8 = 0 and yt becomes 6 + 9 - 16 = -1.
            Affine2_translate(&after, d.x, d.y);
            EXPECT_EQ(after.xx, before.xx);
            EXPECT_EQ(after.xy, before.xy);
            EXPECT_EQ(after.yx, before.yx);
            EXPECT_EQ(after.yy, before.yy);
            for (const Vector2_t& start : kExactPoints) {
                Vector2_t p = start;
                Vector2_apply(&p, after);
                Vector2_t q{start.x + d.x, start.y + d.y};
                Vector2_apply(&q, before);
                EXPECT_EQ(p.x, q.x);
                EXPECT_EQ(p.y, q.y);
            }
        }
    }
}

TEST(Affine2, ViewPutsMinusOffsetAtTheCentre) {
    struct Case {
        int32_t w, h;
        double scale;
        Vector2_t offset;
        Vector2_t cell;
        Vector2_t pixel;
    };
    // At scale 2.5 and offset (5, -3), xt is 214 + 12.5 = 226.5, so column -4 lands at 226.5 - 10
    // = 216.5. The offset is in cells and is scaled; the centre is in pixels and is not.
    const Case cases[] = {
        {428, 428, 10, {0, 0}, {0, 0}, {214, 214}},
        {428, 428, 10, {0, 0}, {1, -2}, {224, 194}},
        {427, 427, 10, {0, 0}, {0, 0}, {213, 213}},
        {427, 300, 1, {0, 0}, {0, 0}, {213, 150}},
        {428, 428, 10, {5, -3}, {-5, 3}, {214, 214}},
        {428, 428, 2.5, {5, -3}, {-4, 3}, {216.5, 214}},
        {428, 428, -10, {0, 0}, {1, -2}, {204, 234}},
        {0, 0, 4, {0, 0}, {1, 1}, {4, 4}},
        {1, 1, 4, {0, 0}, {0, 0}, {0, 0}},
        // Halves truncate toward zero for negative sizes too.
        {-427, -3, 1, {0, 0}, {0, 0}, {-213, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " scale " << c.scale);
        Affine2_t t;
        // Set beforehand, to show that the reset inside Affine2_setView keeps it.
        t.target = FakeTarget();
        Affine2_setView(&t, c.w, c.h, c.scale, c.offset);
        EXPECT_EQ(t.target, FakeTarget());
        EXPECT_EQ(t.xy, 0.0);
        EXPECT_EQ(t.yx, 0.0);

        Vector2_t p = c.cell;
        Vector2_apply(&p, t);
        EXPECT_EQ(p.x, c.pixel.x);
        EXPECT_EQ(p.y, c.pixel.y);

        // The numbers divide exactly here, as in -25 / 6.25 = -4 for the scale 2.5 case, so no
        // tolerance is needed.
        ASSERT_TRUE(Vector2_unapply(&p, t));
        EXPECT_EQ(p.x, c.cell.x);
        EXPECT_EQ(p.y, c.cell.y);
    }
}

TEST(Affine2, ViewStartsFromIdentity) {
    // None of these entries may survive. Without the reset, the move to the centre would give xt =
    // 9 + 7 * 214 + 8 * 214 = 3219 instead of 214.
    Affine2_t t = Make(7, 8, 9, 10, 11, 12);
    Affine2_setView(&t, 428, 428, 10, {0, 0});
    const Affine2_t fresh = View(428, 428, 10, {0, 0});
    EXPECT_EQ(t.xx, fresh.xx);
    EXPECT_EQ(t.xy, fresh.xy);
    EXPECT_EQ(t.xt, fresh.xt);
    EXPECT_EQ(t.yx, fresh.yx);
    EXPECT_EQ(t.yy, fresh.yy);
    EXPECT_EQ(t.yt, fresh.yt);
}

} // namespace
