#pragma once
// Acceptability indices of a Spencer or Morgenstern-Price solution: where the
// line of thrust lies in the columns (two-dimensional models only), how much of
// the sliding mass has a tensile effective interslice force, and how much would
// need more vertical shear strength on its column faces than the layers offer.
// Every index is gathered on the final iteration of a lambda trial, over the
// active columns whose head-side face is an interslice face, and weighted by
// the column volume h dx dy.
#include <array>

namespace vek {

struct State;

// Horizontal stress on a column face as a straight line over its height h: a
// force per unit height of the face, over the row width.
struct FaceStress {
    double base = 0;      // at the sliding surface
    double top = 0;       // at the ground
    double gradient = 0;  // (base - top) / h
};

// The stress of an effective interslice force E' on a face of height h: none
// when E' < 0; on a two-dimensional face whose thrust ratio r lies in
// 0.3333 <= r < 0.5, the trapezoid whose resultant E' acts at the line of
// thrust; otherwise uniform, E' / h.
FaceStress face_stress(double effective_force, double h, bool has_ratio, double ratio);

// The vertical shear strength values (cohesion and tan of the friction angle
// on a vertical plane) of every layer, taken once per solution.
struct VerticalStrengths {
    int layers = 0;
    std::array<double, 101> cohesion{};
    std::array<double, 101> tan_phi{};
};
void load_vertical_strengths(const State& st, VerticalStrengths& v);

// The vertical shear strength available on the head-side face of column (i, j)
// whose base lies in `base_layer` at elevation zs: over each layer from the
// base layer up to the ground, the layer's vertical cohesion over the face area
// of that layer plus tan(friction) times the mean horizontal stress over that
// part of the face. The stress is already a force per unit height over the row
// width, so only the cohesion is multiplied by the row width dx.
double face_vertical_strength(const State& st, const VerticalStrengths& v, int i, int j, int base_layer, float zs,
                              const FaceStress& stress, double dx);
// The same, with the layer tops of the column's node read from `tops`: the tops
// of layers v.layers (the ground) down to 1 side by side, as a node-major copy
// of the layers holds them (the same values as the surfaces).
double face_vertical_strength(const VerticalStrengths& v, const float* tops, int base_layer, float zs,
                              const FaceStress& stress, double dx);

// The sums of the indices over one final iteration.
class AcceptabilityIndices {
public:
    void reset() { *this = AcceptabilityIndices{}; }

    // A thrust-line ratio r on a face of a column of volume v.
    void add_thrust_ratio(double r, double volume);
    // A column whose effective interslice force is negative.
    void add_negative_thrust(double volume) { negative_ += volume; }
    // A column whose face lacks the vertical strength for its interslice shear.
    void add_strength_shortfall(double volume) { exceeded_ += volume; }

    // The completed indices in the state: the average ratio, the range and the
    // per cent values of `slide_volume` (0 when the slide has no volume). The
    // thrust-line values only for a two-dimensional model.
    void store(State& st, double slide_volume, bool thrust_line) const;

    // The values the indices hold before any is found: average 0, range 1e9 to
    // -1e9, every per cent 0.
    static void store_reset_values(State& st);

    int ratio_count() const { return count_; }

private:
    double ratio_sum_ = 0;
    int count_ = 0;
    double min_ = 1e9, max_ = -1e9;
    double acceptable_ = 0, middle_third_ = 0, negative_ = 0, exceeded_ = 0;
};

}  // namespace vek
