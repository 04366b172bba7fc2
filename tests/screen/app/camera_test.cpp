// The camera and the vision pipeline through the whole application on a real window: no camera
// at all, the column and outline box for a scripted frame, capturing the background with the
// "capture bg" toggle, and updates that bring no new frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "piece_harness.h"
#include "screen_shot.h"

using camp::testing::dimGradientFrame;
using camp::testing::frontPixel;
using camp::testing::greyOf;
using camp::testing::paintDisc;
using camp::testing::readFront;
using camp::testing::Rgb;
using camp::testing::RunningPiece;
using camp::testing::samePixels;
using camp::testing::solidFrame;

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBoxGrey{51, 51, 51};
constexpr Rgb kToggleOn{112, 172, 240};
constexpr Rgb kToggleOff{24, 26, 32};
constexpr char kNoCameraLines[] =
    "[ error ] ofDirectShowGrabber: initGrabber(): error allocating a video device\n"
    "[ error ] ofDirectShowGrabber: initGrabber(): please check your camera with AMCAP or other software\n";

// The dim gradient with a white disc: at the start threshold only the disc is foreground.
ofPixels discFrame(int cx, int cy, int radius) {
  ofPixels frame = dimGradientFrame();
  paintDisc(frame, cx, cy, radius, 255, 255, 255);
  return frame;
}

ofPixels greyOfFrame(const ofPixels& frame) {
  ofPixels grey;
  grey.allocate(320, 240, OF_PIXELS_GRAY);
  for (std::size_t i = 0; i < grey.size(); ++i)
    grey[i] = static_cast<unsigned char>(greyOf(frame[i * 3], frame[i * 3 + 1], frame[i * 3 + 2]));
  return grey;
}

bool allBytes(const ofPixels& pixels, unsigned char value) {
  for (std::size_t i = 0; i < pixels.size(); ++i)
    if (pixels[i] != value) return false;
  return true;
}

// Everything the pipeline keeps between frames.
struct PipelineState {
  ofPixels color, grey, background, difference;
  std::vector<std::vector<glm::vec3>> outlines;

  explicit PipelineState(const ofApp& app)
      : color(app.colorFrame.getPixels()),
        grey(app.grayFrame.getPixels()),
        background(app.backgroundFrame.getPixels()),
        difference(app.differenceFrame.getPixels()) {
    for (int i = 0; i < app.contourFinder.nBlobs; ++i) outlines.push_back(app.contourFinder.blobs[i].points);
  }
  bool operator==(const PipelineState& o) const {
    return samePixels(color, o.color) && samePixels(grey, o.grey) && samePixels(background, o.background) &&
           samePixels(difference, o.difference) && outlines == o.outlines;
  }
};

struct NoCamera {
  const char* name;
  bool scripted;
};

class PieceWithoutCamera : public ::testing::TestWithParam<NoCamera> {};

TEST_P(PieceWithoutCamera, SetUpCompletesTheColumnStaysBlackAndThePieceRunsOn) {
  const auto [w, h] = camp::testing::screenSize();
  const bool scripted = GetParam().scripted;
  if (!scripted && std::filesystem::exists("/dev/video0")) GTEST_SKIP() << "this machine has a camera";

  ::testing::internal::CaptureStderr();
  RunningPiece piece(scripted ? std::make_shared<ofScriptedVideoSource>(false) : nullptr);
  const std::string err = ::testing::internal::GetCapturedStderr();
  if (scripted) {
    EXPECT_EQ(err, kNoCameraLines);
  } else {
    // The capture library may say something of its own first.
    EXPECT_NE(err.find(kNoCameraLines), std::string::npos) << err;
    EXPECT_EQ(err.find(kNoCameraLines), err.size() - std::string(kNoCameraLines).size()) << err;
  }
  ASSERT_EQ(piece.app->particles.size(), 750u);
  EXPECT_EQ(piece.app->panel.getNumControls(), 5u);
  EXPECT_FALSE(piece.app->camera.isInitialized());
  EXPECT_FALSE(piece.push(solidFrame(255, 255, 255)));

  piece.app->captureToggle = true;
  const glm::vec2 start = piece.app->particles[0].position;
  for (int pass = 1; pass <= 20; ++pass) {
    piece.passes(1);
    ASSERT_EQ(piece.app->contourFinder.nBlobs, 0) << pass;
    for (const ofxCvImage* image : {static_cast<const ofxCvImage*>(&piece.app->colorFrame),
                                    static_cast<const ofxCvImage*>(&piece.app->grayFrame),
                                    static_cast<const ofxCvImage*>(&piece.app->backgroundFrame),
                                    static_cast<const ofxCvImage*>(&piece.app->differenceFrame)})
      ASSERT_TRUE(allBytes(image->getPixels(), 0)) << pass;
  }
  EXPECT_TRUE(static_cast<bool>(piece.app->captureToggle));
  EXPECT_EQ(piece.app->draws, 20);
  EXPECT_NE(piece.app->particles[0].position, start);
  // On screen: three black images, then the empty box where the screen reaches it.
  const int bottom = std::min(h, 1085);
  const auto column = readFront(10, 125, 320, bottom - 125);
  for (int y = 0; y < bottom - 125; y += 3) {
    for (int x = 0; x < 320; x += 3) {
      const std::size_t i = (static_cast<std::size_t>(y) * 320 + x) * 3;
      const Rgb expected = y + 125 < 845 ? kBlack : kBoxGrey;
      ASSERT_EQ((Rgb{column[i], column[i + 1], column[i + 2]}), expected) << x + 10 << ", " << y + 125;
    }
  }
  EXPECT_EQ(frontPixel(19, 113), kToggleOn);
}

INSTANTIATE_TEST_SUITE_P(Sources, PieceWithoutCamera,
                         ::testing::Values(NoCamera{"scripted source that fails to open", true},
                                           NoCamera{"the default camera at device 0", false}),
                         [](const auto& info) { return info.param.scripted ? "Scripted" : "DefaultDevice"; });

TEST(PieceCamera, TheColumnShowsTheFrameItsGreyAndTheThresholdedDifferenceAndTheBoxItsOutline) {
  const auto [w, h] = camp::testing::screenSize();
  RunningPiece piece;
  piece.pastClearingDraws();
  const ofPixels frame = discFrame(160, 120, 40);
  const ofPixels grey = greyOfFrame(frame);
  ASSERT_TRUE(piece.push(frame));
  piece.passes(1);

  const ofApp& app = *piece.app;
  EXPECT_TRUE(samePixels(app.colorFrame.getPixels(), frame));
  EXPECT_TRUE(samePixels(app.grayFrame.getPixels(), grey));
  // The background is still black, so the difference is the grey image cut at 170.
  EXPECT_TRUE(allBytes(app.backgroundFrame.getPixels(), 0));
  ofPixels cut = grey;
  for (std::size_t i = 0; i < cut.size(); ++i) cut[i] = grey[i] > 170 ? 255 : 0;
  EXPECT_TRUE(samePixels(app.differenceFrame.getPixels(), cut));
  ASSERT_EQ(app.contourFinder.nBlobs, 1);
  const ofxCvBlob& blob = app.contourFinder.blobs[0];
  EXPECT_EQ(blob.boundingRect, ofRectangle(120, 80, 81, 81));

  // The column at x 10: the frame at y 125, its grey at 365, the difference at 605.
  EXPECT_EQ(readFront(10, 125, 320, 240),
            std::vector<unsigned char>(frame.getData(), frame.getData() + frame.size()));
  const int tops[] = {365, 605};
  const ofPixels* greys[] = {&grey, &cut};
  for (int k = 0; k < 2; ++k) {
    const int rows = std::min(240, h - tops[k]);
    const auto shown = readFront(10, tops[k], 320, rows);
    for (int i = 0; i < rows * 320; ++i) {
      const unsigned char v = (*greys[k])[static_cast<std::size_t>(i)];
      ASSERT_EQ((Rgb{shown[i * 3], shown[i * 3 + 1], shown[i * 3 + 2]}), (Rgb{v, v, v}))
          << "image at y " << tops[k] << ", pixel " << i % 320 << ", " << i / 320;
    }
  }
  EXPECT_NE(frontPixel(9, 300), (Rgb{frame[0], frame[1], frame[2]}));

  // The box at y 845 as the screen shows it: the outline at capture scale over the dark grey (a
  // line through a vertex tints some of the pixels around it with its cyan), the bounding
  // rectangle around it, nothing elsewhere.
  if (h > 1000) {
    const int rows = std::min(240, h - 845);
    const auto box = camp::testing::readScreen(10, 845, 320, rows);
    auto colour = [&](int x, int y) {
      const std::size_t i = (static_cast<std::size_t>(y) * 320 + x) * 3;
      return Rgb{box[i], box[i + 1], box[i + 2]};
    };
    // More green than the box's grey, and more green than red: only the cyan gives that.
    auto cyanish = [](const Rgb& c) { return c.g > kBoxGrey.g && c.g > c.r; };
    for (const glm::vec3& p : blob.points) {
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          near = near || cyanish(colour(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy));
      EXPECT_TRUE(near) << "outline point " << p.x << ", " << p.y;
    }
    int lit = 0;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < 320; ++x) {
        const Rgb c = colour(x, y);
        const bool onBlob = x >= 119 && x <= 201 && y >= 79 && y <= 201;
        if (!onBlob) {
          ASSERT_EQ(c, kBoxGrey) << x << ", " << y;
        }
        lit += cyanish(c);
      }
    }
    EXPECT_GT(lit, 150);
    // The rectangle's top-left corner, where both its sides cover three of the four samples.
    EXPECT_EQ(camp::testing::screenPixel(10 + 120, 845 + 80), (Rgb{179, 13, 166}));
    EXPECT_EQ(camp::testing::screenPixel(10 + 160, 845 + 120), kBoxGrey);
    EXPECT_EQ(camp::testing::screenPixel(10 + 40, 845 + 200), kBoxGrey);
  }
}

TEST(PieceCamera, TheImagesStayAtCaptureSizeWhenTheCameraDeliversAnother) {
  RunningPiece piece;
  ofPixels big;
  big.allocate(640, 480, OF_PIXELS_RGB);
  for (std::size_t i = 0; i < big.size(); i += 3) {
    big[i] = 200;
    big[i + 1] = 100;
    big[i + 2] = 50;
  }
  ASSERT_TRUE(piece.push(big));
  piece.passes(1);
  EXPECT_EQ(piece.app->colorFrame.getWidth(), 320);
  EXPECT_EQ(piece.app->colorFrame.getHeight(), 240);
  EXPECT_TRUE(samePixels(piece.app->colorFrame.getPixels(), solidFrame(200, 100, 50)));
  EXPECT_TRUE(allBytes(piece.app->grayFrame.getPixels(), static_cast<unsigned char>(greyOf(200, 100, 50))));
}

// The update hands the outline search its limits (more than 200, less than 90 % of the capture
// area, ten at most) and the threshold as the slider holds it, unclamped.
TEST(PieceCamera, TheSearchKeepsTheTenLargestOutlinesWithinTheAreaLimitsAtTheSlidersThreshold) {
  RunningPiece piece;
  auto analyse = [&](const ofPixels& frame, int threshold) {
    piece.app->thresholdSlider = threshold;
    EXPECT_TRUE(piece.push(frame));
    piece.passes(1);
    return piece.app->contourFinder.nBlobs;
  };

  // Twelve discs of radius 10 to 21: the two smallest fall outside the ten kept.
  ofPixels twelve = solidFrame(0, 0, 0);
  for (int i = 0; i < 12; ++i) paintDisc(twelve, 40 + 80 * (i % 4), 40 + 80 * (i / 4), 10 + i, 255, 255, 255);
  ASSERT_EQ(analyse(twelve, 170), 10);
  for (int i = 0; i < 10; ++i) {
    const ofxCvBlob& blob = piece.app->contourFinder.blobs[static_cast<std::size_t>(i)];
    EXPECT_EQ(blob.boundingRect.width, static_cast<float>(2 * (21 - i) + 1)) << i;
    if (i > 0) {
      EXPECT_LT(blob.area, piece.app->contourFinder.blobs[static_cast<std::size_t>(i) - 1].area);
    }
  }

  struct Case {
    const char* what;
    int side;  // a filled square of this side at (100, 100)
    int threshold;
    int blobs;
    unsigned char differenceAt0;  // the difference image at the top-left pixel
  };
  const Case cases[] = {
      {"16 x 16 square, area 225", 16, 170, 1, 0},
      {"15 x 15 square, area 196", 15, 170, 0, 0},
      {"threshold 255: nothing is foreground", 16, 255, 0, 0},
      {"threshold -1: all is foreground, one outline as large as the frame", 16, -1, 0, 255},
  };
  for (const Case& c : cases) {
    ofPixels frame = solidFrame(0, 0, 0);
    for (int y = 100; y < 100 + c.side; ++y)
      for (int x = 100; x < 100 + c.side; ++x)
        for (int k = 0; k < 3; ++k) frame[(static_cast<std::size_t>(y) * 320 + x) * 3 + k] = 255;
    EXPECT_EQ(analyse(frame, c.threshold), c.blobs) << c.what;
    EXPECT_EQ(piece.app->differenceFrame.getPixels()[0], c.differenceAt0) << c.what;
  }
}

// "capture bg" switched on waits for a frame; the frame that finds it on becomes the background
// and switches it off, visibly so in that same frame's draw.
TEST(PieceCamera, TheUpdateThatCapturesStoresThatFramesGreyAndDrawsTheToggleOff) {
  RunningPiece piece;
  piece.pastClearingDraws();
  ASSERT_TRUE(piece.push(discFrame(100, 100, 30)));
  piece.passes(1);
  ASSERT_EQ(piece.app->contourFinder.nBlobs, 1);

  piece.app->captureToggle = true;
  piece.passes(4);
  EXPECT_TRUE(static_cast<bool>(piece.app->captureToggle));
  EXPECT_TRUE(piece.app->toggleAtDraw);
  EXPECT_EQ(frontPixel(19, 113), kToggleOn);
  EXPECT_TRUE(allBytes(piece.app->backgroundFrame.getPixels(), 0));
  EXPECT_EQ(piece.app->contourFinder.nBlobs, 1);

  const ofPixels empty = solidFrame(12, 12, 12);
  ASSERT_TRUE(piece.push(empty));
  piece.passes(1);
  const ofApp& app = *piece.app;
  EXPECT_TRUE(samePixels(app.backgroundFrame.getPixels(), greyOfFrame(empty)));
  EXPECT_TRUE(samePixels(app.backgroundFrame.getPixels(), app.grayFrame.getPixels()));
  EXPECT_TRUE(allBytes(app.differenceFrame.getPixels(), 0));
  EXPECT_EQ(app.contourFinder.nBlobs, 0);
  EXPECT_FALSE(static_cast<bool>(app.captureToggle));
  EXPECT_FALSE(piece.app->toggleAtDraw);
  EXPECT_EQ(frontPixel(19, 113), kToggleOff);
  EXPECT_EQ(frontPixel(170, 700 < camp::testing::screenSize().second ? 700 : 650), kBlack);

  // From now on the outlines are what differs from that background.
  ASSERT_TRUE(piece.push(solidFrame(12, 12, 12)));
  piece.passes(1);
  EXPECT_EQ(app.contourFinder.nBlobs, 0);
  ofPixels moved = solidFrame(12, 12, 12);
  paintDisc(moved, 200, 150, 30, 250, 250, 250);
  ASSERT_TRUE(piece.push(moved));
  piece.passes(1);
  ASSERT_EQ(app.contourFinder.nBlobs, 1);
  EXPECT_EQ(app.contourFinder.blobs[0].boundingRect, ofRectangle(170, 120, 61, 61));
}

TEST(PieceCamera, TheToggleSwitchedOnAndOffAgainBeforeAFrameCapturesNothing) {
  RunningPiece piece;
  piece.app->captureToggle = true;
  piece.passes(2);
  piece.app->captureToggle = false;
  const ofPixels frame = discFrame(160, 120, 40);
  ASSERT_TRUE(piece.push(frame));
  piece.passes(1);
  EXPECT_TRUE(allBytes(piece.app->backgroundFrame.getPixels(), 0));
  EXPECT_TRUE(samePixels(piece.app->grayFrame.getPixels(), greyOfFrame(frame)));
  EXPECT_EQ(piece.app->contourFinder.nBlobs, 1);
  EXPECT_FALSE(static_cast<bool>(piece.app->captureToggle));
}

// Between camera frames nothing of the pipeline changes, not even when the threshold does; the
// next frame uses the new threshold.
TEST(PieceCamera, UpdatesWithoutANewFrameLeaveImagesBackgroundAndOutlinesAsTheyWere) {
  RunningPiece piece;
  piece.pastClearingDraws();
  piece.app->captureToggle = true;
  ASSERT_TRUE(piece.push(solidFrame(20, 20, 20)));
  piece.passes(1);
  const ofPixels frame = discFrame(90, 140, 35);
  ASSERT_TRUE(piece.push(frame));
  piece.passes(1);
  ASSERT_EQ(piece.app->contourFinder.nBlobs, 1);
  const PipelineState before(*piece.app);

  piece.app->thresholdSlider = 0;
  for (int pass = 0; pass < 5; ++pass) {
    piece.passes(1);
    ASSERT_TRUE(PipelineState(*piece.app) == before) << pass;
  }
  EXPECT_EQ(readFront(10, 125, 320, 240),
            std::vector<unsigned char>(frame.getData(), frame.getData() + frame.size()));

  ASSERT_TRUE(piece.push(frame));
  piece.passes(1);
  // At threshold 0 every pixel that differs from the background at all is foreground.
  const auto& diff = piece.app->differenceFrame.getPixels();
  EXPECT_EQ(diff[5 * 320 + 5], 255);
  EXPECT_EQ(before.difference[5 * 320 + 5], 0);
  EXPECT_TRUE(samePixels(piece.app->colorFrame.getPixels(), before.color));
}

}  // namespace
