// The fixed-function OpenGL renderer: the current drawing style with its stack, the screen set-up
// (window pixels, origin top-left, y down), the start and end of a frame, and clearing.
// It owns no window and makes no context current; until setup() runs it only records the style.
//
// Filled shapes and textured rectangles are gathered and handed to OpenGL together: ones drawn
// with the same blending and texture, and the same colour unless they are rectangles, go out in
// one draw call, each with exactly the vertices it would have on its own, so long as nothing
// drawn between them overlaps them; so the pixels are those of drawing each shape in turn. Anything
// else that uses OpenGL (lines, matrices, clearing, texture uploads, the frame's start and end)
// sends what was gathered first. Code that makes OpenGL calls of its own, such as reading pixels
// back, calls flush() before them.
#pragma once

#include <glm/vec4.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "gl/graphics.h"
#include "gl/texture.h"

class ofGLRenderer {
 public:
  ofGLRenderer() = default;
  ofGLRenderer(const ofGLRenderer&) = delete;
  ofGLRenderer& operator=(const ofGLRenderer&) = delete;
  ~ofGLRenderer();

  // Called once the window's context is current and GL entry points are loaded: applies the
  // default style and makes the background colour the clear colour.
  void setup();
  bool isReady() const { return ready_; }

  // Viewport over the whole framebuffer; with background auto off, drawing goes into the front
  // buffer and nothing is cleared, otherwise into the back buffer, cleared first.
  void startRender(int framebufferWidth, int framebufferHeight);
  // Sends what was gathered.
  void finishRender();
  // Orthographic projection in window pixels: (0, 0) top-left, (width, height) bottom-right.
  void setupScreen(int width, int height);
  // Clears colour and depth to the given colour (components 0..255).
  void clear(const ofColor& color);

  // Sends the gathered shapes to OpenGL now.
  void flush();
  // With gathering off every shape is sent as soon as it is drawn, one draw call each.
  void setBatching(bool on);
  bool getBatching() const { return batching_; }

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
  // The part (u0, v0)-(u1, v1) of a texture over the rectangle (x0, y0)-(x1, y1), its colours
  // multiplied by the current colour.
  void drawTexture(unsigned texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                   float v1);

  // Texture bookkeeping for ofTexture: binding goes through here so that the renderer knows what
  // is bound; a texture about to be changed or deleted first gets what was gathered sent.
  void bindTexture(unsigned texture);
  void textureDeleted(unsigned texture);

  // A texture that lives as long as the renderer (so as long as its context), made by
  // make(ofTexture&) the first time key is asked for: fixed images such as the font's glyphs.
  template <class Make>
  const ofTexture& keptTexture(const void* key, Make&& make) {
    for (const auto& kept : kept_) {
      if (kept.first == key) return *kept.second;
    }
    kept_.emplace_back(key, std::make_unique<ofTexture>());
    ofTexture& texture = *kept_.back().second;
    make(texture);
    return texture;
  }

 private:
  // A box around a fan's vertices, made to cover everything when it is not finite.
  struct Bounds {
    float left, top, right, bottom;
  };
  static Bounds boundsOf(float x0, float y0, float x1, float y1);
  // Room for a fan of count vertices (and texture coordinates, from texCoords()) in the gathered
  // draws; endFan() then places the fan, whose vertices lie within bounds. Returns nullptr
  // without a context.
  glm::vec2* beginFan(std::size_t count);
  glm::vec2* texCoords() { return texCoords_.data() + fanFirst_; }
  void endFan(unsigned texture, const Bounds& bounds);
  // Room for count vertices in the stores.
  void reserveVertices(std::size_t count);
  // An unfilled primitive, sent at once.
  void drawLines(unsigned mode, const glm::vec2* points, std::size_t count);
  void useArrays();
  void useColor(const ofColor& color);
  void useColorArray(bool on);
  void useBlendMode(ofBlendMode mode);
  void useTexture(unsigned texture);

  ofStyle style_;
  std::vector<ofStyle> styleStack_;
  bool backgroundAuto_ = true;
  bool ready_ = false;
  bool batching_ = true;
  int circleTableResolution_ = 0;
  std::vector<glm::vec2> unitCircle_;
  std::vector<glm::vec2> outline_;

  // The gathered draws. A draw holds fans of one blending and texture as one list of triangles
  // (16-bit indices into the shared vertex stores, so at most 65536 vertices in all): fans of one
  // colour, or fans of up to 4 vertices (rectangles) in several colours, each vertex carrying
  // its colour as glColor would hand it over.
  // A new fan joins the latest draw of its state unless it overlaps (by bounding box) a draw
  // gathered after that one: fans that share no pixel may be drawn in either order, so the
  // pixels are those of drawing every fan in turn.
  struct Batch {
    unsigned texture = 0;
    ofColor color;
    ofBlendMode blend = OF_BLENDMODE_ALPHA;
    float left = 0, top = 0, right = 0, bottom = 0;
    int first = 0;  // the first fan's vertices, drawn as a fan while it is the only one
    int count = 0;
    int fans = 0;
    bool alone = false;                   // a fan too long for the indices, which nothing joins
    bool quads = true;                    // every fan has at most 4 vertices, and a colour on each vertex
    bool mixed = false;                   // its fans differ in colour: drawn with the colours per vertex
    std::vector<unsigned short> indices;  // the first indexCount are in use
    std::size_t indexCount = 0;
  };
  // The vertex stores only grow; the first used_ entries belong to the gathered draws.
  std::vector<glm::vec2> positions_;
  std::vector<glm::vec2> texCoords_;
  std::vector<glm::vec4> colors_;  // set for fans of at most 4 vertices only
  std::size_t used_ = 0;
  std::vector<Batch> batches_;  // the first batchCount_ are in use; the rest keep their memory
  std::size_t batchCount_ = 0;
  std::size_t fanFirst_ = 0;

  // What OpenGL was last told.
  ofColor glColor_;
  bool glColorKnown_ = false;
  bool glColorArrayOn_ = false;
  const glm::vec4* glColors_ = nullptr;
  ofBlendMode glBlend_ = OF_BLENDMODE_ALPHA;
  float glLineWidth_ = 1;
  unsigned glTexture_ = 0;
  bool glTexturing_ = false;
  const glm::vec2* glPositions_ = nullptr;
  const glm::vec2* glTexCoords_ = nullptr;

  std::vector<std::pair<const void*, std::unique_ptr<ofTexture>>> kept_;
};

// The renderer that the drawing functions use: the current window's, or a detached one that only
// records the style when no window has set one (so style calls are safe without a context).
ofGLRenderer& ofGetGLRenderer();
void ofSetCurrentRenderer(std::shared_ptr<ofGLRenderer> renderer);
// Drops the renderer if it is the current one (a closing window calls this).
void ofReleaseCurrentRenderer(const ofGLRenderer* renderer);
