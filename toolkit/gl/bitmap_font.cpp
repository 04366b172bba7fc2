// Rasterizes text with the baked glyphs and draws it as one small texture per call, so nothing
// outlives the OpenGL context it was made in.
#include "gl/bitmap_font.h"

#include <algorithm>

#include "bitmap_font_glyphs.inc"
#include "gl/texture.h"

static_assert(kBakedCellWidth == ofBitmapGlyphAdvance && kBakedCellHeight == ofBitmapGlyphHeight &&
                  kBakedBaseline == ofBitmapGlyphAscent,
              "the baked glyphs must match the font's declared metrics");

namespace {

// The glyphs of the text, line by line; a UTF-8 sequence counts as one unknown glyph.
std::vector<std::string> splitGlyphLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (unsigned char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c >= 0x80 && c < 0xC0) {
      // A continuation byte belongs to the glyph its lead byte already added.
    } else if (c >= 0x80) {
      lines.back() += '?';
    } else if (c >= 32 && c < 127) {
      lines.back() += static_cast<char>(c);
    }
  }
  return lines;
}

}  // namespace

int ofBitmapStringWidth(const std::string& text) {
  std::size_t longest = 0;
  for (const auto& line : splitGlyphLines(text)) longest = std::max(longest, line.size());
  return static_cast<int>(longest) * ofBitmapGlyphAdvance;
}

ofBitmapStringImage ofRasterizeBitmapString(const std::string& text) {
  const auto lines = splitGlyphLines(text);
  ofBitmapStringImage image;
  image.width = ofBitmapStringWidth(text);
  image.height = static_cast<int>(lines.size()) * ofBitmapGlyphHeight;
  image.alpha.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
  for (std::size_t line = 0; line < lines.size(); ++line) {
    for (std::size_t i = 0; i < lines[line].size(); ++i) {
      const int glyph = static_cast<unsigned char>(lines[line][i]) - kBakedFirst;
      if (glyph < 0 || glyph >= kBakedCount) continue;
      for (int row = 0; row < kBakedCellHeight; ++row) {
        const std::size_t y = line * kBakedCellHeight + static_cast<std::size_t>(row);
        unsigned char* out = &image.alpha[y * static_cast<std::size_t>(image.width) + i * kBakedCellWidth];
        std::copy_n(&kBakedAlpha[glyph][row * kBakedCellWidth], kBakedCellWidth, out);
      }
    }
  }
  return image;
}

void ofDrawBitmapString(const std::string& text, float x, float y) {
  const ofBitmapStringImage image = ofRasterizeBitmapString(text);
  if (image.width == 0 || image.height == 0) return;
  // White with the coverage as alpha, so the current colour tints it.
  std::vector<unsigned char> rgba(image.alpha.size() * 4, 255);
  for (std::size_t i = 0; i < image.alpha.size(); ++i) rgba[i * 4 + 3] = image.alpha[i];
  ofTexture texture;
  texture.allocate(image.width, image.height, 4);
  texture.setNearestFiltering(true);
  texture.loadData(rgba.data(), image.width, image.height, 4);
  texture.draw(x, y - static_cast<float>(ofBitmapGlyphAscent));
}
