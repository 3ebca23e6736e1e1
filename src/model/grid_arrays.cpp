#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <unistd.h>
#include <utility>

#include "model/reset.h"
#include "model/state.h"
#include "platform/dialogs.h"

namespace vek {

namespace {

// Blocks from this size on are mapped from the system on their own; from the
// huge-page size on (dense ones from the mapped size on: neighbouring blocks
// share one mapping, so a block smaller than a huge page, written whole, still
// lies on huge pages with its neighbours) they are offered huge pages.
constexpr std::size_t kMappedBytes = std::size_t{1} << 20;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

std::atomic<std::uint64_t> g_zeroed_allocations{0};
std::atomic<std::uint64_t> g_zeroed_bytes{0};

}  // namespace

std::uint64_t zeroed_allocation_count() noexcept { return g_zeroed_allocations.load(std::memory_order_relaxed); }
std::uint64_t zeroed_bytes_in_use() noexcept { return g_zeroed_bytes.load(std::memory_order_relaxed); }

void* allocate_zeroed(std::size_t bytes, bool dense) {
    if (bytes == 0) return nullptr;
    g_zeroed_allocations.fetch_add(1, std::memory_order_relaxed);
    if (bytes < kMappedBytes) {
        void* p = std::calloc(bytes, 1);
        if (p == nullptr) throw std::bad_alloc();
        g_zeroed_bytes.fetch_add(bytes, std::memory_order_relaxed);
        return p;
    }
    // Fresh anonymous pages read as zero and are made when first touched.
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    g_zeroed_bytes.fetch_add(bytes, std::memory_order_relaxed);
#ifdef MADV_HUGEPAGE
    if (dense || bytes >= kHugePageBytes) (void)madvise(p, bytes, MADV_HUGEPAGE);
#endif
    return p;
}

void free_zeroed(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
    g_zeroed_bytes.fetch_sub(bytes, std::memory_order_relaxed);
    if (bytes < kMappedBytes) std::free(p);
    else (void)munmap(p, bytes);
}

void* grow_zeroed(void* p, std::size_t bytes, std::size_t new_bytes, bool dense) {
    if (p == nullptr || bytes == 0) return allocate_zeroed(new_bytes, dense);
    if (bytes < kMappedBytes) {
        // A block from the heap: copied into a new one.
        void* q = allocate_zeroed(new_bytes, dense);
        std::memcpy(q, p, bytes);
        free_zeroed(p, bytes);
        return q;
    }
    // A mapping of its own: its pages move to the larger mapping as they are
    // (the bytes past `bytes` on its last page were never handed out, so they
    // are still zero), and the pages added are fresh zero pages.
    void* q = mremap(p, bytes, new_bytes, MREMAP_MAYMOVE);
    if (q == MAP_FAILED) throw std::bad_alloc();
    g_zeroed_allocations.fetch_add(1, std::memory_order_relaxed);
    g_zeroed_bytes.fetch_add(new_bytes - bytes, std::memory_order_relaxed);
#ifdef MADV_HUGEPAGE
    if (dense || new_bytes >= kHugePageBytes) (void)madvise(q, new_bytes, MADV_HUGEPAGE);
#endif
    return q;
}

void make_pages_ready(void* p, std::size_t bytes) noexcept {
    if (p == nullptr || bytes == 0) return;
    const auto page_bytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = at & ~(page_bytes - 1);
    const std::uintptr_t end = (at + bytes + page_bytes - 1) & ~(page_bytes - 1);
#ifdef MADV_POPULATE_WRITE
    // The advice makes the pages in one call and leaves the contents alone, so
    // it may take in the parts of the first and last pages outside the range.
    // Where memory runs short it stops, and the pages are left to be made
    // when first written.
    if (madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) != 0 && errno != EINVAL) return;
#endif
    // Each page is then written once, made or not: some virtual machines map
    // a page the system has made for this process only when the process
    // first reaches it, at the cost of a fault it never sees, and the touch
    // takes that here rather than in the middle of the work. Only bytes of the
    // range itself are written back (their neighbours on the same page may
    // belong to someone else).
    auto* bytes_at = static_cast<volatile unsigned char*>(p);
    for (std::uintptr_t page = first; page < end; page += page_bytes) {
        const std::uintptr_t k = page < at ? 0 : page - at;
        bytes_at[k] = bytes_at[k];
    }
}

void copy_nonzero_bytes(void* to, const void* from, std::size_t n) noexcept {
    constexpr std::size_t kChunk = 4096;
    auto* out = static_cast<unsigned char*>(to);
    const auto* in = static_cast<const unsigned char*>(from);
    for (std::size_t at = 0; at < n; at += kChunk) {
        const std::size_t len = std::min(kChunk, n - at);
        // Whole words OR-ed together, then the bytes left over.
        std::uint64_t any = 0;
        std::size_t k = 0;
        for (; k + sizeof any <= len; k += sizeof any) {
            std::uint64_t word;
            std::memcpy(&word, in + at + k, sizeof word);
            any |= word;
        }
        for (; k < len; ++k) any |= in[at + k];
        if (any != 0) std::memcpy(out + at, in + at, len);
    }
}

namespace {

void advise_small_pages(void* p, std::size_t bytes) {
#ifdef MADV_NOHUGEPAGE
    // Only blocks of a mapping of their own (see allocate_zeroed) are this
    // large; the advice starts at the page that holds p.
    if (p == nullptr || bytes < kMappedBytes) return;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto page_bytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t page = at & ~(page_bytes - 1);
    (void)madvise(reinterpret_cast<void*>(page), bytes + (at - page), MADV_NOHUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

template <typename T>
void advise_small_pages(ColumnGrid<T>& g) {
    advise_small_pages(g.raw().data(), g.raw().size() * sizeof(T));
}

// The per-column grids a solution writes only at its active columns (and the
// discontinuity grid, written only where a field is given) stay on ordinary
// pages: a huge page would make the whole 2 MB about every active column, and
// on a grid larger than the sliding mass most of it holds nothing. (The
// interslice force and strength ratio grids, which Spencer's solution writes
// at every column, keep huge pages.)
void advise_sparse_grids_small_pages(GridArrays& g) {
    // Surface 0 is never written, the spare surface above the sliding surface
    // only by Spencer's solution: on huge pages the layers they border would
    // make part of them too. The spare one keeps huge pages beyond its first
    // huge page's worth, for the solution that writes it whole.
    if (!g.surface_elevation.empty()) {
        const std::size_t layer_bytes = g.surface_elevation.surface_stride() * sizeof(float);
        advise_small_pages(g.surface_elevation.surface(0), layer_bytes);
        advise_small_pages(g.surface_elevation.surface(g.surface_elevation.surfaces()),
                           std::min(layer_bytes, kHugePageBytes));
    }
    advise_small_pages(g.col_local_fs);
    advise_small_pages(g.col_normal_stress);
    advise_small_pages(g.col_base_material);
    advise_small_pages(g.col_discontinuity);
    advise_small_pages(g.col_normal_component_x);
    advise_small_pages(g.col_moment_arm_y);
    advise_small_pages(g.col_weight);
    advise_small_pages(g.col_cohesion);
    advise_small_pages(g.col_base_area);
    advise_small_pages(g.col_pore_pressure);
    advise_small_pages(g.col_friction_angle);
    advise_small_pages(g.col_base_dip_cosine);
}

// Calls f on every grid array but the elevations, whose shape also takes the
// surface count.
template <typename F>
void for_each_column_or_row_array(GridArrays& g, F&& f) {
    f(g.col_local_fs);
    f(g.col_internal_strength_ratio);
    f(g.col_normal_stress);
    f(g.col_base_material);
    f(g.col_discontinuity);
    f(g.row_toe_thrust);
    f(g.row_toe_thrust_z);
    f(g.row_toe_thrust_y);
    f(g.row_crack_thrust);
    f(g.row_crack_thrust_z);
    f(g.col_base_inclination_x);
    f(g.col_base_inclination_y);
    f(g.col_base_slope_x);
    f(g.col_base_slope_y);
    f(g.col_normal_component_x);
    f(g.col_moment_arm_y);
    f(g.col_weight);
    f(g.row_toe_thrust_height);
    f(g.col_interslice_force);
    f(g.row_balance_coefficient);
    f(g.col_cohesion);
    f(g.col_base_area);
    f(g.col_pore_pressure);
    f(g.col_friction_angle);
    f(g.col_base_dip_cosine);
}

}  // namespace

std::size_t column_grid_bytes_per_node() {
    GridArrays g;
    std::size_t n = 0;
    for_each_column_or_row_array(g, [&](auto& a) {
        if constexpr (requires { a.raw(); }) n += sizeof(a.raw()[0]);
    });
    return n;
}

std::size_t row_grid_bytes_per_row() {
    GridArrays g;
    std::size_t n = 0;
    for_each_column_or_row_array(g, [&](auto& a) {
        if constexpr (!requires { a.raw(); }) n += sizeof(a(0));
    });
    return n;
}

bool allocate_grid_arrays_checked(State& st, bool show_message) {
    const int rows = st.grid_rows < 0 ? 0 : st.grid_rows;
    const int cols = st.grid_cols < 0 ? 0 : st.grid_cols;
    const int top_surface = (st.surface_count < 0 ? 0 : st.surface_count) + 1;
    // Built aside and swapped in only when all exist.
    GridArrays fresh;
    try {
        fresh.surface_elevation.recreate(rows, cols, top_surface);
        for_each_column_or_row_array(fresh, [&](auto& made) {
            if constexpr (requires { made.recreate(rows, cols); }) {
                made.recreate(rows, cols);
            } else {
                made.recreate(rows);
            }
        });
        fresh.col_result_spans.recreate(rows);
    } catch (const std::bad_alloc&) {
        if (show_message) {
            dialogs_or_silent(st.services.dialogs)
                .message("Not enough memory for a grid of " + std::to_string(rows) + " rows and " +
                             std::to_string(cols) + " columns with " + std::to_string(top_surface - 1) +
                             " surfaces. The grid was not changed.",
                         MessageButtons::Ok, MessageIcon::Critical, "");
        }
        return false;
    }
    advise_sparse_grids_small_pages(fresh);
    std::swap(static_cast<GridArrays&>(st), fresh);
    // Every surface starts empty: the sliding surface read from a file is gone.
    st.sliding_surface_from_grid_file = kFalse;
    return true;
}

void allocate_grid_arrays(State& st) { (void)allocate_grid_arrays_checked(st); }

void use_small_pages(GridArrays& g) {
    advise_small_pages(g.surface_elevation.own_data(), g.surface_elevation.own_bytes());
    for_each_column_or_row_array(g, [](auto& a) {
        if constexpr (requires { a.raw(); }) advise_small_pages(a.raw().data(), a.raw().size() * sizeof(a.raw()[0]));
    });
}

namespace {

// What is done at the nodes of a box of the grid arrays: they are made ready
// to be written, or only offered huge pages where they lie in one stretch.
enum class NodesReady { kMake, kOfferHugePages };

// The huge pages that lie wholly within bytes [p, p + bytes) offered to it.
void offer_huge_pages(void* p, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (at + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const std::uintptr_t end = (at + bytes) & ~(kHugePageBytes - 1);
    if (end > first) (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

// Rows first_row..last_row, columns first_col..last_col of a grid whose rows
// are `stride` elements long made ready to be written: one stretch when the
// columns are most of a row, or when a row is no longer than two pages (the
// columns of each row then reach one page of two or more: a call for each
// row would cost a system call where it makes a page, or none), otherwise
// row by row. Only a stretch is offered huge pages: it is written whole.
template <typename T>
void make_nodes_ready(T* row_0, std::size_t stride, int first_row, int last_row, int first_col, int last_col,
                      NodesReady what) {
    if (row_0 == nullptr || first_row > last_row || first_col > last_col) return;
    const auto width = static_cast<std::size_t>(last_col - first_col + 1);
    const auto at = [&](int i) { return row_0 + static_cast<std::size_t>(i) * stride + first_col; };
    static const auto page_bytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (2 * width >= stride || stride * sizeof(T) <= 2 * page_bytes) {
        const std::size_t bytes = (static_cast<std::size_t>(last_row - first_row) * stride + width) * sizeof(T);
        if (what == NodesReady::kOfferHugePages) offer_huge_pages(at(first_row), bytes);
        else make_pages_ready(at(first_row), bytes);
        return;
    }
    if (what == NodesReady::kOfferHugePages) return;
    for (int i = first_row; i <= last_row; ++i) make_pages_ready(at(i), width * sizeof(T));
}

void grid_nodes_ready(GridArrays& g, int first_row, int last_row, int first_col, int last_col, int first_surface,
                      int last_surface, bool interslice, bool row_arrays, NodesReady what) {
    const auto clip = [](int& first, int& last, int upper) {
        first = std::max(first, 0);
        last = std::min(last, upper);
    };
    for_each_column_or_row_array(g, [&](auto& a) {
        if constexpr (requires { a.raw(); }) {
            if (a.empty()) return;
            if (!interslice && (static_cast<const void*>(&a) == &g.col_interslice_force ||
                                static_cast<const void*>(&a) == &g.col_internal_strength_ratio))
                return;
            int r0 = first_row, r1 = last_row, c0 = first_col, c1 = last_col;
            clip(r0, r1, a.rows());
            clip(c0, c1, a.cols());
            make_nodes_ready(a.row(0), static_cast<std::size_t>(a.cols()) + 1, r0, r1, c0, c1, what);
        } else {
            if (row_arrays && what == NodesReady::kMake && a.size() != 0)
                make_pages_ready(&a(0), a.size() * sizeof(a(0)));
        }
    });
    auto& z = g.surface_elevation;
    if (z.empty()) return;
    clip(first_row, last_row, z.rows());
    clip(first_col, last_col, z.cols());
    clip(first_surface, last_surface, z.surfaces());
    for (int k = first_surface; k <= last_surface; ++k)
        make_nodes_ready(z.row(k, 0), static_cast<std::size_t>(z.cols()) + 1, first_row, last_row, first_col, last_col,
                         what);
}

}  // namespace

void make_grid_arrays_ready(GridArrays& g, int first_row, int last_row, int first_col, int last_col, int first_surface,
                            int last_surface, bool interslice, bool row_arrays) {
    grid_nodes_ready(g, first_row, last_row, first_col, last_col, first_surface, last_surface, interslice, row_arrays,
                     NodesReady::kMake);
}

void offer_grid_arrays_huge_pages(GridArrays& g, int first_row, int last_row, int first_col, int last_col,
                                  int first_surface, int last_surface, bool interslice) {
    grid_nodes_ready(g, first_row, last_row, first_col, last_col, first_surface, last_surface, interslice, false,
                     NodesReady::kOfferHugePages);
}

void hold_grid_nodes(GridArrays& g, int surface, int ground, const HeldBox& box,
                     const std::vector<std::pair<int, int>>& ground_nodes, float unheld) {
    // The box clipped to an array of rows 0..rows, columns 0..cols.
    const auto clipped = [&](int rows, int cols) {
        HeldBox b = box;
        b.first_row = std::max(b.first_row, 0);
        b.last_row = std::min(b.last_row, rows);
        b.first_col = std::max(b.first_col, 0);
        b.last_col = std::min(b.last_col, cols);
        return b;
    };
    for_each_column_or_row_array(g, [&](auto& a) {
        if constexpr (requires { a.raw(); }) {
            using T = std::remove_reference_t<decltype(a.raw()[0])>;
            const T none = std::is_floating_point_v<T> ? static_cast<T>(unheld) : std::numeric_limits<T>::max();
            std::fill(a.raw().begin(), a.raw().end(), none);
            const HeldBox b = clipped(a.rows(), a.cols());
            for (int i = b.first_row; b.first_col <= b.last_col && i <= b.last_row; ++i)
                std::fill(a.row(i) + b.first_col, a.row(i) + b.last_col + 1, T{});
        } else {
            for (std::size_t i = 0; i < a.size(); ++i) {
                const int row = static_cast<int>(i);
                a(row) = row >= box.first_row && row <= box.last_row ? 0.0f : unheld;
            }
        }
    });
    auto& z = g.surface_elevation;
    if (z.empty() || surface < 1 || ground < 0 || ground >= surface || surface + 1 > z.surfaces()) return;
    std::fill(z.surface(surface), z.surface(surface) + z.surface_stride(), unheld);
    std::fill(z.surface(surface + 1), z.surface(surface + 1) + z.surface_stride(), unheld);
    const HeldBox b = clipped(z.rows(), z.cols());
    for (int i = b.first_row; b.first_col <= b.last_col && i <= b.last_row; ++i) {
        std::copy(z.row(ground, i) + b.first_col, z.row(ground, i) + b.last_col + 1, z.row(surface, i) + b.first_col);
        std::fill(z.row(surface + 1, i) + b.first_col, z.row(surface + 1, i) + b.last_col + 1, 0.0f);
    }
    for (const auto& [i, j] : ground_nodes)
        if (i >= 0 && i <= z.rows() && j >= 0 && j <= z.cols()) z(i, j, surface) = z(i, j, ground);
}

std::unique_ptr<State> copy_without_grid_arrays(State& st) {
    GridArrays held;
    GridArrays& grid = st;
    std::swap(grid, held);
    std::unique_ptr<State> copy;
    try {
        copy = std::make_unique<State>(st);
    } catch (...) {
        std::swap(grid, held);
        throw;
    }
    std::swap(grid, held);
    return copy;
}

}  // namespace vek
