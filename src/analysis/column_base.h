#pragma once
// The base of one active column (column_base_of), defined here so that
// the walks of the solutions, which work it out for every active column, take
// it in line: nothing of it goes through memory between its steps, and the
// column costs no call.
#include <cmath>
#include <cstddef>

#include "analysis/column_model.h"
#include "analysis/node_layers.h"
#include "model/state.h"

namespace vek {

namespace column_base_steps {

// The bottom of layer 1 for a base above it that passes over it.
inline constexpr float kLowestBottom = -10000.0f;

// The layer holding a base at zs, walking down from the ground with top(k) the
// top of layer k (top(nl) is the ground), and the vertical stress at the base
// added to sigma. The bottom of a layer is the top of the next one down; the
// lowest layer goes on downward, so that a base at any depth below its top
// lies in it (with a bottom of its own there, a base below it would count the
// layer twice).
template <typename Top>
inline int walk_layers(const ColumnContext& ctx, float zs, double& sigma, Top top_of) {
    int k = 0;
    float top = top_of(ctx.nl);
    for (int layer = ctx.nl; layer >= 2; --layer) {
        const float bottom = top_of(layer - 1);
        if (zs == top || (bottom < zs && zs < top)) {
            k = layer;
            break;
        }
        sigma += ctx.unit_weight[static_cast<std::size_t>(layer)] * static_cast<double>(top - bottom);
        top = bottom;
    }
    if (k == 0) {
        // Not in a layer above: the lowest one, unless the base lies above its
        // top (above the ground, or no number), which passes over it too.
        if (!(zs <= top)) sigma += ctx.unit_weight[1] * static_cast<double>(top - kLowestBottom);
        k = 1;
    }
    sigma += ctx.unit_weight[static_cast<std::size_t>(k)] * static_cast<double>(top_of(k) - zs);
    return k;
}

// strength_material, in line.
inline int strength_material_of(const State& st, const ColumnContext& ctx, int base_layer, int discontinuity) {
    if (discontinuity > 0 && discontinuity <= ctx.nd &&
        (st.material_cohesion(base_layer) != 0.0f || st.material_friction_angle(base_layer) != 0.0f))
        return ctx.nl + discontinuity;
    return base_layer;
}

}  // namespace column_base_steps

// Base geometry, base layer and weight, strength material and pore pressure of
// column (i, j) (which must be active); col_weight(i, j) must hold the external
// loads of the pass. Writes col_base_dip_cosine, col_base_area,
// col_base_material, col_weight, col_pore_pressure and, with the lateral
// quantities, col_normal_component_x and col_moment_arm_y. A pore pressure that
// names no piezometric surface gives 0 and is reported through `bad_piezo`
// (which may be null).
inline void column_base_of(State& st, const ColumnContext& ctx, const ColumnModelVariant& v, const RowSurfaces& rs,
                           int i, int j, ColumnBase& b, bool* bad_piezo) {
    const auto& z = rs.z;
    const float zs = z[static_cast<std::size_t>(ctx.ns)][j];
    const float zg = z[static_cast<std::size_t>(ctx.nl)][j];
    const float h = zg - zs;
    const float y = node_y_of(ctx, j);

    // Base geometry, from the slopes of the surface (no angle): with
    // s = tan a, cos a = 1 / sqrt(1 + s^2) and sin a = s cos a. The true dip has
    // cos delta = 1 / sqrt(1 + sx^2 + sy^2), and the base over the plan area A
    // is A sqrt(1 - sin^2 ax sin^2 ay) / (cos ax cos ay) = A / cos delta. A
    // level direction (a slope of +0 or -0, every X slope of a two-dimensional
    // grid) has a tangent and sine of that zero and a cosine of 1.
    const std::size_t at = node_index(ctx, i, j);
    const double sx = st.col_base_slope_x.raw().data()[at];
    const double sy = st.col_base_slope_y.raw().data()[at];
    const double cos_ay = 1.0 / std::sqrt(1.0 + sy * sy);
    const double sin_ay = sy * cos_ay;
    const double secant_delta = std::sqrt(1.0 + sx * sx + sy * sy);
    const float cos_delta = static_cast<float>(1.0 / secant_delta);
    const float normal_x = static_cast<float>(static_cast<double>(cos_delta) * sx);
    const float area = static_cast<float>(static_cast<double>(ctx.plan_area) * secant_delta);

    // Base layer and vertical stress: walk down from the ground, reading the
    // layer tops from the node-major copy where there is one (the same values).
    double sigma = 0.0;
    int k = 0;
    if (rs.layers != nullptr) {
        const float* e = rs.layers + static_cast<std::size_t>(j) * static_cast<std::size_t>(ctx.nl);
        k = column_base_steps::walk_layers(ctx, zs, sigma, [e, nl = ctx.nl](int layer) { return e[nl - layer]; });
    } else {
        k = column_base_steps::walk_layers(ctx, zs, sigma,
                                           [&z, j](int layer) { return z[static_cast<std::size_t>(layer)][j]; });
    }
    float* const weight_at = st.col_weight.raw().data() + at;
    const float weight = static_cast<float>(static_cast<double>(*weight_at) + sigma * ctx.plan_area);

    // Strength material and pore pressure.
    const int m = column_base_steps::strength_material_of(st, ctx, k, st.col_discontinuity.raw().data()[at]);
    const float r = st.material_pore_pressure(m);
    double u = 0.0;
    if (r >= 0.0f) {
        u = static_cast<double>(r) * sigma;
    } else {
        const double p = ctx.piezo_number[static_cast<std::size_t>(m)];
        if (p >= 1.0 && p <= ctx.np) {
            const float zp = z[static_cast<std::size_t>(ctx.nl + static_cast<int>(p))][j];
            u = static_cast<double>(zp - zs) * ctx.gamma_w;
            if (u < 0.0) u = 0.0;  // never a suction
        } else if (bad_piezo != nullptr) {
            *bad_piezo = true;
        }
    }
    const float bbar = st.material_bbar(m);
    if (bbar != 0.0f && k < ctx.nl) {
        u += static_cast<double>(zg - z[static_cast<std::size_t>(ctx.nl - 1)][j]) *
             static_cast<double>(st.material_unit_weight(ctx.nl)) * static_cast<double>(bbar);
    }
    const float pore_pressure = static_cast<float>(u);
    const float arm_y = y - ctx.yc;

    b.zs = zs;
    b.zg = zg;
    b.h = h;
    b.y = y;
    b.tan_ax = sx;
    b.tan_ay = sy;
    b.cos_ay = cos_ay;
    b.sin_ay = sin_ay;
    b.cos_delta = cos_delta;
    b.normal_x = normal_x;
    b.area = area;
    b.base_layer = k;
    b.sigma_v = sigma;
    b.weight = weight;
    b.material = m;
    b.pore_pressure = pore_pressure;
    b.arm_y = arm_y;

    st.col_result_spans.mark(i, j);
    st.col_base_dip_cosine.raw().data()[at] = cos_delta;
    st.col_base_area.raw().data()[at] = area;
    st.col_base_material.raw().data()[at] = static_cast<float>(k);
    *weight_at = weight;
    st.col_pore_pressure.raw().data()[at] = pore_pressure;
    if (v.lateral_quantities) {
        st.col_normal_component_x.raw().data()[at] = normal_x;
        st.col_moment_arm_y.raw().data()[at] = arm_y;
    }
}

}  // namespace vek
