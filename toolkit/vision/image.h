// ofxCvImage: the common part of the vision images — pixel storage viewed by OpenCV, allocation,
// filling, copying in, and drawing through a texture that is uploaded only after a change. The
// colour and grey subclasses add the conversions; this class does no colour arithmetic itself.
#pragma once

#include <opencv2/core/mat.hpp>

#include "core/pixels.h"
#include "gl/texture.h"

class ofxCvImage {
 public:
  ofxCvImage(const ofxCvImage&) = delete;
  virtual ~ofxCvImage() = default;

  // Gives the image width x height pixels, every byte 0. The texture is made at the first draw,
  // so an image can be allocated without an OpenGL context.
  void allocate(int w, int h);
  void clear();
  // Every channel of every pixel becomes `value` (rounded and limited to 0..255).
  void set(float value);
  // Copies tightly packed pixels of this image's channel count. An unallocated image takes the
  // size of the pixels; an allocated one keeps its size and refuses pixels of another.
  void setFromPixels(const ofPixels& pixels);
  void setFromPixels(const unsigned char* data, int w, int h);

  const ofPixels& getPixels() const { return pixels_; }
  // A header over the same bytes, for reading with OpenCV.
  const cv::Mat& getCvMat() const { return mat_; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  int getNumChannels() const { return channels_; }

  // Marks the pixels as changed, so the next draw uploads them.
  void flagImageChanged() { textureDirty_ = true; }
  // Uploads the pixels into the texture if they changed since the last upload; needs a context.
  void updateTexture();
  // A textured rectangle at (x, y), at the image's own size or the given one, tinted by the
  // current colour.
  void draw(float x, float y);
  void draw(float x, float y, float w, float h);

  bool bAllocated = false;

 protected:
  ofxCvImage(int channels, const char* module) : channels_(channels), module_(module) {}

  // Shared checks of the binary operations; each logs what is wrong and returns false.
  bool checkAllocated(const char* operation) const;
  bool checkSource(const ofxCvImage& source, const char* operation);
  bool checkSameSize(const ofxCvImage& a, const ofxCvImage& b, const char* operation) const;
  // A plain copy from an image of the same kind; refuses (and logs) itself as the source.
  void copyFrom(const ofxCvImage& other);
  cv::Mat& writableMat() { return mat_; }
  const char* module() const { return module_; }

 private:
  ofPixels pixels_;
  cv::Mat mat_;  // views pixels_; never owns memory of its own
  ofTexture texture_;
  bool textureDirty_ = true;
  int width_ = 0;
  int height_ = 0;
  int channels_;
  const char* module_;
};
