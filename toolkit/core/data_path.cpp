// Resolving names in the data folder. The start-up directory is restored before each resolution,
// the data folder is fixed at the first one, and a relative name is made relative to the current
// directory. It never creates, opens or checks the resolved file itself.
#include "core/data_path.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/file_utils.h"
#include "core/log.h"

namespace fs = std::filesystem;

namespace {

struct DataPathState {
  std::optional<std::string> startupDirectory;
  std::optional<std::string> executableDirectoryOverride;
  std::optional<std::string> dataFolderRoot;  // absolute, ending in "/"
};

DataPathState& state() {
  static DataPathState s;
  return s;
}

std::string executableDirectory() {
  if (state().executableDirectoryOverride) return *state().executableDirectoryOverride;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec).string();
  return exe.parent_path().string();
}

// The folder "data" beside the executable, canonical if it exists now, else joined unchanged.
std::string findDataFolderRoot() {
  const fs::path exeDir = executableDirectory();
  const fs::path candidate = exeDir / "data";
  std::error_code ec;
  if (fs::is_directory(candidate, ec)) {
    const fs::path canonical = fs::canonical(candidate, ec);
    if (!ec) return canonical.string() + "/";
  }
  return (exeDir / "data/").string();
}

void restoreStartupDirectory() {
  const auto& startup = state().startupDirectory;
  if (!startup) return;
  std::error_code ec;
  const fs::path current = fs::current_path(ec);
  if (!ec && current == fs::path(*startup)) return;
  if (::chdir(startup->c_str()) != 0) {
    ofLogWarning("ofUtils") << "ofToDataPath: error while trying to change back to default working directory "
                            << quotedForMessage(*startup);
  }
}

bool startsWithFolder(const std::string& path, const std::string& folder) {
  return path.compare(0, folder.size(), folder) == 0;
}

}  // namespace

void ofSetDefaultWorkingDirectory() {
  std::error_code ec;
  const fs::path current = fs::current_path(ec);
  if (!ec) state().startupDirectory = current.string();
}

std::string ofToDataPath(const std::string& path, bool makeAbsolute) {
  restoreStartupDirectory();
  if (!state().dataFolderRoot) state().dataFolderRoot = findDataFolderRoot();
  const std::string& root = *state().dataFolderRoot;

  std::error_code ec;
  const fs::path current = fs::current_path(ec);
  std::string resolved = path;
  if (!fs::path(path).is_absolute()) {
    std::string relativeRoot = root;
    if (!ec) {
      const fs::path rel = fs::relative(fs::path(root).parent_path(), current, ec);
      if (!ec && !rel.empty()) relativeRoot = rel.string() + "/";
    }
    if (!startsWithFolder(path, relativeRoot)) resolved = relativeRoot + path;
  }
  if (makeAbsolute && !fs::path(resolved).is_absolute() && !current.empty()) {
    resolved = (current / resolved).lexically_normal().string();
  }
  return resolved;
}

namespace of::testing {

void setExecutableDirectoryForTesting(const std::string& directory) {
  if (directory.empty()) {
    state().executableDirectoryOverride.reset();
  } else {
    state().executableDirectoryOverride = directory;
  }
  state().dataFolderRoot.reset();
}

void clearDefaultWorkingDirectoryForTesting() { state().startupDirectory.reset(); }

}  // namespace of::testing
