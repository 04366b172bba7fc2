// Writes the toolkit's one-line log messages to the console.
#include "core/log.h"

#include <atomic>
#include <cstdio>

namespace {
// Messages below a shared threshold are dropped, and the rest become one labelled line that is
// written and flushed at once. The threshold is atomic, so one thread can change it while another
// logs.
std::atomic<ofLogLevel> currentLevel{OF_LOG_NOTICE};
}

void ofSetLogLevel(ofLogLevel level) { currentLevel = level; }

ofLogLevel ofGetLogLevel() { return currentLevel; }

const char* ofGetLogLevelLabel(ofLogLevel level) {
  switch (level) {
    case OF_LOG_VERBOSE:
      return "verbose";
    case OF_LOG_NOTICE:
      return "notice ";
    case OF_LOG_WARNING:
      return "warning";
    case OF_LOG_ERROR:
      return " error ";
    case OF_LOG_FATAL_ERROR:
      return " fatal ";
    case OF_LOG_SILENT:
      break;
  }
  // Values outside the enum also end here, so the label is never null.
  return "silent ";
}

std::string ofFormatLogLine(ofLogLevel level, const std::string& module, const std::string& message) {
  std::string line = "[";
  line += ofGetLogLevelLabel(level);
  line += "] ";
  // An empty module drops its colon too, giving "[warning] text".
  if (!module.empty()) {
    line += module;
    line += ": ";
  }
  line += message;
  return line;
}

void ofLogMessage(ofLogLevel level, const std::string& module, const std::string& message) {
  // The first test is needed because a message at OF_LOG_SILENT would pass the second even with
  // the threshold at OF_LOG_SILENT, as 5 < 5 is false.
  if (level == OF_LOG_SILENT || level < currentLevel.load()) return;
  std::string line = ofFormatLogLine(level, module, message);
  line += '\n';
  // One write per line, so lines from the capture thread never interleave mid-line.
  FILE* out = level >= OF_LOG_ERROR ? stderr : stdout;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}
