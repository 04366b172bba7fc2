// ofAppGLFWWindow: creation, the full-screen switch without a display-mode change, the draw step
// with its three clearing draws after each sizing, and the input callbacks.
#include "window/glfw_window.h"

#include <GL/glew.h>
// GLEW must come first.
#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "core/log.h"

namespace {
bool glfwReady = false;
bool glewReady = false;

ofAppGLFWWindow* owner(GLFWwindow* w) { return static_cast<ofAppGLFWWindow*>(glfwGetWindowUserPointer(w)); }

// The pointer as the window's events last saw it: querying the pointer instead would give where
// it is now, ahead of the events still waiting in the queue.
glm::vec2 cursorOf(GLFWwindow* w) {
  ofCoreEvents& ev = owner(w)->events();
  return {ev.getMouseX(), ev.getMouseY()};
}
}  // namespace

int ofTranslateGLFWKey(int key, int /*scancode*/, int mods) {
  if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
    return (mods & GLFW_MOD_SHIFT) ? key : key - GLFW_KEY_A + 'a';
  }
  if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F25) return OF_KEY_F1 + (key - GLFW_KEY_F1);
  if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return '0' + (key - GLFW_KEY_KP_0);
  switch (key) {
    case GLFW_KEY_ESCAPE:
      return OF_KEY_ESC;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
      return OF_KEY_RETURN;
    case GLFW_KEY_BACKSPACE:
      return OF_KEY_BACKSPACE;
    case GLFW_KEY_DELETE:
      return OF_KEY_DEL;
    case GLFW_KEY_TAB:
      return OF_KEY_TAB;
    case GLFW_KEY_LEFT:
      return OF_KEY_LEFT;
    case GLFW_KEY_RIGHT:
      return OF_KEY_RIGHT;
    case GLFW_KEY_UP:
      return OF_KEY_UP;
    case GLFW_KEY_DOWN:
      return OF_KEY_DOWN;
    case GLFW_KEY_HOME:
      return OF_KEY_HOME;
    case GLFW_KEY_END:
      return OF_KEY_END;
    case GLFW_KEY_PAGE_UP:
      return OF_KEY_PAGE_UP;
    case GLFW_KEY_PAGE_DOWN:
      return OF_KEY_PAGE_DOWN;
    case GLFW_KEY_INSERT:
      return OF_KEY_INSERT;
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT:
      return OF_KEY_SHIFT;
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL:
      return OF_KEY_CONTROL;
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT:
      return OF_KEY_ALT;
    case GLFW_KEY_LEFT_SUPER:
    case GLFW_KEY_RIGHT_SUPER:
      return OF_KEY_SUPER;
    case GLFW_KEY_KP_DECIMAL:
      return '.';
    case GLFW_KEY_KP_DIVIDE:
      return '/';
    case GLFW_KEY_KP_MULTIPLY:
      return '*';
    case GLFW_KEY_KP_SUBTRACT:
      return '-';
    case GLFW_KEY_KP_ADD:
      return '+';
    case GLFW_KEY_KP_EQUAL:
      return '=';
    default:
      break;
  }
  // The remaining printable keys are named after their US-layout character.
  if (key >= GLFW_KEY_SPACE && key <= GLFW_KEY_GRAVE_ACCENT) return key;
  return 0;
}

ofAppGLFWWindow::~ofAppGLFWWindow() { close(); }

void ofAppGLFWWindow::errorCallback(int code, const char* description) {
  ofLogError("ofAppGLFWWindow") << code << ": " << (description ? description : "");
}

bool ofAppGLFWWindow::setup(const ofGLFWWindowSettings& settings) {
  settings_ = settings;
  if (!glfwReady) {
    glfwSetErrorCallback(&ofAppGLFWWindow::errorCallback);
    if (!glfwInit()) {
      ofLogError("ofAppGLFWWindow") << "couldn't init GLFW";
      return false;
    }
    glfwReady = true;
  }

  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_SAMPLES, settings.numSamples);
  glfwWindowHint(GLFW_DOUBLEBUFFER, settings.doubleBuffering ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_RED_BITS, settings.redBits);
  glfwWindowHint(GLFW_GREEN_BITS, settings.greenBits);
  glfwWindowHint(GLFW_BLUE_BITS, settings.blueBits);
  glfwWindowHint(GLFW_ALPHA_BITS, settings.alphaBits);
  glfwWindowHint(GLFW_DEPTH_BITS, settings.depthBits);
  glfwWindowHint(GLFW_STENCIL_BITS, settings.stencilBits);
  glfwWindowHint(GLFW_STEREO, settings.stereo ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DECORATED, settings.decorated ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_RESIZABLE, settings.resizable ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_TRANSPARENT_FRAMEBUFFER, settings.transparent ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, settings.glVersionMajor);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, settings.glVersionMinor);
  // A core profile exists only above 3.1; below that the context is a compatibility one.
  if (settings.glVersionMajor > 3 || (settings.glVersionMajor == 3 && settings.glVersionMinor > 1)) {
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  }

  int monitorCount = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&monitorCount);
  monitorIndex_ = settings.monitor;
  const bool needsMonitor = settings.windowMode != OF_WINDOW;
  if (needsMonitor && (monitorIndex_ >= monitorCount || monitorIndex_ < 0)) {
    ofLogError("ofAppGLFWWindow") << "requested fullscreen monitor is: " << monitorIndex_
                                  << " monitor count is: " << monitorCount;
    monitorIndex_ = monitorCount > 0 ? (monitorIndex_ < 0 ? 0 : monitorCount - 1) : 0;
  }
  GLFWmonitor* monitor = (needsMonitor && monitorCount > 0) ? monitors[monitorIndex_] : nullptr;
  const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;

  GLFWwindow* share = nullptr;
  if (auto other = std::dynamic_pointer_cast<ofAppGLFWWindow>(settings.shareContextWith)) {
    share = other->getGLFWWindow();
  }

  if (settings.windowMode == OF_GAME_MODE && monitor) {
    int w = settings.isSizeSet() ? settings.getWidth() : (mode ? mode->width : settings.getWidth());
    int h = settings.isSizeSet() ? settings.getHeight() : (mode ? mode->height : settings.getHeight());
    window_ = glfwCreateWindow(w, h, settings.title.c_str(), monitor, share);
  } else {
    window_ =
        glfwCreateWindow(settings.getWidth(), settings.getHeight(), settings.title.c_str(), nullptr, share);
  }
  if (!window_) {
    ofLogError("ofAppGLFWWindow") << "couldn't create GLFW window";
    return false;
  }
  glfwSetWindowUserPointer(window_, this);

  width_ = settings.getWidth();
  height_ = settings.getHeight();
  glfwGetFramebufferSize(window_, &framebufferWidth_, &framebufferHeight_);
  if (settings.windowMode == OF_FULLSCREEN) {
    targetMode_ = OF_FULLSCREEN;
    currentMode_ = OF_WINDOW;
    if (mode) {
      // From now on the window reports the monitor's current mode, though it is still hidden.
      width_ = mode->width;
      height_ = mode->height;
    }
    int mx = 0;
    int my = 0;
    if (monitor) glfwGetMonitorPos(monitor, &mx, &my);
    if (!settings.isPositionSet()) {
      glfwSetWindowPos(window_, mx, my);
      settings_.placedAt({static_cast<float>(mx), static_cast<float>(my)});
    } else {
      glfwSetWindowPos(window_, static_cast<int>(settings.getPosition().x),
                       static_cast<int>(settings.getPosition().y));
    }
  } else if (settings.windowMode == OF_GAME_MODE) {
    targetMode_ = currentMode_ = OF_GAME_MODE;
    glfwGetWindowSize(window_, &width_, &height_);
  } else {
    targetMode_ = currentMode_ = OF_WINDOW;
    if (settings.isPositionSet()) {
      glfwSetWindowPos(window_, static_cast<int>(settings.getPosition().x),
                       static_cast<int>(settings.getPosition().y));
    }
  }
  showPending_ = settings.visible;
  glfwMakeContextCurrent(window_);

  if (!glewReady) {
    glewExperimental = GL_TRUE;
    GLenum err = glewInit();
    if (err != GLEW_OK) {
      ofLogError("ofAppRunner") << "couldn't init GLEW: "
                                << reinterpret_cast<const char*>(glewGetErrorString(err));
      glfwDestroyWindow(window_);
      window_ = nullptr;
      return false;
    }
    glewReady = true;
  }
  const GLubyte* version = glGetString(GL_VERSION);
  ofLogVerbose("ofAppRunner") << "GL Version: " << (version ? reinterpret_cast<const char*>(version) : "");

  renderer_ = std::make_shared<ofGLRenderer>();
  ofSetCurrentRenderer(renderer_);
  renderer_->setup();
  glfwSwapInterval(1);
  installCallbacks();
  drawsSinceSizing_ = 0;
  return true;
}

void ofAppGLFWWindow::installCallbacks() {
  glfwSetMouseButtonCallback(window_, &mouseButtonCallback);
  glfwSetCursorPosCallback(window_, &cursorPosCallback);
  glfwSetCursorEnterCallback(window_, &cursorEnterCallback);
  glfwSetKeyCallback(window_, &keyCallback);
  glfwSetCharCallback(window_, &charCallback);
  glfwSetWindowSizeCallback(window_, &windowSizeCallback);
  glfwSetFramebufferSizeCallback(window_, &framebufferSizeCallback);
  glfwSetWindowCloseCallback(window_, &closeCallback);
  glfwSetScrollCallback(window_, &scrollCallback);
  glfwSetDropCallback(window_, &dropCallback);
}

void ofAppGLFWWindow::removeCallbacks() {
  glfwSetMouseButtonCallback(window_, nullptr);
  glfwSetCursorPosCallback(window_, nullptr);
  glfwSetCursorEnterCallback(window_, nullptr);
  glfwSetKeyCallback(window_, nullptr);
  glfwSetCharCallback(window_, nullptr);
  glfwSetWindowSizeCallback(window_, nullptr);
  glfwSetFramebufferSizeCallback(window_, nullptr);
  glfwSetWindowCloseCallback(window_, nullptr);
  glfwSetScrollCallback(window_, nullptr);
  glfwSetDropCallback(window_, nullptr);
}

bool ofAppGLFWWindow::getWindowShouldClose() { return window_ == nullptr || glfwWindowShouldClose(window_); }

void ofAppGLFWWindow::setWindowShouldClose() {
  if (window_) glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

void ofAppGLFWWindow::close() {
  if (!window_) return;
  removeCallbacks();
  glfwHideWindow(window_);
  ofReleaseCurrentRenderer(renderer_.get());
  renderer_.reset();
  if (glfwGetCurrentContext() == window_) glfwMakeContextCurrent(nullptr);
  glfwDestroyWindow(window_);
  window_ = nullptr;
  events().disable();
}

void ofAppGLFWWindow::makeCurrent() {
  if (!window_) return;
  glfwMakeContextCurrent(window_);
  ofSetCurrentRenderer(renderer_);
}

void ofAppGLFWWindow::update() {
  events().notifyUpdate();
  if (showPending_ && window_) {
    showPending_ = false;
    glfwShowWindow(window_);
    if (targetMode_ == OF_FULLSCREEN) setFullscreen(true);
  }
}

void ofAppGLFWWindow::draw() {
  if (!window_) return;
  const bool autoClear = renderer_->getBackgroundAuto();
  renderer_->startRender(framebufferWidth_, framebufferHeight_);
  renderer_->setupScreen(width_, height_);
  events().notifyDraw();
  renderer_->flush();
  // Hand the frame's drawing to the GL now, so that it is rendered while the frame timer waits:
  // a renderer that defers its work to the flush (a software one) would otherwise add its whole
  // render time to every frame. The clearing draws keep their drawing off the screen.
  if (!autoClear && drawsSinceSizing_ >= kClearingDraws) glFlush();
  events().waitForNextFrame();
  events().advanceFrame();
  if (autoClear) {
    glfwSwapBuffers(window_);
  } else if (drawsSinceSizing_ < kClearingDraws) {
    // The first draws after a sizing show plain background: the new area holds no picture yet.
    // The flush puts the cleared front buffer on screen, where X keeps it; without it the grey
    // would wait for a later frame's flush.
    renderer_->clear(renderer_->style().bgColor);
    glFlush();
  } else {
    glFlush();
  }
  renderer_->finishRender();
  ++drawsSinceSizing_;
}

void ofAppGLFWWindow::pollEvents() { glfwPollEvents(); }

void ofAppGLFWWindow::setFullscreen(bool fullscreen) {
  if (!window_) return;
  if (fullscreen) {
    int wx = 0;
    int wy = 0;
    glfwGetWindowPos(window_, &wx, &wy);
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    GLFWmonitor* target = count > 0 ? monitors[0] : nullptr;
    for (int i = 0; i < count; ++i) {
      int mx = 0;
      int my = 0;
      glfwGetMonitorPos(monitors[i], &mx, &my);
      const GLFWvidmode* m = glfwGetVideoMode(monitors[i]);
      if (m && wx >= mx && wx < mx + m->width && wy >= my && wy < my + m->height) {
        target = monitors[i];
        break;
      }
    }
    if (!target) return;
    const GLFWvidmode* mode = glfwGetVideoMode(target);
    int mx = 0;
    int my = 0;
    glfwGetMonitorPos(target, &mx, &my);
    glfwSetWindowAttrib(window_, GLFW_DECORATED, GLFW_FALSE);
    glfwSetWindowAttrib(window_, GLFW_FLOATING, GLFW_TRUE);
    // A plain move and resize of a windowed window: no video mode is set.
    glfwSetWindowMonitor(window_, nullptr, mx, my, mode->width, mode->height, GLFW_DONT_CARE);
    glfwShowWindow(window_);
    currentMode_ = OF_FULLSCREEN;
    framebufferSized(mode->width, mode->height);
    sized(mode->width, mode->height);
  } else {
    glfwSetWindowAttrib(window_, GLFW_FLOATING, GLFW_FALSE);
    glfwSetWindowAttrib(window_, GLFW_DECORATED, settings_.decorated ? GLFW_TRUE : GLFW_FALSE);
    const glm::vec2& p = settings_.getPosition();
    glfwSetWindowMonitor(window_, nullptr, static_cast<int>(p.x), static_cast<int>(p.y), settings_.getWidth(),
                         settings_.getHeight(), GLFW_DONT_CARE);
    currentMode_ = OF_WINDOW;
    framebufferSized(settings_.getWidth(), settings_.getHeight());
    sized(settings_.getWidth(), settings_.getHeight());
  }
}

void ofAppGLFWWindow::sized(int width, int height) {
  width_ = width;
  height_ = height;
  drawsSinceSizing_ = 0;
  events().notifyWindowResized(width, height);
}

void ofAppGLFWWindow::framebufferSized(int width, int height) {
  if (width == framebufferWidth_ && height == framebufferHeight_) return;
  framebufferWidth_ = width;
  framebufferHeight_ = height;
  drawsSinceSizing_ = 0;
  // Some drivers (Mesa's software one among them) look at a drawable's size only when a context
  // is bound to it; binding again makes the next draw use buffers of the new size instead of
  // drawing into the old ones, which would then be thrown away unseen.
  if (glfwGetCurrentContext() == window_) {
    glfwMakeContextCurrent(nullptr);
    glfwMakeContextCurrent(window_);
  }
}

void ofAppGLFWWindow::keyCallback(GLFWwindow* w, int key, int scancode, int action, int mods) {
  auto* self = owner(w);
  int ofKey = ofTranslateGLFWKey(key, scancode, mods);
  if (action == GLFW_PRESS || action == GLFW_REPEAT) {
    self->events().notifyKeyPressed(ofKey, key, scancode, 0, action == GLFW_REPEAT);
  } else if (action == GLFW_RELEASE) {
    self->events().notifyKeyReleased(ofKey, key, scancode, 0);
  }
}

void ofAppGLFWWindow::charCallback(GLFWwindow* w, unsigned int codepoint) {
  owner(w)->events().notifyCharacter(codepoint);
}

void ofAppGLFWWindow::mouseButtonCallback(GLFWwindow* w, int button, int action, int /*mods*/) {
  glm::vec2 p = cursorOf(w);
  if (action == GLFW_PRESS) {
    owner(w)->events().notifyMousePressed(p.x, p.y, button);
  } else {
    owner(w)->events().notifyMouseReleased(p.x, p.y, button);
  }
}

void ofAppGLFWWindow::cursorPosCallback(GLFWwindow* w, double x, double y) {
  owner(w)->events().notifyMouseMotion(static_cast<float>(x), static_cast<float>(y));
}

void ofAppGLFWWindow::cursorEnterCallback(GLFWwindow* w, int entered) {
  glm::vec2 p = cursorOf(w);
  if (entered) {
    owner(w)->events().notifyMouseEntered(p.x, p.y);
  } else {
    owner(w)->events().notifyMouseExited(p.x, p.y);
  }
}

void ofAppGLFWWindow::scrollCallback(GLFWwindow* w, double dx, double dy) {
  glm::vec2 p = cursorOf(w);
  owner(w)->events().notifyMouseScrolled(p.x, p.y, static_cast<float>(dx), static_cast<float>(dy));
}

void ofAppGLFWWindow::windowSizeCallback(GLFWwindow* w, int width, int height) {
  auto* self = owner(w);
  // A size the window already reports is the platform confirming the full-screen switch, which
  // counted as the sizing when it was made.
  if (width == self->width_ && height == self->height_) return;
  self->sized(width, height);
}

void ofAppGLFWWindow::framebufferSizeCallback(GLFWwindow* w, int width, int height) {
  owner(w)->framebufferSized(width, height);
}

void ofAppGLFWWindow::closeCallback(GLFWwindow* w) {
  // GLFW has already set the close flag; the main loop closes the window in its next pass.
  owner(w)->notifyExitOnce();
}

void ofAppGLFWWindow::dropCallback(GLFWwindow* w, int count, const char** paths) {
  ofDragInfo info;
  for (int i = 0; i < count; ++i) info.files.emplace_back(paths[i]);
  info.position = cursorOf(w);
  owner(w)->events().notifyDragEvent(std::move(info));
}
