// Factor-of-safety bands: the band and colour of a factor of safety, the range
// of a search, the legend, the cell and the grid-centre crosses. Colours are
// worked out by hand from the band formulas.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/state.h"
#include "search/bands.h"

namespace vek {
namespace {

struct BandCase {
    float f;
    FsBand band;
    int r, g, b;
};

TEST(SafetyFactorBands, BandAndColourOfAFactorOfSafety) {
    const std::vector<BandCase> cases = {
        {-0.1f, FsBand::Negative, 200, 225, 200},
        {0.0f, FsBand::Upto0_5, 60, 0, 0},
        {0.25f, FsBand::Upto0_5, 158, 0, 0},  // 157.5: half to even
        {0.5f, FsBand::Upto0_5, 255, 0, 0},
        {0.75f, FsBand::Upto1_0, 255, 80, 0},
        {1.0f, FsBand::Upto1_0, 255, 160, 0},
        {1.1f, FsBand::Upto1_2, 255, 60, 255},
        {1.2f, FsBand::Upto1_2, 255, 0, 255},  // 720 - 720.00003: rounds to 0
        {1.3f, FsBand::Upto1_4, 128, 0, 255},  // 1785 - 1275 x 1.3f = 127.50006
        {1.4f, FsBand::Upto1_4, 0, 0, 255},
        {1.6f, FsBand::Upto1_8, 0, 0, 177},  // 797.5 - 620 = 177.5 -> 177.499.. as 1.6f
        {1.8f, FsBand::Upto1_8, 0, 0, 100},
        {2.0f, FsBand::Upto2_3, 0, 255, 153},
        {2.3f, FsBand::Upto2_3, 0, 255, 0},
        {2.65f, FsBand::Upto3_0, 0, 160, 0},
        {3.0f, FsBand::Upto3_0, 0, 65, 0},
        {3.01f, FsBand::Above3_0, 0, 65, 0},
        {25.0f, FsBand::Above3_0, 0, 65, 0},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(safety_factor_band(c.f), c.band);
        const Colour col = safety_factor_colour(c.f);
        EXPECT_EQ(colour_red(col), c.r);
        EXPECT_EQ(colour_green(col), c.g);
        EXPECT_EQ(colour_blue(col), c.b);
    }
    EXPECT_EQ(band_colour(FsBand::Critical, 1.5f), rgb_colour(255, 255, 0));
}

TEST(SafetyFactorBands, FindSetsExactlyOneFlagAndTheDrawingTakesTheFirst) {
    auto st = std::make_unique<State>();
    st->fs_band_critical = kTrue;
    st->fs_band_3_0 = kTrue;
    find_safety_factor_band(*st, 1.3f);
    const std::vector<std::int16_t> flags = {
        st->fs_band_critical, st->fs_band_negative, st->fs_band_0_5, st->fs_band_1_0, st->fs_band_1_2,
        st->fs_band_1_4,      st->fs_band_1_8,      st->fs_band_2_3, st->fs_band_3_0, st->fs_band_above_3};
    EXPECT_EQ(flags, (std::vector<std::int16_t>{0, 0, 0, 0, 0, kTrue, 0, 0, 0, 0}));
    EXPECT_EQ(band_of_flags(*st), FsBand::Upto1_4);
    st->fs_band_critical = kTrue;
    EXPECT_EQ(band_of_flags(*st), FsBand::Critical);
    st->fs_band_critical = kFalse;
    st->fs_band_1_4 = kFalse;
    EXPECT_EQ(band_of_flags(*st), FsBand::None);
}

TEST(SafetyFactorBands, RangeOfASearch) {
    struct RangeCase {
        std::vector<float> trials;
        float min, max;
    };
    const std::vector<RangeCase> cases = {
        {{1.6f}, 1.6f, 1.6f},         {{1.6f, 1.2f, 2.0f}, 1.2f, 2.0f},
        {{1.2f, 1.6f}, 1.2f, 1.6f},    // a larger first trial: both ends the first time
        {{0.0f}, 0.0f, 0.0f},          // both start at 0: a first 0 leaves them there
        {{-0.5f, 1.0f}, -0.5f, 1.0f},  // a first negative value sets both ends
        {{2.0f, 2.0f}, 2.0f, 2.0f},
    };
    for (const RangeCase& c : cases) {
        float lo = 0, hi = 0;
        std::int16_t set = kFalse;
        for (float f : c.trials) update_safety_factor_range(f, lo, hi, set);
        EXPECT_EQ(lo, c.min);
        EXPECT_EQ(hi, c.max);
        EXPECT_EQ(set, kTrue);
    }
    auto st = std::make_unique<State>();
    for (float f : {1.6f, 1.2f, 2.0f}) find_safety_factor_band(*st, f);
    EXPECT_EQ(st->search_fs_min, 1.2f);
    EXPECT_EQ(st->search_fs_max, 2.0f);
}

TEST(SafetyFactorBands, LegendEntries) {
    struct LegendCase {
        float min, max;
        std::vector<std::string> texts;
    };
    const std::vector<LegendCase> cases = {
        {1.2f, 2.0f, {"1.20", "1.36", "1.52", "1.68", "1.84", "2.00"}},
        {3.5f, 4.0f, {"3.50", "3.75", "4.00"}},
        {0.0f, 0.0f, {"0.00", "0.00", "0.00"}},
        {0.2f, 0.5f, {"0.20", "0.35", "0.50"}},  // max not above 0.5: three entries
        {2.5f, 3.5f, {"2.50", "2.70", "2.90", "3.10", "3.30", "3.50"}},
    };
    for (const LegendCase& c : cases) {
        const Legend l = safety_factor_legend(c.min, c.max, 0.0, 100.0, 380.0);
        ASSERT_EQ(l.entry_count, static_cast<int>(c.texts.size()));
        for (int i = 0; i < l.entry_count; ++i) {
            const LegendEntry& e = l.entries[static_cast<std::size_t>(i)];
            EXPECT_EQ(e.text, c.texts[static_cast<std::size_t>(i)]);
            EXPECT_EQ(e.text_colour, i == 0 ? rgb_colour(255, 0, 0) : kBlack);
            EXPECT_EQ(e.box_colour, safety_factor_colour(e.value));
        }
    }
    // Geometry: W = 380, x0 = 17 W / 18, y0 = top - W / 20, d = W / 38 = 10.
    const Legend l = safety_factor_legend(1.2f, 2.0f, -10.0, 100.0, -380.0);
    const double x0 = -10.0 + 17.0 * 380.0 / 18.0;
    const double y0 = 100.0 - 19.0;
    EXPECT_DOUBLE_EQ(l.title_x, x0 - 23.0);
    EXPECT_DOUBLE_EQ(l.title_y, y0 - 1.8);
    const LegendEntry& e2 = l.entries[2];
    EXPECT_DOUBLE_EQ(e2.box_x1, x0);
    EXPECT_DOUBLE_EQ(e2.box_y1, y0 - 20.0);
    EXPECT_DOUBLE_EQ(e2.box_x2, x0 + 10.0);
    EXPECT_DOUBLE_EQ(e2.box_y2, y0 - 30.0);
    EXPECT_DOUBLE_EQ(e2.text_x, x0 - 13.0);
    EXPECT_DOUBLE_EQ(e2.text_y, y0 - 1.8 - 20.0);
}

TEST(SafetyFactorBands, CellAroundATrialCentre) {
    const CellRect c = trial_cell(40.0f, 30.0f, 5.0f, 2.0f, 2.0f);
    EXPECT_DOUBLE_EQ(c.y1, 37.5);
    EXPECT_DOUBLE_EQ(c.z1, 58.0);
    EXPECT_DOUBLE_EQ(c.y2, 42.5);
    EXPECT_DOUBLE_EQ(c.z2, 62.0);
}

TEST(SafetyFactorBands, CrossArmsAtTheGridCentres) {
    struct ArmCase {
        float uly, ulz, lry, lrz, py, pz;
        double scale_width;
        double arm;
    };
    const std::vector<ArmCase> cases = {
        {0, 20, 50, 8, 5, 4, 1000, 1.5},   // hy 5, hz 1.5: both the smaller
        {0, 20, 50, 8, 5, 4, 100, 1.0},    // both cut to ScaleWidth / 100 first
        {0, 20, 50, 8, 5, 4, -1000, 1.5},  // a negative scale width counts by its size
        {0, 20, 50, 8, 0, 0, 10000, 6.0},  // counts of 0 are taken as 1: hy 25, hz 6
        {50, 8, 0, 20, 5, 4, 1000, 1.5},   // corners swapped: arm lengths by their size
    };
    for (const ArmCase& c : cases) {
        const CrossArms a = grid_centre_cross_arms(c.uly, c.ulz, c.lry, c.lrz, c.py, c.pz, c.scale_width);
        EXPECT_DOUBLE_EQ(a.half_y, c.arm);
        EXPECT_DOUBLE_EQ(a.half_z, c.arm);
    }
}

}  // namespace
}  // namespace vek
