// The piece's panel without a display: layout, start values, and what presses, drags, the wheel
// and typed text do when they arrive through the window's events.
#include <gtest/gtest.h>

#include <vector>

#include "../settings/settings_fixture.h"
#include "core/core_events.h"
#include "piece_panel.h"

using camp::gui_testing::PiecePanel;
using camp::settings_testing::ExecutableFolder;
using camp::settings_testing::readFile;
using camp::settings_testing::writeFile;

namespace {

// The piece's panel, drawn in the current frame (headless), with an application listener at
// priority 100 behind it that records the presses the panel let through.
class Panel : public ::testing::Test {
 protected:
  // The panel answers the mouse only if it was drawn in this frame or the one before. Without a
  // window nothing draws it, so the mark stands in for drawing.
  void SetUp() override { piece.panel.markDrawn(); }

  // The result is true when a listener consumed the press. The recording listener below returns
  // nothing and so consumes nothing, which means true here says that a control or the panel took
  // it.
  bool press(float x, float y, int button = OF_MOUSE_BUTTON_LEFT) {
    return events().notifyMousePressed(x, y, button);
  }
  bool drag(float x, float y) { return events().notifyMouseDragged(x, y, OF_MOUSE_BUTTON_LEFT); }
  bool release(float x, float y) { return events().notifyMouseReleased(x, y, OF_MOUSE_BUTTON_LEFT); }
  bool scroll(float x, float y, float dy) { return events().notifyMouseScrolled(x, y, 0, dy); }
  bool key(int k) { return events().notifyKeyPressed(k); }
  // Each byte is sent as one character, which is right for ASCII only; a character beyond it has
  // to go to notifyCharacter as its code point. The unsigned type keeps high bytes from turning
  // negative.
  void type(const std::string& text) {
    for (unsigned char c : text) events().notifyCharacter(c);
  }
  static ofCoreEvents& events() { return ofEvents(); }

  PiecePanel piece;
  std::vector<float> appPresses;
  // Declared after the vector it writes to, so it is destroyed, and unsubscribed, before that
  // vector goes.
  ofEventListener appListener = events().mousePressed.newListener(
      [this](ofMouseEventArgs& a) { appPresses.push_back(a.x); }, OF_EVENT_ORDER_APP);
};

}  // namespace

// Rows are 18 high with a pixel between them, so they start 19 apart: 28, 47, 66, 85, 104. The
// panel's height is the header plus five such steps, 18 + 5 x 19 = 113, which counts the pixel
// after the last row. In the header, the save icon ends at 193, 5 pixels before the collapse box
// at 198.
TEST_F(Panel, LayoutFollowsTheTable) {
  EXPECT_EQ(piece.panel.getHeaderBox(), ofRectangle(10, 10, 200, 18));
  const ofRectangle rows[] = {
      {10, 28, 200, 18}, {10, 47, 200, 18}, {10, 66, 200, 18}, {10, 85, 200, 18}, {10, 104, 200, 18}};
  ASSERT_EQ(piece.panel.getNumControls(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(piece.panel.getControl(i)->getShape(), rows[i]) << i;
  EXPECT_EQ(piece.panel.getShape(), ofRectangle(10, 10, 200, 113));
  EXPECT_EQ(piece.panel.getCollapseBox().x, 198.f);
  EXPECT_EQ(piece.panel.getLoadIconBox(), ofRectangle(167.75f, 14.5f, 10.125f, 9.f));
  EXPECT_EQ(piece.panel.getSaveIconBox(), ofRectangle(182.875f, 14.5f, 10.125f, 9.f));
  EXPECT_EQ(piece.captureToggle.getCheckBox(), ofRectangle(11, 105, 16, 16));
}

TEST_F(Panel, StartValuesRangesOrderAndNoTitle) {
  EXPECT_EQ(float(piece.speedSlider), 2.5f);
  // Widening a float to double is exact, so this comparison pins the stored bits: the slider holds
  // the float nearest to 0.255, not 0.255 itself.
  EXPECT_EQ(double(float(piece.noiseSlider)), double(0.254999995f));
  EXPECT_EQ(double(float(piece.noiseSlider)), 0.25499999523162842);
  EXPECT_EQ(double(float(piece.trailSlider)), 6.19999980926513672);
  EXPECT_EQ(int(piece.thresholdSlider), 170);
  EXPECT_FALSE(bool(piece.captureToggle));
  EXPECT_EQ(piece.speedSlider.getMin(), 0.f);
  EXPECT_EQ(piece.speedSlider.getMax(), 3.f);
  EXPECT_EQ(piece.noiseSlider.getMax(), 3.f);
  EXPECT_EQ(piece.trailSlider.getMax(), 20.f);
  EXPECT_EQ(piece.thresholdSlider.getMin(), 0);
  EXPECT_EQ(piece.thresholdSlider.getMax(), 255);

  std::vector<std::string> names;
  for (const auto& p : piece.panel.getGroup()) names.push_back(p->getName());
  EXPECT_EQ(names, (std::vector<std::string>{"speed", "noise", "trail", "threshold", "capture bg"}));
  EXPECT_EQ(piece.panel.getGroup().getName(), "");
  EXPECT_EQ(piece.panel.getFileName(), "settings.xml");
}

TEST(PanelConstruction, DefaultConstructedControlsDoNothing) {
  // The event object is shared by the whole process, so the counts below are taken relative to
  // this one.
  const std::size_t before = ofEvents().mousePressed.size();
  {
    ofxPanel panel;
    ofxSlider<float> slider;
    ofxToggle toggle;
    EXPECT_EQ(panel.getNumControls(), 0u);
    EXPECT_EQ(panel.getGroup().size(), 0u);
    EXPECT_EQ(ofEvents().mousePressed.size(), before);
    // Set up, each listens; taken over by the panel, only the panel does.
    panel.setup();
    slider.setup("s", 1.f, 0.f, 2.f);
    EXPECT_EQ(ofEvents().mousePressed.size(), before + 2);
    panel.add(&slider);
    EXPECT_EQ(ofEvents().mousePressed.size(), before + 1);
  }
  // A subscription that outlived its control would call into a destroyed object at the next press.
  EXPECT_EQ(ofEvents().mousePressed.size(), before);
}

// The value is min + (x - left) / width x range. On the speed row, which starts at 10, x = 110
// gives 100 / 200 x 3 = 1.5 and x = 60 gives 0.75.
TEST_F(Panel, PressAndDragMapThePointerLinearlyAndClamp) {
  EXPECT_TRUE(press(110, 37));
  EXPECT_EQ(float(piece.speedSlider), 1.5f);
  EXPECT_TRUE(drag(60, 500));  // only x counts while dragging
  EXPECT_EQ(float(piece.speedSlider), 0.75f);
  EXPECT_TRUE(drag(500, 37));
  EXPECT_EQ(float(piece.speedSlider), 3.f);
  EXPECT_TRUE(drag(-50, 37));
  EXPECT_EQ(float(piece.speedSlider), 0.f);
  EXPECT_TRUE(release(-50, 37));
  // The release ended the drag, so this movement is not consumed and the value stays at 0.
  EXPECT_FALSE(drag(110, 37));
  EXPECT_EQ(float(piece.speedSlider), 0.f);

  // The int slider truncates toward zero.
  struct Case {
    float x;
    int expected;
  };
  // With a range of 255, x = 110 gives 127.5 and so 127, 209.9 gives 254.87 and so 254, and 90
  // gives exactly 102. The release in each round ends the drag before the next press.
  for (const Case c : {Case{110, 127}, Case{209.9f, 254}, Case{10.1f, 0}, Case{90, 102}}) {
    press(c.x, 94);
    EXPECT_EQ(int(piece.thresholdSlider), c.expected) << c.x;
    release(c.x, 94);
  }
  press(200, 94);
  drag(1000, 94);
  EXPECT_EQ(int(piece.thresholdSlider), 255);
  drag(-1000, 94);
  EXPECT_EQ(int(piece.thresholdSlider), 0);
  release(0, 94);

  // This slider belongs to no panel, so it listens for itself and needs its own position and drawn
  // mark. It overlaps the panel's header, but y = 9 lies just above the header's top edge at 10.
  ofxSlider<int> signedSlider;
  signedSlider.setup("s", 0, -10, 10, 200, 18);
  signedSlider.setPosition(0, 0);
  signedSlider.markDrawn();
  press(63, 9);  // -10 + 0.315 x 20 = -3.7
  EXPECT_EQ(int(signedSlider), -3);
  release(63, 9);
  // The presses so far landed on a slider and were consumed there, so the application's listener
  // heard none of them.
  EXPECT_TRUE(appPresses.empty());
}

TEST_F(Panel, PressesOutsideOrOnEdgesReachTheApplication) {
  // The slider rows and the panel's box are open: points on their edges are outside.
  EXPECT_FALSE(press(10, 37));
  EXPECT_FALSE(press(300, 300));
  // y = 28 is both the bottom edge of the header and the top edge of the first row. With both
  // boxes open, the point belongs to neither.
  EXPECT_FALSE(press(110, 28));
  EXPECT_EQ(appPresses, (std::vector<float>{10, 300, 110}));
  EXPECT_EQ(float(piece.speedSlider), 2.5f);
}

// One notch is range / width / 4: 3 / 200 / 4 = 0.00375 for speed. For an int slider the step is
// at least 1, since 255 / 800 would truncate to 0 and the wheel would do nothing; a range of 8000
// gives 10.
TEST_F(Panel, TheWheelStepsByAQuarterPixelAndClamps) {
  EXPECT_EQ(piece.speedSlider.wheelStep(), 0.00375f);
  EXPECT_EQ(piece.thresholdSlider.wheelStep(), 1);
  EXPECT_TRUE(scroll(110, 37, 1));
  // The sum is formed in double and then rounded to float, which gives the exact float expected
  // from the slider.
  EXPECT_EQ(float(piece.speedSlider), float(2.5 + 0.00375));
  EXPECT_TRUE(scroll(110, 94, 1));
  EXPECT_EQ(int(piece.thresholdSlider), 171);
  EXPECT_TRUE(scroll(110, 94, -1));
  EXPECT_TRUE(scroll(110, 94, -1));
  EXPECT_EQ(int(piece.thresholdSlider), 169);
  piece.thresholdSlider = 255;
  scroll(110, 94, 1);
  EXPECT_EQ(int(piece.thresholdSlider), 255);
  // A loaded value beyond the range is brought back into it by the wheel.
  piece.speedSlider = 10.f;
  scroll(110, 37, 1);
  EXPECT_EQ(float(piece.speedSlider), 3.f);
  EXPECT_FALSE(scroll(300, 37, 1));
  // A wheel event without vertical movement is not consumed, even over a slider.
  EXPECT_FALSE(scroll(110, 37, 0));

  ofxSlider<int> wide;
  wide.setup("w", 0, 0, 8000, 200, 18);
  EXPECT_EQ(wide.wheelStep(), 10);
}

TEST_F(Panel, TheTextFieldOpensSelectedAndCommitsInRange) {
  // The field opens on the value, all of it selected: typing replaces it.
  EXPECT_TRUE(press(110, 94, OF_MOUSE_BUTTON_RIGHT));
  ASSERT_TRUE(piece.thresholdSlider.isEditing());
  EXPECT_EQ(piece.thresholdSlider.editText(), "170");
  EXPECT_TRUE(piece.thresholdSlider.editTextSelected());
  type("1");
  EXPECT_FALSE(piece.thresholdSlider.editTextSelected());
  type("00");
  EXPECT_EQ(piece.thresholdSlider.editText(), "100");
  EXPECT_TRUE(key(OF_KEY_RETURN));
  EXPECT_FALSE(piece.thresholdSlider.isEditing());
  EXPECT_EQ(int(piece.thresholdSlider), 100);

  struct Case {
    std::string typed;
    float expected;
  };
  // The cases share one slider and their order matters. "-5" and "7e3" are clamped to 0 and 3,
  // while "nan" and the empty text keep the value before them, 1.5, left by the fourth case.
  for (const Case& c : {Case{"1.25", 1.25f}, Case{"-5", 0.f}, Case{"7e3", 3.f}, Case{"1.5", 1.5f},
                        Case{"nan", 1.5f}, Case{"", 1.5f}}) {
    press(110, 37, OF_MOUSE_BUTTON_RIGHT);
    type(c.typed);
    key(OF_KEY_RETURN);
    EXPECT_EQ(float(piece.speedSlider), c.expected) << c.typed;
  }

  // Backspace with everything selected empties the field; after that it removes one character,
  // a whole UTF-8 one.
  press(110, 94, OF_MOUSE_BUTTON_RIGHT);
  EXPECT_TRUE(key(OF_KEY_BACKSPACE));
  EXPECT_EQ(piece.thresholdSlider.editText(), "");
  EXPECT_FALSE(piece.thresholdSlider.editTextSelected());
  type("300");
  // 0xE9 is a code point, stored as the two bytes C3 A9; the backspace that follows has to remove
  // both, or half a character would remain.
  events().notifyCharacter(0xE9);
  EXPECT_EQ(piece.thresholdSlider.editText(), "300\xC3\xA9");
  key(OF_KEY_BACKSPACE);
  EXPECT_EQ(piece.thresholdSlider.editText(), "300");
  key(OF_KEY_RETURN);
  // Typed text may leave the range while editing; the clamp comes at the commit, so 300 becomes
  // 255.
  EXPECT_EQ(int(piece.thresholdSlider), 255);

  // Non-printable characters neither type nor end the selection; a press elsewhere closes the
  // field unchanged.
  press(110, 94, OF_MOUSE_BUTTON_RIGHT);
  events().notifyCharacter(0x7F);
  EXPECT_TRUE(piece.thresholdSlider.editTextSelected());
  type("9");
  // This press closes the field and drops the typed "9", unlike Return, which would have stored
  // it.
  press(500, 500);
  EXPECT_FALSE(piece.thresholdSlider.isEditing());
  EXPECT_EQ(int(piece.thresholdSlider), 255);
}

TEST_F(Panel, EscapeDropsTheEditAndGoesOnToTheMainLoop) {
  std::vector<int> laterKeys;
  // Running after the application's priority, this listener hears just the keys that nothing
  // before it consumed.
  auto loopListener = events().keyPressed.newListener([&](ofKeyEventArgs& k) { laterKeys.push_back(k.key); },
                                                      OF_EVENT_ORDER_AFTER_APP);
  press(110, 94, OF_MOUSE_BUTTON_RIGHT);
  type("9");
  // A keystroke arrives twice, as a character and as a key press. The open field consumes the key
  // press as well, or typing a digit could also trigger a shortcut.
  key('9');
  EXPECT_TRUE(laterKeys.empty());
  // Escape closes the field without storing the "9" but is not consumed, so one press both cancels
  // the edit and reaches the later listener.
  EXPECT_FALSE(key(OF_KEY_ESC));
  EXPECT_FALSE(piece.thresholdSlider.isEditing());
  EXPECT_EQ(int(piece.thresholdSlider), 170);
  EXPECT_EQ(laterKeys, (std::vector<int>{OF_KEY_ESC}));
  // Closed, the field no longer listens.
  type("5");
  key(OF_KEY_RETURN);
  EXPECT_EQ(int(piece.thresholdSlider), 170);
  EXPECT_EQ(laterKeys, (std::vector<int>{OF_KEY_ESC, OF_KEY_RETURN}));
}

TEST_F(Panel, AFieldOfAPanelNoLongerDrawnLetsKeysThrough) {
  press(110, 94, OF_MOUSE_BUTTON_RIGHT);
  ASSERT_TRUE(piece.thresholdSlider.isEditing());
  events().advanceFrame();
  // One frame after the mark the panel still counts as drawn, so the field keeps the key. After
  // the second advance it does not: the key passes through, and the field is closed with its value
  // unchanged.
  EXPECT_TRUE(key('1'));
  events().advanceFrame();
  EXPECT_FALSE(key(OF_KEY_ESC));
  EXPECT_FALSE(piece.thresholdSlider.isEditing());
  EXPECT_EQ(int(piece.thresholdSlider), 170);
}

TEST_F(Panel, TheToggleFlipsOnlyOnAPressInItsBox) {
  EXPECT_TRUE(press(19, 113));
  EXPECT_TRUE(bool(piece.captureToggle));
  // The box spans 11 to 27 by 105 to 121 and is open, so this point just inside the far corner
  // still flips it back.
  EXPECT_TRUE(press(26.9f, 120.9f));
  EXPECT_FALSE(bool(piece.captureToggle));
  // The first four points lie on the box's left, right, top and bottom edges; the last is in the
  // toggle's row but beside the box.
  for (auto [x, y] : {std::pair{11.f, 113.f}, {27.f, 113.f}, {19.f, 105.f}, {19.f, 121.f}, {100.f, 113.f}}) {
    press(x, y);
    EXPECT_FALSE(bool(piece.captureToggle)) << x << "," << y;
  }
  // Dragging across the box and releasing over it do nothing.
  press(300, 300);
  drag(19, 113);
  release(19, 113);
  EXPECT_FALSE(bool(piece.captureToggle));

  int heard = 0;
  // Setting the value from code must notify listeners just as a press would, and once per change.
  auto listener = piece.captureToggle.getValueParameter().changedEvent().newListener([&](bool&) { ++heard; });
  piece.captureToggle = true;
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(bool(piece.captureToggle));
}

TEST_F(Panel, APanelNotDrawnLatelyIgnoresTheMouse) {
  events().advanceFrame();
  EXPECT_TRUE(press(110, 37));  // drawn in the previous frame
  release(110, 37);
  events().advanceFrame();
  events().advanceFrame();
  // Three frames have now passed since the mark, so the controls ignore the mouse until the panel
  // is marked again.
  EXPECT_FALSE(press(60, 37));
  EXPECT_FALSE(scroll(60, 37, 1));
  EXPECT_FALSE(press(19, 113));
  EXPECT_EQ(float(piece.speedSlider), 1.5f);
  EXPECT_FALSE(bool(piece.captureToggle));
  // The two presses went on to the application; the scroll is no press and is not recorded.
  EXPECT_EQ(appPresses.size(), 2u);
  piece.panel.markDrawn();
  EXPECT_TRUE(press(60, 37));
  EXPECT_EQ(float(piece.speedSlider), 0.75f);
}

TEST_F(Panel, TheHeaderCollapsesAndDrags) {
  EXPECT_TRUE(press(202, 19));
  EXPECT_TRUE(piece.panel.isMinimized());
  EXPECT_EQ(piece.panel.getShape(), ofRectangle(10, 10, 200, 18));
  piece.panel.markDrawn();
  // Collapsed, the panel ends at y = 28, so a press where the speed row was goes past it and
  // leaves the slider alone.
  EXPECT_FALSE(press(110, 37));
  EXPECT_EQ(float(piece.speedSlider), 2.5f);
  EXPECT_TRUE(press(202, 19));
  EXPECT_EQ(piece.panel.getShape().height, 113.f);

  // A header press outside the icons and the collapse box starts a drag. Moving the pointer by
  // (100, 100) moves the panel by the same amount, and its rows and icons must follow, or presses
  // would miss what is drawn.
  EXPECT_TRUE(press(50, 19));
  EXPECT_TRUE(piece.panel.isDragging());
  EXPECT_TRUE(drag(150, 119));
  EXPECT_TRUE(release(150, 119));
  EXPECT_EQ(piece.panel.getShape(), ofRectangle(110, 110, 200, 113));
  EXPECT_EQ(piece.speedSlider.getShape(), ofRectangle(110, 128, 200, 18));
  EXPECT_EQ(piece.panel.getLoadIconBox().x, 267.75f);
  // Only the press below the collapsed panel went past it.
  EXPECT_EQ(appPresses, (std::vector<float>{110}));
}

namespace {
class PanelIcons : public ExecutableFolder {
 protected:
  void SetUp() override {
    // An override replaces the base set-up, so the folder's own has to be called for the settings
    // file to have its place.
    ExecutableFolder::SetUp();
    piece.panel.markDrawn();
  }
  PiecePanel piece;
};
}  // namespace

TEST_F(PanelIcons, IconPressesLoadAndSaveWithStrictEdges) {
  writeFile(settingsPath(), "<group><threshold>5</threshold></group>");
  // On the load icon's left edge the press is the header's: it drags, it does not load.
  EXPECT_TRUE(ofEvents().notifyMousePressed(167.75f, 19, 0));
  EXPECT_TRUE(piece.panel.isDragging());
  ofEvents().notifyMouseReleased(167.75f, 19, 0);
  EXPECT_EQ(int(piece.thresholdSlider), 170);
  // Dragging onto the icon and releasing there does nothing either.
  ofEvents().notifyMousePressed(300, 300, 0);
  ofEvents().notifyMouseDragged(172, 19, 0);
  ofEvents().notifyMouseReleased(172, 19, 0);
  EXPECT_EQ(int(piece.thresholdSlider), 170);

  int loadClicks = 0;
  bool takeOver = true;
  // The listener runs before the panel loads. Returning true consumes the click and keeps the
  // panel from loading, so the threshold stays 170; returning false lets the load go on, and 5 is
  // read from the file.
  auto listener = piece.panel.loadClicked.newListener([&](ofEventArgs&) {
    ++loadClicks;
    return takeOver;
  });
  EXPECT_TRUE(ofEvents().notifyMousePressed(172, 19, 0));
  EXPECT_EQ(loadClicks, 1);
  EXPECT_EQ(int(piece.thresholdSlider), 170);
  takeOver = false;
  // The icons answer to the right button too.
  EXPECT_TRUE(ofEvents().notifyMousePressed(172, 19, OF_MOUSE_BUTTON_RIGHT));
  EXPECT_EQ(loadClicks, 2);
  EXPECT_EQ(int(piece.thresholdSlider), 5);

  int saveClicks = 0;
  auto saveListener = piece.panel.saveClicked.newListener([&](ofEventArgs&) { ++saveClicks; });
  EXPECT_TRUE(ofEvents().notifyMousePressed(188, 19, 0));
  EXPECT_EQ(saveClicks, 1);
  // Saving updates the file in place: threshold keeps its position at the front, and the values it
  // lacked are appended in panel order. The space in "capture bg" becomes an underscore, and the
  // float nearest to 0.255 is written in its short form. Speed is still 2.5 because loading a file
  // without it left it alone.
  EXPECT_EQ(readFile(settingsPath()),
            "<?xml version=\"1.0\"?>\n<group>\n\t<threshold>5</threshold>\n\t<speed>2.5</speed>\n"
            "\t<noise>0.255</noise>\n\t<trail>6.2</trail>\n\t<capture_bg>0</capture_bg>\n</group>\n");
  // The save icon's right edge (193) and the icons' top and bottom (14.5, 23.5) are outside.
  for (auto [x, y] : {std::pair{193.f, 19.f}, {188.f, 14.5f}, {188.f, 23.5f}}) {
    ofEvents().notifyMousePressed(x, y, 0);
    ofEvents().notifyMouseReleased(x, y, 0);
  }
  EXPECT_EQ(saveClicks, 1);
}
