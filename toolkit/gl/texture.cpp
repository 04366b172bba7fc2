// ofTexture over GL_TEXTURE_2D: 8-bit luminance, RGB or RGBA storage, rows uploaded tightly packed
// (unpack alignment 1), drawn as a quad whose colour is the texture times the current colour.
#include "gl/texture.h"

#include <GL/glew.h>

#include <utility>

#include "core/log.h"
#include "gl/renderer.h"

namespace {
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

ofTexture::ofTexture(ofTexture&& other) noexcept
    : id_(std::exchange(other.id_, 0u)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      channels_(std::exchange(other.channels_, 0)) {}

ofTexture& ofTexture::operator=(ofTexture&& other) noexcept {
  if (this != &other) {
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
  if (id_ != 0 && ofGetGLRenderer().isReady()) {
    GLuint id = id_;
    glDeleteTextures(1, &id);
  }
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
  if (!ofGetGLRenderer().isReady()) {
    ofLogError("ofTexture") << "allocate(): no OpenGL context";
    return;
  }
  if (id_ != 0 && width == width_ && height == height_ && channels == channels_) return;
  clear();
  GLuint id = 0;
  glGenTextures(1, &id);
  id_ = id;
  width_ = width;
  height_ = height;
  channels_ = channels;
  glBindTexture(GL_TEXTURE_2D, id_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormatFor(channels), width, height, 0, formatFor(channels),
               GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void ofTexture::loadData(const unsigned char* pixels, int width, int height, int channels) {
  if (pixels == nullptr) return;
  allocate(width, height, channels);
  if (id_ == 0) return;
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, formatFor(channels), GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void ofTexture::setNearestFiltering(bool nearest) {
  if (id_ == 0) return;
  GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
  glBindTexture(GL_TEXTURE_2D, id_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void ofTexture::draw(float x, float y) const {
  draw(x, y, static_cast<float>(width_), static_cast<float>(height_));
}

void ofTexture::draw(float x, float y, float w, float h) const {
  if (id_ == 0) return;
  const GLfloat vertices[] = {x, y, x + w, y, x + w, y + h, x, y + h};
  // Row 0 of the data is the top row on screen.
  const GLfloat texCoords[] = {0, 0, 1, 0, 1, 1, 0, 1};
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, id_);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, vertices);
  glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
}
