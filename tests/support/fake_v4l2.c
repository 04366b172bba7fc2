// A pretend V4L2 camera at /dev/video0 for tests, loaded with LD_PRELOAD into a real program. It
// interposes the C library's open/openat/close/ioctl/mmap/munmap/poll/select and stat for that one
// path and its descriptor, and passes every other call through. It behaves like a USB webcam:
// a list of formats and sizes (a request is moved to the nearest offered size), mmap streaming,
// non-blocking dequeue, one frame per period of its rate; it can also be busy, refuse access, go
// silent, or fail with EIO or ENODEV after some frames.
//
// Configured by CAMP_FAKE_V4L2 (read at each open), words separated by spaces:
//   FOURCC:WxH,WxH...   a format and its sizes, in the order the device lists them (RGB3, BGR3,
//                       YUYV, MJPG)
//   fps=N               frames per second (default 30)
//   fail=MODE           busy (setting the format fails with EBUSY), denied (open fails with
//                       EACCES), silent (no frame ever), eio (dequeue fails with EIO, queueing
//                       works), enodev (the device is unplugged: every call fails with ENODEV)
//   after=N             frames delivered before an eio or enodev failure starts (default 0)
//   corrupt=K           every K-th MJPEG frame is a damaged stream
// Without CAMP_FAKE_V4L2 there is no device. When CAMP_FAKE_V4L2_STATS names a file, closing the
// device writes "opens= dequeued= failed= maps=" there: opens in the process's life, the others
// since the last open (frames dequeued, dequeues and queueings that failed, buffers mapped).
//
// The scene: black, a red block at the top left, a white block at the top middle, a blue block
// at the bottom right (fractions of the frame, so every size shows the same picture).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <turbojpeg.h>
#include <unistd.h>

// Compared as an exact string, so another spelling of the same path, such as a relative one or a
// symbolic link, goes to the real functions.
#define DEVICE "/dev/video0"
// Formats and sizes past these limits are dropped while the configuration is read. A request for
// more buffers than MAX_BUFFERS is lowered to it, because both queue arrays have that length.
#define MAX_FORMATS 8
#define MAX_SIZES 8
#define MAX_BUFFERS 16

// FAIL_DENIED acts in open_device, FAIL_BUSY in S_FMT and REQBUFS, FAIL_SILENT in DQBUF and
// device_events. FAIL_EIO and FAIL_ENODEV are tested in dequeue_fails and unplugged, which are
// also where the after count is applied.
enum fail_mode { FAIL_NONE, FAIL_BUSY, FAIL_DENIED, FAIL_SILENT, FAIL_EIO, FAIL_ENODEV };

// w[i] and h[i] together make one size. The first size of the first format is what the device
// reports after an open, until S_FMT picks another.
struct format {
  uint32_t fourcc;
  int count;
  int w[MAX_SIZES];
  int h[MAX_SIZES];
};

// Not recursive. The interposed close, ioctl, mmap and poll take it themselves, so code that holds
// it must reach those functions through REAL, or it would wait for itself.
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

// The one device of the process, guarded by lock. The first group comes from the environment at
// open, the second from S_FMT, the third from REQBUFS and the streaming calls, and the last feeds
// the statistics. fd is -1 while the device is closed; comparing a descriptor with it is how the
// interposed functions recognise the device.
static struct {
  int configured;
  struct format formats[MAX_FORMATS];
  int format_count;
  int fps;
  enum fail_mode fail;
  long after;
  long corrupt;

  int fd;  // a memfd standing for the device; its pages are the capture buffers
  uint32_t pixelformat;
  int width, height;
  uint32_t bytesperline, sizeimage;
  unsigned char* frame;  // the scene in the current format
  size_t frame_size;
  unsigned char* broken;  // a damaged MJPEG stream
  size_t broken_size;

  // Zero means no buffers, and buffer_length then has no meaning, so the count is tested first.
  // Buffer i starts at base + i * buffer_length, and the same product is the mmap offset the
  // program is given.
  unsigned buffer_count;
  size_t buffer_length;
  unsigned char* base;  // our own view of all buffers
  // queued marks which buffers the device holds, and queue keeps their indices in order, oldest
  // first. A buffer already marked is refused, so an index is in the queue at most once and
  // queue_len cannot pass buffer_count.
  int queued[MAX_BUFFERS];
  int queue[MAX_BUFFERS];
  int queue_len;
  int streaming;
  // The time on the clock of now() before which a dequeue answers EAGAIN.
  double next_frame;
  // Decides when the after count is reached and which frames are damaged. Only an open sets it
  // back to 0, so stopping and restarting the stream goes on counting.
  long delivered;
  uint32_t sequence;

  // opens keeps growing for the life of the process; open_device sets the other three to 0.
  long opens, dequeued, failed, maps;
} dev = {.fd = -1};

// ---- the real functions ----------------------------------------------------------------------

typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);
typedef int (*close_fn)(int);
typedef int (*ioctl_fn)(int, unsigned long, ...);
typedef void* (*mmap_fn)(void*, size_t, int, int, int, off_t);
typedef int (*munmap_fn)(void*, size_t);
typedef int (*poll_fn)(struct pollfd*, nfds_t, int);
typedef int (*select_fn)(int, fd_set*, fd_set*, fd_set*, struct timeval*);
typedef int (*stat_fn)(const char*, struct stat*);
typedef int (*stat64_fn)(const char*, struct stat64*);

// Null until REAL first needs them, so no set-up code has to run before the program's first call.
static open_fn real_open, real_open64;
static openat_fn real_openat, real_openat64;
static close_fn real_close;
static ioctl_fn real_ioctl;
static mmap_fn real_mmap;
static munmap_fn real_munmap;
static poll_fn real_poll;
static select_fn real_select;
static stat_fn real_stat, real_lstat;
static stat64_fn real_stat64;

// The next definition of a function after this library's, looked up once.
static void load(void** slot, const char* name) {
  // RTLD_NEXT skips this library's own definition; finding that one would make the wrapper call
  // itself without end. Two threads may both do the lookup, but they store the same address.
  __atomic_store_n(slot, dlsym(RTLD_NEXT, name), __ATOMIC_RELEASE);
}
// REAL(close) reads real_close and looks up "close", so a function used here needs a pointer of
// exactly that spelling. The acquiring load pairs with the releasing store in load.
#define REAL(name)                                               \
  (__atomic_load_n(&real_##name, __ATOMIC_ACQUIRE) ? real_##name \
                                                   : (load((void**)&real_##name, #name), real_##name))

// Monotonic, so setting the system clock cannot hold back frames or bunch them up. Buffer
// timestamps use it too.
static double now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// ---- configuration and the scene --------------------------------------------------------------

static uint32_t fourcc_of(const char* s) {
  // The first character goes in the lowest byte, as V4L2 packs its codes: "YUYV" (59 55 59 56 in
  // hex) becomes 0x56595559.
  return (uint32_t)s[0] | (uint32_t)s[1] << 8 | (uint32_t)s[2] << 16 | (uint32_t)s[3] << 24;
}

// Reads CAMP_FAKE_V4L2; returns 0 when there is no device at all.
static int configure(void) {
  const char* config = getenv("CAMP_FAKE_V4L2");
  // Puts back the defaults first, so that nothing from an earlier open survives when a word is
  // missing this time.
  dev.configured = 0;
  dev.format_count = 0;
  dev.fps = 30;
  dev.fail = FAIL_NONE;
  dev.after = 0;
  dev.corrupt = 0;
  if (!config) return 0;
  // strtok_r writes into the text it splits, and the environment must stay whole for the next
  // open. Text beyond 1023 characters is cut off.
  char copy[1024];
  snprintf(copy, sizeof copy, "%s", config);
  char* save = NULL;
  for (char* word = strtok_r(copy, " ", &save); word; word = strtok_r(NULL, " ", &save)) {
    if (strncmp(word, "fps=", 4) == 0) {
      dev.fps = atoi(word + 4);
    } else if (strncmp(word, "after=", 6) == 0) {
      dev.after = atol(word + 6);
    } else if (strncmp(word, "corrupt=", 8) == 0) {
      dev.corrupt = atol(word + 8);
    } else if (strncmp(word, "fail=", 5) == 0) {
      const char* m = word + 5;
      dev.fail = !strcmp(m, "busy")     ? FAIL_BUSY
                 : !strcmp(m, "denied") ? FAIL_DENIED
                 : !strcmp(m, "silent") ? FAIL_SILENT
                 : !strcmp(m, "eio")    ? FAIL_EIO
                 : !strcmp(m, "enodev") ? FAIL_ENODEV
                                        : FAIL_NONE;
    } else if (strlen(word) > 5 && word[4] == ':' && dev.format_count < MAX_FORMATS) {
      // "YUYV:640x480,320x240" has its colon at index 4, so the code is the first four characters
      // and the sizes start at index 5.
      struct format* f = &dev.formats[dev.format_count++];
      f->fourcc = fourcc_of(word);
      f->count = 0;
      // The sizes are split in the middle of splitting the words, so the inner loop needs a
      // position of its own.
      char* sizes_save = NULL;
      for (char* size = strtok_r(word + 5, ",", &sizes_save); size && f->count < MAX_SIZES;
           size = strtok_r(NULL, ",", &sizes_save)) {
        int w = 0, h = 0;
        // A size that does not parse or is not positive is skipped, and the next one takes its
        // place in the list.
        if (sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
          f->w[f->count] = w;
          f->h[f->count] = h;
          ++f->count;
        }
      }
    }
  }
  // atoi gives 0 for text that is not a number, and the rate is later used as a divisor.
  if (dev.fps <= 0) dev.fps = 30;
  // A variable that is set but lists no format still makes a device: it can be opened, but S_FMT
  // answers EINVAL.
  dev.configured = 1;
  return 1;
}

static void scene_pixel(int x, int y, int w, int h, unsigned char rgb[3]) {
  // Measured at the pixel's centre. At 640 x 480 the red block covers columns 64 to 223 and rows
  // 72 to 215: column 64 gives 64.5 / 640 = 0.1008, just past 0.10, and column 63 gives 0.0992.
  const double fx = (x + 0.5) / w, fy = (y + 0.5) / h;
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (fx >= 0.10 && fx < 0.35 && fy >= 0.15 && fy < 0.45) {
    rgb[0] = 255;
  } else if (fx >= 0.40 && fx < 0.55 && fy >= 0.15 && fy < 0.40) {
    rgb[0] = rgb[1] = rgb[2] = 255;
  } else if (fx >= 0.60 && fx < 0.85 && fy >= 0.55 && fy < 0.85) {
    rgb[2] = 255;
  }
}

static unsigned char clamp8(double v) { return v < 0 ? 0 : v > 255 ? 255 : (unsigned char)(v + 0.5); }

// Paints the scene in the current format into dev.frame (and a damaged copy for MJPEG).
static int paint(void) {
  const int w = dev.width, h = dev.height;
  // Every format starts from this RGB picture. For RGB and BGR the buffer itself becomes dev.frame
  // and must not be freed here; the other formats convert it and free it.
  unsigned char* rgb = malloc((size_t)w * h * 3);
  if (!rgb) return -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) scene_pixel(x, y, w, h, rgb + ((size_t)y * w + x) * 3);
  // The old pictures go only once the new buffer exists. broken stays null except for MJPEG, which
  // is how DQBUF knows whether there is a damaged stream to send.
  free(dev.frame);
  free(dev.broken);
  dev.frame = NULL;
  dev.broken = NULL;
  dev.broken_size = 0;
  if (dev.pixelformat == V4L2_PIX_FMT_RGB24) {
    dev.frame = rgb;
    dev.frame_size = (size_t)w * h * 3;
    return 0;
  }
  if (dev.pixelformat == V4L2_PIX_FMT_BGR24) {
    for (size_t i = 0; i < (size_t)w * h * 3; i += 3) {
      unsigned char t = rgb[i];
      rgb[i] = rgb[i + 2];
      rgb[i + 2] = t;
    }
    dev.frame = rgb;
    dev.frame_size = (size_t)w * h * 3;
    return 0;
  }
  if (dev.pixelformat == V4L2_PIX_FMT_YUYV) {
    // Studio-range BT.601, as webcams send it.
    dev.frame_size = (size_t)w * h * 2;
    dev.frame = malloc(dev.frame_size);
    for (int y = 0; y < h; ++y) {
      // Two neighbouring pixels share four bytes: a brightness for each, and one pair of colour
      // values taken from their average.
      for (int x = 0; x + 1 < w; x += 2) {
        const unsigned char* p = rgb + ((size_t)y * w + x) * 3;
        unsigned char* o = dev.frame + ((size_t)y * w + x) * 2;
        double r = (p[0] + p[3]) / 2.0, g = (p[1] + p[4]) / 2.0, b = (p[2] + p[5]) / 2.0;
        // White gives 16 + 255 x 0.859 = 235 and black 16. A red pair gives brightness 82 and the
        // colour values 90 and 240.
        o[0] = clamp8(16 + 0.257 * p[0] + 0.504 * p[1] + 0.098 * p[2]);
        o[2] = clamp8(16 + 0.257 * p[3] + 0.504 * p[4] + 0.098 * p[5]);
        o[1] = clamp8(128 - 0.148 * r - 0.291 * g + 0.439 * b);
        o[3] = clamp8(128 + 0.439 * r - 0.368 * g - 0.071 * b);
      }
    }
    free(rgb);
    return 0;
  }
  // MJPEG, 4:2:2 like a UVC camera.
  tjhandle tj = tjInitCompress();
  unsigned char* jpeg = NULL;
  unsigned long size = 0;
  int rc = tj ? tjCompress2(tj, rgb, w, 0, h, TJPF_RGB, &jpeg, &size, TJSAMP_422, 85, 0) : -1;
  free(rgb);
  if (tj) tjDestroy(tj);
  if (rc != 0) return -1;
  // TurboJPEG's buffer has to be released with tjFree, while dev.frame is released with free, so
  // the stream is copied into memory from malloc.
  dev.frame = malloc(size);
  memcpy(dev.frame, jpeg, size);
  dev.frame_size = size;
  tjFree(jpeg);
  // The damaged stream: the headers and the first part of the data, then noise, and no end.
  dev.broken_size = size * 7 / 10;
  dev.broken = malloc(dev.broken_size);
  memcpy(dev.broken, dev.frame, dev.broken_size);
  unsigned seed = 12345;
  // For a stream of 20000 bytes the copy has 14000, and bytes 8000 to 13999 are overwritten.
  for (size_t i = size * 4 / 10; i < dev.broken_size; ++i) {
    // The seed is fixed, so the same picture is damaged in the same way in every run.
    seed = seed * 1103515245u + 12345u;
    dev.broken[i] = (unsigned char)(seed >> 16);
  }
  return 0;
}

static const struct format* find_format(uint32_t fourcc) {
  for (int i = 0; i < dev.format_count; ++i)
    if (dev.formats[i].fourcc == fourcc) return &dev.formats[i];
  return NULL;
}

// Driver-style adjustment: the offered size nearest to the request.
static void nearest_size(const struct format* f, int* w, int* h) {
  // The distance is the difference in width plus that in height. For a request of 800 x 600, 640 x
  // 480 is 280 away and 1280 x 720 is 600 away, so the first wins. On a tie the size listed
  // earlier stays.
  int best = 0;
  long best_d = -1;
  for (int i = 0; i < f->count; ++i) {
    long d = labs((long)f->w[i] - *w) + labs((long)f->h[i] - *h);
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = i;
    }
  }
  *w = f->w[best];
  *h = f->h[best];
}

// Rows have no padding, so sizeimage is exactly what paint produces for the raw formats: YUYV at
// 640 x 480 has 1280 bytes a row and 614400 in all. A compressed frame has no row length and
// varies in size, so MJPEG gets an upper estimate instead.
static void fill_pix(struct v4l2_pix_format* pix, uint32_t fourcc, int w, int h) {
  pix->width = (uint32_t)w;
  pix->height = (uint32_t)h;
  pix->pixelformat = fourcc;
  pix->field = V4L2_FIELD_NONE;
  pix->colorspace = V4L2_COLORSPACE_SRGB;
  if (fourcc == V4L2_PIX_FMT_MJPEG) {
    pix->bytesperline = 0;
    pix->sizeimage = (uint32_t)w * h * 2 + 4096;
  } else {
    pix->bytesperline = (uint32_t)w * (fourcc == V4L2_PIX_FMT_YUYV ? 2 : 3);
    pix->sizeimage = pix->bytesperline * (uint32_t)h;
  }
}

// With an after count of 0 this holds from the moment of opening. delivered does not go down while
// the device is open, so once unplugged it stays so until the next open.
static int unplugged(void) { return dev.fail == FAIL_ENODEV && dev.delivered >= dev.after; }
static int dequeue_fails(void) { return dev.fail == FAIL_EIO && dev.delivered >= dev.after; }

// Unmaps only this library's own view. Views the program mapped are its own to unmap. The length
// depends on buffer_count, so the unmapping comes before the count is cleared.
static void release_buffers(void) {
  if (dev.base) REAL(munmap)(dev.base, dev.buffer_length * dev.buffer_count);
  dev.base = NULL;
  dev.buffer_count = 0;
  dev.queue_len = 0;
  memset(dev.queued, 0, sizeof dev.queued);
}

// ---- the device's ioctls (called with the lock held) -----------------------------------------

static int fail_with(int e) {
  errno = e;
  return -1;
}

static int device_ioctl(unsigned long request, void* arg) {
  // Tested before the request is looked at, because an unplugged device refuses every one. Only
  // dequeues and queueings count as failed.
  if (unplugged()) {
    if (request == VIDIOC_DQBUF || request == VIDIOC_QBUF) ++dev.failed;
    return fail_with(ENODEV);
  }
  switch (request) {
    case VIDIOC_QUERYCAP: {
      struct v4l2_capability* cap = arg;
      memset(cap, 0, sizeof *cap);
      snprintf((char*)cap->driver, sizeof cap->driver, "uvcvideo");
      snprintf((char*)cap->card, sizeof cap->card, "Pretend Webcam");
      snprintf((char*)cap->bus_info, sizeof cap->bus_info, "usb-0000:00:14.0-1");
      cap->version = 0x060100;
      cap->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
      // V4L2_CAP_DEVICE_CAPS tells the program that device_caps is filled in.
      cap->capabilities = cap->device_caps | V4L2_CAP_DEVICE_CAPS;
      return 0;
    }
    case VIDIOC_ENUM_FMT: {
      struct v4l2_fmtdesc* d = arg;
      // Programs list formats by counting the index up until EINVAL, so this answer also ends the
      // list.
      if (d->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || d->index >= (uint32_t)dev.format_count)
        return fail_with(EINVAL);
      const uint32_t fourcc = dev.formats[d->index].fourcc;
      d->pixelformat = fourcc;
      d->flags = fourcc == V4L2_PIX_FMT_MJPEG ? V4L2_FMT_FLAG_COMPRESSED : 0;
      // The code's bytes are its four characters in order on a little-endian machine. They have no
      // terminating zero, hence the limit of four.
      snprintf((char*)d->description, sizeof d->description, "%.4s", (const char*)&fourcc);
      return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
      struct v4l2_frmsizeenum* s = arg;
      const struct format* f = find_format(s->pixel_format);
      if (!f || s->index >= (uint32_t)f->count) return fail_with(EINVAL);
      s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
      s->discrete.width = (uint32_t)f->w[s->index];
      s->discrete.height = (uint32_t)f->h[s->index];
      return 0;
    }
    case VIDIOC_G_FMT: {
      struct v4l2_format* fmt = arg;
      if (fmt->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return fail_with(EINVAL);
      fill_pix(&fmt->fmt.pix, dev.pixelformat, dev.width, dev.height);
      return 0;
    }
    case VIDIOC_TRY_FMT:
    case VIDIOC_S_FMT: {
      struct v4l2_format* fmt = arg;
      if (fmt->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || dev.format_count == 0) return fail_with(EINVAL);
      if (request == VIDIOC_S_FMT && dev.fail == FAIL_BUSY) return fail_with(EBUSY);
      // The buffers were sized for the current format, so the program has to release them, with
      // REQBUFS and a count of 0, before it can change it.
      if (request == VIDIOC_S_FMT && dev.buffer_count) return fail_with(EBUSY);
      const struct format* f = find_format(fmt->fmt.pix.pixelformat);
      // An unknown format is replaced by the first listed one instead of being refused, so the
      // caller has to read back what it got.
      if (!f) f = &dev.formats[0];
      int w = (int)fmt->fmt.pix.width, h = (int)fmt->fmt.pix.height;
      nearest_size(f, &w, &h);
      fill_pix(&fmt->fmt.pix, f->fourcc, w, h);
      // TRY_FMT ends with the adjusted answer; only S_FMT changes the device and paints the
      // picture.
      if (request == VIDIOC_S_FMT) {
        dev.pixelformat = f->fourcc;
        dev.width = w;
        dev.height = h;
        dev.bytesperline = fmt->fmt.pix.bytesperline;
        dev.sizeimage = fmt->fmt.pix.sizeimage;
        if (paint() != 0) return fail_with(ENOMEM);
      }
      return 0;
    }
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM: {
      struct v4l2_streamparm* p = arg;
      if (p->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return fail_with(EINVAL);
      // Both requests give the same answer: a rate asked for with S_PARM is overwritten with the
      // configured one, such as 1/30 s.
      p->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
      p->parm.capture.timeperframe.numerator = 1;
      p->parm.capture.timeperframe.denominator = (uint32_t)dev.fps;
      return 0;
    }
    case VIDIOC_REQBUFS: {
      struct v4l2_requestbuffers* r = arg;
      if (r->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || r->memory != V4L2_MEMORY_MMAP) return fail_with(EINVAL);
      if (dev.fail == FAIL_BUSY) return fail_with(EBUSY);
      // There is no picture until S_FMT has painted one, so buffers cannot be requested before the
      // format is set.
      if (dev.streaming || !dev.frame) return fail_with(EBUSY);
      release_buffers();
      if (r->count == 0) return 0;
      if (r->count > MAX_BUFFERS) r->count = MAX_BUFFERS;
      const size_t page = (size_t)sysconf(_SC_PAGESIZE);
      // Rounded up to whole pages, because each buffer's offset must be one that mmap accepts. RGB
      // at 320 x 240 needs 230400 bytes, which with pages of 4096 becomes 57 pages, or 233472.
      dev.buffer_length = (dev.sizeimage + page - 1) / page * page;
      // The file must have its full size before it is mapped; touching a page past its end would
      // raise SIGBUS.
      if (ftruncate(dev.fd, (off_t)(dev.buffer_length * r->count)) != 0) return fail_with(ENOMEM);
      dev.base =
          REAL(mmap)(NULL, dev.buffer_length * r->count, PROT_READ | PROT_WRITE, MAP_SHARED, dev.fd, 0);
      if (dev.base == MAP_FAILED) {
        dev.base = NULL;
        return fail_with(ENOMEM);
      }
      dev.buffer_count = r->count;
      return 0;
    }
    case VIDIOC_QUERYBUF:
    case VIDIOC_QBUF:
    case VIDIOC_DQBUF: {
      struct v4l2_buffer* b = arg;
      if (b->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || b->memory != V4L2_MEMORY_MMAP) return fail_with(EINVAL);
      if (request == VIDIOC_DQBUF) {
        // Comes before the readiness test, so the error is returned even when no frame is due or
        // no buffer is queued.
        if (dequeue_fails()) {
          ++dev.failed;
          return fail_with(EIO);
        }
        // No frame yet is reported at once, as for a non-blocking descriptor, and does not count
        // as a failure.
        if (!dev.streaming || dev.queue_len == 0 || dev.fail == FAIL_SILENT || now() < dev.next_frame)
          return fail_with(EAGAIN);
        const int i = dev.queue[0];
        // The length is lowered first, so the move takes just the entries that remain: with 3
        // queued, 2 move up.
        memmove(dev.queue, dev.queue + 1, sizeof(int) * (size_t)(--dev.queue_len));
        dev.queued[i] = 0;
        // delivered does not include this frame yet, so corrupt=3 damages the 3rd, 6th and 9th
        // frames.
        const int damaged = dev.broken && dev.corrupt > 0 && (dev.delivered + 1) % dev.corrupt == 0;
        const unsigned char* src = damaged ? dev.broken : dev.frame;
        size_t size = damaged ? dev.broken_size : dev.frame_size;
        // Keeps a JPEG larger than the buffer from running into the next one.
        if (size > dev.buffer_length) size = dev.buffer_length;
        memcpy(dev.base + (size_t)i * dev.buffer_length, src, size);
        const double t = now();
        // Counts from the time the frame was due, so a small delay does not slow the rate. At 30
        // fps, a frame due at 1.000 s and taken at 1.010 s puts the next at 1.033 s. Taken at
        // 1.050 s, that time is already past, so the next is due one period later, at 1.083 s, and
        // missed frames do not arrive in a burst.
        dev.next_frame += 1.0 / dev.fps;
        if (dev.next_frame < t) dev.next_frame = t + 1.0 / dev.fps;
        ++dev.delivered;
        ++dev.dequeued;
        memset(b, 0, sizeof *b);
        b->index = (uint32_t)i;
        b->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b->memory = V4L2_MEMORY_MMAP;
        b->bytesused = (uint32_t)size;
        b->length = (uint32_t)dev.buffer_length;
        b->m.offset = (uint32_t)((size_t)i * dev.buffer_length);
        b->flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_DONE;
        b->field = V4L2_FIELD_NONE;
        b->sequence = dev.sequence++;
        b->timestamp.tv_sec = (time_t)t;
        b->timestamp.tv_usec = (suseconds_t)((t - (double)(time_t)t) * 1e6);
        return 0;
      }
      if (b->index >= dev.buffer_count) return fail_with(EINVAL);
      if (request == VIDIOC_QBUF) {
        // The device already holds this buffer. Accepting it twice would let the queue outgrow its
        // array.
        if (dev.queued[b->index]) return fail_with(EINVAL);
        dev.queued[b->index] = 1;
        dev.queue[dev.queue_len++] = (int)b->index;
      }
      b->length = (uint32_t)dev.buffer_length;
      b->m.offset = (uint32_t)(b->index * dev.buffer_length);
      // QUERYBUF and QBUF share this ending, so a buffer just queued already carries the queued
      // flag.
      b->flags = V4L2_BUF_FLAG_MAPPED | (dev.queued[b->index] ? V4L2_BUF_FLAG_QUEUED : 0);
      return 0;
    }
    case VIDIOC_STREAMON:
      if (dev.buffer_count == 0) return fail_with(EINVAL);
      dev.streaming = 1;
      // The first frame also takes a full period, as later ones do.
      dev.next_frame = now() + 1.0 / dev.fps;
      return 0;
    case VIDIOC_STREAMOFF:
      // The buffers stay allocated and mapped; the program has to queue them again before it
      // restarts the stream.
      dev.streaming = 0;
      // Every buffer goes back to the application.
      dev.queue_len = 0;
      memset(dev.queued, 0, sizeof dev.queued);
      return 0;
    default:
      // The usual answer for a request that a descriptor does not know.
      return fail_with(ENOTTY);
  }
}

// What poll would report for the device now, and when that may change (-1: not by itself).
static short device_events(double* change_at) {
  *change_at = -1;
  // The order of the tests matters: a failure has to wake the waiting program even when the stream
  // is stopped or no frame is due.
  if (unplugged()) return POLLERR | POLLHUP;
  // Reported as readable too, so that the program goes on to dequeue and meets the EIO there.
  if (dequeue_fails()) return POLLIN | POLLRDNORM | POLLERR;
  // With no stream or no queued buffer a frame can never come, so this is an error rather than a
  // wait without end.
  if (!dev.streaming || dev.queue_len == 0) return POLLERR;
  if (dev.fail == FAIL_SILENT) return 0;
  if (now() >= dev.next_frame) return POLLIN | POLLRDNORM;
  *change_at = dev.next_frame;
  return 0;
}

// Called by close with the lock held. The file is replaced at each close, so it describes the
// latest open, apart from the running total of opens.
static void write_stats(void) {
  const char* path = getenv("CAMP_FAKE_V4L2_STATS");
  if (!path) return;
  FILE* f = fopen(path, "w");
  if (!f) return;
  fprintf(f, "opens=%ld dequeued=%ld failed=%ld maps=%ld\n", dev.opens, dev.dequeued, dev.failed, dev.maps);
  fclose(f);
}

// ---- the interposed functions ---------------------------------------------------------------

static int is_device(const char* path) { return path && strcmp(path, DEVICE) == 0; }

static int open_device(void) {
  pthread_mutex_lock(&lock);
  int r;
  if (!configure()) {
    r = fail_with(ENOENT);
  } else if (dev.fail == FAIL_DENIED) {
    r = fail_with(EACCES);
  } else if (dev.fd >= 0) {
    r = fail_with(EBUSY);
  } else {
    // A memory file gives a real descriptor number that no other file of the process can have
    // meanwhile, and something mmap can map. The program's open flags are not applied to it.
    r = memfd_create("pretend-video0", MFD_CLOEXEC);
    if (r >= 0) {
      dev.fd = r;
      ++dev.opens;
      dev.dequeued = dev.failed = dev.maps = 0;
      // Gives G_FMT an answer before S_FMT. No picture is painted yet.
      dev.pixelformat = dev.format_count ? dev.formats[0].fourcc : 0;
      dev.width = dev.format_count ? dev.formats[0].w[0] : 0;
      dev.height = dev.format_count ? dev.formats[0].h[0] : 0;
      dev.streaming = 0;
      dev.delivered = 0;
      dev.sequence = 0;
      free(dev.frame);
      free(dev.broken);
      dev.frame = dev.broken = NULL;
      dev.buffer_count = 0;
      dev.queue_len = 0;
    }
  }
  pthread_mutex_unlock(&lock);
  return r;
}

// Takes the lock itself, so it must not be called by code that already holds it.
static int is_open_device(int fd) {
  pthread_mutex_lock(&lock);
  int r = fd >= 0 && fd == dev.fd;
  pthread_mutex_unlock(&lock);
  return r;
}

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  // The mode argument exists only for these flags, and reading an absent one is undefined.
  // O_TMPFILE is made of several bits, one of them shared with O_DIRECTORY, so all of them have to
  // match.
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if (is_device(path)) return open_device();
  return REAL(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if (is_device(path)) return open_device();
  return REAL(open64)(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if (is_device(path)) return open_device();
  return REAL(openat)(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if (is_device(path)) return open_device();
  return REAL(openat64)(dirfd, path, flags, mode);
}

int close(int fd) {
  pthread_mutex_lock(&lock);
  if (fd >= 0 && fd == dev.fd) {
    dev.streaming = 0;
    release_buffers();
    // Cleared before the real close. Once that has run, the system may give the same number to
    // another file, which would then be taken for the device.
    dev.fd = -1;
    write_stats();
  }
  pthread_mutex_unlock(&lock);
  return REAL(close)(fd);
}

int ioctl(int fd, unsigned long request, ...) {
  va_list ap;
  va_start(ap, request);
  // A request's argument may also be a plain integer or absent; it is read as a pointer and handed
  // on unchanged.
  void* arg = va_arg(ap, void*);
  va_end(ap);
  pthread_mutex_lock(&lock);
  if (fd >= 0 && fd == dev.fd) {
    int r = device_ioctl(request, arg);
    pthread_mutex_unlock(&lock);
    return r;
  }
  // Released before the real call, which may block for long and would hold up every other thread
  // using the device.
  pthread_mutex_unlock(&lock);
  return REAL(ioctl)(fd, request, arg);
}

void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset) {
  if (fd >= 0 && is_open_device(fd)) {
    pthread_mutex_lock(&lock);
    // The test of buffer_count comes first because buffer_length may still be 0, and the remainder
    // would divide by it. A mapping has to start where a buffer starts and end within the last
    // one.
    const int fits = dev.buffer_count && offset >= 0 && (size_t)offset % dev.buffer_length == 0 &&
                     (size_t)offset + length <= dev.buffer_length * dev.buffer_count;
    if (fits) ++dev.maps;
    pthread_mutex_unlock(&lock);
    if (!fits) {
      errno = EINVAL;
      return MAP_FAILED;
    }
  }
  // The device's descriptor is a real memory file and the offsets match its layout, so the real
  // function does the mapping.
  return REAL(mmap)(addr, length, prot, flags, fd, offset);
}

void* mmap64(void* addr, size_t length, int prot, int flags, int fd, off_t offset) {
  return mmap(addr, length, prot, flags, fd, offset);
}

int munmap(void* addr, size_t length) { return REAL(munmap)(addr, length); }

int poll(struct pollfd* fds, nfds_t n, int timeout) {
  poll_fn real = REAL(poll);
  nfds_t at = n;
  pthread_mutex_lock(&lock);
  for (nfds_t i = 0; i < n; ++i)
    if (dev.fd >= 0 && fds[i].fd == dev.fd) at = i;
  pthread_mutex_unlock(&lock);
  if (at == n) return real(fds, n, timeout);

  // Wait on the other descriptors, waking in time for the device's next frame.
  const int fd = fds[at].fd;
  // Errors and hang-ups are reported whether asked for or not, as poll does, so they are added to
  // this mask below.
  const short wanted = fds[at].events;
  // -1 stands for no time limit. It is an end time, not a duration, since the loop may wait
  // several times.
  const double deadline = timeout < 0 ? -1 : now() + timeout / 1000.0;
  for (;;) {
    double change_at;
    pthread_mutex_lock(&lock);
    short ready = dev.fd == fd ? device_events(&change_at) & (wanted | POLLERR | POLLHUP) : POLLNVAL;
    // device_events was not called in this case, so change_at would hold no value.
    if (dev.fd != fd) change_at = -1;
    pthread_mutex_unlock(&lock);
    // poll passes over negative descriptors. The memory file behind the device would count as
    // ready at once, so it is hidden during the real call and put back right after, even when that
    // call fails.
    fds[at].fd = -1;
    int wait_ms;
    if (ready) {
      // The device is ready, but the others still get a look without waiting, so that their
      // results are in the same answer.
      wait_ms = 0;
    } else {
      double until = deadline;
      // Wakes at the earlier of the caller's limit and the next frame. With neither, the wait has
      // no end of its own.
      if (change_at >= 0 && (until < 0 || change_at < until)) until = change_at;
      // Rounded up to whole milliseconds: 3.2 ms becomes 4. Rounding down would wake just before
      // the frame and spin through waits of 0 until it is due.
      wait_ms = until < 0 ? -1 : (int)((until - now()) * 1000.0 + 0.999);
      if (until >= 0 && wait_ms < 0) wait_ms = 0;
    }
    int r = real(fds, n, wait_ms);
    fds[at].fd = fd;
    if (r < 0) return r;
    fds[at].revents = ready;
    // The wait may have ended because the frame came due, so the device is asked again.
    if (!ready && r == 0) {
      pthread_mutex_lock(&lock);
      ready = dev.fd == fd ? device_events(&change_at) & (wanted | POLLERR | POLLHUP) : 0;
      pthread_mutex_unlock(&lock);
      fds[at].revents = ready;
    }
    // The real call did not see the device, so its entry is added to the count.
    if (ready || r > 0) return r + (ready ? 1 : 0);
    if (deadline >= 0 && now() >= deadline) return 0;
  }
}

int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, struct timeval* timeout) {
  select_fn real = REAL(select);
  pthread_mutex_lock(&lock);
  const int fd = dev.fd;
  pthread_mutex_unlock(&lock);
  // The real select would find the memory file ready at once, so a watched device must not reach
  // it. The range is tested before FD_ISSET, which must not be given a descriptor outside the set.
  const int watched = fd >= 0 && fd < nfds && fd < FD_SETSIZE &&
                      ((readfds && FD_ISSET(fd, readfds)) || (exceptfds && FD_ISSET(fd, exceptfds)));
  if (!watched) return real(nfds, readfds, writefds, exceptfds, timeout);

  // Through poll, which knows the device.
  struct pollfd fds[FD_SETSIZE];
  nfds_t n = 0;
  // One entry for each descriptor, with the sets it is in merged into one mask.
  for (int i = 0; i < nfds && i < FD_SETSIZE; ++i) {
    short events = 0;
    if (readfds && FD_ISSET(i, readfds)) events |= POLLIN;
    if (writefds && FD_ISSET(i, writefds)) events |= POLLOUT;
    if (exceptfds && FD_ISSET(i, exceptfds)) events |= POLLPRI;
    if (events) fds[n++] = (struct pollfd){i, events, 0};
  }
  // Fractions of a millisecond are dropped: 1500 microseconds become 1 ms. No timeout means
  // waiting without a limit.
  const int ms = timeout ? (int)(timeout->tv_sec * 1000 + timeout->tv_usec / 1000) : -1;
  int r = poll(fds, n, ms);
  if (r < 0) return r;
  // Cleared only after poll succeeded, so on an error the caller's sets are as they were.
  if (readfds) FD_ZERO(readfds);
  if (writefds) FD_ZERO(writefds);
  if (exceptfds) FD_ZERO(exceptfds);
  int count = 0;
  for (nfds_t i = 0; i < n; ++i) {
    // An error or hang-up counts as readable, so the program goes on to read and learns of it. A
    // descriptor ready in two sets counts twice, as select counts it.
    if (readfds && (fds[i].revents & (POLLIN | POLLERR | POLLHUP))) FD_SET(fds[i].fd, readfds), ++count;
    if (writefds && (fds[i].revents & POLLOUT)) FD_SET(fds[i].fd, writefds), ++count;
    if (exceptfds && (fds[i].revents & POLLPRI)) FD_SET(fds[i].fd, exceptfds), ++count;
  }
  return count;
}

static int device_stat(struct stat* st) {
  // Looks only at whether the variable is set, so the device file is there even when opening it is
  // set to fail.
  if (!getenv("CAMP_FAKE_V4L2")) return fail_with(ENOENT);
  memset(st, 0, sizeof *st);
  st->st_mode = S_IFCHR | 0660;
  // 81 is the major number of Video4Linux devices, for programs that check what kind of device
  // this is.
  st->st_rdev = makedev(81, 0);
  st->st_nlink = 1;
  return 0;
}

int stat(const char* path, struct stat* st) {
  if (is_device(path)) return device_stat(st);
  return REAL(stat)(path, st);
}

int stat64(const char* path, struct stat64* st) {
  // The cast relies on both structures having the same layout, as they do on 64-bit Linux.
  if (is_device(path)) return device_stat((struct stat*)st);
  return REAL(stat64)(path, st);
}

int lstat(const char* path, struct stat* st) {
  if (is_device(path)) return device_stat(st);
  return REAL(lstat)(path, st);
}
