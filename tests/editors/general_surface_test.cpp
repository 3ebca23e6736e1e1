// What the general sliding surface window relies on without its widgets: the
// mark of a sliding surface read from its grid file, kept only while nothing
// else has been built in its slot, and the test for lines to interpolate from.
#include <functional>

#include <gtest/gtest.h>

#include "analysis/sliding_surface.h"
#include "editors/general_surface.h"
#include "model/interpolation.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/surface_test_project.h"

namespace vek {
namespace {

struct SlotCase {
    const char* name;
    std::function<void(State&)> step;
    bool still_from_file;
};

class SlidingSurfaceFromFileMark : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlidingSurfaceFromFileMark, IsClearedByEveryOtherBuilderOfTheSlot) {
    auto st = test::make_project(1, 1, test::GridSpec{3, 5, 0, 10, 0, 40});
    test::set_line(*st, 1, 1, {{0, 10}, {40, 30}});
    test::set_line(*st, 2, 1, {{0, 10}, {40, 30}});
    st->trial_centre_x = 5;
    st->trial_centre_y = 20;
    st->trial_centre_z = 40;
    st->trial_radius = 25;
    st->trial_aspect_ratio = 1;
    st->plane_count = 1;
    st->surface_type = kSurfaceWedge;
    st->sliding_surface_from_grid_file = kTrue;
    GetParam().step(*st);
    EXPECT_EQ(st->sliding_surface_from_grid_file != kFalse, GetParam().still_from_file);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SlidingSurfaceFromFileMark,
    ::testing::Values(SlotCase{"Cleared", [](State& s) { clear_sliding_surface(s); }, false},
                      SlotCase{"Ellipsoid", [](State& s) { build_ellipsoid_surface(s); }, false},
                      SlotCase{"Wedge", [](State& s) { build_wedge_surface(s); }, false},
                      SlotCase{"SlidingSurfaceFromSections",
                               [](State& s) { interpolate_surface_from_sections(s, s.surface_count); }, false},
                      SlotCase{"GridRemade", [](State& s) { allocate_grid_arrays(s); }, false},
                      SlotCase{"ALayerFromSections", [](State& s) { interpolate_surface_from_sections(s, 1); }, true},
                      SlotCase{"Prepared", [](State& s) { prepare_sliding_surface(s); }, true},
                      SlotCase{"BaseInclinations", [](State& s) { compute_base_inclinations(s); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeneralSurfaceLines, TwoPointsOnEverySectionTheInterpolationReads) {
    auto st = test::make_project(1, 0, test::GridSpec{3, 5, 0, 10, 0, 40});
    const int ns = st->surface_count;
    EXPECT_EQ(section_without_sliding_line(*st), 1);
    test::set_line(*st, 1, ns, {{0, 10}, {40, 30}});
    EXPECT_EQ(section_without_sliding_line(*st), 2);  // none on section 2
    test::set_line(*st, 2, ns, {{20, 5}});
    EXPECT_EQ(section_without_sliding_line(*st), 2);  // one point is no line
    test::set_line(*st, 2, ns, {{0, 10}, {20, 5}});
    EXPECT_EQ(section_without_sliding_line(*st), 0);
    // Turned about an axis, the first section alone makes the surface.
    st->interpolation_method = 3;
    st->section_point_count(2, ns) = 0;
    EXPECT_EQ(section_without_sliding_line(*st), 0);
    st->section_point_count(1, ns) = 1;
    EXPECT_EQ(section_without_sliding_line(*st), 1);
    // Without any section there is nothing to build from.
    st->interpolation_method = 1;
    st->section_count = 0;
    EXPECT_EQ(section_without_sliding_line(*st), 1);
}

}  // namespace
}  // namespace vek
