// Process control and X access for the end-to-end tests.
#include "piece_process.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "child_process.h"

namespace camp::e2e {

namespace fs = std::filesystem;

// Starts from 1920 x 1080 and overwrites what the variable supplies: "1280x720" gives {1280, 720},
// while an unset or unparsable value leaves the defaults.
std::pair<int, int> screenSize() {
  int w = 1920, h = 1080;
  if (const char* s = std::getenv("CAMP_SCREEN_SIZE")) std::sscanf(s, "%dx%d", &w, &h);
  return {w, h};
}

// Binary mode keeps every byte as written, which the byte-for-byte comparison of the saved
// settings relies on.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The string is passed on as one command line, so callers put several words, such as a series of
// keys, into one argument. A non-zero status throws.
void xdotool(const std::string& args) {
  const std::string cmd = "xdotool " + args;
  if (camp::testing::runCommand(cmd) != 0) throw std::runtime_error("failed: " + cmd);
}

PieceProcess::PieceProcess(const std::vector<std::string>& args, bool withData,
                           const std::vector<std::string>& env) {
  // mkdtemp fills in the X's in place, so this must be a writable array, not a pointer to a
  // literal.
  char tmpl[] = "/tmp/camp-e2e-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
  fs::create_directories(dir_ / "bin");
  if (withData) fs::create_directories(dir_ / "bin" / "data");
  fs::copy_file(CAMP_PIECE_EXE, dir_ / "bin" / "camera-particles");
  fs::permissions(dir_ / "bin" / "camera-particles", fs::perms::owner_all, fs::perm_options::add);

  display_ = XOpenDisplay(nullptr);
  if (!display_) throw std::runtime_error("no X display");

  // From here until execv the child runs a copy of the test process, so its failure paths use
  // _exit, which skips the parent's exit handlers and buffered output.
  pid_ = fork();
  if (pid_ == 0) {
    int out = open((dir_ / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    // Run from another folder: the data folder is found beside the executable.
    if (chdir(dir_.c_str()) != 0) _exit(126);
    // Splits at the first '=', so "A=b=c" sets A to "b=c"; an entry without '=' is skipped.
    for (const auto& e : env) {
      const auto eq = e.find('=');
      if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::string exe = (dir_ / "bin" / "camera-particles").string();
    // execv wants mutable, null-terminated pointers. They point into exe and copy, which must
    // therefore stay alive and unresized until the call.
    std::vector<char*> argv;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    // Reached only when execv fails; waitExit then reports 127.
    _exit(127);
  }
}

PieceProcess::~PieceProcess() {
  // running() reaps a child that has already ended, so the signal goes only to a pid that is still
  // ours, and the blocking waitpid leaves no zombie.
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (display_) XCloseDisplay(display_);
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

// Polls without blocking and records the status once. A child can be reaped only one time, so
// after status_ leaves -1 waitpid is not called again.
bool PieceProcess::running() {
  if (pid_ <= 0 || status_ != -1) return false;
  int st = 0;
  pid_t r = waitpid(pid_, &st, WNOHANG);
  if (r == pid_) {
    // Exit codes are stored as they are and signals from 1000 up: exit 3 gives 3, SIGKILL (9)
    // gives 1009.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    return false;
  }
  return true;
}

// Checks the process before the clock, so one that has already ended yields its status even with a
// zero timeout.
int PieceProcess::waitExit(std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_ >= 1000 ? -1 : status_;
}

Window PieceProcess::window() { return x11_.windowOf(pid_).value_or(0); }

// The outputs are written only on success; without a viewable window they keep the caller's
// values.
bool PieceProcess::geometry(int& x, int& y, int& w, int& h) {
  Window win = window();
  if (!win) return false;
  camp::testing::ScreenRect r = x11_.rectOf(win);
  if (!r.viewable) return false;
  x = r.x;
  y = r.y;
  w = r.width;
  h = r.height;
  return true;
}

// Also gives up as soon as the process ends, so a crash at start does not use up the whole
// timeout.
bool PieceProcess::waitForFullScreenWindow(int w, int h, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end && running()) {
    int x = 0, y = 0, ww = 0, hh = 0;
    if (geometry(x, y, ww, hh) && x == 0 && y == 0 && ww == w && hh == h) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Reads the root window, so the shot holds whatever the screen shows, in root coordinates. If
// XGetImage fails, the result is 0 x 0 with no pixels.
Shot PieceProcess::screenshot() {
  XSync(display_, False);
  Window root = DefaultRootWindow(display_);
  XWindowAttributes attrs;
  XGetWindowAttributes(display_, root, &attrs);
  XImage* img = XGetImage(display_, root, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
  Shot shot;
  if (!img) return shot;
  shot.width = attrs.width;
  shot.height = attrs.height;
  shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      unsigned long px = XGetPixel(img, x, y);
      std::size_t i = (static_cast<std::size_t>(y) * shot.width + x) * 3;
      // The shifts rely on 8-bit channels with red in bits 16 to 23 and blue lowest: 0xA8AEBE
      // becomes 168, 174, 190.
      shot.rgb[i] = static_cast<unsigned char>((px & img->red_mask) >> 16);
      shot.rgb[i + 1] = static_cast<unsigned char>((px & img->green_mask) >> 8);
      shot.rgb[i + 2] = static_cast<unsigned char>(px & img->blue_mask);
    }
  }
  XDestroyImage(img);
  return shot;
}

// Coordinates are absolute screen positions; they match the piece's own because its full-screen
// window starts at (0, 0).
void PieceProcess::click(int x, int y, int button) {
  xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
  // Let the piece see the motion in one pass and the press in a later one.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  xdotool("click " + std::to_string(button));
}

void PieceProcess::key(const std::string& keysym) { xdotool("key " + keysym); }

// Does nothing when no window is found.
void PieceProcess::sendDeleteWindow() {
  if (Window win = window()) x11_.requestClose(win);
}

std::string PieceProcess::stdoutText() const { return readFile(dir_ / "stdout.txt"); }
std::string PieceProcess::stderrText() const { return readFile(dir_ / "stderr.txt"); }

}  // namespace camp::e2e
