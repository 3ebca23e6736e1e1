/*
 * Works out sqrt(a - b[k]) over an array in stages: four elements at a time with AVX when the
 * processor reports it at run time, then pairs with SSE2, then one by one, each stage starting
 * where the last one stopped.
 */
#include "analysis/vector_rows.h"

#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vek {

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// Whether the processor (and the system) runs AVX instructions; asked once.
bool processor_has_avx() {
    // The function-local static runs the check once; later calls only read the stored answer.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return has;
}

// Returns the first index it left undone. For example, with n = 7 from k = 0 it does 0 to 3 and
// returns 4; SSE2 then does 4 and 5, and the scalar loop does 6.
[[gnu::target("avx")]] int square_roots_by_four(double a, const double* b, int k, int n, double* out) {
    const __m256d av = _mm256_set1_pd(a);
    for (; k + 4 <= n; k += 4) _mm256_storeu_pd(out + k, _mm256_sqrt_pd(_mm256_sub_pd(av, _mm256_loadu_pd(b + k))));
    return k;
}
#endif

}  // namespace

void square_roots_of_differences(double a, const double* b, int n, double* out) {
    int k = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (processor_has_avx()) k = square_roots_by_four(a, b, k, n, out);
#endif
#if defined(__SSE2__)
    const __m128d av = _mm_set1_pd(a);
    for (; k + 2 <= n; k += 2) _mm_storeu_pd(out + k, _mm_sqrt_pd(_mm_sub_pd(av, _mm_loadu_pd(b + k))));
#endif
    for (; k < n; ++k) out[k] = std::sqrt(a - b[k]);
}

}  // namespace vek
