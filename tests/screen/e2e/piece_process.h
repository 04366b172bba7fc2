// Runs the real camera-particles executable as a person would: a private copy with its own data
// folder, on the test's Xvfb screen, driven by xdotool and watched through X screenshots.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "x11_client.h"

namespace camp::e2e {

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // top row first
  unsigned char r(int x, int y) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
  unsigned char g(int x, int y) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + 1]; }
  unsigned char b(int x, int y) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + 2]; }
};

// The test's screen size, as scripts/with-xvfb.sh gives it in CAMP_SCREEN_SIZE.
std::pair<int, int> screenSize();
// The whole file, or "" when it cannot be read.
std::string readFile(const std::filesystem::path& p);

class PieceProcess {
 public:
  // Copies the executable into a fresh folder with an empty data/ beside it (unless withData is
  // false) and starts it with the given arguments; env entries "NAME=value" are set for it.
  explicit PieceProcess(const std::vector<std::string>& args = {}, bool withData = true,
                        const std::vector<std::string>& env = {});
  ~PieceProcess();
  PieceProcess(const PieceProcess&) = delete;
  PieceProcess& operator=(const PieceProcess&) = delete;

  // Waits until the piece's window is viewable and covers w x h; returns false on time-out.
  bool waitForFullScreenWindow(int w, int h, std::chrono::milliseconds timeout);
  // The piece's top-level window (found by its process id), or 0.
  Window window();
  // Root position and size of the piece's window.
  bool geometry(int& x, int& y, int& w, int& h);

  Shot screenshot();
  void click(int x, int y, int button = 1);
  void key(const std::string& keysym);
  void sendDeleteWindow();  // what a window manager's close button sends

  // Waits for the process to end; returns its exit status, or -1 on time-out or a signal.
  int waitExit(std::chrono::milliseconds timeout);
  bool running();

  std::filesystem::path dataDir() const { return dir_ / "bin" / "data"; }
  std::string stdoutText() const;
  std::string stderrText() const;

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int status_ = -1;
  Display* display_ = nullptr;
  camp::testing::X11Client x11_;
};

void xdotool(const std::string& args);

}  // namespace camp::e2e
