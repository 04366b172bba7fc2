// The logger's line form and streams, and the order in which event listeners run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events.h"
#include "core/log.h"

// The tag between the brackets is padded to seven characters, so the module names line up: "notice
// " and " error " take the same width as "warning".
TEST(Log, LinesAreByteExactAndGoToTheirStream) {
  struct Case {
    ofLogLevel level;
    const char* expected;
    bool toStderr;
  };
  const Case cases[] = {
      {OF_LOG_NOTICE, "[notice ] ofXml: hello\n", false},
      {OF_LOG_WARNING, "[warning] ofXml: hello\n", false},
      {OF_LOG_ERROR, "[ error ] ofXml: hello\n", true},
      {OF_LOG_FATAL_ERROR, "[ fatal ] ofXml: hello\n", true},
  };
  for (const auto& c : cases) {
    // Both streams are captured for each case, so a line sent to the wrong one, or to both, fails
    // the pair of checks below.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ofLogMessage(c.level, "ofXml", "hello");
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.toStderr ? err : out, c.expected);
    EXPECT_EQ(c.toStderr ? out : err, "");
  }
}

TEST(Log, DefaultLevelDropsVerboseAndStreamFormJoinsParts) {
  testing::internal::CaptureStdout();
  ofLogVerbose("ofXml") << "dropped";
  ofLogWarning("ofUtils") << "value " << 42 << " and " << 1.5;
  // An exact match also proves that the verbose line left nothing behind.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[warning] ofUtils: value 42 and 1.5\n");
  ofSetLogLevel(OF_LOG_VERBOSE);
  testing::internal::CaptureStdout();
  ofLogVerbose("ofXml") << "kept";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[verbose] ofXml: kept\n");
  // The level outlives this test, so it is put back for whatever runs next in the same process.
  ofSetLogLevel(OF_LOG_NOTICE);
}

TEST(Events, AscendingPriorityThenInsertionOrderAndConsumption) {
  ofEvent<int> event;
  std::vector<std::string> calls;
  event.add([&](int&) { calls.push_back("200"); }, 200);
  event.add([&](int&) { calls.push_back("100a"); }, 100);
  event.add([&](int&) { calls.push_back("0"); }, 0);
  event.add([&](int&) { calls.push_back("100b"); }, 100);
  int arg = 0;
  EXPECT_FALSE(event.notify(arg));
  EXPECT_EQ(calls, (std::vector<std::string>{"0", "100a", "100b", "200"}));

  calls.clear();
  // A listener that returns true consumes the event. At priority 50 this one runs after "0" and
  // stops both 100s and the 200; the void listeners above let the event go on.
  auto consumer = event.newListener(
      [&](int&) {
        calls.push_back("consumer");
        return true;
      },
      50);
  EXPECT_TRUE(event.notify(arg));
  EXPECT_EQ(calls, (std::vector<std::string>{"0", "consumer"}));

  calls.clear();
  consumer.unsubscribe();
  event.notify(arg);
  EXPECT_EQ(calls.size(), 4u);
}

TEST(Events, ListenerRemovedDuringNotifyDoesNotRun) {
  ofEvent<int> event;
  std::vector<int> calls;
  // Declared ahead of both listeners because the first captures it by reference; the real id is
  // stored once the second is added, before notify reads it.
  ofEvent<int>::Id second = 0;
  event.add(
      [&](int&) {
        calls.push_back(1);
        event.remove(second);
      },
      0);
  second = event.add([&](int&) { calls.push_back(2); }, 1);
  int arg = 0;
  event.notify(arg);
  EXPECT_EQ(calls, std::vector<int>{1});
}
