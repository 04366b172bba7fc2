// The runner: once-per-process initialisation, the at-exit handler, starting the application and
// the loop, and the queries that reach the current window.
//
// The at-exit handler is registered during the first window creation, so it runs before the
// destructors of the namespace-scope objects (built before main) and of the main loop (built just
// before the registration), but after those of function-local statics first used later.
#include "core/runner.h"

#include <cstdlib>
#include <vector>

#include "core/clock.h"
#include "core/data_path.h"
#include "core/main_loop.h"
#include "core/random.h"

namespace {
bool initialized = false;
}  // namespace

void ofInit() {
  if (initialized) return;
  initialized = true;
  // Built before the handler is registered, so the main loop is still alive when it runs.
  ofGetMainLoop();
  std::atexit(ofExitHandler);
  ofResetElapsedTime();
  ofInitRandomEngine();
  ofSetDefaultWorkingDirectory();
  // The system timer resolution needs no raising here: Linux sleeps are already fine-grained, so
  // there is nothing to restore at exit either.
}

bool ofIsInitialized() { return initialized; }

void ofExitHandler() {
  if (!initialized) return;
  ofGetMainLoop()->exit();
  // No URL loader, sound system or image library is ever started by this toolkit, so there is
  // nothing of theirs to shut down, and the timer resolution was never changed.
  initialized = false;
}

void ofRunApp(const std::shared_ptr<ofAppBaseWindow>& window, std::shared_ptr<ofBaseApp>&& app) {
  ofGetMainLoop()->run(window, std::move(app));
}

namespace {
std::vector<void (*)()> threadStops;
}  // namespace

int ofRunMainLoop() {
  const int status = ofGetMainLoop()->loop();
  for (auto stop : threadStops) stop();
  return status;
}

void ofAddThreadStop(void (*stop)()) { threadStops.push_back(stop); }

std::shared_ptr<ofAppBaseWindow> ofGetCurrentWindow() { return ofGetMainLoop()->getCurrentWindow(); }

int ofGetWidth() {
  auto window = ofGetCurrentWindow();
  return window ? window->getWidth() : 0;
}

int ofGetHeight() {
  auto window = ofGetCurrentWindow();
  return window ? window->getHeight() : 0;
}

void ofSetFrameRate(int fps) { ofEvents().setFrameRate(fps); }

float ofGetTargetFrameRate() { return ofEvents().getTargetFrameRate(); }

std::uint64_t ofGetFrameNum() { return ofEvents().getFrameNum(); }
