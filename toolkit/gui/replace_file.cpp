// Crash-safe file replacement; see replace_file.h.
#include "gui/replace_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

std::string errnoText(int error) { return std::strerror(error); }

// While it lives, a write past the file size limit fails with EFBIG instead of ending the
// process. SIGXFSZ is blocked in this thread only (the kernel raises it in the writing thread),
// and the one a failed write raised is taken before the old mask comes back. A process that
// ignores or handles the signal, or blocks it already, is left entirely as it is.
class FileSizeSignalGuard {
 public:
  FileSizeSignalGuard() {
    struct sigaction action {};
    if (::sigaction(SIGXFSZ, nullptr, &action) != 0) return;
    if ((action.sa_flags & SA_SIGINFO) != 0 || action.sa_handler != SIG_DFL) return;
    sigset_t only = signalSet();
    if (::pthread_sigmask(SIG_BLOCK, &only, &previous_) != 0) return;
    active_ = sigismember(&previous_, SIGXFSZ) == 0;
  }
  ~FileSizeSignalGuard() {
    if (active_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  FileSizeSignalGuard(const FileSizeSignalGuard&) = delete;
  FileSizeSignalGuard& operator=(const FileSizeSignalGuard&) = delete;

  // After a write failed with EFBIG: takes the signal it raised, so unblocking does not end us.
  void takeRaisedSignal() const {
    if (!active_) return;
    const sigset_t only = signalSet();
    const timespec now{0, 0};
    while (::sigtimedwait(&only, nullptr, &now) < 0 && errno == EINTR) {
    }
  }

 private:
  static sigset_t signalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGXFSZ);
    return set;
  }
  sigset_t previous_{};
  bool active_ = false;
};

bool writeAll(int fd, const std::string& bytes, const FileSizeSignalGuard& guard, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      if (error == EFBIG) guard.takeRaisedSignal();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool syncFile(int fd, int& error) {
  if (::fsync(fd) == 0) return true;
  error = errno;
  return false;
}

// Follows symbolic links to the name they finally lead to, which need not exist yet.
bool followLinks(fs::path& target, int& error) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::error_code ec;
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) {
      error = ec.value();
      return false;
    }
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  error = ELOOP;
  return false;
}

// The temporaries of one target share this beginning: "." + its name + ".tmp-".
std::string temporaryPrefix(const fs::path& target) {
  // Appended piece by piece: GCC 12 warns falsely (restrict) on the chained operator+ at -O3.
  std::string prefix = ".";
  prefix += target.filename().string();
  prefix += ".tmp-";
  return prefix;
}

// Removes temporaries that nobody is writing: a writer holds a lock on its temporary until it has
// been renamed or removed, so one that can be locked was left by a save that was cut off. One that
// cannot be opened or locked (another owner's, or a file system without locks) is left alone.
void removeAbandonedTemporaries(const fs::path& folder, const std::string& prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path path = it->path();
    if (path.filename().string().rfind(prefix, 0) != 0) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
}

// Creates and locks a temporary of a name no other file has (O_EXCL, random letters, tried
// afresh on a clash), with the mode a new file gets. Returns the descriptor or -1 with error set.
int createTemporary(const fs::path& folder, const std::string& prefix, std::string& name, int& error) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string leaf = prefix;
    for (int i = 0; i < 12; ++i) leaf += letters[device() % (sizeof letters - 1)];
    name = (folder / leaf).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = errno;
      return -1;
    }
    // Another save may have found it before the lock was taken, to remove it; then try anew. Where
    // the file system has no locks the temporary is written unlocked, and never taken for
    // abandoned (see removeAbandonedTemporaries).
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    struct stat info {};
    if (!taken && ::fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
    ::close(fd);
  }
  error = EEXIST;
  return -1;
}

// The old file's owner (where the process may set it) and mode, onto the temporary. Failing to
// copy them loses no content, so it does not fail the save.
void keepOwnerAndMode(int fd, const struct stat& old) {
  struct stat made {};
  if (::fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid)) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  // After the owner, which may clear the set-id bits.
  ::fchmod(fd, old.st_mode & 07777);
}

bool replaceThroughTemporary(int fd, const std::string& temporary, const fs::path& target,
                             const fs::path& folder, const std::string& bytes,
                             const FileSizeSignalGuard& guard, int& error) {
  // The lock stays until the descriptor closes, after the rename or the removal.
  bool ok = writeAll(fd, bytes, guard, error) && syncFile(fd, error);
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) ::unlink(temporary.c_str());
  ::close(fd);
  if (!ok) return false;
  // The rename itself is made durable by syncing the folder; a failure here loses nothing.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool writeInPlace(const fs::path& target, const std::string& bytes, const FileSizeSignalGuard& guard,
                  int& error) {
  // A document the file size limit would cut is refused before the old file is truncated.
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      bytes.size() > limit.rlim_cur) {
    error = EFBIG;
    return false;
  }
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    error = errno;
    return false;
  }
  bool ok = writeAll(fd, bytes, guard, error) && syncFile(fd, error);
  if (::close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  return ok;
}

}  // namespace

bool ofReplaceFileContents(const std::string& path, const std::string& bytes, std::string& reason) {
  fs::path target = path;
  int error = 0;
  // A link is followed, so the file it names is written (made, if it does not exist yet) and the
  // link stays.
  if (!followLinks(target, error)) {
    reason = errnoText(error);
    return false;
  }
  if (target.parent_path().empty()) target = fs::path(".") / target;
  const fs::path folder = target.parent_path();
  std::error_code ec;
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

  const FileSizeSignalGuard guard;
  const std::string prefix = temporaryPrefix(target);
  removeAbandonedTemporaries(folder, prefix);

  // Renaming a new file over one with other names would split it from them.
  bool inPlace = exists && existing.st_nlink > 1;
  if (!inPlace) {
    std::string temporary;
    const int fd = createTemporary(folder, prefix, temporary, error);
    if (fd >= 0) {
      if (exists) keepOwnerAndMode(fd, existing);
      if (replaceThroughTemporary(fd, temporary, target, folder, bytes, guard, error)) return true;
      reason = errnoText(error);
      return false;
    }
    // A folder that lets no file be created may still hold a file we may write.
    inPlace = error == EACCES || error == EPERM;
    if (!inPlace) {
      reason = errnoText(error);
      return false;
    }
  }
  if (writeInPlace(target, bytes, guard, error)) return true;
  reason = errnoText(error);
  return false;
}
