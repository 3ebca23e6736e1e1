#pragma once
// The column model shared by both limit-equilibrium solvers: every grid node is
// the centre of one vertical soil column; these routines give, for one column,
// whether it takes part, its base geometry, base layer, weight, strength
// material, pore pressure, shear strength and lever arms, and, for the sliding
// mass, the external loads, the water at the toe, the water thrusts of a row
// and the pass totals.
//
// The model is not one routine: each solver walks the grid itself and calls
// these steps in its own order. Where the two solvers differ the difference is a
// parameter of the step (ColumnModelVariant, the lateral load factor of the
// non-linear estimate, the head-submerged warning), never a second copy.
//
// A solution runs in passes (the Bishop/Janbu solver: one pass and one more per
// lateral balancing step; the Spencer/Morgenstern-Price solver: one per lambda
// trial). Everything that does not depend on the factor of safety is computed
// in the first iteration of a pass and kept in the per-column arrays.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "model/project_codes.h"

namespace vek {

// Sets v to +0 unless its bits are all zero already (a read of a page never
// written does not make the page).
inline void clear_float(float& v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (bits != 0) v = 0.0f;
}

// Sets values first..last of v (4- or 8-byte floats) to +0 where their bits are
// not all zero: an all-zero stretch is only read.
template <typename T>
void clear_stretch(T* v, int first, int last) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    Bits any = 0;
    for (int j = first; j <= last; ++j) {
        Bits bits;
        std::memcpy(&bits, v + j, sizeof bits);
        any |= bits;
    }
    if (any == 0) return;
    for (int j = first; j <= last; ++j) {
        Bits bits;
        std::memcpy(&bits, v + j, sizeof bits);
        if (bits != 0) v[j] = T{0};
    }
}

struct State;
class NodeLayers;  // analysis/node_layers.h

// Strength types of material_type: kCoulomb .. kWater (model/project_codes.h).

// The points where the solvers use the model differently.
struct ColumnModelVariant {
    // cos of the angle by which the direction of sliding is turned (1 when not).
    double cos_theta = 1.0;
    // Keep col_normal_component_x and col_moment_arm_y and the lateral-slope
    // totals (the Bishop/Janbu solver does; the other does not).
    bool lateral_quantities = true;
};

// The model's constants for one pass, taken from the state once.
struct ColumnContext {
    int rows = 0, cols = 0;
    int nl = 0;  // layer_count: the ground surface
    int ns = 0;  // surface_count: the sliding surface
    int np = 0;  // piezo_surface_count
    int nd = 0;  // discontinuity_count
    float xmin = 0, ymin = 0, dx = 0, dy = 0;
    float plan_area = 0;   // grid_dx x grid_dy
    float yc = 0, zc = 0;  // axis of rotation
    double kh = 0;         // earthquake acceleration
    float gamma_w = 0;     // water_unit_weight
    float deg_to_rad = 0;
    // Of every material m whose pore pressure names a piezometric surface (a
    // negative entry): the entry's magnitude rounded half to even, the surface's
    // number when it names one.
    std::array<double, 101> piezo_number{};
    // The unit weight of every material 0..100, as a double.
    std::array<double, 101> unit_weight{};
    // The layer elevations laid out node by node, when a copy of them that
    // serves the state is lent to the solution (SolverWorkspace::node_layers);
    // nullptr: the walk reads the surfaces.
    const NodeLayers* layers = nullptr;
};

// Builds the context; false when the grid arrays do not match the grid (no
// project, or counts out of range), in which case no column can be computed.
bool make_column_context(const State& st, ColumnContext& ctx);

// Node coordinates as 4-byte floats.
inline float node_x_of(const ColumnContext& c, int i) { return c.xmin + static_cast<float>(i - 1) * c.dx; }
inline float node_y_of(const ColumnContext& c, int j) { return c.ymin + static_cast<float>(j - 1) * c.dy; }

// The place of node (i, j) in every per-column array of the grid of the
// context (make_column_context found them all of its size).
inline std::size_t node_index(const ColumnContext& c, int i, int j) {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(c.cols + 1) + static_cast<std::size_t>(j);
}

// A column takes part when its sliding surface lies at least 0.001 from the
// ground, compared as 4-byte floats.
inline bool column_is_active(float zs, float zg) { return std::fabs(zs - zg) >= 0.001f; }

// The box of grid nodes a solution visits: rows first_row..last_row and columns
// first_col..last_col. A solution over a reach box takes for granted that every
// node outside the box is inactive and holds no sliding mass (its sliding
// surface is not below the ground, and within 0.001 of it); the builders report
// the box of the nodes their surface lowered, and find_column_reach finds it
// by looking at every node.
struct ColumnReach {
    int first_row = 1, last_row = 0;
    int first_col = 1, last_col = 0;

    bool empty() const { return last_row < first_row || last_col < first_col; }
    bool holds_row(int i) const { return i >= first_row && i <= last_row; }
    bool holds(int i, int j) const { return holds_row(i) && j >= first_col && j <= last_col; }
    // The nodes of both boxes.
    void add(const ColumnReach& other);
};

// Every node of a grid of rows x cols.
inline ColumnReach whole_grid(int rows, int cols) { return ColumnReach{1, rows, 1, cols}; }

// The smallest box that holds every node that is active or holds sliding mass
// (ground above the sliding surface); empty when there is none, or when the
// grid arrays do not match the grid.
ColumnReach find_column_reach(const State& st);

// The reach box clipped to the grid of the context.
ColumnReach clip_reach(const ColumnReach& reach, const ColumnContext& ctx);

// Elevations of every surface along one grid row (pointers to column 0).
struct RowSurfaces {
    std::array<const float*, 104> z{};  // z[k][j], k = 0..ns
    // The same row of the context's node-major layer elevations (node j's
    // start at layers + j * nl, layer nl first), or nullptr.
    const float* layers = nullptr;
};
void load_row_surfaces(const State& st, const ColumnContext& ctx, int i, RowSurfaces& rs);

// ---- Once per solution ---------------------------------------------------------

// Turns the base inclinations of every node by theta (radians): with tx, ty the
// slopes (col_base_slope_x/y) before the change, the slopes become
// ty' = tx sin t + ty cos t and tx' = tx sin(t + 3.1415/2) + ty cos(t + 3.1415/2),
// and the inclinations ay = atan(ty') and ax = atan(tx').
void rotate_base_inclinations(State& st, float theta);
// The same at the nodes of `reach` only.
void rotate_base_inclinations(State& st, float theta, const ColumnReach& reach);

// Clears the toe water thrust of every row and both skip flags of every force.
void clear_solution_loads(State& st);

// ---- Once per pass -------------------------------------------------------------

// Working sums of a pass. The totals go to the state through store_pass_totals.
struct PassSums {
    double horizontal_force = 0;   // sum of horizontal forces in the direction of sliding
    double horizontal_moment = 0;  // their moment about the axis, positive when driving
    double lateral_positive = 0;   // sum W tan ax over tan ax > 0
    double lateral_negative = 0;   // sum W tan ax over tan ax < 0
    double slide_weight = 0, slide_volume = 0, sliding_surface_area = 0;
    double zero_lateral_weight = 0, positive_lateral_weight = 0;
    double external_vertical = 0, external_horizontal = 0;
    double toe_water = 0, crack_water = 0;
};

// Zeroes the pass sums, col_weight at every node (only at the nodes of `reach`
// when one is given; a value that is all zero bits is left unwritten) and the
// pass totals of the state (slide weight, volume and
// area, external force and water thrust totals).
void begin_pass(State& st, PassSums& sums, const ColumnReach* reach = nullptr);

// Assigns the external forces: vertical components to col_weight of their node,
// horizontal ones to the horizontal force and moment sums; components that do
// not act on the sliding mass are flagged as not applied. With a reach box, a
// vertical component at a node outside it is flagged as before but not
// written to col_weight. With `within` (a solution's reach), the sliding
// surface is read only there and taken as the ground elsewhere, as a
// solution over a reach finds it: a search's trial holds its own surface
// within its box only.
void apply_external_forces(State& st, const ColumnContext& ctx, const ColumnModelVariant& v, PassSums& sums,
                           const ColumnReach* reach = nullptr, const ColumnReach* within = nullptr);

// Writes the pass totals into the program-wide results.
void store_pass_totals(State& st, const PassSums& sums, const ColumnModelVariant& v);

// ---- One active column, first iteration of a pass --------------------------------

struct ColumnBase {
    float zs = 0, zg = 0, h = 0;                            // sliding surface, ground, height
    float y = 0;                                            // node Y
    double tan_ax = 0, tan_ay = 0, cos_ay = 1, sin_ay = 0;  // from the slopes
    float cos_delta = 1;                                    // cosine of the true dip of the base
    float normal_x = 0;                                     // X component of the base normal per unit normal force
    float area = 0;                                         // true base area
    int base_layer = 1;                                     // layer holding the base
    double sigma_v = 0;                                     // total vertical stress at the base
    float weight = 0;                                       // W: external vertical loads + soil
    int material = 1;                                       // strength material
    float pore_pressure = 0;
    float arm_y = 0;  // Y - Yc
};

// The base of one active column is worked out by column_base_of
// (analysis/column_base.h).

// The strength material: the base layer k, or discontinuity d of the node when
// d names a defined discontinuity and layer k has some strength of its own.
int strength_material(const State& st, const ColumnContext& ctx, int base_layer, int discontinuity);

// Shear strength on the base.
struct ColumnStrength {
    float phi = 0;       // friction angle, radians (col_friction_angle)
    float cohesion = 0;  // col_cohesion
};

// Strength of material m on a base whose true dip has cosine cos_delta, under
// the normal stress sigma (used by a non-linear material only).
ColumnStrength column_strength(const State& st, int m, float cos_delta, float sigma);

// Starting normal stress of a non-linear base: W x lateral_factor x cos ax x
// cos ay / A (the lateral load factor is 1 where the solver has none).
float nonlinear_normal_estimate(const ColumnBase& b, double lateral_factor);

// Lever arms about the axis of rotation.
struct LeverArms {
    double normal = 0;      // aN = ay cos ay - dz sin ay
    double shear = 0;       // aS = ay sin ay + dz cos ay
    double earthquake = 0;  // aE = dz - h/2
};
inline LeverArms lever_arms(const ColumnContext& ctx, const ColumnBase& b) {
    LeverArms a;
    const double dz = static_cast<double>(ctx.zc) - static_cast<double>(b.zs);
    const double ay = b.arm_y;
    a.normal = ay * b.cos_ay - dz * b.sin_ay;
    a.shear = ay * b.sin_ay + dz * b.cos_ay;
    a.earthquake = dz - static_cast<double>(b.h) / 2.0;
    return a;
}

// Adds an active column to the pass totals.
inline void add_column_to_pass(PassSums& sums, const ColumnBase& b, const ColumnContext& ctx,
                               const ColumnModelVariant& v) {
    const double w = b.weight;
    sums.slide_weight += w;
    if (v.lateral_quantities) {
        if (b.tan_ax > 0.0) {
            sums.lateral_positive += w * b.tan_ax;
            sums.positive_lateral_weight += w;
        } else if (b.tan_ax == 0.0) {
            sums.zero_lateral_weight += w;
        } else {
            sums.lateral_negative += w * b.tan_ax;
        }
    }
    sums.sliding_surface_area += b.area;
    sums.slide_volume += static_cast<double>(b.h) * ctx.plan_area;
}

// A column whose base has neither friction nor cohesion is water standing
// against the slide, when its material m is without strength by its own entered
// values. A strength that a guard set to 0 (a non-linear material below the
// start of its curve or without a uniaxial strength, an anisotropic one with
// only one of a pair entered) is a base without strength, not water.
bool is_toe_water(const State& st, int m, const ColumnStrength& s);

// The nodes a solution raised to the ground (toe water), with their elevations
// before, so that the solution can give the built surface back when it ends.
class RaisedNodes {
public:
    void reserve(std::size_t n) { nodes_.reserve(n); }
    // Forgets the recorded nodes without putting anything back.
    void forget() { nodes_.clear(); }
    void record(int i, int j, float elevation) { nodes_.push_back({i, j, elevation}); }
    // Puts the recorded elevations back into the sliding surface and forgets them.
    void restore(State& st);

private:
    struct Node {
        int i, j;
        float elevation;
    };
    std::vector<Node> nodes_;
};

// Turns an active water column into the toe water thrust of its row: the
// sliding surface at the node is raised to the ground (recorded in `raised`),
// row_toe_thrust(i) = -h^2 x unit weight of m x grid_dx / 2, acting at
// zs + h/3 and at the column's Y. When `soil_before` (an active column that is
// not water came earlier in the row) and `warn_head_submerged`, the
// head-submerged warning is appended.
void convert_toe_water(State& st, const ColumnContext& ctx, const ColumnBase& b, int i, int j, int m, bool soil_before,
                       bool warn_head_submerged, RaisedNodes& raised);

// Zeroes the per-column results of an inactive column (col_base_material keeps
// its value). A value whose bits are all zero already is left unwritten, so
// that the pages of arrays never written stay untouched.
void clear_inactive_column(State& st, int i, int j);
// The same for columns first..last of row i, with the same result: each array's
// stretch is looked at first and written only when it holds something.
void clear_inactive_columns(State& st, int i, int first, int last);

// Adds the toe and tension-crack water thrusts of row i to the pass sums.
void add_row_water_thrusts(const State& st, const ColumnContext& ctx, const ColumnModelVariant& v, int i,
                           PassSums& sums);

// The rows other than first_row..last_row (the rows a pass walks, within the
// grid; none when last_row < first_row) whose water thrusts the pass adds, in
// their order, for a pass that visits only the rows it walks: a
// row outside adds its thrusts as every row does, but of a stretch of rows
// next to each other whose thrusts are the same zeros (bit for bit) only the
// first is listed, as adding such a zero again changes no sum. Reads the
// thrusts as they stand: list them after the solution cleared its toe water.
// `rows` keeps its room; throws std::bad_alloc when it must grow.
void list_outside_thrust_rows(const State& st, const ColumnContext& ctx, int first_row, int last_row,
                              std::vector<int>& rows);

// Colour numbers of the plan of active columns, converted from the stored colour
// texts (decimal text of red + 256 green + 65536 blue) once per solution.
struct ColumnColours {
    std::array<long, 52> layer{};  // layer_colours 0..51
    long water = 0;                // piezo_colours(13)
};
void load_column_colours(const State& st, ColumnColours& colours);

// Colour of an active column: the base layer's, the discontinuity's where the
// node has one, the water colour where the base layer is water.
long column_colour(const State& st, const ColumnContext& ctx, const ColumnColours& colours, int base_layer,
                   int discontinuity);

}  // namespace vek
