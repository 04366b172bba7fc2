// The vision images without a display: allocation, copying in, the grey conversion, absolute
// difference, threshold, and the logged refusals of bad calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/log.h"
#include "vision/color_image.h"
#include "vision/grayscale_image.h"

namespace {

// These tests build small images from known bytes, run one operation and compare the whole pixel
// buffer with the expected bytes, so a stray write shows as well as a wrong value. bytesOf takes a
// separate copy of the buffer, which later changes to the image cannot touch. grayFrom supplies
// filled grey images to the copy, difference and threshold tests. Refused calls are watched from
// two sides: the captured stderr text shows that they were logged, and the buffer or size read
// afterwards shows that nothing changed.
std::vector<unsigned char> bytesOf(const ofxCvImage& image) {
  const ofPixels& p = image.getPixels();
  return {p.getData(), p.getData() + p.size()};
}

// The values must hold at least w * h bytes, as only their address is passed on. Allocation comes
// first because setFromPixels refuses a size other than the image's own.
ofxCvGrayscaleImage grayFrom(const std::vector<unsigned char>& values, int w, int h) {
  ofxCvGrayscaleImage image;
  image.allocate(w, h);
  image.setFromPixels(values.data(), w, h);
  return image;
}

TEST(VisionImage, ConstructionIsEmptyAndAllocationLeavesEveryByteZero) {
  ofxCvColorImage color;
  EXPECT_FALSE(color.bAllocated);
  EXPECT_EQ(color.getWidth(), 0);
  EXPECT_EQ(color.getHeight(), 0);

  color.allocate(320, 240);
  ofxCvGrayscaleImage gray;
  gray.allocate(320, 240);
  // ASSERT ends the test here on failure, before the pixel buffers of an unallocated image are
  // read.
  ASSERT_TRUE(color.bAllocated);
  EXPECT_EQ(color.getPixels().getNumChannels(), 3);
  EXPECT_EQ(color.getPixels().size(), 320u * 240u * 3u);
  EXPECT_EQ(gray.getPixels().getNumChannels(), 1);
  EXPECT_EQ(gray.getPixels().size(), 320u * 240u);
  EXPECT_EQ(bytesOf(color), std::vector<unsigned char>(320 * 240 * 3, 0));
  EXPECT_EQ(bytesOf(gray), std::vector<unsigned char>(320 * 240, 0));
}

TEST(VisionImage, ZeroSizeIsRefusedWithTheToolkitsMessage) {
  ofxCvGrayscaleImage gray;
  testing::internal::CaptureStderr();
  // One zero dimension is enough for a refusal, and the text is compared whole, including its
  // prefix and newline.
  gray.allocate(0, 240);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "[ error ] ofxCvGrayscaleImage: allocate(): width and height are zero\n");
  EXPECT_FALSE(gray.bAllocated);
}

TEST(VisionImage, ReallocationTakesTheNewSizeAndClearsThePixels) {
  ofxCvGrayscaleImage gray;
  gray.allocate(4, 4);
  gray.set(9);
  // The image shrinks from 16 bytes to 12, so any 9 left over from the old buffer would show up in
  // the comparison.
  gray.allocate(6, 2);
  EXPECT_EQ(gray.getWidth(), 6);
  EXPECT_EQ(gray.getHeight(), 2);
  EXPECT_EQ(bytesOf(gray), std::vector<unsigned char>(12, 0));
}

TEST(VisionImage, SetFillsEveryChannelOfEveryPixel) {
  ofxCvColorImage color;
  color.allocate(5, 3);
  color.set(0);
  // 5 * 3 pixels of three channels make 45 bytes, so a fill that reached one channel or stopped
  // after 15 bytes would fail.
  EXPECT_EQ(bytesOf(color), std::vector<unsigned char>(45, 0));
  color.set(200);
  EXPECT_EQ(bytesOf(color), std::vector<unsigned char>(45, 200));
}

TEST(VisionImage, SetFromPixelsCopiesTheBytesUnchanged) {
  ofPixels frame;
  frame.allocate(4, 2, OF_PIXELS_RGB);
  // The 24 bytes run 1, 8, 15 up to 162 without wrapping or repeating, so swapped channels or
  // shifted rows cannot go unnoticed.
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<unsigned char>(i * 7 + 1);
  ofxCvColorImage color;
  color.allocate(4, 2);
  color.setFromPixels(frame);
  EXPECT_EQ(bytesOf(color), std::vector<unsigned char>(frame.getData(), frame.getData() + frame.size()));
}

TEST(VisionImage, SetFromPixelsRefusesOtherSizesAndChannelCountsAndKeepsThePixels) {
  ofxCvColorImage color;
  color.allocate(4, 2);
  color.set(5);
  ofPixels wrongSize;
  wrongSize.allocate(2, 2, OF_PIXELS_RGB);
  ofPixels wrongChannels;
  wrongChannels.allocate(4, 2, OF_PIXELS_GRAY);

  testing::internal::CaptureStderr();
  // Each call breaks one condition: the first has the right channels but 2x2 pixels, the second
  // the right size but one channel, the third a null pointer.
  color.setFromPixels(wrongSize);
  color.setFromPixels(wrongChannels);
  color.setFromPixels(nullptr, 4, 2);
  const std::string err = testing::internal::GetCapturedStderr();
  // One newline per refused call gives three. The next check pins only the prefix, leaving the
  // rest of the wording free.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
  EXPECT_NE(err.find("[ error ] ofxCvColorImage: setFromPixels(): "), std::string::npos);
  EXPECT_EQ(color.getWidth(), 4);
  EXPECT_EQ(bytesOf(color), std::vector<unsigned char>(24, 5));
}

// The conversion the pipeline relies on, checked against every RGB triple there is.
TEST(VisionImage, GreyFromColourIsTheFifteenBitFixedPointWeightingForEveryColour) {
  const int w = 4096, h = 4096;  // 2^24 pixels: one per (R, G, B)
  std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
  for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
    // The index itself is the colour: the casts keep the low eight bits of each shift, so i =
    // 66051 (0x010203) becomes (1, 2, 3).
    rgb[i * 3 + 0] = static_cast<unsigned char>(i >> 16);
    rgb[i * 3 + 1] = static_cast<unsigned char>(i >> 8);
    rgb[i * 3 + 2] = static_cast<unsigned char>(i);
  }
  ofxCvColorImage color;
  color.allocate(w, h);
  color.setFromPixels(rgb.data(), w, h);
  ofxCvGrayscaleImage gray;
  gray.allocate(w, h);
  gray = color;
  const unsigned char* y = gray.getPixels().getData();
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
    const unsigned r = rgb[i * 3], g = rgb[i * 3 + 1], b = rgb[i * 3 + 2];
    // The weights add up to 32768, which is 2^15, so greys keep their value and white stays 255.
    // Adding 16384, half of that, before the shift rounds to the nearest integer.
    const unsigned expected = (9798 * r + 19235 * g + 3735 * b + 16384) >> 15;
    // The counter moves only on a mismatch. The first five are printed, and the rest are merely
    // counted, so a broken conversion does not flood the log with millions of lines.
    if (y[i] != expected && mismatches++ < 5)
      ADD_FAILURE() << "(" << r << "," << g << "," << b << ") gave " << int(y[i]);
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(VisionImage, GreyFromColourNamedValues) {
  struct Case {
    unsigned char r, g, b, y;
  };
  // Worked by the same formula, full red is 76.25 and gives 76, full green is 149.69 and rounds up
  // to 150, and full blue is 29.07 and gives 29.
  const Case cases[] = {{0, 0, 0, 0},    {255, 255, 255, 255}, {128, 128, 128, 128}, {17, 17, 17, 17},
                        {255, 0, 0, 76}, {0, 255, 0, 150},     {0, 0, 255, 29}};
  for (const Case& c : cases) {
    const unsigned char px[3] = {c.r, c.g, c.b};
    ofxCvColorImage color;
    color.allocate(1, 1);
    color.setFromPixels(px, 1, 1);
    ofxCvGrayscaleImage gray;
    gray.allocate(1, 1);
    gray = color;
    EXPECT_EQ(gray.getPixels()[0], c.y) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

TEST(VisionImage, GreyCopyIsPlainAndIndependent) {
  ofxCvGrayscaleImage a = grayFrom({1, 2, 3, 4, 5, 6}, 3, 2);
  ofxCvGrayscaleImage b;
  b.allocate(3, 2);
  b = a;
  EXPECT_EQ(bytesOf(b), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
  // Clearing the source after the copy would change b too if both images shared one buffer.
  a.set(0);
  EXPECT_EQ(bytesOf(b), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
}

TEST(VisionImage, UnallocatedDestinationTakesTheSourceSize) {
  ofxCvGrayscaleImage a = grayFrom({10, 20, 30, 40}, 2, 2);
  ofxCvGrayscaleImage b;
  b = a;
  EXPECT_EQ(b.getWidth(), 2);
  EXPECT_EQ(bytesOf(b), (std::vector<unsigned char>{10, 20, 30, 40}));
  ofxCvColorImage c;
  // Going from grey to colour repeats each grey value in all three channels, so four pixels become
  // twelve bytes.
  c = a;
  EXPECT_EQ(bytesOf(c), (std::vector<unsigned char>{10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40}));
}

TEST(VisionImage, SelfAssignmentAndSizeMismatchAreLoggedAndChangeNothing) {
  ofxCvGrayscaleImage a = grayFrom({1, 2, 3, 4}, 2, 2);
  ofxCvGrayscaleImage big;
  big.allocate(4, 4);
  big.set(7);
  ofxCvColorImage color;
  color.allocate(3, 3);
  ofxCvGrayscaleImage unallocated;

  testing::internal::CaptureStderr();
  // Assigning through a reference to the same object makes the next line a true self-assignment.
  ofxCvGrayscaleImage& self = a;
  a = self;
  big = a;
  big = color;
  // Here the two operands match each other but are 2x2 against a 4x4 destination. In the next call
  // the first operand fits and the second has no pixels.
  big.absDiff(a, a);
  big.absDiff(big, unallocated);
  unallocated.threshold(3);
  const std::string err = testing::internal::GetCapturedStderr();
  // Six calls were refused, one line each. Unlike an unallocated destination, an allocated one
  // such as big is not resized to fit its source.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 6) << err;
  EXPECT_NE(err.find("[ error ] ofxCvGrayscaleImage: operator=: "), std::string::npos) << err;
  EXPECT_EQ(bytesOf(big), std::vector<unsigned char>(16, 7));
  EXPECT_EQ(a.getWidth(), 2);
  EXPECT_FALSE(unallocated.bAllocated);
}

TEST(VisionImage, AbsDiffIsSymmetricAndExact) {
  const ofxCvGrayscaleImage a = grayFrom({0, 255, 100, 30, 200, 7}, 3, 2);
  const ofxCvGrayscaleImage b = grayFrom({255, 0, 90, 30, 1, 250}, 3, 2);
  ofxCvGrayscaleImage d;
  d.allocate(3, 2);
  d.absDiff(a, b);
  // The pairs 0 - 255 and 1 - 200 would wrap in byte arithmetic, or stop at 0 if clamped. The true
  // distances are 255 and 199 in either order.
  EXPECT_EQ(bytesOf(d), (std::vector<unsigned char>{255, 255, 10, 0, 199, 243}));
  d.absDiff(b, a);
  EXPECT_EQ(bytesOf(d), (std::vector<unsigned char>{255, 255, 10, 0, 199, 243}));
}

// A pixel becomes 255 exactly when it is strictly above t, whatever t is.
TEST(VisionImage, ThresholdOverEveryValueForInRangeAndOutOfRangeLimits) {
  std::vector<unsigned char> ramp(256);
  // Position and value are the same in the ramp, so after the threshold p[v] is the result for
  // input v.
  for (int v = 0; v < 256; ++v) ramp[v] = static_cast<unsigned char>(v);
  // Below 0 every value is above the limit, and from 255 up none is. Narrowing the limit to a byte
  // would break this, turning -1 into 255 and 300 into 44.
  for (int t : {0, 170, 255, -1, 300, -1000, 254}) {
    for (bool invert : {false, true}) {
      // The threshold overwrites its image, so each combination starts from a fresh ramp.
      ofxCvGrayscaleImage image = grayFrom(ramp, 16, 16);
      image.threshold(t, invert);
      const ofPixels& p = image.getPixels();
      for (int v = 0; v < 256; ++v) {
        const bool above = v > t;
        // The inequality acts as exclusive or: at t = 170, v = 170 is not above, giving 0 plainly
        // and 255 inverted.
        ASSERT_EQ(p[v], (above != invert) ? 255 : 0) << "t " << t << " v " << v << " invert " << invert;
      }
    }
  }
}

TEST(VisionImage, PipelineOnOneFrameFindsOnlyWhatIsBrighterThanTheThreshold) {
  // A colour frame with a white patch and a pure red patch (grey 76) over black, the background
  // black: at threshold 170 only the white patch survives.
  ofPixels frame;
  frame.allocate(8, 4, OF_PIXELS_RGB);
  auto put = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    // Rows are 8 pixels of 3 bytes with no padding, so (5, 2) starts at byte (2 * 8 + 5) * 3 = 63.
    unsigned char* px = frame.getData() + (y * 8 + x) * 3;
    px[0] = r;
    px[1] = g;
    px[2] = b;
  };
  put(1, 1, 255, 255, 255);
  put(5, 2, 255, 0, 0);
  ofxCvColorImage color;
  ofxCvGrayscaleImage gray, background, difference;
  for (ofxCvImage* image : std::initializer_list<ofxCvImage*>{&color, &gray, &background, &difference}) {
    image->allocate(8, 4);
    image->set(0);
  }
  color.setFromPixels(frame);
  gray = color;
  difference.absDiff(background, gray);
  // This must be read before the threshold, which replaces the 76 with 0.
  EXPECT_EQ(difference.getPixels()[2 * 8 + 5], 76);
  difference.threshold(170);
  std::vector<unsigned char> expected(32, 0);
  expected[1 * 8 + 1] = 255;
  EXPECT_EQ(bytesOf(difference), expected);
}

}  // namespace
