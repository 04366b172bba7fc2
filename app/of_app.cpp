// Set-up, per-frame update and draw of the piece.
#include "of_app.h"

#include "core/runner.h"
#include "gl/graphics.h"
#include "veil_alpha.h"

void ofApp::setup() {
  captureWidth = 320;
  captureHeight = 240;

  camera.initGrabber(320, 240);

  // Allocation leaves the pixel memory as it finds it; the images start black.
  colorFrame.allocate(captureWidth, captureHeight);
  colorFrame.set(0);
  grayFrame.allocate(captureWidth, captureHeight);
  grayFrame.set(0);
  backgroundFrame.allocate(captureWidth, captureHeight);
  // Until a background is captured the reference is black, so the difference is the gray image
  // itself and bright areas alone make outlines.
  backgroundFrame.set(0);
  differenceFrame.allocate(captureWidth, captureHeight);
  differenceFrame.set(0);

  panel.setup("", "settings.xml", 10, 10);
  panel.add(speedSlider.setup("speed", 2.5f, 0.f, 3.f, static_cast<float>(ofxBaseGui::defaultWidth),
                              static_cast<float>(ofxBaseGui::defaultHeight)));
  panel.add(noiseSlider.setup("noise", 0.255f, 0.f, 3.f, static_cast<float>(ofxBaseGui::defaultWidth),
                              static_cast<float>(ofxBaseGui::defaultHeight)));
  panel.add(trailSlider.setup("trail", 6.2f, 0.f, 20.f, static_cast<float>(ofxBaseGui::defaultWidth),
                              static_cast<float>(ofxBaseGui::defaultHeight)));
  panel.add(thresholdSlider.setup("threshold", 170, 0, 255, static_cast<float>(ofxBaseGui::defaultWidth),
                                  static_cast<float>(ofxBaseGui::defaultHeight)));
  panel.add(captureToggle.setup("capture bg", false, static_cast<float>(ofxBaseGui::defaultWidth),
                                static_cast<float>(ofxBaseGui::defaultHeight)));

  Particle prototype;
  particles.assign(750, prototype);
  for (auto& particle : particles) {
    // The 750 copies are identical and all zero; this gives each its own place, velocity, noise
    // seeds, radius and damping.
    particle.reset();
  }

  // Frames accumulate instead of being cleared, which is what lets draw() leave trails.
  ofSetBackgroundAuto(false);
}

void ofApp::update() {
  ofSetFrameRate(60);

  camera.update();
  // Between camera frames the last blobs stay in place, so the particles keep fleeing them at the
  // full update rate.
  if (camera.isFrameNew()) {
    colorFrame.setFromPixels(camera.getPixels());
    grayFrame = colorFrame;
    if (captureToggle) {
      // Taken before the difference below, so the capturing frame compares equal to itself and
      // yields no outlines.
      backgroundFrame = grayFrame;
      // One press captures one frame.
      captureToggle = false;
    }
    differenceFrame.absDiff(backgroundFrame, grayFrame);
    differenceFrame.threshold(thresholdSlider);
    // Blobs above 90% of the image are rejected, such as a whole-view lighting change: 320 * 240 *
    // 0.9 = 69120 pixels.
    int largestArea = static_cast<int>(static_cast<double>(captureWidth * captureHeight) * 0.9);
    contourFinder.findContours(differenceFrame, 200, largestArea, 10, true, true);
  }

  buildPointList(contourFinder.blobs, contourFinder.nBlobs, captureWidth, pointList);
  stepper.stepParticles(particles, pointList, speedSlider, noiseSlider);
}

void ofApp::draw() {
  // The trail value is the veil's opacity, so a larger value gives shorter trails: 6.2 becomes
  // alpha 6 of 255, and below 1 nothing fades.
  ofSetColor(0, 0, 0, veilAlpha(trailSlider));
  float height = static_cast<float>(ofGetHeight());
  float width = static_cast<float>(ofGetWidth());
  ofDrawRectangle(0, 0, width, height);

  // Back to full opacity, or the particles would be as faint as the veil.
  ofSetColor(255, 255, 255, 255);
  for (auto& particle : particles) {
    particle.draw(1.0f);
  }

  ofSetHexColor(0xffffff);
  colorFrame.draw(10, static_cast<float>(125));
  grayFrame.draw(10, static_cast<float>(125 + captureHeight));
  // The column steps by the capture height: tops at 125, 365, 605 and, for the contours, 845.
  differenceFrame.draw(10, static_cast<float>(125 + 2 * captureHeight));

  ofFill();
  ofSetHexColor(0x333333);
  ofDrawRectangle(10, static_cast<float>(125 + 3 * captureHeight), static_cast<float>(captureWidth),
                  static_cast<float>(captureHeight));
  ofSetHexColor(0xffffff);
  contourFinder.draw(10, static_cast<float>(125 + 3 * captureHeight));

  panel.draw();
}

void ofApp::filesDropped(ofDragInfo) {}
