// The GLFW window on a real X screen: its size and place, the three clearing draws after it is
// created or sized, the monitor index clamp, and X input reaching the window's events.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/log.h"
#include "screen_readback.h"
#include "screen_window.h"
#include "x11_client.h"

using camp::testing::frontPixel;
using camp::testing::Rgb;
using camp::testing::runCommand;

namespace {
// Each channel of 60 is 0x3c, so the same grey read straight from the X server as one packed pixel
// is 0x3c3c3c.
constexpr Rgb kGrey{60, 60, 60};
constexpr Rgb kWhite{255, 255, 255};

// Processes X events until pred holds; false if it never did within a generous bound.
bool pollUntil(const std::function<bool()>& pred) {
  // A wait ends early when an event arrives, so the bound is 400 waits, about 20 s (400 x 0.05 s)
  // when nothing happens. GLFW runs its callbacks inside the wait, on this thread, and that is how
  // the state pred looks at changes.
  for (int i = 0; i < 400 && !pred(); ++i) glfwWaitEventsTimeout(0.05);
  // Asked once more because the last wait may be the one that made it true. pred runs many times,
  // so it must not change what it tests.
  return pred();
}

// The tests move app into ofRunApp, which leaves this pointer null, so they set their handlers
// through appRaw before that call. appRaw is initialised from app and has to stay declared after
// it.
struct Opened {
  std::shared_ptr<ofAppGLFWWindow> window;
  std::shared_ptr<camp::testing::LambdaApp> app = std::make_shared<camp::testing::LambdaApp>();
  camp::testing::LambdaApp* appRaw = app.get();
};

TEST(Window, ReportsTheScreenModeFromCreationAndCoversTheScreenAfterTheFirstUpdate) {
  auto [w, h] = camp::testing::screenSize();
  Opened o;
  o.window = camp::testing::openWindow();
  EXPECT_EQ(ofGetWidth(), w);
  EXPECT_EQ(ofGetHeight(), h);
  GLFWwindow* gw = o.window->getGLFWWindow();
  // The size is already the screen's while the window is still hidden and in window mode; the
  // switch to the target mode waits for the first pass.
  EXPECT_FALSE(glfwGetWindowAttrib(gw, GLFW_VISIBLE));
  EXPECT_EQ(o.window->getWindowMode(), OF_WINDOW);
  EXPECT_EQ(o.window->getTargetWindowMode(), OF_FULLSCREEN);

  // Starts at 0, so a set-up handler that never ran fails the check just as a wrong width does.
  int setupWidth = 0;
  o.appRaw->onSetup = [&] { setupWidth = ofGetWidth(); };
  ofRunApp(o.window, std::move(o.app));
  EXPECT_EQ(setupWidth, w);
  camp::testing::runPass();

  EXPECT_TRUE(glfwGetWindowAttrib(gw, GLFW_VISIBLE));
  EXPECT_FALSE(glfwGetWindowAttrib(gw, GLFW_DECORATED));
  EXPECT_TRUE(glfwGetWindowAttrib(gw, GLFW_FLOATING));
  EXPECT_EQ(o.window->getWindowMode(), OF_FULLSCREEN);
  // The expected position is 0, 0, so x and y start at -1: values GLFW never wrote cannot pass.
  int x = -1, y = -1, ww = 0, wh = 0;
  glfwGetWindowPos(gw, &x, &y);
  glfwGetWindowSize(gw, &ww, &wh);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(ww, w);
  EXPECT_EQ(wh, h);
  camp::testing::closeWindow(o.window);
}

TEST(Window, FirstThreeDrawsAfterCreationOrSizingEndPlainGrey) {
  auto [w, h] = camp::testing::screenSize();
  Opened o;
  o.window = camp::testing::openWindow();
  int draws = 0;
  o.appRaw->onSetup = [] { ofSetBackgroundAuto(false); };
  // Each draw puts a white square of its own at a new place.
  o.appRaw->onDraw = [&] {
    ofSetColor(255, 255, 255, 255);
    // Square n covers x from 10 + 20n to 20 + 20n, and the probes below read its middle: square 3
    // starts at 70 and is read at 75. The gap of 10 keeps neighbours out of each other's probe.
    ofDrawRectangle(static_cast<float>(10 + 20 * draws), 10, 10, 10);
    ++draws;
  };
  ofRunApp(o.window, std::move(o.app));
  auto square = [](int n) { return frontPixel(15 + 20 * n, 15); };

  camp::testing::X11Client x;
  // Asks the X server instead of the GL front buffer, so a frame that was drawn but never reached
  // the screen is caught.
  auto onScreen = [&x](int n) { return x.screenPixel(15 + 20 * n, 15); };

  for (int pass = 0; pass < 3; ++pass) {
    camp::testing::runPass();
    // Looks at the earlier squares again too, since a later pass could bring one back from another
    // buffer.
    for (int n = 0; n <= pass; ++n) {
      EXPECT_EQ(square(n), kGrey) << "pass " << pass << " square " << n;
      EXPECT_EQ(onScreen(n), 0x3c3c3cUL) << "pass " << pass << " square " << n;
    }
  }
  // Passes four and five are past the three clearing draws, so squares 3 and 4 stay, while square
  // 2 went with the third clear.
  camp::testing::runPass();
  camp::testing::runPass();
  EXPECT_EQ(square(2), kGrey);
  EXPECT_EQ(square(3), kWhite);
  EXPECT_EQ(square(4), kWhite);  // drawing accumulates
  // The far corner shows that the clear covered the whole window, not just the part around the
  // squares.
  EXPECT_EQ(frontPixel(w - 5, h - 5), kGrey);
  // The screen shows what the front buffer holds.
  EXPECT_EQ(onScreen(2), 0x3c3c3cUL);
  EXPECT_EQ(onScreen(3), 0xffffffUL);
  EXPECT_EQ(onScreen(4), 0xffffffUL);

  int resized = 0;
  auto listener = o.window->events().windowResized.newListener([&](ofResizeEventArgs&) { ++resized; });
  glfwSetWindowSize(o.window->getGLFWWindow(), w / 2, h / 2);
  // The X server applies the new size later and reports it as an event, so the test has to process
  // events until the window knows.
  ASSERT_TRUE(pollUntil([&] { return o.window->getWidth() == w / 2; }));
  EXPECT_EQ(o.window->getHeight(), h / 2);
  // The count starts again at a resize, which is what brings the next three clears.
  EXPECT_EQ(o.window->drawsSinceSizing(), 0);
  EXPECT_EQ(resized, 1);
  // Five draws are done here, so the next square is number 5 and the three passes below draw 5, 6
  // and 7.
  const int before = draws;
  for (int pass = 0; pass < 3; ++pass) {
    camp::testing::runPass();
    // Starts at 3 because squares 3 and 4 were the white ones before the resize; they must be gone
    // as well as the new ones.
    for (int n = 3; n <= before + pass; ++n) EXPECT_EQ(square(n), kGrey) << "after sizing, square " << n;
  }
  camp::testing::runPass();
  // Square 8, from the fourth draw after the resize, is the first to stay. It is read at x 175, so
  // half the screen's width must reach beyond that.
  EXPECT_EQ(square(before + 3), kWhite);
  camp::testing::closeWindow(o.window);
}

TEST(Window, WithBackgroundAutoOnEachFrameStartsClearedAndIsSwappedIn) {
  Opened o;
  o.window = camp::testing::openWindow();
  int draws = 0;
  o.appRaw->onDraw = [&] {
    ofSetColor(255, 255, 255, 255);
    ofDrawRectangle(static_cast<float>(10 + 20 * draws), 10, 10, 10);
    ++draws;
  };
  ofRunApp(o.window, std::move(o.app));
  EXPECT_TRUE(ofGetBackgroundAuto());
  camp::testing::X11Client x;
  // Five passes, so that squares 3 and 4 both come after the three clearing draws: square 3 can
  // then be missing only because the background is cleared at each frame.
  for (int pass = 0; pass < 5; ++pass) camp::testing::runPass();
  // Only the last frame's square is on screen; the earlier ones were cleared away.
  EXPECT_EQ(x.screenPixel(15 + 20 * 4, 15), 0xffffffUL);
  EXPECT_EQ(x.screenPixel(15 + 20 * 3, 15), 0x3c3c3cUL);
  camp::testing::closeWindow(o.window);
}

TEST(Window, MonitorIndexBeyondTheMonitorsIsLoggedAndClamped) {
  auto [w, h] = camp::testing::screenSize();
  ofGLFWWindowSettings settings;
  settings.windowMode = OF_FULLSCREEN;
  // The window is expected to take the screen's size, not this one.
  settings.setSize(2560, 1440);
  settings.monitor = 3;
  ::testing::internal::CaptureStderr();
  // Standard error is captured around the creation alone. The expected text names a monitor count
  // of 1, so the test needs a screen with a single monitor.
  auto window = std::static_pointer_cast<ofAppGLFWWindow>(ofCreateWindow(settings));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[ error ] ofAppGLFWWindow: requested fullscreen monitor is: 3 monitor count is: 1\n");
  EXPECT_EQ(window->getWidth(), w);
  EXPECT_EQ(window->getHeight(), h);
  camp::testing::closeWindow(window);
  // The shared pointer still holds the object after closing; only its window is gone.
  EXPECT_FALSE(window->isSetup());
}

TEST(Window, XInputReachesTheWindowsEvents) {
  Opened o;
  o.window = camp::testing::openWindow();
  ofRunApp(o.window, std::move(o.app));
  camp::testing::runPass();
  ofCoreEvents& ev = o.window->events();
  std::vector<std::string> seen;
  auto record = [&](const std::string& what) { seen.push_back(what); };
  auto mouse = [&](const char* what) {
    // The returned listener outlives this call, so it copies the text pointer and refers only to
    // seen, which lives as long as the test.
    return [&seen, what](ofMouseEventArgs& m) {
      seen.push_back(std::string(what) + " " + std::to_string(static_cast<int>(m.x)) + "," +
                     std::to_string(static_cast<int>(m.y)) + " b" + std::to_string(m.button) +
                     (m.scrollY != 0 ? " s" + std::to_string(static_cast<int>(m.scrollY)) : ""));
    };
  };
  // Keeps the listener objects alive to the end of the test, so that they stay subscribed.
  std::vector<ofEventListener> ls;
  ls.push_back(
      ev.keyPressed.newListener([&](ofKeyEventArgs& k) { record("press " + std::to_string(k.key)); }));
  ls.push_back(
      ev.keyReleased.newListener([&](ofKeyEventArgs& k) { record("release " + std::to_string(k.key)); }));
  ls.push_back(ev.charEvent.newListener([&](std::uint32_t& c) { record("char " + std::to_string(c)); }));
  ls.push_back(ev.mouseMoved.newListener(mouse("moved")));
  ls.push_back(ev.mousePressed.newListener(mouse("pressed")));
  ls.push_back(ev.mouseDragged.newListener(mouse("dragged")));
  ls.push_back(ev.mouseReleased.newListener(mouse("released")));
  ls.push_back(ev.mouseScrolled.newListener(mouse("scrolled")));

  ASSERT_EQ(runCommand("xdotool mousemove 100 200"), 0);
  // Compares the newest entry only, because the pointer may report other positions on its way.
  ASSERT_TRUE(pollUntil([&] { return !seen.empty() && seen.back() == "moved 100,200 b0"; }));
  seen.clear();
  ASSERT_EQ(runCommand("xdotool key a key Return key Escape"), 0);
  // Seven entries: press, char and release for a, then press and release each for Return (13) and
  // Escape (27), which give no char event.
  ASSERT_TRUE(pollUntil([&] { return seen.size() >= 7; }));
  const std::vector<std::string> keys = {"press 97",   "char 97",  "release 97", "press 13",
                                         "release 13", "press 27", "release 27"};
  EXPECT_EQ(seen, keys);
  seen.clear();
  ASSERT_EQ(runCommand("xdotool mousedown 1 mousemove 150 200 mouseup 1 click 4"), 0);
  // The scroll is the last action of the command, so once it shows up the earlier ones have been
  // recorded.
  ASSERT_TRUE(pollUntil([&] { return !seen.empty() && seen.back().rfind("scrolled", 0) == 0; }));
  const std::vector<std::string> mice = {"pressed 100,200 b0", "dragged 150,200 b0", "released 150,200 b0",
                                         "scrolled 150,200 b0 s1"};
  // One motion may be reported more than once, and plain moves may come in between. Only the four
  // kinds tested here are kept, and equal neighbours become one.
  std::vector<std::string> withoutRepeats;
  for (auto& s : seen) {
    if (s.rfind("pressed", 0) == 0 || s.rfind("dragged", 0) == 0 || s.rfind("released", 0) == 0 ||
        s.rfind("scrolled", 0) == 0) {
      if (withoutRepeats.empty() || withoutRepeats.back() != s) withoutRepeats.push_back(s);
    }
  }
  // Button 4 is the wheel: GLFW reports it as a scroll, not a press.
  EXPECT_EQ(withoutRepeats, mice);

  // A held key repeats, and each repeat is a key press of its own.
  int repeats = 0;
  auto repeatListener = ev.keyPressed.newListener([&](ofKeyEventArgs& k) {
    // The first press of the held key has isRepeat unset and is not counted, so two here means at
    // least three presses in all.
    if (k.key == 'b' && k.isRepeat) ++repeats;
  });
  ASSERT_EQ(runCommand("xdotool keydown b"), 0);
  // Expects rather than asserts, so that the key is released below even when no repeat came;
  // otherwise the X server would go on holding it.
  EXPECT_TRUE(pollUntil([&] { return repeats >= 2; }));
  ASSERT_EQ(runCommand("xdotool keyup b"), 0);

  // ESC reached the loop's listener too: it asked the window to close.
  EXPECT_TRUE(o.window->getWindowShouldClose());
  o.window->close();
  ofGetMainLoop()->loopOnce();
}

TEST(Window, CloseRequestRaisesExitAtOnceAndOnlyOnce) {
  Opened o;
  o.window = camp::testing::openWindow();
  int exits = 0;
  o.appRaw->onExit = [&] { ++exits; };
  ofRunApp(o.window, std::move(o.app));
  camp::testing::runPass();
  camp::testing::X11Client x;
  // The X client looks the window up by process id, as an outside program would.
  auto xw = x.windowOf(getpid());
  ASSERT_TRUE(xw);
  x.requestClose(*xw);
  // pollUntil only processes events and runs no pass of the loop, so an exit seen here was raised
  // while the close request itself was handled.
  ASSERT_TRUE(pollUntil([&] { return exits > 0; }));
  EXPECT_TRUE(o.window->getWindowShouldClose());
  EXPECT_TRUE(o.window->isSetup());  // closed only by the next pass
  ofGetMainLoop()->exit();           // as the at-exit handler would, had ESC come too
  EXPECT_EQ(exits, 1);
}

}  // namespace
