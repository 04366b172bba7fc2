// Test helper: the piece's panel built exactly as its set-up builds it: an unnamed panel at
// (10, 10) for "settings.xml" with "speed", "noise", "trail", "threshold" and "capture bg".
#pragma once

#include "gui/base_gui.h"
#include "gui/panel.h"
#include "gui/slider.h"
#include "gui/toggle.h"

namespace camp::gui_testing {

struct PiecePanel {
  ofxPanel panel;
  ofxSlider<float> speedSlider;
  ofxSlider<float> noiseSlider;
  ofxSlider<float> trailSlider;
  ofxSlider<int> thresholdSlider;
  ofxToggle captureToggle;

  PiecePanel() {
    panel.setup("", "settings.xml", 10, 10);
    const float w = float(ofxBaseGui::defaultWidth);
    const float h = float(ofxBaseGui::defaultHeight);
    panel.add(speedSlider.setup("speed", 2.5f, 0.f, 3.f, w, h));
    panel.add(noiseSlider.setup("noise", 0.255f, 0.f, 3.f, w, h));
    panel.add(trailSlider.setup("trail", 6.2f, 0.f, 20.f, w, h));
    panel.add(thresholdSlider.setup("threshold", 170, 0, 255, w, h));
    panel.add(captureToggle.setup("capture bg", false, w, h));
  }
};

}  // namespace camp::gui_testing
