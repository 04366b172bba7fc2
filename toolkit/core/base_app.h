// The application base: every handler the runner can call, all empty, and the listeners that the
// runner registers on the window's events, which pass the records' values to the handlers.
#pragma once

#include "core/event_args.h"
#include "core/sound_base.h"

// Window events arrive here as records, and each record overload unpacks its fields and calls the
// plain overload of the same name, which does nothing until an application overrides it. Both
// overloads are virtual: overriding the plain one keeps the unpacking, while overriding the record
// one replaces it, including any update of mouseX and mouseY. Pointer coordinates are cut to whole
// numbers on the way. Moves, drags, presses and releases store the position before the handler
// runs, so the handler already sees the new values.
class ofBaseApp : public ofBaseSoundInput, public ofBaseSoundOutput {
 public:
  ofBaseApp() = default;
  ~ofBaseApp() override = default;

  virtual void setup(ofEventArgs&) { setup(); }
  virtual void setup() {}
  virtual void update(ofEventArgs&) { update(); }
  virtual void update() {}
  virtual void draw(ofEventArgs&) { draw(); }
  virtual void draw() {}
  virtual void exit(ofEventArgs&) { exit(); }
  virtual void exit() {}

  virtual void windowResized(ofResizeEventArgs& resize) { windowResized(resize.width, resize.height); }
  virtual void windowResized(int /*w*/, int /*h*/) {}

  virtual void keyPressed(ofKeyEventArgs& key) { keyPressed(key.key); }
  virtual void keyPressed(int /*key*/) {}
  virtual void keyReleased(ofKeyEventArgs& key) { keyReleased(key.key); }
  virtual void keyReleased(int /*key*/) {}

  virtual void mouseMoved(ofMouseEventArgs& m) {
    storePointer(m);
    mouseMoved(static_cast<int>(m.x), static_cast<int>(m.y));
  }
  virtual void mouseMoved(int /*x*/, int /*y*/) {}
  virtual void mouseDragged(ofMouseEventArgs& m) {
    storePointer(m);
    mouseDragged(static_cast<int>(m.x), static_cast<int>(m.y), m.button);
  }
  virtual void mouseDragged(int /*x*/, int /*y*/, int /*button*/) {}
  virtual void mousePressed(ofMouseEventArgs& m) {
    storePointer(m);
    mousePressed(static_cast<int>(m.x), static_cast<int>(m.y), m.button);
  }
  virtual void mousePressed(int /*x*/, int /*y*/, int /*button*/) {}
  virtual void mouseReleased(ofMouseEventArgs& m) {
    storePointer(m);
    mouseReleased(static_cast<int>(m.x), static_cast<int>(m.y), m.button);
  }
  virtual void mouseReleased(int /*x*/, int /*y*/, int /*button*/) {}
  // Scrolling passes its position on without storing it, as do entering and leaving, so mouseX and
  // mouseY keep the last move, drag, press or release. The scroll amounts stay floats, so
  // fractions of a step survive.
  virtual void mouseScrolled(ofMouseEventArgs& m) {
    mouseScrolled(static_cast<int>(m.x), static_cast<int>(m.y), m.scrollX, m.scrollY);
  }
  virtual void mouseScrolled(int /*x*/, int /*y*/, float /*scrollX*/, float /*scrollY*/) {}
  virtual void mouseEntered(ofMouseEventArgs& m) {
    mouseEntered(static_cast<int>(m.x), static_cast<int>(m.y));
  }
  virtual void mouseEntered(int /*x*/, int /*y*/) {}
  virtual void mouseExited(ofMouseEventArgs& m) { mouseExited(static_cast<int>(m.x), static_cast<int>(m.y)); }
  virtual void mouseExited(int /*x*/, int /*y*/) {}

  // The record is this function's own copy, so it can be moved into the handler instead of being
  // copied again.
  virtual void dragged(ofDragInfo info) { filesDropped(std::move(info)); }
  virtual void filesDropped(ofDragInfo /*info*/) {}
  virtual void gotMessage(ofMessage msg) { messageReceived(std::move(msg)); }
  virtual void messageReceived(ofMessage /*msg*/) {}
  // The record belongs to the caller here, so the handler gets a copy and the original stays
  // intact for whoever reads it next.
  virtual void filesDroppedEvent(ofDragInfo& info) { filesDropped(info); }
  virtual void messageReceivedEvent(ofMessage& msg) { messageReceived(msg); }

  // The id lets the handler tell several fingers apart. Touches leave mouseX and mouseY alone.
  virtual void touchDown(ofTouchEventArgs& t) {
    touchDown(static_cast<int>(t.x), static_cast<int>(t.y), t.id);
  }
  virtual void touchDown(int /*x*/, int /*y*/, int /*id*/) {}
  virtual void touchMoved(ofTouchEventArgs& t) {
    touchMoved(static_cast<int>(t.x), static_cast<int>(t.y), t.id);
  }
  virtual void touchMoved(int /*x*/, int /*y*/, int /*id*/) {}
  virtual void touchUp(ofTouchEventArgs& t) { touchUp(static_cast<int>(t.x), static_cast<int>(t.y), t.id); }
  virtual void touchUp(int /*x*/, int /*y*/, int /*id*/) {}
  virtual void touchDoubleTap(ofTouchEventArgs& t) {
    touchDoubleTap(static_cast<int>(t.x), static_cast<int>(t.y), t.id);
  }
  virtual void touchDoubleTap(int /*x*/, int /*y*/, int /*id*/) {}
  virtual void touchCancelled(ofTouchEventArgs& t) {
    touchCancelled(static_cast<int>(t.x), static_cast<int>(t.y), t.id);
  }
  virtual void touchCancelled(int /*x*/, int /*y*/, int /*id*/) {}

  int mouseX = 0;
  int mouseY = 0;

 private:
  void storePointer(const ofMouseEventArgs& m) {
    // The cast cuts toward zero, so 12.9 is stored as 12 and -0.5 as 0, matching the numbers the
    // handlers receive.
    mouseX = static_cast<int>(m.x);
    mouseY = static_cast<int>(m.y);
  }
};
