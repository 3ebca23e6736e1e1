/*
 * Checks how a layer surface grid is filled from cross-section lines: the linear interpolation
 * helper, node coordinates, the section and point interval searches, and whole surfaces under
 * methods 1, 2 and 3 as the tests name them (orthogonal, oblique, axisymmetric), plus methods that
 * write nothing. project_for builds a one-layer project from a Case, with far-off values just past
 * the data and every node preset to kUntouched. interpolate_surface_from_sections then fills layer
 * 1, and expect_grid compares each node with the Case's table, in that order.
 */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/interpolation.h"
#include "model/state.h"
#include "surface_test_project.h"

namespace vek {
namespace {

using test::GridSpec;
using test::make_project;

// Preset value of every node; the tables write it as u for nodes the method must leave unwritten.
constexpr float kUntouched = -99.0f;
// Far from every expected elevation, so a read past the last section or the last point moves a
// result well beyond the 1e-5 tolerance.
constexpr float kPoison = 1000.0f;

// A cross-section at X with its line's points as (Y, Z), stored in the order given.
struct Section {
    float x;
    std::vector<std::pair<float, float>> line;  // (Y, Z)
};

// expected has one entry per grid row and one value per column; axis_x and axis_y matter only to
// the axisymmetric method and default to 0.
struct Case {
    std::string name;
    GridSpec grid;
    std::vector<Section> sections;
    std::vector<std::vector<float>> expected;  // [row][column], both from 0
    float axis_x = 0, axis_y = 0;
};

// Project with one layer whose lines are the case's; the storage slots after the
// last section and after the last point of every line hold values far off, so a
// read past them shows in the result.
std::unique_ptr<State> project_for(const Case& c, int method) {
    auto st = make_project(1, 0, c.grid);
    // The tests use 1 for orthogonal, 2 for oblique and 3 for axisymmetric; 0, 4 and -1 write
    // nothing.
    st->interpolation_method = static_cast<std::int16_t>(method);
    st->axisymmetric_axis_x = c.axis_x;
    st->axisymmetric_axis_y = c.axis_y;
    st->section_count = static_cast<std::int16_t>(c.sections.size());
    // The only layer of the project.
    const int k = 1;
    for (std::size_t s = 0; s < c.sections.size(); ++s) {
        // Sections and points are numbered from 1 in the project's storage.
        const int sn = static_cast<int>(s) + 1;
        st->section_x(sn) = c.sections[s].x;
        int m = 0;
        for (const auto& [y, z] : c.sections[s].line) {
            ++m;
            st->section_point_y(sn, m, k) = y;
            st->section_point_z(sn, m, k) = z;
        }
        st->section_point_count(sn, k) = static_cast<std::int16_t>(m);
        // The slot after the last point is poisoned; for a line without points m stays 0, so slot
        // 1 is poisoned and the count is 0.
        st->section_point_y(sn, m + 1, k) = kPoison;
        st->section_point_z(sn, m + 1, k) = kPoison;
    }
    // The section after section_count gets X at 1000 and a line from Y -1000 to 1000 at elevation
    // 1000, so a search reading one section too far picks up a huge value.
    const int after = static_cast<int>(c.sections.size()) + 1;
    st->section_x(after) = kPoison;
    st->section_point_count(after, k) = 2;
    st->section_point_y(after, 1, k) = -kPoison;
    st->section_point_z(after, 1, k) = kPoison;
    st->section_point_y(after, 2, k) = kPoison;
    st->section_point_z(after, 2, k) = kPoison;
    test::fill_surface(*st, k, kUntouched);
    return st;
}

void expect_grid(const State& st, const Case& c) {
    // ASSERT ends the case before a size mismatch could index the table out of range.
    ASSERT_EQ(static_cast<int>(c.expected.size()), st.grid_rows) << c.name;
    for (int i = 1; i <= st.grid_rows; ++i) {
        ASSERT_EQ(static_cast<int>(c.expected[i - 1].size()), st.grid_cols) << c.name;
        for (int j = 1; j <= st.grid_cols; ++j) {
            // The state counts rows and columns from 1, the table from 0.
            EXPECT_NEAR(st.surface_elevation(i, j, 1), c.expected[i - 1][j - 1], 1e-5)
                << c.name << " at row " << i << ", column " << j;
        }
    }
}

TEST(LinearInterpolate, HandValues) {
    struct Row {
        float x, x1, x2, y1, y2, expected;
    };
    // The result is y1 + (x - x1)(y2 - y1)/(x2 - x1), e.g. the falling row: 8 + (6 - 4)(2 - 8)/(10
    // - 4) = 6; equal abscissae return y1 rather than divide by zero.
    const Row rows[] = {
        {5, 2, 2, 7, 9, 7},          // equal abscissae give the first value
        {4, 2, 3, 1, 2, 3},          // extrapolation beyond x2
        {0, 2, 3, 1, 2, -1},         // extrapolation before x1
        {2.5f, 0, 10, 0, 10, 2.5f},  // inside
        {10, 0, 10, 3, 8, 8},        // at x2
        {6, 4, 10, 8, 2, 6},         // falling
    };
    for (const Row& r : rows) {
        EXPECT_FLOAT_EQ(linear_interpolate(r.x, r.x1, r.x2, r.y1, r.y2), r.expected)
            << r.x << " " << r.x1 << " " << r.x2 << " " << r.y1 << " " << r.y2;
    }
}

TEST(NodeCoordinates, FromGridOrigin) {
    // GridSpec is rows along X, columns along Y, then X from and to, Y from and to; X spacing is
    // (15 - -5)/(5 - 1) = 5, so node 3 sits at 5.
    auto st = make_project(1, 0, GridSpec{5, 3, -5, 15, 100, 110});
    EXPECT_FLOAT_EQ(grid_node_x(*st, 1), -5.0f);
    EXPECT_FLOAT_EQ(grid_node_x(*st, 3), 5.0f);
    EXPECT_FLOAT_EQ(grid_node_x(*st, 5), 15.0f);
    EXPECT_FLOAT_EQ(grid_node_y(*st, 2), 105.0f);
    EXPECT_FLOAT_EQ(grid_node_y(*st, 3), 110.0f);
}

// find_section_interval reads node_x and returns the last section whose X is at or below it, never
// less than 1: -5 gives 1, 19.5 gives 2, 25 gives 3.
TEST(SearchHelpers, SectionAndPointIntervals) {
    auto st = make_project(1, 0, GridSpec{});
    st->section_count = 3;
    st->section_x(1) = 0;
    st->section_x(2) = 10;
    st->section_x(3) = 20;
    const std::pair<float, int> sections[] = {{-5, 1}, {0, 1}, {5, 1}, {10, 2}, {19.5f, 2}, {20, 3}, {25, 3}};
    for (const auto& [x, s] : sections) {
        st->node_x = x;
        EXPECT_EQ(find_section_interval(*st), s) << "x = " << x;
    }
    // Gives section 2's line in layer 1 three points, at Y 0, 4 and 10.
    test::set_line(*st, 2, 1, {{0, 0}, {4, 8}, {10, 2}});
    // Same rule along the line on node_y: the last point at or below Y, at least 1.
    const std::pair<float, int> points[] = {{-1, 1}, {0, 1}, {3.9f, 1}, {4, 2}, {9, 2}, {10, 3}, {11, 3}};
    for (const auto& [y, m] : points) {
        st->node_y = y;
        EXPECT_EQ(find_point_interval(*st, 2, 1), m) << "y = " << y;
    }
    // With no points the search still answers 1.
    st->section_point_count(3, 1) = 0;
    EXPECT_EQ(find_point_interval(*st, 3, 1), 1);  // a line without points
}

// Each node is interpolated along Y on its section and the next, then along X between the two;
// e.g. in "different lines", node (5, 5) reads 5 on section 1 and 20 on section 2, giving 12.5.
TEST(Interpolation, Orthogonal) {
    const std::vector<Case> cases = {
        {"between two sections",
         {5, 2, 0, 10, 0, 10},
         {{0, {{0, 0}, {10, 0}}}, {10, {{0, 10}, {10, 10}}}},
         {{0, 0}, {2.5f, 2.5f}, {5, 5}, {7.5f, 7.5f}, {10, 10}}},
        {"left of the first section: extrapolated from sections 1 and 2",
         {4, 2, -5, 10, 0, 10},
         {{0, {{0, 0}, {10, 0}}}, {10, {{0, 10}, {10, 10}}}},
         {{-5, -5}, {0, 0}, {5, 5}, {10, 10}}},
        {"beyond the last section: the last section's value",
         {4, 2, 0, 15, 0, 10},
         {{0, {{0, 0}, {10, 0}}}, {10, {{0, 10}, {10, 10}}}},
         {{0, 0}, {5, 5}, {10, 10}, {10, 10}}},
        {"along a sloping line: before its first point, at and beyond its last",
         {1, 5, 0, 0, -10, 30},
         {{0, {{0, 0}, {20, 10}}}, {10, {{0, 0}, {20, 10}}}},
         {{-5, 0, 5, 10, 10}}},
        {"kinked line",
         {1, 6, 0, 0, 0, 10},
         {{0, {{0, 0}, {4, 8}, {10, 2}}}, {10, {{0, 0}, {4, 8}, {10, 2}}}},
         {{0, 4, 8, 6, 4, 2}}},
        {"different lines on the two sections",
         {3, 3, 0, 10, 0, 10},
         {{0, {{0, 0}, {10, 10}}}, {10, {{0, 20}, {10, 20}}}},
         {{0, 5, 10}, {10, 12.5f, 15}, {20, 20, 20}}},
        {"three sections: each row between its own pair",
         {6, 1, 0, 10, 0, 0},
         {{0, {{0, 0}, {10, 0}}}, {4, {{0, 8}, {10, 8}}}, {10, {{0, 2}, {10, 2}}}},
         {{0}, {4}, {8}, {6}, {4}, {2}}},
        {"lines of one point", {2, 3, 0, 10, 0, 10}, {{0, {{5, 7}}}, {10, {{5, 3}}}}, {{7, 7, 7}, {3, 3, 3}}},
        {"a single section", {3, 3, 0, 10, 0, 10}, {{0, {{0, 1}, {10, 3}}}}, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
        {"columns running toward -Y",
         {1, 6, 0, 0, 10, 0},
         {{0, {{0, 0}, {4, 8}, {10, 2}}}, {10, {{0, 0}, {4, 8}, {10, 2}}}},
         {{2, 4, 6, 8, 4, 0}}},
        {"a line without points counts as elevation 0",
         {3, 1, 0, 10, 0, 0},
         {{0, {{0, 10}, {10, 10}}}, {10, {}}},
         {{10}, {5}, {0}}},
    };
    for (const Case& c : cases) {
        auto st = project_for(c, 1);
        interpolate_surface_from_sections(*st, 1);
        expect_grid(*st, c);
    }
}

// Point m of a section is joined to point m of the next; e.g. at X = 2 the points lie at Y 2.4,
// 4.4 and 6.4 with elevations 0, 4, 0, so Y = 3 gets 0 + (3 - 2.4)(4 - 0)/(4.4 - 2.4) = 1.2.
TEST(Interpolation, Oblique) {
    const float u = kUntouched;
    const std::vector<Case> cases = {
        {"two cells of three carried points; nodes outside them keep their values",
         {7, 11, 0, 12, 0, 10},
         {{0, {{2, 0}, {4, 4}, {6, 0}}}, {10, {{4, 0}, {6, 4}, {8, 0}}}},
         {
             {u, u, 0, 2, 4, 2, 0, u, u, u, u},              // x = 0: points at Y 2, 4, 6
             {u, u, u, 1.2f, 3.2f, 2.8f, 0.8f, u, u, u, u},  // x = 2: Y 2.4, 4.4, 6.4
             {u, u, u, 0.4f, 2.4f, 3.6f, 1.6f, u, u, u, u},  // x = 4: Y 2.8, 4.8, 6.8
             {u, u, u, u, 1.6f, 3.6f, 2.4f, 0.4f, u, u, u},  // x = 6: Y 3.2, 5.2, 7.2
             {u, u, u, u, 0.8f, 2.8f, 3.2f, 1.2f, u, u, u},  // x = 8: Y 3.6, 5.6, 7.6
             {u, u, u, u, 0, 2, 4, 2, 0, u, u},              // x = 10: Y 4, 6, 8
             {u, u, u, u, u, u, u, u, u, u, u},              // x = 12: beyond the sections
         }},
        {"a shorter line on the next section lends its last point",
         {2, 11, 0, 10, 0, 10},
         {{0, {{0, 0}, {5, 10}, {10, 0}}}, {10, {{0, 0}, {5, 10}}}},
         {
             {0, 2, 4, 6, 8, 10, 8, 6, 4, 2, 0},
             {0, 2, 4, 6, 8, 10, u, u, u, u, u},
         }},
        {"no line on the next section: no cells",
         {2, 3, 0, 10, 0, 10},
         {{0, {{0, 0}, {10, 10}}}, {10, {}}},
         {{u, u, u}, {u, u, u}}},
    };
    for (const Case& c : cases) {
        auto st = project_for(c, 2);
        interpolate_surface_from_sections(*st, 1);
        expect_grid(*st, c);
    }
}

// The same cells on a grid whose rows run toward -X and columns toward -Y: every
// node gets the value of the node at the same (X, Y) above, so each row and each
// column of that table comes reversed (column 1 is Y = 10).
TEST(Interpolation, ObliqueOnAGridRunningBackwards) {
    // Rows are listed from X = 12 down to 0, so each holds the same values as the row at that X in
    // the forward table.
    const float u = kUntouched;
    const Case c{"reversed",
                 {7, 11, 12, 0, 10, 0},
                 {{0, {{2, 0}, {4, 4}, {6, 0}}}, {10, {{4, 0}, {6, 4}, {8, 0}}}},
                 {
                     {u, u, u, u, u, u, u, u, u, u, u},              // x = 12
                     {u, u, 0, 2, 4, 2, 0, u, u, u, u},              // x = 10
                     {u, u, u, 1.2f, 3.2f, 2.8f, 0.8f, u, u, u, u},  // x = 8
                     {u, u, u, 0.4f, 2.4f, 3.6f, 1.6f, u, u, u, u},  // x = 6
                     {u, u, u, u, 1.6f, 3.6f, 2.4f, 0.4f, u, u, u},  // x = 4
                     {u, u, u, u, 0.8f, 2.8f, 3.2f, 1.2f, u, u, u},  // x = 2
                     {u, u, u, u, 0, 2, 4, 2, 0, u, u},              // x = 0
                 }};
    auto st = project_for(c, 2);
    interpolate_surface_from_sections(*st, 1);
    expect_grid(*st, c);
}

// Only section 1's line is read, as a profile across the axis; e.g. with the axis at the origin,
// node (3, 4) is at distance 5 and reads the line Z = Y there, giving 5.
TEST(Interpolation, Axisymmetric) {
    const float u = kUntouched;
    std::vector<Case> cases = {
        {"node (3, 4) reads the profile at 5, node (3, -4) at -5, node (3, 0) at -3",
         {1, 3, 3, 3, -4, 4},
         {{0, {{-50, -50}, {50, 50}}}},
         {{-5, -3, 5}}},
        {"before the first point the first elevation; beyond the last the previous column",
         {1, 3, 0, 0, 0, 24},
         {{0, {{10, 1}, {20, 2}}}},
         {{1, 1.2f, 1.2f}}},
        {"beyond the last point in the first column: the last point's elevation",
         {1, 2, 0, 0, 25, 30},
         {{0, {{10, 1}, {20, 2}}}},
         {{2, 2}}},
        {"the part of the profile before or beyond the axis by the node's side",
         {1, 3, 6, 6, -8, 8},
         {{0, {{-20, 0}, {0, 10}, {20, 30}}}},
         {{5, 7, 20}}},
        {"a profile without points writes nothing", {2, 2, 0, 10, 0, 10}, {{0, {}}}, {{u, u}, {u, u}}},
        {"only section 1 counts, wherever it stands",
         {1, 2, 0, 0, 10, 20},
         {{500, {{0, 0}, {20, 20}}}, {600, {{0, 100}, {20, 100}}}},
         {{10, 20}}},
    };
    for (const Case& c : cases) {
        // Cases that give no axis keep it at (0, 0).
        auto st = project_for(c, 3);
        interpolate_surface_from_sections(*st, 1);
        expect_grid(*st, c);
    }
}

// A method outside 1 to 3 leaves every node at kUntouched, so no table is needed.
TEST(Interpolation, UnknownMethodWritesNothing) {
    const Case c{"", {2, 2, 0, 10, 0, 10}, {{0, {{0, 5}, {10, 5}}}, {10, {{0, 5}, {10, 5}}}}, {}};
    for (int method : {0, 4, -1}) {
        auto st = project_for(c, method);
        interpolate_surface_from_sections(*st, 1);
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) EXPECT_EQ(st->surface_elevation(i, j, 1), kUntouched) << method;
    }
}

// The row-by-row walk must give what a search from the first section and the
// first point at every node gives, also for points out of order.
TEST(Interpolation, OrthogonalMatchesANodeByNodeSearch) {
    // Layer 2 of a two-layer project, on a 23 by 37 grid whose X and Y ranges reach past the
    // sections and the lines.
    auto st = make_project(2, 0, GridSpec{23, 37, -3, 47, -6, 61});
    st->section_count = 4;
    const float xs[] = {0, 12.5f, 30, 44};
    for (int s = 1; s <= 4; ++s) st->section_x(s) = xs[s - 1];
    // Section 1's points run 10 then 9 in Y, so the walk must match the search on lines out of
    // order.
    test::set_line(*st, 1, 2, {{-2, 5}, {10, 7}, {9, 1}, {30, 4}, {55, 9}});
    test::set_line(*st, 2, 2, {{0, 3}, {20, 6}, {40, 2}});
    test::set_line(*st, 3, 2, {{5, 8}, {15, 1}, {35, 5}, {60, 3}});
    test::set_line(*st, 4, 2, {{-10, 4}, {70, 2}});
    interpolate_surface_from_sections(*st, 2);

    // Reference: the plain definition, node by node.
    auto line_at = [&](int s, float y) -> float {
        const int n = st->section_point_count(s, 2);
        int m = n;
        for (int p = 1; p <= n; ++p) {
            if (st->section_point_y(s, p, 2) > y) {
                m = p - 1;
                break;
            }
        }
        if (m < 1) m = 1;
        const int m2 = m < n ? m + 1 : n;
        const float y1 = st->section_point_y(s, m, 2), y2 = st->section_point_y(s, m2, 2);
        const float z1 = st->section_point_z(s, m, 2), z2 = st->section_point_z(s, m2, 2);
        if (y1 == y2) return z1;
        return z1 + (y - y1) * (z2 - z1) / (y2 - y1);
    };
    for (int i = 1; i <= st->grid_rows; ++i) {
        // Node X is worked out in double, then rounded to float.
        const float x = static_cast<float>(-3.0 + (i - 1) * static_cast<double>(st->grid_dx));
        // The reference section search follows the same rule on the section Xs: the one before the
        // first above x, at least 1.
        int s = 4;
        for (int t = 1; t <= 4; ++t) {
            if (xs[t - 1] > x) {
                s = t - 1;
                break;
            }
        }
        if (s < 1) s = 1;
        const int s2 = s < 4 ? s + 1 : 4;
        for (int j = 1; j <= st->grid_cols; ++j) {
            const float y = static_cast<float>(-6.0 + (j - 1) * static_cast<double>(st->grid_dy));
            const float za = line_at(s, y), zb = line_at(s2, y);
            // Past the last section s2 equals s, so the node takes section s's line alone.
            const float expected =
                xs[s2 - 1] == xs[s - 1] ? za : za + (x - xs[s - 1]) * (zb - za) / (xs[s2 - 1] - xs[s - 1]);
            ASSERT_NEAR(st->surface_elevation(i, j, 2), expected, 1e-4) << "row " << i << ", column " << j;
        }
    }
}

}  // namespace
}  // namespace vek
