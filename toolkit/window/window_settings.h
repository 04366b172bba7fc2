// The settings a window is created from: the plain window settings, the OpenGL version, and the
// GLFW window's buffer and behaviour defaults. Plain values; nothing here creates a window.
#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>

enum ofWindowMode { OF_WINDOW = 0, OF_FULLSCREEN = 1, OF_GAME_MODE = 2 };

class ofAppBaseWindow;

class ofWindowSettings {
 public:
  ofWindowSettings() = default;
  ofWindowSettings(const ofWindowSettings&) = default;
  ofWindowSettings& operator=(const ofWindowSettings&) = default;
  virtual ~ofWindowSettings() = default;

  std::string title;
  ofWindowMode windowMode = OF_WINDOW;

  // Sets the size and flags it as set (only game mode reads the flag).
  void setSize(int w, int h) {
    width = w;
    height = h;
    sizeSet = true;
  }
  void setPosition(const glm::vec2& position) {
    windowPosition = position;
    positionSet = true;
  }
  int getWidth() const { return width; }
  int getHeight() const { return height; }
  bool isSizeSet() const { return sizeSet; }
  const glm::vec2& getPosition() const { return windowPosition; }
  bool isPositionSet() const { return positionSet; }

 protected:
  int width = 1024;
  int height = 768;
  bool sizeSet = false;
  glm::vec2 windowPosition{0, 0};
  bool positionSet = false;
};

class ofGLWindowSettings : public ofWindowSettings {
 public:
  ofGLWindowSettings() = default;
  explicit ofGLWindowSettings(const ofWindowSettings& settings) : ofWindowSettings(settings) {}

  void setGLVersion(int major, int minor) {
    glVersionMajor = major;
    glVersionMinor = minor;
  }

  int glVersionMajor = 2;
  int glVersionMinor = 1;
};

class ofGLFWWindowSettings : public ofGLWindowSettings {
 public:
  ofGLFWWindowSettings() = default;
  explicit ofGLFWWindowSettings(const ofGLWindowSettings& settings) : ofGLWindowSettings(settings) {}

  // The window keeps the position it was actually placed at.
  void placedAt(const glm::vec2& position) { windowPosition = position; }

  int numSamples = 4;
  bool doubleBuffering = true;
  int redBits = 8;
  int greenBits = 8;
  int blueBits = 8;
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 0;
  bool stereo = false;
  bool visible = true;
  bool iconified = false;
  bool decorated = true;
  bool resizable = true;
  bool transparent = false;
  int monitor = 0;
  bool multiMonitorFullScreen = false;
  std::shared_ptr<ofAppBaseWindow> shareContextWith;
};
