// Test helper, header only: runs a program as a child process with its standard output and error
// captured, waits for lines it prints (bounded by a generous limit, never asserting speed), and
// collects its exit status. For tests of what happens at process exit.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace camp::testing {

class ChildProcess {
 public:
  // Starts path with args; env entries "NAME=value" are set, "NAME" alone is removed.
  ChildProcess(const std::string& path, const std::vector<std::string>& args = {},
               const std::vector<std::string>& env = {}) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      close(out[0]);
      close(err[0]);
      for (const auto& e : env) {
        auto eq = e.find('=');
        if (eq == std::string::npos) {
          unsetenv(e.c_str());
        } else {
          setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
      }
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(path.c_str()));
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0) close(outFd_);
    if (errFd_ >= 0) close(errFd_);
  }

  pid_t pid() const { return pid_; }

  // Reads output until a line equal to `line` has arrived; false if the child ended or the limit
  // passed first.
  bool waitForLine(const std::string& line, std::chrono::seconds limit = std::chrono::seconds(60)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
      for (std::size_t pos = 0, next; (next = out_.find('\n', pos)) != std::string::npos; pos = next + 1) {
        if (out_.compare(pos, next - pos, line) == 0) return true;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!pump(200)) return false;
    }
  }

  // Waits for the child to end (killing it after the limit) and returns its exit status, or -1
  // when it did not exit normally.
  int wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (pump(200)) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        break;
      }
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }
  // The output lines, in order.
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::size_t pos = 0;
    for (std::size_t next; (next = out_.find('\n', pos)) != std::string::npos; pos = next + 1) {
      result.push_back(out_.substr(pos, next - pos));
    }
    return result;
  }

 private:
  // Reads what is available on either stream; false once both are closed.
  bool pump(int timeoutMs) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0) return false;
    if (poll(fds, 2, timeoutMs) < 0) return false;
    readInto(fds[0], outFd_, out_);
    readInto(fds[1], errFd_, err_);
    return outFd_ >= 0 || errFd_ >= 0;
  }
  static void readInto(const pollfd& p, int& fd, std::string& to) {
    if (fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      to.append(buf, static_cast<std::size_t>(n));
    } else {
      close(fd);
      fd = -1;
    }
  }

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  bool exited_ = false;
  std::string out_;
  std::string err_;
};

// Runs a command line through the shell and returns its exit status (for xdotool and the like).
inline int runCommand(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace camp::testing
