// Acceptability indices: the stress on a column face, its vertical shear
// strength layer by layer, and the sums of the indices, worked out by hand.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "analysis/acceptability.h"
#include "column_fixture.h"

namespace vek {
namespace {

constexpr double kDegToRad = 3.14 / 180.0;

struct StressCase {
    const char* name;
    double effective, h;
    bool has_ratio;
    double ratio;
    double base, top;  // by hand
};

class FaceStressRule : public ::testing::TestWithParam<StressCase> {};

TEST_P(FaceStressRule, MatchesHandValues) {
    const StressCase& c = GetParam();
    const FaceStress s = face_stress(c.effective, c.h, c.has_ratio, c.ratio);
    EXPECT_NEAR(s.base, c.base, 1e-12);
    EXPECT_NEAR(s.top, c.top, 1e-12);
    EXPECT_NEAR(s.gradient, (c.base - c.top) / c.h, 1e-12);
    // The stress carries the whole effective force (none when it is negative).
    EXPECT_NEAR((s.base + s.top) / 2 * c.h, c.effective < 0 ? 0.0 : c.effective, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FaceStressRule,
    ::testing::Values(StressCase{"tension", -5, 2, true, 0.4, 0, 0},
                      // 6 x 10 / 2 x (0.4 - 0.333) = 2.01 at the top, 2 x 10 / 2 - 2.01 at the base.
                      StressCase{"trapezoid", 10, 2, true, 0.4, 7.99, 2.01},
                      StressCase{"trapezoid_from_0_3333", 10, 2, true, 0.3333, 10 - 0.009, 0.009},
                      StressCase{"uniform_at_0_333", 10, 2, true, 0.333, 5, 5},
                      StressCase{"uniform_at_half", 10, 2, true, 0.5, 5, 5},
                      StressCase{"uniform_above_one", 10, 2, true, 1.2, 5, 5},
                      // Three dimensions, or no thrust ratio: always uniform.
                      StressCase{"no_ratio", 10, 2, false, 0.4, 5, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A face over two layers: layer 1 from the base at 0 up to 1, layer 2 up to
// the ground at 3, rows 2 wide.
TEST(FaceStrength, LayerByLayerWithTheRowWidthOnce) {
    test::Grid g;
    g.rows = 2;
    g.cols = 3;
    g.xmin = 0;
    g.xmax = 2;  // dx 2
    g.layers = 2;
    auto st = test::make_project(g);
    test::set_surface(*st, 1, [](double, double) { return 1.0; });
    test::set_surface(*st, 2, [](double, double) { return 3.0; });
    st->material_cohesion_vertical(1) = 20;
    st->material_friction_angle_vertical(1) = 30;
    st->material_cohesion_vertical(2) = 2;
    st->material_friction_angle_vertical(2) = 10;
    VerticalStrengths v;
    load_vertical_strengths(*st, v);

    // Stress 9 at the base, 3 at the top (per unit height over the row width):
    // gradient 2; mean over 0..1 is 8, over 1..3 is 5.
    FaceStress s;
    s.base = 9;
    s.top = 3;
    s.gradient = 2;
    const double t1 = std::tan(kDegToRad * 30), t2 = std::tan(kDegToRad * 10);
    const double expected = (20 * 2 + t1 * 8) * 1 + (2 * 2 + t2 * 5) * 2;
    EXPECT_NEAR(face_vertical_strength(*st, v, 2, 2, 1, 0.0f, s, 2.0), expected, 1e-4);

    // A base in layer 2 at 2: only the part of layer 2 above it, 0..1 above the
    // base, mean stress 9 - 2 x 0.5 = 8.
    EXPECT_NEAR(face_vertical_strength(*st, v, 2, 2, 2, 2.0f, s, 2.0), (2 * 2 + t2 * 8) * 1, 1e-4);

    // No stress (a tensile face): cohesion only.
    EXPECT_NEAR(face_vertical_strength(*st, v, 1, 2, 1, 0.0f, FaceStress{}, 2.0), 20 * 2 * 1 + 2 * 2 * 2, 1e-4);
}

TEST(Indices, SumsOfHandPickedFaces) {
    auto st = std::make_unique<State>();
    AcceptabilityIndices ix;
    // Ratio and column volume: 0.333 counts as acceptable but not as middle
    // third; 1.0 is acceptable; 1.2 and -0.1 are neither.
    ix.add_thrust_ratio(0.333, 2);
    ix.add_thrust_ratio(0.4, 3);
    ix.add_thrust_ratio(0.7, 1);
    ix.add_thrust_ratio(1.0, 4);
    ix.add_thrust_ratio(1.2, 5);
    ix.add_thrust_ratio(-0.1, 6);
    ix.add_negative_thrust(6);
    ix.add_strength_shortfall(3);
    ix.add_strength_shortfall(1);
    EXPECT_EQ(ix.ratio_count(), 4);
    ix.store(*st, 40, true);
    EXPECT_NEAR(st->thrust_ratio_average, (0.333 + 0.4 + 0.7 + 1.0) / 4, 1e-6);
    EXPECT_FLOAT_EQ(st->thrust_ratio_min, 0.333f);
    EXPECT_FLOAT_EQ(st->thrust_ratio_max, 1.0f);
    EXPECT_FLOAT_EQ(st->thrust_acceptable_percent, 25.0f);   // 10 of 40
    EXPECT_FLOAT_EQ(st->thrust_middle_third_percent, 7.5f);  // 3 of 40
    EXPECT_FLOAT_EQ(st->thrust_negative_percent, 15.0f);     // 6 of 40
    EXPECT_FLOAT_EQ(st->vertical_strength_exceeded_percent, 10.0f);

    // Three dimensions: the thrust-line values keep their reset values.
    ix.store(*st, 40, false);
    EXPECT_EQ(st->thrust_ratio_average, 0.0f);
    EXPECT_EQ(st->thrust_ratio_min, 1e9f);
    EXPECT_EQ(st->thrust_ratio_max, -1e9f);
    EXPECT_EQ(st->thrust_acceptable_percent, 0.0f);
    EXPECT_EQ(st->thrust_middle_third_percent, 0.0f);
    EXPECT_FLOAT_EQ(st->thrust_negative_percent, 15.0f);

    // No volume: no per cent to give.
    ix.store(*st, 0, true);
    EXPECT_EQ(st->thrust_acceptable_percent, 0.0f);
    EXPECT_EQ(st->vertical_strength_exceeded_percent, 0.0f);
    EXPECT_TRUE(std::isfinite(st->thrust_negative_percent));

    // Nothing found: average 0, range 1e9 to -1e9.
    AcceptabilityIndices none;
    none.store(*st, 40, true);
    EXPECT_EQ(st->thrust_ratio_average, 0.0f);
    EXPECT_EQ(st->thrust_ratio_min, 1e9f);
    EXPECT_EQ(st->thrust_ratio_max, -1e9f);
}

}  // namespace
}  // namespace vek
