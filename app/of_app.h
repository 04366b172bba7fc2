// The piece: a particle field that flees the outlines a background-subtraction pipeline finds in
// the camera image, with fading trails, a column of pipeline images and a control panel.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "core/base_app.h"
#include "gui/panel.h"
#include "gui/slider.h"
#include "gui/toggle.h"
#include "outline_forcing.h"
#include "particle.h"
#include "video/grabber.h"
#include "vision/color_image.h"
#include "vision/contour_finder.h"
#include "vision/grayscale_image.h"

class ofApp : public ofBaseApp {
 public:
  void setup() override;
  void update() override;
  void draw() override;
  void filesDropped(ofDragInfo dragInfo) override;

  std::vector<Particle> particles;

  ofxPanel panel;
  ofxSlider<float> speedSlider;
  ofxSlider<float> noiseSlider;
  ofxSlider<float> trailSlider;

  ofVideoGrabber camera;
  int captureWidth = 0;
  int captureHeight = 0;

  ofxCvColorImage colorFrame;
  ofxCvGrayscaleImage grayFrame;
  ofxCvGrayscaleImage backgroundFrame;
  ofxCvGrayscaleImage differenceFrame;
  ofxCvContourFinder contourFinder;

  ofxSlider<int> thresholdSlider;
  ofxToggle captureToggle;

 private:
  // The outline points of one update, in window pixels. Rebuilt from scratch every update; the
  // storage is kept so that a frame allocates nothing once the piece has warmed up.
  std::vector<glm::vec2> pointList;
  ParticleStepper stepper;
};
