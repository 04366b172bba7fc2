// Raising a window's events, and the mouse state that turns cursor motion into moves or drags.
#include "core/core_events.h"

#include <utility>

#include "core/runner.h"

// The notify methods pack their arguments into a record on the stack and hand it to the matching
// event, so listeners run inside the call and must not keep a reference to the record. Presses and
// releases also maintain a bit mask of held buttons, which notifyMouseMotion reads to choose
// between a drag and a move. Frame pacing sits beside this: setFrameRate turns a rate into a
// period in whole nanoseconds, 16666666 for 60, and waitForNextFrame blocks on it. A rate of zero
// or less switches the waiting off.
void ofCoreEvents::setFrameRate(int fps) {
  if (fps <= 0) {
    targetRate_ = 0;
    timer_.setPeriodicEvent(0);
    return;
  }
  targetRate_ = static_cast<float>(fps);
  timer_.setPeriodicEvent(1000000000LL / fps);
}

void ofCoreEvents::waitForNextFrame() {
  if (targetRate_ > 0) timer_.waitNext();
}

void ofCoreEvents::notifySetup() {
  ofEventArgs args;
  setup.notify(args);
}

void ofCoreEvents::notifyUpdate() {
  ofEventArgs args;
  update.notify(args);
}

void ofCoreEvents::notifyDraw() {
  ofEventArgs args;
  draw.notify(args);
}

void ofCoreEvents::notifyExit() {
  ofEventArgs args;
  exit.notify(args);
}

bool ofCoreEvents::notifyKeyPressed(int key, int keycode, int scancode, std::uint32_t codepoint,
                                    bool isRepeat) {
  ofKeyEventArgs args;
  args.type = ofKeyEventArgs::Pressed;
  args.key = key;
  args.keycode = keycode;
  args.scancode = scancode;
  args.codepoint = codepoint;
  args.isRepeat = isRepeat;
  return keyPressed.notify(args);
}

bool ofCoreEvents::notifyKeyReleased(int key, int keycode, int scancode, std::uint32_t codepoint) {
  ofKeyEventArgs args;
  args.type = ofKeyEventArgs::Released;
  args.key = key;
  args.keycode = keycode;
  args.scancode = scancode;
  args.codepoint = codepoint;
  return keyReleased.notify(args);
}

bool ofCoreEvents::notifyCharacter(std::uint32_t codepoint) { return charEvent.notify(codepoint); }

namespace {
ofMouseEventArgs mouseArgs(ofMouseEventArgs::Type type, float x, float y, int button) {
  ofMouseEventArgs args;
  args.type = type;
  args.x = x;
  args.y = y;
  args.button = button;
  return args;
}
}  // namespace

bool ofCoreEvents::notifyMousePressed(float x, float y, int button) {
  mouseX_ = x;
  mouseY_ = y;
  // Buttons 0 to 31 have a bit, so button 2 sets the value 4. The range check matters because
  // shifting by a negative count or by 32 and more is undefined; other buttons still raise the
  // event.
  if (button >= 0 && button < 32) pressedButtons_ |= 1u << button;
  lastButton_ = button;
  auto args = mouseArgs(ofMouseEventArgs::Pressed, x, y, button);
  return mousePressed.notify(args);
}

bool ofCoreEvents::notifyMouseReleased(float x, float y, int button) {
  mouseX_ = x;
  mouseY_ = y;
  // Only this button's bit is cleared, so motion stays a drag while another button is held.
  if (button >= 0 && button < 32) pressedButtons_ &= ~(1u << button);
  auto args = mouseArgs(ofMouseEventArgs::Released, x, y, button);
  return mouseReleased.notify(args);
}

bool ofCoreEvents::notifyMouseDragged(float x, float y, int button) {
  mouseX_ = x;
  mouseY_ = y;
  auto args = mouseArgs(ofMouseEventArgs::Dragged, x, y, button);
  return mouseDragged.notify(args);
}

bool ofCoreEvents::notifyMouseMoved(float x, float y) {
  mouseX_ = x;
  mouseY_ = y;
  auto args = mouseArgs(ofMouseEventArgs::Moved, x, y, 0);
  return mouseMoved.notify(args);
}

// Cursor motion comes without a button, so a drag reports the one pressed last. The mask must
// therefore be updated by presses and releases before the motion that follows them.
bool ofCoreEvents::notifyMouseMotion(float x, float y) {
  if (pressedButtons_ != 0) return notifyMouseDragged(x, y, lastButton_);
  return notifyMouseMoved(x, y);
}

// The scroll position goes into the record only; the stored mouse position is left as it was.
bool ofCoreEvents::notifyMouseScrolled(float x, float y, float scrollX, float scrollY) {
  auto args = mouseArgs(ofMouseEventArgs::Scrolled, x, y, 0);
  args.scrollX = scrollX;
  args.scrollY = scrollY;
  return mouseScrolled.notify(args);
}

bool ofCoreEvents::notifyMouseEntered(float x, float y) {
  auto args = mouseArgs(ofMouseEventArgs::Entered, x, y, 0);
  return mouseEntered.notify(args);
}

bool ofCoreEvents::notifyMouseExited(float x, float y) {
  auto args = mouseArgs(ofMouseEventArgs::Exited, x, y, 0);
  return mouseExited.notify(args);
}

void ofCoreEvents::notifyWindowResized(int width, int height) {
  ofResizeEventArgs args;
  args.width = width;
  args.height = height;
  windowResized.notify(args);
}

bool ofCoreEvents::notifyDragEvent(ofDragInfo info) { return fileDragEvent.notify(info); }

bool ofCoreEvents::isMousePressed(int button) const {
  // A negative button asks whether any button is held.
  if (button < 0) return pressedButtons_ != 0;
  return button < 32 && (pressedButtons_ & (1u << button)) != 0;
}

void ofCoreEvents::disable() { setEnabled(false); }

void ofCoreEvents::enable() { setEnabled(true); }

void ofCoreEvents::setEnabled(bool on) {
  // The parameter is auto because the events carry different record types. An event added to the
  // class needs its own line below, or enable and disable will pass it by.
  auto apply = [on](auto& event) {
    if (on) {
      event.enable();
    } else {
      event.disable();
    }
  };
  apply(setup);
  apply(update);
  apply(draw);
  apply(exit);
  apply(windowResized);
  apply(keyPressed);
  apply(keyReleased);
  apply(charEvent);
  apply(mouseMoved);
  apply(mouseDragged);
  apply(mousePressed);
  apply(mouseReleased);
  apply(mouseScrolled);
  apply(mouseEntered);
  apply(mouseExited);
  apply(touchDown);
  apply(touchUp);
  apply(touchMoved);
  apply(touchDoubleTap);
  apply(touchCancelled);
  apply(messageEvent);
  apply(fileDragEvent);
}

ofCoreEvents& ofEvents() {
  // The reference points into the window itself, so it must not be used after the window is gone.
  if (auto window = ofGetCurrentWindow()) return window->events();
  // Created at the first call without a window and shared by later ones. Listeners added here stay
  // here and do not move to a window that opens afterwards.
  static ofCoreEvents noWindowEvents;
  return noWindowEvents;
}
