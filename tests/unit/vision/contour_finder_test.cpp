// The outline search on small synthetic difference images of the capture size: the area filter,
// the frame's edge, holes, the ten-largest cut and the order, and what a search leaves behind.
#include "vision/contour_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "vision/grayscale_image.h"

namespace {

constexpr int kW = 320;
constexpr int kH = 240;
constexpr int kMaxArea = 69120;  // 90 % of the capture area

struct Rect {
  int x, y, w, h;
  unsigned char value = 255;
};

// A capture-sized grey image, black but for the rectangles, painted in order.
ofxCvGrayscaleImage scene(const std::vector<Rect>& rects) {
  std::vector<unsigned char> px(kW * kH, 0);
  for (const Rect& r : rects)
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) px[y * kW + x] = r.value;
  ofxCvGrayscaleImage image;
  image.allocate(kW, kH);
  image.setFromPixels(px.data(), kW, kH);
  return image;
}

std::set<std::pair<int, int>> pointSet(const ofxCvBlob& blob) {
  std::set<std::pair<int, int>> s;
  for (const glm::vec3& p : blob.points) s.emplace(int(p.x), int(p.y));
  return s;
}

int find(ofxCvContourFinder& finder, const ofxCvGrayscaleImage& image, int maxArea = kMaxArea) {
  return finder.findContours(image, 200, maxArea, 10, true, true);
}

TEST(ContourFinder, NothingBeforeTheFirstAnalysis) {
  ofxCvContourFinder finder;
  EXPECT_EQ(finder.nBlobs, 0);
  EXPECT_TRUE(finder.blobs.empty());
  EXPECT_EQ(finder.getWidth(), 0);
  EXPECT_EQ(finder.getHeight(), 0);
}

TEST(ContourFinder, FilledSquareGivesItsFourCornersAndPixelArea) {
  ofxCvContourFinder finder;
  EXPECT_EQ(find(finder, scene({{100, 80, 16, 16}})), 1);
  ASSERT_EQ(finder.nBlobs, 1);
  EXPECT_EQ(finder.getWidth(), kW);
  EXPECT_EQ(finder.getHeight(), kH);
  const ofxCvBlob& blob = finder.blobs[0];
  EXPECT_EQ(blob.area, 225.0f);
  EXPECT_EQ(blob.pointCount, 4);
  EXPECT_EQ(blob.points.size(), 4u);
  EXPECT_EQ(pointSet(blob), (std::set<std::pair<int, int>>{{100, 80}, {115, 80}, {115, 95}, {100, 95}}));
  for (const glm::vec3& p : blob.points) EXPECT_EQ(p.z, 0.0f);
  EXPECT_EQ(blob.boundingRect, ofRectangle(100, 80, 16, 16));
  EXPECT_FALSE(blob.hole);
  EXPECT_EQ(blob.length, 60.0f);
  EXPECT_FLOAT_EQ(blob.centroid.x, 107.5f);
  EXPECT_FLOAT_EQ(blob.centroid.y, 87.5f);
}

// Cases that give no blob at the pipeline's limits.
TEST(ContourFinder, RegionsOutsideTheStrictAreaRangeAreDropped) {
  struct Case {
    const char* name;
    std::vector<Rect> rects;
  };
  // 21 x 11 pixels have the area 20 x 10 = 200 exactly. The big shape (columns 1..293, rows
  // 1..238, less a 3 x 28 notch at the bottom right and the pixel at (1, 1)) has 69120 exactly.
  const Case cases[] = {
      {"15 x 15 square, area 196", {{100, 100, 15, 15}}},
      {"area exactly 200", {{100, 100, 21, 11}}},
      {"area exactly 69120", {{1, 1, 293, 238}, {291, 211, 3, 28, 0}, {1, 1, 1, 1, 0}}},
      {"all white", {{0, 0, kW, kH}}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    ofxCvContourFinder finder;
    EXPECT_EQ(find(finder, scene(c.rects)), 0) << c.name;
    EXPECT_EQ(finder.nBlobs, 0) << c.name;
    EXPECT_TRUE(finder.blobs.empty()) << c.name;
  }
  // The two limit shapes really sit on the limits: one step inside and they are kept.
  ofxCvContourFinder finder;
  ASSERT_EQ(finder.findContours(scene({{100, 100, 21, 11}}), 199, kMaxArea, 10, true, true), 1);
  EXPECT_EQ(finder.blobs[0].area, 200.0f);
  ASSERT_EQ(find(finder, scene({{1, 1, 293, 238}, {291, 211, 3, 28, 0}, {1, 1, 1, 1, 0}}), kMaxArea + 1), 1);
  EXPECT_EQ(finder.blobs[0].area, 69120.0f);
}

TEST(ContourFinder, AllWhiteImageIsOneOutlineOnePixelInside) {
  ofxCvContourFinder finder;
  ASSERT_EQ(find(finder, scene({{0, 0, kW, kH}}), 1000000), 1);
  const ofxCvBlob& blob = finder.blobs[0];
  EXPECT_EQ(blob.area, 317.0f * 237.0f);
  EXPECT_EQ(pointSet(blob), (std::set<std::pair<int, int>>{{1, 1}, {1, 238}, {318, 238}, {318, 1}}));
}

TEST(ContourFinder, RegionsAtTheFrameEdgeAreCutOnePixelInsideAndTheInputIsUntouched) {
  const ofxCvGrayscaleImage image = scene({{0, 0, 30, 30}, {290, 210, 30, 30}});
  const std::vector<unsigned char> before(image.getPixels().getData(),
                                          image.getPixels().getData() + image.getPixels().size());
  ofxCvContourFinder finder;
  ASSERT_EQ(find(finder, image), 2);
  for (const ofxCvBlob& blob : finder.blobs) {
    EXPECT_EQ(blob.area, 28.0f * 28.0f);
    EXPECT_EQ(blob.boundingRect.width, 29.0f);
    for (const glm::vec3& p : blob.points) {
      EXPECT_GE(p.x, 1.0f);
      EXPECT_LE(p.x, 318.0f);
      EXPECT_GE(p.y, 1.0f);
      EXPECT_LE(p.y, 238.0f);
    }
  }
  std::set<std::pair<int, int>> corners;
  for (const ofxCvBlob& blob : finder.blobs) {
    const auto s = pointSet(blob);
    corners.insert(s.begin(), s.end());
  }
  EXPECT_TRUE(corners.count({1, 1}));
  EXPECT_TRUE(corners.count({318, 238}));
  EXPECT_EQ(std::vector<unsigned char>(image.getPixels().getData(),
                                       image.getPixels().getData() + image.getPixels().size()),
            before);
  EXPECT_EQ(image.getPixels()[0], 255);
}

TEST(ContourFinder, RingGivesTheOuterBoundaryAndTheBoundaryAroundItsHole) {
  // 60 x 60 with a 20 x 20 hole: the hole's boundary runs on the ring's inner pixels, with its
  // corners cut diagonally (area 21 x 21 - 4 x 0.5 = 439).
  const ofxCvGrayscaleImage ring = scene({{100, 100, 60, 60}, {120, 120, 20, 20, 0}});
  ofxCvContourFinder finder;
  ASSERT_EQ(find(finder, ring), 2);
  EXPECT_EQ(finder.blobs[0].area, 59.0f * 59.0f);
  EXPECT_FALSE(finder.blobs[0].hole);
  EXPECT_EQ(finder.blobs[1].area, 439.0f);
  EXPECT_TRUE(finder.blobs[1].hole);
  EXPECT_EQ(finder.blobs[1].boundingRect, ofRectangle(119, 119, 22, 22));

  // Each outline is filtered on its own area; without holes only the outer one is searched.
  ASSERT_EQ(finder.findContours(ring, 500, kMaxArea, 10, true, true), 1);
  EXPECT_FALSE(finder.blobs[0].hole);
  ASSERT_EQ(finder.findContours(ring, 200, kMaxArea, 10, false, true), 1);
  EXPECT_FALSE(finder.blobs[0].hole);
}

TEST(ContourFinder, KeepsOnlyTheTenLargestLargestFirst) {
  // Eleven squares of side 16..26 in a row: areas 15^2 .. 25^2, all in range.
  std::vector<Rect> rects;
  for (int i = 0; i < 11; ++i) rects.push_back({2 + (i % 6) * 50, 10 + (i / 6) * 60, 16 + i, 16 + i});
  ofxCvContourFinder finder;
  ASSERT_EQ(find(finder, scene(rects)), 10);
  ASSERT_EQ(finder.blobs.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const float side = float(25 - i);
    EXPECT_EQ(finder.blobs[i].area, side * side) << i;
  }
  ASSERT_EQ(finder.findContours(scene(rects), 200, kMaxArea, 3, true, true), 3);
  EXPECT_EQ(finder.blobs[2].area, 23.0f * 23.0f);
}

TEST(ContourFinder, WithoutApproximationEveryBoundaryPixelIsAPoint) {
  ofxCvContourFinder finder;
  ASSERT_EQ(finder.findContours(scene({{100, 80, 16, 16}}), 200, kMaxArea, 10, true, false), 1);
  EXPECT_EQ(finder.blobs[0].pointCount, 60);
  EXPECT_EQ(finder.blobs[0].area, 225.0f);
}

TEST(ContourFinder, EachAnalysisReplacesTheLast) {
  ofxCvContourFinder finder;
  ASSERT_EQ(find(finder, scene({{10, 10, 30, 30}, {100, 100, 40, 40}})), 2);
  EXPECT_EQ(find(finder, scene({})), 0);
  EXPECT_TRUE(finder.blobs.empty());

  ofxCvGrayscaleImage small;
  small.allocate(40, 30);
  small.set(0);
  EXPECT_EQ(find(finder, small), 0);
  EXPECT_EQ(finder.getWidth(), 40);
  EXPECT_EQ(finder.getHeight(), 30);
}

TEST(ContourFinder, UnallocatedInputIsLoggedAndGivesNothing) {
  ofxCvContourFinder finder;
  ASSERT_EQ(find(finder, scene({{10, 10, 30, 30}})), 1);
  ofxCvGrayscaleImage empty;
  testing::internal::CaptureStderr();
  EXPECT_EQ(find(finder, empty), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[ error ] ofxCvContourFinder: findContours(): image not allocated\n");
  EXPECT_EQ(finder.nBlobs, 0);
  EXPECT_EQ(finder.getWidth(), 0);
}

}  // namespace
