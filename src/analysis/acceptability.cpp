/*
 * Turns the interslice results of a Spencer or Morgenstern-Price solution into acceptability
 * indices. face_stress spreads an effective interslice force over a face as a linear stress;
 * load_vertical_strengths caches each layer's vertical cohesion and tan phi, which
 * face_vertical_strength then sums up through the layers above a column base. AcceptabilityIndices
 * gathers volume-weighted sums during the final iteration, and store turns them into per cent
 * values in the State, so load_vertical_strengths must run before any face_vertical_strength call
 * and reset before the sums.
 */
#include "analysis/acceptability.h"

#include <algorithm>
#include <cmath>

#include "model/state.h"

namespace vek {

FaceStress face_stress(double effective_force, double h, bool has_ratio, double ratio) {
    FaceStress s;
    // A negative force or a zero height gives the all-zero stress: no gradient, so no strength
    // from friction.
    if (effective_force < 0.0 || h == 0.0) return s;
    if (has_ratio && ratio >= 0.3333 && ratio < 0.5) {
        // The mean of top and base stays E' / h, so the resultant is unchanged. With E' = 30, h =
        // 10, r = 0.4: top = 18 * 0.067 = 1.206, base = 6 - 1.206 = 4.794, gradient = 0.3588.
        s.top = 6.0 * effective_force / h * (ratio - 0.333);
        s.base = 2.0 * effective_force / h - s.top;
    } else {
        s.base = s.top = effective_force / h;
    }
    s.gradient = (s.base - s.top) / h;
    return s;
}

void load_vertical_strengths(const State& st, VerticalStrengths& v) {
    // Clamped to the 101-slot arrays, which are indexed from 1 (slot 0 unused).
    v.layers = std::clamp<int>(st.layer_count, 0, 100);
    v.cohesion.fill(0.0);
    v.tan_phi.fill(0.0);
    for (int m = 1; m <= v.layers; ++m) {
        v.cohesion[static_cast<std::size_t>(m)] = st.material_cohesion_vertical(m);
        v.tan_phi[static_cast<std::size_t>(m)] =
            std::tan(static_cast<double>(st.deg_to_rad * st.material_friction_angle_vertical(m)));
    }
}

namespace {

// Over the layers from the base layer up to the ground, with top(m) the top of
// layer m.
template <typename Top>
double vertical_strength(const VerticalStrengths& v, int base_layer, float zs, const FaceStress& stress, double dx,
                         Top top) {
    // With no layers the loop never runs and the strength is 0.
    const int first = std::clamp(base_layer, 1, std::max(v.layers, 1));
    double strength = 0.0;
    for (int m = first; m <= v.layers; ++m) {
        // Heights are measured up from zs: the base layer starts at the sliding surface, each
        // higher one at the top of the layer below.
        const double zb = m == first ? 0.0 : static_cast<double>(top(m - 1) - zs);
        const double zt = static_cast<double>(top(m) - zs);
        // The stress at the layer's mid-height, decreasing upward from the base value.
        const double mean = stress.base - stress.gradient * (zb + zt) / 2.0;
        const auto k = static_cast<std::size_t>(m);
        // With cohesion 10, dx 2, tan phi 0.5, mean 4 and a thickness of 3: (20 + 2) * 3 = 66.
        strength += (v.cohesion[k] * dx + v.tan_phi[k] * mean) * (zt - zb);
    }
    return strength;
}

}  // namespace

double face_vertical_strength(const State& st, const VerticalStrengths& v, int i, int j, int base_layer, float zs,
                              const FaceStress& stress, double dx) {
    return vertical_strength(v, base_layer, zs, stress, dx, [&](int m) { return st.surface_elevation(i, j, m); });
}

double face_vertical_strength(const VerticalStrengths& v, const float* tops, int base_layer, float zs,
                              const FaceStress& stress, double dx) {
    // tops[0] is the ground (layer nl), so with nl = 4 layer 1 reads tops[3].
    return vertical_strength(v, base_layer, zs, stress, dx, [tops, nl = v.layers](int m) { return tops[nl - m]; });
}

void AcceptabilityIndices::add_thrust_ratio(double r, double volume) {
    // Only ratios in [0, 1] enter the average, the range and the acceptable volume.
    if (r >= 0.0 && r <= 1.0) {
        acceptable_ += volume;
        ratio_sum_ += r;
        ++count_;
        min_ = std::min(min_, r);
        max_ = std::max(max_, r);
    }
    if (r > 0.333 && r < 0.667) middle_third_ += volume;
}

void AcceptabilityIndices::store(State& st, double slide_volume, bool thrust_line) const {
    const auto percent = [slide_volume](double v) {
        return slide_volume != 0.0 ? static_cast<float>(v / slide_volume * 100.0) : 0.0f;
    };
    // Reset first, so the thrust fields keep their reset values when thrust_line is false.
    store_reset_values(st);
    if (thrust_line) {
        // With no ratios counted, the average is 0 and min and max stay at 1e9 and -1e9.
        st.thrust_ratio_average = count_ > 0 ? static_cast<float>(ratio_sum_ / count_) : 0.0f;
        st.thrust_ratio_min = static_cast<float>(min_);
        st.thrust_ratio_max = static_cast<float>(max_);
        st.thrust_acceptable_percent = percent(acceptable_);
        st.thrust_middle_third_percent = percent(middle_third_);
    }
    st.thrust_negative_percent = percent(negative_);
    st.vertical_strength_exceeded_percent = percent(exceeded_);
}

void AcceptabilityIndices::store_reset_values(State& st) {
    st.thrust_ratio_average = 0.0f;
    st.thrust_ratio_min = 1e9f;
    st.thrust_ratio_max = -1e9f;
    st.thrust_acceptable_percent = 0.0f;
    st.thrust_middle_third_percent = 0.0f;
    st.thrust_negative_percent = 0.0f;
    st.vertical_strength_exceeded_percent = 0.0f;
}

}  // namespace vek
