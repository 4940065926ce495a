// The object pass: motion, walls, the paddle, brick probes and the short-lived effects.
#include <algorithm>
#include <cmath>

#include "gameplay/CVGameplay.h"
#include "gameplay/PlayMath.h"

namespace {

float Length(float x, float y) {
  return std::sqrt(x * x + y * y);
}

// Built-in paddle sizes for a paddle list without the picture (headless play).
constexpr float kFallbackPaddleWidth[5] = {40, 56, 72, 88, 104};
constexpr float kFallbackPaddleHeight = 12;
// Used while the matching picture list is empty, so capsules and explosions still have a size.
constexpr float kFallbackCapsuleWidth = 28;
constexpr float kFallbackCapsuleHeight = 14;
constexpr float kFallbackExplosionSize = 32;

}  // namespace

// Halves are whole pixels: column 3 with width 40 and fieldLeft 20 gives 120 + 20 + 20 = 160.
// Without a board set the result is 0.
int32_t CVGameplay::CellCentreX(int32_t column) const {
  if (!set_) return 0;
  const int32_t cw = static_cast<int32_t>(set_->geometry.cellWidth);
  return column * cw + cw / 2 + static_cast<int32_t>(set_->geometry.fieldLeft);
}

int32_t CVGameplay::CellCentreY(int32_t row) const {
  if (!set_) return 0;
  const int32_t ch = static_cast<int32_t>(set_->geometry.cellHeight);
  return row * ch + ch / 2 + static_cast<int32_t>(set_->geometry.fieldTop);
}

void CVGameplay::PaddleImageSize(int32_t image, float& w, float& h) const {
  if (image >= 0 && static_cast<size_t>(image) < paddleImages_.size()) {
    w = static_cast<float>(paddleImages_[static_cast<size_t>(image)].width);
    h = static_cast<float>(paddleImages_[static_cast<size_t>(image)].height);
    return;
  }
  // The built-in width follows paddleSize_, not the requested image, and the clamp keeps the index
  // inside the five entries.
  w = kFallbackPaddleWidth[std::clamp(paddleSize_, 0, 4)];
  h = kFallbackPaddleHeight;
}

void CVGameplay::CapsuleSize(float& w, float& h) const {
  if (!powerUpImages_.empty()) {
    w = static_cast<float>(powerUpImages_[0].width);
    h = static_cast<float>(powerUpImages_[0].height);
    return;
  }
  w = kFallbackCapsuleWidth;
  h = kFallbackCapsuleHeight;
}

// Returns the index so that callers can fill in the fields whose meaning depends on the kind.
// ObjectPass reads the list size on each turn of its loop, so an object added during a pass is
// still updated in that pass.
size_t CVGameplay::AddObject(int32_t kind, float x, float y, float vx, float vy, float w, float h) {
  CVPlayObject o;
  o.kind = kind;
  o.x = o.prevX = x;
  o.y = o.prevY = y;
  o.vx = vx;
  o.vy = vy;
  o.width = w;
  o.height = h;
  objects_.push_back(o);
  return objects_.size() - 1;
}

size_t CVGameplay::AddBall(float x, float y, float vx, float vy, int32_t size) {
  size = std::clamp(size, 0, 2);
  const float d = static_cast<float>(kBallDiameters[size]);
  const size_t i = AddObject(kObjBall, x, y, vx, vy, d, d);
  // For a ball, param is the size index from which UpdateBall takes the diameter, the points and
  // the pitch again on each pass.
  objects_[i].param = size;
  return i;
}

size_t CVGameplay::AddSpark(float x, float y, float vx, float vy, int32_t lifetime, bool ice) {
  const size_t i = AddObject(kObjSpark, x, y, vx, vy, 1, 1);
  CVPlayObject& o = objects_[i];
  o.startTime = static_cast<int32_t>(clock_);
  // A lifetime of 0 selects 400 ms. For sparks, param holds the lifetime and startTime the birth
  // time, which UpdateSpark turns into the fade.
  o.param = lifetime != 0 ? lifetime : 400;
  o.flags = ice ? 1 : 0;
  o.heldOffset = ice ? 255 : 127 + static_cast<int32_t>(random_.Int(128));
  return i;
}

// Subtracting half the spread centres the scatter on the base velocity: a spread of 100 varies
// each axis by about 50 either way. The spread must be positive, as it is the range given to the
// generator.
void CVGameplay::AddSparks(float x, float y, int count, float vxBase, float vyBase, int spread) {
  for (int k = 0; k < count; ++k) {
    const float vx =
        vxBase + static_cast<float>(
                     static_cast<int32_t>(random_.Int(static_cast<uint32_t>(spread))) - spread / 2);
    const float vy =
        vyBase + static_cast<float>(
                     static_cast<int32_t>(random_.Int(static_cast<uint32_t>(spread))) - spread / 2);
    AddSpark(x, y, vx, vy, 0, false);
  }
}

void CVGameplay::AddDebris(int32_t value, int32_t column, int32_t row, int32_t kind) {
  // Only a brick leaves debris.
  if (value <= 0 || !set_) return;
  const size_t i = AddObject(kind, static_cast<float>(set_->CellLeft(column)),
                             static_cast<float>(set_->CellTop(row)), 0, 0,
                             static_cast<float>(set_->geometry.cellWidth),
                             static_cast<float>(set_->geometry.cellHeight));
  // Cell values count images from 1 and the list counts from 0. heldOffset keeps the birth time
  // here, and ObjectPass measures the 150 ms fade from it.
  objects_[i].image = value - 1;
  objects_[i].heldOffset = static_cast<int32_t>(clock_);
}

// x and y hold the column and row, not pixels; UpdateExplosion turns them back into cell numbers
// to find the neighbours. heldOffset is the birth time.
void CVGameplay::AddExplosion(int32_t column, int32_t row, int32_t kind, int32_t param) {
  const CVImageList& list = ice_ ? iceImages_ : fireImages_;
  const float size = list.empty() ? kFallbackExplosionSize : static_cast<float>(list[0].width);
  const float height = list.empty() ? kFallbackExplosionSize : static_cast<float>(list[0].height);
  const size_t i =
      AddObject(kind, static_cast<float>(column), static_cast<float>(row), 0, 0, size, height);
  objects_[i].param = param;
  objects_[i].heldOffset = static_cast<int32_t>(clock_);
}

// As with explosions, x and y are cell numbers, but the birth time is in startTime; ObjectPass
// ends the effect after 300 ms.
void CVGameplay::AddLightning(int32_t column, int32_t row) {
  const size_t i =
      AddObject(kObjLightning, static_cast<float>(column), static_cast<float>(row), 0, 0, 0, 0);
  objects_[i].startTime = static_cast<int32_t>(clock_);
}

// Uses the mean of the previous and current velocity, so acceleration is followed smoothly: 100
// then 120 over 0.02 s moves 2.2 pixels. Nothing moves once the board is finished.
void CVGameplay::Move(CVPlayObject& o) const {
  if (boardFinished_) return;
  o.x += (o.prevVx + o.vx) * stepSeconds_ * 0.5f;
  o.y += (o.prevVy + o.vy) * stepSeconds_ * 0.5f;
}

// Rescales the velocity without turning it; a target of 0 or less means one speedIncrease faster.
// With an increase of 10 and limits that allow it, (300, -400) goes from 500 to 510 and becomes
// (306, -408). The floor of 1 on s avoids dividing by zero, and a resting ball stays at rest. The
// inner max keeps the clamp bounds in order when the profile's maximum is below its minimum.
void CVGameplay::ChangeSpeed(CVPlayObject& ball, float target) {
  const float s = std::max(1.0f, Length(ball.vx, ball.vy));
  float t = target > 0 ? target : s + profile_.speedIncrease;
  t = std::clamp(t, profile_.minBallSpeed, std::max(profile_.minBallSpeed, profile_.maxBallSpeed));
  ball.vx = ball.vx / s * t;
  ball.vy = ball.vy / s * t;
}

void CVGameplay::ObjectPass() {
  effectsSettled_ = true;
  // The counters are rebuilt by the update methods during the pass, so the spark limit uses the
  // full count of the previous pass rather than a half-finished one. effectsSettled_ stays true
  // unless debris, lightning or an explosion is met.
  sparkLimit_ = sparkCount_;
  sparkCount_ = ballCount_ = laserCount_ = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    switch (objects_[i].kind) {
      case kObjPaddle:
        UpdatePaddle(objects_[i]);
        break;
      case kObjBall:
        UpdateBall(i);
        break;
      case kObjCapsule:
        UpdateCapsule(i);
        break;
      case kObjLaser:
        UpdateLaser(i);
        break;
      case kObjSpark:
        UpdateSpark(objects_[i]);
        break;
      case kObjExplosion:
      case kObjExplosionSecond:
        UpdateExplosion(i);
        break;
      case kObjDebris:
      case kObjDebrisSecond: {
        CVPlayObject& o = objects_[i];
        effectsSettled_ = false;
        const float age = clock_ - static_cast<float>(o.heldOffset);
        // Fades in a straight line from 256 to 0 over 150 ms; at 75 ms alpha is 128.
        o.alpha = static_cast<int32_t>(256.0f - age * 256.0f / 150.0f);
        if (age > 150.0f) o.dead = 1;
        break;
      }
      case kObjLightning: {
        CVPlayObject& o = objects_[i];
        effectsSettled_ = false;
        if (clock_ - static_cast<float>(o.startTime) > 300.0f) o.dead = 1;
        break;
      }
      default:
        break;
    }
  }
}

void CVGameplay::UpdatePaddle(CVPlayObject& o) {
  const int32_t state = laser_ ? 2 : (catch_ || ballHeld_ > 0) ? 1 : 0;
  const int32_t frame = static_cast<int32_t>(clock_ / 100.0f) % 4;
  // Pictures come in blocks of 20 per state, with four frames per size and the largest size first.
  // State 1, size 2, frame 3 is 20 + 16 - 8 + 3 = 31.
  o.image = 20 * state + 16 - 4 * paddleSize_ + frame;
  PaddleImageSize(o.image, o.width, o.height);
  paddleHalfWidth_ = o.width / 2;
  paddleMargin_ = static_cast<int32_t>(paddleHalfWidth_ + 18.0f);
  // While dying, paused or finished the paddle keeps its last place. Otherwise it follows the
  // mouse within the margins: a width of 72 gives a margin of 54 on both sides. The inner max
  // keeps the clamp valid for a very wide paddle.
  if (!dying_ && !paused_ && !boardFinished_) {
    paddleX_ = static_cast<float>(
        std::clamp(mouseX_, paddleMargin_, std::max(paddleMargin_, kScreenW - paddleMargin_)));
    paddleY_ = 460;
  }
  o.x = paddleX_;
  o.y = paddleY_;
}

bool CVGameplay::Probes(size_t index) {
  if (!set_ || working_.columns == 0) return false;
  CVPlayObject& o = objects_[index];
  // The four probes (top, right, bottom, left) sit at half the diagonal, a little outside the
  // object: for a 16 by 16 ball that is about 11.3 pixels from the centre instead of 8.
  const float r = Length(o.width / 2, o.height / 2);
  const float px[4] = {o.x, o.x + r, o.x, o.x - r};
  const float py[4] = {o.y - r, o.y, o.y + r, o.y};
  const CVBoardGeometry& g = set_->geometry;
  bool hit[4] = {false, false, false, false};
  bool any = false;
  for (int p = 0; p < 4; ++p) {
    // Rounding down before the cast makes a point just left of the field column -1; a plain cast
    // would put it in column 0. The negated test below also turns away values that are not
    // numbers.
    const float fc =
        std::floor((px[p] - static_cast<float>(g.fieldLeft)) / static_cast<float>(g.cellWidth));
    const float fr =
        std::floor((py[p] - static_cast<float>(g.fieldTop)) / static_cast<float>(g.cellHeight));
    if (!(fc >= 0 && fr >= 0 && fc < static_cast<float>(working_.columns) &&
          fr < static_cast<float>(working_.rows))) {
      hit[p] = false;
      continue;
    }
    const int32_t c = static_cast<int32_t>(fc);
    const int32_t row = static_cast<int32_t>(fr);
    if (working_.At(c, row) == 0) {
      hit[p] = false;
      continue;
    }
    hit[p] = true;
    bool passed = false;
    // A side counts only while the object moves toward it, so a brick it is already leaving is not
    // hit. Flags of earlier probes remain set, and the order of the probes therefore matters. With
    // blitz_ the brick is hit but the velocity is kept, and the object flies through.
    if (hit[0] && o.vy < 0) {
      if (!blitz_) o.vy = std::fabs(o.vy);
      passed = true;
    }
    if (hit[2] && o.vy > 0) {
      if (!blitz_) o.vy = -std::fabs(o.vy);
      passed = true;
    }
    if (hit[3] && o.vx < 0) {
      if (!blitz_) o.vx = std::fabs(o.vx);
      passed = true;
    }
    if (hit[1] && o.vx > 0) {
      if (!blitz_) o.vx = -std::fabs(o.vx);
      passed = true;
    }
    if (!passed) continue;
    // The cell becomes an explosive brick before the hit, so HitBrick handles it as one.
    if (fireOrIce_) {
      const int32_t explo = set_->FirstExplosiveImage();
      if (explo > 0) working_.At(c, row) = explo;
    }
    HitBrick(c, row, blitz_ || fireOrIce_);
    any = true;
  }
  return any;
}

void CVGameplay::UpdateBall(size_t index) {
  CVPlayObject& b = objects_[index];
  ++ballCount_;
  b.param = std::clamp(b.param, 0, 2);
  b.width = b.height = static_cast<float>(kBallDiameters[b.param]);
  if (boardFinished_) return;
  // Points grow with speed, plus half for paddle size 0 and half for ball size 0. At speed 520 the
  // base is 20 (20.8 cut down), and both bonuses make it 40. This has to be set before Probes
  // reaches HitBrick.
  const int32_t m = 100 + (paddleSize_ == 0 ? 50 : 0) + (b.param == 0 ? 50 : 0);
  hitterPoints_ = static_cast<int32_t>(Length(b.vx, b.vy) * 0.04f) * m / 100;
  if (Probes(index)) {
    ChangeSpeed(b);
    if (!blitz_ && sparkLimit_ < 32) AddSparks(b.x, b.y, 6, b.vx * 0.1f, b.vy * 0.1f, 100);
  }
  // For balls startTime is the time of the last trail spark, which limits the trail to one spark
  // per 25 ms.
  if (fireOrIce_ && clock_ - static_cast<float>(b.startTime) > 25.0f && sparkLimit_ < 32) {
    const float sx = b.x - b.width / 2 +
                     static_cast<float>(random_.Int(
                         static_cast<uint32_t>(std::max(1, static_cast<int32_t>(b.width)))));
    const float sy = b.y - b.height / 2 +
                     static_cast<float>(random_.Int(
                         static_cast<uint32_t>(std::max(1, static_cast<int32_t>(b.height)))));
    const float svx = b.vx * 0.2f + static_cast<float>(static_cast<int32_t>(random_.Int(50)) - 25);
    const float svy = b.vy * 0.2f + static_cast<float>(static_cast<int32_t>(random_.Int(50)) - 25);
    AddSpark(sx, sy, svx, svy, 0, ice_);
    b.startTime = static_cast<int32_t>(clock_);
  }
  // A held ball rides at its stored offset and skips paddle, walls and motion. Its velocity is
  // zeroed, which is why the speed was saved in launchSpeed at the catch.
  if (b.IsHeld()) {
    b.x = paddleX_ + static_cast<float>(b.heldOffset);
    b.y = paddleY_ - b.height / 2;
    b.vx = b.vy = 0;
    ballHeld_ = 2;
    return;
  }
  int32_t sound = -1;
  const float hw = paddleHalfWidth_;
  if (b.y > paddleY_ - b.height / 2 && b.x > paddleX_ - hw - b.width / 2 &&
      b.x < paddleX_ + hw + b.width / 2 && !dying_) {
    // Only the inner 81 percent of the paddle lifts the ball onto its surface or catches it.
    // Contact further out still deflects it, with another sound.
    const bool central = std::fabs(b.x - paddleX_) < hw * 0.81f;
    if (clock_ - lastContactSound_ > 200.0f) {
      sound = central ? kSndBoing : kSndSwordSwing;
      lastContactSound_ = clock_;
      if (dropPending_) {
        StartDropPass();
        PlaySound(kSndOrchBlast, b.x);
      }
    }
    // The contact point sets the angle from straight up, at most 1.3 radians, and the speed is
    // kept. With half width 36 and offset 18 the angle is 0.65, so vx is about 0.61 and vy about
    // -0.80 of the speed.
    const float a = std::clamp((b.x - paddleX_) / std::max(1.0f, hw) * 1.3f, -1.3f, 1.3f);
    const float s = Length(b.vx, b.vy);
    b.vx = playmath::Sinf(a) * s;
    b.vy = -playmath::Cosf(a) * s;
    if (central) {
      b.y = paddleY_ - b.height / 2;
      // catchGuard_ is set by ReleaseHeldBalls, so a ball just let go is not caught again at once.
      if (catch_ && catchGuard_ == 0) {
        b.flags |= 1;
        b.heldOffset = static_cast<int32_t>(b.x - paddleX_);
        b.launchSpeed = static_cast<int32_t>(s);
        sound = kSndHumm;
      } else if (s > 400.0f) {
        PlaySound(kSndRicochet, b.x);
        for (int k = 0; k < 8; ++k) {
          const float vx = random_.Float(200);
          const float vy = std::fabs(random_.Float(200));
          AddSpark(b.x, b.y, vx, vy, 0, false);
        }
      }
    }
  }
  const float left = set_ ? static_cast<float>(set_->geometry.fieldLeft) : 0.0f;
  // Testing the direction as well keeps a ball that still overlaps the wall from being turned back
  // into it on the next pass. The right wall and the ceiling work the same way.
  if (b.x < left + b.width / 2 && b.vx < 0) {
    b.vx = std::fabs(b.vx);
    sound = kSndBassDrum;
    ChangeSpeed(b);
  }
  if (b.x > static_cast<float>(kScreenW) - left - b.width / 2 && b.vx > 0) {
    b.vx = -std::fabs(b.vx);
    sound = kSndBassDrum;
    ChangeSpeed(b);
  }
  if (b.y < static_cast<float>(topWall_) + b.height / 2 && b.vy < 0) {
    b.vy = std::fabs(b.vy);
    sound = kSndBassDrum;
    ChangeSpeed(b);
  }
  if (b.y > static_cast<float>(kScreenH) - b.height / 2 && b.vy > 0) {
    // Losing any ball ends both perfect marks, even with others still in play.
    b.dead = 1;
    sound = kSndByeBall;
    if (!session_.players.empty()) {
      CurrentPlayer().perfectSet = false;
      CurrentPlayer().perfectBall = false;
    }
  }
  // Nearly level flight could go on between the side walls without end, so vy is drawn afresh. A
  // draw that is again under 30 is replaced on the next pass.
  if (std::fabs(b.vy) < 30.0f)
    b.vy = static_cast<float>(static_cast<int32_t>(random_.Int(100)) - 50);
  // One sound per ball and pass: a later event overrides an earlier one.
  if (sound >= 0) {
    static constexpr float kPitch[3] = {2.0f, 1.0f, 0.5f};
    PlaySound(sound, b.x, kPitch[b.param]);
  }
  Move(b);
}

void CVGameplay::ReleaseHeldBalls() {
  for (CVPlayObject& b : objects_) {
    if (b.kind != kObjBall || !b.IsHeld()) continue;
    // The spread is narrower than for a bounce: offset 18 at half width 36 gives 18 / 46.8, about
    // 0.38 radians, against 0.65 in UpdateBall.
    const float a =
        std::clamp((b.x - paddleX_) / std::max(1.0f, paddleHalfWidth_ * 1.3f), -1.3f, 1.3f);
    const float speed = static_cast<float>(b.launchSpeed);
    b.vx = playmath::Sinf(a) * speed;
    b.vy = -playmath::Cosf(a) * speed;
    b.y -= 2;
    b.flags &= ~1;
    catchGuard_ = 4;
  }
}

void CVGameplay::FireLasers() {
  for (float side : {-1.0f, 1.0f}) {
    AddObject(kObjLaser, paddleX_ + side * paddleHalfWidth_ * 0.85f, paddleY_ - 16, 0, -400, 3, 16);
  }
  PlaySound(kSndGunfire, paddleX_);
}

void CVGameplay::UpdateLaser(size_t index) {
  CVPlayObject& o = objects_[index];
  ++laserCount_;
  hitterPoints_ = 8;
  // A shot is used up by its first hit unless blitz_ lets it pass on. A hit by the top probe turns
  // vy from -400 to 400, so the sparks drift back down at about 40.
  if (Probes(index) && !blitz_) {
    o.dead = 1;
    if (sparkLimit_ < 32) AddSparks(o.x, o.y, 6, o.vx * 0.1f, o.vy * 0.1f, 100);
  }
  Move(o);
  if (o.y < static_cast<float>(topWall_)) o.dead = 1;
}

void CVGameplay::UpdateCapsule(size_t index) {
  CVPlayObject& o = objects_[index];
  // A capsule that turned into three others is gone at once.
  if (o.dead && o.param == kMultiPowerup) return;
  capsuleCooldown_ = 2;
  CapsuleSize(o.width, o.height);
  o.vy += 160.0f * stepSeconds_;
  const float left = set_ ? static_cast<float>(set_->geometry.fieldLeft) : 0.0f;
  if (o.x < left + o.width / 2 && o.vx < 0) {
    o.vx = std::fabs(o.vx);
    PlaySound(kSndBassDrum, o.x);
  }
  if (o.x > static_cast<float>(kScreenW) - left - o.width / 2 && o.vx > 0) {
    o.vx = -std::fabs(o.vx);
    PlaySound(kSndBassDrum, o.x);
  }
  // Most capsules are caught as soon as an edge touches the paddle, but kMultiBall needs its
  // centre over it: with a 28 wide capsule and half width 36 the reach is 36 instead of 50.
  const float e = o.param == kMultiBall ? 0.0f : o.width / 2;
  if (o.y > paddleY_ - o.height / 2 && o.x > paddleX_ - paddleHalfWidth_ - e &&
      o.x < paddleX_ + paddleHalfWidth_ + e && !dying_) {
    score_ += 50;
    // For capsules, flags holds the number of the sound to play. The capsule is marked dead before
    // its effect is applied, so it cannot pay out twice.
    PlaySound(o.flags, o.x);
    const int32_t powerUp = o.param;
    o.dead = 1;
    ApplyPowerUp(powerUp);
  }
  if (o.y < static_cast<float>(topWall_) + o.height / 2 && o.vy < 0) {
    o.vy = std::fabs(o.vy);
    PlaySound(kSndBassDrum, o.x);
  }
  if (o.y > static_cast<float>(kScreenH) && o.vy > 0) o.dead = 1;
  Move(o);
}

void CVGameplay::UpdateSpark(CVPlayObject& o) {
  const float age = std::fabs(std::trunc(clock_ - static_cast<float>(o.startTime)));
  // The share of life used up drives the fade: 100 of 400 ms gives 0.25 and an alpha of 191. The
  // floor of 1 avoids a division by zero.
  const float f = age / static_cast<float>(std::max(1, o.param));
  if (f > 1.0f)
    o.dead = 1;
  else
    o.alpha = static_cast<int32_t>((1.0f - f) * 255.0f);
  ++sparkCount_;
  Move(o);
}

void CVGameplay::UpdateExplosion(size_t index) {
  CVPlayObject& o = objects_[index];
  effectsSettled_ = false;
  const float age = clock_ - static_cast<float>(o.heldOffset);
  o.image = static_cast<int32_t>(age * 45.0f / 400.0f);
  const CVImageList& list = ice_ ? iceImages_ : fireImages_;
  if (!list.empty()) {
    o.width = static_cast<float>(list[0].width);
    o.height = static_cast<float>(list[0].height);
  }
  // After 100 ms the blast hits its eight neighbours with strong hits, and flags makes sure this
  // happens once. The kind decides whether HitBrick or OpponentHitBrick receives them. The picture
  // plays on until 400 ms.
  if (age > 100.0f && o.flags == 0) {
    const int32_t c = static_cast<int32_t>(o.x);
    const int32_t r = static_cast<int32_t>(o.y);
    const bool second = o.kind == kObjExplosionSecond;
    for (int32_t dc = -1; dc <= 1; ++dc) {
      for (int32_t dr = -1; dr <= 1; ++dr) {
        if (dc == 0 && dr == 0) continue;
        if (!working_.Inside(c + dc, r + dr)) continue;
        if (second)
          OpponentHitBrick(c + dc, r + dr, true);
        else
          HitBrick(c + dc, r + dr, true);
      }
    }
    objects_[index].flags = 1;
  }
  if (age > 400.0f) objects_[index].dead = 1;
}
