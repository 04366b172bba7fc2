// A small application run as a child process by the ending tests: its main is the piece's main,
// and every handler, the destructor and the return of main print one line on standard output.
#include <GLFW/glfw3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/runner.h"
#include "window/create_window.h"
#include "window/glfw_window.h"

namespace {
void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

class ProbeApp : public ofBaseApp {
 public:
  ~ProbeApp() override {
    auto w = window_.lock();
    say(std::string("destroyed window-open=") + (w && w->isSetup() ? "1" : "0"));
  }
  void setup() override {
    window_ = std::static_pointer_cast<ofAppGLFWWindow>(ofGetCurrentWindow());
    say("setup " + std::to_string(ofGetWidth()) + " " + std::to_string(ofGetHeight()) +
        " visible=" + visible());
  }
  void update() override { say("update " + std::to_string(++updates_) + " visible=" + visible()); }
  void draw() override { say("draw " + std::to_string(++draws_)); }
  void exit() override { say("exit"); }
  void keyPressed(int key) override { say("key " + std::to_string(key)); }

 private:
  std::string visible() {
    auto w = window_.lock();
    return w && glfwGetWindowAttrib(w->getGLFWWindow(), GLFW_VISIBLE) ? "1" : "0";
  }
  std::weak_ptr<ofAppGLFWWindow> window_;
  int updates_ = 0;
  int draws_ = 0;
};
}  // namespace

int main() {
  ofGLWindowSettings settings;
  settings.windowMode = OF_FULLSCREEN;
  settings.setSize(2560, 1440);
  settings.setGLVersion(2, 1);
  auto window = ofCreateWindow(settings);
  auto app = std::make_shared<ProbeApp>();
  ofRunApp(window, std::move(app));
  int status = ofRunMainLoop();
  say("loop returned " + std::to_string(status));
  say("main returned");
  return 0;
}
