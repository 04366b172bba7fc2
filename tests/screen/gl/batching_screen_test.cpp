// The renderer's gathered draws on a real window: every scene drawn with gathering on gives the
// front buffer, bit for bit, that drawing each shape on its own gives; and bitmap text and the
// panel icons look as they did when each was drawn from a texture of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../../unit/gui/piece_panel.h"
#include "drawing_suite.h"
#include "gl/bitmap_font.h"
#include "gl/renderer.h"
#include "gl/texture.h"
#include "gui/panel_icons.h"
#include "screen_readback.h"

using camp::testing::readFront;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;

class Batching : public camp::testing::DrawingSuite<0> {
 protected:
  void TearDown() override { ofGetGLRenderer().setBatching(true); }

  // The front buffer's top-left block after the scene, on the given grey.
  static std::vector<unsigned char> render(bool batched, const std::function<void()>& scene, int grey = 0) {
    ofGLRenderer& renderer = *window->renderer();
    renderer.setBatching(batched);
    ofSetStyle(ofStyle{});
    renderer.clear(ofColor{grey, grey, grey, 255});
    scene();
    renderer.setBatching(true);
    return readFront(0, 0, kWidth, kHeight);
  }

  static int differingBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }

  // Batched against one draw per shape; the scene must also have drawn something.
  static void expectSameAsPlain(const char* what, const std::function<void()>& scene, int grey = 0) {
    const auto batched = render(true, scene, grey);
    const auto plain = render(false, scene, grey);
    ASSERT_EQ(batched.size(), plain.size());
    EXPECT_EQ(differingBytes(batched, plain), 0) << what;
    const std::vector<unsigned char> empty(plain.size(), static_cast<unsigned char>(grey));
    EXPECT_GT(differingBytes(plain, empty), 0) << what << " drew nothing";
  }
};

// A small fixed sequence of numbers in [0, 1), the same on every run.
struct Sequence {
  std::uint32_t state = 12345;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.f;
  }
};

TEST_F(Batching, DiscsMatchDiscsDrawnOneByOne) {
  const float radii[] = {0.5f, 1.f, 2.75f, 3.f, 4.f, 5.f, 7.5f};
  const float offsets[] = {0.f, 0.5f, 0.25f, 0.125f, 0.999f};
  const struct {
    const char* what;
    ofColor color;
    float spacing;  // under twice the radius, neighbours overlap
  } looks[] = {
      {"opaque, apart", {255, 255, 255, 255}, 20.f},
      {"translucent, overlapping", {255, 128, 0, 100}, 3.f},
      {"faint, overlapping", {40, 200, 255, 6}, 2.5f},
  };
  for (const auto& look : looks) {
    expectSameAsPlain(look.what, [&] {
      ofSetColor(look.color);
      float y = 12.f;
      for (float r : radii) {
        float x = 12.f;
        for (int repeat = 0; repeat < 6; ++repeat) {
          for (float off : offsets) {
            ofDrawCircle(x + off, y + off, r);
            x += look.spacing;
          }
        }
        y += 20.f;
      }
    });
  }
}

TEST_F(Batching, ThePiecesFrameMatchesDrawingItShapeByShape) {
  // The veil, 750 discs of radius 3 to 5 anywhere in the block, the outline box and an image.
  std::vector<unsigned char> pixels(64 * 48 * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37);
  ofTexture image;
  image.allocate(64, 48, 3);
  image.loadData(pixels.data(), 64, 48, 3);
  for (int trail : {6, 200}) {
    expectSameAsPlain(
        trail == 6 ? "veil 6" : "veil 200",
        [&] {
          Sequence s;
          ofSetColor(0, 0, 0, trail);
          ofDrawRectangle(0, 0, float(kWidth), float(kHeight));
          ofSetColor(255, 255, 255, 255);
          for (int i = 0; i < 750; ++i) {
            const float x = s.next() * kWidth, y = s.next() * kHeight, r = 3.f + 2.f * s.next();
            ofDrawCircle(x, y, r);
          }
          ofSetHexColor(0xffffff);
          image.draw(10, 125);
          ofFill();
          ofSetHexColor(0x333333);
          ofDrawRectangle(10, 173, 64, 48);
        },
        60);
  }
}

TEST_F(Batching, WhatEndsAGatheredDrawKeepsTheDrawingOrder) {
  std::vector<unsigned char> pixels(8 * 8 * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(40 + i * 3);
  ofTexture texture;
  texture.allocate(8, 8, 4);
  texture.loadData(pixels.data(), 8, 8, 4);
  const struct {
    const char* what;
    std::function<void()> between;  // drawn between two overlapping discs of one style
  } cases[] = {
      {"colour", [] { ofSetColor(0, 255, 0, 128); }},
      {"blending off", [] { ofDisableAlphaBlending(); }},
      {"additive blending", [] { ofEnableBlendMode(OF_BLENDMODE_ADD); }},
      {"a line over the first", [] { ofDrawLine(20, 20, 80, 80); }},
      {"an outline",
       [] {
         ofNoFill();
         ofDrawCircle(50, 50, 20);
         ofFill();
       }},
      {"a moved origin",
       [] {
         ofPushMatrix();
         ofTranslate(7.5f, 3.25f);
         ofDrawCircle(50, 50, 12);
         ofPopMatrix();
       }},
      {"a scaled shape",
       [] {
         ofPushMatrix();
         ofScale(1.5f, 0.75f);
         ofDrawRectangle(30, 60, 20, 20);
         ofPopMatrix();
       }},
      {"a texture over them", [&] { texture.draw(40, 40, 30, 30); }},
      {"a texture upload", [&] { texture.loadData(pixels.data(), 8, 8, 4); }},
      {"a filled polygon",
       [] {
         ofBeginShape();
         ofVertex(30, 70);
         ofVertex(70, 30);
         ofVertex(80, 80);
         ofEndShape(true);
       }},
      {"another disc style between apart draws",
       [] {
         ofSetColor(255, 0, 255, 200);
         ofDrawCircle(200, 50, 10);
         ofSetColor(255, 255, 255, 160);
         ofDrawCircle(300, 50, 10);
       }},
  };
  for (const auto& c : cases) {
    expectSameAsPlain(c.what, [&] {
      ofSetColor(255, 255, 255, 160);
      ofDrawCircle(50, 50, 25);
      c.between();
      ofDrawCircle(60.5f, 55.25f, 25);
      ofSetColor(255, 255, 255, 160);
      ofDrawCircle(300, 50, 10);
    });
  }
}

TEST_F(Batching, OverlapsKeepTheirOrderWhenShapesInterleave) {
  // Rows of a box, a bar and text as the panel draws them, then shapes that cover what came
  // before: each must stay above what it covers.
  expectSameAsPlain("rows, then covers", [] {
    for (int row = 0; row < 6; ++row) {
      const float y = 10.f + 19.f * row;
      ofSetColor(32, 34, 42, 225);
      ofDrawRectangle(10, y, 200, 18);
      ofSetColor(68, 118, 188, 240);
      ofDrawRectangle(10, y, 37.5f * (row + 1), 18);
      ofSetColor(236, 236, 240, 255);
      ofDrawBitmapString("row " + std::to_string(row), 14, y + 14);
    }
    ofSetColor(200, 0, 0, 120);
    ofDrawRectangle(30, 20, 60, 60);
    ofSetColor(236, 236, 240, 255);
    ofDrawBitmapString("over the cover", 40, 50);
    ofSetColor(32, 34, 42, 225);
    ofDrawRectangle(50, 45, 30, 10);
  });
  expectSameAsPlain("the piece's panel", [] {
    camp::gui_testing::PiecePanel piece;
    piece.panel.draw();
  });
}

// The text as it was drawn before glyphs shared one texture: the string's own image, uploaded
// to a texture of its own and drawn with its top-left corner at (x, y - ascent).
void drawTextFromItsOwnTexture(const std::string& text, float x, float y) {
  const ofBitmapStringImage image = ofRasterizeBitmapString(text);
  if (image.width == 0 || image.height == 0) return;
  std::vector<unsigned char> rgba(image.alpha.size() * 4, 255);
  for (std::size_t i = 0; i < image.alpha.size(); ++i) rgba[i * 4 + 3] = image.alpha[i];
  ofTexture texture;
  texture.allocate(image.width, image.height, 4);
  texture.setNearestFiltering(true);
  texture.loadData(rgba.data(), image.width, image.height, 4);
  texture.draw(x, y - static_cast<float>(ofBitmapGlyphAscent));
}

TEST_F(Batching, TextLooksAsFromATextureOfItsOwn) {
  const std::vector<std::string> texts = {"speed",   "2.5", "0.255",      "threshold",          "capture bg",
                                          "-",       "+",   "ab\nabcd\n", "\xC3\xA9t\xC3\xA9!", "tab\there",
                                          " ~{|}`_", ""};
  const struct {
    const char* what;
    ofColor color;
    bool blending;
  } looks[] = {
      {"panel text", {236, 236, 240, 255}, true},
      {"translucent red", {255, 0, 0, 128}, true},
      {"blending off", {90, 200, 30, 255}, false},
  };
  for (const auto& look : looks) {
    auto scene = [&](const std::function<void(const std::string&, float, float)>& draw) {
      return [&, draw] {
        // A striped ground, so that transparent parts of a cell show what they leave.
        for (int i = 0; i < 16; ++i) {
          ofSetColor(i * 16, 255 - i * 16, 128, 255);
          ofDrawRectangle(0, float(i * 25), float(kWidth), 25);
        }
        ofSetColor(look.color);
        if (!look.blending) ofDisableAlphaBlending();
        float y = 20;
        for (const auto& text : texts) {
          draw(text, 10, y);
          draw(text, 300, y + 7);
          y += 30;
        }
      };
    };
    const auto shown = render(true, scene(ofDrawBitmapString));
    const auto before = render(true, scene(drawTextFromItsOwnTexture));
    EXPECT_EQ(differingBytes(shown, before), 0) << look.what;
  }
}

TEST_F(Batching, PanelIconsLookAsFromATextureMadeEachTime) {
  // The piece's icon boxes (header 18 high: icons 10.125 by 9, half a pixel off the grid) and
  // larger ones at other offsets.
  const ofRectangle boxes[] = {{166.625f, 14.5f, 10.125f, 9.f},
                               {181.75f, 14.5f, 10.125f, 9.f},
                               {20.f, 60.f, 27.f, 24.f},
                               {70.3f, 60.7f, 45.f, 40.f}};
  auto drawAll = [&](const std::function<void(ofxPanelIcon, const ofRectangle&)>& draw) {
    return [&, draw] {
      ofSetColor(236, 236, 240, 255);
      for (const auto& box : boxes) {
        draw(ofxPanelIcon::Load, box);
        draw(ofxPanelIcon::Save, ofRectangle(box.x, box.y + 120, box.width, box.height));
      }
    };
  };
  auto madeEachTime = [](ofxPanelIcon icon, const ofRectangle& box) {
    const auto& rows = panelIconRows(icon);
    std::vector<unsigned char> rgba(kPanelIconWidth * kPanelIconHeight * 4, 255);
    for (int y = 0; y < kPanelIconHeight; ++y) {
      for (int x = 0; x < kPanelIconWidth; ++x)
        rgba[(y * kPanelIconWidth + x) * 4 + 3] = rows[y][x] == '#' ? 255 : 0;
    }
    ofTexture texture;
    texture.allocate(kPanelIconWidth, kPanelIconHeight, 4);
    texture.setNearestFiltering(true);
    texture.loadData(rgba.data(), kPanelIconWidth, kPanelIconHeight, 4);
    texture.draw(box.x, box.y, box.width, box.height);
  };
  const auto shown = render(true, drawAll(drawPanelIcon), 40);
  const auto before = render(true, drawAll(madeEachTime), 40);
  EXPECT_EQ(differingBytes(shown, before), 0);
  const std::vector<unsigned char> empty(before.size(), 40);
  EXPECT_GT(differingBytes(before, empty), 0);
}

}  // namespace
