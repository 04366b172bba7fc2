// Noise over glm::simplex.
#include "core/noise.h"

#include <glm/gtc/noise.hpp>

float ofSignedNoise(float x, float y) { return glm::simplex(glm::vec2(x, y)); }
float ofNoise(float x, float y) { return glm::simplex(glm::vec2(x, y)) * 0.5f + 0.5f; }
