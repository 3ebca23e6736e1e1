#include "model/project_revision.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <xxhash.h>

#include "model/project_codes.h"
#include "model/project_fields.h"
#include "model/state.h"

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

// One XXH3 stream.
class Stream {
public:
    Stream() : state_(XXH3_createState()) {
        if (state_ == nullptr) throw std::bad_alloc();
        XXH3_64bits_reset(state_);
    }
    ~Stream() { XXH3_freeState(state_); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    void bytes(const void* p, std::size_t n) {
        if (n != 0) XXH3_64bits_update(state_, p, n);
    }
    std::uint64_t value() const { return XXH3_64bits_digest(state_); }

private:
    XXH3_state_t* state_;
};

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
    s.bytes(g.raw().data(), g.raw().size() * sizeof(T));
}
template <class T>
void add(Stream& s, const RowGrid<T>& g) {
    add(s, g.size());
    if (g.size() != 0) s.bytes(&g(0), g.size() * sizeof(T));
}

// The streams of one pass: what both read, and what only a solution or only a
// search reads (fed only when asked for).
struct Streams {
    Stream both, solution, search;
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

// The surfaces' elevations: the layer tops and piezometric surfaces (1 .. NS - 1)
// for both, the sliding surface (NS) for a solution; neither slot 0 nor the
// interslice function a Spencer or Morgenstern-Price solution writes in NS + 1.
void take_surfaces(const ModelState& m, Streams& s) {
    const SurfaceGrid& z = m.surface_elevation;
    add(s.both, z.rows());
    add(s.both, z.cols());
    add(s.both, z.surfaces());
    if (z.empty()) return;
    const std::size_t bytes = z.surface_stride() * sizeof(float);
    const int ns = m.surface_count;
    for (int k = 1; k < ns && k <= z.surfaces(); ++k) s.both.bytes(z.surface(k), bytes);
    if (s.want_solution && ns >= 1 && ns <= z.surfaces()) s.solution.bytes(z.surface(ns), bytes);
}

struct Digests {
    std::uint64_t solution = 0, search = 0;
};

Digests digests(const ModelState& m, bool solution, bool search) {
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

void stamp_solution(State& st) {
    st.solution_digest = solution_data_digest(st);
    st.solution_stamped = true;
}

void stamp_search(State& st) {
    st.search_digest = search_data_digest(st);
    st.search_stamped = true;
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
    const Digests now = digests(st, solution, search);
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
