// The device's set-up (format, size, mmap buffers, streaming) and the capture thread: poll,
// dequeue, hand the frame over, queue the buffer again; back off on failures.
#include "video/v4l2_capture.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/log.h"

namespace {

// A device that fails this many times in a row has stopped; the pauses between them grow.
constexpr int kFailuresToGiveUp = 4;
// The pause doubles after each failure: 50, 100, then 200 ms, and the fourth failure in a row ends
// the thread without a further pause.
constexpr int kFirstBackOffMs = 50;
constexpr unsigned kBufferCount = 4;

// A signal can interrupt an ioctl before it has done its work, so EINTR repeats the call instead
// of counting as a failure.
int xioctl(int fd, unsigned long request, void* arg) {
  int r;
  do {
    r = ::ioctl(fd, request, arg);
  } while (r < 0 && errno == EINTR);
  return r;
}

// Reads errno, so call it right after the failing call, before any clean-up can overwrite the
// value.
std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Our order of preference among the formats we convert; 0 when none is offered.
std::uint32_t choosePixelFormat(const std::vector<std::uint32_t>& offered) {
  // The outer loop runs over our preferences, so the device's order does not matter: offered MJPEG
  // then YUYV, it returns YUYV.
  for (std::uint32_t wanted :
       {V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG}) {
    for (std::uint32_t f : offered)
      if (f == wanted) return f;
  }
  return 0;
}

ofCaptureFormat captureFormatOf(std::uint32_t pixelFormat) {
  switch (pixelFormat) {
    case V4L2_PIX_FMT_RGB24:
      return ofCaptureFormat::RGB24;
    case V4L2_PIX_FMT_BGR24:
      return ofCaptureFormat::BGR24;
    case V4L2_PIX_FMT_YUYV:
      return ofCaptureFormat::YUYV;
    // Only MJPEG can arrive here, because setUp() passes on nothing but the four formats of
    // choosePixelFormat() and rejects 0 beforehand.
    default:
      return ofCaptureFormat::MJPEG;
  }
}

}  // namespace

ofV4L2Capture::ofV4L2Capture(std::string device) : device_(std::move(device)) {}

// Joins the capture thread; destroying a std::thread that is still joinable would terminate the
// program.
ofV4L2Capture::~ofV4L2Capture() { close(); }

bool ofV4L2Capture::open(int width, int height, ofFrameDelivery deliver) {
  close();
  // No device node is no camera: the grabber says so, this layer has nothing to add.
  struct stat st {};
  // Other stat errors, such as a denied permission, go on to setUp(), whose own open then reports
  // the reason.
  if (::stat(device_.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return false;
  const std::string failure = setUp(width, height);
  if (!failure.empty()) {
    // setUp() can stop at any step, so this undoes whatever part it had reached.
    release();
    // "absent" means the node vanished between the stat above and the open, which stays as silent
    // as a node that was never there.
    if (failure != "absent") ofLogError("ofV4L2Capture") << device_ << ": " << failure;
    return false;
  }
  // The callback and the flag are set before the thread starts: run() reads deliver_ without a
  // lock, and setting running_ afterwards could overwrite the false of a thread that had already
  // ended.
  deliver_ = std::move(deliver);
  running_ = true;
  thread_ = std::thread(&ofV4L2Capture::run, this);
  return true;
}

// Each step relies on the one before: the format fixes the buffer size, the buffers are mapped and
// queued, and only then does streaming start. On failure it returns at once and leaves the
// cleaning up to open().
std::string ofV4L2Capture::setUp(int width, int height) {
  if (width <= 0 || height <= 0) return "no frame size asked for";
  fd_ = ::open(device_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return errno == ENOENT ? "absent" : reason("cannot open the device");

  v4l2_capability cap{};
  if (xioctl(fd_, VIDIOC_QUERYCAP, &cap) < 0) return reason("not a V4L2 device");
  // One driver can serve several nodes; device_caps describes just the opened one, while
  // capabilities covers the whole device.
  const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
  if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) return "cannot stream video capture";

  std::vector<std::uint32_t> offered;
  // The driver ends the list by failing the call; the limit of 64 also ends it for a driver that
  // never does.
  for (std::uint32_t i = 0; i < 64; ++i) {
    v4l2_fmtdesc desc{};
    desc.index = i;
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(fd_, VIDIOC_ENUM_FMT, &desc) < 0) break;
    offered.push_back(desc.pixelformat);
  }
  const std::uint32_t pixelFormat = choosePixelFormat(offered);
  if (!pixelFormat) return "offers none of the formats RGB24, BGR24, YUYV, MJPEG";

  v4l2_format fmt{};
  fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  fmt.fmt.pix.width = static_cast<std::uint32_t>(width);
  fmt.fmt.pix.height = static_cast<std::uint32_t>(height);
  fmt.fmt.pix.pixelformat = pixelFormat;
  fmt.fmt.pix.field = V4L2_FIELD_ANY;
  if (xioctl(fd_, VIDIOC_S_FMT, &fmt) < 0) return reason("cannot set the format");
  // The driver may adjust the size, and that is accepted. A different pixel format is not, since
  // format_ is derived from the one asked for.
  if (fmt.fmt.pix.pixelformat != pixelFormat || fmt.fmt.pix.width == 0 || fmt.fmt.pix.height == 0 ||
      fmt.fmt.pix.width > 16384 || fmt.fmt.pix.height > 16384)
    return "did not take the format it offered";
  format_ = captureFormatOf(pixelFormat);
  width_ = static_cast<int>(fmt.fmt.pix.width);
  height_ = static_cast<int>(fmt.fmt.pix.height);
  stride_ = fmt.fmt.pix.bytesperline;
  // A driver may leave the row length at 0; it is then taken as unpadded, so 640 pixels give 1280
  // bytes in YUYV and 1920 in RGB24 or BGR24. MJPEG is compressed and has no fixed row length.
  if (stride_ == 0 && format_ != ofCaptureFormat::MJPEG)
    stride_ = static_cast<std::size_t>(width_) * (format_ == ofCaptureFormat::YUYV ? 2 : 3);

  v4l2_requestbuffers req{};
  req.count = kBufferCount;
  req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  req.memory = V4L2_MEMORY_MMAP;
  if (xioctl(fd_, VIDIOC_REQBUFS, &req) < 0) return reason("cannot get capture buffers");
  if (req.count == 0) return "gave no capture buffers";
  // The driver may grant another number of buffers than requested, so the loop follows the count
  // it wrote back.
  for (std::uint32_t i = 0; i < req.count; ++i) {
    v4l2_buffer buf{};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    buf.index = i;
    if (xioctl(fd_, VIDIOC_QUERYBUF, &buf) < 0) return reason("cannot query a capture buffer");
    void* start = ::mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buf.m.offset);
    if (start == MAP_FAILED) return reason("cannot map a capture buffer");
    // Recorded before it is queued, so that release() unmaps this buffer even if the queueing
    // fails.
    buffers_.push_back({start, buf.length});
    if (xioctl(fd_, VIDIOC_QBUF, &buf) < 0) return reason("cannot queue a capture buffer");
  }
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (xioctl(fd_, VIDIOC_STREAMON, &type) < 0) return reason("cannot start streaming");
  // Set only once streaming has started, so release() sends the stop request just for a stream
  // that runs.
  streaming_ = true;
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_ < 0) return reason("cannot make a wake-up descriptor");
  return {};
}

void ofV4L2Capture::close() {
  // A thread that gave up by itself is still joinable, so it is joined here too. The join must
  // come before release(), because run() uses the descriptors, the mappings and deliver_ without a
  // lock.
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    // The eventfd's counter cannot overflow from one write; the thread wakes at once.
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    thread_.join();
  }
  release();
  deliver_ = nullptr;
  running_ = false;
}

// Works from any partly finished set-up and may be called twice, since each resource is reset once
// it is freed. Streaming stops before the buffers are unmapped and the device is closed.
void ofV4L2Capture::release() {
  if (streaming_) {
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    xioctl(fd_, VIDIOC_STREAMOFF, &type);
    streaming_ = false;
  }
  for (const Buffer& b : buffers_) ::munmap(b.start, b.length);
  buffers_.clear();
  if (fd_ >= 0) ::close(fd_);
  if (wake_ >= 0) ::close(wake_);
  fd_ = -1;
  wake_ = -1;
}

// Nothing reads the eventfd, so once written it stays readable: a stop request made before the
// wait began ends it at once.
bool ofV4L2Capture::pause(int ms) {
  pollfd wake{wake_, POLLIN, 0};
  return ::poll(&wake, 1, ms) > 0;
}

// The false result covers both giving up and a stop request during the pause; run() leaves its
// loop either way.
bool ofV4L2Capture::failed(int& failures, int& backOffMs) {
  if (++failures >= kFailuresToGiveUp) {
    ofLogVerbose("ofV4L2Capture") << device_ << ": stopped delivering frames";
    return false;
  }
  if (pause(backOffMs)) return false;
  backOffMs *= 2;
  return true;
}

void ofV4L2Capture::run() {
  int failures = 0;
  int backOffMs = kFirstBackOffMs;
  for (;;) {
    // Waits without a time limit: a camera that is merely slow is not a failure, and close() can
    // still end the wait through the second descriptor.
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      if (!failed(failures, backOffMs)) break;
      continue;
    }
    // Checked before the device, so a stop request wins over a frame that is ready at the same
    // moment.
    if (fds[1].revents) break;
    // Error conditions on the device also set revents; they go on to the dequeue, whose failure is
    // what gets counted.
    if (!fds[0].revents) continue;

    v4l2_buffer buf{};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    // A dequeue that fails after the device said it was ready (EIO, ENODEV when unplugged, or
    // nothing there after all) counts as a failure, so a broken driver is never spun on.
    if (xioctl(fd_, VIDIOC_DQBUF, &buf) < 0 || buf.index >= buffers_.size()) {
      if (!failed(failures, backOffMs)) break;
      continue;
    }
    // A successful dequeue ends the run of failures, even if the buffer turns out to be damaged or
    // empty.
    failures = 0;
    backOffMs = kFirstBackOffMs;
    const Buffer& mapped = buffers_[buf.index];
    // Damaged or empty buffers are not delivered, but still go back to the driver below.
    if (!(buf.flags & V4L2_BUF_FLAG_ERROR) && buf.bytesused > 0) {
      ofCapturedFrame frame;
      frame.format = format_;
      frame.data = static_cast<const unsigned char*>(mapped.start);
      // Limits the driver's byte count to the mapping, so a reader of the frame stays inside it.
      frame.bytes = buf.bytesused < mapped.length ? buf.bytesused : mapped.length;
      frame.width = width_;
      frame.height = height_;
      frame.stride = stride_;
      // The grabber returns at once from a frame it would drop, so that one is queued again unread.
      deliver_(frame);
    }
    // From here the driver may overwrite the buffer, so the frame's data is valid only during the
    // deliver_ call.
    if (xioctl(fd_, VIDIOC_QBUF, &buf) < 0 && !failed(failures, backOffMs)) break;
  }
  // Only the flag changes here; the descriptors and mappings stay until close() has joined the
  // thread.
  running_ = false;
}
