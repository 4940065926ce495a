#include <gtest/gtest.h>

#include "engine/HeldPointer.h"

namespace {

TEST(HeldPointer, MovesOneFrameBufferPixelPerPointAndStaysOnTheFrameBuffer) {
  const struct {
    const char* name;
    ZGPoint start;
    int dx, dy;
    ZGPoint end;
  } cases[] = {
      // In a window scaled twice, an absolute position would move 50 pixels for these 100
      // points; the held pointer moves 100, as in a 640 x 480 window.
      {"scaled window speed", {100, 200}, 100, -30, {200, 170}},
      {"past the left and top edges", {10, 10}, -500, -500, {0, 0}},
      {"past the right and bottom edges", {600, 400}, 5000, 5000, {639, 479}},
      {"a start outside is brought in", {-40, 900}, 0, 0, {0, 479}},
      {"no motion", {320, 240}, 0, 0, {320, 240}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZGHeldPointer pointer(640, 480);
    pointer.Start(c.start);
    EXPECT_EQ(pointer.Move(c.dx, c.dy), c.end);
    EXPECT_EQ(pointer.Position(), c.end);
  }
}

TEST(HeldPointer, MotionKeepsCountingFromTheEdge) {
  ZGHeldPointer pointer(640, 480);
  pointer.Start({630, 100});
  pointer.Move(50, 0);                                   // pressed against the right edge
  EXPECT_EQ(pointer.Move(-39, 0), (ZGPoint{600, 100}));  // back at once, no slack to undo
}

}  // namespace
