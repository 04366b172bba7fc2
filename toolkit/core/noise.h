// 2-D simplex noise, signed in about -1..1 and unsigned in 0..1, and a batch form of the signed
// noise for many lookups at once. The lattice arithmetic is done in double, so the noise keeps its
// character at coordinates as large as a float millisecond count after weeks of running.
#pragma once

#include <cstddef>

// Simplex noise at (x, y); a function of its two arguments alone. NaN in either gives NaN; where
// the lattice can no longer be resolved (beyond about 2^49 in either coordinate, infinities
// included) it gives 0.
float ofSignedNoise(float x, float y);
float ofNoise(float x, float y);  // ofSignedNoise(x, y) * 0.5 + 0.5

// out[i] = ofSignedNoise(xs[i], ys[i]) for i < count, bit for bit: four lookups per instruction in
// AVX where the processor has it, else one by one. The arrays may not overlap out.
void ofSignedNoiseBatch(const float* xs, const float* ys, float* out, std::size_t count);
// The same with the kernel chosen by the caller: wideLanes asks for AVX, and is ignored where the
// processor lacks it; without it the lookups are made one by one. Tests and benchmarks use it to
// compare the two.
void ofSignedNoiseBatch(const float* xs, const float* ys, float* out, std::size_t count, bool wideLanes);
bool ofNoiseHasWideLanes();
