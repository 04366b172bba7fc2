// The icons' pixels and their drawing as small nearest-sampled textures; see panel_icons.h.
#include "gui/panel_icons.h"

#include <vector>

#include "gl/renderer.h"
#include "gl/texture.h"

namespace {

// An arrow coming down into a tray.
constexpr std::array<const char*, kPanelIconHeight> kLoadRows = {
    "....#....",  //
    "....#....",  //
    "..#.#.#..",  //
    "...###...",  //
    "....#....",  //
    "#.......#",  //
    "#.......#",  //
    "#########",  //
};

// A floppy disk: shutter at the top, label below.
constexpr std::array<const char*, kPanelIconHeight> kSaveRows = {
    "########.",  //
    "#.#####.#",  //
    "#.#####.#",  //
    "#.......#",  //
    "#.#####.#",  //
    "#.#...#.#",  //
    "#.#...#.#",  //
    "#########",  //
};

}  // namespace

const std::array<const char*, kPanelIconHeight>& panelIconRows(ofxPanelIcon icon) {
  return icon == ofxPanelIcon::Load ? kLoadRows : kSaveRows;
}

void drawPanelIcon(ofxPanelIcon icon, const ofRectangle& box) {
  // Each icon's texture is made once and kept by the renderer as long as its context.
  const auto& rows = panelIconRows(icon);
  const ofTexture& texture = ofGetGLRenderer().keptTexture(&rows, [&rows](ofTexture& made) {
    std::vector<unsigned char> rgba(kPanelIconWidth * kPanelIconHeight * 4, 255);
    for (int y = 0; y < kPanelIconHeight; ++y) {
      for (int x = 0; x < kPanelIconWidth; ++x) {
        rgba[(y * kPanelIconWidth + x) * 4 + 3] = rows[y][x] == '#' ? 255 : 0;
      }
    }
    made.allocate(kPanelIconWidth, kPanelIconHeight, 4);
    made.setNearestFiltering(true);
    made.loadData(rgba.data(), kPanelIconWidth, kPanelIconHeight, 4);
  });
  texture.draw(box.x, box.y, box.width, box.height);
}
