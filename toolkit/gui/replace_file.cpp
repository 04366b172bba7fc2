// Crash-safe file replacement; see replace_file.h.
#include "gui/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string errnoText(int error) { return std::strerror(error); }

bool writeAll(int fd, const std::string& bytes, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string temporaryNameBeside(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  // Appended piece by piece: GCC 12 warns falsely (restrict) on the chained operator+ at -O3.
  std::string name = ".";
  name += target.filename().string();
  name += ".tmp-";
  name += std::to_string(::getpid());
  name += "-";
  name += std::to_string(counter++);
  return (target.parent_path() / name).string();
}

}  // namespace

bool ofReplaceFileContents(const std::string& path, const std::string& bytes, std::string& reason) {
  fs::path target = path;
  std::error_code ec;
  // A link is followed, so the file it names is replaced and the link stays.
  if (fs::is_symlink(target, ec)) {
    const fs::path resolved = fs::canonical(target, ec);
    if (!ec) target = resolved;
  }
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  if (!fs::is_directory(folder, ec)) {
    reason = errnoText(ENOENT);
    return false;
  }

  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) {
      reason = errnoText(EISDIR);
      return false;
    }
    // The old file must be one we could have opened for writing; opening it truncates nothing.
    const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (probe < 0) {
      reason = errnoText(errno);
      return false;
    }
    ::close(probe);
  }

  if (target.parent_path().empty()) target = fs::path(".") / target;
  const std::string temporary = temporaryNameBeside(target);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    reason = errnoText(errno);
    return false;
  }
  int error = 0;
  bool ok = true;
  // The new file keeps the old one's permissions; failing to copy them loses no content.
  if (exists) ::fchmod(fd, existing.st_mode & 07777);
  if (!writeAll(fd, bytes, error)) {
    ok = false;
  } else if (::fsync(fd) != 0) {
    error = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    reason = errnoText(error);
    return false;
  }
  // The rename itself is made durable by syncing the folder; a failure here loses nothing.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}
