// The particle step of one frame: 750 particles pushed by the outline points and moved, our path
// against the literal one (a copy of the list and a square root per point for every particle), on
// the same particles and points. The points are ten wandering closed outlines in capture pixels,
// scaled to a 1920-wide window the way a frame builds its list.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

#include "core/clock.h"
#include "core/noise.h"
#include "core/random.h"
#include "fake_window.h"
#include "outline_forcing.h"

namespace {

struct Field {
  std::vector<Particle> particles;
  std::vector<glm::vec2> points;
};

// Ten outlines of whole capture pixels (1..318, 1..238), jagged like a thresholded camera image.
std::vector<ofxCvBlob> outlines(int totalPoints) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<ofxCvBlob> blobs(10);
  for (int i = 0; i < 10; ++i) {
    ofxCvBlob& b = blobs[static_cast<std::size_t>(i)];
    const int count = totalPoints / 10 + (i < totalPoints % 10 ? 1 : 0);
    const float cx = 30.0f + 260.0f * unit(rng);
    const float cy = 30.0f + 180.0f * unit(rng);
    const float radius = 10.0f + 60.0f * unit(rng);
    const float phase = 6.2831853f * unit(rng);
    for (int k = 0; k < count; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(count);
      const float r = radius * (1.0f + 0.3f * std::sin(5.0f * a + phase) + 0.1f * std::sin(23.0f * a)) +
                      4.0f * (unit(rng) - 0.5f);
      const float x = std::clamp(std::round(cx + r * std::cos(a)), 1.0f, 318.0f);
      const float y = std::clamp(std::round(cy + r * std::sin(a)), 1.0f, 238.0f);
      b.points.push_back({x, y, 0.0f});
    }
    b.pointCount = count;
  }
  return blobs;
}

Field makeField(int totalPoints) {
  camp::testing::sizeWindow().set(1920, 1080);
  camp::testing::sizeWindow().logQueries = false;
  of::testing::setFixedElapsedTimeMillis(123456);
  ofSeedRandom(2024);
  Field f;
  f.particles.resize(750);
  for (Particle& p : f.particles) p.reset();
  buildPointList(outlines(totalPoints), 10, 320, f.points);
  return f;
}

double plainSeconds(const Field& field) {
  std::vector<Particle> work;
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    work = field.particles;
    const auto start = std::chrono::steady_clock::now();
    stepParticlesPlain(work, field.points, 2.5f, 0.255f);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Every iteration starts from the same particles (the copy is in both benchmarks).
void stepOurs(benchmark::State& state, bool wideLanes) {
  const Field field = makeField(static_cast<int>(state.range(0)));
  std::vector<Particle> work = field.particles;
  ParticleStepper stepper;
  stepper.setWideLanes(wideLanes);
  double ours = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work = field.particles;
    stepper.stepParticles(work, field.points, 2.5f, 0.255f);
    benchmark::DoNotOptimize(work.data());
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["points"] = static_cast<double>(field.points.size());
  state.counters["avx"] = stepper.wideLanes() ? 1 : 0;
  // How many times faster than the literal reading, measured in this same run.
  state.counters["x_plain"] = plainSeconds(field) / (ours / static_cast<double>(state.iterations()));
}

// Ours as the frame runs it: AVX where the processor has it.
void BM_StepParticles(benchmark::State& state) { stepOurs(state, ParticleStepper::cpuHasWideLanes()); }
// Ours on the x86-64 baseline alone.
void BM_StepParticles_Sse2(benchmark::State& state) { stepOurs(state, false); }

void BM_StepParticles_Plain(benchmark::State& state) {
  const Field field = makeField(static_cast<int>(state.range(0)));
  std::vector<Particle> work = field.particles;
  for (auto _ : state) {
    work = field.particles;
    stepParticlesPlain(work, field.points, 2.5f, 0.255f);
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["points"] = static_cast<double>(field.points.size());
}

// The 1500 noise lookups of one update (seeds and a clock of 13 hours), in one batch against one
// scalar call each.
struct NoiseArgs {
  std::vector<float> seeds, times;
};
NoiseArgs noiseArgs() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> seed(-1000.0f, 1000.0f);
  NoiseArgs a;
  for (int i = 0; i < 1500; ++i) {
    a.seeds.push_back(seed(rng));
    a.times.push_back(46800000.0f);
  }
  return a;
}

void noiseBatch(benchmark::State& state, bool wideLanes) {
  const NoiseArgs a = noiseArgs();
  std::vector<float> out(a.seeds.size());
  for (auto _ : state) {
    ofSignedNoiseBatch(a.seeds.data(), a.times.data(), out.data(), out.size(), wideLanes);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["avx"] = wideLanes && ofNoiseHasWideLanes() ? 1 : 0;
}
void BM_NoiseBatch(benchmark::State& state) { noiseBatch(state, ofNoiseHasWideLanes()); }

void BM_NoiseBatch_Plain(benchmark::State& state) {
  const NoiseArgs a = noiseArgs();
  std::vector<float> out(a.seeds.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = ofSignedNoise(a.seeds[i], a.times[i]);
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(BM_NoiseBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoiseBatch_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepParticles)->Arg(0)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepParticles_Sse2)->Arg(0)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepParticles_Plain)->Arg(0)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
