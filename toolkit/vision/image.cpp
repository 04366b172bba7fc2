// Allocation, filling, copying and drawing shared by the colour and grey images.
#include "vision/image.h"

#include <cstring>

#include "core/log.h"

// Keeps one block of pixels that OpenCV works on through mat_ and that is uploaded to a texture
// only when drawn. Writers check or allocate first, change the bytes, then call
// flagImageChanged(); updateTexture() uploads when textureDirty_ is set. An allocated image keeps
// its size until allocate() or clear(), so input of another size is refused.
void ofxCvImage::allocate(int w, int h) {
  if (w == 0 || h == 0) {
    ofLogError(module_) << "allocate(): width and height are zero";
    return;
  }
  if (w < 0 || h < 0) {
    ofLogError(module_) << "allocate(): width " << w << " and height " << h << " must not be negative";
    return;
  }
  if (bAllocated) {
    ofLogVerbose(module_) << "allocate(): reallocating";
    clear();
  }
  pixels_.allocate(w, h, channels_);
  if (!pixels_.isAllocated()) {
    ofLogError(module_) << "allocate(): cannot hold " << w << "x" << h << " pixels";
    return;
  }
  // mat_ is a view of the bytes in pixels_, not a second copy, so both must be replaced together.
  mat_ = cv::Mat(h, w, CV_MAKETYPE(CV_8U, channels_), pixels_.getData());
  width_ = w;
  height_ = h;
  bAllocated = true;
  flagImageChanged();
}

void ofxCvImage::clear() {
  // The view goes first, since it does not own the bytes that pixels_ frees next.
  mat_.release();
  pixels_.clear();
  texture_.clear();
  width_ = 0;
  height_ = 0;
  bAllocated = false;
  textureDirty_ = true;
}

void ofxCvImage::set(float value) {
  if (!checkAllocated("set()")) return;
  // OpenCV rounds and limits the value to 8 bits, so 300 is stored as 255.
  mat_.setTo(cv::Scalar::all(value));
  flagImageChanged();
}

void ofxCvImage::setFromPixels(const ofPixels& pixels) {
  if (pixels.getNumChannels() != channels_) {
    ofLogError(module_) << "setFromPixels(): pixels have " << pixels.getNumChannels()
                        << " channels, the image " << channels_;
    return;
  }
  // The raw-pointer form cannot see a channel count, which is why it was checked here.
  setFromPixels(pixels.getData(), pixels.getWidth(), pixels.getHeight());
}

void ofxCvImage::setFromPixels(const unsigned char* data, int w, int h) {
  if (data == nullptr || w <= 0 || h <= 0) {
    ofLogError(module_) << "setFromPixels(): no pixels given";
    return;
  }
  if (!bAllocated) allocate(w, h);
  // allocate() reports failure only through bAllocated, so it is tested again.
  if (!bAllocated) return;
  if (w != width_ || h != height_) {
    ofLogError(module_) << "setFromPixels(): pixels are " << w << "x" << h << ", the image " << width_ << "x"
                        << height_;
    return;
  }
  // Copies the image's full size, so the data must be tightly packed rows with this image's
  // channel count.
  std::memcpy(pixels_.getData(), data, pixels_.size());
  flagImageChanged();
}

void ofxCvImage::updateTexture() {
  if (!bAllocated) return;
  if (!texture_.isAllocated() || texture_.getWidth() != width_ || texture_.getHeight() != height_) {
    texture_.allocate(width_, height_, channels_);
    if (!texture_.isAllocated()) return;
    // A new texture has no content yet, so it needs an upload even if the pixels did not change.
    textureDirty_ = true;
  }
  if (!textureDirty_) return;
  texture_.loadData(pixels_.getData(), width_, height_, channels_);
  textureDirty_ = false;
}

void ofxCvImage::draw(float x, float y) { draw(x, y, float(width_), float(height_)); }

void ofxCvImage::draw(float x, float y, float w, float h) {
  if (!checkAllocated("draw()")) return;
  updateTexture();
  if (texture_.isAllocated()) texture_.draw(x, y, w, h);
}

void ofxCvImage::copyFrom(const ofxCvImage& other) {
  if (&other == this) {
    ofLogError(module_) << "operator=: an image cannot be assigned to itself";
    return;
  }
  if (!checkSource(other, "operator=")) return;
  // With equal size and type copyTo() writes into the existing bytes, so mat_ stays a view of
  // pixels_.
  other.mat_.copyTo(mat_);
  flagImageChanged();
}

bool ofxCvImage::checkAllocated(const char* operation) const {
  if (bAllocated) return true;
  ofLogError(module_) << operation << ": image not allocated";
  return false;
}

// Also prepares the target: an empty image takes the source's size, say 640x480, and a later
// 320x240 source is then refused.
bool ofxCvImage::checkSource(const ofxCvImage& source, const char* operation) {
  if (!source.bAllocated) {
    ofLogError(module_) << operation << ": source image not allocated";
    return false;
  }
  if (!bAllocated) allocate(source.width_, source.height_);
  // bAllocated is still false if the allocation above failed.
  return bAllocated && checkSameSize(*this, source, operation);
}

bool ofxCvImage::checkSameSize(const ofxCvImage& a, const ofxCvImage& b, const char* operation) const {
  if (a.width_ == b.width_ && a.height_ == b.height_) return true;
  ofLogError(module_) << operation << ": image sizes differ, " << a.width_ << "x" << a.height_ << " and "
                      << b.width_ << "x" << b.height_;
  return false;
}
