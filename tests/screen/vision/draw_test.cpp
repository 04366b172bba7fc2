// The vision images and the contour finder drawn on a real window, read back from the X screen:
// exact image bytes where the column puts them, and the outline box's two colours with the 4x
// multisampled edges a person sees (a line on a pixel boundary covers half of each pixel beside it).
#include <gtest/gtest.h>

#include <vector>

#include "drawing_suite.h"
#include "screen_readback.h"
#include "screen_shot.h"
#include "screen_window.h"
#include "vision/color_image.h"
#include "vision/contour_finder.h"
#include "vision/grayscale_image.h"

using camp::testing::readScreen;
using camp::testing::Rgb;
using camp::testing::screenPixel;

namespace {
using VisionDraw = camp::testing::DrawingSuite<60>;

// Half of each colour, as a 4x multisampled pixel shows it with two samples of each.
Rgb half(const Rgb& a, const Rgb& b) {
  return {(a.r + b.r + 1) / 2, (a.g + b.g + 1) / 2, (a.b + b.b + 1) / 2};
}

// A capture-sized grey image, black but for one filled square.
ofxCvGrayscaleImage squareAt(int x0, int y0, int side) {
  std::vector<unsigned char> px(320 * 240, 0);
  for (int y = y0; y < y0 + side; ++y)
    for (int x = x0; x < x0 + side; ++x) px[y * 320 + x] = 255;
  ofxCvGrayscaleImage image;
  image.allocate(320, 240);
  image.setFromPixels(px.data(), 320, 240);
  return image;
}

std::vector<unsigned char> randomBytes(std::size_t n, unsigned seed) {
  std::vector<unsigned char> v(n);
  for (auto& b : v) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<unsigned char>(seed >> 16);
  }
  return v;
}

TEST_F(VisionDraw, ImagesShowTheirExactBytesWhereTheColumnPutsThem) {
  const auto rgb = randomBytes(320 * 240 * 3, 1);
  const auto grey = randomBytes(320 * 240, 2);
  ofxCvColorImage color;
  color.allocate(320, 240);
  color.setFromPixels(rgb.data(), 320, 240);
  ofxCvGrayscaleImage gray;
  gray.allocate(320, 240);
  gray.setFromPixels(grey.data(), 320, 240);

  ofSetHexColor(0xffffff);
  color.draw(10, 125);
  gray.draw(10, 365);
  EXPECT_EQ(readScreen(10, 125, 320, 240), rgb);
  const auto back = readScreen(10, 365, 320, 240);
  for (std::size_t i = 0; i < grey.size(); ++i) {
    ASSERT_EQ(back[i * 3], grey[i]) << i;
    ASSERT_EQ(back[i * 3 + 1], grey[i]) << i;
    ASSERT_EQ(back[i * 3 + 2], grey[i]) << i;
  }
  // Just outside the image the window's grey is untouched.
  EXPECT_EQ(screenPixel(9, 200), (Rgb{60, 60, 60}));
  EXPECT_EQ(screenPixel(330, 200), (Rgb{60, 60, 60}));
}

TEST_F(VisionDraw, AChangedImageIsUploadedAgainAtItsNextDraw) {
  ofxCvGrayscaleImage gray;
  gray.allocate(320, 240);
  gray.set(0);
  ofSetHexColor(0xffffff);
  gray.draw(10, 125);
  EXPECT_EQ(screenPixel(100, 200), (Rgb{0, 0, 0}));
  gray.set(200);
  gray.draw(10, 125);
  EXPECT_EQ(screenPixel(100, 200), (Rgb{200, 200, 200}));
  gray.threshold(100);
  gray.draw(10, 125);
  EXPECT_EQ(screenPixel(100, 200), (Rgb{255, 255, 255}));
}

// The outline box as the piece draws it: a dark grey box at (10, 845), then the finder over it.
// A 16 x 16 square at capture (100, 80) has the corners (100, 80), (100, 95), (115, 95), (115, 80),
// so on screen its outline runs along x 110 and 125 and y 940, and its bounding rectangle along
// x 110 and 126 and y 925 and 941. Each line lies on a pixel boundary and covers half of the
// pixels on either side of it.
TEST_F(VisionDraw, FinderDrawsBoundingRectanglesFirstThenOpenOutlinesAndRestoresTheStyle) {
  ofxCvContourFinder finder;
  ASSERT_EQ(finder.findContours(squareAt(100, 80, 16), 200, 69120, 10, true, true), 1);
  ofFill();
  ofSetHexColor(0x333333);
  ofDrawRectangle(10, 845, 320, 240);
  ofSetHexColor(0xffffff);
  finder.draw(10, 845);

  const Rgb rect{221, 0, 204};
  const Rgb outline{0, 255, 255};
  const Rgb box{51, 51, 51};
  // Where only the rectangle runs: its right and bottom sides, one pixel beyond the outline, and
  // its top side, which the open outline does not close.
  EXPECT_EQ(screenPixel(126, 932), half(rect, box));
  EXPECT_EQ(screenPixel(118, 941), half(rect, box));
  EXPECT_EQ(screenPixel(118, 924), half(rect, box));
  EXPECT_EQ(screenPixel(118, 925), half(rect, box));
  // Where both run, the outline is on top: it was drawn after the rectangles.
  EXPECT_EQ(screenPixel(109, 932), half(outline, box));
  EXPECT_EQ(screenPixel(110, 932), half(outline, box));
  // Where they run side by side, each covers its half.
  EXPECT_EQ(screenPixel(125, 932), half(outline, rect));
  EXPECT_EQ(screenPixel(118, 940), half(outline, rect));
  // No fill: inside and outside stay the box's grey.
  EXPECT_EQ(screenPixel(118, 932), box);
  EXPECT_EQ(screenPixel(140, 932), box);

  EXPECT_EQ(ofGetStyle().color, (ofColor{255, 255, 255, 255}));
  EXPECT_TRUE(ofGetFill());
}

TEST_F(VisionDraw, FinderStretchesToAGivenSize) {
  ofxCvContourFinder finder;
  ASSERT_EQ(finder.findContours(squareAt(100, 80, 16), 200, 69120, 10, true, true), 1);
  finder.draw(400, 125, 640, 480);
  // Twice the capture scale: the outline's left side along x 400 + 200, from y 125 + 160 to
  // 125 + 190; the line keeps its width of one pixel.
  const Rgb grey{60, 60, 60};
  EXPECT_EQ(screenPixel(599, 300), half(Rgb{0, 255, 255}, grey));
  EXPECT_EQ(screenPixel(600, 300), half(Rgb{0, 255, 255}, grey));
  EXPECT_EQ(screenPixel(598, 300), grey);
  EXPECT_EQ(screenPixel(601, 300), grey);
  EXPECT_EQ(screenPixel(310, 200), grey);
}

TEST_F(VisionDraw, AFinderWithNothingFoundDrawsNothingAndRestoresTheStyle) {
  ofxCvContourFinder finder;
  ofSetColor(10, 20, 30, 255);
  finder.draw(10, 845);
  EXPECT_EQ(readScreen(10, 845, 320, 235), std::vector<unsigned char>(320 * 235 * 3, 60));
  EXPECT_EQ(ofGetStyle().color, (ofColor{10, 20, 30, 255}));
  EXPECT_TRUE(ofGetFill());
}

}  // namespace
