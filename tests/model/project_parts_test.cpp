// Which parts of the project a command changed: a change of one value of a
// part is that part's change and no other's; a value beyond the count in force
// is no part of the project; the inventory's parts are the windows' own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/project_holds.h"
#include "model/project_parts.h"
#include "model/state.h"
#include "surface_test_project.h"

namespace vek {
namespace {

// Two layers, a piezometric surface and two discontinuities on a 3 x 4 grid,
// with a force, two planes and a line on each section.
std::unique_ptr<State> small_project() {
    auto st = test::make_project(2, 1, test::GridSpec{3, 4, 0, 10, 0, 20}, 2);
    st->external_force_count = 1;
    st->plane_count = 2;
    st->plane_discontinuity(2) = 1;
    for (int s = 1; s <= st->section_count; ++s) {
        st->section_point_count(s, 1) = 2;
        st->section_point_y(s, 2, 1) = 20;
    }
    return st;
}

struct PartChange {
    const char* what;
    Parts part;
    std::function<void(State&)> change;
};

const std::vector<PartChange>& part_changes() {
    static const std::vector<PartChange> kChanges = {
        {"the data set's title", kPartSettings, [](State& s) { s.data_set_title = "Another"; }},
        {"the unit of water", kPartSettings, [](State& s) { s.water_unit_weight = 62.4f; }},
        {"the earthquake", kPartSettings, [](State& s) { s.earthquake_acceleration = 0.1f; }},
        {"the discontinuities' count", kPartCounts, [](State& s) { s.discontinuity_count = 1; }},
        {"the piezometric surfaces' count", kPartCounts, [](State& s) { s.piezo_surface_count = 2; }},
        {"the grid's columns", kPartGrid, [](State& s) { s.grid_cols = 5; }},
        {"the base of Z", kPartGrid, [](State& s) { s.base_z = -3; }},
        {"a layer's name", kPartMaterials, [](State& s) { s.material_names(1) = "Granite"; }},
        {"a discontinuity's friction", kPartMaterials, [](State& s) { s.material_friction_angle(4) = 31; }},
        {"a material's type", kPartMaterials, [](State& s) { s.material_type(2) = 4; }},
        {"a surface's depth", kPartSurfaceInputs, [](State& s) { s.surface_depth(2) = 1.5f; }},
        {"a surface's grid file", kPartSurfaceInputs, [](State& s) { s.surface_grd_file(3) = "x.GRD"; }},
        {"a section's position", kPartSections, [](State& s) { s.section_x(2) = 9; }},
        {"a point of a line", kPartSections, [](State& s) { s.section_point_y(1, 2, 1) = 19.5f; }},
        {"the interpolation method", kPartInterpolation, [](State& s) { s.interpolation_method = 3; }},
        {"the crack's depth", kPartCrack, [](State& s) { s.tension_crack_depth = 2; }},
        {"a force's point", kPartForces, [](State& s) { s.external_force_point_z(1) = 4; }},
        {"a plane's code", kPartPlanes, [](State& s) { s.plane_discontinuity(1) = 1; }},
        {"a plane's dip", kPartPlanes, [](State& s) { s.plane_dip(2) = 40; }},
        {"the field's rectangle", kPartField, [](State& s) { s.field_y_high = 7; }},
        {"a column on a discontinuity", kPartField, [](State& s) { s.col_discontinuity(2, 3) = 1; }},
        {"the ellipsoid's centre", kPartEllipsoid, [](State& s) { s.ellipsoid_centre_y = 8; }},
        {"the grid search's points", kPartSearches, [](State& s) { s.grid_search_points_y = 6; }},
        {"the automatic search's start", kPartSearches, [](State& s) { s.auto_search_start_z = 2; }},
        {"the rotation angle", kPartRotation, [](State& s) { s.rotation_angle = 5; }},
        {"the sliding surface built", kPartSlidingSurface, [](State& s) { s.sliding_surface_defined = kTrue; }},
    };
    return kChanges;
}

TEST(ProjectParts, AValueChangedIsAChangeOfItsPartAlone) {
    Parts seen = 0;
    for (const PartChange& c : part_changes()) {
        SCOPED_TRACE(c.what);
        auto st = small_project();
        const PartDigests before = digest_parts(*st);
        EXPECT_EQ(changed_parts(before, digest_parts(*st)), 0u);
        c.change(*st);
        EXPECT_EQ(changed_parts(before, digest_parts(*st)), c.part);
        seen |= c.part;
    }
    // Every part has a change of its own in the table.
    EXPECT_EQ(seen, kAllParts);
}

// What lies beyond a count is kept in its slot but is no part of the project.
TEST(ProjectParts, AValueBeyondItsCountIsNoChange) {
    const std::vector<std::function<void(State&)>> beyond = {
        [](State& s) { s.material_names(6) = "Left over"; },
        [](State& s) { s.external_force_point_x(2) = 3; },
        [](State& s) { s.plane_dip(3) = 50; },
        [](State& s) { s.section_point_y(1, 3, 1) = 4; },
        [](State& s) { s.surface_depth(6) = 2; },
    };
    for (std::size_t i = 0; i < beyond.size(); ++i) {
        SCOPED_TRACE(i);
        auto st = small_project();
        const PartDigests before = digest_parts(*st);
        beyond[i](*st);
        EXPECT_EQ(changed_parts(before, digest_parts(*st)), 0u);
    }
}

// A value changed and changed back is no change.
TEST(ProjectParts, AValuePutBackIsNoChange) {
    auto st = small_project();
    const PartDigests before = digest_parts(*st);
    const std::string name = st->material_names(1);
    st->material_names(1) = "Granite";
    EXPECT_EQ(changed_parts(before, digest_parts(*st)), kPartMaterials);
    st->material_names(1) = name;
    EXPECT_EQ(changed_parts(before, digest_parts(*st)), 0u);
}

// The inventory's column of what each holder's window shows names parts only,
// and every window of the inventory shows something (a run shows nothing).
TEST(ProjectParts, EveryWindowOfTheInventoryShowsParts) {
    for (const HolderEntry* e = holder_entries(); e != holder_entries() + kHolderCount; ++e) {
        SCOPED_TRACE(e->caption);
        EXPECT_EQ(e->shows() & ~kAllParts, 0u);
        EXPECT_EQ(e->shows() != 0, *e->window != '\0');
    }
}

}  // namespace
}  // namespace vek
