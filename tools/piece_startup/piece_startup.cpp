// piece_startup: starts the piece (or any program) several times on the current X display and
// reports, for each run, the time from exec to its first full-screen frame (the screen's centre
// turning the first frames' background grey, 60,60,60), the number of shared libraries it has
// mapped at that moment (distinct .so files in /proc/PID/maps) and its resident memory; then the
// medians. Each run is killed once measured.
//   piece_startup [--runs N] [--env NAME=VALUE]... PROGRAM
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Run {
  double ms = -1;
  std::size_t libraries = 0;
  long rssKb = 0;
};

std::size_t mappedLibraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> files;
  std::string line;
  while (std::getline(maps, line)) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.find(".so") != std::string::npos) files.insert(path);
  }
  return files.size();
}

long residentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

bool centreIsGrey(Display* display) {
  Window root = DefaultRootWindow(display);
  XWindowAttributes attrs;
  XGetWindowAttributes(display, root, &attrs);
  XImage* img = XGetImage(display, root, attrs.width / 2, attrs.height / 2, 1, 1, AllPlanes, ZPixmap);
  if (!img) return false;
  const unsigned long px = XGetPixel(img, 0, 0);
  XDestroyImage(img);
  return px == 0x3c3c3cUL;
}

Run measure(Display* display, const std::string& program, const std::vector<std::string>& env) {
  Run run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    if (std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen("/dev/null", "w", stderr) == nullptr)
      _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto limit = start + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < limit) {
    if (centreIsGrey(display)) {
      run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      run.libraries = mappedLibraries(pid);
      run.rssKb = residentKb(pid);
      break;
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) return run;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  // Let the screen go back to the root's own picture before the next run.
  for (int i = 0; i < 2000 && centreIsGrey(display); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return run;
}

template <class T>
T median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? T{} : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  std::vector<std::string> env;
  std::string program;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--env") && i + 1 < argc) {
      env.emplace_back(argv[++i]);
    } else {
      program = argv[i];
    }
  }
  if (program.empty()) {
    std::fprintf(stderr, "usage: piece_startup [--runs N] [--env NAME=VALUE]... PROGRAM\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "piece_startup: no X display\n");
    return 1;
  }
  std::vector<double> ms;
  std::vector<std::size_t> libs;
  std::vector<long> rss;
  for (int i = 0; i < runs; ++i) {
    const Run r = measure(display, program, env);
    std::printf("run %d: %.1f ms to the first full-screen frame, %zu shared libraries, %ld kB resident\n",
                i + 1, r.ms, r.libraries, r.rssKb);
    if (r.ms < 0) continue;
    ms.push_back(r.ms);
    libs.push_back(r.libraries);
    rss.push_back(r.rssKb);
  }
  std::printf("median: %.1f ms, %zu shared libraries, %ld kB resident\n", median(ms), median(libs),
              median(rss));
  XCloseDisplay(display);
  return ms.empty() ? 1 : 0;
}
