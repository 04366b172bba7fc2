// ofxToggle: a row with a check box at its left and the label beside it. Only a press inside
// the box flips it (the square of the row's height less 2, 1 pixel inside the top-left corner);
// drags and releases do nothing.
#pragma once

#include <string>

#include "core/rectangle.h"
#include "gui/base_gui.h"
#include "gui/parameter.h"

class ofxToggle : public ofxBaseGui {
 public:
  ofxToggle() = default;

  ofxToggle* setup(const std::string& name, bool value, float width = float(defaultWidth),
                   float height = float(defaultHeight));
  ofxToggle* setup(const ofParameter<bool>& parameter, float width = float(defaultWidth),
                   float height = float(defaultHeight));

  operator const bool&() const { return value_; }
  // Assigns through the parameter's setter, so its listeners hear of it.
  ofxToggle& operator=(bool value);
  ofParameter<bool>& getValueParameter() { return value_; }
  ofAbstractParameter& getParameter() override { return value_; }
  ofRectangle getCheckBox() const;

  bool mousePressed(ofMouseEventArgs& args) override;
  bool applyPointer(float x, float y, bool press) override;

 protected:
  void render() override;

 private:
  ofParameter<bool> value_;
};
