// The shared part of every control; see base_gui.h.
#include "gui/base_gui.h"

#include "core/core_events.h"
#include "core/runner.h"
#include "gl/graphics.h"
#include "gui/settings_file.h"

int ofxBaseGui::defaultWidth = 200;
int ofxBaseGui::defaultHeight = 18;
// Read when a control registers its listeners; a later change leaves those already registered as
// they were.
int ofxBaseGui::listenerPriority = 0;

void ofxBaseGui::draw() {
  // Marked before render(), so wasDrawnLately() already holds while the control is rendering.
  markDrawn();
  // The style stack gives back the caller's colour, blending and fill whatever render sets.
  ofPushStyle();
  ofEnableAlphaBlending();
  ofFill();
  render();
  ofPopStyle();
}

void ofxBaseGui::markDrawn() {
  everDrawn_ = true;
  drawnFrame_ = ofGetFrameNum();
}

// Allows one frame of delay, so a control drawn in frame 41 still counts in frame 42, before that
// frame's drawing reaches it, but not in 43. The first comparison keeps the unsigned subtraction
// from wrapping if the frame number is ever lower than the recorded one.
bool ofxBaseGui::wasDrawnLately() const {
  if (!everDrawn_) return false;
  const std::uint64_t now = ofGetFrameNum();
  return now >= drawnFrame_ && now - drawnFrame_ <= 1;
}

// The name is kept in the parameter alone, so renaming either one renames both.
std::string ofxBaseGui::getName() { return getParameter().getName(); }

void ofxBaseGui::setName(const std::string& name) { getParameter().setName(name); }

void ofxBaseGui::setPosition(float x, float y) {
  b.x = x;
  b.y = y;
  // Called after the box is updated, so shapeChanged() sees the new values; it runs even when they
  // equal the old ones.
  shapeChanged();
}

void ofxBaseGui::setShape(const ofRectangle& shape) {
  b = shape;
  shapeChanged();
}

void ofxBaseGui::setSize(float width, float height) {
  b.width = width;
  b.height = height;
  shapeChanged();
}

void ofxBaseGui::registerMouseEvents() {
  // A second call does nothing while listeners are held; otherwise each event would reach the
  // control twice. The lambdas capture this, so the listeners must not outlast the control or be
  // used after it moves in memory.
  if (!mouseListeners_.empty()) return;
  ofCoreEvents& events = ofEvents();
  const int priority = listenerPriority;
  mouseListeners_.push_back(
      events.mousePressed.newListener([this](ofMouseEventArgs& a) { return mousePressed(a); }, priority));
  mouseListeners_.push_back(
      events.mouseDragged.newListener([this](ofMouseEventArgs& a) { return mouseDragged(a); }, priority));
  mouseListeners_.push_back(
      events.mouseReleased.newListener([this](ofMouseEventArgs& a) { return mouseReleased(a); }, priority));
  mouseListeners_.push_back(
      events.mouseMoved.newListener([this](ofMouseEventArgs& a) { return mouseMoved(a); }, priority));
  mouseListeners_.push_back(
      events.mouseScrolled.newListener([this](ofMouseEventArgs& a) { return mouseScrolled(a); }, priority));
}

// Emptying the list also lets registerMouseEvents() register afresh, with the priority set by
// then.
void ofxBaseGui::unregisterMouseEvents() { mouseListeners_.clear(); }

bool ofxBaseGui::mousePressed(ofMouseEventArgs&) { return false; }
bool ofxBaseGui::mouseDragged(ofMouseEventArgs&) { return false; }
bool ofxBaseGui::mouseReleased(ofMouseEventArgs&) { return false; }
bool ofxBaseGui::mouseMoved(ofMouseEventArgs&) { return false; }
bool ofxBaseGui::mouseScrolled(ofMouseEventArgs&) { return false; }

// Only the parameter is handed over, so the control's position and size are not part of what is
// saved.
bool ofxBaseGui::saveSettingsFile(const std::string& filename) {
  return ofSaveSettingsFile(getParameter(), filename);
}

bool ofxBaseGui::loadSettingsFile(const std::string& filename) {
  return ofLoadSettingsFile(getParameter(), filename);
}
