#pragma once
// Every 4-byte value of the project, found through its field table
// (model/project_fields.h, which names every field of ModelState): a scalar
// float is one value, a fixed array of floats each of its elements. Tests walk
// them to fill a project with values no short text carries and to compare two
// projects value by value, so that a field added to the project is walked
// without a list kept here.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/project_fields.h"
#include "model/state.h"
#include "platform/numtext.h"

namespace vek::test {

// One 4-byte value: its field's name, the element's place in the field's
// storage (0 for a scalar), and the value.
using FloatVisitor = std::function<void(const char* field, std::size_t element, float& value)>;

namespace project_floats_detail {

inline void walk(const char* name, float& v, const FloatVisitor& visit) { visit(name, 0, v); }
template <std::size_t N, bool OwnPages>
void walk(const char* name, FixedStorage<float, N, OwnPages>& s, const FloatVisitor& visit) {
    for (std::size_t k = 0; k < N; ++k) visit(name, k, s[k]);
}
template <int U>
void walk(const char* name, Fixed1<float, U>& a, const FloatVisitor& visit) {
    walk(name, a.v, visit);
}
template <int U1, int U2>
void walk(const char* name, Fixed2<float, U1, U2>& a, const FloatVisitor& visit) {
    walk(name, a.v, visit);
}
template <int U1, int U2, int U3>
void walk(const char* name, Fixed3<float, U1, U2, U3>& a, const FloatVisitor& visit) {
    walk(name, a.v, visit);
}
// Every other kind of field holds no 4-byte value.
template <class T>
void walk(const char*, T&, const FloatVisitor&) {}

}  // namespace project_floats_detail

// Visits every 4-byte value of the project's fields (not its grid arrays), in
// the order of the field table.
inline void for_each_float(ModelState& st, const FloatVisitor& visit) {
#define VEK_WALK_FLOATS(name, role) project_floats_detail::walk(#name, st.name, visit);
    VEK_MODEL_FIELDS(VEK_WALK_FLOATS)
#undef VEK_WALK_FLOATS
}

// Whether seven significant digits (number text) carry the value: read back,
// they give it again.
inline bool seven_digits_carry(float v) {
    const std::optional<float> back = strict_float(number_text(v));
    return back && std::bit_cast<std::uint32_t>(*back) == std::bit_cast<std::uint32_t>(v);
}

// The n-th of a run of values, each of which seven digits do not carry: map
// coordinates, elevations, small and negative numbers, each nudged to a float
// of its own and then on until seven digits miss it.
inline float value_seven_digits_miss(std::size_t n) {
    static constexpr float kBases[] = {5123456.5f, 345678.25f, 1234.5678f, 0.123456789f, -98.7654321f, 3.0e-5f};
    float v = kBases[n % std::size(kBases)];
    for (std::size_t k = 0; k < n / std::size(kBases) % 64; ++k) v = std::nextafter(v, 2 * v);
    while (seven_digits_carry(v)) v = std::nextafter(v, 2 * v);
    return v;
}

}  // namespace vek::test
