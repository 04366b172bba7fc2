// ofTexture over GL_TEXTURE_2D: 8-bit luminance, RGB or RGBA storage, rows uploaded tightly packed
// (unpack alignment 1), drawn as a quad whose colour is the texture times the current colour.
// Binding goes through the renderer, which keeps track of what is bound.
#include "gl/texture.h"

#include <GL/glew.h>

#include <utility>

#include "core/log.h"
#include "gl/renderer.h"

namespace {
// Describes the pixels handed in by the caller, and has to agree with internalFormatFor() on the
// channel count. allocate() refuses anything but 1, 3 or 4 channels, so the default branch there
// means RGBA.
GLenum formatFor(int channels) {
  switch (channels) {
    case 1:
      return GL_LUMINANCE;
    case 3:
      return GL_RGB;
    default:
      return GL_RGBA;
  }
}
GLint internalFormatFor(int channels) {
  switch (channels) {
    case 1:
      return GL_LUMINANCE8;
    case 3:
      return GL_RGB8;
    default:
      return GL_RGBA8;
  }
}
}  // namespace

// Zeroing the source matters: its destructor calls clear(), which would otherwise delete the
// texture now held here.
ofTexture::ofTexture(ofTexture&& other) noexcept
    : id_(std::exchange(other.id_, 0u)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      channels_(std::exchange(other.channels_, 0)) {}

ofTexture& ofTexture::operator=(ofTexture&& other) noexcept {
  if (this != &other) {
    // The texture held so far is released before its id is overwritten, or nothing could delete it
    // any more. The self-check keeps this call from wiping the very object being moved from.
    clear();
    id_ = std::exchange(other.id_, 0u);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    channels_ = std::exchange(other.channels_, 0);
  }
  return *this;
}

ofTexture::~ofTexture() { clear(); }

void ofTexture::clear() {
  // A texture that outlives every context has nothing left to delete.
  ofGLRenderer& renderer = ofGetGLRenderer();
  if (id_ != 0 && renderer.isReady()) {
    // Must come before the delete: it sends gathered draws that still name this id and forgets the
    // binding. GL may hand the same id out again, and a stale record would make bindTexture() skip
    // a bind that is needed.
    renderer.textureDeleted(id_);
    GLuint id = id_;
    glDeleteTextures(1, &id);
  }
  abandon();
}

void ofTexture::abandon() {
  id_ = 0;
  width_ = 0;
  height_ = 0;
  channels_ = 0;
}

void ofTexture::allocate(int width, int height, int channels) {
  if (width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4)) {
    ofLogError("ofTexture") << "allocate(): unsupported size " << width << "x" << height << " with "
                            << channels << " channels";
    return;
  }
  ofGLRenderer& renderer = ofGetGLRenderer();
  if (!renderer.isReady()) {
    ofLogError("ofTexture") << "allocate(): no OpenGL context";
    return;
  }
  // An unchanged size keeps the id, the pixels and the filtering, so reloading a 640x480 RGB image
  // reuses its storage. Going to 320x240 makes a new texture with linear filtering again.
  if (id_ != 0 && width == width_ && height == height_ && channels == channels_) return;
  clear();
  renderer.flush();
  GLuint id = 0;
  glGenTextures(1, &id);
  id_ = id;
  width_ = width;
  height_ = height;
  channels_ = channels;
  renderer.bindTexture(id_);
  // GL's default minifying filter expects mipmaps; with only level 0 defined, the texture would be
  // incomplete and not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormatFor(channels), width, height, 0, formatFor(channels),
               GL_UNSIGNED_BYTE, nullptr);
}

void ofTexture::loadData(const unsigned char* pixels, int width, int height, int channels) {
  if (pixels == nullptr) return;
  allocate(width, height, channels);
  if (id_ == 0) return;
  // A gathered draw may still use the old pixels.
  ofGLRenderer& renderer = ofGetGLRenderer();
  renderer.flush();
  // allocate() binds nothing when it keeps the existing storage, so the bind is repeated here.
  renderer.bindTexture(id_);
  // With GL's default alignment of 4, a 5-pixel RGB row of 15 bytes would be read as 16 and the
  // image would skew.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, formatFor(channels), GL_UNSIGNED_BYTE, pixels);
}

void ofTexture::setNearestFiltering(bool nearest) {
  if (id_ == 0) return;
  GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
  ofGLRenderer& renderer = ofGetGLRenderer();
  // Filtering belongs to the texture, not to a draw, so draws gathered earlier must reach GL
  // before it changes.
  renderer.flush();
  renderer.bindTexture(id_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void ofTexture::draw(float x, float y) const {
  draw(x, y, static_cast<float>(width_), static_cast<float>(height_));
}

void ofTexture::draw(float x, float y, float w, float h) const {
  if (id_ == 0) return;
  // Row 0 of the data is the top row on screen.
  ofGetGLRenderer().drawTexture(id_, x, y, x + w, y + h, 0.f, 0.f, 1.f, 1.f);
}
