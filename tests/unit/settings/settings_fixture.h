// Test helpers for the settings tests: a fresh temporary folder standing in for the executable's
// folder (with or without its "data" folder), file reading and writing, log capture at the
// verbose level, a child process with its output captured, and a decimal-comma locale for the
// float cases.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>

#include "core/data_path.h"
#include "core/log.h"

namespace camp::settings_testing {

// The document a save of the start values writes (157 bytes).
inline const std::string kStartDocument =
    "<?xml version=\"1.0\"?>\n"
    "<group>\n"
    "\t<speed>2.5</speed>\n"
    "\t<noise>0.255</noise>\n"
    "\t<trail>6.2</trail>\n"
    "\t<threshold>170</threshold>\n"
    "\t<capture_bg>0</capture_bg>\n"
    "</group>\n";

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A temporary executable folder, the current directory while the test runs.
class ExecutableFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/camp-settings-XXXXXX";
    root_ = mkdtemp(pattern);
    exeDir_ = root_ / "bin";
    std::filesystem::create_directories(exeDir_);
    if (withDataFolder()) std::filesystem::create_directories(dataDir());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(exeDir_);
    of::testing::clearDefaultWorkingDirectoryForTesting();
    of::testing::setExecutableDirectoryForTesting(exeDir_.string());
    ofSetLogLevel(OF_LOG_NOTICE);
  }
  void TearDown() override {
    ofSetLogLevel(OF_LOG_NOTICE);
    std::filesystem::current_path(previous_);
    of::testing::setExecutableDirectoryForTesting("");
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root_, ec);
  }
  virtual bool withDataFolder() const { return true; }

  std::filesystem::path dataDir() const { return exeDir_ / "data"; }
  std::filesystem::path settingsPath() const { return dataDir() / "settings.xml"; }

  std::filesystem::path root_;
  std::filesystem::path exeDir_;
  std::filesystem::path previous_;
};

// Standard output of a block, with every log level shown.
template <class F>
std::string verboseOutputOf(F&& f) {
  const ofLogLevel level = ofGetLogLevel();
  ofSetLogLevel(OF_LOG_VERBOSE);
  ::testing::internal::CaptureStdout();
  f();
  std::string out = ::testing::internal::GetCapturedStdout();
  ofSetLogLevel(level);
  return out;
}

template <class F>
std::string outputOf(F&& f) {
  ::testing::internal::CaptureStdout();
  f();
  return ::testing::internal::GetCapturedStdout();
}

struct ChildResult {
  int status = 0;
  std::string out;  // what the child wrote to standard output
};

// Runs f in a child process whose standard output is a pipe (which no file size limit touches);
// the child exits with what f returns.
template <class F>
ChildResult inChild(F&& f) {
  int fds[2];
  if (pipe(fds) != 0) return {-1, ""};
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    const int code = f();
    std::fflush(stdout);
    _exit(code);
  }
  close(fds[1]);
  ChildResult result;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, std::size_t(n));
  close(fds[0]);
  waitpid(pid, &result.status, 0);
  return result;
}

inline std::size_t entriesIn(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// Sets a locale whose decimal point is "," for both the C library and the C++ global locale,
// restoring "C" when it goes. glibc's de_DE is compiled into a private folder when the system
// has none; when even that fails, the C++ side still gets a comma through its own facet and
// hasCLocale() tells the test.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    cLocale_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (!cLocale_) {
      const std::string folder = "/tmp/camp-locales";
      const std::string command = "localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
      std::filesystem::create_directories(folder);
      if (!std::filesystem::exists(folder + "/de_DE.UTF-8") && std::system(command.c_str()) != 0) {
        std::filesystem::remove_all(folder + "/de_DE.UTF-8");
      }
      setenv("LOCPATH", folder.c_str(), 1);
      cLocale_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  }
  ~DecimalCommaLocale() {
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
  }
  bool hasCLocale() const { return cLocale_; }

 private:
  struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  bool cLocale_ = false;
};

}  // namespace camp::settings_testing
