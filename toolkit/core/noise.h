// Simplex noise (glm's), signed in about -1..1 and unsigned in 0..1.
#pragma once

float ofSignedNoise(float x, float y);
float ofNoise(float x, float y);
