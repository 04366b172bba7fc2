// Parameters: the name rule, value texts under a decimal-comma locale, shared records, listeners
// and group order.
#include "gui/parameter.h"

#include <gtest/gtest.h>

#include <string>

#include "../settings/settings_fixture.h"

using camp::settings_testing::DecimalCommaLocale;

// Each listed character becomes one underscore, so length is kept: runs are not collapsed and ends
// are not trimmed. Other punctuation and the bytes of UTF-8 letters pass through unchanged.
TEST(Parameter, SanitizeNameReplacesExactlyFourteenCharacters) {
  struct Case {
    const char* name;
    const char* safe;
  };
  const Case cases[] = {
      {"capture bg", "capture_bg"},
      {"a  b", "a__b"},
      {" <>{}[],()/\\.#", "______________"},
      {"Speed-1_x:y;z!?", "Speed-1_x:y;z!?"},
      {" trimmed ", "_trimmed_"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ofAbstractParameter::sanitizeName(c.name), c.safe) << c.name;

  ofParameter<float> p("capture bg", 0);
  EXPECT_EQ(p.safeName(), "capture_bg");
  EXPECT_EQ(p.getEscapedName(), "capture_bg");
  // The fallback "group" belongs to the group's safeName, since sanitizeName itself returns an
  // empty text for an empty name.
  EXPECT_EQ(ofParameterGroup("").safeName(), "group");
  EXPECT_EQ(ofParameterGroup("my group.1").safeName(), "my_group_1");
}

TEST(Parameter, ValueTextsIgnoreTheLocale) {
  // Must be constructed before the table below, because the asString calls run while the table is
  // being filled.
  DecimalCommaLocale comma;
  struct Case {
    std::string text;
    const char* expected;
  };
  // Floats keep six significant digits: 123456 stays whole, while 1234567 rounds to 1.23457e+06.
  // Small values turn to an exponent between 0.0001 and 1e-05. Integers never do, so 1000000 is
  // written out.
  const Case cases[] = {
      {ofParameter<float>("f", 2.5f).asString(), "2.5"},
      {ofParameter<float>("f", 0.255f).asString(), "0.255"},
      {ofParameter<float>("f", 6.2f).asString(), "6.2"},
      {ofParameter<float>("f", 0.f).asString(), "0"},
      {ofParameter<float>("f", 1e-05f).asString(), "1e-05"},
      {ofParameter<float>("f", 0.0001f).asString(), "0.0001"},
      {ofParameter<float>("f", 1e+06f).asString(), "1e+06"},
      {ofParameter<float>("f", 123456.f).asString(), "123456"},
      {ofParameter<float>("f", 1234567.f).asString(), "1.23457e+06"},
      {ofParameter<float>("f", -0.5f).asString(), "-0.5"},
      {ofParameter<int>("i", -42).asString(), "-42"},
      {ofParameter<int>("i", 1000000).asString(), "1000000"},
      {ofParameter<int>("i", -2147483647 - 1).asString(), "-2147483648"},
      {ofParameter<bool>("b", true).asString(), "1"},
      {ofParameter<bool>("b", false).asString(), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
  // Reading back is just as deaf to the locale.
  ofParameter<float> f("f", 0);
  f.fromString("2.75");
  EXPECT_EQ(f.get(), 2.75f);
  // The skip comes last so that the checks above run even where the C locale is unavailable.
  if (!comma.hasCLocale()) GTEST_SKIP() << "no decimal-comma C locale here; the C++ side was checked";
}

TEST(Parameter, CopiesShareTheRecordAndTheSetterNotifies) {
  ofParameter<int> a("threshold", 170, 0, 255);
  ofParameter<int> b = a;
  std::vector<int> heard;
  auto listener = a.changedEvent().newListener([&](int& v) { heard.push_back(v); });
  // Assigning a value writes into the record shared with a, so the listener registered through a
  // hears it.
  b = 12;
  EXPECT_EQ(a.get(), 12);
  EXPECT_EQ(int(a), 12);
  b.fromString("0x10");
  // One call per change, in order. The hexadecimal text 0x10 arrives as 16, and the initial 170 is
  // absent because the listener came later.
  EXPECT_EQ(heard, (std::vector<int>{12, 16}));
  EXPECT_EQ(a.getMin(), 0);
  EXPECT_EQ(a.getMax(), 255);
  EXPECT_TRUE(a.isReferenceTo(b));
  EXPECT_EQ(a.typeName(), "ofParameter<int>");
}

TEST(Parameter, GroupsKeepOrderAndHearTheirMembers) {
  ofParameterGroup outer;
  ofParameterGroup inner("inner");
  ofParameter<float> speed("speed", 2.5f);
  ofParameter<bool> capture("capture bg", false);
  inner.add(capture);
  outer.add(speed);
  outer.add(inner);
  ASSERT_EQ(outer.size(), 2u);
  EXPECT_EQ(outer.get(0).getName(), "speed");
  EXPECT_EQ(outer.get(1).typeName(), "ofParameterGroup");
  EXPECT_TRUE(outer.get(1).isGroup());
  EXPECT_FALSE(outer.get(0).isGroup());
  EXPECT_EQ(outer.find("inner"), &outer.get(1));
  EXPECT_EQ(outer.find("missing"), nullptr);

  std::vector<std::string> outerHeard;
  auto listener = outer.parameterChangedEvent().newListener(
      [&](ofAbstractParameter& p) { outerHeard.push_back(p.getName() + "=" + p.toString()); });
  // The change climbs two levels, from capture through inner to outer, and the listener receives
  // the changed member itself, not the group between.
  capture = true;
  speed = 1.f;
  EXPECT_EQ(outerHeard, (std::vector<std::string>{"capture bg=1", "speed=1"}));
  // Members print in the order they were added, not changed. The inner group's text,
  // "capture_bg=1" and a newline, becomes its value and gets a second newline. Names are escaped
  // here, unlike getName above.
  EXPECT_EQ(outer.toString(), "speed=1\ninner=capture_bg=1\n\n");
}
