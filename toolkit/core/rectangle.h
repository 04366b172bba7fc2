// An axis-aligned rectangle in window pixels: top-left corner and size.
#pragma once

struct ofRectangle {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  ofRectangle() = default;
  ofRectangle(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

  float getLeft() const { return width < 0 ? x + width : x; }
  float getRight() const { return width < 0 ? x : x + width; }
  float getTop() const { return height < 0 ? y + height : y; }
  float getBottom() const { return height < 0 ? y : y + height; }
  // Strictly inside: a point on an edge is outside.
  bool containsStrictly(float px, float py) const {
    return px > getLeft() && px < getRight() && py > getTop() && py < getBottom();
  }
  bool operator==(const ofRectangle&) const = default;
};
