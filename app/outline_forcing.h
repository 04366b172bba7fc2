// The second half of the frame update: the kept outlines become one list of window points, then
// every particle is pushed by those points and moved. It holds no state of its own between frames
// beyond reusable storage; it does not read the panel (the caller passes speed and noise).
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "particle.h"
#include "vision/blob.h"

// Clears pointList, then appends every point of the first nBlobs blobs, outline after outline,
// both axes scaled by the window width over captureWidth: (W * p) * (1 / captureWidth) in floats.
// Storage is reused, so a list no longer than before allocates nothing.
void buildPointList(const std::vector<ofxCvBlob>& blobs, int nBlobs, int captureWidth,
                    std::vector<glm::vec2>& pointList);

// The literal reading, kept as the reference the fast path is checked against: for each particle
// in turn, repel with its own copy of the list (one square root per point), then update.
void stepParticlesPlain(std::vector<Particle>& particles, const std::vector<glm::vec2>& pointList,
                        float speed, float noise);

// Steps the particles with results identical to stepParticlesPlain, bit for bit, but fast enough
// for tens of thousands of points. Keep one per application: its working storage is kept between
// frames, so once warmed up a frame allocates nothing.
class ParticleStepper {
 public:
  // Repel for every particle (each reads only its own position), then update in vector order. The
  // clock is read twice per particle, in the plain order, before any update; the noise of all the
  // lookups is then taken in one batch, since it depends on its two arguments alone.
  void stepParticles(std::vector<Particle>& particles, const std::vector<glm::vec2>& pointList, float speed,
                     float noise);
  // Only the repel half: every particle's repelForce, as Particle::repel would compute it.
  void repelParticles(std::vector<Particle>& particles, const std::vector<glm::vec2>& pointList);

  // Eight lanes in one AVX register where the processor has it, else two SSE2 halves; both give the
  // same bits. The update's noise is taken in AVX too, or one lookup at a time with SSE2. Tests and
  // benchmarks switch to compare the two; a request the processor cannot honour is ignored.
  static bool cpuHasWideLanes();
  void setWideLanes(bool on) { wideLanes_ = on && cpuHasWideLanes(); }
  bool wideLanes() const { return wideLanes_; }

  // A run of consecutive list points (or of blocks) and their bounding box.
  struct Block {
    float minX, maxX, minY, maxY;
    std::size_t begin, end;
  };

 private:
  void buildBlocks(const std::vector<glm::vec2>& pointList);
  void sortParticles(const std::vector<Particle>& particles);

  bool wideLanes_ = cpuHasWideLanes();
  std::vector<Block> blocks_;
  std::vector<Block> spans_;              // runs of blocks; begin and end count blocks
  std::vector<const Block*> candidates_;  // the blocks near the current group, in list order
  std::vector<std::uint64_t> order_;      // spatial key in the high half, particle index in the low half
  // Per particle k: entries 2k and 2k + 1 hold the x and the y lookup (seed, time, value).
  std::vector<float> noiseSeeds_, noiseTimes_, noiseValues_;
};
