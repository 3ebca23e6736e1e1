#include "analysis/admissible_factor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/solver_common.h"

namespace vek {

namespace {

// The first trial stands this share of `least` above it, clear of the column
// whose moment factor is zero there.
constexpr double kAboveLeast = 1e-3;

bool signs_differ(double a, double b) { return (a < 0.0) != (b < 0.0); }

enum class Closing { Accepted, NoRoot, Ended };

// Regula falsi in its Illinois form between the factors lo and hi, where
// resisting - F driving is h_lo and h_hi, of different signs.
Closing close_in(float lo, double h_lo, float hi, double h_hi, const std::function<FactorTrialResult(float)>& trial,
                 int& trials_left) {
    int kept_side = 0;  // -1: lo was kept by the last step, +1: hi was
    while (trials_left > 0) {
        const double a = lo, b = hi;
        double x = b - h_hi * (b - a) / (h_hi - h_lo);
        if (!(x > a && x < b)) x = (a + b) / 2.0;
        auto fs = static_cast<float>(x);
        if (!(fs > lo && fs < hi)) {
            // Rounded onto an end: the factor next to lo, if one lies between.
            fs = std::nextafter(lo, hi);
            if (!(fs < hi)) return Closing::NoRoot;
        }
        --trials_left;
        const FactorTrialResult r = trial(fs);
        if (!r.solved) return Closing::Ended;
        if (r.accepted) return Closing::Accepted;
        const double h = r.resisting - static_cast<double>(fs) * r.driving;
        if (std::isnan(h)) return Closing::NoRoot;
        if (signs_differ(h, h_lo)) {
            hi = fs;
            h_hi = h;
            if (kept_side == -1) h_lo /= 2.0;  // lo kept twice: its value halved
            kept_side = -1;
        } else {
            lo = fs;
            h_lo = h;
            if (kept_side == 1) h_hi /= 2.0;
            kept_side = 1;
        }
    }
    return Closing::NoRoot;
}

}  // namespace

bool find_admissible_factor(double least, const std::function<FactorTrialResult(float)>& trial) {
    if (!(least >= 0.0) || !std::isfinite(least)) return false;
    int trials_left = kMaxFactorTrials;
    auto fs = static_cast<float>(std::max(least * (1.0 + kAboveLeast), kLeastTrialFactor));
    if (!(static_cast<double>(fs) > least)) fs = std::nextafter(fs, std::numeric_limits<float>::infinity());
    bool have_before = false;
    float before = 0.0f;
    double h_before = 0.0;
    while (trials_left > 0 && static_cast<double>(fs) <= kLargestTrialFactor) {
        --trials_left;
        // A step is not taken for the root, however close its factor comes
        // back: at a small F the tolerance of 0.002 is a large share of it.
        const FactorTrialResult r = trial(fs);
        if (!r.solved) return false;
        const double h = r.resisting - static_cast<double>(fs) * r.driving;
        if (have_before && signs_differ(h_before, h) && !std::isnan(h)) {
            const Closing c = close_in(before, h_before, fs, h, trial, trials_left);
            if (c == Closing::Accepted) return true;
            if (c == Closing::Ended) return false;
            // Nothing to close in on (the sums jump there): the steps go on.
        }
        if (!std::isnan(h)) {
            before = fs;
            h_before = h;
            have_before = true;
        }
        if (static_cast<double>(fs) >= kLargestTrialFactor) break;
        const double at = fs;
        const double step = at < kFineStepsFrom || at >= kCoarseStepsFrom ? 2.0 : 1.25;
        fs = static_cast<float>(std::min(static_cast<double>(fs) * step, kLargestTrialFactor));
    }
    return false;
}

namespace {

// The least friction share of the kept columns, and whether each share is a
// number and each cos d above zero. The least of several values is the same
// whatever their order, and so is whether their sum is a number (one that is
// not makes it not one; the sum's own value is not used): the shares are taken
// two at a time in each of two pairs of lanes.
struct Shares {
    double least = 0;
    bool usable = true;
};

using Lanes = double __attribute__((vector_size(16)));

Shares shares_of(const BishopColumns& c) {
    const double* const share = c.friction_share.data();
    const float* const cos_delta = c.cos_delta.data();
    const std::size_t n = c.count;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    Lanes least_a = {kInf, kInf}, least_b = least_a, sum_a = {0.0, 0.0}, sum_b = sum_a;
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        Lanes a, b;
        std::memcpy(&a, share + k, sizeof a);
        std::memcpy(&b, share + k + 2, sizeof b);
        least_a = a < least_a ? a : least_a;
        least_b = b < least_b ? b : least_b;
        sum_a += a;
        sum_b += b;
    }
    double least = std::min(std::min(least_a[0], least_a[1]), std::min(least_b[0], least_b[1]));
    double sum = sum_a[0] + sum_a[1] + sum_b[0] + sum_b[1];
    for (; k < n; ++k) {
        least = share[k] < least ? share[k] : least;
        sum += share[k];
    }
    int not_above_zero = 0;
    for (std::size_t q = 0; q < n; ++q) not_above_zero |= cos_delta[q] > 0.0f ? 0 : 1;
    Shares s;
    s.least = least;
    s.usable = sum == sum && not_above_zero == 0;
    return s;
}

}  // namespace

double largest_zero_of_m_alpha(const BishopColumns& c) {
    const Shares s = shares_of(c);
    if (!s.usable) return std::numeric_limits<double>::infinity();
    return s.least < 0.0 ? -s.least : 0.0;
}

std::size_t first_m_alpha_not_above_zero(const BishopColumns& c, double a, double b) {
    // The moment factor as the iterations work it out (block_terms).
    const auto above_zero_at_both = [&c, a, b](std::size_t k) {
        const double cos_delta = c.cos_delta[k], share = c.friction_share[k];
        return (bishop_moment_factor(cos_delta, share, a) > 0.0) && (bishop_moment_factor(cos_delta, share, b) > 0.0);
    };
    // At factors above zero, with every cos d above zero, 1 + share / F only
    // grows with the share (rounded too): the least share answers for every
    // column. Otherwise, or where it is not above zero, the columns one by one.
    if (c.count == 0) return c.count;
    const Shares s = shares_of(c);
    if (s.usable && a > 0.0 && b > 0.0 && 1.0 + s.least / a > 0.0 && 1.0 + s.least / b > 0.0) return c.count;
    for (std::size_t k = 0; k < c.count; ++k)
        if (!above_zero_at_both(k)) return k;
    return c.count;
}

}  // namespace vek
