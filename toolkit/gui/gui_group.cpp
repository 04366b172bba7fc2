// Layout, mouse routing and look of a group of controls; see gui_group.h.
#include "gui/gui_group.h"

#include "gl/bitmap_font.h"
#include "gl/graphics.h"
#include "gui/look.h"

ofxGuiGroup* ofxGuiGroup::setup(const std::string& name, const std::string& filename, float x, float y) {
  parameters_.setName(name);
  fileName = filename;
  headerHeight = float(defaultHeight);
  b = ofRectangle(x, y, float(defaultWidth), headerHeight);
  registerMouseEvents();
  // The box was assigned directly above, so shapeChanged has not run and the layout must be asked
  // for here. The call is virtual, so a panel places its icons too.
  layout();
  return this;
}

void ofxGuiGroup::add(ofxBaseGui* element) {
  if (element == nullptr) return;
  collection_.push_back(element);
  // Without this the control would get each event twice, once from its own listeners and once
  // forwarded by the group.
  element->unregisterMouseEvents();
  parameters_.add(element->getParameter());
  layout();
}

void ofxGuiGroup::clear() {
  // The controls are only forgotten, not destroyed; with none left, layout shrinks the box to the
  // header.
  collection_.clear();
  parameters_.clear();
  layout();
}

void ofxGuiGroup::layout() {
  // A hidden header gets height 0, so the first control then starts at the group's top edge.
  headerBox = ofRectangle(b.x, b.y, b.width, headerVisible_ ? headerHeight : 0);
  // The button holds one glyph, set in from the right edge like any text.
  const float glyph = float(ofBitmapGlyphAdvance);
  collapseBox = ofRectangle(b.x + b.width - ofxGuiLook::kTextInset - glyph, b.y, glyph, headerBox.height);
  // With the group at y 10, a header of 20 and two controls of 20, the controls start at 30 and 51
  // and y ends at 72. The height is then 62, the gap after the last control included.
  float y = b.y + headerBox.height;
  if (!minimized_) {
    for (ofxBaseGui* element : collection_) {
      element->setShape(ofRectangle(b.x, y, b.width, element->getHeight()));
      // The height is read again after setShape because a nested group may have recomputed its own
      // in layout.
      y += element->getHeight() + spacing;
    }
  }
  // Written directly, since setShape would lead back here through shapeChanged.
  b.height = y - b.y;
}

void ofxGuiGroup::minimize() {
  minimized_ = true;
  // Hidden controls must not keep a grab or a text field open.
  for (ofxBaseGui* element : collection_) element->endInteraction();
  layout();
}

void ofxGuiGroup::maximize() {
  minimized_ = false;
  layout();
}

void ofxGuiGroup::setHeaderVisible(bool visible) {
  headerVisible_ = visible;
  layout();
}

void ofxGuiGroup::endInteraction() {
  dragging_ = false;
  for (ofxBaseGui* element : collection_) element->endInteraction();
}

void ofxGuiGroup::markDrawn() {
  ofxBaseGui::markDrawn();
  // Hidden controls stay unmarked, so wasDrawnLately soon fails for them and they ignore the
  // mouse.
  if (minimized_) return;
  for (ofxBaseGui* element : collection_) element->markDrawn();
}

bool ofxGuiGroup::applyPointer(float x, float y, bool press) {
  if (!press || !headerVisible_) return false;
  // Tested before the header, which contains this box; the other order would turn each click on
  // the button into a drag.
  if (collapseBox.containsStrictly(x, y)) {
    if (minimized_) {
      maximize();
    } else {
      minimize();
    }
    return true;
  }
  if (headerBox.containsStrictly(x, y)) {
    dragging_ = true;
    // Keeps the pointer's offset within the group: grabbed at x 25 with the group at 10, the
    // offset is 15, so a drag to 125 puts the group at 110.
    grabX_ = x - b.x;
    grabY_ = y - b.y;
    return true;
  }
  return false;
}

bool ofxGuiGroup::mousePressed(ofMouseEventArgs& args) {
  if (!wasDrawnLately()) {
    endInteraction();
    return false;
  }
  bool handled = false;
  if (b.containsStrictly(args.x, args.y)) handled = applyPointer(args.x, args.y, true);
  // Read after applyPointer, which may just have collapsed or expanded the group.
  if (!minimized_) {
    // Every control hears the press, so one with a text field open can close it.
    for (ofxBaseGui* element : collection_) handled = element->mousePressed(args) || handled;
  }
  return handled;
}

bool ofxGuiGroup::mouseDragged(ofMouseEventArgs& args) {
  if (!wasDrawnLately()) {
    endInteraction();
    return false;
  }
  if (dragging_) {
    setPosition(args.x - grabX_, args.y - grabY_);
    return true;
  }
  if (minimized_) return false;
  bool handled = false;
  // The call stands left of the "||" so that it runs even when an earlier control handled the
  // event.
  for (ofxBaseGui* element : collection_) handled = element->mouseDragged(args) || handled;
  return handled;
}

bool ofxGuiGroup::mouseReleased(ofMouseEventArgs& args) {
  // No check for a recent draw or for minimized here: a release must end a grab even if the group
  // was hidden meanwhile.
  bool handled = dragging_;
  dragging_ = false;
  for (ofxBaseGui* element : collection_) handled = element->mouseReleased(args) || handled;
  return handled;
}

bool ofxGuiGroup::mouseMoved(ofMouseEventArgs& args) {
  if (!wasDrawnLately() || minimized_) return false;
  bool handled = false;
  for (ofxBaseGui* element : collection_) handled = element->mouseMoved(args) || handled;
  return handled;
}

bool ofxGuiGroup::mouseScrolled(ofMouseEventArgs& args) {
  if (!wasDrawnLately() || minimized_) return false;
  for (ofxBaseGui* element : collection_) {
    // Unlike the other events, a scroll stops at the first control that takes it.
    if (element->mouseScrolled(args)) return true;
  }
  return false;
}

void ofxGuiGroup::render() {
  ofSetColor(ofxGuiLook::kBackground);
  ofDrawRectangle(b);
  if (headerVisible_) renderHeader();
  if (!minimized_) {
    // draw, not render, so that each control also records its frame and keeps reacting to the
    // mouse.
    for (ofxBaseGui* element : collection_) element->draw();
  }
}

void ofxGuiGroup::renderHeader() {
  ofSetColor(ofxGuiLook::kHeader);
  ofDrawRectangle(headerBox);
  if (!parameters_.getName().empty()) ofxGuiLook::drawTextLeft(parameters_.getName(), headerBox);
  ofxGuiLook::drawTextLeft(minimized_ ? "+" : "-", headerBox, collapseBox.x);
}
