// A large project's surfaces rebuilt, and its elevations checked, on several
// threads side by side: every byte and every field as on one thread.
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/data_check.h"
#include "model/grid_file.h"
#include "model/interpolation.h"
#include "model/project_codes.h"
#include "model/rebuild.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/work_threads.h"
#include "support/message_recorder.h"
#include "surface_test_project.h"

namespace vek {
namespace {

using test::GridSpec;
using test::set_line;

// 801 rows over X 0..100 (spacing 1/8) and 1025 columns over Y 0..100 (spacing
// 100/1024): every node coordinate is exact. Five of its seven surfaces come from
// the sections (4.1 million node visits, enough for 8 threads).
const GridSpec kLargeGrid{801, 1025, 0, 100, 0, 100};
constexpr int kSurfacesFromSections = 5;

// Five layers, one piezometric surface, the sliding surface (7). Layer 2 hangs
// 1.5 below layer 3, which is read from a grid file (a few blank nodes among
// its values); layers 1, 4 and 5 (the ground), the piezometric surface and the
// sliding surface come from three sections at X 0, 50 and 100. Layer 4 rises
// above the ground near section 3, so the rebuild lowers it there. The sliding
// surface has no line on section 3 (no oblique cells beyond X 50).
std::unique_ptr<State> large_project(int method) {
    auto st = test::make_project(5, 1, kLargeGrid);
    st->interpolation_method = static_cast<std::int16_t>(method);
    st->axisymmetric_axis_x = 30;
    st->axisymmetric_axis_y = -20;
    st->base_z = -7;
    st->section_count = 3;
    st->section_x(1) = 0;
    st->section_x(2) = 50;
    st->section_x(3) = 100;
    for (int s = 1; s <= 3; ++s) {
        const float lift = static_cast<float>(s - 1) * 3.0f;
        set_line(*st, s, 1, {{0, 2 + lift}, {45, 6}, {100, 4 - lift}});
        set_line(*st, s, 4, {{-5, 12}, {37.5f, 15 + 2 * lift}, {80, 14}, {105, 16 + lift}});
        set_line(*st, s, 5, {{0, 20 + lift}, {25, 22}, {60, 27 - lift}, {100, 21 + lift}});
        set_line(*st, s, 6, {{0, 18}, {100, 23 + lift}});
    }
    set_line(*st, 1, 7, {{0, 0}, {40, 10}, {60, 0}});
    set_line(*st, 2, 7, {{10, 0}, {55, 10}, {75, 0}});
    st->surface_input_method(3) = kInputGridFile;
    for (int i = 1; i <= st->grid_rows; ++i)
        for (int j = 1; j <= st->grid_cols; ++j)
            st->surface_elevation.row(3, i)[j] = (i + j) % 97 == 0 ? kGrdBlankValue : 8.0f + static_cast<float>(j % 5);
    st->surface_input_method(2) = kInputConstantDepth;
    st->surface_depth(2) = 1.5f;
    return st;
}

// What a rebuild leaves: every surface's grid, byte for byte, and the fields the
// interpolation and the correction write.
struct Rebuilt {
    std::vector<unsigned char> grids;
    std::uint32_t node_x_bits = 0, node_y_bits = 0;
    float node_x = 0, node_y = 0;
    std::int16_t sliding_from_grid_file = 0;
    std::vector<std::string> messages;
};

Rebuilt rebuilt_on(int method, int threads) {
    auto st = large_project(method);
    test::MessageRecorder dialogs;
    st->services.dialogs = &dialogs;
    st->services.work_threads = threads;
    st->sliding_surface_from_grid_file = kTrue;
    st->node_x = -1;
    st->node_y = -1;
    const double work = static_cast<double>(kSurfacesFromSections) * st->grid_rows * st->grid_cols;
    EXPECT_EQ(threads_for_work(st->services, work), threads) << "the work must take every thread asked for";
    rebuild_all_surfaces(*st);
    Rebuilt r;
    const auto* bytes = reinterpret_cast<const unsigned char*>(st->surface_elevation.own_data());
    r.grids.assign(bytes, bytes + st->surface_elevation.own_bytes());
    std::memcpy(&r.node_x_bits, &st->node_x, sizeof(float));
    std::memcpy(&r.node_y_bits, &st->node_y, sizeof(float));
    r.node_x = st->node_x;
    r.node_y = st->node_y;
    r.sliding_from_grid_file = st->sliding_surface_from_grid_file;
    r.messages = dialogs.texts;
    // A few nodes worked out by hand.
    const float ground = st->surface_elevation(401, 1, 5);
    EXPECT_FLOAT_EQ(st->surface_elevation(401, 1, 3), 9.0f) << "the grid-file layer keeps its values";
    EXPECT_FLOAT_EQ(st->surface_elevation(1, 96, 3), -7.0f) << "a blank node takes the base elevation";
    EXPECT_FLOAT_EQ(st->surface_elevation(1, 96, 2), -8.5f) << "layer 2 hangs 1.5 below layer 3";
    EXPECT_FLOAT_EQ(st->surface_elevation(401, 1, 2), 7.5f);
    if (method == 1) {
        // Between the sections at X 0 and 50, on Y 0: 20 + 3 x / 50.
        EXPECT_FLOAT_EQ(ground, 23.0f);
        EXPECT_FLOAT_EQ(st->surface_elevation(201, 1, 5), 21.5f);
        // On section 3 at Y 37.5 layer 4 (27) rises above the ground
        // (22 - 12.5 / 35) and is lowered to it.
        EXPECT_FLOAT_EQ(st->surface_elevation(801, 385, 5), 22.0f - 12.5f / 35.0f);
        EXPECT_FLOAT_EQ(st->surface_elevation(801, 385, 4), st->surface_elevation(801, 385, 5));
    }
    return r;
}

// Orthogonal and axisymmetric interpolation leave the last node of the grid in
// node_x / node_y; the oblique one the last node of its last cell: the sliding
// surface's cell between points 2 and 3 of sections 1 and 2, whose last row is
// X 50, where it runs from Y 55 to Y 75.
TEST(SurfacesSideBySide, RebuiltAlikeOnOneTwoThreeAndEightThreads) {
    // Layer 1 is lowered at the blank nodes of layer 3 (layer 2 hangs to 8.5
    // below the ground's base there) by every method; layer 4 rises above the
    // ground on section 3, which the axisymmetric interpolation does not read.
    const std::string four = "Line crossing conflict has been corrected by adjusting surface  4";
    const std::string one_ = "Line crossing conflict has been corrected by adjusting surface  1";
    struct Method {
        int method;
        const char* name;
        float node_x, node_y;
        std::vector<std::string> messages;
    };
    const Method methods[] = {{1, "orthogonal", 100, 100, {four, one_}},
                              {2, "oblique", 50, 75, {four, one_}},
                              {3, "axisymmetric", 100, 100, {one_}}};
    for (const Method& m : methods) {
        const Rebuilt one = rebuilt_on(m.method, 1);
        EXPECT_EQ(one.node_x, m.node_x) << m.name;
        EXPECT_EQ(one.node_y, m.node_y) << m.name;
        EXPECT_EQ(one.sliding_from_grid_file, kFalse) << m.name;
        EXPECT_EQ(one.messages, m.messages) << m.name;
        for (const int threads : {2, 3, 8}) {
            const Rebuilt many = rebuilt_on(m.method, threads);
            EXPECT_TRUE(many.grids == one.grids) << m.name << " on " << threads << " threads";
            EXPECT_EQ(many.node_x_bits, one.node_x_bits) << m.name << " on " << threads << " threads";
            EXPECT_EQ(many.node_y_bits, one.node_y_bits) << m.name << " on " << threads << " threads";
            EXPECT_EQ(many.sliding_from_grid_file, one.sliding_from_grid_file) << m.name;
            EXPECT_EQ(many.messages, one.messages) << m.name << " on " << threads << " threads";
        }
    }
}

// Surfaces interpolated one by one, the same surfaces all at once: the same.
TEST(SurfacesSideBySide, AllAtOnceAsOneByOne) {
    for (const int method : {1, 2, 3}) {
        auto alone = large_project(method);
        auto together = large_project(method);
        alone->services.work_threads = 1;
        together->services.work_threads = 3;
        for (int k = 1; k <= 7; ++k)
            if (k != 2 && k != 3) interpolate_surface_from_sections(*alone, k);
        interpolate_surfaces_from_sections(*together, 7);
        EXPECT_EQ(std::memcmp(alone->surface_elevation.own_data(), together->surface_elevation.own_data(),
                              alone->surface_elevation.own_bytes()),
                  0)
            << method;
        EXPECT_EQ(alone->node_x, together->node_x) << method;
        EXPECT_EQ(alone->node_y, together->node_y) << method;
    }
}

// The first node of each surface that is not a finite number, wherever the bands
// of rows fall: one finding per surface, the first in row order.
TEST(SurfacesSideBySide, ElevationsCheckedAlikeOnAnyNumberOfThreads) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Bad {
        int k, i, j;
        float z;
    };
    struct Case {
        const char* name;
        std::vector<Bad> bad;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"two in one surface, the later one in an earlier band's row order first",
         {{2, 700, 3, inf}, {2, 100, 900, nan}},
         {"The elevation of surface 2 at grid row 100, column 900 is not a finite number!"}},
        {"the last node of the last surface checked and the first of the first",
         {{6, 801, 1025, -inf}, {1, 1, 1, nan}},
         {"The elevation of surface 1 at grid row 1, column 1 is not a finite number!",
          "The elevation of surface 6 at grid row 801, column 1025 is not a finite number!"}},
        {"the sliding surface is not checked", {{7, 5, 5, nan}}, {}},
    };
    for (const Case& c : cases) {
        for (const int threads : {1, 2, 3, 8}) {
            auto st = large_project(1);
            st->services.work_threads = threads;
            for (int k = 1; k <= 7; ++k) test::fill_surface(*st, k, static_cast<float>(k));
            for (const Bad& b : c.bad) st->surface_elevation.row(b.k, b.i)[b.j] = b.z;
            check_input_data(*st);
            std::vector<std::string> found;
            for (int n = 1; n <= st->input_error_count; ++n) {
                const std::string& text = st->input_error_messages(n);
                if (text.rfind("The elevation of surface", 0) == 0) found.push_back(text);
            }
            EXPECT_EQ(found, c.found) << c.name << " on " << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace vek
