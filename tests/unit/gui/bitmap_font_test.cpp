// The baked bitmap font without a display: cell sizes, where ink sits against the baseline, and
// how lines and characters outside ASCII are laid out.
#include "gl/bitmap_font.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The first and last rows of the image that hold any ink, or (-1, -1).
std::pair<int, int> inkRows(const ofBitmapStringImage& image) {
  int first = -1;
  int last = -1;
  for (int y = 0; y < image.height; ++y) {
    const auto row = image.alpha.begin() + y * image.width;
    if (std::any_of(row, row + image.width, [](unsigned char a) { return a > 64; })) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

}  // namespace

TEST(BitmapFont, GlyphsSitOnTheBaseline) {
  const auto capital = ofRasterizeBitmapString("M");
  EXPECT_EQ(capital.width, 8);
  EXPECT_EQ(capital.height, 14);
  // A capital stands on the baseline (its last inked row is the one just above it) and is about
  // ten pixels tall; a descender reaches below it; a space has no ink.
  EXPECT_EQ(inkRows(capital).second, ofBitmapGlyphAscent - 1);
  EXPECT_GE(inkRows(capital).second - inkRows(capital).first + 1, 9);
  EXPECT_GT(inkRows(ofRasterizeBitmapString("g")).second, ofBitmapGlyphAscent);
  EXPECT_EQ(inkRows(ofRasterizeBitmapString(" ")), std::make_pair(-1, -1));
}

TEST(BitmapFont, LinesAndUnknownCharacters) {
  EXPECT_EQ(ofBitmapStringWidth(""), 0);
  EXPECT_EQ(ofBitmapStringWidth("threshold"), 72);
  EXPECT_EQ(ofBitmapStringWidth("ab\nabcd"), 32);
  EXPECT_EQ(ofRasterizeBitmapString("ab\nabcd").height, 28);
  // A two-byte and a four-byte UTF-8 character are one glyph each, drawn as "?".
  EXPECT_EQ(ofBitmapStringWidth("\xC3\xA9\xF0\x9F\x98\x80"), 16);
  EXPECT_EQ(ofRasterizeBitmapString("\xC3\xA9").alpha, ofRasterizeBitmapString("?").alpha);
  // Two glyphs are the two cells side by side.
  const auto pair = ofRasterizeBitmapString("Mg");
  const auto m = ofRasterizeBitmapString("M");
  for (int y = 0; y < 14; ++y) {
    EXPECT_TRUE(
        std::equal(m.alpha.begin() + y * 8, m.alpha.begin() + y * 8 + 8, pair.alpha.begin() + y * 16));
  }
}
