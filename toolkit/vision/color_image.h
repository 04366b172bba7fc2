// ofxCvColorImage: an 8-bit RGB image (red first), as the camera frames arrive. It converts from
// grey by repeating the grey value; it does not do colour spaces other than RGB.
#pragma once

#include "vision/image.h"

class ofxCvGrayscaleImage;

class ofxCvColorImage : public ofxCvImage {
 public:
  ofxCvColorImage() : ofxCvImage(3, "ofxCvColorImage") {}
  ofxCvColorImage(const ofxCvColorImage& other) : ofxCvColorImage() {
    if (other.bAllocated) *this = other;
  }

  ofxCvColorImage& operator=(const ofxCvColorImage& other);
  // Each pixel becomes (v, v, v) from the grey value v.
  ofxCvColorImage& operator=(const ofxCvGrayscaleImage& gray);
};
