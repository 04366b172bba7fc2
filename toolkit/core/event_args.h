// The argument records that the window's events carry.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

struct ofEventArgs {};

struct ofResizeEventArgs : ofEventArgs {
  int width = 0;
  int height = 0;
};

// Key codes that the window's key translation produces besides plain characters.
enum ofKey {
  OF_KEY_RETURN = 13,
  OF_KEY_ESC = 27,
  OF_KEY_BACKSPACE = 8,
  OF_KEY_DEL = 127,
  OF_KEY_TAB = 9,
  OF_KEY_LEFT = 0xe000 + 1,
  OF_KEY_UP,
  OF_KEY_RIGHT,
  OF_KEY_DOWN,
  OF_KEY_HOME,
  OF_KEY_END,
  OF_KEY_PAGE_UP,
  OF_KEY_PAGE_DOWN,
  OF_KEY_INSERT,
  OF_KEY_SHIFT,
  OF_KEY_CONTROL,
  OF_KEY_ALT,
  OF_KEY_SUPER,
  OF_KEY_F1 = 0xe000 + 0x100
};

struct ofKeyEventArgs : ofEventArgs {
  enum Type { Pressed, Released };
  Type type = Pressed;
  int key = 0;      // translated key: ASCII or one of ofKey
  int keycode = 0;  // the platform's key code
  int scancode = 0;
  std::uint32_t codepoint = 0;  // Unicode code point for character input, else 0
  bool isRepeat = false;
  int modifiers = 0;
};

enum ofMouseButton { OF_MOUSE_BUTTON_LEFT = 0, OF_MOUSE_BUTTON_RIGHT = 1, OF_MOUSE_BUTTON_MIDDLE = 2 };

struct ofMouseEventArgs : ofEventArgs {
  enum Type { Pressed, Moved, Released, Dragged, Scrolled, Entered, Exited };
  Type type = Moved;
  float x = 0;
  float y = 0;
  int button = 0;
  float scrollX = 0;
  float scrollY = 0;
  int modifiers = 0;
};

struct ofTouchEventArgs : ofEventArgs {
  enum Type { down, up, move, doubleTap, cancel };
  Type type = down;
  int id = 0;
  float x = 0;
  float y = 0;
};

struct ofMessage {
  std::string message;
};

struct ofDragInfo {
  std::vector<std::string> files;
  glm::vec2 position{0, 0};
};
