// The main loop: pairs windows with applications, runs the passes (close, or update and draw),
// polls, handles ESC, and at exit releases the applications before their windows.
#include "core/main_loop.h"

#include <vector>

// The application's listeners on one window; removing them is destroying this record.
struct ofMainLoop::Registration {
  std::vector<ofEventListener> listeners;
};

ofMainLoop::ofMainLoop() = default;

// Raises nothing: the at-exit handler has already run exit() in a process that opened a window.
ofMainLoop::~ofMainLoop() {
  registrations_.clear();
  for (auto& entry : windowsApps_) entry.second.reset();
  windowsApps_.clear();
}

void ofMainLoop::addWindow(const std::shared_ptr<ofAppBaseWindow>& window) {
  windowsApps_[window] = nullptr;
  currentWindow_ = window;
  window->events().keyPressed.add([this](ofKeyEventArgs& key) { return keyPressed(key); },
                                  OF_EVENT_ORDER_AFTER_APP);
}

void ofMainLoop::run(const std::shared_ptr<ofAppBaseWindow>& window, std::shared_ptr<ofBaseApp>&& app) {
  if (!window || !app) return;
  unregisterApp(*window);
  auto& slot = windowsApps_[window];
  slot = std::move(app);
  registerApp(*window, *slot);
  setCurrentWindow(window);
  window->makeCurrent();
  window->events().notifySetup();
}

void ofMainLoop::registerApp(ofAppBaseWindow& window, ofBaseApp& app) {
  auto reg = std::make_unique<Registration>();
  ofCoreEvents& ev = window.events();
  ofBaseApp* a = &app;
  constexpr int p = OF_EVENT_ORDER_APP;
  auto& l = reg->listeners;
  l.push_back(ev.setup.newListener([a](ofEventArgs& e) { a->setup(e); }, p));
  l.push_back(ev.update.newListener([a](ofEventArgs& e) { a->update(e); }, p));
  l.push_back(ev.draw.newListener([a](ofEventArgs& e) { a->draw(e); }, p));
  l.push_back(ev.exit.newListener([a](ofEventArgs& e) { a->exit(e); }, p));
  l.push_back(ev.keyPressed.newListener([a](ofKeyEventArgs& e) { a->keyPressed(e); }, p));
  l.push_back(ev.keyReleased.newListener([a](ofKeyEventArgs& e) { a->keyReleased(e); }, p));
  l.push_back(ev.mouseMoved.newListener([a](ofMouseEventArgs& e) { a->mouseMoved(e); }, p));
  l.push_back(ev.mouseDragged.newListener([a](ofMouseEventArgs& e) { a->mouseDragged(e); }, p));
  l.push_back(ev.mousePressed.newListener([a](ofMouseEventArgs& e) { a->mousePressed(e); }, p));
  l.push_back(ev.mouseReleased.newListener([a](ofMouseEventArgs& e) { a->mouseReleased(e); }, p));
  l.push_back(ev.mouseScrolled.newListener([a](ofMouseEventArgs& e) { a->mouseScrolled(e); }, p));
  l.push_back(ev.mouseEntered.newListener([a](ofMouseEventArgs& e) { a->mouseEntered(e); }, p));
  l.push_back(ev.mouseExited.newListener([a](ofMouseEventArgs& e) { a->mouseExited(e); }, p));
  l.push_back(ev.windowResized.newListener([a](ofResizeEventArgs& e) { a->windowResized(e); }, p));
  l.push_back(ev.messageEvent.newListener([a](ofMessage& e) { a->messageReceivedEvent(e); }, p));
  l.push_back(ev.fileDragEvent.newListener([a](ofDragInfo& e) { a->filesDroppedEvent(e); }, p));
  l.push_back(ev.touchDown.newListener([a](ofTouchEventArgs& e) { a->touchDown(e); }, p));
  l.push_back(ev.touchUp.newListener([a](ofTouchEventArgs& e) { a->touchUp(e); }, p));
  l.push_back(ev.touchMoved.newListener([a](ofTouchEventArgs& e) { a->touchMoved(e); }, p));
  l.push_back(ev.touchDoubleTap.newListener([a](ofTouchEventArgs& e) { a->touchDoubleTap(e); }, p));
  l.push_back(ev.touchCancelled.newListener([a](ofTouchEventArgs& e) { a->touchCancelled(e); }, p));
  registrations_[&window] = std::move(reg);
}

void ofMainLoop::unregisterApp(ofAppBaseWindow& window) { registrations_.erase(&window); }

int ofMainLoop::loop() {
  if (!shouldClose_) {
    while (!windowsApps_.empty()) {
      loopOnce();
      pollEvents();
      if (shouldClose_) break;
    }
  }
  return status_;
}

void ofMainLoop::loopOnce() {
  for (auto it = windowsApps_.begin(); it != windowsApps_.end();) {
    // A copy: erasing the entry must not destroy the window while it is still being used here.
    std::shared_ptr<ofAppBaseWindow> window = it->first;
    if (window->getWindowShouldClose()) {
      window->close();
      unregisterApp(*window);
      // Erasing releases the application reference, then the map's window reference.
      it = windowsApps_.erase(it);
    } else {
      setCurrentWindow(window);
      window->makeCurrent();
      window->update();
      window->draw();
      ++it;
    }
  }
  ofEventArgs args;
  loopEvent.notify(args);
}

void ofMainLoop::pollEvents() {
  // A snapshot: a listener may end the loop while the events are being processed.
  std::vector<std::shared_ptr<ofAppBaseWindow>> windows;
  windows.reserve(windowsApps_.size());
  for (auto& entry : windowsApps_) windows.push_back(entry.first);
  for (auto& window : windows) window->pollEvents();
}

void ofMainLoop::exit() {
  ofEventArgs args;
  exitEvent.notify(args);
  for (auto& [window, app] : windowsApps_) {
    if (window && app) {
      window->notifyExitOnce();
      unregisterApp(*window);
    }
  }
  registrations_.clear();
  // Every application goes before any window, so each is destroyed with its context alive.
  for (auto& entry : windowsApps_) entry.second.reset();
  windowsApps_.clear();
  currentWindow_.reset();
}

std::shared_ptr<ofAppBaseWindow> ofMainLoop::getCurrentWindow() const { return currentWindow_.lock(); }

void ofMainLoop::setCurrentWindow(const std::shared_ptr<ofAppBaseWindow>& window) { currentWindow_ = window; }

std::shared_ptr<ofBaseApp> ofMainLoop::getCurrentApp() const {
  auto window = currentWindow_.lock();
  if (!window) return nullptr;
  auto it = windowsApps_.find(window);
  return it == windowsApps_.end() ? nullptr : it->second;
}

void ofMainLoop::shouldClose(int status) {
  for (auto& entry : windowsApps_) entry.first->setWindowShouldClose();
  shouldClose_ = true;
  status_ = status;
}

bool ofMainLoop::keyPressed(ofKeyEventArgs& key) {
  if (key.key == OF_KEY_ESC && escapeQuits_) shouldClose(0);
  return false;
}

const std::shared_ptr<ofMainLoop>& ofGetMainLoop() {
  static std::shared_ptr<ofMainLoop> mainLoop = std::make_shared<ofMainLoop>();
  return mainLoop;
}
