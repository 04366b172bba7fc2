// ofxCvGrayscaleImage: an 8-bit, one-channel image with the operations of the background-
// subtraction pipeline (grey from colour, copy, absolute difference, binary threshold). It holds
// no history of its own; the caller keeps the background.
#pragma once

#include "vision/image.h"

class ofxCvColorImage;

class ofxCvGrayscaleImage : public ofxCvImage {
 public:
  ofxCvGrayscaleImage() : ofxCvImage(1, "ofxCvGrayscaleImage") {}
  ofxCvGrayscaleImage(const ofxCvGrayscaleImage& other) : ofxCvGrayscaleImage() {
    if (other.bAllocated) *this = other;
  }

  // Grey from RGB, red first, in 15-bit fixed point: (9798 R + 19235 G + 3735 B + 16384) >> 15.
  ofxCvGrayscaleImage& operator=(const ofxCvColorImage& color);
  // A plain copy of the grey bytes.
  ofxCvGrayscaleImage& operator=(const ofxCvGrayscaleImage& other);

  // This image becomes |a - b| per pixel.
  void absDiff(const ofxCvGrayscaleImage& a, const ofxCvGrayscaleImage& b);
  // In place: 255 where a pixel is strictly above `value`, 0 elsewhere (swapped when inverted).
  // The value is not limited: 255 or more gives all 0, below 0 gives all 255.
  void threshold(int value, bool invert = false);
};
