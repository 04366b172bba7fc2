// Random numbers over the C library's rand(), seeded once with srand at the first window creation.
// Every call makes exactly one draw. Tests may script the values rand() would give.
#pragma once

#include <functional>

void ofSeedRandom();               // srand from the millisecond tick
void ofSeedRandom(unsigned seed);  // srand(seed)
void ofInitRandomEngine();         // ofSeedRandom(): rand() is the only engine here

// Uniform from the smaller to the larger argument, the larger excluded; one draw.
float ofRandom(float x, float y);
float ofRandom(float max);  // ofRandom(0, max)
float ofRandomf();          // ofRandom(-1, 1)
float ofRandomuf();         // ofRandom(0, 1)
float ofRandomWidth();      // ofRandom(0, ofGetWidth())
float ofRandomHeight();     // ofRandom(0, ofGetHeight())

namespace of::testing {
// While set, draws come from this source (values in 0..RAND_MAX) instead of rand().
void setRandomSource(std::function<int()> source);
}  // namespace of::testing
