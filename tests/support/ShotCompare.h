#pragma once
// Reading a screenshot a test run wrote, and comparing two of them, for the end-to-end tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/ScreenshotReader.h"
#include "util/ZGGeometry.h"

// The screenshot at `path`; a failed read fails the test and gives an empty picture.
inline ZGScreenshot ReadShotOrFail(const std::string& path) {
  ZGScreenshot shot;
  std::string error;
  EXPECT_TRUE(ReadScreenshot(path, shot, error)) << path << ": " << error;
  return shot;
}

// How many pixels of the rectangle differ between two pictures.
inline int DifferingPixels(const ZGScreenshot& a, const ZGScreenshot& b, ZGRect r) {
  int n = 0;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}
