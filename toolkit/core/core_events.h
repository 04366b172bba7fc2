// The events of one window (set-up, update, draw, exit, keys, characters, mouse, touch, resize,
// messages, file drops) and its frame pacing: target frame rate, frame timer and frame counter.
// The window raises them through the notify functions, which also keep the mouse state.
#pragma once

#include <cstdint>

#include "core/clock.h"
#include "core/event_args.h"
#include "core/events.h"

class ofCoreEvents {
 public:
  ofEvent<ofEventArgs> setup;
  ofEvent<ofEventArgs> update;
  ofEvent<ofEventArgs> draw;
  ofEvent<ofEventArgs> exit;

  ofEvent<ofResizeEventArgs> windowResized;

  ofEvent<ofKeyEventArgs> keyPressed;
  ofEvent<ofKeyEventArgs> keyReleased;
  ofEvent<std::uint32_t> charEvent;  // Unicode code points of typed text

  ofEvent<ofMouseEventArgs> mouseMoved;
  ofEvent<ofMouseEventArgs> mouseDragged;
  ofEvent<ofMouseEventArgs> mousePressed;
  ofEvent<ofMouseEventArgs> mouseReleased;
  ofEvent<ofMouseEventArgs> mouseScrolled;
  ofEvent<ofMouseEventArgs> mouseEntered;
  ofEvent<ofMouseEventArgs> mouseExited;

  ofEvent<ofTouchEventArgs> touchDown;
  ofEvent<ofTouchEventArgs> touchUp;
  ofEvent<ofTouchEventArgs> touchMoved;
  ofEvent<ofTouchEventArgs> touchDoubleTap;
  ofEvent<ofTouchEventArgs> touchCancelled;

  ofEvent<ofMessage> messageEvent;
  ofEvent<ofDragInfo> fileDragEvent;

  // Records the target rate and re-arms the frame timer from now (0 switches pacing off).
  void setFrameRate(int fps);
  float getTargetFrameRate() const { return targetRate_; }
  ofFrameTimer& frameTimer() { return timer_; }
  // Waits for the frame timer when a target rate is set; called after the draw event.
  void waitForNextFrame();
  std::uint64_t getFrameNum() const { return frameNum_; }
  void advanceFrame() { ++frameNum_; }

  // Raising events from the window. Each returns whether a listener consumed the event.
  void notifySetup();
  void notifyUpdate();
  void notifyDraw();
  void notifyExit();
  bool notifyKeyPressed(int key, int keycode = 0, int scancode = 0, std::uint32_t codepoint = 0,
                        bool isRepeat = false);
  bool notifyKeyReleased(int key, int keycode = 0, int scancode = 0, std::uint32_t codepoint = 0);
  bool notifyCharacter(std::uint32_t codepoint);
  bool notifyMousePressed(float x, float y, int button);
  bool notifyMouseReleased(float x, float y, int button);
  bool notifyMouseDragged(float x, float y, int button);
  bool notifyMouseMoved(float x, float y);
  bool notifyMouseScrolled(float x, float y, float scrollX, float scrollY);
  bool notifyMouseEntered(float x, float y);
  bool notifyMouseExited(float x, float y);
  // Cursor motion: a drag while a button is held, a move otherwise.
  bool notifyMouseMotion(float x, float y);
  void notifyWindowResized(int width, int height);
  bool notifyDragEvent(ofDragInfo info);

  float getMouseX() const { return mouseX_; }
  float getMouseY() const { return mouseY_; }
  bool isMousePressed(int button = -1) const;

  // A closed window's events stop reaching their listeners.
  void disable();
  void enable();

 private:
  void setEnabled(bool on);

  float targetRate_ = 0;
  ofFrameTimer timer_;
  std::uint64_t frameNum_ = 0;
  float mouseX_ = 0;
  float mouseY_ = 0;
  unsigned pressedButtons_ = 0;
  int lastButton_ = 0;
};

// The current window's events (a process-wide fallback set when there is no window yet).
ofCoreEvents& ofEvents();
