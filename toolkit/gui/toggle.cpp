// The toggle's check box and look; see toggle.h.
#include "gui/toggle.h"

#include "gl/graphics.h"
#include "gui/look.h"

// Holds a bool parameter and flips it on a press strictly inside the check box. The press goes
// from mousePressed, which tests the row, to applyPointer, which tests the box. Drawing and hit
// test both take the square from getCheckBox, so they agree.
ofxToggle* ofxToggle::setup(const std::string& name, bool value, float width, float height) {
  value_.set(name, value);
  b.width = width;
  b.height = height;
  registerMouseEvents();
  return this;
}

ofxToggle* ofxToggle::setup(const ofParameter<bool>& parameter, float width, float height) {
  value_ = parameter;
  b.width = width;
  b.height = height;
  registerMouseEvents();
  return this;
}

ofxToggle& ofxToggle::operator=(bool value) {
  value_.set(value);
  return *this;
}

// A row at (10, 20) with height 18 gives a 16 by 16 box at (11, 21).
ofRectangle ofxToggle::getCheckBox() const { return {b.x + 1, b.y + 1, b.height - 2, b.height - 2}; }

bool ofxToggle::applyPointer(float x, float y, bool press) {
  // Calls without a press are turned down, so a pointer held and moved over the box cannot flip it
  // repeatedly.
  if (!press || !getCheckBox().containsStrictly(x, y)) return false;
  value_.set(!value_.get());
  return true;
}

bool ofxToggle::mousePressed(ofMouseEventArgs& args) {
  if (!wasDrawnLately() || !b.containsStrictly(args.x, args.y)) return false;
  applyPointer(args.x, args.y, true);
  // A press anywhere on the row is the toggle's, flipped or not.
  return true;
}

void ofxToggle::render() {
  using namespace ofxGuiLook;
  ofSetColor(kRow);
  ofDrawRectangle(b);
  const ofRectangle box = getCheckBox();
  ofSetColor(kBoxFrame);
  ofDrawRectangle(box);
  ofSetColor(value_.get() ? kBoxOn : kBoxOff);
  ofDrawRectangle(box.x + 2, box.y + 2, box.width - 4, box.height - 4);
  drawTextLeft(value_.getName(), b, box.x + box.width + 6);
}
