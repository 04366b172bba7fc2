// Text placement in a control's row; see look.h.
#include "gui/look.h"

#include <cmath>

#include "gl/bitmap_font.h"

namespace ofxGuiLook {

namespace {
constexpr float kCapHeight = 10;
}

// For a row at y 10 and 18 high, 10 + (18 + 10) / 2 gives 24: the capitals span 14 to 24, with 4
// pixels free on either side.
float textBaseline(const ofRectangle& row) { return std::floor(row.y + (row.height + kCapHeight) * 0.5f); }

void drawTextLeft(const std::string& text, const ofRectangle& row, float x) {
  ofSetColor(kText);
  ofDrawBitmapString(text, std::floor(x), textBaseline(row));
}

void drawTextLeft(const std::string& text, const ofRectangle& row) {
  drawTextLeft(text, row, row.x + kTextInset);
}

void drawTextRight(const std::string& text, const ofRectangle& row) {
  const float width = static_cast<float>(ofBitmapStringWidth(text));
  // A text wider than the row starts left of it, as nothing is clipped here.
  drawTextLeft(text, row, row.x + row.width - kTextInset - width);
}

}  // namespace ofxGuiLook
