// The veil's alpha from the "trail" value: truncated toward zero to an int. A settings file can
// hold any float, so NaN gives 0 and values beyond the int range saturate instead of being
// undefined behaviour.
#pragma once

#include <climits>
#include <cmath>

inline int veilAlpha(float trail) {
  if (std::isnan(trail)) return 0;
  if (trail >= 2147483648.0f) return INT_MAX;
  if (trail <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(trail);
}
