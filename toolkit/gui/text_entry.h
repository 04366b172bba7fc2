// The one-line text field a slider opens on a right press: it opens with all of its text selected,
// so the first typed character replaces the text and Backspace empties it; after that typed
// characters come from the window's character events and Backspace removes the last one. Return
// commits, Escape closes without committing. While open, and as long as its control is drawn, it
// consumes every key press but Escape, which goes on to the main loop and ends the program. It
// neither parses nor draws the text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/event_args.h"
#include "core/events.h"

class ofxGuiTextEntry {
 public:
  using Commit = std::function<void(const std::string& text)>;
  using Shown = std::function<bool()>;

  ofxGuiTextEntry() = default;
  ofxGuiTextEntry(const ofxGuiTextEntry&) = delete;
  ofxGuiTextEntry& operator=(const ofxGuiTextEntry&) = delete;

  // Starts editing the text, all of it selected; shown tells whether the owning control is still
  // on screen.
  void open(const std::string& text, Shown shown, Commit commit);
  // Closes without committing.
  void close();
  bool isOpen() const { return open_; }
  const std::string& text() const { return text_; }
  // The whole text is selected: the field has just opened and nothing was typed or erased yet.
  bool allSelected() const { return open_ && allSelected_; }

 private:
  bool keyPressed(ofKeyEventArgs& key);
  bool character(std::uint32_t& codepoint);
  bool stillShown();

  bool open_ = false;
  bool allSelected_ = false;
  std::string text_;
  Shown shown_;
  Commit commit_;
  ofEventListener keyListener_;
  ofEventListener charListener_;
};
