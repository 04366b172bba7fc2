// The one-line text field a slider opens on a right press: typed characters come from the
// window's character events, Return commits, Escape cancels, Backspace removes a character.
// While open it consumes every key press (so Escape does not also end the program), until its
// control stops being drawn. It neither parses nor draws the text.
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

  // Starts editing the text; shown tells whether the owning control is still on screen.
  void open(const std::string& text, Shown shown, Commit commit);
  // Closes without committing.
  void close();
  bool isOpen() const { return open_; }
  const std::string& text() const { return text_; }

 private:
  bool keyPressed(ofKeyEventArgs& key);
  bool character(std::uint32_t& codepoint);
  bool stillShown();

  bool open_ = false;
  std::string text_;
  Shown shown_;
  Commit commit_;
  ofEventListener keyListener_;
  ofEventListener charListener_;
};
