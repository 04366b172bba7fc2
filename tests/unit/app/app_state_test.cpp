// The application object between its creation and set-up, which needs no window, and the
// conversion of the "trail" value into the veil's alpha. Drawing and the frame handlers are
// tested on a real window (tests/screen/app).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "of_app.h"
#include "veil_alpha.h"
#include "video/scripted_source.h"

namespace {

// Construction alone must leave the application empty; this test and the next call no set-up, so
// these are the values a handler sees if it runs early.
TEST(AppBeforeSetUp, HoldsNothingYet) {
  auto app = std::make_shared<ofApp>();
  EXPECT_TRUE(app->particles.empty());
  // Zero capacity shows that no storage was reserved either, which being empty does not prove.
  EXPECT_EQ(app->particles.capacity(), 0u);
  EXPECT_EQ(app->captureWidth, 0);
  EXPECT_EQ(app->captureHeight, 0);
  // The casts give the braced list one element type, so a single loop can check the four images
  // through their common base.
  for (const ofxCvImage* image :
       {static_cast<const ofxCvImage*>(&app->colorFrame), static_cast<const ofxCvImage*>(&app->grayFrame),
        static_cast<const ofxCvImage*>(&app->backgroundFrame),
        static_cast<const ofxCvImage*>(&app->differenceFrame)}) {
    EXPECT_FALSE(image->bAllocated);
    EXPECT_EQ(image->getWidth(), 0);
    EXPECT_EQ(image->getHeight(), 0);
    EXPECT_FALSE(image->getPixels().isAllocated());
  }
  EXPECT_EQ(app->contourFinder.nBlobs, 0);
  EXPECT_TRUE(app->contourFinder.blobs.empty());
  EXPECT_EQ(app->panel.getNumControls(), 0u);
  EXPECT_EQ(app->panel.getGroup().size(), 0u);
  EXPECT_FALSE(app->camera.isInitialized());
  EXPECT_EQ(app->camera.getWidth(), 0);
  EXPECT_EQ(app->mouseX, 0);
  EXPECT_EQ(app->mouseY, 0);
}

TEST(AppBeforeSetUp, PointerEventsMoveOnlyTheStoredPointerAndKeysDropsAndMessagesChangeNothing) {
  auto app = std::make_shared<ofApp>();
  ofMouseEventArgs moved;
  moved.x = 12.9f;
  moved.y = 7.2f;
  app->mouseMoved(moved);
  // The pointer is stored in whole pixels with the fraction dropped: 12.9 becomes 12, not 13.
  EXPECT_EQ(app->mouseX, 12);
  EXPECT_EQ(app->mouseY, 7);
  ofMouseEventArgs scrolled;
  scrolled.x = 300;
  scrolled.y = 400;
  scrolled.scrollY = 1;
  app->mouseScrolled(scrolled);
  // The wheel event carries its own position, 300, yet the stored pointer stays where the last
  // move put it.
  EXPECT_EQ(app->mouseX, 12);
  ofKeyEventArgs key;
  key.key = 'a';
  app->keyPressed(key);
  ofDragInfo drop;
  drop.files = {"/tmp/a.png", "settings.xml"};
  app->filesDroppedEvent(drop);
  ofMessage message{"hello"};
  app->messageReceivedEvent(message);
  EXPECT_TRUE(app->particles.empty());
  EXPECT_EQ(app->panel.getNumControls(), 0u);
  EXPECT_EQ(app->captureWidth, 0);
  EXPECT_FALSE(app->camera.isInitialized());
}

TEST(AppLifetime, DestroyingTheApplicationStopsAnOpenCamera) {
  // The test holds its own reference to the source, so it can still be asked after the application
  // is gone.
  auto source = std::make_shared<ofScriptedVideoSource>();
  {
    auto app = std::make_shared<ofApp>();
    app->camera.setGrabber(source);
    // If opening failed, the closed check after the scope would pass without testing anything,
    // hence the assert.
    ASSERT_TRUE(app->camera.initGrabber(320, 240));
    EXPECT_TRUE(source->isOpen());
  }
  EXPECT_FALSE(source->isOpen());
  ofPixels frame;
  frame.allocate(320, 240, OF_PIXELS_RGB);
  // The frame has the size the camera was opened with, so a wrong size cannot be the reason for
  // the refusal.
  EXPECT_FALSE(source->push(frame));
}

// Converting NaN or an out-of-range float straight to int is undefined in C++, so the table fixes
// a result for each: NaN gives 0, the rest the nearest int limit. There is no clamp to 0..255:
// -3.7 gives -3.
TEST(VeilAlpha, TruncatesTowardZeroAndSaturatesWhatNoIntCanHold) {
  struct Case {
    float trail;
    int alpha;
  };
  const Case cases[] = {
      {6.2f, 6},
      {0.9f, 0},
      {19.99f, 19},
      {20.0f, 20},
      {-3.7f, -3},
      {0.0f, 0},
      {-0.0f, 0},
      {255.0f, 255},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {-std::numeric_limits<float>::quiet_NaN(), 0},
      {1e20f, INT_MAX},
      {-1e20f, INT_MIN},
      {std::numeric_limits<float>::infinity(), INT_MAX},
      {-std::numeric_limits<float>::infinity(), INT_MIN},
      // The float just below 2^31 still fits; 2^31 itself does not.
      {2147483520.0f, 2147483520},
      {2147483648.0f, INT_MAX},
      {-2147483648.0f, INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(veilAlpha(c.trail), c.alpha) << "trail " << c.trail;
}

}  // namespace
