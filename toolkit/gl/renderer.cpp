// The fixed-function renderer over OpenGL 2.1: immediate-mode primitives through client vertex
// arrays, colour handed to GL as component / 255 (GL clamps it), alpha blending by default.
#include "gl/renderer.h"

#include <GL/glew.h>

#include <cmath>
#include <numbers>

#include "core/log.h"

namespace {
// Both are never destroyed: windows and images may still reach them while the process exits,
// in whatever order the other static objects go.
// The detached renderer is used while no window has set one; never set up, it issues no GL call.
ofGLRenderer& detachedRenderer() {
  static auto* renderer = new ofGLRenderer();
  return *renderer;
}
std::shared_ptr<ofGLRenderer>& currentRenderer() {
  static auto* current = new std::shared_ptr<ofGLRenderer>();
  return *current;
}
}  // namespace

ofGLRenderer& ofGetGLRenderer() {
  auto& current = currentRenderer();
  return current ? *current : detachedRenderer();
}

void ofSetCurrentRenderer(std::shared_ptr<ofGLRenderer> renderer) { currentRenderer() = std::move(renderer); }

void ofReleaseCurrentRenderer(const ofGLRenderer* renderer) {
  if (currentRenderer().get() == renderer) currentRenderer().reset();
}

void ofGLRenderer::setup() {
  ready_ = true;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  setStyle(style_);
}

void ofGLRenderer::startRender(int framebufferWidth, int framebufferHeight) {
  if (!ready_) return;
  glViewport(0, 0, framebufferWidth, framebufferHeight);
  if (backgroundAuto_) {
    glDrawBuffer(GL_BACK);
    clear(style_.bgColor);
  } else {
    glDrawBuffer(GL_FRONT);
  }
}

// Nothing to undo at the end of a frame: presentation is the window's.
void ofGLRenderer::finishRender() {}

void ofGLRenderer::setupScreen(int width, int height) {
  if (!ready_) return;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, static_cast<double>(width), static_cast<double>(height), 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void ofGLRenderer::clear(const ofColor& color) {
  if (!ready_) return;
  glClearColor(static_cast<float>(color.r) / 255.f, static_cast<float>(color.g) / 255.f,
               static_cast<float>(color.b) / 255.f, static_cast<float>(color.a) / 255.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofGLRenderer::setStyle(const ofStyle& style) {
  style_ = style;
  applyColor();
  applyBlendMode();
  if (ready_) glLineWidth(style_.lineWidth);
}

void ofGLRenderer::pushStyle() { styleStack_.push_back(style_); }

void ofGLRenderer::popStyle() {
  if (styleStack_.empty()) {
    ofLogWarning("ofGraphics") << "ofPopStyle(): no style left to pop";
    return;
  }
  ofStyle previous = styleStack_.back();
  styleStack_.pop_back();
  setStyle(previous);
}

void ofGLRenderer::setColor(int r, int g, int b, int a) {
  style_.color = ofColor{r, g, b, a};
  applyColor();
}

void ofGLRenderer::applyColor() const {
  if (!ready_) return;
  const ofColor& c = style_.color;
  glColor4f(static_cast<float>(c.r) / 255.f, static_cast<float>(c.g) / 255.f, static_cast<float>(c.b) / 255.f,
            static_cast<float>(c.a) / 255.f);
}

void ofGLRenderer::setBlendMode(ofBlendMode mode) {
  style_.blendingMode = mode;
  applyBlendMode();
}

void ofGLRenderer::applyBlendMode() const {
  if (!ready_) return;
  switch (style_.blendingMode) {
    case OF_BLENDMODE_DISABLED:
      glDisable(GL_BLEND);
      break;
    case OF_BLENDMODE_ALPHA:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case OF_BLENDMODE_ADD:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
  }
}

void ofGLRenderer::setCircleResolution(int resolution) {
  style_.circleResolution = resolution < 3 ? 3 : resolution;
}

void ofGLRenderer::setLineWidth(float width) {
  style_.lineWidth = width;
  if (ready_) glLineWidth(width);
}

void ofGLRenderer::setBackgroundColor(const ofColor& color) {
  style_.bgColor = color;
  if (ready_) {
    glClearColor(static_cast<float>(color.r) / 255.f, static_cast<float>(color.g) / 255.f,
                 static_cast<float>(color.b) / 255.f, static_cast<float>(color.a) / 255.f);
  }
}

void ofGLRenderer::pushMatrix() {
  if (ready_) glPushMatrix();
}

void ofGLRenderer::popMatrix() {
  if (ready_) glPopMatrix();
}

void ofGLRenderer::translate(float x, float y, float z) {
  if (ready_) glTranslatef(x, y, z);
}

void ofGLRenderer::scale(float x, float y, float z) {
  if (ready_) glScalef(x, y, z);
}

void ofGLRenderer::drawVertices(unsigned mode, const std::vector<glm::vec2>& points) const {
  if (!ready_ || points.empty()) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, sizeof(glm::vec2), points.data());
  glDrawArrays(mode, 0, static_cast<GLsizei>(points.size()));
  glDisableClientState(GL_VERTEX_ARRAY);
}

void ofGLRenderer::drawRectangle(float x, float y, float w, float h) {
  if (style_.rectMode == OF_RECTMODE_CENTER) {
    x -= w / 2.f;
    y -= h / 2.f;
  }
  scratch_.assign({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
  drawVertices(style_.bFill ? GL_TRIANGLE_FAN : GL_LINE_LOOP, scratch_);
}

void ofGLRenderer::drawCircle(float x, float y, float radius) {
  if (circleTableResolution_ != style_.circleResolution) {
    // The unit circle is recomputed only when the resolution changes.
    circleTableResolution_ = style_.circleResolution;
    unitCircle_.resize(static_cast<std::size_t>(circleTableResolution_));
    const double step = 2.0 * std::numbers::pi / circleTableResolution_;
    for (int i = 0; i < circleTableResolution_; ++i) {
      unitCircle_[static_cast<std::size_t>(i)] = {static_cast<float>(std::cos(step * i)),
                                                  static_cast<float>(std::sin(step * i))};
    }
  }
  scratch_.resize(unitCircle_.size());
  for (std::size_t i = 0; i < unitCircle_.size(); ++i) {
    scratch_[i] = {x + radius * unitCircle_[i].x, y + radius * unitCircle_[i].y};
  }
  drawVertices(style_.bFill ? GL_TRIANGLE_FAN : GL_LINE_LOOP, scratch_);
}

void ofGLRenderer::drawLine(float x1, float y1, float x2, float y2) {
  scratch_.assign({{x1, y1}, {x2, y2}});
  drawVertices(GL_LINES, scratch_);
}

void ofGLRenderer::drawShape(const std::vector<glm::vec2>& points, bool close) {
  if (style_.bFill) {
    drawVertices(GL_TRIANGLE_FAN, points);
  } else {
    drawPolyline(points, close);
  }
}

void ofGLRenderer::drawPolyline(const std::vector<glm::vec2>& points, bool close) {
  drawVertices(close ? GL_LINE_LOOP : GL_LINE_STRIP, points);
}
