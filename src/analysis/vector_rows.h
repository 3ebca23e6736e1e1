#pragma once
// Steps over rows of nodes taken several nodes at a time (four where the
// processor has AVX, else two with SSE2), each lane doing the scalar code's
// operations in its order: the square roots of SSE2 and AVX are rounded as the
// scalar one is (correctly), and nothing is fused, so every value is the
// scalar one to the last bit.

namespace vek {

// out[k] = sqrt(a - b[k]) for k = 0..n-1 (not a number where a - b[k] is
// below 0).
void square_roots_of_differences(double a, const double* b, int n, double* out);

}  // namespace vek
