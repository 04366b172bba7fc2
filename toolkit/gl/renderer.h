// The fixed-function OpenGL renderer: the current drawing style with its stack, the screen set-up
// (window pixels, origin top-left, y down), the start and end of a frame, and clearing.
// It owns no window and makes no context current; until setup() runs it only records the style.
#pragma once

#include <memory>
#include <vector>

#include "gl/graphics.h"

class ofGLRenderer {
 public:
  ofGLRenderer() = default;
  ofGLRenderer(const ofGLRenderer&) = delete;
  ofGLRenderer& operator=(const ofGLRenderer&) = delete;

  // Called once the window's context is current and GL entry points are loaded: applies the
  // default style and makes the background colour the clear colour.
  void setup();
  bool isReady() const { return ready_; }

  // Viewport over the whole framebuffer; with background auto off, drawing goes into the front
  // buffer and nothing is cleared, otherwise into the back buffer, cleared first.
  void startRender(int framebufferWidth, int framebufferHeight);
  void finishRender();
  // Orthographic projection in window pixels: (0, 0) top-left, (width, height) bottom-right.
  void setupScreen(int width, int height);
  // Clears colour and depth to the given colour (components 0..255).
  void clear(const ofColor& color);

  const ofStyle& style() const { return style_; }
  void setStyle(const ofStyle& style);
  void pushStyle();
  void popStyle();

  void setColor(int r, int g, int b, int a);
  void setFill(bool fill) { style_.bFill = fill; }
  void setBlendMode(ofBlendMode mode);
  void setCircleResolution(int resolution);
  void setLineWidth(float width);
  void setBackgroundColor(const ofColor& color);
  void setBackgroundAuto(bool on) { backgroundAuto_ = on; }
  bool getBackgroundAuto() const { return backgroundAuto_; }

  void pushMatrix();
  void popMatrix();
  void translate(float x, float y, float z);
  void scale(float x, float y, float z);

  void drawRectangle(float x, float y, float w, float h);
  void drawCircle(float x, float y, float radius);
  void drawLine(float x1, float y1, float x2, float y2);
  // Filled as a convex fan when fill is on, else an open or closed line.
  void drawShape(const std::vector<glm::vec2>& points, bool close);
  void drawPolyline(const std::vector<glm::vec2>& points, bool close);

 private:
  void applyColor() const;
  void applyBlendMode() const;
  void drawVertices(unsigned mode, const std::vector<glm::vec2>& points) const;

  ofStyle style_;
  std::vector<ofStyle> styleStack_;
  bool backgroundAuto_ = true;
  bool ready_ = false;
  int circleTableResolution_ = 0;
  std::vector<glm::vec2> unitCircle_;
  mutable std::vector<glm::vec2> scratch_;
};

// The renderer that the drawing functions use: the current window's, or a detached one that only
// records the style when no window has set one (so style calls are safe without a context).
ofGLRenderer& ofGetGLRenderer();
void ofSetCurrentRenderer(std::shared_ptr<ofGLRenderer> renderer);
// Drops the renderer if it is the current one (a closing window calls this).
void ofReleaseCurrentRenderer(const ofGLRenderer* renderer);
