// One outline found by the contour finder: its vertices in capture pixels, area and bounds.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "core/rectangle.h"

class ofxCvBlob {
 public:
  float area = 0;    // never negative
  float length = 0;  // perimeter of the outline
  ofRectangle boundingRect;
  glm::vec3 centroid{0, 0, 0};
  bool hole = false;
  std::vector<glm::vec3> points;  // (column, row, 0), in tracing order, first not repeated
  int pointCount = 0;             // points.size()
};
