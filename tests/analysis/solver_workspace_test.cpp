// The solvers' workspace outlives a solution: a repeated solution of the same
// project allocates nothing. Every allocation of this test program is counted
// by the replaced operator new below (the count is all it adds).
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_model.h"
#include "analysis/solver_common.h"
#include "analysis/spencer.h"
#include "column_fixture.h"
#include "model/project_codes.h"
#include "search/trial_evaluator.h"
#include "slope_fixtures.h"

namespace {
std::atomic<long> g_allocations{0};
// Allocations of at least this many bytes fail, as when memory runs short.
std::atomic<std::size_t> g_refused_from{static_cast<std::size_t>(-1)};
}  // namespace

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (n >= g_refused_from.load(std::memory_order_relaxed)) throw std::bad_alloc();
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vek {
namespace {

// A 61 x 61 grid over 0..120 with a planar slope falling toward -Y, two
// materials and a water table, and a sphere inside it: more than 400 active
// columns, so that no warning (and no message text) is made.
std::unique_ptr<State> sphere_project(std::int16_t method, float radius = 50) {
    test::Grid g;
    g.rows = 61;
    g.cols = 61;
    g.xmin = 0;
    g.xmax = 120;
    g.ymin = 0;
    g.ymax = 120;
    g.layers = 2;
    g.piezos = 1;
    auto st = test::make_project(g);
    test::set_surface(*st, 2, [](double, double y) { return 0.5 * y + 10; });
    test::set_surface(*st, 1, [](double, double y) { return 0.5 * y + 2; });
    test::set_surface(*st, 3, [](double, double y) { return 0.5 * y + 7; });
    test::set_material(*st, 1, 20, 15, 32);
    test::set_material(*st, 2, 19, 8, 28);
    st->material_pore_pressure(1) = -1;
    st->material_pore_pressure(2) = -1;
    st->analysis_method = method;
    st->trial_centre_x = 60;
    st->trial_centre_y = 60;
    st->trial_centre_z = 82;
    st->trial_radius = radius;
    st->trial_aspect_ratio = 1;
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);
    return st;
}

long allocations_of(State& st, const ColumnReach* reach) {
    st.solution_message_count = 0;
    // Blocks made by allocate_zeroed (the kept columns' fields) count too.
    const auto zeroed = static_cast<long>(zeroed_allocation_count());
    const long before = g_allocations.load();
    const bool rigorous = uses_interslice_forces(st.analysis_method);
    if (reach == nullptr && rigorous) solve_spencer_morgenstern_price(st);
    if (reach == nullptr && !rigorous) solve_bishop_janbu(st);
    if (reach != nullptr && rigorous) solve_spencer_morgenstern_price(st, *reach);
    if (reach != nullptr && !rigorous) solve_bishop_janbu(st, *reach);
    return g_allocations.load() - before + (static_cast<long>(zeroed_allocation_count()) - zeroed);
}

TEST(SolverWorkspace, ARepeatedSolutionAllocatesNothing) {
    for (std::int16_t method = 1; method <= 4; ++method) {
        SCOPED_TRACE(method);
        auto st = sphere_project(method);
        const long first = allocations_of(*st, nullptr);
        ASSERT_GT(st->factor_of_safety, 0.0f);
        ASSERT_EQ(st->solution_message_count, 0);
        EXPECT_GT(first, 0);  // the workspace is made by the first solution
        const float fs = st->factor_of_safety;
        EXPECT_EQ(allocations_of(*st, nullptr), 0);
        EXPECT_EQ(st->factor_of_safety, fs);
        const ColumnReach reach = find_column_reach(*st);
        EXPECT_EQ(allocations_of(*st, &reach), 0);
        EXPECT_EQ(st->factor_of_safety, fs);
    }
}

// A smaller surface after a larger one reuses the room the larger one made and
// solves as in a project of its own; the larger one again still allocates
// nothing.
TEST(SolverWorkspace, ASmallerSurfaceReusesTheRoomAndSolvesAsOnItsOwn) {
    for (std::int16_t method = 1; method <= 4; ++method) {
        SCOPED_TRACE(method);
        auto small = sphere_project(method, 45);
        (void)allocations_of(*small, nullptr);
        const float small_fs = small->factor_of_safety;
        const float small_lambda = small->lambda_coefficient;
        ASSERT_GT(small_fs, 0.0f);
        ASSERT_EQ(small->solution_message_count, 0);

        auto st = sphere_project(method);
        (void)allocations_of(*st, nullptr);
        const float large_fs = st->factor_of_safety;
        ASSERT_GT(large_fs, 0.0f);
        ASSERT_NE(large_fs, small_fs);
        ASSERT_LT(small->active_column_count, st->active_column_count);
        st->trial_radius = 45;
        clear_sliding_surface(*st);
        build_ellipsoid_surface(*st);
        EXPECT_EQ(allocations_of(*st, nullptr), 0);
        EXPECT_EQ(st->factor_of_safety, small_fs);
        EXPECT_EQ(st->lambda_coefficient, small_lambda);
        st->trial_radius = 50;
        clear_sliding_surface(*st);
        build_ellipsoid_surface(*st);
        EXPECT_EQ(allocations_of(*st, nullptr), 0);
        EXPECT_EQ(st->factor_of_safety, large_fs);
    }
}

// A search's trial contexts make the room of their rows and of as many
// columns as the grid has nodes before the search starts: their first
// solution then allocates nothing (a heap that grows mid-search changes the
// memory map under every thread).
TEST(SolverWorkspace, RoomMadeAheadLeavesTheFirstSolutionNothingToAllocate) {
    for (std::int16_t method = 1; method <= 4; ++method) {
        SCOPED_TRACE(method);
        auto st = sphere_project(method);
        SolverWorkspace& ws = st->solver_workspace.get();
        ws.make_row_room(st->grid_rows, st->grid_cols);
        const auto nodes = static_cast<std::size_t>(st->grid_rows) * static_cast<std::size_t>(st->grid_cols);
        if (method >= 3) ws.spencer_columns.reserve(nodes);
        else ws.bishop_columns.reserve(nodes);
        EXPECT_EQ(allocations_of(*st, nullptr), 0);
        ASSERT_GT(st->factor_of_safety, 0.0f);
        const float fs = st->factor_of_safety;
        // As a project of its own solves it.
        auto own = sphere_project(method);
        (void)allocations_of(*own, nullptr);
        EXPECT_EQ(own->factor_of_safety, fs);
    }
}

// While memory runs short.
class ShortOfMemory {
public:
    explicit ShortOfMemory(std::size_t refused_from) { g_refused_from.store(refused_from); }
    ~ShortOfMemory() { g_refused_from.store(static_cast<std::size_t>(-1)); }
    ShortOfMemory(const ShortOfMemory&) = delete;
    ShortOfMemory& operator=(const ShortOfMemory&) = delete;
};

bool has_message(const State& st, const std::string& text) {
    for (int n = 1; n <= st.solution_message_count; ++n)
        if (st.solution_messages(n) == text) return true;
    return false;
}

// A solution whose workspace cannot be made ends for lack of memory, says so,
// and leaves that known: a search's trial of it ends the search rather than
// pass for an ordinary failed trial.
TEST(SolverWorkspace, ASolutionWithoutRoomEndsOutOfMemoryAndASearchTrialSaysSo) {
    for (std::int16_t method = 1; method <= 4; ++method) {
        SCOPED_TRACE(method);
        auto st = sphere_project(method);
        {
            ShortOfMemory short_of_memory(256);
            if (method >= 3) solve_spencer_morgenstern_price(*st);
            else solve_bishop_janbu(*st);
        }
        EXPECT_EQ(st->factor_of_safety, 0.0f);
        EXPECT_EQ(st->solution_out_of_memory, kTrue);
        EXPECT_TRUE(has_message(*st, kNotEnoughMemory));
        // With room again, the same state solves, and the mark goes.
        st->solution_message_count = 0;
        (void)allocations_of(*st, nullptr);
        EXPECT_GT(st->factor_of_safety, 0.0f);
        EXPECT_EQ(st->solution_out_of_memory, kFalse);

        auto trial = sphere_project(method);
        StateTrialEvaluator evaluator(*trial);
        TrialSolution out{};
        TrialStatus status = TrialStatus::Solved;
        {
            ShortOfMemory short_of_memory(256);
            status = evaluator.evaluate(60, 82, 50, out);
        }
        EXPECT_EQ(status, TrialStatus::OutOfMemory);
        EXPECT_EQ(evaluator.evaluate(60, 82, 50, out), TrialStatus::Solved);
        EXPECT_GT(out.factor_of_safety, 0.0f);
    }
}

// The pages of [p, p + bytes) the system has made (resident) and those it has
// not, counted.
std::size_t resident_pages(const void* p, std::size_t bytes, std::size_t* absent) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(p) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(p) + bytes;
    std::vector<unsigned char> flags((end - at + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(at), end - at, flags.data()) != 0) return 0;
    std::size_t made = 0;
    for (const unsigned char f : flags) made += (f & 1) != 0 ? 1 : 0;
    *absent = flags.size() - made;
    return made;
}

// Builds with AddressSanitizer or ThreadSanitizer keep shadow memory, whose
// pages for moved memory are made anew: the faults of a growth are not ours.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long kMostFaultsOfAGrowth = std::numeric_limits<long>::max();
#else
constexpr long kMostFaultsOfAGrowth = 8;
#endif

// The page faults this process has taken so far.
long page_faults_so_far() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

// The kept columns' room grows with the surfaces a search tries without making
// its pages anew: the pages a smaller surface wrote are the first of the
// larger room (pages made for the first time cost far more than writing them
// again on some machines), from a room of a few hundred kilobytes a field as
// from one of megabytes. Both solvers' rooms: growing the room and writing the
// smaller room's columns again takes no page fault (a copy into new pages
// would take one for every page of every field).
TEST(SolverWorkspace, GrownRoomKeepsThePagesItMade) {
    constexpr std::size_t kLarge = 900000;  // columns: 3.6 MB a float field
    for (const std::size_t small : {std::size_t{10000}, std::size_t{60000}, std::size_t{400000}}) {
        SCOPED_TRACE(small);
        {
            BishopColumns room;
            room.reserve(small);
            const auto write = [&](float x) {
                for (std::size_t k = 0; k < small; ++k) {
                    room.cos_delta[k] = x;
                    room.loaded_weight[k] = x;
                }
            };
            write(1.0f);
            const long before = page_faults_so_far();
            room.reserve(kLarge);
            write(3.0f);
            EXPECT_LT(page_faults_so_far() - before, kMostFaultsOfAGrowth);
            std::size_t absent = 1;
            EXPECT_GT(resident_pages(room.cos_delta.data(), small * sizeof(float), &absent), 0u);
            EXPECT_EQ(absent, 0u);
            for (std::size_t k = 0; k < kLarge; ++k) room.cos_delta[k] = 2.0f;  // the room is all there
        }
        {
            SpencerColumns room;
            room.reserve(small);
            const std::size_t bytes = room.room_bytes();
            ASSERT_GE(bytes, small * 16 * sizeof(float));
            ASSERT_LT(bytes, small * 20 * sizeof(float));  // the fields of the columns asked for
            auto* block = reinterpret_cast<unsigned char*>(room.weight.data());
            for (std::size_t k = 0; k < bytes; ++k) block[k] = 1;
            const long before = page_faults_so_far();
            room.reserve(kLarge);
            ASSERT_GT(room.room_bytes(), 2 * bytes);
            block = reinterpret_cast<unsigned char*>(room.weight.data());
            for (std::size_t k = 0; k < bytes; ++k) block[k] = 3;
            EXPECT_LT(page_faults_so_far() - before, kMostFaultsOfAGrowth);
            std::size_t absent = 1;
            EXPECT_GT(resident_pages(room.weight.data(), bytes, &absent), 0u);
            EXPECT_EQ(absent, 0u);
            for (std::size_t k = 0; k < kLarge; ++k) room.stress_estimate[k] = 2.0f;
        }
    }
}

// Whether the system gives every large enough mapping huge pages, advised or
// not (then a small room may lie on them whatever the solver asks).
bool huge_pages_always() {
    std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (f == nullptr) return false;
    char text[128] = {};
    const std::size_t got = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    return std::string(text, got).find("[always]") != std::string::npos;
}

// The room of a small solution costs the pages its columns write, not huge
// pages: a solver on each of several threads would otherwise make (and clear)
// megabytes for a handful of columns. Every field of a room of 100 columns,
// written, holds a few pages.
TEST(SolverWorkspace, SmallRoomTakesOnlyThePagesItWrites) {
    if (huge_pages_always()) GTEST_SKIP() << "the system puts every large mapping on huge pages";
    BishopColumns room;
    constexpr std::size_t kColumns = 100;
    room.reserve(kColumns);
    for (std::size_t k = 0; k < kColumns; ++k) {
        room.loaded_weight[k] = 1.0;
        room.friction_share[k] = 1.0;
        room.normal_force[k] = 1.0;
        room.cos_delta[k] = 1.0f;
        room.tan_phi[k] = 1.0f;
        room.index[k] = 1;
        room.flags[k] = 1;
    }
    const auto made = [](const void* p) {
        std::size_t absent = 0;
        return resident_pages(p, kLeastRoomBytes, &absent);
    };
    EXPECT_LE(made(room.loaded_weight.data()), 4u);
    EXPECT_LE(made(room.friction_share.data()), 4u);
    EXPECT_LE(made(room.normal_force.data()), 4u);
    EXPECT_LE(made(room.cos_delta.data()), 4u);
    EXPECT_LE(made(room.tan_phi.data()), 4u);
    EXPECT_LE(made(room.index.data()), 4u);
    EXPECT_LE(made(room.flags.data()), 4u);
}

TEST(SolverWorkspace, ACopyOfTheStateStartsWithoutOne) {
    auto st = sphere_project(1);
    (void)allocations_of(*st, nullptr);
    State copy(*st);
    EXPECT_GT(allocations_of(copy, nullptr), 0);  // its own workspace
    EXPECT_EQ(copy.factor_of_safety, st->factor_of_safety);
    EXPECT_EQ(allocations_of(*st, nullptr), 0);  // the original keeps its own
}

}  // namespace
}  // namespace vek
