// The panel's own look: a dark translucent background, a slightly lighter header and rows, a
// blue fill bar, light text in the built-in bitmap font. Colours and text placement only; the
// controls decide what goes where.
#pragma once

#include <string>

#include "core/rectangle.h"
#include "gl/graphics.h"

namespace ofxGuiLook {

inline constexpr ofColor kBackground{18, 19, 24, 170};
inline constexpr ofColor kHeader{46, 50, 62, 235};
inline constexpr ofColor kRow{32, 34, 42, 225};
inline constexpr ofColor kFill{68, 118, 188, 240};
inline constexpr ofColor kText{236, 236, 240, 255};
inline constexpr ofColor kBoxFrame{168, 174, 190, 255};
inline constexpr ofColor kBoxOn{112, 172, 240, 255};
inline constexpr ofColor kBoxOff{24, 26, 32, 255};
inline constexpr ofColor kField{10, 10, 14, 245};

// Text starts this far inside a row's left and right edges.
inline constexpr float kTextInset = 4;

// The baseline that centres capitals in the row, on a whole pixel.
float textBaseline(const ofRectangle& row);
// A text at the row's left inset, from the given x on (the row's own inset by default).
void drawTextLeft(const std::string& text, const ofRectangle& row, float x);
void drawTextLeft(const std::string& text, const ofRectangle& row);
// A text ending at the row's right inset.
void drawTextRight(const std::string& text, const ofRectangle& row);

}  // namespace ofxGuiLook
