// The icons' pixels and their drawing as a small nearest-sampled texture; see panel_icons.h.
#include "gui/panel_icons.h"

#include <vector>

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
  const auto& rows = panelIconRows(icon);
  std::vector<unsigned char> rgba(kPanelIconWidth * kPanelIconHeight * 4, 255);
  for (int y = 0; y < kPanelIconHeight; ++y) {
    for (int x = 0; x < kPanelIconWidth; ++x) {
      rgba[(y * kPanelIconWidth + x) * 4 + 3] = rows[y][x] == '#' ? 255 : 0;
    }
  }
  ofTexture texture;
  texture.allocate(kPanelIconWidth, kPanelIconHeight, 4);
  texture.setNearestFiltering(true);
  texture.loadData(rgba.data(), kPanelIconWidth, kPanelIconHeight, 4);
  texture.draw(box.x, box.y, box.width, box.height);
}
