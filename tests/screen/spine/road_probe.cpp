// A small application run as a child process by the ending tests: it takes the piece's own road
// (runPiece, which the piece's main runs too), and every handler, the destructor, the return of
// the loop and the return of main print one line on standard output; set-up also prints the
// settings the window was made from and the samples its framebuffer got.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/runner.h"
#include "piece_main.h"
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
    const ofGLFWWindowSettings& s = window_.lock()->getSettings();
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    say("settings title=\"" + s.title + "\" mode=" + std::to_string(s.windowMode) +
        " size=" + std::to_string(s.getWidth()) + "x" + std::to_string(s.getHeight()) +
        " sizeSet=" + std::to_string(s.isSizeSet()) + " positionSet=" + std::to_string(s.isPositionSet()) +
        " gl=" + std::to_string(s.glVersionMajor) + "." + std::to_string(s.glVersionMinor) +
        " samples=" + std::to_string(samples));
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
  const int status = runPiece<ProbeApp>([] {
    const int loopStatus = ofRunMainLoop();
    say("loop returned " + std::to_string(loopStatus));
    return loopStatus;
  });
  say("main returned " + std::to_string(status));
  return status;
}
