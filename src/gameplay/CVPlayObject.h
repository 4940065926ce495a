#pragma once
#include <cstdint>

// Kinds of play object, in the object list of the play engine.
enum CVObjectKind : int32_t {
  kObjPaddle = 0,
  kObjBall = 1,
  kObjCapsule = 2,
  kObjLaser = 3,
  kObjDebris = 4,  // a brick falling apart on the working board
  kObjSpark = 5,
  kObjExplosion = 6,     // at a cell of the working board
  kObjLightning = 7,     // a bolt down to a cell
  kObjDebrisSecond = 8,  // on the second board
  kObjExplosionSecond = 9,
};

// One moving thing on the play field. Positions are centres (for effects tied to a brick,
// the brick's column and row); the previous fields hold the values of the last drawing pass.
struct CVPlayObject {
  float x = 0, y = 0;
  float prevX = 0, prevY = 0;
  float vx = 0, vy = 0;
  float prevVx = 0, prevVy = 0;
  float width = 0, height = 0;
  int32_t image = 0;
  int32_t prevImage = 0;
  int32_t kind = kObjPaddle;
  // ball: size 0..2; capsule: power-up; spark: lifetime ms; explosion: 1 = not drawn
  int32_t param = 0;
  // ball: bit 0 held; capsule: catch sound; spark: bit 0 ice; explosion: neighbours hit
  int32_t flags = 0;
  int32_t dead = 0;
  // ball: offset from the paddle centre while held; debris, explosion: creation time;
  // spark: its shade
  int32_t heldOffset = 0;
  int32_t launchSpeed = 0;
  int32_t alpha = 256;
  // ball: time of its last trail spark; spark, lightning: creation time
  int32_t startTime = 0;

  bool IsHeld() const { return (flags & 1) != 0; }
};

constexpr int32_t kBallDiameters[3] = {5, 9, 19};
