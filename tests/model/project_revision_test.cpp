// The digests of what a solution and a search read: every field of the
// project named once with what reads it, and each one changed moves the
// digests it is named for and no other.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/project_codes.h"
#include "model/project_fields.h"
#include "model/project_revision.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/surface_records.h"

namespace vek {
namespace {

enum class Role { Both, Solution, Search, Special, Result, View, Text, File, Working };

// A small project with its grid arrays: 3 x 4 nodes, two layers, one
// piezometric surface, the sliding surface.
std::unique_ptr<State> small_project() {
    auto st = std::make_unique<State>();
    st->grid_rows = 3;
    st->grid_cols = 4;
    st->layer_count = 2;
    st->piezo_surface_count = 1;
    st->layer_piezo_count = 3;
    st->surface_count = 4;
    allocate_grid_arrays(*st);
    for (int k = 1; k <= 4; ++k)
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 4; ++j) st->surface_elevation(i, j, k) = static_cast<float>(10 * k + i + j);
    st->tension_crack_mode = kCrackAtY;
    return st;
}

// A value changed, whatever its kind.
template <class T>
requires std::is_arithmetic_v<T>
void change(T& v) {
    if constexpr (std::is_same_v<T, bool>) v = !v;
    else v = static_cast<T>(v + 1);
}
void change(std::string& v) { v += "x"; }
template <class T, int U>
void change(Fixed1<T, U>& a) {
    change(a(1));
}
template <class T, int U1, int U2>
void change(Fixed2<T, U1, U2>& a) {
    change(a(1, 1));
}
template <class T, int U1, int U2, int U3>
void change(Fixed3<T, U1, U2, U3>& a) {
    change(a(1, 1, 1));
}
template <class T>
void change(ColumnGrid<T>& g) {
    change(g(1, 2));
}
template <class T>
void change(RowGrid<T>& g) {
    change(g(2));
}
void change(ColumnSpans& s) { s.mark(1, 3); }
void change(SurfaceGrid&) {}  // taken apart below

struct Digests {
    std::uint64_t solution, search;
};
Digests digests_of(const State& st) { return {solution_data_digest(st), search_data_digest(st)}; }

// Every field named in project_fields.h, changed alone on the small project:
// the digests of a solution and of a search move as its role says.
TEST(ProjectDigests, EachFieldMovesTheDigestsOfWhatReadsIt) {
    const auto st = small_project();
    const Digests before = digests_of(*st);
    int checked = 0;
    const auto check = [&](const char* name, Role role) {
        SCOPED_TRACE(name);
        const Digests after = digests_of(*st);
        const bool solution = role == Role::Both || role == Role::Solution;
        const bool search = role == Role::Both || role == Role::Search;
        EXPECT_EQ(after.solution != before.solution, solution);
        EXPECT_EQ(after.search != before.search, search);
        ++checked;
    };
    // Each field changed alone, then put back.
#define VEK_CHECK(name, role)          \
    if (Role::role != Role::Special) { \
        const auto kept = st->name;    \
        change(st->name);              \
        check(#name, Role::role);      \
        st->name = kept;               \
    }
    VEK_GRID_ARRAY_FIELDS(VEK_CHECK)
    VEK_MODEL_FIELDS(VEK_CHECK)
#undef VEK_CHECK
    EXPECT_GT(checked, 200);
    const Digests after = digests_of(*st);
    EXPECT_EQ(after.solution, before.solution);
    EXPECT_EQ(after.search, before.search);
}

// Each field is named once: no two names stand for the same storage (with the
// build's count of the fields, every field is named).
TEST(ProjectDigests, EveryFieldIsNamedOnce) {
    const State st;
    std::vector<std::pair<const char*, const char*>> spans;  // [first, last) of each field
    const auto at = [&](const auto& field) {
        const char* p = reinterpret_cast<const char*>(&field);
        spans.emplace_back(p, p + sizeof field);
    };
#define VEK_AT(name, role) at(st.name);
    VEK_GRID_ARRAY_FIELDS(VEK_AT)
    VEK_MODEL_FIELDS(VEK_AT)
#undef VEK_AT
    std::sort(spans.begin(), spans.end());
    for (std::size_t k = 1; k < spans.size(); ++k) EXPECT_LE(spans[k - 1].second, spans[k].first) << k;
    const char* first = reinterpret_cast<const char*>(static_cast<const ModelState*>(&st));
    EXPECT_GE(spans.front().first, first);
    EXPECT_LE(spans.back().second, first + sizeof(ModelState));
}

// The surfaces' elevations: a layer top and a piezometric surface are read by
// both, the sliding surface by a solution only, the interslice function a
// solution writes (the slot after the sliding surface) and slot 0 by neither.
// The crack's Y is read unless the crack is placed by its depth.
TEST(ProjectDigests, TheSurfacesAndTheCracksYAsTheyAreRead) {
    const auto base = small_project();
    const Digests before = digests_of(*base);
    const struct {
        const char* name;
        int surface;
        bool solution, search;
    } slots[] = {{"slot 0", 0, false, false},
                 {"layer 1", 1, true, true},
                 {"the ground", 2, true, true},
                 {"the piezometric surface", 3, true, true},
                 {"the sliding surface", 4, true, false},
                 {"the interslice function", 5, false, false}};
    for (const auto& c : slots) {
        SCOPED_TRACE(c.name);
        State st(*base);
        st.surface_elevation(2, 3, c.surface) += 0.25f;
        const Digests after = digests_of(st);
        EXPECT_EQ(after.solution != before.solution, c.solution);
        EXPECT_EQ(after.search != before.search, c.search);
    }
    for (const std::int16_t mode : {kCrackNone, kCrackAtY, kCrackByDepth}) {
        SCOPED_TRACE(mode);
        State st(*base);
        st.tension_crack_mode = mode;
        const Digests moded = digests_of(st);
        st.tension_crack_y += 5.0f;
        const Digests after = digests_of(st);
        EXPECT_EQ(after.solution != moded.solution, mode != kCrackByDepth);
        EXPECT_EQ(after.search != moded.search, mode != kCrackByDepth);
    }
}

// The surfaces' records and lines are read for the surfaces the project has
// (1 .. surface_count), each line up to its count of points: what lies beyond
// is read by nothing.
TEST(ProjectDigests, TheRecordsAndLinesOfTheSurfacesTheProjectHas) {
    auto st = small_project();
    st->section_count = 2;
    st->section_point_count(1, 2) = 2;
    st->section_point_y(1, 2, 2) = 30;
    const Digests before = digests_of(*st);
    const struct {
        const char* name;
        std::function<void(State&)> change;
        bool read;
    } cases[] = {
        {"the ground's input method", [](State& s) { s.surface_input_method(2) = kInputGridFile; }, true},
        {"the sliding surface's grid file", [](State& s) { s.surface_grd_file(4) = "slip.grd"; }, true},
        {"a depth past the surfaces", [](State& s) { s.surface_depth(5) = 3; }, false},
        {"a point of a line", [](State& s) { s.section_point_z(1, 2, 2) = 8; }, true},
        {"a point past the line's count", [](State& s) { s.section_point_z(1, 3, 2) = 8; }, false},
        {"a line's count", [](State& s) { s.section_point_count(2, 1) = 1; }, true},
        {"a line past the surfaces", [](State& s) { s.section_point_count(1, 5) = 2; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        State copy(*st);
        c.change(copy);
        const Digests after = digests_of(copy);
        EXPECT_EQ(after.solution != before.solution, c.read);
        EXPECT_EQ(after.search != before.search, c.read);
    }
}

// The piezometric surface the piezometric surfaces window adds to a project
// without any, only to show a row to fill, is no part of the project: the
// digests are those of the project without it, while it is there and once it
// is taken out again. Used (or giving a material its water), it is.
TEST(ProjectDigests, APiezometricSurfaceAddedOnlyToShowARowIsNoPartOfTheProject) {
    auto st = std::make_unique<State>();
    st->grid_rows = 3;
    st->grid_cols = 4;
    st->layer_count = 2;
    st->material_count = 2;
    st->layer_piezo_count = 2;
    st->surface_count = 3;
    st->max_materials = 50;
    allocate_grid_arrays(*st);
    for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 4; ++j) st->surface_elevation(i, j, k) = static_cast<float>(10 * k + i + j);
    st->surface_grd_file(3) = "slip.grd";
    st->section_count = 1;
    st->section_point_count(1, 3) = 1;
    st->section_point_z(1, 1, 3) = 5;
    const Digests before = digests_of(*st);

    ASSERT_TRUE(add_piezo_surface(*st));
    st->piezo_surface_unused = kTrue;
    ASSERT_EQ(st->surface_count, 4);
    Digests now = digests_of(*st);
    EXPECT_EQ(now.solution, before.solution) << "shown to fill, unused";
    EXPECT_EQ(now.search, before.search);
    st->material_pore_pressure(2) = -1;
    EXPECT_NE(digests_of(*st).solution, before.solution) << "a material takes its water";
    st->material_pore_pressure(2) = 0;
    st->piezo_surface_unused = kFalse;
    EXPECT_NE(digests_of(*st).solution, before.solution) << "used";
    EXPECT_NE(digests_of(*st).search, before.search);

    ASSERT_TRUE(delete_piezo_surface(*st, 1));
    now = digests_of(*st);
    EXPECT_EQ(now.solution, before.solution) << "taken out again";
    EXPECT_EQ(now.search, before.search);
}

// A comparison drops the stamp of a result whose data changed, and only of
// that one; changed back, the data do not bring it back. The project moved on
// (replaced) drops both.
TEST(ProjectDigests, AComparisonWithdrawsOnlyTheResultsWhoseDataChanged) {
    auto st = small_project();
    EXPECT_FALSE(solution_current(*st));
    EXPECT_FALSE(compare_results_with_project(*st)) << "nothing stamped, nothing to compare";
    stamp_solution(*st);
    stamp_search(*st);
    const std::uint64_t revision = st->project_revision;
    st->view_code = 5;
    st->factor_of_safety = 1.5f;
    EXPECT_FALSE(compare_results_with_project(*st)) << "a view and a result: nothing read";
    EXPECT_TRUE(solution_current(*st));
    EXPECT_TRUE(search_current(*st));
    EXPECT_EQ(st->project_revision, revision);

    st->surface_elevation(1, 1, st->surface_count) -= 1.0f;  // the sliding surface
    EXPECT_TRUE(compare_results_with_project(*st));
    EXPECT_FALSE(solution_current(*st));
    EXPECT_TRUE(search_current(*st)) << "a search builds its own trials";
    EXPECT_NE(st->project_revision, revision);
    st->surface_elevation(1, 1, st->surface_count) += 1.0f;
    EXPECT_FALSE(compare_results_with_project(*st));
    EXPECT_FALSE(solution_current(*st)) << "withdrawn for good";

    stamp_solution(*st);
    st->grid_search_upper_left_y = 3;
    EXPECT_TRUE(compare_results_with_project(*st));
    EXPECT_TRUE(solution_current(*st));
    EXPECT_FALSE(search_current(*st));

    stamp_search(*st);
    move_project_revision(*st);
    EXPECT_FALSE(solution_current(*st));
    EXPECT_FALSE(search_current(*st));
}

}  // namespace
}  // namespace vek
