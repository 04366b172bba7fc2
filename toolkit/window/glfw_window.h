// The GLFW window: created hidden with an OpenGL 2.1 context and the fixed-function renderer,
// shown and switched to a borderless window over its monitor at the end of the first update
// (the display mode is never changed), drawn into its front buffer when the background is not
// cleared automatically. Its input callbacks raise the window's events.
#pragma once

#include <memory>
#include <string>

#include "core/base_window.h"
#include "gl/renderer.h"
#include "window/window_settings.h"

struct GLFWwindow;

class ofAppGLFWWindow : public ofAppBaseWindow {
 public:
  ofAppGLFWWindow() = default;
  ofAppGLFWWindow(const ofAppGLFWWindow&) = delete;
  ofAppGLFWWindow& operator=(const ofAppGLFWWindow&) = delete;
  ~ofAppGLFWWindow() override;

  // Creates the window and its context; logs the failure and returns false when GLFW, the window
  // or GLEW cannot be set up (nothing is usable then).
  bool setup(const ofGLFWWindowSettings& settings);
  bool isSetup() const { return window_ != nullptr; }

  int getWidth() override { return width_; }
  int getHeight() override { return height_; }
  bool getWindowShouldClose() override;
  void setWindowShouldClose() override;
  void close() override;
  void makeCurrent() override;
  void update() override;
  void draw() override;
  void pollEvents() override;

  ofWindowMode getWindowMode() const { return currentMode_; }
  ofWindowMode getTargetWindowMode() const { return targetMode_; }
  // true: borderless and topmost over the monitor that holds the window's corner, at that
  // monitor's current mode; false: back to the settings' size, decorated.
  void setFullscreen(bool fullscreen);
  const ofGLFWWindowSettings& getSettings() const { return settings_; }
  std::shared_ptr<ofGLRenderer> renderer() const { return renderer_; }
  GLFWwindow* getGLFWWindow() const { return window_; }
  // Draws since the window was created or last sized; the first three end by clearing.
  int drawsSinceSizing() const { return drawsSinceSizing_; }

  static constexpr int kClearingDraws = 3;

 private:
  void installCallbacks();
  void removeCallbacks();
  void sized(int width, int height);
  void framebufferSized(int width, int height);

  static void errorCallback(int code, const char* description);
  static void keyCallback(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void charCallback(GLFWwindow* w, unsigned int codepoint);
  static void mouseButtonCallback(GLFWwindow* w, int button, int action, int mods);
  static void cursorPosCallback(GLFWwindow* w, double x, double y);
  static void cursorEnterCallback(GLFWwindow* w, int entered);
  static void scrollCallback(GLFWwindow* w, double dx, double dy);
  static void windowSizeCallback(GLFWwindow* w, int width, int height);
  static void framebufferSizeCallback(GLFWwindow* w, int width, int height);
  static void closeCallback(GLFWwindow* w);
  static void dropCallback(GLFWwindow* w, int count, const char** paths);

  GLFWwindow* window_ = nullptr;
  std::shared_ptr<ofGLRenderer> renderer_;
  ofGLFWWindowSettings settings_;
  ofWindowMode currentMode_ = OF_WINDOW;
  ofWindowMode targetMode_ = OF_WINDOW;
  int monitorIndex_ = 0;
  int width_ = 0;
  int height_ = 0;
  int framebufferWidth_ = 0;
  int framebufferHeight_ = 0;
  bool showPending_ = false;
  int drawsSinceSizing_ = 0;
};

// Translates a GLFW key code to the toolkit's: ESC 27, Return 13, Backspace 8, Tab 9, Delete 127,
// arrows and other special keys to ofKey values, printable keys to their character.
int ofTranslateGLFWKey(int glfwKey, int scancode, int mods);
