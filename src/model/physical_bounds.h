#pragma once
// The values no soil, rock or load of a real slope can have. The input data
// check refuses them before every solution and search, and the windows where
// they are typed refuse them there, with the same bounds.
//
//  - friction angles: 0 to 90 degrees (90 is a Hard Layer's angle; a layer
//    steeper than 80 degrees counts as hard when the surface is built);
//  - cohesions and the unit weights of water, hard and water layers: not
//    negative (soils also need a positive unit weight, a test of its own);
//  - the pore pressure ratio: 0 to 1 (above 1 the water would carry more than
//    the whole weight above the base);
//  - the horizontal earthquake acceleration: 0 to 5 times g (it acts in the
//    direction of sliding; 5 g is beyond any ground acceleration recorded);
//  - the water in the tension crack: 0 to 100 percent of its height; the depth
//    of a crack given by its depth: not negative.
// No upper bound is set where a real slope has none (cohesions of rock,
// unit weights of the thin heavy layers that stand for a surcharge, forces).
#include <limits>
#include <string>

#include "platform/numtext.h"

namespace vek {

struct ValueBound {
    double low;
    double high;
    const char* range;  // how a message states it: "0 to 90 degrees"

    bool holds(double v) const { return v >= low && v <= high; }
};

inline constexpr double kNoUpperBound = std::numeric_limits<double>::infinity();

inline constexpr ValueBound kFrictionAngleBound{0, 90, "0 to 90 degrees"};
inline constexpr ValueBound kNotNegativeBound{0, kNoUpperBound, "0 or more"};
inline constexpr ValueBound kPoreRatioBound{0, 1, "0 to 1"};
inline constexpr ValueBound kEarthquakeBound{0, 5, "0 to 5"};
inline constexpr ValueBound kCrackWaterBound{0, 100, "0 to 100 percent"};

// "<what> <value> is out of range (<range>)", the value as plain number text:
// "the friction angle 225 is out of range (0 to 90 degrees)".
inline std::string out_of_bound_text(const std::string& what, float value, const ValueBound& b) {
    return what + " " + plain_text(value) + " is out of range (" + b.range + ")";
}

}  // namespace vek
