// The main loop with a scripted window (no display): listener order around the application's,
// ESC, the close road, the at-exit release order, and the frame timer set by the frame rate.
#include "core/main_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/runner.h"

namespace {
std::vector<std::string> journal;

class ScriptedWindow : public ofAppBaseWindow {
 public:
  ~ScriptedWindow() override { journal.push_back("window destroyed"); }
  int getWidth() override { return 640; }
  int getHeight() override { return 480; }
  bool getWindowShouldClose() override { return shouldClose; }
  void setWindowShouldClose() override { shouldClose = true; }
  void close() override {
    journal.push_back("window closed");
    events().disable();
  }
  void makeCurrent() override {}
  void update() override { events().notifyUpdate(); }
  void draw() override { events().notifyDraw(); }
  // Each poll delivers what the test queued for it.
  void pollEvents() override {
    if (pending) {
      auto f = std::move(pending);
      pending = nullptr;
      f(*this);
    }
  }
  bool shouldClose = false;
  std::function<void(ScriptedWindow&)> pending;
};

class JournalApp : public ofBaseApp {
 public:
  ~JournalApp() override { journal.push_back("app destroyed"); }
  void setup() override { journal.push_back("setup"); }
  void update() override { journal.push_back("update"); }
  void draw() override { journal.push_back("draw"); }
  void exit() override { journal.push_back("exit"); }
  void keyPressed(int key) override { journal.push_back("app key " + std::to_string(key)); }
};

// Each test gets a loop of its own; the process-wide one is left to the other tests.
struct Loop : ::testing::Test {
  void SetUp() override { journal.clear(); }
  ofMainLoop loop;
};

TEST_F(Loop, EscEndsTheLoopAfterThePassWithoutClosingOrExiting) {
  auto window = std::make_shared<ScriptedWindow>();
  loop.addWindow(window);
  loop.run(window, std::make_shared<JournalApp>());
  // A listener of the panel's priority runs before the application, the loop's after it.
  auto early = window->events().keyPressed.newListener(
      [](ofKeyEventArgs& k) { journal.push_back("priority 0 key " + std::to_string(k.key)); }, 0);
  window->pending = [](ScriptedWindow& w) {
    w.events().notifyKeyPressed('a');
    w.pending = [](ScriptedWindow& w2) {
      w2.events().notifyKeyPressed(27, 0, 0, 0, true);  // a repeat press counts too
      journal.push_back("after esc");
    };
  };
  EXPECT_EQ(loop.loop(), 0);
  const std::vector<std::string> expected = {"setup",      "update",   "draw", "priority 0 key 97",
                                             "app key 97", "update",   "draw", "priority 0 key 27",
                                             "app key 27", "after esc"};
  EXPECT_EQ(journal, expected);
  EXPECT_TRUE(window->shouldClose);
  EXPECT_EQ(loop.windowCount(), 1u);

  // What the at-exit handler does: exit, then the application, then the window.
  journal.clear();
  int loopExits = 0;
  auto exitListener = loop.exitEvent.newListener([&](ofEventArgs&) { ++loopExits; });
  window.reset();
  loop.exit();
  EXPECT_EQ(loopExits, 1);
  const std::vector<std::string> atExit = {"exit", "app destroyed", "window destroyed"};
  EXPECT_EQ(journal, atExit);
}

TEST_F(Loop, CloseRequestClosesInTheNextPassAndReleasesTheApplicationFirst) {
  auto window = std::make_shared<ScriptedWindow>();
  loop.addWindow(window);
  loop.run(window, std::make_shared<JournalApp>());
  window->pending = [](ScriptedWindow& w) {
    w.shouldClose = true;
    w.notifyExitOnce();  // as the close callback does
  };
  EXPECT_EQ(loop.loop(), 0);
  const std::vector<std::string> expected = {"setup", "update",        "draw",
                                             "exit",  "window closed", "app destroyed"};
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(loop.windowCount(), 0u);
  journal.clear();
  loop.exit();  // nothing left: no second exit
  EXPECT_TRUE(journal.empty());
  window.reset();
  EXPECT_EQ(journal, std::vector<std::string>{"window destroyed"});
}

TEST_F(Loop, TheApplicationsTwentyOneListenersGoWhenItIsReleased) {
  auto window = std::make_shared<ScriptedWindow>();
  ofCoreEvents& ev = window->events();
  loop.addWindow(window);
  EXPECT_EQ(ev.keyPressed.size(), 1u);  // the loop's ESC listener
  loop.run(window, std::make_shared<JournalApp>());
  std::size_t total =
      ev.setup.size() + ev.update.size() + ev.draw.size() + ev.exit.size() + ev.keyPressed.size() +
      ev.keyReleased.size() + ev.mouseMoved.size() + ev.mouseDragged.size() + ev.mousePressed.size() +
      ev.mouseReleased.size() + ev.mouseScrolled.size() + ev.mouseEntered.size() + ev.mouseExited.size() +
      ev.windowResized.size() + ev.messageEvent.size() + ev.fileDragEvent.size() + ev.touchDown.size() +
      ev.touchUp.size() + ev.touchMoved.size() + ev.touchDoubleTap.size() + ev.touchCancelled.size();
  EXPECT_EQ(total, 21u + 1u);
  loop.exit();
  EXPECT_EQ(ev.update.size(), 0u);
  EXPECT_EQ(ev.keyPressed.size(), 1u);
}

TEST(FrameTimer, SixtyFramesASecondIs166666HundredNanosecondsFromEverySetAndTheWaitLastsThatLong) {
  ofCoreEvents events;
  using Clock = std::chrono::steady_clock;
  auto nanos = [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  };
  for (int round = 0; round < 2; ++round) {
    auto before = nanos();
    events.setFrameRate(60);
    auto after = nanos();
    EXPECT_EQ(events.frameTimer().periodIn100ns(), 166666);
    EXPECT_EQ(events.getTargetFrameRate(), 60.f);
    // The wake time is one period from the moment of the call, wherever the last one was.
    EXPECT_GE(events.frameTimer().wakeTimeNanos(), before + 16666600);
    EXPECT_LE(events.frameTimer().wakeTimeNanos(), after + 16666600);
  }
  // The wait ends no earlier than a period after the set, as when every update sets the rate.
  for (int frame = 0; frame < 3; ++frame) {
    const auto set = nanos();
    events.setFrameRate(60);
    events.waitForNextFrame();
    EXPECT_GE(nanos() - set, 16666600) << "frame " << frame;
  }
}

TEST(Runner, QueriesWithoutAWindowAreHarmless) {
  EXPECT_FALSE(ofIsInitialized());
  EXPECT_EQ(ofGetCurrentWindow(), nullptr);
  EXPECT_EQ(ofGetWidth(), 0);
  EXPECT_EQ(ofGetHeight(), 0);
  ofExitHandler();  // does nothing before ofInit
}

}  // namespace
