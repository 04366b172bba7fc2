// The panel's icon boxes, their presses and their drawing; see panel.h.
#include "gui/panel.h"

#include <cmath>

#include "gl/graphics.h"
#include "gui/look.h"
#include "gui/panel_icons.h"

ofxPanel* ofxPanel::setup(const std::string& name, const std::string& filename, float x, float y) {
  ofxGuiGroup::setup(name, filename, x, y);
  return this;
}

void ofxPanel::layout() {
  ofxGuiGroup::layout();
  // Icons half the header high, as wide as their pixel art's proportion, a half icon apart,
  // left of the collapse button and centred on the header's middle line.
  const float iconHeight = headerHeight * 0.5f;
  const float iconWidth = iconHeight * float(kPanelIconWidth) / float(kPanelIconHeight);
  const float step = std::floor(iconWidth * 0.5f) + iconWidth;
  const float top = headerBox.y + headerHeight * 0.5f - iconHeight * 0.5f;
  const float loadLeft = collapseBox.x - 2 * step;
  loadIconBox = ofRectangle(loadLeft, top, iconWidth, iconHeight);
  saveIconBox = ofRectangle(loadLeft + step, top, iconWidth, iconHeight);
}

bool ofxPanel::applyPointer(float x, float y, bool press) {
  if (!press || !isHeaderVisible()) return false;
  if (loadIconBox.containsStrictly(x, y)) {
    ofEventArgs args;
    if (!loadClicked.notify(args)) loadSettingsFile(fileName);
    return true;
  }
  if (saveIconBox.containsStrictly(x, y)) {
    ofEventArgs args;
    if (!saveClicked.notify(args)) saveSettingsFile(fileName);
    return true;
  }
  return ofxGuiGroup::applyPointer(x, y, press);
}

void ofxPanel::renderHeader() {
  ofxGuiGroup::renderHeader();
  ofSetColor(ofxGuiLook::kText);
  drawPanelIcon(ofxPanelIcon::Load, loadIconBox);
  drawPanelIcon(ofxPanelIcon::Save, saveIconBox);
}
