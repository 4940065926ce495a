/*
 * Composes a page-turn frame from two snapshots by copying 16-bit pixels. DrawPageCurl turns
 * progress into an edge, then fills three zones along one axis: straight copies before the edge
 * and after the band, and in between a band whose lines PageCurlSourceLine picks. Directions 0 and
 * 1 work on rows, the others on columns.
 */
#include "engine/PageCurl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

const uint8_t* Row(const ZGFrameSnapshot& frame, int y) {
  return frame.pixels.data() + static_cast<size_t>(y) * frame.pitch;
}
uint8_t* Row(const ZGFrameTarget& target, int y) {
  return target.pixels + static_cast<size_t>(y) * target.pitch;
}

void CopyRow(const ZGFrameTarget& target, int y, const ZGFrameSnapshot& from, int fromY) {
  std::memcpy(Row(target, y), Row(from, fromY), static_cast<size_t>(target.width) * 2);
}

void CopyColumn(const ZGFrameTarget& target, int x, const ZGFrameSnapshot& from, int fromX) {
  for (int y = 0; y < target.height; ++y)
    std::memcpy(Row(target, y) + x * 2, Row(from, y) + fromX * 2, 2);
}

void CopyColumns(const ZGFrameTarget& target, int first, int end, const ZGFrameSnapshot& from) {
  // An empty range is normal, as when the edge is 0; a reversed one would become a huge size_t
  // length below.
  if (first >= end) return;
  for (int y = 0; y < target.height; ++y)
    std::memcpy(Row(target, y) + first * 2, Row(from, y) + first * 2,
                static_cast<size_t>(end - first) * 2);
}

}  // namespace

// At t = 0.25 and height 480, direction 0 gives 120 and direction 1 gives 360.
int PageCurlEdge(int direction, float t, int width, int height) {
  switch (direction) {
    case 0:
      return static_cast<int>(t * height);
    case 1:
      return height - static_cast<int>(t * height);
    case 2:
      return width - static_cast<int>(t * width);
    default:
      return static_cast<int>(t * width);
  }
}

// The arc cosine maps the offset to an angle from 0 to pi, which is scaled back to 0..band. With
// band 50, offset 0 reads edge + 100, offset 25 reads edge + 75 and offset 49 reads edge + 55.
// Near the far border the result sticks at the last line, size - 1.
int PageCurlSourceLine(int edge, int offset, int band, int size) {
  const double angle = std::acos(1.0 - 2.0 * offset / band);
  const int bend = static_cast<int>(angle / std::numbers::pi * band);
  return std::min(size - 1, edge + 2 * band - bend);
}

void DrawPageCurl(const ZGFrameTarget& target, const ZGFrameSnapshot& oldFrame,
                  const ZGFrameSnapshot& newFrame, int direction, float t, int band) {
  const bool rows = direction == 0 || direction == 1;
  const int size = rows ? target.height : target.width;
  // The clamp keeps the copy loops inside the frame even if t strays outside 0..1.
  const int edge = std::clamp(PageCurlEdge(direction, t, target.width, target.height), 0, size);
  const int bandEnd = std::min(size, edge + band);

  // Which frame shows before the edge, in the band and after it.
  const ZGFrameSnapshot& before = (direction == 0 || direction == 3) ? newFrame : oldFrame;
  // Direction 3 is the only one whose band shows the old frame; direction 0 shows new, new, old,
  // and directions 1 and 2 show old, new, new.
  const ZGFrameSnapshot& inBand = direction == 3 ? oldFrame : newFrame;
  const ZGFrameSnapshot& after = (direction == 0 || direction == 3) ? oldFrame : newFrame;

  if (rows) {
    for (int y = 0; y < edge; ++y) CopyRow(target, y, before, y);
    for (int y = edge; y < bandEnd; ++y)
      CopyRow(target, y, inBand, PageCurlSourceLine(edge, y - edge, band, size));
    for (int y = bandEnd; y < size; ++y) CopyRow(target, y, after, y);
  } else {
    CopyColumns(target, 0, edge, before);
    for (int x = edge; x < bandEnd; ++x)
      CopyColumn(target, x, inBand, PageCurlSourceLine(edge, x - edge, band, size));
    CopyColumns(target, bandEnd, size, after);
  }
}
