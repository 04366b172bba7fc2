// The toolkit's built-in bitmap font: printable ASCII glyphs baked from a monospace font at build
// time, each 8 pixels wide and 14 tall (11 above the baseline, 3 below), every glyph advancing 8
// pixels. It has no sizes, styles or kerning; other characters show as "?".
#pragma once

#include <string>
#include <vector>

constexpr int ofBitmapGlyphAdvance = 8;
constexpr int ofBitmapGlyphHeight = 14;
constexpr int ofBitmapGlyphAscent = 11;  // rows above the baseline

// Draws the text in the current colour with its first baseline at y and its left edge at x; "\n"
// starts a new line 14 pixels lower. Transparent pixels need blending on, the toolkit's default.
// Needs a current OpenGL context.
void ofDrawBitmapString(const std::string& text, float x, float y);

// The text as coverage values (0 to 255), one byte per pixel, rows from the top of the first line.
struct ofBitmapStringImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> alpha;
};
ofBitmapStringImage ofRasterizeBitmapString(const std::string& text);
// The width in pixels of the text's longest line.
int ofBitmapStringWidth(const std::string& text);
