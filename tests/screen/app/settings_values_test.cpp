// Values that no slider can set, loaded from "settings.xml" through the panel's load icon: the
// piece goes on running while such a value is loaded, and once a sane file is loaded every particle
// is soon back on the screen at a finite position.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/data_path.h"
#include "core/runner.h"
#include "piece_harness.h"

using camp::testing::RunningPiece;

namespace {

namespace fs = std::filesystem;

std::string settingsText(const std::string& speed, const std::string& noise) {
  return "<?xml version=\"1.0\"?>\n<group>\n\t<speed>" + speed + "</speed>\n\t<noise>" + noise +
         "</noise>\n\t<trail>6.2</trail>\n\t<threshold>170</threshold>\n\t<capture_bg>0</capture_bg>\n"
         "</group>\n";
}

class SettingsValues : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "data");
    of::testing::setExecutableDirectoryForTesting(dir_.string());
  }
  void TearDown() override {
    of::testing::setExecutableDirectoryForTesting("");
    fs::remove_all(dir_);
  }

  // Writes the file and clicks the panel's load icon, as a person would.
  void load(const RunningPiece& piece, const std::string& text) const {
    std::ofstream(dir_ / "data" / "settings.xml", std::ios::binary) << text;
    const ofRectangle icon = piece.app->panel.getLoadIconBox();
    piece.window->events().notifyMousePressed(icon.x + icon.width / 2, icon.y + icon.height / 2, 0);
    piece.window->events().notifyMouseReleased(icon.x + icon.width / 2, icon.y + icon.height / 2, 0);
  }

  fs::path dir_ = fs::temp_directory_path() / ("camp-settings-values-" + std::to_string(getpid()));
};

bool allOnScreen(const std::vector<Particle>& particles, float w, float h) {
  for (const Particle& p : particles) {
    if (!(p.position.x >= 0.0f && p.position.x <= w && p.position.y >= 0.0f && p.position.y <= h))
      return false;
  }
  return true;
}

TEST_F(SettingsValues, TheParticlesComeBackFromAnyLoadedSpeedOrNoise) {
  struct Case {
    const char* speed;
    const char* noise;
  };
  const Case cases[] = {{"nan", "0.255"},  {"inf", "0.255"},   {"-inf", "0.255"}, {"1e9", "0.255"},
                        {"1e30", "0.255"}, {"-1e30", "0.255"}, {"2.5", "nan"},    {"2.5", "inf"}};
  RunningPiece piece;
  piece.pastClearingDraws();
  const float w = static_cast<float>(ofGetWidth());
  const float h = static_cast<float>(ofGetHeight());
  camp::testing::ProbedApp& app = *piece.app;
  for (const Case& c : cases) {
    const std::string what = std::string("speed ") + c.speed + ", noise " + c.noise;
    load(piece, settingsText(c.speed, c.noise));
    ASSERT_EQ(std::isnan(static_cast<float>(app.speedSlider)), std::string(c.speed) == "nan") << what;
    ASSERT_EQ(std::string(c.noise) == "0.255", static_cast<float>(app.noiseSlider) == 0.255f) << what;

    // The piece goes on drawing frames with the value loaded.
    const int draws = app.draws;
    piece.passes(30);
    EXPECT_EQ(app.draws, draws + 30) << what;
    EXPECT_FALSE(piece.window->getWindowShouldClose()) << what;
    ASSERT_EQ(app.particles.size(), 750u);

    // Speed 1 is sane and keeps a particle that is on the screen there (no update can carry it
    // past an edge), so once every particle is back they all stay.
    load(piece, settingsText("1", "0.255"));
    ASSERT_EQ(static_cast<float>(app.speedSlider), 1.0f) << what;
    int updates = 0;
    while (updates < 180 && !allOnScreen(app.particles, w, h)) {
      piece.passes(1);
      ++updates;
    }
    EXPECT_TRUE(allOnScreen(app.particles, w, h)) << what << ": not every particle back after 180 updates";
    piece.passes(5);
    EXPECT_TRUE(allOnScreen(app.particles, w, h)) << what;
  }
}

}  // namespace
