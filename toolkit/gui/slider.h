// ofxSlider<T>: a row with its label at the left, its value at the right and a fill bar for the
// value's place in the range. A press or drag maps the pointer's x linearly from the left edge
// (min) to the right edge (max), clamped; the wheel steps by a quarter pixel's worth; a right
// press opens a text field whose value is brought into the range; the field shows as much of the
// end of its text as fits inside the row. Defined for float and int.
#pragma once

#include <string>

#include "gui/base_gui.h"
#include "gui/parameter.h"
#include "gui/text_entry.h"

template <class T>
class ofxSlider : public ofxBaseGui {
 public:
  ofxSlider() = default;

  ofxSlider* setup(const std::string& name, T value, T min, T max, float width = float(defaultWidth),
                   float height = float(defaultHeight));
  // Uses the parameter's record (name, value and range) as the slider's own.
  ofxSlider* setup(const ofParameter<T>& parameter, float width = float(defaultWidth),
                   float height = float(defaultHeight));

  operator const T&() const { return value_; }
  ofxSlider& operator=(const T& value) {
    value_ = value;
    return *this;
  }
  T getMin() const { return value_.getMin(); }
  T getMax() const { return value_.getMax(); }
  // The wheel's step: (max - min) / (4 x width), at least 1 for int.
  T wheelStep() const;
  ofParameter<T>& getValueParameter() { return value_; }
  ofAbstractParameter& getParameter() override { return value_; }

  bool mousePressed(ofMouseEventArgs& args) override;
  bool mouseDragged(ofMouseEventArgs& args) override;
  bool mouseReleased(ofMouseEventArgs& args) override;
  bool mouseScrolled(ofMouseEventArgs& args) override;
  bool applyPointer(float x, float y, bool press) override;
  void endInteraction() override;

  bool isEditing() const { return entry_.isOpen(); }
  const std::string& editText() const { return entry_.text(); }
  bool editTextSelected() const { return entry_.allSelected(); }

 protected:
  void render() override;

 private:
  void openEntry();
  void commitText(const std::string& text);
  void renderEntry();
  // The value brought into [min, max]; a NaN keeps the current value.
  T clampToRange(double value) const;

  ofParameter<T> value_;
  bool grabbed_ = false;
  ofxGuiTextEntry entry_;
};

extern template class ofxSlider<float>;
extern template class ofxSlider<int>;

using ofxFloatSlider = ofxSlider<float>;
using ofxIntSlider = ofxSlider<int>;
