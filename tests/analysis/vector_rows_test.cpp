// Steps over a row taken several nodes at a time give each node the scalar
// step's value to the last bit.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/vector_rows.h"

namespace vek {
namespace {

// Every start and length over a row of awkward differences: zero (+0 and -0),
// subnormal, tiny and huge, the largest double, infinity, and below 0 (not a
// number, as the scalar square root gives it). The nodes after the stretch are
// left alone.
TEST(VectorRows, SquareRootsOfDifferencesAreTheScalarOnes) {
    const double inf = std::numeric_limits<double>::infinity();
    const double a = 4.0;
    const std::vector<double> b = {0.0,
                                   4.0,
                                   -0.0,
                                   3.999999999999999,
                                   4e-320,
                                   1e-300,
                                   -1e300,
                                   1.0 / 3.0,
                                   2.25,
                                   3.75,
                                   -std::numeric_limits<double>::max(),
                                   -inf,
                                   0.1,
                                   1e-17,
                                   5.0,
                                   3.0,
                                   -2.0};
    const int count = static_cast<int>(b.size());
    for (int from = 0; from <= count; ++from) {
        for (int n = 0; from + n <= count; ++n) {
            SCOPED_TRACE(testing::Message() << "from " << from << ", " << n << " nodes");
            std::vector<double> out(static_cast<std::size_t>(count) + 1, -7.0);
            square_roots_of_differences(a, b.data() + from, n, out.data() + from);
            for (int k = 0; k <= count; ++k) {
                const auto i = static_cast<std::size_t>(k);
                if (k < from || k >= from + n) {
                    EXPECT_EQ(out[i], -7.0) << "node " << k;
                    continue;
                }
                const double want = std::sqrt(a - b[i]);
                if (std::isnan(want)) EXPECT_TRUE(std::isnan(out[i])) << "node " << k;
                else
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(out[i]), std::bit_cast<std::uint64_t>(want)) << "node " << k;
            }
        }
    }
}

}  // namespace
}  // namespace vek
