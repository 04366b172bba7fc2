// Window settings defaults and the key translation, no display needed. What the piece's main
// leaves in its settings is checked on its own road, in tests/screen/spine/ending_test.cpp.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "core/event_args.h"
#include "window/glfw_window.h"
#include "window/window_settings.h"

TEST(WindowSettings, DefaultsAndWhatTheGlfwSettingsKeepAndAdd) {
  ofGLWindowSettings s;
  EXPECT_EQ(s.title, "");
  EXPECT_EQ(s.windowMode, OF_WINDOW);
  EXPECT_EQ(s.getWidth(), 1024);
  EXPECT_EQ(s.getHeight(), 768);
  EXPECT_FALSE(s.isSizeSet());
  EXPECT_EQ(s.getPosition(), glm::vec2(0, 0));
  EXPECT_FALSE(s.isPositionSet());
  EXPECT_EQ(s.glVersionMajor, 2);
  EXPECT_EQ(s.glVersionMinor, 1);
  EXPECT_EQ(static_cast<int>(OF_FULLSCREEN), 1);
  EXPECT_EQ(static_cast<int>(OF_GAME_MODE), 2);

  // Setting the size flags it as set, and only the size.
  s.windowMode = OF_FULLSCREEN;
  s.setSize(2560, 1440);
  EXPECT_TRUE(s.isSizeSet());
  EXPECT_FALSE(s.isPositionSet());

  // The GLFW settings keep what they were made from and add their own defaults.
  ofGLFWWindowSettings g(s);
  EXPECT_EQ(g.windowMode, OF_FULLSCREEN);
  EXPECT_EQ(g.getWidth(), 2560);
  EXPECT_EQ(g.getHeight(), 1440);
  EXPECT_TRUE(g.isSizeSet());
  EXPECT_EQ(g.numSamples, 4);
  EXPECT_TRUE(g.doubleBuffering);
  EXPECT_EQ(g.redBits + g.greenBits + g.blueBits + g.alphaBits, 32);
  EXPECT_EQ(g.depthBits, 24);
  EXPECT_EQ(g.stencilBits, 0);
  EXPECT_FALSE(g.stereo);
  EXPECT_TRUE(g.visible);
  EXPECT_FALSE(g.iconified);
  EXPECT_TRUE(g.decorated);
  EXPECT_TRUE(g.resizable);
  EXPECT_FALSE(g.transparent);
  EXPECT_EQ(g.monitor, 0);
  EXPECT_FALSE(g.multiMonitorFullScreen);
  EXPECT_EQ(g.shareContextWith, nullptr);
}

TEST(KeyTranslation, SpecialKeysGetTheirCodesAndPrintableKeysTheirCharacter) {
  struct Case {
    int glfwKey;
    int mods;
    int expected;
  };
  const Case cases[] = {
      {GLFW_KEY_ESCAPE, 0, 27},
      {GLFW_KEY_ENTER, 0, 13},
      {GLFW_KEY_KP_ENTER, 0, 13},
      {GLFW_KEY_BACKSPACE, 0, 8},
      {GLFW_KEY_TAB, 0, 9},
      {GLFW_KEY_DELETE, 0, 127},
      {GLFW_KEY_LEFT, 0, OF_KEY_LEFT},
      {GLFW_KEY_DOWN, 0, OF_KEY_DOWN},
      {GLFW_KEY_PAGE_UP, 0, OF_KEY_PAGE_UP},
      {GLFW_KEY_F1, 0, OF_KEY_F1},
      {GLFW_KEY_F12, 0, OF_KEY_F1 + 11},
      {GLFW_KEY_RIGHT_SHIFT, 0, OF_KEY_SHIFT},
      {GLFW_KEY_LEFT_CONTROL, 0, OF_KEY_CONTROL},
      {GLFW_KEY_A, 0, 'a'},
      {GLFW_KEY_A, GLFW_MOD_SHIFT, 'A'},
      {GLFW_KEY_Z, 0, 'z'},
      {GLFW_KEY_0, 0, '0'},
      {GLFW_KEY_KP_7, 0, '7'},
      {GLFW_KEY_SPACE, 0, ' '},
      {GLFW_KEY_MINUS, 0, '-'},
      {GLFW_KEY_UNKNOWN, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ofTranslateGLFWKey(c.glfwKey, 0, c.mods), c.expected) << c.glfwKey;
}
