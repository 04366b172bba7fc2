// Frames as sources deliver them, turned into the grabber's RGB at the requested size.
#include "video/frame_convert.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

cv::Mat noise(int w, int h, int type, int seed) {
  cv::Mat m(h, w, type);
  cv::RNG rng(seed);
  rng.fill(m, cv::RNG::UNIFORM, 0, 256);
  return m;
}

bool sameBytes(const ofPixels& p, const cv::Mat& expected) {
  const cv::Mat view(p.getHeight(), p.getWidth(), CV_8UC3, const_cast<unsigned char*>(p.getData()));
  return expected.size() == view.size() && expected.type() == view.type() &&
         cv::norm(expected, view, cv::NORM_INF) == 0;
}

TEST(FrameConvert, ColourOrderAtTheRequestedSize) {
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
  const cv::Size sizes[] = {{320, 240}, {640, 480}, {160, 120}, {1280, 720}};
  for (const Case& c : cases) {
    for (const cv::Size& size : sizes) {
      const cv::Mat frame = noise(size.width, size.height, c.type, size.width + c.type);
      cv::Mat rgb;
      if (c.toRgb < 0) {
        rgb = frame;
      } else {
        cv::cvtColor(frame, rgb, c.toRgb);
      }
      cv::Mat expected;
      cv::resize(rgb, expected, cv::Size(320, 240), 0, 0, cv::INTER_LINEAR);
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
  const unsigned char* storage = out.getData();
  ASSERT_TRUE(converter.convert(noise(320, 240, CV_8UC3, 2), ofFrameOrder::BGR, 320, 240, out));
  EXPECT_EQ(out.getData(), storage);
}

TEST(FrameConvert, UnreadableFramesAreRefusedAndLeaveTheOutputAlone) {
  ofFrameConverter converter;
  ofPixels out;
  out.allocate(2, 2, OF_PIXELS_RGB);
  out[0] = 42;
  const cv::Mat bad[] = {cv::Mat(), cv::Mat(4, 4, CV_16UC3, cv::Scalar::all(1)),
                         cv::Mat(4, 4, CV_8UC2, cv::Scalar::all(1)),
                         cv::Mat(4, 4, CV_32FC3, cv::Scalar::all(1))};
  for (const cv::Mat& frame : bad) EXPECT_FALSE(converter.convert(frame, ofFrameOrder::BGR, 2, 2, out));
  EXPECT_FALSE(converter.convert(noise(4, 4, CV_8UC3, 3), ofFrameOrder::BGR, 0, 2, out));
  EXPECT_EQ(out.getWidth(), 2);
  EXPECT_EQ(out[0], 42);
}

}  // namespace
