// Frames as sources deliver them (packed RGB/BGR, YUYV, MJPEG), turned into the grabber's RGB at
// the requested size.
#include "video/frame_convert.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace {

// The fixed seed gives the same bytes on each run, so a failure can be reproduced. The upper bound
// of fill is exclusive, so 256 lets byte values reach 255.
cv::Mat noise(int w, int h, int type, int seed) {
  cv::Mat m(h, w, type);
  cv::RNG rng(seed);
  rng.fill(m, cv::RNG::UNIFORM, 0, 256);
  return m;
}

// Wraps the pixels in a Mat header without copying them; the const_cast is there because that
// constructor takes a non-const pointer, and nothing writes through it. Size and type are compared
// first because cv::norm throws on mismatched inputs. NORM_INF is the largest single difference,
// so zero means every byte agrees.
bool sameBytes(const ofPixels& p, const cv::Mat& expected) {
  const cv::Mat view(p.getHeight(), p.getWidth(), CV_8UC3, const_cast<unsigned char*>(p.getData()));
  return expected.size() == view.size() && expected.type() == view.type() &&
         cv::norm(expected, view, cv::NORM_INF) == 0;
}

TEST(FrameConvert, ColourOrderAtTheRequestedSize) {
  // Three different values, so a swapped or repeated channel shows up in the output.
  const unsigned char bgr[3] = {10, 20, 30};
  const cv::Mat one(1, 1, CV_8UC3, const_cast<unsigned char*>(bgr));
  ofFrameConverter converter;
  ofPixels out;
  ASSERT_TRUE(converter.convert(one, ofFrameOrder::BGR, 1, 1, out));
  EXPECT_EQ(out.getNumChannels(), 3);
  EXPECT_EQ(out[0], 30);
  EXPECT_EQ(out[1], 20);
  EXPECT_EQ(out[2], 10);
  ASSERT_TRUE(converter.convert(one, ofFrameOrder::RGB, 1, 1, out));
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(out[2], 30);
}

// Every input form against the same reference: to RGB first, then bilinear to the target size.
TEST(FrameConvert, EveryInputFormMatchesTheReference) {
  // One input form: the Mat type, the channel order told to the converter, and the OpenCV code
  // that builds the reference from the same frame.
  struct Case {
    int type;
    ofFrameOrder order;
    int toRgb;  // -1: already RGB
  };
  const Case cases[] = {{CV_8UC3, ofFrameOrder::BGR, cv::COLOR_BGR2RGB},
                        {CV_8UC3, ofFrameOrder::RGB, -1},
                        {CV_8UC4, ofFrameOrder::BGR, cv::COLOR_BGRA2RGB},
                        {CV_8UC4, ofFrameOrder::RGB, cv::COLOR_RGBA2RGB},
                        {CV_8UC1, ofFrameOrder::BGR, cv::COLOR_GRAY2RGB}};
  // The target is 320 x 240, so these cover no scaling, halving, enlarging, and a change of shape:
  // 1280 x 720 shrinks by 4 across but by 3 down, which means the picture is stretched to fit, not
  // cropped or padded.
  const cv::Size sizes[] = {{320, 240}, {640, 480}, {160, 120}, {1280, 720}};
  for (const Case& c : cases) {
    for (const cv::Size& size : sizes) {
      // Width plus type as the seed gives each case its own repeatable noise.
      const cv::Mat frame = noise(size.width, size.height, c.type, size.width + c.type);
      cv::Mat rgb;
      if (c.toRgb < 0) {
        rgb = frame;
      } else {
        cv::cvtColor(frame, rgb, c.toRgb);
      }
      cv::Mat expected;
      cv::resize(rgb, expected, cv::Size(320, 240), 0, 0, cv::INTER_LINEAR);
      // A new converter for each case, so no result can depend on buffers left by an earlier one.
      ofFrameConverter converter;
      ofPixels out;
      ASSERT_TRUE(converter.convert(frame, c.order, 320, 240, out));
      EXPECT_EQ(out.getWidth(), 320);
      EXPECT_EQ(out.getHeight(), 240);
      EXPECT_TRUE(sameBytes(out, expected))
          << "type " << c.type << " size " << size.width << "x" << size.height;
    }
  }
}

TEST(FrameConvert, OutputStorageIsReusedAtTheSameShape) {
  ofFrameConverter converter;
  ofPixels out;
  ASSERT_TRUE(converter.convert(noise(640, 480, CV_8UC3, 1), ofFrameOrder::BGR, 320, 240, out));
  // The address is the evidence: the second frame has another source size but the same target, and
  // must land in the same allocation. A pointer held across such calls therefore sees the new
  // picture.
  const unsigned char* storage = out.getData();
  ASSERT_TRUE(converter.convert(noise(320, 240, CV_8UC3, 2), ofFrameOrder::BGR, 320, 240, out));
  EXPECT_EQ(out.getData(), storage);
}

TEST(FrameConvert, UnreadableFramesAreRefusedAndLeaveTheOutputAlone) {
  ofFrameConverter converter;
  ofPixels out;
  out.allocate(2, 2, OF_PIXELS_RGB);
  out[0] = 42;
  // An empty frame, then 16-bit, two-channel and float ones. The last three have a valid size and
  // data, so they can be refused only for their type.
  const cv::Mat bad[] = {cv::Mat(), cv::Mat(4, 4, CV_16UC3, cv::Scalar::all(1)),
                         cv::Mat(4, 4, CV_8UC2, cv::Scalar::all(1)),
                         cv::Mat(4, 4, CV_32FC3, cv::Scalar::all(1))};
  for (const cv::Mat& frame : bad) EXPECT_FALSE(converter.convert(frame, ofFrameOrder::BGR, 2, 2, out));
  // Here the frame is good and the target width is zero, so the refusal must come from the
  // requested size.
  EXPECT_FALSE(converter.convert(noise(4, 4, CV_8UC3, 3), ofFrameOrder::BGR, 0, 2, out));
  EXPECT_EQ(out.getWidth(), 2);
  EXPECT_EQ(out[0], 42);
}

}  // namespace

namespace {

// An RGB picture: black, a red top-left quarter and a blue bottom-right quarter.
cv::Mat quarters(int w, int h) {
  cv::Mat rgb(h, w, CV_8UC3, cv::Scalar::all(0));
  rgb(cv::Rect(0, 0, w / 2, h / 2)).setTo(cv::Scalar(255, 0, 0));
  // Taking w - w / 2 instead of w / 2 again lets the quarter reach the far edge when a side is
  // odd: for w = 5 it starts at 2 and is 3 wide.
  rgb(cv::Rect(w / 2, h / 2, w - w / 2, h - h / 2)).setTo(cv::Scalar(0, 0, 255));
  return rgb;
}

// Compresses at quality 90. With a null pointer and a zero size, TurboJPEG allocates the output
// itself, so the bytes are copied into the vector before tjFree releases them. The row pitch comes
// from the Mat's step.
std::vector<unsigned char> jpegOf(const cv::Mat& rgb, int subsampling = TJSAMP_422) {
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(tj, rgb.data, rgb.cols, static_cast<int>(rgb.step[0]), rgb.rows, TJPF_RGB, &out,
                        &size, subsampling, 90, 0),
            0);
  std::vector<unsigned char> bytes(out, out + size);
  tjFree(out);
  tjDestroy(tj);
  return bytes;
}

// The frame borrows the vector's bytes, so the vector must outlive it and stay unresized until the
// conversion is done.
ofCapturedFrame mjpegFrame(const std::vector<unsigned char>& jpeg, int w, int h) {
  ofCapturedFrame f;
  f.format = ofCaptureFormat::MJPEG;
  f.data = jpeg.data();
  f.bytes = jpeg.size();
  f.width = w;
  f.height = h;
  return f;
}

// The pixel at (x, y) is within `tolerance` of (r, g, b) on every channel.
::testing::AssertionResult near(const ofPixels& p, int x, int y, int r, int g, int b, int tolerance) {
  const unsigned char* px = p.getData() + (static_cast<std::size_t>(y) * p.getWidth() + x) * 3;
  if (std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance &&
      std::abs(px[2] - b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << int(px[0]) << "," << int(px[1])
                                       << "," << int(px[2]) << ", expected " << r << "," << g << "," << b;
}

// Studio-range BT.601 YUYV of one colour, as a webcam sends it.
std::vector<unsigned char> yuyv(int w, int h, unsigned char y, unsigned char u, unsigned char v) {
  // Two bytes a pixel, written in groups of four that hold two pixels: two lumas sharing one U and
  // one V. The loop writes whole groups, so w * h must be even.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(w) * h * 2);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    bytes[i] = y;
    bytes[i + 1] = u;
    bytes[i + 2] = y;
    bytes[i + 3] = v;
  }
  return bytes;
}

TEST(FrameConvert, YuyvFramesOfKnownColoursGiveTheirRgb) {
  struct Case {
    unsigned char y, u, v;
    int r, g, b;
  };
  // Studio range puts black at Y = 16 and white at 235, with U and V neutral at 128. The grey case
  // works out as (126 - 16) * 255 / 219 = 128.08, hence 128 on each channel; treating Y as full
  // range would give 126.
  const Case cases[] = {{16, 128, 128, 0, 0, 0},        {235, 128, 128, 255, 255, 255},
                        {126, 128, 128, 128, 128, 128}, {82, 90, 240, 255, 0, 0},
                        {145, 54, 34, 0, 255, 0},       {41, 240, 110, 0, 0, 255}};
  ofFrameConverter converter;
  for (const Case& c : cases) {
    for (const cv::Size size : {cv::Size(320, 240), cv::Size(640, 480)}) {
      const auto bytes = yuyv(size.width, size.height, c.y, c.u, c.v);
      ofCapturedFrame f;
      f.format = ofCaptureFormat::YUYV;
      f.data = bytes.data();
      f.bytes = bytes.size();
      f.width = size.width;
      f.height = size.height;
      f.stride = static_cast<std::size_t>(size.width) * 2;
      ofPixels out;
      ASSERT_TRUE(converter.convert(f, 320, 240, out));
      ASSERT_EQ(out.getWidth(), 320);
      ASSERT_EQ(out.getHeight(), 240);
      // Even and odd columns, so both lumas of a pair are sampled, along with both edges of the
      // row. The tolerance of 2 allows for rounding in the colour conversion.
      for (int x : {0, 161, 319})
        EXPECT_TRUE(near(out, x, 120, c.r, c.g, c.b, 2)) << int(c.y) << " " << int(c.u) << " " << int(c.v);
    }
  }
}

// YUYV through the same road as any frame: to RGB at the source's size, then one bilinear resize.
TEST(FrameConvert, YuyvMatchesTheReferenceByteForByte) {
  // Two channels of random bytes have the same layout as packed YUYV, so one buffer serves both
  // cvtColor and the captured frame.
  const cv::Mat frame = noise(640, 480, CV_8UC2, 7);
  cv::Mat rgb, expected;
  cv::cvtColor(frame, rgb, cv::COLOR_YUV2RGB_YUYV);
  cv::resize(rgb, expected, cv::Size(320, 240), 0, 0, cv::INTER_LINEAR);
  ofCapturedFrame f;
  f.format = ofCaptureFormat::YUYV;
  f.data = frame.data;
  // total() counts pixels, not bytes: 640 * 480 * 2 = 614400.
  f.bytes = frame.total() * 2;
  f.width = 640;
  f.height = 480;
  f.stride = frame.step[0];
  ofFrameConverter converter;
  ofPixels out;
  ASSERT_TRUE(converter.convert(f, 320, 240, out));
  EXPECT_TRUE(sameBytes(out, expected));
}

// Every size a webcam offers as MJPEG, smaller and larger than the target, arrives at 320 x 240
// with its colours (within JPEG's tolerance) and its orientation.
TEST(FrameConvert, MjpegFramesArriveAtTheTargetSizeWithTheirColours) {
  ofFrameConverter converter;
  for (const cv::Size size : {cv::Size(160, 120), cv::Size(320, 240), cv::Size(640, 480), cv::Size(1280, 720),
                              cv::Size(1920, 1080)}) {
    for (int subsampling : {TJSAMP_422, TJSAMP_420, TJSAMP_444}) {
      const auto jpeg = jpegOf(quarters(size.width, size.height), subsampling);
      ofPixels out;
      ASSERT_TRUE(converter.convert(mjpegFrame(jpeg, size.width, size.height), 320, 240, out)) << size;
      ASSERT_EQ(out.getWidth(), 320) << size;
      ASSERT_EQ(out.getHeight(), 240) << size;
      ASSERT_EQ(out.getNumChannels(), 3);
      // The quarters meet at (160, 120) in the output. These points lie well away from that, where
      // resizing and chroma subsampling blend colours. The two black points matter too: a mirrored
      // picture would put red or blue there, and a half turn would swap the red and blue points.
      EXPECT_TRUE(near(out, 40, 40, 255, 0, 0, 12)) << size;
      EXPECT_TRUE(near(out, 280, 200, 0, 0, 255, 12)) << size;
      EXPECT_TRUE(near(out, 280, 40, 0, 0, 0, 12)) << size;
      EXPECT_TRUE(near(out, 40, 200, 0, 0, 0, 12)) << size;
    }
  }
}

// The reduced-scale decode against a whole decode followed by the same resize: the same picture.
TEST(FrameConvert, ReducedScaleDecodeMatchesAWholeDecodeAndResize) {
  for (const cv::Size size : {cv::Size(640, 480), cv::Size(1280, 720), cv::Size(1920, 1080)}) {
    cv::Mat scene(size.height, size.width, CV_8UC3);
    // Random colours at a fortieth of the size (16 x 12 for 640 x 480), enlarged bilinearly, give
    // a smooth scene. Pixel-level noise would make the two ways of shrinking differ for reasons
    // unrelated to correctness.
    cv::Mat small(size.height / 40, size.width / 40, CV_8UC3);
    cv::RNG(size.width).fill(small, cv::RNG::UNIFORM, 0, 256);
    cv::resize(small, scene, scene.size(), 0, 0, cv::INTER_LINEAR);
    const auto jpeg = jpegOf(scene);
    cv::Mat whole(size.height, size.width, CV_8UC3);
    tjhandle tj = tjInitDecompress();
    // A pitch of 0 means tightly packed rows, which matches a Mat that allocated its own storage.
    ASSERT_EQ(
        tjDecompress2(tj, jpeg.data(), jpeg.size(), whole.data, size.width, 0, size.height, TJPF_RGB, 0), 0);
    tjDestroy(tj);
    cv::Mat expected;
    cv::resize(whole, expected, cv::Size(320, 240), 0, 0, cv::INTER_LINEAR);

    ofFrameConverter converter;
    ofPixels out;
    ASSERT_TRUE(converter.convert(mjpegFrame(jpeg, size.width, size.height), 320, 240, out));
    const cv::Mat view(240, 320, CV_8UC3, out.getData());
    cv::Mat diff;
    cv::absdiff(view, expected, diff);
    // reshape(1) lays the three channels out as one, so element 0 of the mean covers them all;
    // without it only red would be measured. The limit is an average of 3 levels out of 255, since
    // the two decodes are not expected to agree byte for byte.
    EXPECT_LT(cv::mean(diff.reshape(1))[0], 3.0) << size;
  }
}

// Damaged streams, as a webcam sends now and then: each is refused, and the output keeps its frame.
TEST(FrameConvert, CorruptMjpegFramesAreRefusedAndLeaveTheOutputAlone) {
  const auto good = jpegOf(quarters(640, 480));
  std::vector<std::vector<unsigned char>> bad;
  bad.emplace_back(good.begin(), good.begin() + 2);                // just the start marker
  bad.emplace_back(good.begin(), good.begin() + good.size() / 2);  // cut short
  bad.emplace_back(good.begin(), good.begin() + 200);              // headers only
  std::vector<unsigned char> noisy = good;                         // data turned to noise
  cv::RNG rng(5);
  // The first third stays as encoded, so the stream still begins like a good one and the damage
  // comes later.
  for (std::size_t i = noisy.size() / 3; i < noisy.size(); ++i)
    noisy[i] = static_cast<unsigned char>(rng.uniform(0, 256));
  bad.push_back(noisy);
  std::vector<unsigned char> huge = good;  // a frame header claiming 65000 x 65000
  // FF C0 starts a baseline frame header: two length bytes and one precision byte follow, then
  // height at i + 5 and width at i + 7, high byte first. 0xFD * 256 + 0xE8 = 65000. The bound i +
  // 8 keeps the last write inside the vector.
  for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = huge[i + 7] = 0xFD;
      huge[i + 6] = huge[i + 8] = 0xE8;
      break;
    }
  }
  bad.push_back(huge);
  bad.push_back(std::vector<unsigned char>(5000, 0xAB));  // not a JPEG at all

  ofFrameConverter converter;
  ofPixels out;
  // A good frame first, so the output holds a real picture to preserve. The snapshot below is a
  // copy, since comparing out with its own storage would prove nothing.
  ASSERT_TRUE(converter.convert(mjpegFrame(good, 640, 480), 320, 240, out));
  const std::vector<unsigned char> before(out.getData(), out.getData() + out.size());
  for (std::size_t i = 0; i < bad.size(); ++i) {
    // The frame still claims 640 x 480 for each stream, so the fault has to be found in the bytes.
    // One converter takes them all, which also shows that a failure does not spoil the next call.
    EXPECT_FALSE(converter.convert(mjpegFrame(bad[i], 640, 480), 320, 240, out)) << "case " << i;
    EXPECT_EQ(std::vector<unsigned char>(out.getData(), out.getData() + out.size()), before) << "case " << i;
  }
  // The decoder is still good for the next frame.
  EXPECT_TRUE(converter.convert(mjpegFrame(good, 640, 480), 320, 240, out));
}

TEST(FrameConvert, RawFramesShorterThanTheirSizeAreRefused) {
  const auto bytes = yuyv(640, 480, 100, 128, 128);
  ofCapturedFrame f;
  f.format = ofCaptureFormat::YUYV;
  f.data = bytes.data();
  // A single byte short: 614399 of the 614400 that 480 rows of 1280 need.
  f.bytes = bytes.size() - 1;
  f.width = 640;
  f.height = 480;
  f.stride = 1280;
  ofFrameConverter converter;
  ofPixels out;
  EXPECT_FALSE(converter.convert(f, 320, 240, out));
  // The length is made right again so that the stride alone is at fault: a row of 640 pixels takes
  // 1280 bytes. The last call, with both values right, shows that the refusals came from these two
  // fields and not from the rest of the frame.
  f.bytes = bytes.size();
  f.stride = 1000;  // shorter than a row
  EXPECT_FALSE(converter.convert(f, 320, 240, out));
  f.stride = 1280;
  EXPECT_TRUE(converter.convert(f, 320, 240, out));
}

}  // namespace
