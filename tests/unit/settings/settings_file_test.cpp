// The settings file written and read through the piece's panel: the document byte for byte, saves
// over existing files, loads and their reading rules. (How a save meets the file system is in
// settings_save_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../gui/piece_panel.h"
#include "settings_fixture.h"

namespace fs = std::filesystem;
using camp::gui_testing::PiecePanel;
using camp::settings_testing::DecimalCommaLocale;
using camp::settings_testing::ExecutableFolder;
using camp::settings_testing::kStartDocument;
using camp::settings_testing::outputOf;
using camp::settings_testing::readFile;
using camp::settings_testing::verboseOutputOf;
using camp::settings_testing::writeFile;

namespace {

// Flattens the five controls into one string, in the order speed, noise, trail, threshold,
// capture, so that a table row can state a whole panel as text. The casts choose which kind of
// value ofValueToText formats; the start values come out as "2.5 0.255 6.2 170 0".
std::string valuesOf(PiecePanel& p) {
  return ofValueToText(float(p.speedSlider)) + " " + ofValueToText(float(p.noiseSlider)) + " " +
         ofValueToText(float(p.trailSlider)) + " " + ofValueToText(int(p.thresholdSlider)) + " " +
         ofValueToText(bool(p.captureToggle));
}

class SettingsFile : public ExecutableFolder {
 protected:
  // Constructed with the fixture object, before SetUp runs, so a test body begins with the start
  // values. Each TEST_F gets its own panel.
  PiecePanel piece;
};

class SettingsFileWithoutDataFolder : public SettingsFile {
 protected:
  // SetUp asks this through a virtual call, which reaches the override because gtest calls SetUp
  // only once the whole object is constructed.
  bool withDataFolder() const override { return false; }
};

}  // namespace

TEST_F(SettingsFile, StartValuesGiveTheSameDocumentOnEverySave) {
  // With a comma as the decimal point in force, a save that formatted numbers through the locale
  // would write 2,5 and miss the expected bytes.
  DecimalCommaLocale comma;
  EXPECT_EQ(kStartDocument.size(), 157u);
  EXPECT_TRUE(piece.panel.saveSettingsFile("settings.xml"));
  EXPECT_EQ(readFile(settingsPath()), kStartDocument);
  // The first save starts with no file; this one finds the document just written and updates it.
  // Both routes have to end in the same bytes.
  EXPECT_TRUE(piece.panel.saveSettingsFile("settings.xml"));
  EXPECT_EQ(readFile(settingsPath()), kStartDocument);
}

TEST_F(SettingsFile, SaveLogsItsStepsAtTheVerboseLevel) {
  const std::string out = verboseOutputOf([&] { piece.panel.saveSettingsFile("settings.xml"); });
  std::string expected;
  // The group opens first, one line follows for each control in panel order, and only then does
  // the group close. Names are logged as they appear in the file, hence capture_bg.
  for (const char* line : {"creating group group", "group group", "creating group speed",
                           "creating group noise", "creating group trail", "creating group threshold",
                           "creating group capture_bg", "end group group", "ofXML Save : 1"}) {
    expected += std::string("[verbose] ofXml: ") + line + "\n";
  }
  // The document's own last newline stays in the message and the log adds another, so the output
  // ends with an empty line.
  expected += "[verbose] ofXml: " + kStartDocument + "\n";
  EXPECT_EQ(out, expected);
  // At the default level a successful save says nothing.
  EXPECT_EQ(outputOf([&] { piece.panel.saveSettingsFile("settings.xml"); }), "");
}

TEST_F(SettingsFile, SaveUpdatesAnExistingDocumentInPlace) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  // An element already in the file keeps its place and gets new text; missing ones are appended in
  // panel order. In the first row threshold, trail and speed stay in that order, then noise and
  // capture_bg follow. The substr(22) cuts the declaration, 21 characters and a newline, off
  // kStartDocument.
  const Case cases[] = {
      {"another order kept, missing elements appended",
       "<group><threshold>1</threshold><trail>2</trail><speed>3</speed></group>",
       "<?xml "
       "version=\"1.0\"?>\n<group>\n\t<threshold>170</threshold>\n\t<trail>6.2</trail>\n\t<speed>2.5</"
       "speed>\n"
       "\t<noise>0.255</noise>\n\t<capture_bg>0</capture_bg>\n</group>\n"},
      {"other elements, attributes and CDATA kept",
       "<group a=\"1\"><other x=\"y\">keep &amp; more</other><noise><![CDATA[9]]></noise></group>",
       "<?xml version=\"1.0\"?>\n<group a=\"1\">\n\t<other x=\"y\">keep &amp; more</other>\n"
       "\t<noise><![CDATA[0.255]]></noise>\n\t<speed>2.5</speed>\n\t<trail>6.2</trail>\n"
       "\t<threshold>170</threshold>\n\t<capture_bg>0</capture_bg>\n</group>\n"},
      {"declaration, doctype, comments, instructions and blank text dropped; CR LF read as LF",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE group>\r\n<!-- note -->\r\n<?tool run?>\r\n"
       "<group>\r\n  <speed>1</speed>\r\n  <!-- inner -->\r\n</group>\r\n",
       kStartDocument},
      {"a foreign top-level element kept, the group after it", "<settings><speed>1</speed></settings>",
       "<?xml version=\"1.0\"?>\n<settings>\n\t<speed>1</speed>\n</settings>\n" + kStartDocument.substr(22)},
      {"an element whose first child is an element left as it was", "<group><speed><x/>1.5</speed></group>",
       "<?xml version=\"1.0\"?>\n<group>\n\t<speed>\n\t\t<x />1.5</speed>\n\t<noise>0.255</noise>\n"
       "\t<trail>6.2</trail>\n\t<threshold>170</threshold>\n\t<capture_bg>0</capture_bg>\n</group>\n"},
      {"the first of two elements of one name updated", "<group><speed>1</speed><speed>2</speed></group>",
       "<?xml version=\"1.0\"?>\n<group>\n\t<speed>2.5</speed>\n\t<speed>2</speed>\n\t<noise>0.255</noise>\n"
       "\t<trail>6.2</trail>\n\t<threshold>170</threshold>\n\t<capture_bg>0</capture_bg>\n</group>\n"},
      {"a Latin-1 document rewritten as UTF-8",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><group><caf\xE9>\xE9t\xE9</caf\xE9></group>",
       "<?xml "
       "version=\"1.0\"?>\n<group>\n\t<caf\xC3\xA9>\xC3\xA9t\xC3\xA9</caf\xC3\xA9>\n\t<speed>2.5</speed>\n"
       "\t<noise>0.255</noise>\n\t<trail>6.2</trail>\n\t<threshold>170</threshold>\n"
       "\t<capture_bg>0</capture_bg>\n</group>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(settingsPath(), c.before);
    // The save reads the old document first, so the empty output also shows that CDATA, a doctype
    // or Latin-1 bytes are read without a warning.
    EXPECT_EQ(outputOf([&] { EXPECT_TRUE(piece.panel.saveSettingsFile("settings.xml")); }), "");
    EXPECT_EQ(readFile(settingsPath()), c.after);
  }
  // A later load reads the group that followed the foreign element.
  writeFile(settingsPath(), "<settings><speed>1</speed></settings><group><speed>0.5</speed></group>");
  // The group is the second top-level element here, so a load that looked only at the first one
  // would leave speed at its start value of 2.5.
  piece.panel.loadSettingsFile("settings.xml");
  EXPECT_EQ(float(piece.speedSlider), 0.5f);
}

TEST_F(SettingsFile, AFileThatCannotBeLoadedIsReplacedAfterItsWarning) {
  struct Case {
    std::string content;
    const char* description;
  };
  // A save reads the existing file before writing. When that fails it warns with the parser's
  // reason, carries on as if there were no file and still returns true, so the unreadable content
  // is lost.
  const Case cases[] = {
      {"", "No document element found"},
      {"<group><speed>1</group>", "Start-end tags mismatch"},
      {"\x01\x02not xml", "No document element found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    writeFile(settingsPath(), c.content);
    const std::string out = outputOf([&] { EXPECT_TRUE(piece.panel.saveSettingsFile("settings.xml")); });
    EXPECT_EQ(
        out, std::string("[warning] ofXml: Cannot load file \"data/settings.xml\": ") + c.description + "\n");
    EXPECT_EQ(readFile(settingsPath()), kStartDocument);
  }
}

TEST_F(SettingsFileWithoutDataFolder, NothingIsWrittenOrCreatedAndTheLoadWarns) {
  // Only the save warning appears. A missing file is no reason for a load warning during a save,
  // unlike a file that exists but cannot be parsed.
  const std::string saveOut = outputOf([&] { EXPECT_FALSE(piece.panel.saveSettingsFile("settings.xml")); });
  EXPECT_EQ(saveOut, "[warning] ofXml: Cannot save file \"data/settings.xml\": No such file or directory\n");
  EXPECT_FALSE(fs::exists(dataDir()));
  EXPECT_TRUE(fs::is_empty(exeDir_));

  // A value other than the start value 2.5, so that a failed load which reset the panel would be
  // noticed too.
  piece.speedSlider = 1.f;
  const std::string loadOut = outputOf([&] { EXPECT_FALSE(piece.panel.loadSettingsFile("settings.xml")); });
  EXPECT_EQ(loadOut, "[warning] ofXml: Cannot load file \"data/settings.xml\": File was not found\n");
  EXPECT_EQ(float(piece.speedSlider), 1.f);
  EXPECT_FALSE(fs::exists(dataDir()));
}

TEST_F(SettingsFile, LoadSetsWhatItFindsAndLeavesTheRest) {
  struct Case {
    const char* what;
    std::string document;
    std::string values;  // speed noise trail threshold capture
  };
  // An absent element leaves its control alone, while an element without text counts as zero: the
  // second row sets speed and threshold to 0 but keeps noise at 0.255 and trail at 6.2. Loaded
  // numbers are not clamped to the slider's range, so 10, -3.7 and 300 arrive as written.
  const Case cases[] = {
      {"no group element", "<settings><speed>1</speed></settings>", "2.5 0.255 6.2 170 0"},
      {"elements without text", "<group><speed/><threshold></threshold><capture_bg/></group>",
       "0 0.255 6.2 0 0"},
      {"values beyond the ranges",
       "<group><speed>10</speed><trail>-3.7</trail><threshold>300</threshold></group>",
       "10 0.255 -3.7 300 0"},
      {"a negative threshold", "<group><threshold>-20</threshold></group>", "2.5 0.255 6.2 -20 0"},
      {"the first of two elements", "<group><speed>1</speed><speed>2</speed></group>", "1 0.255 6.2 170 0"},
      {"text after a child element", "<group><speed><x>7</x>1.5</speed></group>", "1.5 0.255 6.2 170 0"},
      {"CDATA, attributes and other names", "<group x=\"1\"><noise><![CDATA[1.25]]></noise><o>3</o></group>",
       "2.5 1.25 6.2 170 0"},
      {"a full document", "<group><capture_bg>1</capture_bg><trail>20</trail><noise>3</noise></group>",
       "2.5 3 20 170 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new panel for each row; with a shared one, values from earlier rows would remain in
    // controls that a later document does not mention.
    PiecePanel fresh;
    writeFile(settingsPath(), c.document);
    EXPECT_EQ(outputOf([&] { EXPECT_TRUE(fresh.panel.loadSettingsFile("settings.xml")); }), "");
    EXPECT_EQ(valuesOf(fresh), c.values);
    // Loading must not rewrite the file, not even to normalise it.
    EXPECT_EQ(readFile(settingsPath()), c.document);
  }
  // No file at all: the warning, and nothing changes.
  fs::remove(settingsPath());
  // Moved off the start value 170, so the check below can tell an untouched panel from one that
  // was reset.
  piece.thresholdSlider = 5;
  const std::string out = outputOf([&] { EXPECT_FALSE(piece.panel.loadSettingsFile("settings.xml")); });
  EXPECT_EQ(out, "[warning] ofXml: Cannot load file \"data/settings.xml\": File was not found\n");
  EXPECT_EQ(valuesOf(piece), "2.5 0.255 6.2 5 0");
}

TEST_F(SettingsFile, ValueTextsReadByKind) {
  DecimalCommaLocale comma;
  struct Case {
    const char* element;
    const char* text;
    const char* expected;
  };
  // Numbers skip leading blanks and stop at the first character that does not fit: 12abc gives 12,
  // and 2,5 gives 2 even under the comma locale. Text with no number gives 0. Integers take signed
  // hexadecimal, -0X1f being -31, and stop at the int limits when too large, whereas a float that
  // is too large becomes inf. The toggle does not skip blanks, so " 1" reads as 0.
  const Case cases[] = {
      {"threshold", "0x1F", "31"},
      {"threshold", " 42", "42"},
      {"threshold", "+7", "7"},
      {"threshold", "12abc", "12"},
      {"threshold", "abc", "0"},
      {"threshold", "99999999999", "2147483647"},
      {"threshold", "-99999999999", "-2147483648"},
      {"threshold", "-0X1f", "-31"},
      {"threshold", "\t\r\n-5", "-5"},
      {"threshold", "0x", "0"},
      {"speed", "2,5", "2"},
      {"speed", "1e-3", "0.001"},
      {"speed", ".5", "0.5"},
      {"speed", "abc", "0"},
      {"speed", " 0x1p-1", "0.5"},
      {"speed", "1e400", "inf"},
      {"noise", "0.2549999952", "0.255"},
      {"capture_bg", "1", "1"},
      {"capture_bg", "true", "1"},
      {"capture_bg", "True", "1"},
      {"capture_bg", "yes", "1"},
      {"capture_bg", "Y", "1"},
      {"capture_bg", "0", "0"},
      {"capture_bg", "false", "0"},
      {"capture_bg", "no", "0"},
      {"capture_bg", " 1", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.text);
    PiecePanel fresh;
    // The text goes in unescaped, so a row must not contain markup characters such as < or &.
    writeFile(settingsPath(),
              std::string("<group><") + c.element + ">" + c.text + "</" + c.element + "></group>");
    fresh.panel.loadSettingsFile("settings.xml");
    // The parameter is called "capture bg" but its element capture_bg, so that one row needs
    // translating. Comparing with a std::string compares characters, not pointers.
    EXPECT_EQ(fresh.panel.getGroup()
                  .find(c.element == std::string("capture_bg") ? "capture bg" : c.element)
                  ->toString(),
              c.expected);
  }
  // Placed last so that the table runs in either case. A failure recorded before the skip still
  // fails the test.
  if (!comma.hasCLocale()) GTEST_SKIP() << "no decimal-comma C locale here; the C++ side was checked";
}

TEST_F(SettingsFile, LoadAndSaveNotifyAndReadOnlyWhatTheyShould) {
  int heard = 0;
  auto listener =
      piece.thresholdSlider.getValueParameter().changedEvent().newListener([&](int&) { ++heard; });
  // The document holds one of the five controls, so a count of exactly 1 on the group shows that
  // the other four stayed silent.
  int groupHeard = 0;
  auto groupListener =
      piece.panel.getGroup().parameterChangedEvent().newListener([&](ofAbstractParameter&) { ++groupHeard; });
  writeFile(settingsPath(), "<group><threshold>9</threshold></group>");
  piece.panel.loadSettingsFile("settings.xml");
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(groupHeard, 1);
  EXPECT_EQ(int(piece.thresholdSlider), 9);

  // The opposite direction: a save only reads the controls, so neither the values nor the listener
  // count may move.
  const std::string before = valuesOf(piece);
  piece.panel.saveSettingsFile("settings.xml");
  EXPECT_EQ(valuesOf(piece), before);
  EXPECT_EQ(heard, 1);
}

TEST_F(SettingsFile, ExtensionPicksTheFormat) {
  ::testing::internal::CaptureStderr();
  // These errors go to standard error, which outputOf does not capture. The name "settings" has an
  // empty extension, hence the two spaces in the second message.
  EXPECT_FALSE(piece.panel.saveSettingsFile("settings.txt"));
  EXPECT_FALSE(piece.panel.loadSettingsFile("settings"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[ error ] ofxGui: txt not recognized, only .xml and .json supported by now\n"
            "[ error ] ofxGui:  not recognized, only .xml and .json supported by now\n");
  EXPECT_TRUE(fs::is_empty(dataDir()));

  // The extension is matched without regard to case, but the file is created under the name
  // exactly as given.
  EXPECT_TRUE(piece.panel.saveSettingsFile("Settings.XML"));
  EXPECT_EQ(readFile(dataDir() / "Settings.XML"), kStartDocument);

  EXPECT_TRUE(piece.panel.saveSettingsFile("settings.json"));
  EXPECT_EQ(readFile(dataDir() / "settings.json"),
            "{\n    \"group\": {\n        \"speed\": \"2.5\",\n        \"noise\": \"0.255\",\n"
            "        \"trail\": \"6.2\",\n        \"threshold\": \"170\",\n        \"capture_bg\": \"0\"\n"
            "    }\n}\n");
  PiecePanel fresh;
  // Differs from both the start value 2.5 and the 1.5 in the file, so the result can only come
  // from the load.
  fresh.speedSlider = 0.f;
  // Saves write values as strings, but a load takes a plain JSON number as well, here 3 for the
  // threshold.
  writeFile(dataDir() / "settings.json", "{\"other\": 1, \"group\": {\"speed\": \"1.5\", \"threshold\": 3}}");
  EXPECT_TRUE(fresh.panel.loadSettingsFile("settings.json"));
  EXPECT_EQ(valuesOf(fresh), "1.5 0.255 6.2 3 0");
  EXPECT_TRUE(fresh.panel.saveSettingsFile("settings.json"));
  // The first 22 characters run up to the indent of the second key, enough to show that the
  // foreign entry was kept ahead of the group.
  EXPECT_EQ(readFile(dataDir() / "settings.json").substr(0, 22), "{\n    \"other\": 1,\n    ");
}
