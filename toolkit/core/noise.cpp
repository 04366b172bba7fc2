// 2-D simplex noise: a triangular lattice, three corners per point, each corner's hashed gradient
// weighted by (0.5 - r^2)^4. The shape and the hash (a permutation polynomial modulo 289 choosing
// one of 41 gradients) are those of the well-known GLSL formulation; what is ours is the arithmetic:
// everything up to the final value is done in double, and the cell is found by an exact floor, so a
// coordinate of a few billion (a float millisecond count after a month) still has its fraction.
// The batch kernel repeats the scalar function's double operations one for one in AVX registers, so
// each lane gives exactly the scalar result; keep the two in step.
#include "core/noise.h"

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

constexpr double kSkew = 0.36602540378443864676;    // (sqrt(3) - 1) / 2
constexpr double kUnskew = 0.21132486540518711775;  // (3 - sqrt(3)) / 6
constexpr double kFarCorner = 2.0 * kUnskew - 1.0;  // offset of the cell's far corner
// Below this the double floor, the products and the remainders below are exact.
constexpr double kLatticeLimit = 0x1p50;
constexpr double kInv289 = 1.0 / 289.0;
constexpr double kInv41 = 1.0 / 41.0;
constexpr double kNormA = 1.79284291400159;  // gradient normalisation, folded into the weight
constexpr double kNormB = 0.85373472095314;
constexpr double kScale = 130.0;

// v mod 289 for an integral v with |v| < kLatticeLimit.
int mod289(double v) {
  const long long r = static_cast<long long>(v) % 289;
  return static_cast<int>(r < 0 ? r + 289 : r);
}

int permute(int v) { return (34 * v + 1) * v % 289; }

// One corner's share: offset (dx, dy) from the corner, hash in 0..288.
double corner(double dx, double dy, int hash) {
  const int r = hash % 41;
  const double gx = static_cast<double>(2 * r - 41) * kInv41;
  const double h = std::fabs(gx) - 0.5;
  const double a = gx - (r <= 10 ? -1.0 : (r >= 31 ? 1.0 : 0.0));
  double w = 0.5 - (dx * dx + dy * dy);
  w = w > 0.0 ? w : 0.0;
  w = w * w;
  w = w * w;
  w = w * (kNormA - kNormB * (a * a + h * h));
  return w * (a * dx + h * dy);
}

}  // namespace

float ofSignedNoise(float x, float y) {
  const double X = x;
  const double Y = y;
  const double s = (X + Y) * kSkew;
  const double u = X + s;
  const double v = Y + s;
  if (!(std::fabs(u) < kLatticeLimit && std::fabs(v) < kLatticeLimit)) {
    return std::isnan(x) || std::isnan(y) ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
  }
  const double i = std::floor(u) + 0.0;  // + 0.0 turns -0 into +0
  const double j = std::floor(v) + 0.0;
  const double fu = u - i;  // exact
  const double fv = v - j;
  const double t = (fu + fv) * kUnskew;
  const double x0 = fu - t;
  const double y0 = fv - t;
  const bool lower = x0 > y0;  // which of the cell's two triangles
  const double i1 = lower ? 1.0 : 0.0;
  const double j1 = lower ? 0.0 : 1.0;
  const double x1 = (x0 - i1) + kUnskew;
  const double y1 = (y0 - j1) + kUnskew;
  const double x2 = x0 + kFarCorner;
  const double y2 = y0 + kFarCorner;
  const int ii = mod289(i);
  const int jj = mod289(j);
  const int h0 = permute(permute(jj) + ii);
  const int h1 = permute(permute(jj + (lower ? 0 : 1)) + ii + (lower ? 1 : 0));
  const int h2 = permute(permute(jj + 1) + ii + 1);
  const double n = (corner(x0, y0, h0) + corner(x1, y1, h1)) + corner(x2, y2, h2);
  return static_cast<float>(kScale * n);
}

float ofNoise(float x, float y) { return ofSignedNoise(x, y) * 0.5f + 0.5f; }

#if defined(__SSE2__)
namespace {

// Four lanes in AVX, chosen at run time. (Two lanes of SSE2 were measured no faster than the
// scalar function, so without AVX the batch is a loop over the scalar function.) The helpers are
// inlined into the one AVX function that uses them.
#define CAMP_AVX __attribute__((target("avx"), always_inline)) inline

// v mod m for integral v (|v| < 2^50): the quotient estimate may be one off either way, which one
// correction each way puts right; q * m and v - q * m are exact.
CAMP_AVX __m256d mod4(__m256d v, double m, double inverse) {
  const __m256d mm = _mm256_set1_pd(m);
  __m256d r = _mm256_sub_pd(v, _mm256_mul_pd(_mm256_floor_pd(_mm256_mul_pd(v, _mm256_set1_pd(inverse))), mm));
  r = _mm256_add_pd(r, _mm256_and_pd(_mm256_cmp_pd(r, _mm256_setzero_pd(), _CMP_LT_OQ), mm));
  return _mm256_sub_pd(r, _mm256_and_pd(_mm256_cmp_pd(r, mm, _CMP_GE_OQ), mm));
}

// The same for integral 0 <= v < 2^40, where the estimate is never one too large.
CAMP_AVX __m256d modSmall4(__m256d v, double m, double inverse) {
  const __m256d mm = _mm256_set1_pd(m);
  const __m256d r =
      _mm256_sub_pd(v, _mm256_mul_pd(_mm256_floor_pd(_mm256_mul_pd(v, _mm256_set1_pd(inverse))), mm));
  return _mm256_sub_pd(r, _mm256_and_pd(_mm256_cmp_pd(r, mm, _CMP_GE_OQ), mm));
}

CAMP_AVX __m256d permute4(__m256d v) {
  return modSmall4(
      _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(v, _mm256_set1_pd(34.0)), _mm256_set1_pd(1.0)), v), 289.0,
      kInv289);
}

CAMP_AVX __m256d corner4(__m256d dx, __m256d dy, __m256d hash) {
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d r = modSmall4(hash, 41.0, kInv41);
  const __m256d gx =
      _mm256_mul_pd(_mm256_sub_pd(_mm256_add_pd(r, r), _mm256_set1_pd(41.0)), _mm256_set1_pd(kInv41));
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
  const __m256d h = _mm256_sub_pd(_mm256_and_pd(gx, absMask), _mm256_set1_pd(0.5));
  const __m256d ox = _mm256_sub_pd(_mm256_and_pd(_mm256_cmp_pd(r, _mm256_set1_pd(31.0), _CMP_GE_OQ), one),
                                   _mm256_and_pd(_mm256_cmp_pd(r, _mm256_set1_pd(10.0), _CMP_LE_OQ), one));
  const __m256d a = _mm256_sub_pd(gx, ox);
  __m256d w = _mm256_sub_pd(_mm256_set1_pd(0.5), _mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)));
  w = _mm256_max_pd(w, _mm256_setzero_pd());
  w = _mm256_mul_pd(w, w);
  w = _mm256_mul_pd(w, w);
  w = _mm256_mul_pd(w, _mm256_sub_pd(_mm256_set1_pd(kNormA),
                                     _mm256_mul_pd(_mm256_set1_pd(kNormB),
                                                   _mm256_add_pd(_mm256_mul_pd(a, a), _mm256_mul_pd(h, h)))));
  return _mm256_mul_pd(w, _mm256_add_pd(_mm256_mul_pd(a, dx), _mm256_mul_pd(h, dy)));
}

CAMP_AVX __m256d noise4(__m256d X, __m256d Y) {
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d s = _mm256_mul_pd(_mm256_add_pd(X, Y), _mm256_set1_pd(kSkew));
  __m256d u = _mm256_add_pd(X, s);
  __m256d v = _mm256_add_pd(Y, s);
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
  const __m256d limit = _mm256_set1_pd(kLatticeLimit);
  const __m256d valid = _mm256_and_pd(_mm256_cmp_pd(_mm256_and_pd(u, absMask), limit, _CMP_LT_OQ),
                                      _mm256_cmp_pd(_mm256_and_pd(v, absMask), limit, _CMP_LT_OQ));
  u = _mm256_and_pd(u, valid);
  v = _mm256_and_pd(v, valid);
  const __m256d i = _mm256_add_pd(_mm256_floor_pd(u), _mm256_setzero_pd());
  const __m256d j = _mm256_add_pd(_mm256_floor_pd(v), _mm256_setzero_pd());
  const __m256d fu = _mm256_sub_pd(u, i);
  const __m256d fv = _mm256_sub_pd(v, j);
  const __m256d t = _mm256_mul_pd(_mm256_add_pd(fu, fv), _mm256_set1_pd(kUnskew));
  const __m256d x0 = _mm256_sub_pd(fu, t);
  const __m256d y0 = _mm256_sub_pd(fv, t);
  const __m256d lower = _mm256_cmp_pd(x0, y0, _CMP_GT_OQ);
  const __m256d i1 = _mm256_and_pd(lower, one);
  const __m256d j1 = _mm256_andnot_pd(lower, one);
  const __m256d x1 = _mm256_add_pd(_mm256_sub_pd(x0, i1), _mm256_set1_pd(kUnskew));
  const __m256d y1 = _mm256_add_pd(_mm256_sub_pd(y0, j1), _mm256_set1_pd(kUnskew));
  const __m256d x2 = _mm256_add_pd(x0, _mm256_set1_pd(kFarCorner));
  const __m256d y2 = _mm256_add_pd(y0, _mm256_set1_pd(kFarCorner));
  const __m256d ii = mod4(i, 289.0, kInv289);
  const __m256d jj = mod4(j, 289.0, kInv289);
  const __m256d pj = permute4(jj);
  const __m256d pj1 = permute4(_mm256_add_pd(jj, one));
  const __m256d pjMiddle = _mm256_blendv_pd(pj1, pj, lower);  // of jj + j1
  const __m256d h0 = permute4(_mm256_add_pd(pj, ii));
  const __m256d h1 = permute4(_mm256_add_pd(_mm256_add_pd(pjMiddle, ii), i1));
  const __m256d h2 = permute4(_mm256_add_pd(_mm256_add_pd(pj1, ii), one));
  const __m256d n =
      _mm256_add_pd(_mm256_add_pd(corner4(x0, y0, h0), corner4(x1, y1, h1)), corner4(x2, y2, h2));
  const __m256d value = _mm256_mul_pd(_mm256_set1_pd(kScale), n);
  const __m256d nan = _mm256_and_pd(_mm256_cmp_pd(X, Y, _CMP_UNORD_Q),
                                    _mm256_set1_pd(std::numeric_limits<double>::quiet_NaN()));
  return _mm256_or_pd(_mm256_and_pd(valid, value), _mm256_andnot_pd(valid, nan));
}

__attribute__((target("avx"))) void batchAvx(const float* xs, const float* ys, float* out,
                                             std::size_t count) {
  std::size_t k = 0;
  for (; k + 4 <= count; k += 4) {
    const __m256d X = _mm256_cvtps_pd(_mm_loadu_ps(xs + k));
    const __m256d Y = _mm256_cvtps_pd(_mm_loadu_ps(ys + k));
    _mm_storeu_ps(out + k, _mm256_cvtpd_ps(noise4(X, Y)));
  }
  if (k < count) {
    // The last one to three lookups, padded with zeros.
    float x[4] = {0, 0, 0, 0};
    float y[4] = {0, 0, 0, 0};
    float r[4];
    std::memcpy(x, xs + k, (count - k) * sizeof(float));
    std::memcpy(y, ys + k, (count - k) * sizeof(float));
    _mm_storeu_ps(
        r, _mm256_cvtpd_ps(noise4(_mm256_cvtps_pd(_mm_loadu_ps(x)), _mm256_cvtps_pd(_mm_loadu_ps(y)))));
    std::memcpy(out + k, r, (count - k) * sizeof(float));
  }
}

#undef CAMP_AVX

}  // namespace
#endif

bool ofNoiseHasWideLanes() {
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
#else
  return false;
#endif
}

void ofSignedNoiseBatch(const float* xs, const float* ys, float* out, std::size_t count, bool wideLanes) {
#if defined(__SSE2__)
  if (wideLanes && ofNoiseHasWideLanes()) {
    batchAvx(xs, ys, out, count);
    return;
  }
#else
  (void)wideLanes;
#endif
  for (std::size_t k = 0; k < count; ++k) out[k] = ofSignedNoise(xs[k], ys[k]);
}

void ofSignedNoiseBatch(const float* xs, const float* ys, float* out, std::size_t count) {
  static const bool wide = ofNoiseHasWideLanes();
  ofSignedNoiseBatch(xs, ys, out, count, wide);
}
