// Turns a frame as a capture source delivers it (8-bit grey, BGR/RGB or BGRA/RGBA, any size)
// into the grabber's form: width x height RGB, red first, rows tightly packed. Scaling is
// bilinear. It does no cropping and keeps no state besides the caller's scratch image.
#pragma once

#include <opencv2/core/mat.hpp>

#include "core/pixels.h"

// The byte order of a delivered colour frame; OpenCV's capture delivers BGR.
enum class ofFrameOrder { BGR, RGB };

// Writes `frame` into `out`, reallocating `out` only when its shape differs. Returns false, and
// leaves `out` alone, for an empty frame or one that is not 8-bit with 1, 3 or 4 channels.
bool ofConvertCapturedFrame(const cv::Mat& frame, ofFrameOrder order, int width, int height, ofPixels& out,
                            cv::Mat& scratch);
