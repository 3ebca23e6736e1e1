#include "model/project_revision.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include <xxhash.h>

#include "model/project_codes.h"
#include "model/project_fields.h"
#include "model/state.h"
#include "model/xxh3_stream.h"
#include "platform/work_threads.h"

namespace vek {

namespace {

// ---- every field of the project named in project_fields.h ---------------------------

// The number of fields of an aggregate: the most initialisers its braces take
// (a base class takes the first).
struct AnyField {
    template <class T>
    operator T() const;  // never called: only asked whether it would convert
};
template <class T, std::size_t... I>
constexpr bool takes(std::index_sequence<I...>) {
    return requires { T{(static_cast<void>(I), AnyField{})...}; };
}
template <class T, std::size_t N = 0>
constexpr std::size_t field_count() {
    if constexpr (!takes<T>(std::make_index_sequence<N + 1>{})) return N;
    else return field_count<T, N + 1>();
}

#define VEK_NAMED_ONCE(name, role) +1
constexpr std::size_t kGridArrayFieldsNamed = 0 VEK_GRID_ARRAY_FIELDS(VEK_NAMED_ONCE);
constexpr std::size_t kModelFieldsNamed = 0 VEK_MODEL_FIELDS(VEK_NAMED_ONCE);
#undef VEK_NAMED_ONCE

static_assert(std::is_aggregate_v<GridArrays> && std::is_aggregate_v<ModelState>);
static_assert(field_count<GridArrays>() == kGridArrayFieldsNamed,
              "a field of GridArrays is not named in model/project_fields.h: say what reads it");
static_assert(field_count<ModelState>() == 1 + kModelFieldsNamed,
              "a field of ModelState is not named in model/project_fields.h: say what reads it");

// ---- the digests ----------------------------------------------------------------------

enum class Role { Both, Solution, Search, Special, Result, View, Text, File, Working };

class Stream;

// A large block of the grid arrays (a surface's elevations, a grid of the
// sliding surface's columns): hashed apart, side by side with the others, and
// its hash taken into its stream after the fields (so the digest is the same
// on any number of threads).
struct Block {
    const void* data;
    std::size_t bytes;
    Stream* stream;
    std::uint64_t hash = 0;
};

// One XXH3 stream; its blocks go to `blocks`.
class Stream {
public:
    explicit Stream(std::vector<Block>& blocks) : blocks_(blocks) {}
    void bytes(const void* p, std::size_t n) { hash_.bytes(p, n); }
    void block(const void* p, std::size_t n) { blocks_.push_back(Block{p, n, this}); }
    std::uint64_t value() const { return hash_.value(); }

private:
    Xxh3Stream hash_;
    std::vector<Block>& blocks_;
};

// The blocks hashed, side by side when they are large enough to pay for
// threads, then taken into their streams in the order they were met.
void take_blocks(const Services& services, std::vector<Block>& blocks) {
    double floats = 0;
    for (const Block& b : blocks) floats += static_cast<double>(b.bytes) / sizeof(float);
    const int threads = std::min<int>(threads_for_work(services, floats), static_cast<int>(blocks.size()));
    const auto hash = [&blocks](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) blocks[k].hash = XXH3_64bits(blocks[k].data, blocks[k].bytes);
    };
    if (threads <= 1) {
        hash(0, blocks.size());
    } else {
        run_side_by_side(threads, [&](int t) {
            hash(share_begin(blocks.size(), t, threads), share_begin(blocks.size(), t + 1, threads));
        });
    }
    for (const Block& b : blocks) b.stream->bytes(&b.hash, sizeof b.hash);
}

template <class T>
requires std::is_arithmetic_v<T>
void add(Stream& s, const T& v) { s.bytes(&v, sizeof v); }
void add(Stream& s, const std::string& t) {
    const std::size_t n = t.size();
    s.bytes(&n, sizeof n);
    s.bytes(t.data(), n);
}
template <class T, std::size_t N, bool OwnPages>
void add(Stream& s, const FixedStorage<T, N, OwnPages>& v) {
    if constexpr (std::is_arithmetic_v<T>) {
        s.bytes(&v[0], N * sizeof(T));
    } else {
        for (std::size_t k = 0; k < N; ++k) add(s, v[k]);
    }
}
template <class T, int U>
void add(Stream& s, const Fixed1<T, U>& a) {
    add(s, a.v);
}
template <class T, int U1, int U2>
void add(Stream& s, const Fixed2<T, U1, U2>& a) {
    add(s, a.v);
}
template <class T, int U1, int U2, int U3>
void add(Stream& s, const Fixed3<T, U1, U2, U3>& a) {
    add(s, a.v);
}
template <class T>
void add(Stream& s, const ColumnGrid<T>& g) {
    add(s, g.rows());
    add(s, g.cols());
    s.block(g.raw().data(), g.raw().size() * sizeof(T));
}
template <class T>
void add(Stream& s, const RowGrid<T>& g) {
    add(s, g.size());
    if (g.size() != 0) s.bytes(&g(0), g.size() * sizeof(T));
}

// The streams of one pass: what both read, and what only a solution or only a
// search reads (fed only when asked for).
struct Streams {
    std::vector<Block> blocks;
    Stream both{blocks}, solution{blocks}, search{blocks};
    bool want_solution = false, want_search = false;
};

template <Role R, class T>
void take(Streams& s, const T& v) {
    if constexpr (R == Role::Both) {
        add(s.both, v);
    } else if constexpr (R == Role::Solution) {
        if (s.want_solution) add(s.solution, v);
    } else if constexpr (R == Role::Search) {
        if (s.want_search) add(s.search, v);
    }
    // Special: taken below; the other roles: read by neither.
}

// The surfaces as a solution and a search read them: the slots of surfaces 1
// .. surface_count, the last being the sliding surface. A piezometric surface
// the piezometric surfaces window added to a project without any only to show
// a row to fill is left out, as a save leaves it out.
std::vector<int> surfaces_read(const ModelState& m) {
    bool unused = m.piezo_surface_unused != kFalse && m.piezo_surface_count == 1;
    for (int k = 1; unused && k <= m.material_count && k <= decltype(m.material_pore_pressure)::upper(); ++k) {
        const float u = m.material_pore_pressure(k);
        if (u < 0 && std::nearbyint(-static_cast<double>(u)) == 1.0) unused = false;  // it gives water
    }
    const int skipped = unused ? m.layer_count + 1 : -1;
    std::vector<int> list;
    for (int k = 1; k <= m.surface_count; ++k)
        if (k != skipped) list.push_back(k);
    return list;
}

// The counts, the records and the lines of the surfaces read, and their
// elevations: the layer tops and piezometric surfaces for both, the sliding
// surface for a solution; neither slot 0 nor the interslice function a
// Spencer or Morgenstern-Price solution writes after the sliding surface.
void take_surfaces(const ModelState& m, Streams& s) {
    const std::vector<int> list = surfaces_read(m);
    const auto count = static_cast<std::int16_t>(list.size());
    const auto left_out = static_cast<std::int16_t>(m.surface_count - count);
    add(s.both, static_cast<std::int16_t>(m.piezo_surface_count - left_out));
    add(s.both, static_cast<std::int16_t>(m.layer_piezo_count - left_out));
    add(s.both, count);
    add(s.both, static_cast<std::int16_t>(left_out != 0 ? kFalse : m.piezo_surface_unused));

    constexpr int kRecords = decltype(m.surface_input_method)::upper();
    constexpr int kSections = 26, kLines = 51, kPoints = 301;
    std::vector<float> points;
    for (const int k : list) {
        if (k > kRecords) break;
        add(s.both, m.surface_input_method(k));
        add(s.both, m.surface_depth(k));
        add(s.both, m.surface_grd_file(k));
        add(s.both, m.surface_grd_unread(k));
        if (k > kLines) continue;
        for (int sec = 0; sec <= kSections; ++sec) {
            const std::int16_t n = m.section_point_count(sec, k);
            add(s.both, n);
            points.clear();
            for (int p = 1; p <= n && p <= kPoints; ++p) {
                points.push_back(m.section_point_y(sec, p, k));
                points.push_back(m.section_point_z(sec, p, k));
            }
            s.both.bytes(points.data(), points.size() * sizeof(float));
        }
    }

    const SurfaceGrid& z = m.surface_elevation;
    add(s.both, z.rows());
    add(s.both, z.cols());
    if (z.empty() || list.empty()) return;
    const std::size_t bytes = z.surface_stride() * sizeof(float);
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        if (list[i] <= z.surfaces()) s.both.block(z.surface(list[i]), bytes);
    if (s.want_solution && list.back() <= z.surfaces()) s.solution.block(z.surface(list.back()), bytes);
}

struct Digests {
    std::uint64_t solution = 0, search = 0;
};

Digests digests(const State& st, bool solution, bool search) {
    const ModelState& m = st;
    Streams s;
    s.want_solution = solution;
    s.want_search = search;
#define VEK_TAKE(name, role) take<Role::role>(s, m.name);
    VEK_GRID_ARRAY_FIELDS(VEK_TAKE)
    VEK_MODEL_FIELDS(VEK_TAKE)
#undef VEK_TAKE
    take_surfaces(m, s);
    // The crack's Y is an input unless the crack is placed by its depth: the
    // preparation then works it out, from the sliding surface it cuts.
    if (m.tension_crack_mode != kCrackByDepth) add(s.both, m.tension_crack_y);
    take_blocks(st.services, s.blocks);

    Digests d;
    const std::uint64_t both = s.both.value();
    const auto joined = [both](const Stream& own) {
        const std::uint64_t parts[2] = {both, own.value()};
        return static_cast<std::uint64_t>(XXH3_64bits(parts, sizeof parts));
    };
    if (solution) d.solution = joined(s.solution);
    if (search) d.search = joined(s.search);
    return d;
}

}  // namespace

void move_project_revision(State& st) {
    ++st.project_revision;
    if (st.project_revision == 0) st.project_revision = 1;
    st.solution_stamped = false;
    st.search_stamped = false;
}

std::uint64_t solution_data_digest(const State& st) { return digests(st, true, false).solution; }

std::uint64_t search_data_digest(const State& st) { return digests(st, false, true).search; }

std::uint64_t sliding_surface_digest(const State& st) {
    const SurfaceGrid& z = st.surface_elevation;
    const int ns = st.surface_count;
    if (z.empty() || ns < 1 || ns > z.surfaces()) return 0;
    return XXH3_64bits(z.surface(ns), z.surface_stride() * sizeof(float));
}

// A result whose digest cannot be taken (no memory for the pass) is stamped
// with none: it is not current.
void stamp_solution(State& st) {
    st.solution_stamped = false;
    try {
        st.solution_digest = solution_data_digest(st);
        st.solution_stamped = true;
    } catch (const std::exception&) {}
}

void stamp_search(State& st) {
    st.search_stamped = false;
    try {
        st.search_digest = search_data_digest(st);
        st.search_stamped = true;
    } catch (const std::exception&) {}
}

void withdraw_solution(State& st) {
    if (!st.solution_stamped) return;
    st.solution_stamped = false;
    ++st.project_revision;
    if (st.project_revision == 0) st.project_revision = 1;
}

bool solution_current(const State& st) { return st.solution_stamped; }

bool search_current(const State& st) { return st.search_stamped; }

bool compare_results_with_project(State& st) {
    const bool solution = st.solution_stamped;
    const bool search = st.search_stamped;
    if (!solution && !search) return false;
    Digests now;
    try {
        now = digests(st, solution, search);
    } catch (const std::exception&) {
        // Not known to be unchanged: withdrawn.
        now.solution = ~st.solution_digest;
        now.search = ~st.search_digest;
    }
    bool withdrawn = false;
    if (solution && now.solution != st.solution_digest) {
        st.solution_stamped = false;
        withdrawn = true;
    }
    if (search && now.search != st.search_digest) {
        st.search_stamped = false;
        withdrawn = true;
    }
    if (withdrawn) {
        ++st.project_revision;
        if (st.project_revision == 0) st.project_revision = 1;
    }
    return withdrawn;
}

}  // namespace vek
