// ofxPanel: the top-level group, with load and save icons in its header. A press on an icon
// raises loadClicked or saveClicked and, unless a listener handles the event, loads or saves
// the panel's settings file. Nothing is loaded at set-up or saved at exit.
#pragma once

#include <string>

#include "core/event_args.h"
#include "core/events.h"
#include "core/rectangle.h"
#include "gui/gui_group.h"

class ofxPanel : public ofxGuiGroup {
 public:
  ofxPanel() = default;

  ofxPanel* setup(const std::string& name = "", const std::string& filename = "settings.xml", float x = 10,
                  float y = 10);

  // A listener that returns true takes the click over: the file is then not touched.
  ofEvent<ofEventArgs> loadClicked;
  ofEvent<ofEventArgs> saveClicked;

  const ofRectangle& getLoadIconBox() const { return loadIconBox; }
  const ofRectangle& getSaveIconBox() const { return saveIconBox; }

  // The icons first, then the header's collapse button and drag.
  bool applyPointer(float x, float y, bool press) override;

 protected:
  void layout() override;
  void renderHeader() override;

  ofRectangle loadIconBox;
  ofRectangle saveIconBox;
};
