#include "model/rebuild.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/grid_file.h"
#include "model/interpolation.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "platform/work_threads.h"

namespace vek {

namespace {

struct RebuildOptions {
    bool include_sliding_surface;
    bool shown;  // pointer, messages and the Solve menu
};

int method_of(const State& st, int k) { return st.surface_input_method(k); }

// Z(target) = Z(from) - depth at every node.
void hang_below(State& st, int target, int from, float depth) {
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    for (int i = 1; i <= rows; ++i) {
        const float* above = st.surface_elevation.row(from, i);
        float* out = st.surface_elevation.row(target, i);
        for (int j = 1; j <= cols; ++j) out[j] = above[j] - depth;
    }
}

void blanks_to_base(State& st, int k) {
    const float blank = st.grd_blank_value;
    const float base = st.base_z;
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    for (int i = 1; i <= rows; ++i) {
        float* z = st.surface_elevation.row(k, i);
        for (int j = 1; j <= cols; ++j) {
            if (z[j] == blank) z[j] = base;
        }
    }
}

// Lowers every layer top L = NL-1..1 (grid-file layers excepted) to the lowest of
// the layer tops above it, where it rises above them, in rows band_first..band_last.
// corrected(L) is set for the layers it lowered. Row by row, with the running
// minimum of the tops above (`lowest_above`, room for the grid's columns).
void correct_line_crossings_in_rows(State& st, int band_first, int band_last, std::vector<float>& lowest_above,
                                    std::array<bool, 52>& corrected) {
    const int nl = st.layer_count;
    const int cols = st.grid_cols;
    for (int i = band_first; i <= band_last; ++i) {
        const float* ground = st.surface_elevation.row(nl, i);
        std::copy(ground, ground + cols + 1, lowest_above.begin());
        for (int layer = nl - 1; layer >= 1; --layer) {
            float* z = st.surface_elevation.row(layer, i);
            if (method_of(st, layer) == kInputGridFile) {
                for (int j = 1; j <= cols; ++j) lowest_above[j] = std::min(lowest_above[j], z[j]);
                continue;
            }
            bool lowered = false;
            for (int j = 1; j <= cols; ++j) {
                if (z[j] > lowest_above[j]) {
                    z[j] = lowest_above[j];
                    lowered = true;
                }
                lowest_above[j] = z[j];
            }
            if (lowered) corrected[static_cast<std::size_t>(layer)] = true;
        }
    }
}

// The correction over the whole grid. Each row stands alone, so a large grid has
// bands of rows corrected side by side, each thread with its own running minimum
// and its own note of the layers it lowered.
void correct_line_crossings(State& st, std::array<bool, 52>& corrected) {
    corrected.fill(false);
    const int nl = st.layer_count;
    if (nl < 2) return;
    const int rows = st.grid_rows;
    const std::size_t width = static_cast<std::size_t>(std::max<int>(st.grid_cols, 0)) + 1;
    const double work = static_cast<double>(nl) * std::max(rows, 0) * std::max<int>(st.grid_cols, 0);
    const int threads = threads_for_work(st.services, work);
    if (threads <= 1) {
        std::vector<float> lowest_above(width);
        correct_line_crossings_in_rows(st, 1, rows, lowest_above, corrected);
        return;
    }
    std::vector<std::vector<float>> lowest_above(static_cast<std::size_t>(threads), std::vector<float>(width));
    std::vector<std::array<bool, 52>> lowered(static_cast<std::size_t>(threads));
    for (std::array<bool, 52>& flags : lowered) flags.fill(false);
    run_side_by_side(threads, [&](int t) {
        const auto first = static_cast<int>(share_begin(static_cast<std::size_t>(rows), t, threads));
        const auto end = static_cast<int>(share_begin(static_cast<std::size_t>(rows), t + 1, threads));
        correct_line_crossings_in_rows(st, first + 1, end, lowest_above[static_cast<std::size_t>(t)],
                                       lowered[static_cast<std::size_t>(t)]);
    });
    for (const std::array<bool, 52>& flags : lowered)
        for (std::size_t layer = 0; layer < flags.size(); ++layer) corrected[layer] = corrected[layer] || flags[layer];
}

void rebuild(State& st, RebuildOptions opt) {
    const int nl = st.layer_count;
    const int np = st.piezo_surface_count;
    const int ns = st.surface_count;
    if (nl < 1 || ns < 1 || ns > 51 || st.surface_elevation.surfaces() < ns ||
        st.grid_rows > st.surface_elevation.rows() || st.grid_cols > st.surface_elevation.cols()) {
        return;  // the grid arrays do not match the counts: nothing can be rebuilt
    }
    const int last = opt.include_sliding_surface ? ns : ns - 1;

    // Cross-section based surfaces.
    interpolate_surfaces_from_sections(st, last);

    // Blank nodes of grid-file surfaces take the base elevation, before any
    // constant-depth surface hangs from them.
    st.grd_blank_value = kGrdBlankValue;
    for (int k = 1; k <= last; ++k) {
        if (method_of(st, k) == kInputGridFile) blanks_to_base(st, k);
    }

    // Layer tops at constant depth, from the top down, so that a stack hangs from
    // the first surface above it that is given otherwise.
    for (int layer = nl; layer >= 1; --layer) {
        if (layer + 1 > last) continue;  // the ground hanging from the sliding surface
        if (method_of(st, layer) == kInputConstantDepth) hang_below(st, layer, layer + 1, st.surface_depth(layer));
    }
    // The first piezometric surface below the ground, each further one below the
    // one before it.
    if (nl + 1 <= last && method_of(st, nl + 1) == kInputConstantDepth) {
        hang_below(st, nl + 1, nl, st.surface_depth(nl + 1));
    }
    for (int k = nl + 2; k <= nl + np && k <= last; ++k) {
        if (method_of(st, k) == kInputConstantDepth) hang_below(st, k, k - 1, st.surface_depth(k));
    }

    if (opt.shown && st.sliding_surface_defined == kFalse) {
        main_window_or_silent(st.services.main_window).set_solve_menu_enabled(false);
    }

    std::array<bool, 52> corrected{};
    correct_line_crossings(st, corrected);
    if (opt.shown) {
        for (int layer = nl - 1; layer >= 1; --layer) {
            if (corrected[static_cast<std::size_t>(layer)] && st.section_point_count(1, layer) > 0) {
                dialogs_or_silent(st.services.dialogs)
                    .message("Line crossing conflict has been corrected by adjusting surface " + number_text(layer),
                             MessageButtons::Ok);
            }
        }
    }
}

}  // namespace

void rebuild_all_surfaces(State& st) {
    BusyPointer& pointer = pointer_or_silent(st.services.pointer);
    pointer.show_busy();
    rebuild(st, RebuildOptions{true, true});
    pointer.restore();
}

void rebuild_surfaces_below_sliding_surface(State& st) { rebuild(st, RebuildOptions{false, false}); }

}  // namespace vek
