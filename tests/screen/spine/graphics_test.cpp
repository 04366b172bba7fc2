// Drawing functions on a real window: discs, colours and their clamping, blending, style stack,
// fill, matrix, open polylines and textures, read back from the front buffer where whole pixels
// are covered, and from the X screen at a disc's multisampled edge.
#include "gl/graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "drawing_suite.h"
#include "gl/texture.h"
#include "screen_readback.h"
#include "screen_shot.h"
#include "screen_window.h"

using camp::testing::frontPixel;
using camp::testing::readFront;
using camp::testing::Rgb;

namespace {
using Graphics = camp::testing::DrawingSuite<60>;

TEST_F(Graphics, DiscIsAFilledTwentySidedPolygonInTheCurrentColour) {
  ofSetColor(255, 255, 255, 255);
  ofDrawCircle(200.5f, 150.5f, 20);
  EXPECT_EQ(frontPixel(200, 150), (Rgb{255, 255, 255}));
  EXPECT_EQ(frontPixel(200 + 18, 150), (Rgb{255, 255, 255}));
  EXPECT_EQ(frontPixel(200, 150 - 18), (Rgb{255, 255, 255}));
  EXPECT_EQ(frontPixel(200 + 22, 150), (Rgb{60, 60, 60}));
  // A twenty-sided polygon falls short of the circle between its corners (cos 9 deg = 0.988): the
  // pixel whose centre lies 19.80 from the disc's, just beyond the side at 19.75, shows two of its
  // four samples covered; the next one along the diagonal none.
  EXPECT_EQ(camp::testing::screenPixel(200 + 14, 150 + 14), (Rgb{158, 158, 158}));
  EXPECT_EQ(camp::testing::screenPixel(200 + 15, 150 + 15), (Rgb{60, 60, 60}));
}

TEST_F(Graphics, ColoursClampToTheByteRangeAndHexSplitsIntoBytes) {
  struct Case {
    int r, g, b;
    Rgb expected;
  };
  const Case cases[] = {
      {300, -5, 128, {255, 0, 128}},
      {255, 256, 0, {255, 255, 0}},
      {-1000, 10, 100000, {0, 10, 255}},
  };
  float x = 10;
  for (const auto& c : cases) {
    ofSetColor(c.r, c.g, c.b, 255);
    ofDrawRectangle(x, 10, 10, 10);
    EXPECT_EQ(frontPixel(static_cast<int>(x) + 5, 15), c.expected) << c.r << " " << c.g << " " << c.b;
    x += 20;
  }
  ofSetHexColor(0x336699);
  EXPECT_EQ(ofGetStyle().color, (ofColor{0x33, 0x66, 0x99, 255}));
  ofDrawRectangle(100, 40, 10, 10);
  EXPECT_EQ(frontPixel(105, 45), (Rgb{0x33, 0x66, 0x99}));
  ofSetHexColor(0xDD00CC);
  ofDrawRectangle(120, 40, 10, 10);
  EXPECT_EQ(frontPixel(125, 45), (Rgb{0xDD, 0x00, 0xCC}));
}

TEST_F(Graphics, TranslucentBlackDarkensByItsAlpha) {
  struct Case {
    int alpha;
    int expected;  // 60 * (1 - alpha / 255), to the nearest byte
  };
  const Case cases[] = {{20, 55}, {6, 59}, {0, 60}, {-3, 60}, {255, 0}, {300, 0}};
  float x = 10;
  for (const auto& c : cases) {
    ofSetColor(0, 0, 0, c.alpha);
    ofDrawRectangle(x, 100, 10, 10);
    Rgb p = frontPixel(static_cast<int>(x) + 5, 105);
    EXPECT_NEAR(p.r, c.expected, 1) << "alpha " << c.alpha;
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
    x += 20;
  }
}

TEST_F(Graphics, PopStyleRestoresColourAndFillAndOutlinesLeaveTheInsideAlone) {
  ofSetColor(200, 0, 0, 255);
  ofFill();
  ofPushStyle();
  ofSetColor(0, 0, 200, 255);
  ofNoFill();
  EXPECT_FALSE(ofGetFill());
  ofDrawRectangle(20.5f, 200.5f, 40, 40);
  ofPopStyle();
  EXPECT_TRUE(ofGetFill());
  EXPECT_EQ(ofGetStyle().color, (ofColor{200, 0, 0, 255}));
  EXPECT_EQ(frontPixel(20, 220), (Rgb{0, 0, 200}));
  EXPECT_EQ(frontPixel(40, 220), (Rgb{60, 60, 60}));
  // The restored colour reaches GL, not only the recorded style.
  ofDrawRectangle(100, 200, 10, 10);
  EXPECT_EQ(frontPixel(105, 205), (Rgb{200, 0, 0}));
}

TEST_F(Graphics, TranslateAndScaleMoveLaterDrawingUntilPopMatrix) {
  ofSetColor(255, 255, 255, 255);
  ofPushMatrix();
  ofTranslate(300, 300);
  ofScale(2, 2);
  ofDrawRectangle(0, 0, 10, 10);
  ofPopMatrix();
  ofDrawRectangle(0, 300, 5, 5);
  EXPECT_EQ(frontPixel(301, 301), (Rgb{255, 255, 255}));
  EXPECT_EQ(frontPixel(318, 318), (Rgb{255, 255, 255}));
  EXPECT_EQ(frontPixel(322, 310), (Rgb{60, 60, 60}));
  EXPECT_EQ(frontPixel(2, 302), (Rgb{255, 255, 255}));
}

TEST_F(Graphics, PolylineIsOpenWhateverTheFill) {
  ofSetColor(0, 255, 255, 255);
  ofFill();
  // An L: down the left side, then along the bottom; the closing diagonal is not drawn.
  ofDrawPolyline({{400.5f, 400.5f}, {400.5f, 440.5f}, {440.5f, 440.5f}});
  EXPECT_EQ(frontPixel(400, 420), (Rgb{0, 255, 255}));
  EXPECT_EQ(frontPixel(420, 440), (Rgb{0, 255, 255}));
  EXPECT_EQ(frontPixel(420, 420), (Rgb{60, 60, 60}));
  EXPECT_EQ(frontPixel(415, 425), (Rgb{60, 60, 60}));
}

TEST_F(Graphics, TexturesDrawTheirExactBytesModulatedByTheColour) {
  // An odd width, so rows are not 4-byte aligned.
  const int w = 7;
  const int h = 5;
  std::vector<unsigned char> grey(w * h);
  std::vector<unsigned char> rgb(w * h * 3);
  std::srand(7);
  for (auto& v : grey) v = static_cast<unsigned char>(std::rand() & 255);
  for (auto& v : rgb) v = static_cast<unsigned char>(std::rand() & 255);

  ofTexture greyTex;
  greyTex.loadData(grey.data(), w, h, 1);
  ofTexture rgbTex;
  rgbTex.loadData(rgb.data(), w, h, 3);
  ASSERT_TRUE(greyTex.isAllocated());
  EXPECT_EQ(greyTex.getWidth(), w);

  ofSetHexColor(0xffffff);
  greyTex.draw(10, 500);
  rgbTex.draw(30, 500);
  auto greyBack = readFront(10, 500, w, h);
  auto rgbBack = readFront(30, 500, w, h);
  for (int i = 0; i < w * h; ++i) {
    ASSERT_EQ(greyBack[i * 3], grey[i]) << "grey pixel " << i;
    ASSERT_EQ(greyBack[i * 3 + 1], grey[i]);
    ASSERT_EQ(greyBack[i * 3 + 2], grey[i]);
  }
  EXPECT_EQ(rgbBack, rgb);

  ofSetColor(255, 0, 255, 255);
  rgbTex.draw(50, 500);
  auto tinted = readFront(50, 500, w, h);
  for (int i = 0; i < w * h; ++i) {
    ASSERT_EQ(tinted[i * 3], rgb[i * 3]);
    ASSERT_EQ(tinted[i * 3 + 1], 0);
    ASSERT_EQ(tinted[i * 3 + 2], rgb[i * 3 + 2]);
  }
}

}  // namespace
