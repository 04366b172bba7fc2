// The two ways of ending a run, and a run that cannot open its window, each in a child process on
// the piece's own road (the function its main runs): ESC ends the loop after the current pass and
// the application goes at process exit while its window still exists; a close request runs the
// exit handler at once and the next pass destroys the application, before the loop returns; each
// way destroys it exactly once and the process exits 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "child_process.h"
#include "screen_readback.h"
#include "x11_client.h"

using camp::testing::ChildProcess;

namespace {
const std::string kProbe = CAMP_ROAD_PROBE;

std::vector<std::string> after(const std::vector<std::string>& lines, const std::string& marker) {
  auto it = std::find(lines.begin(), lines.end(), marker);
  if (it == lines.end()) return {};
  return {it + 1, lines.end()};
}

bool isPass(const std::string& line) { return line.rfind("update ", 0) == 0 || line.rfind("draw ", 0) == 0; }

TEST(Ending, SetupSeesTheScreenSizeWhileHiddenAndTheFirstUpdateRunsBeforeTheShow) {
  auto [w, h] = camp::testing::screenSize();
  ChildProcess probe(kProbe);
  ASSERT_TRUE(probe.waitForLine("draw 2")) << probe.out() << probe.err();
  auto lines = probe.lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "setup " + std::to_string(w) + " " + std::to_string(h) + " visible=0");
  // What main's settings leave in the window, and the 4 samples the GLFW settings add.
  EXPECT_EQ(lines[1], "settings title=\"\" mode=1 size=2560x1440 sizeSet=1 positionSet=0 gl=2.1 samples=4");
  EXPECT_EQ(lines[2], "update 1 visible=0");
  EXPECT_EQ(lines[3], "draw 1");
  EXPECT_EQ(lines[4], "update 2 visible=1");

  camp::testing::X11Client x;
  ASSERT_TRUE(x.ok());
  auto window = x.windowOf(probe.pid());
  ASSERT_TRUE(window);
  auto rect = x.rectOf(*window);
  EXPECT_TRUE(rect.viewable);
  EXPECT_EQ(rect.x, 0);
  EXPECT_EQ(rect.y, 0);
  EXPECT_EQ(rect.width, w);
  EXPECT_EQ(rect.height, h);
}

TEST(Ending, EscEndsTheLoopAndTheApplicationGoesAtExitWithItsWindowOpen) {
  // Arguments are the run-time's business; nothing reads them.
  ChildProcess probe(kProbe, {"--fullscreen=no", "-x", "whatever"});
  ASSERT_TRUE(probe.waitForLine("draw 2")) << probe.err();
  ASSERT_EQ(camp::testing::runCommand("xdotool key a"), 0);
  ASSERT_TRUE(probe.waitForLine("key 97")) << probe.err();
  ASSERT_EQ(camp::testing::runCommand("xdotool key Escape"), 0);
  EXPECT_EQ(probe.wait(), 0) << probe.err();

  auto lines = probe.lines();
  // Another key changes nothing: the passes go on after it.
  auto afterA = after(lines, "key 97");
  ASSERT_TRUE(std::any_of(afterA.begin(), afterA.end(), isPass));
  const std::vector<std::string> tail = {"loop returned 0", "main returned 0", "exit",
                                         "destroyed window-open=1"};
  EXPECT_EQ(after(lines, "key 27"), tail);
  EXPECT_EQ(probe.err(), "");
}

TEST(Ending, CloseRequestRunsExitAtOnceAndTheNextPassDestroysTheApplication) {
  ChildProcess probe(kProbe);
  ASSERT_TRUE(probe.waitForLine("draw 2")) << probe.err();
  camp::testing::X11Client x;
  auto window = x.windowOf(probe.pid());
  ASSERT_TRUE(window);
  x.requestClose(*window);
  EXPECT_EQ(probe.wait(), 0) << probe.err();

  auto lines = probe.lines();
  // The application goes in the pass that closes the window, so before the loop returns: main
  // holds no reference to it by then.
  const std::vector<std::string> tail = {"destroyed window-open=0", "loop returned 0", "main returned 0"};
  EXPECT_EQ(after(lines, "exit"), tail);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "exit"), 1);
  EXPECT_EQ(probe.err(), "");
}

TEST(Ending, WithoutADisplayTheRunLogsTheGlfwErrorAndFails) {
  ChildProcess probe(kProbe, {}, {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_NE(probe.wait(), 0);
  EXPECT_EQ(probe.out(), "");
  EXPECT_EQ(probe.err(),
            "[ error ] ofAppGLFWWindow: 65544: X11: The DISPLAY environment variable is missing\n"
            "[ error ] ofAppGLFWWindow: couldn't init GLFW\n");
}

}  // namespace
