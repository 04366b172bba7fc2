// The application's set-up on a real full-screen window: the camera opened at the capture size,
// four black capture-sized images, the panel with its five controls at their start values, 750
// particles spread over the whole screen mode, automatic clearing off, no settings file read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/data_path.h"
#include "piece_harness.h"

using camp::testing::RunningPiece;

namespace {

bool allZero(const ofPixels& pixels) {
  for (std::size_t i = 0; i < pixels.size(); ++i)
    if (pixels[i] != 0) return false;
  return true;
}

TEST(PieceSetUp, LeavesEverythingTheFrameHandlersRelyOn) {
  const auto [w, h] = camp::testing::screenSize();
  RunningPiece piece;
  const ofApp& app = *piece.app;

  EXPECT_EQ(app.captureWidth, 320);
  EXPECT_EQ(app.captureHeight, 240);
  ASSERT_NE(piece.camera(), nullptr);
  EXPECT_TRUE(piece.camera()->isOpen());
  EXPECT_EQ(piece.camera()->requestedWidth(), 320);
  EXPECT_EQ(piece.camera()->requestedHeight(), 240);
  EXPECT_TRUE(app.camera.isInitialized());

  struct Image {
    const char* name;
    const ofxCvImage& image;
    int channels;
  };
  for (const Image& i :
       {Image{"colorFrame", app.colorFrame, 3}, Image{"grayFrame", app.grayFrame, 1},
        Image{"backgroundFrame", app.backgroundFrame, 1}, Image{"differenceFrame", app.differenceFrame, 1}}) {
    EXPECT_EQ(i.image.getWidth(), 320) << i.name;
    EXPECT_EQ(i.image.getHeight(), 240) << i.name;
    EXPECT_EQ(i.image.getNumChannels(), i.channels) << i.name;
    EXPECT_TRUE(allZero(i.image.getPixels())) << i.name;
  }
  EXPECT_EQ(app.contourFinder.nBlobs, 0);

  // Exact start values and ranges; noise and trail are the floats nearest to 0.255 and 6.2.
  EXPECT_EQ(static_cast<float>(app.speedSlider), 2.5f);
  EXPECT_EQ(static_cast<float>(app.noiseSlider), 0.254999995f);
  EXPECT_EQ(static_cast<float>(app.trailSlider), 6.19999981f);
  EXPECT_EQ(static_cast<int>(app.thresholdSlider), 170);
  EXPECT_FALSE(static_cast<bool>(app.captureToggle));
  EXPECT_EQ(app.speedSlider.getMin(), 0.0f);
  EXPECT_EQ(app.speedSlider.getMax(), 3.0f);
  EXPECT_EQ(app.noiseSlider.getMin(), 0.0f);
  EXPECT_EQ(app.noiseSlider.getMax(), 3.0f);
  EXPECT_EQ(app.trailSlider.getMin(), 0.0f);
  EXPECT_EQ(app.trailSlider.getMax(), 20.0f);
  EXPECT_EQ(app.thresholdSlider.getMin(), 0);
  EXPECT_EQ(app.thresholdSlider.getMax(), 255);

  // The panel lists the controls in set-up order, stacked 1 pixel apart under its header.
  auto& panel = piece.app->panel;
  const char* names[] = {"speed", "noise", "trail", "threshold", "capture bg"};
  ASSERT_EQ(panel.getGroup().size(), 5u);
  ASSERT_EQ(panel.getNumControls(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(panel.getGroup().get(i).getName(), names[i]);
    EXPECT_EQ(panel.getControl(i)->getShape(), ofRectangle(10, 28 + 19 * static_cast<float>(i), 200, 18))
        << names[i];
  }
  EXPECT_EQ(panel.getName(), "");
  EXPECT_EQ(panel.getFileName(), "settings.xml");
  EXPECT_EQ(panel.getHeaderBox(), ofRectangle(10, 10, 200, 18));
  EXPECT_EQ(panel.getShape(), ofRectangle(10, 10, 200, 113));

  // Every particle was reset (none left all zero), spread over the screen's mode rather than the
  // 2560 x 1440 that the window asked for.
  ASSERT_EQ(app.particles.size(), 750u);
  for (std::size_t i = 0; i < app.particles.size(); ++i) {
    const Particle& p = app.particles[i];
    EXPECT_GE(p.radius, 3.0f) << i;
    EXPECT_LT(p.radius, 5.0f) << i;
    EXPECT_GE(p.damping, 0.97f) << i;
    EXPECT_LT(p.damping, 0.99f) << i;
    EXPECT_GE(p.position.x, 0.0f) << i;
    EXPECT_LT(p.position.x, static_cast<float>(w)) << i;
    EXPECT_GE(p.position.y, 0.0f) << i;
    EXPECT_LT(p.position.y, static_cast<float>(h)) << i;
  }

  EXPECT_FALSE(ofGetBackgroundAuto());
  EXPECT_EQ(piece.app->draws, 0);
}

// A settings file with other values lies in the data folder at start: set-up does not read it,
// and the panel's load icon does.
TEST(PieceSetUp, ASettingsFilePresentAtStartIsReadOnlyWhenLoadIsClicked) {
  const auto dir = std::filesystem::temp_directory_path() / ("camp-app-setup-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "data");
  {
    std::ofstream(dir / "data" / "settings.xml", std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<group>\n\t<speed>1</speed>\n\t<noise>2</noise>\n\t<trail>9</trail>\n"
           "\t<threshold>33</threshold>\n\t<capture_bg>1</capture_bg>\n</group>\n";
  }
  of::testing::setExecutableDirectoryForTesting(dir.string());
  {
    RunningPiece piece;
    piece.passes(2);
    const ofApp& app = *piece.app;
    EXPECT_EQ(static_cast<float>(app.speedSlider), 2.5f);
    EXPECT_EQ(static_cast<float>(app.noiseSlider), 0.255f);
    EXPECT_EQ(static_cast<float>(app.trailSlider), 6.2f);
    EXPECT_EQ(static_cast<int>(app.thresholdSlider), 170);
    EXPECT_FALSE(static_cast<bool>(app.captureToggle));

    const ofRectangle icon = piece.app->panel.getLoadIconBox();
    piece.window->events().notifyMousePressed(icon.x + icon.width / 2, icon.y + icon.height / 2, 0);
    piece.window->events().notifyMouseReleased(icon.x + icon.width / 2, icon.y + icon.height / 2, 0);
    EXPECT_EQ(static_cast<float>(app.speedSlider), 1.0f);
    EXPECT_EQ(static_cast<float>(app.noiseSlider), 2.0f);
    EXPECT_EQ(static_cast<float>(app.trailSlider), 9.0f);
    EXPECT_EQ(static_cast<int>(app.thresholdSlider), 33);
    EXPECT_TRUE(static_cast<bool>(app.captureToggle));
  }
  of::testing::setExecutableDirectoryForTesting("");
  std::filesystem::remove_all(dir);
}

}  // namespace
