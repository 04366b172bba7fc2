// Key and character handling of the slider's text field; see text_entry.h.
#include "gui/text_entry.h"

#include <utf8.h>

#include <iterator>

#include "core/core_events.h"
#include "gui/base_gui.h"

namespace {
// Long enough for any number; the control shows as much of the end as fits its row.
constexpr std::size_t kMaxCodepoints = 64;
}  // namespace

void ofxGuiTextEntry::open(const std::string& text, Shown shown, Commit commit) {
  text_ = text;
  allSelected_ = true;
  shown_ = std::move(shown);
  commit_ = std::move(commit);
  open_ = true;
  ofCoreEvents& events = ofEvents();
  keyListener_ = events.keyPressed.newListener([this](ofKeyEventArgs& k) { return keyPressed(k); },
                                               ofxBaseGui::listenerPriority);
  charListener_ = events.charEvent.newListener([this](std::uint32_t& c) { return character(c); },
                                               ofxBaseGui::listenerPriority);
}

void ofxGuiTextEntry::close() {
  open_ = false;
  keyListener_.unsubscribe();
  charListener_.unsubscribe();
}

bool ofxGuiTextEntry::stillShown() {
  if (shown_ && !shown_()) {
    close();
    return false;
  }
  return true;
}

bool ofxGuiTextEntry::keyPressed(ofKeyEventArgs& key) {
  if (!open_ || !stillShown()) return false;
  switch (key.key) {
    case OF_KEY_RETURN: {
      const std::string committed = text_;
      Commit commit = commit_;
      close();
      if (commit) commit(committed);
      break;
    }
    case OF_KEY_ESC:
      // The edit is dropped and the key goes on: Escape still ends the program.
      close();
      return false;
    case OF_KEY_BACKSPACE:
      if (allSelected_) {
        text_.clear();
      } else if (!text_.empty()) {
        auto end = text_.end();
        // Steps back over one whole code point; a broken sequence loses one byte.
        try {
          utf8::prior(end, text_.begin());
        } catch (const utf8::exception&) {
          end = text_.end() - 1;
        }
        text_.erase(end, text_.end());
      }
      allSelected_ = false;
      break;
    default:
      break;
  }
  return true;
}

bool ofxGuiTextEntry::character(std::uint32_t& codepoint) {
  if (!open_ || !stillShown()) return false;
  const bool printable = codepoint >= 0x20 && codepoint != 0x7F && !(codepoint >= 0x80 && codepoint < 0xA0) &&
                         codepoint <= 0x10FFFF && !(codepoint >= 0xD800 && codepoint <= 0xDFFF);
  if (printable && allSelected_) {
    text_.clear();
    allSelected_ = false;
  }
  if (printable && utf8::distance(text_.begin(), text_.end()) < static_cast<std::ptrdiff_t>(kMaxCodepoints)) {
    utf8::append(static_cast<utf8::uint32_t>(codepoint), std::back_inserter(text_));
  }
  return true;
}
