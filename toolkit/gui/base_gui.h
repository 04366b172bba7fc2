// ofxBaseGui: what every control of the panel shares: its box in window pixels, drawing that
// leaves the caller's colour, blending and fill as they were, the "drawn lately" rule that keeps
// an undrawn control deaf to the mouse, its mouse listeners and saving and loading its value.
// It draws nothing itself; subclasses paint and interpret the pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/event_args.h"
#include "core/events.h"
#include "core/rectangle.h"
#include "gui/parameter.h"

class ofxBaseGui {
 public:
  // The default control size and the priority of the controls' mouse listeners, which run ahead
  // of the application's (100).
  static int defaultWidth;
  static int defaultHeight;
  static int listenerPriority;

  ofxBaseGui() = default;
  ofxBaseGui(const ofxBaseGui&) = delete;
  ofxBaseGui& operator=(const ofxBaseGui&) = delete;
  virtual ~ofxBaseGui() = default;

  // Paints the control and records the frame it was drawn in.
  void draw();
  // Drawn in the current or the previous frame: only then does the control react to the mouse.
  bool wasDrawnLately() const;
  // Records a draw in the current frame without painting (what draw does first); a group
  // records it for the controls it shows as well.
  virtual void markDrawn();

  virtual ofAbstractParameter& getParameter() = 0;
  std::string getName();
  void setName(const std::string& name);

  ofRectangle getShape() const { return b; }
  float getWidth() const { return b.width; }
  float getHeight() const { return b.height; }
  virtual void setPosition(float x, float y);
  virtual void setShape(const ofRectangle& shape);
  void setSize(float width, float height);

  // Listens to the current window's mouse events at listenerPriority; a group that takes a
  // control over unregisters the control's own listeners and forwards to it.
  void registerMouseEvents();
  void unregisterMouseEvents();
  bool hasMouseListeners() const { return !mouseListeners_.empty(); }

  // Each returns true when the control handled the event, which consumes it.
  virtual bool mousePressed(ofMouseEventArgs& args);
  virtual bool mouseDragged(ofMouseEventArgs& args);
  virtual bool mouseReleased(ofMouseEventArgs& args);
  virtual bool mouseMoved(ofMouseEventArgs& args);
  virtual bool mouseScrolled(ofMouseEventArgs& args);
  // Applies a pointer position to the control; press tells a press from a drag.
  virtual bool applyPointer(float x, float y, bool press) = 0;
  // Ends any grab or text entry in progress, as when the control is hidden.
  virtual void endInteraction() {}

  // Save or load the control's parameter (a whole tree for a group) as a settings file.
  bool saveSettingsFile(const std::string& filename);
  bool loadSettingsFile(const std::string& filename);

 protected:
  virtual void render() = 0;
  // Called when the box moved or changed size.
  virtual void shapeChanged() {}

  ofRectangle b;

 private:
  std::vector<ofEventListener> mouseListeners_;
  bool everDrawn_ = false;
  std::uint64_t drawnFrame_ = 0;
};
