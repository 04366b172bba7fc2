// The fixed-function renderer over OpenGL 2.1: primitives through client vertex arrays, colour
// handed to GL as component / 255 (GL clamps it), alpha blending by default. Filled shapes are
// triangle fans, gathered into draws of one list of the fans' triangles each, split as GL splits
// a fan (see renderer.h for which fans share a draw). GL state is set only when it differs from
// what GL was last told.
#include "gl/renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <limits>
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
void sendBlendMode(ofBlendMode mode) {
  switch (mode) {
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

ofGLRenderer::~ofGLRenderer() {
  // The context may be gone or belong to another window by now: let go of the kept textures
  // without deleting them (a context takes its textures with it).
  ready_ = false;
  for (auto& kept : kept_) kept.second->abandon();
}

void ofGLRenderer::setup() {
  ready_ = true;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  glTexturing_ = false;
  glTexture_ = 0;
  glEnableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glPositions_ = nullptr;
  glTexCoords_ = nullptr;
  glColor_ = style_.color;
  glColorKnown_ = true;
  glDisableClientState(GL_COLOR_ARRAY);
  glColorArrayOn_ = false;
  glColors_ = nullptr;
  glColor4f(static_cast<float>(glColor_.r) / 255.f, static_cast<float>(glColor_.g) / 255.f,
            static_cast<float>(glColor_.b) / 255.f, static_cast<float>(glColor_.a) / 255.f);
  glBlend_ = style_.blendingMode;
  sendBlendMode(glBlend_);
  glLineWidth_ = style_.lineWidth;
  glLineWidth(style_.lineWidth);
}

void ofGLRenderer::startRender(int framebufferWidth, int framebufferHeight) {
  if (!ready_) return;
  flush();
  glViewport(0, 0, framebufferWidth, framebufferHeight);
  if (backgroundAuto_) {
    glDrawBuffer(GL_BACK);
    clear(style_.bgColor);
  } else {
    glDrawBuffer(GL_FRONT);
  }
}

// Presentation is the window's; the frame's drawing only has to reach GL.
void ofGLRenderer::finishRender() { flush(); }

void ofGLRenderer::setupScreen(int width, int height) {
  if (!ready_) return;
  flush();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, static_cast<double>(width), static_cast<double>(height), 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void ofGLRenderer::clear(const ofColor& color) {
  if (!ready_) return;
  flush();
  glClearColor(static_cast<float>(color.r) / 255.f, static_cast<float>(color.g) / 255.f,
               static_cast<float>(color.b) / 255.f, static_cast<float>(color.a) / 255.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofGLRenderer::setBatching(bool on) {
  flush();
  batching_ = on;
}

// Style changes only record the style: colour, blending and line width reach GL with the next
// draw that uses them.
void ofGLRenderer::setStyle(const ofStyle& style) { style_ = style; }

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

void ofGLRenderer::setColor(int r, int g, int b, int a) { style_.color = ofColor{r, g, b, a}; }

void ofGLRenderer::setBlendMode(ofBlendMode mode) { style_.blendingMode = mode; }

void ofGLRenderer::setCircleResolution(int resolution) {
  style_.circleResolution = resolution < 3 ? 3 : resolution;
}

void ofGLRenderer::setLineWidth(float width) { style_.lineWidth = width; }

void ofGLRenderer::setBackgroundColor(const ofColor& color) {
  style_.bgColor = color;
  if (ready_) {
    glClearColor(static_cast<float>(color.r) / 255.f, static_cast<float>(color.g) / 255.f,
                 static_cast<float>(color.b) / 255.f, static_cast<float>(color.a) / 255.f);
  }
}

void ofGLRenderer::pushMatrix() {
  if (!ready_) return;
  flush();
  glPushMatrix();
}

void ofGLRenderer::popMatrix() {
  if (!ready_) return;
  flush();
  glPopMatrix();
}

void ofGLRenderer::translate(float x, float y, float z) {
  if (!ready_) return;
  flush();
  glTranslatef(x, y, z);
}

void ofGLRenderer::scale(float x, float y, float z) {
  if (!ready_) return;
  flush();
  glScalef(x, y, z);
}

void ofGLRenderer::useArrays() {
  // The vertex stores keep their memory from draw to draw, so GL is pointed at them rarely.
  if (positions_.data() != glPositions_) {
    glPositions_ = positions_.data();
    glVertexPointer(2, GL_FLOAT, sizeof(glm::vec2), glPositions_);
  }
  if (texCoords_.data() != glTexCoords_) {
    glTexCoords_ = texCoords_.data();
    glTexCoordPointer(2, GL_FLOAT, sizeof(glm::vec2), glTexCoords_);
  }
}

void ofGLRenderer::useColorArray(bool on) {
  if (on && colors_.data() != glColors_) {
    glColors_ = colors_.data();
    glColorPointer(4, GL_FLOAT, sizeof(glm::vec4), glColors_);
  }
  if (on == glColorArrayOn_) return;
  glColorArrayOn_ = on;
  if (on) {
    glEnableClientState(GL_COLOR_ARRAY);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
    // GL leaves the current colour undefined after drawing with colours per vertex.
    glColorKnown_ = false;
  }
}

void ofGLRenderer::useColor(const ofColor& c) {
  if (glColorKnown_ && c == glColor_) return;
  glColor_ = c;
  glColorKnown_ = true;
  glColor4f(static_cast<float>(c.r) / 255.f, static_cast<float>(c.g) / 255.f, static_cast<float>(c.b) / 255.f,
            static_cast<float>(c.a) / 255.f);
}

void ofGLRenderer::useBlendMode(ofBlendMode mode) {
  if (mode == glBlend_) return;
  glBlend_ = mode;
  sendBlendMode(mode);
}

void ofGLRenderer::useTexture(unsigned texture) {
  // Texture coordinates are handed over only for textured draws.
  if (texture == 0) {
    if (glTexturing_) {
      glDisable(GL_TEXTURE_2D);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glTexturing_ = false;
    return;
  }
  if (!glTexturing_) {
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glTexturing_ = true;
  bindTexture(texture);
}

void ofGLRenderer::bindTexture(unsigned texture) {
  if (!ready_ || texture == glTexture_) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexture_ = texture;
}

void ofGLRenderer::textureDeleted(unsigned texture) {
  flush();
  // GL falls back to no texture when the bound one is deleted.
  if (texture == glTexture_) glTexture_ = 0;
}

namespace {
constexpr std::size_t kMaxVertices = 65536;
// How many gathered draws a new fan looks back over, and how many are gathered at most.
constexpr std::size_t kLookBack = 16;
constexpr std::size_t kMaxBatches = 64;
}  // namespace

ofGLRenderer::Bounds ofGLRenderer::boundsOf(float x0, float y0, float x1, float y1) {
  Bounds b{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) {
    // No telling where such a fan lands: it overlaps everything.
    const float inf = std::numeric_limits<float>::infinity();
    b = {-inf, -inf, inf, inf};
  }
  return b;
}

void ofGLRenderer::reserveVertices(std::size_t count) {
  if (count <= positions_.size()) return;
  const std::size_t size = std::max({count, 2 * positions_.size(), std::size_t{1024}});
  positions_.resize(size);
  texCoords_.resize(size);
  colors_.resize(size);
}

glm::vec2* ofGLRenderer::beginFan(std::size_t count) {
  if (!ready_ || count == 0) return nullptr;
  if (used_ + count > kMaxVertices || batchCount_ == kMaxBatches) flush();
  reserveVertices(used_ + count);
  fanFirst_ = used_;
  used_ += count;
  return positions_.data() + fanFirst_;
}

void ofGLRenderer::endFan(unsigned texture, const Bounds& bounds) {
  const std::size_t count = used_ - fanFirst_;
  // Plain names rather than a structured binding: clang 14 cannot capture bindings in a lambda.
  const float left = bounds.left, top = bounds.top, right = bounds.right, bottom = bounds.bottom;
  // Boxes that touch count as overlapping.
  auto overlaps = [&](const Batch& b) {
    return !(right < b.left || b.right < left || bottom < b.top || b.bottom < top);
  };
  const bool alone = fanFirst_ + count > kMaxVertices;
  const bool quad = count <= 4;
  if (quad) {
    // The colour as glColor4f hands it over.
    const ofColor& c = style_.color;
    const glm::vec4 color{static_cast<float>(c.r) / 255.f, static_cast<float>(c.g) / 255.f,
                          static_cast<float>(c.b) / 255.f, static_cast<float>(c.a) / 255.f};
    std::fill_n(colors_.begin() + static_cast<std::ptrdiff_t>(fanFirst_), count, color);
  }
  Batch* target = nullptr;
  if (!alone) {
    const std::size_t stop = batchCount_ > kLookBack ? batchCount_ - kLookBack : 0;
    for (std::size_t i = batchCount_; i > stop; --i) {
      Batch& b = batches_[i - 1];
      const bool sameColor = !b.mixed && b.color == style_.color;
      if (!b.alone && b.texture == texture && b.blend == style_.blendingMode &&
          (sameColor || (quad && b.quads))) {
        target = &b;
        target->mixed = !sameColor;
        break;
      }
      if (overlaps(b)) break;
    }
  }
  if (target == nullptr) {
    if (batchCount_ == batches_.size()) batches_.emplace_back();
    target = &batches_[batchCount_++];
    target->texture = texture;
    target->color = style_.color;
    target->blend = style_.blendingMode;
    target->left = left;
    target->right = right;
    target->top = top;
    target->bottom = bottom;
    target->first = static_cast<int>(fanFirst_);
    target->count = static_cast<int>(count);
    target->fans = 0;
    target->alone = alone;
    target->quads = true;
    target->mixed = false;
    target->indexCount = 0;
  } else {
    target->left = std::min(target->left, left);
    target->right = std::max(target->right, right);
    target->top = std::min(target->top, top);
    target->bottom = std::max(target->bottom, bottom);
  }
  ++target->fans;
  target->quads = target->quads && quad;
  if (!alone && count >= 3) {
    // The fan's triangles as GL splits a fan: (first, first + k, first + k + 1).
    const std::size_t at = target->indexCount;
    target->indexCount += 3 * (count - 2);
    if (target->indices.size() < target->indexCount) {
      target->indices.resize(std::max(target->indexCount, 2 * target->indices.size()));
    }
    unsigned short* out = target->indices.data() + at;
    const auto base = static_cast<unsigned short>(fanFirst_);
    for (std::size_t k = 1; k + 1 < count; ++k) {
      *out++ = base;
      *out++ = static_cast<unsigned short>(base + k);
      *out++ = static_cast<unsigned short>(base + k + 1);
    }
  }
  if (!batching_ || alone) flush();
}

void ofGLRenderer::flush() {
  if (batchCount_ == 0) return;
  useArrays();
  for (std::size_t i = 0; i < batchCount_; ++i) {
    const Batch& b = batches_[i];
    useBlendMode(b.blend);
    useTexture(b.texture);
    useColorArray(b.mixed);
    if (!b.mixed) useColor(b.color);
    if (b.fans == 1) {
      glDrawArrays(GL_TRIANGLE_FAN, b.first, b.count);
    } else if (b.indexCount > 0) {
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_SHORT, b.indices.data());
    }
  }
  useColorArray(false);
  // GL has read the client arrays when the draw call returns.
  batchCount_ = 0;
  used_ = 0;
}

void ofGLRenderer::drawLines(unsigned mode, const glm::vec2* points, std::size_t count) {
  if (!ready_ || count == 0) return;
  flush();
  reserveVertices(count);
  std::copy(points, points + count, positions_.begin());
  useArrays();
  useColor(style_.color);
  useBlendMode(style_.blendingMode);
  useTexture(0);
  if (style_.lineWidth != glLineWidth_) {
    glLineWidth_ = style_.lineWidth;
    glLineWidth(glLineWidth_);
  }
  glDrawArrays(mode, 0, static_cast<GLsizei>(count));
}

void ofGLRenderer::drawRectangle(float x, float y, float w, float h) {
  if (style_.rectMode == OF_RECTMODE_CENTER) {
    x -= w / 2.f;
    y -= h / 2.f;
  }
  if (!style_.bFill) {
    const glm::vec2 corners[] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    drawLines(GL_LINE_LOOP, corners, 4);
    return;
  }
  glm::vec2* v = beginFan(4);
  if (v == nullptr) return;
  v[0] = {x, y};
  v[1] = {x + w, y};
  v[2] = {x + w, y + h};
  v[3] = {x, y + h};
  endFan(0, boundsOf(x, y, x + w, y + h));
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
  const std::size_t n = unitCircle_.size();
  if (!style_.bFill) {
    if (!ready_) return;
    outline_.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      outline_[i] = {x + radius * unitCircle_[i].x, y + radius * unitCircle_[i].y};
    drawLines(GL_LINE_LOOP, outline_.data(), n);
    return;
  }
  glm::vec2* v = beginFan(n);
  if (v == nullptr) return;
  for (std::size_t i = 0; i < n; ++i) v[i] = {x + radius * unitCircle_[i].x, y + radius * unitCircle_[i].y};
  // Rounding is monotonic, so no vertex lies beyond the centre plus or minus the radius.
  const float r = std::fabs(radius);
  endFan(0, boundsOf(x - r, y - r, x + r, y + r));
}

void ofGLRenderer::drawLine(float x1, float y1, float x2, float y2) {
  const glm::vec2 ends[] = {{x1, y1}, {x2, y2}};
  drawLines(GL_LINES, ends, 2);
}

void ofGLRenderer::drawShape(const std::vector<glm::vec2>& points, bool close) {
  if (!style_.bFill) {
    drawPolyline(points, close);
    return;
  }
  if (points.empty()) return;
  glm::vec2* v = beginFan(points.size());
  if (v == nullptr) return;
  std::copy(points.begin(), points.end(), v);
  Bounds bounds = boundsOf(points[0].x, points[0].y, points[0].x, points[0].y);
  for (const glm::vec2& p : points) {
    const Bounds b = boundsOf(p.x, p.y, p.x, p.y);
    bounds = {std::min(bounds.left, b.left), std::min(bounds.top, b.top), std::max(bounds.right, b.right),
              std::max(bounds.bottom, b.bottom)};
  }
  endFan(0, bounds);
}

void ofGLRenderer::drawPolyline(const std::vector<glm::vec2>& points, bool close) {
  drawLines(close ? GL_LINE_LOOP : GL_LINE_STRIP, points.data(), points.size());
}

void ofGLRenderer::drawTexture(unsigned texture, float x0, float y0, float x1, float y1, float u0, float v0,
                               float u1, float v1) {
  if (texture == 0) return;
  glm::vec2* v = beginFan(4);
  if (v == nullptr) return;
  v[0] = {x0, y0};
  v[1] = {x1, y0};
  v[2] = {x1, y1};
  v[3] = {x0, y1};
  glm::vec2* t = texCoords();
  t[0] = {u0, v0};
  t[1] = {u1, v0};
  t[2] = {u1, v1};
  t[3] = {u0, v1};
  endFan(texture, boundsOf(x0, y0, x1, y1));
}
