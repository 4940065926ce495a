#pragma once
#include <cstdint>
#include <vector>

// A copy of the whole frame buffer, taken when a scene switch starts.
struct ZGFrameSnapshot {
  int bytesPerPixel = 0;
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes per row
  std::vector<uint8_t> pixels;

  bool Empty() const { return pixels.empty(); }
};

// Where a page-curl frame is drawn: a 16-bit frame buffer of the snapshots' size.
struct ZGFrameTarget {
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

constexpr int kPageCurlBand = 50;

// The first line of the band in the given direction for progress t (0..1):
// 0 rows downward, 1 rows upward, 2 columns leftward, 3 columns rightward.
int PageCurlEdge(int direction, float t, int width, int height);

// The source line shown at band offset `offset` for an edge at `edge` on an axis of `size`
// lines: a squeezed mirror image of the lines beyond the band.
int PageCurlSourceLine(int edge, int offset, int band, int size);

// Draws one transition frame: old and new frame combined around the curl edge. Both
// snapshots and the target must have the same width and height and 2 bytes per pixel.
void DrawPageCurl(const ZGFrameTarget& target, const ZGFrameSnapshot& oldFrame,
                  const ZGFrameSnapshot& newFrame, int direction, float t,
                  int band = kPageCurlBand);
