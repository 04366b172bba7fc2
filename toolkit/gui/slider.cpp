// The slider's pointer mapping, wheel steps, text entry and look; see slider.h.
#include "gui/slider.h"

#include <algorithm>
#include <cmath>

#include "gl/bitmap_font.h"
#include "gl/graphics.h"
#include "gui/look.h"

namespace {

// The end of the text holding at most the given number of glyphs. The bitmap font draws one glyph
// for each byte that does not continue a UTF-8 sequence.
std::string lastGlyphs(const std::string& text, int glyphs) {
  auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  std::size_t start = text.size();
  for (int count = 0; count < glyphs && start > 0; ++count) {
    --start;
    while (start > 0 && continues(text[start])) --start;
  }
  return text.substr(start);
}

}  // namespace

template <class T>
ofxSlider<T>* ofxSlider<T>::setup(const std::string& name, T value, T min, T max, float width, float height) {
  value_.set(name, value, min, max);
  b.width = width;
  b.height = height;
  registerMouseEvents();
  return this;
}

template <class T>
ofxSlider<T>* ofxSlider<T>::setup(const ofParameter<T>& parameter, float width, float height) {
  value_ = parameter;
  b.width = width;
  b.height = height;
  registerMouseEvents();
  return this;
}

template <class T>
T ofxSlider<T>::clampToRange(double value) const {
  if (std::isnan(value)) return value_.get();
  const double low = static_cast<double>(value_.getMin());
  const double high = static_cast<double>(value_.getMax());
  // Truncation toward zero for int comes from the conversion.
  return static_cast<T>(std::clamp(value, std::min(low, high), std::max(low, high)));
}

template <class T>
T ofxSlider<T>::wheelStep() const {
  const double step = (static_cast<double>(value_.getMax()) - static_cast<double>(value_.getMin())) /
                      (4.0 * static_cast<double>(b.width));
  if constexpr (std::is_same_v<T, int>) {
    return std::max(1, static_cast<int>(step));
  } else {
    return static_cast<T>(step);
  }
}

template <class T>
bool ofxSlider<T>::applyPointer(float x, float, bool) {
  if (b.width <= 0) return false;
  const double min = static_cast<double>(value_.getMin());
  const double max = static_cast<double>(value_.getMax());
  const double t = (static_cast<double>(x) - static_cast<double>(b.x)) / static_cast<double>(b.width);
  value_.set(clampToRange(min + t * (max - min)));
  return true;
}

template <class T>
bool ofxSlider<T>::mousePressed(ofMouseEventArgs& args) {
  if (!wasDrawnLately()) {
    endInteraction();
    return false;
  }
  // Any press ends a text entry in progress; a right press on the row opens a new one.
  entry_.close();
  if (!b.containsStrictly(args.x, args.y)) return false;
  if (args.button == OF_MOUSE_BUTTON_RIGHT) {
    openEntry();
    return true;
  }
  grabbed_ = true;
  return applyPointer(args.x, args.y, true);
}

template <class T>
bool ofxSlider<T>::mouseDragged(ofMouseEventArgs& args) {
  if (!grabbed_) return false;
  if (!wasDrawnLately()) {
    grabbed_ = false;
    return false;
  }
  return applyPointer(args.x, args.y, false);
}

template <class T>
bool ofxSlider<T>::mouseReleased(ofMouseEventArgs&) {
  if (!grabbed_) return false;
  grabbed_ = false;
  return true;
}

template <class T>
bool ofxSlider<T>::mouseScrolled(ofMouseEventArgs& args) {
  if (!wasDrawnLately() || !b.containsStrictly(args.x, args.y) || args.scrollY == 0) return false;
  const double step = static_cast<double>(wheelStep());
  const double current = static_cast<double>(value_.get());
  value_.set(clampToRange(args.scrollY > 0 ? current + step : current - step));
  return true;
}

template <class T>
void ofxSlider<T>::endInteraction() {
  grabbed_ = false;
  entry_.close();
}

template <class T>
void ofxSlider<T>::openEntry() {
  grabbed_ = false;
  entry_.open(
      value_.toString(), [this] { return wasDrawnLately(); },
      [this](const std::string& text) { commitText(text); });
}

template <class T>
void ofxSlider<T>::commitText(const std::string& text) {
  value_.set(clampToRange(static_cast<double>(ofTextToValue<T>(text))));
}

template <class T>
void ofxSlider<T>::render() {
  using namespace ofxGuiLook;
  ofSetColor(kRow);
  ofDrawRectangle(b);
  if (entry_.isOpen()) {
    renderEntry();
    return;
  }
  const double min = static_cast<double>(value_.getMin());
  const double max = static_cast<double>(value_.getMax());
  double fraction = max > min ? (static_cast<double>(value_.get()) - min) / (max - min) : 0.0;
  if (std::isnan(fraction)) fraction = 0;
  fraction = std::clamp(fraction, 0.0, 1.0);
  ofSetColor(kFill);
  ofDrawRectangle(b.x, b.y, static_cast<float>(fraction * static_cast<double>(b.width)), b.height);
  drawTextLeft(value_.getName(), b);
  drawTextRight(value_.toString(), b);
}

template <class T>
void ofxSlider<T>::renderEntry() {
  using namespace ofxGuiLook;
  ofSetColor(kField);
  ofDrawRectangle(b.x + 1, b.y + 1, b.width - 2, b.height - 2);
  // Every glyph stays inside its 8-pixel cell, so the text is clipped to the row by drawing only
  // the cells that fit between the insets: the end of the text and then the cursor.
  const float left = std::floor(b.x + kTextInset);
  const float room = b.x + b.width - kTextInset - left;
  const int cells = room > 0 ? static_cast<int>(room / static_cast<float>(ofBitmapGlyphAdvance)) : 0;
  if (cells < 1) return;
  const std::string shown = lastGlyphs(entry_.text(), cells - 1);
  if (entry_.allSelected() && !shown.empty()) {
    ofSetColor(kFill);
    // Behind the glyphs' cells, within the field.
    const float cellTop = textBaseline(b) - static_cast<float>(ofBitmapGlyphAscent);
    const float top = std::max(cellTop, b.y + 1);
    const float bottom = std::min(cellTop + static_cast<float>(ofBitmapGlyphHeight), b.y + b.height - 1);
    if (bottom > top) {
      ofDrawRectangle(left, top, static_cast<float>(ofBitmapStringWidth(shown)), bottom - top);
    }
  }
  drawTextLeft(shown + "_", b, left);
}

template class ofxSlider<float>;
template class ofxSlider<int>;
