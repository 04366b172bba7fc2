// The baked glyphs, as coverage images and as one texture the renderer keeps for its context; a
// string is drawn as one quad per glyph cell from that texture.
#include "gl/bitmap_font.h"

#include <algorithm>

#include "bitmap_font_glyphs.inc"
#include "gl/renderer.h"
#include "gl/texture.h"

static_assert(kBakedCellWidth == ofBitmapGlyphAdvance && kBakedCellHeight == ofBitmapGlyphHeight &&
                  kBakedBaseline == ofBitmapGlyphAscent,
              "the baked glyphs must match the font's declared metrics");

namespace {

// The glyph texture: kAtlasColumns cells a row, with one blank cell after the glyphs for the
// places a string leaves empty, the size a power of two so cell edges are exact texture
// coordinates. White, the coverage as alpha, nearest sampling.
constexpr int kAtlasColumns = 16;
constexpr int kBlankCell = kBakedCount;
constexpr int kAtlasRows = (kBakedCount + 1 + kAtlasColumns - 1) / kAtlasColumns;
constexpr int kAtlasWidth = 128;
constexpr int kAtlasHeight = 128;
static_assert(kAtlasColumns * kBakedCellWidth <= kAtlasWidth && kAtlasRows * kBakedCellHeight <= kAtlasHeight,
              "the glyphs must fit the texture");

void makeGlyphTexture(ofTexture& texture) {
  std::vector<unsigned char> rgba(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight * 4, 255);
  for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i + 3] = 0;
  for (int glyph = 0; glyph < kBakedCount; ++glyph) {
    const int left = (glyph % kAtlasColumns) * kBakedCellWidth;
    const int top = (glyph / kAtlasColumns) * kBakedCellHeight;
    for (int row = 0; row < kBakedCellHeight; ++row) {
      for (int column = 0; column < kBakedCellWidth; ++column) {
        const std::size_t at = (static_cast<std::size_t>(top + row) * kAtlasWidth + left + column) * 4;
        rgba[at + 3] = kBakedAlpha[glyph][row * kBakedCellWidth + column];
      }
    }
  }
  texture.allocate(kAtlasWidth, kAtlasHeight, 4);
  texture.setNearestFiltering(true);
  texture.loadData(rgba.data(), kAtlasWidth, kAtlasHeight, 4);
}

// The cell a byte of the text takes, as the string's image has it: a glyph, '?' for a UTF-8 lead
// byte, kNoCell for a byte that takes none (a continuation byte, a control character), kLineBreak.
constexpr int kNoCell = -1;
constexpr int kLineBreak = -2;
int cellOf(unsigned char c) {
  if (c == '\n') return kLineBreak;
  if (c >= 0x80 && c < 0xC0) return kNoCell;
  if (c < 0x80 && (c < 32 || c == 127)) return kNoCell;
  const int glyph = (c >= 0x80 ? '?' : c) - kBakedFirst;
  return glyph >= 0 && glyph < kBakedCount ? glyph : kBlankCell;
}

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

// The cells cover what the string's own image (ofRasterizeBitmapString) would, cell for cell:
// lines shorter than the longest are filled out with blank cells.
void ofDrawBitmapString(const std::string& text, float x, float y) {
  int longest = 0;
  int lineLength = 0;
  for (unsigned char c : text) {
    const int cell = cellOf(c);
    if (cell == kLineBreak) {
      lineLength = 0;
    } else if (cell >= 0) {
      longest = std::max(longest, ++lineLength);
    }
  }
  if (longest == 0) return;
  ofGLRenderer& renderer = ofGetGLRenderer();
  const unsigned texture = renderer.keptTexture(kBakedAlpha, makeGlyphTexture).getId();
  if (texture == 0) return;
  const float top = y - static_cast<float>(ofBitmapGlyphAscent);
  int line = 0;
  int column = 0;
  auto drawCell = [&](int cell) {
    const float x0 = x + static_cast<float>(column * kBakedCellWidth);
    const float y0 = top + static_cast<float>(line * kBakedCellHeight);
    const float u0 = static_cast<float>((cell % kAtlasColumns) * kBakedCellWidth) / kAtlasWidth;
    const float v0 = static_cast<float>((cell / kAtlasColumns) * kBakedCellHeight) / kAtlasHeight;
    renderer.drawTexture(texture, x0, y0, x0 + kBakedCellWidth, y0 + kBakedCellHeight, u0, v0,
                         u0 + float(kBakedCellWidth) / kAtlasWidth,
                         v0 + float(kBakedCellHeight) / kAtlasHeight);
    ++column;
  };
  for (unsigned char c : text) {
    const int cell = cellOf(c);
    if (cell == kLineBreak) {
      while (column < longest) drawCell(kBlankCell);
      ++line;
      column = 0;
    } else if (cell >= 0) {
      drawCell(cell);
    }
  }
  while (column < longest) drawCell(kBlankCell);
}
