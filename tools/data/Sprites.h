#pragma once
#include "Assets.h"

// The play-field pictures. Brick lists come in two cell sizes (30 x 15 and 16 x 16) with
// the same images in the same order, so one board legend fits both.
ImageList MakeBrickList(int cellWidth, int cellHeight);
ImageList MakePaddleList();
ImageList MakePowerUpList();
ImageList MakeExplosionList(bool ice);

// Paddle widths by paddle size 0 (smallest) to 4.
constexpr int kPaddleWidths[5] = {40, 56, 72, 96, 120};
constexpr int kPaddleHeight = 14;
constexpr int kExplosionFrames = 46;  // animation frames; the ball texture follows them
