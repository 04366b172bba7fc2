// The toolkit's logger: one line per message, "[" + seven-character level label + "] " + module +
// ": " + message. Verbose, notice and warning go to standard output, error and fatal to standard
// error. It does not buffer across messages or add time stamps.
#pragma once

#include <locale>
#include <sstream>
#include <string>

enum ofLogLevel {
  OF_LOG_VERBOSE = 0,
  OF_LOG_NOTICE,
  OF_LOG_WARNING,
  OF_LOG_ERROR,
  OF_LOG_FATAL_ERROR,
  OF_LOG_SILENT
};

void ofSetLogLevel(ofLogLevel level);
ofLogLevel ofGetLogLevel();

// The seven-character label of a level: "verbose", "notice ", "warning", " error ", " fatal ".
const char* ofGetLogLevelLabel(ofLogLevel level);

// The exact line the logger writes for a message, without its line end.
std::string ofFormatLogLine(ofLogLevel level, const std::string& module, const std::string& message);

// Writes one message if its level passes the current log level.
void ofLogMessage(ofLogLevel level, const std::string& module, const std::string& message);

// Stream form: ofLogError("module") << "text" << 42; the line is written when the temporary dies.
class ofLog {
 public:
  // Numbers in log lines read the same in every locale.
  ofLog(ofLogLevel level, const std::string& module) : level_(level), module_(module) {
    stream_.imbue(std::locale::classic());
  }
  ofLog(const ofLog&) = delete;
  ofLog& operator=(const ofLog&) = delete;
  ~ofLog() { ofLogMessage(level_, module_, stream_.str()); }

  template <class T>
  ofLog& operator<<(const T& value) {
    stream_ << value;
    return *this;
  }

 private:
  ofLogLevel level_;
  std::string module_;
  std::ostringstream stream_;
};

struct ofLogVerbose : ofLog {
  explicit ofLogVerbose(const std::string& module) : ofLog(OF_LOG_VERBOSE, module) {}
};
struct ofLogNotice : ofLog {
  explicit ofLogNotice(const std::string& module) : ofLog(OF_LOG_NOTICE, module) {}
};
struct ofLogWarning : ofLog {
  explicit ofLogWarning(const std::string& module) : ofLog(OF_LOG_WARNING, module) {}
};
struct ofLogError : ofLog {
  explicit ofLogError(const std::string& module) : ofLog(OF_LOG_ERROR, module) {}
};
struct ofLogFatalError : ofLog {
  explicit ofLogFatalError(const std::string& module) : ofLog(OF_LOG_FATAL_ERROR, module) {}
};
