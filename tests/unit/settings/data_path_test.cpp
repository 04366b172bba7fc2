// Resolving names in the data folder: relative to the current directory, fixed at the first
// resolution, the start-up directory restored first, and never a folder created.
#include "core/data_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_utils.h"
#include "settings_fixture.h"

namespace fs = std::filesystem;
using camp::settings_testing::ExecutableFolder;
using camp::settings_testing::outputOf;

TEST_F(ExecutableFolder, RelativeNamesResolveAgainstTheCurrentDirectory) {
  EXPECT_EQ(ofToDataPath("settings.xml"), "data/settings.xml");
  // Already inside the data folder: unchanged, so resolving twice changes nothing.
  EXPECT_EQ(ofToDataPath("data/settings.xml"), "data/settings.xml");
  EXPECT_EQ(ofToDataPath("/etc/settings.xml"), "/etc/settings.xml");
  EXPECT_EQ(ofToDataPath("settings.xml", true), (dataDir() / "settings.xml").string());

  fs::current_path(root_);
  EXPECT_EQ(ofToDataPath("settings.xml"), "bin/data/settings.xml");
  fs::create_directories(root_ / "elsewhere");
  fs::current_path(root_ / "elsewhere");
  EXPECT_EQ(ofToDataPath("settings.xml"), "../bin/data/settings.xml");
  fs::current_path(dataDir());
  EXPECT_EQ(ofToDataPath("settings.xml"), "./settings.xml");
}

TEST_F(ExecutableFolder, TheDataFolderIsCanonicalAndFixedAtTheFirstResolution) {
  // Reached through a link, the existing folder is named by its real path.
  fs::create_directory_symlink(exeDir_, root_ / "link");
  of::testing::setExecutableDirectoryForTesting((root_ / "link").string());
  fs::current_path(root_);
  EXPECT_EQ(ofToDataPath("settings.xml"), "bin/data/settings.xml");

  // A folder missing at the first resolution is joined unchanged, and stays so once it exists.
  fs::create_directories(root_ / "other");
  of::testing::setExecutableDirectoryForTesting((root_ / "other").string());
  EXPECT_EQ(ofToDataPath("settings.xml"), "other/data/settings.xml");
  EXPECT_FALSE(fs::exists(root_ / "other" / "data"));
  fs::create_directories(root_ / "other" / "data");
  fs::remove_all(dataDir());
  EXPECT_EQ(ofToDataPath("x.xml"), "other/data/x.xml");
}

TEST_F(ExecutableFolder, TheStartupDirectoryIsRestoredOrWarnedAbout) {
  ofSetDefaultWorkingDirectory();
  fs::current_path(root_);
  EXPECT_EQ(ofToDataPath("settings.xml"), "data/settings.xml");
  EXPECT_EQ(fs::current_path(), exeDir_);

  // The start-up directory is gone: a warning, and the name resolves from where we are.
  fs::create_directories(root_ / "gone");
  fs::current_path(root_ / "gone");
  ofSetDefaultWorkingDirectory();
  fs::current_path(root_);
  fs::remove_all(root_ / "gone");
  std::string resolved;
  const std::string out = outputOf([&] { resolved = ofToDataPath("settings.xml"); });
  EXPECT_EQ(
      out,
      "[warning] ofUtils: ofToDataPath: error while trying to change back to default working directory " +
          quotedForMessage((root_ / "gone").string()) + "\n");
  EXPECT_EQ(resolved, "bin/data/settings.xml");
  of::testing::clearDefaultWorkingDirectoryForTesting();
}

TEST(FileUtils, ExtensionsLowerCaseAndQuotes) {
  EXPECT_EQ(extensionOf("settings.xml"), "xml");
  EXPECT_EQ(extensionOf("a.b/settings"), "");
  EXPECT_EQ(extensionOf("archive.tar.JSON"), "JSON");
  EXPECT_EQ(extensionOf("settings."), "");
  EXPECT_EQ(toLowerUtf8("JSON\xC3\x84X"), "json\xC3\x84x");
  EXPECT_EQ(quotedForMessage("a\"b\\c"), "\"a\\\"b\\\\c\"");
}
