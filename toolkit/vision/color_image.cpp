// The colour image's copies: from another colour image, or from grey by repeating the value.
#include "vision/color_image.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "vision/grayscale_image.h"

ofxCvColorImage& ofxCvColorImage::operator=(const ofxCvColorImage& other) {
  copyFrom(other);
  return *this;
}

ofxCvColorImage& ofxCvColorImage::operator=(const ofxCvGrayscaleImage& gray) {
  if (!checkSource(gray, "operator=")) return *this;
  cv::cvtColor(gray.getCvMat(), writableMat(), cv::COLOR_GRAY2RGB);
  flagImageChanged();
  return *this;
}
