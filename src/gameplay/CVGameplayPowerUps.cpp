// Capsules, the power-up pick and every power-up's effect.
#include <algorithm>
#include <cmath>

#include "gameplay/CVGameplay.h"
#include "gameplay/PlayMath.h"

namespace {

// One capsule can turn into three; a chain of them stops after this many capsules.
constexpr int kCapsuleBudget = 64;
// Draws before the pick falls back to the first eligible power-up.
constexpr int kPickTries = 1000;

}  // namespace

// Releases a capsule when a draw out of 1024 falls below powerupSpawnFreq and no cooldown is
// running. A frequency of 256 gives one chance in four; zero or less gives none. The draw is used
// up even during the cooldown.
void CVGameplay::PowerUpChance(int32_t column, int32_t row) {
  const uint32_t draw = random_.Int(1024);
  if (draw >= static_cast<uint32_t>(std::max(0, profile_.powerupSpawnFreq)) || capsuleCooldown_ > 0)
    return;
  int budget = kCapsuleBudget;
  ReleaseCapsule(column, row, -1, budget);
}

// A number outside 0 to kPowerUpCount - 1 becomes a random pick in ReleaseCapsule. A valid one
// bypasses PickPowerUp, so even kSkipBoard and kDropBricks can be released this way.
void CVGameplay::ReleaseCapsuleWith(int32_t column, int32_t row, int32_t powerUp) {
  int budget = kCapsuleBudget;
  ReleaseCapsule(column, row, powerUp, budget);
}

// The budget is passed by reference so that all branches of a split draw on one count. With a copy
// for each child the limit would hold only for depth, not for the total.
void CVGameplay::ReleaseCapsule(int32_t column, int32_t row, int32_t powerUp, int& budget) {
  if (budget <= 0) return;
  --budget;
  const int32_t cx = CellCentreX(column);
  const int32_t cy = CellCentreY(row);
  PlaySound(kSndBang, static_cast<float>(cx));
  const float vx = random_.Float(150);
  const float vy = -static_cast<float>(random_.Int(200));
  float w = 0, h = 0;
  CapsuleSize(w, h);
  // Kept as an index because later additions to objects_ can invalidate a reference. For the same
  // reason `o` is taken only after the sparks and is not touched again once the recursion starts.
  const size_t capsule =
      AddObject(kObjCapsule, static_cast<float>(cx), static_cast<float>(cy), vx, vy, w, h);
  for (int k = 0; k < 8; ++k) {
    const float svx = random_.Float(300) + vx * 0.1f;
    const float svy = random_.Float(300) + vy * 0.1f;
    AddSpark(static_cast<float>(cx), static_cast<float>(cy), svx, svy, 0, false);
  }
  const int32_t pick = powerUp >= 0 && powerUp < kPowerUpCount ? powerUp : PickPowerUp();
  CVPlayObject& o = objects_[capsule];
  if (pick < 0) {
    o.dead = 1;
    o.param = kMultiPowerup;  // gone at once, like a capsule that split
    return;
  }
  o.param = pick;
  o.flags = PowerUpCatchSound(pick);
  o.image = pick - 1;
  if (pick == kMultiPowerup) {
    o.dead = 1;
    for (int k = 0; k < 3; ++k) ReleaseCapsule(column, row, -1, budget);
  }
}

// Draws from the profile's table until an eligible power-up comes up. When the tries run out, the
// first eligible one with a table entry above zero is taken; -1 means there is none, and the
// caller then marks its new capsule dead.
int32_t CVGameplay::PickPowerUp() {
  auto eligible = [this](int32_t p) {
    if (p == kSkipBoard || p == kDropBricks) return false;
    // These are the two effects that change paddles_, and a network game leaves both out of the
    // random pick.
    if (network_ && (p == kExtraLife || p == kDeath)) return false;
    return true;
  };
  for (int tries = 0; tries < kPickTries; ++tries) {
    const int32_t pick = PickFromTable(profile_, random_.Int(65535));
    if (eligible(pick)) return pick;
  }
  for (int32_t p = 0; p < kPowerUpCount; ++p) {
    if (eligible(p) && profile_.pickTable[static_cast<size_t>(p)] > 0) return p;
  }
  return -1;
}

void CVGameplay::ApplyPowerUp(int32_t powerUp) {
  switch (powerUp) {
    case kExtraLife:
      ExtraLife();
      break;
    case kBlitzBall:
      BlitzBall();
      break;
    case kIceBall:
      IceBall();
      break;
    case kExplode:
      Explode();
      break;
    case kNormalize:
      Normalize();
      break;
    case kFireBall:
      FireBall();
      break;
    case kSlowDown:
      SlowDown();
      break;
    case kLaser:
      Laser();
      break;
    case kMultExplosives:
      MultExplosives();
      break;
    case kCatch:
      Catch();
      break;
    case kGrowPaddle:
      GrowPaddle();
      break;
    case kShrinkPaddle:
      ShrinkPaddle();
      break;
    case kMultiBall:
      MultiBall();
      break;
    case kDeath:
      Death();
      break;
    case kShrinkBall:
      ShrinkBall();
      break;
    case kSpeedUp:
      SpeedUp();
      break;
    case kMegaShrink:
      MegaShrink();
      break;
    case kDropBricks:
      DropBricks();
      break;
    case kEightBall:
      EightBall();
      break;
    case kGrowBall:
      GrowBall();
      break;
    case kChainLightning:
      ChainLightning();
      break;
    case kSkipBoard:
      SkipBoard();
      break;
    default:
      break;  // MultiPowerup never arrives; anything else is not a power-up
  }
}

void CVGameplay::ExtraLife() {
  ReleaseHeldBalls();
  ++paddles_;
  catch_ = false;
  laser_ = false;
}

// Catching this again while it runs only moves the start time, so ExpirePowerUps counts the full
// duration afresh. Catch and Laser restart in the same way.
void CVGameplay::BlitzBall() {
  blitz_ = true;
  blitzStart_ = clock_;
}

void CVGameplay::Catch() {
  catch_ = true;
  catchStart_ = clock_;
}

void CVGameplay::Laser() {
  laser_ = true;
  laserStart_ = clock_;
  ReleaseHeldBalls();
}

// Fire and ice share one start time and one saved size, so the later catch replaces the earlier
// effect instead of running beside it.
void CVGameplay::StartFireOrIce(bool ice) {
  fireOrIce_ = true;
  ice_ = ice;
  fireStart_ = clock_;
  ReleaseHeldBalls();
  for (CVPlayObject& b : objects_) {
    if (b.kind != kObjBall) continue;
    // One size, taken from the first ball found, stands for all balls. It is saved only while
    // unset: with size 1, a second fire ball would otherwise save the enlarged 2 and the balls
    // would never shrink back.
    if (savedBallSize_ < 0) savedBallSize_ = b.param;
    b.param = 2;
  }
}

void CVGameplay::FireBall() {
  StartFireOrIce(false);
}

// Not through FireBall: a game that changes the fire ball keeps the ice ball as it is.
void CVGameplay::IceBall() {
  StartFireOrIce(true);
}

void CVGameplay::GrowBall() {
  ReleaseHeldBalls();
  // During fire or ice the balls stay at size 2, so the change goes into the size they get back
  // when the effect ends. Here it jumps to the limit, while the normal path below grows one step.
  // ShrinkBall mirrors this.
  if (fireOrIce_) {
    savedBallSize_ = profile_.maxBallSize;
    return;
  }
  for (CVPlayObject& b : objects_) {
    if (b.kind == kObjBall) b.param = std::min(b.param + 1, profile_.maxBallSize);
  }
}

void CVGameplay::ShrinkBall() {
  ReleaseHeldBalls();
  if (fireOrIce_) {
    savedBallSize_ = profile_.minBallSize;
    return;
  }
  for (CVPlayObject& b : objects_) {
    if (b.kind == kObjBall) b.param = std::max(b.param - 1, profile_.minBallSize);
  }
}

void CVGameplay::GrowPaddle() {
  paddleSize_ = std::min(paddleSize_ + 1, profile_.maxPaddleSize);
  ReleaseHeldBalls();
}

void CVGameplay::ShrinkPaddle() {
  paddleSize_ = std::max(paddleSize_ - 1, profile_.minPaddleSize);
  ReleaseHeldBalls();
}

void CVGameplay::MegaShrink() {
  paddleSize_ = profile_.minPaddleSize;
  ReleaseHeldBalls();
}

void CVGameplay::SpeedUp() {
  ReleaseHeldBalls();
  for (CVPlayObject& b : objects_) {
    if (b.kind == kObjBall) ChangeSpeed(b, profile_.maxBallSpeed);
  }
}

// Besides slowing the balls, this ends blitz, fire and ice early. The saved size must be given
// back before it is reset to -1, which marks that nothing is saved.
void CVGameplay::SlowDown() {
  ReleaseHeldBalls();
  for (CVPlayObject& b : objects_) {
    if (b.kind != kObjBall) continue;
    ChangeSpeed(b, profile_.minBallSpeed);
    if (savedBallSize_ >= 0) b.param = savedBallSize_;
  }
  blitz_ = fireOrIce_ = ice_ = false;
  savedBallSize_ = -1;
}

void CVGameplay::MultiBall() {
  ReleaseHeldBalls();
  // The count is fixed before any ball is added, so new balls are not split again: three live
  // balls become six.
  const size_t count = objects_.size();
  for (size_t i = 0; i < count; ++i) {
    if (objects_[i].kind != kObjBall || objects_[i].dead) continue;
    // A copy, because AddBall can invalidate references into objects_. The new velocity is the old
    // one turned by a quarter, at equal speed: (3, 4) gives (-4, 3).
    const CVPlayObject b = objects_[i];
    const size_t added = AddBall(b.x, b.y, -b.vy, b.vx, b.param);
    objects_[added].flags = b.flags;
  }
}

// Replaces the first live ball with eight at maxBallSpeed; other balls stay in play.
void CVGameplay::EightBall() {
  ReleaseHeldBalls();
  auto first = std::find_if(objects_.begin(), objects_.end(),
                            [](const CVPlayObject& o) { return o.kind == kObjBall && !o.dead; });
  // Nothing to split without a ball.
  if (first == objects_.end()) return;
  const CVPlayObject b = *first;
  first->dead = 1;
  const float speed = profile_.maxBallSpeed;
  for (int i = 0; i < 8; ++i) {
    // Ball i gets i eighths of a full turn, scaled by 0.9 to 1.099, plus 22.5 degrees. Ball 0
    // therefore leaves at exactly 22.5 degrees, and ball 4 somewhere between 184.5 and about
    // 220.3.
    const float a = (static_cast<float>(random_.Int(200)) / 1000.0f + 0.9f) *
                        static_cast<float>(i) * 0.125f * 2.0f * static_cast<float>(playmath::kPi) +
                    static_cast<float>(playmath::kPi) / 8.0f;
    const size_t added =
        AddBall(b.x, b.y, playmath::Sinf(a) * speed, -playmath::Cosf(a) * speed, b.param);
    objects_[added].flags = b.flags;
  }
}

void CVGameplay::Death() {
  // A second death while the first is still playing out must not cost another paddle.
  if (dying_) return;
  --paddles_;
  dying_ = true;
  deathTime_ = clock_;
  // Silence comes first, or it would cut off the explosion sounds started next.
  StopAllSounds();
  PlaySound(kSndPadExplo, 0);
  PlaySound(kSndPadExplo, static_cast<float>(kScreenW), 0.95f);
  const float hw = paddleHalfWidth_;
  for (int k = 0; k < 32; ++k) {
    // Picks an offset across the paddle: a half width of 30 gives -30 to 29. The offset is also
    // the sideways speed, so sparks spread outward from the centre. The lower bound of 1 keeps the
    // range given to Int from being zero or negative.
    const int32_t e = static_cast<int32_t>(random_.Int(
                          static_cast<uint32_t>(std::max(1, static_cast<int32_t>(2 * hw))))) -
                      static_cast<int32_t>(hw);
    const float vy = -static_cast<float>(random_.Int(64));
    AddSpark(paddleX_ + static_cast<float>(e), paddleY_ + 8, static_cast<float>(e), vy, 2000,
             false);
  }
}

// Works on the live board, unlike MultExplosives, so a brick changed by an earlier hit in this
// loop is judged by its present value.
void CVGameplay::Explode() {
  if (!set_) return;
  for (int32_t c = 0; c < static_cast<int32_t>(working_.columns); ++c) {
    for (int32_t r = 0; r < static_cast<int32_t>(working_.rows); ++r) {
      const int32_t v = working_.At(c, r);
      if (v > 0 && set_->Kind(v) == kBrickExplosive) HitBrick(c, r, true);
    }
  }
}

void CVGameplay::MultExplosives() {
  if (!set_) return;
  // The neighbours come from a snapshot so that fresh explosives do not spread in the same pass.
  // One at column 5, row 5 fills columns 4 to 6 and rows 4 to 6; reading the live board would
  // carry it on to the far edges.
  const CVBoard snapshot = working_;
  for (int32_t c = 0; c < static_cast<int32_t>(snapshot.columns); ++c) {
    for (int32_t r = 0; r < static_cast<int32_t>(snapshot.rows); ++r) {
      const int32_t v = snapshot.At(c, r);
      if (v <= 0 || set_->Kind(v) != kBrickExplosive) continue;
      for (int32_t dc = -1; dc <= 1; ++dc) {
        for (int32_t dr = -1; dr <= 1; ++dr) {
          if (working_.Inside(c + dc, r + dr)) working_.At(c + dc, r + dr) = v;
        }
      }
    }
  }
}

// A negative cell only turns positive here and is not converted further in the same call.
// Indestructible kinds become a zapped brick if the set has one, and a multi brick moves to the
// last image of its consecutive run.
void CVGameplay::Normalize() {
  if (!set_) return;
  for (int32_t& v : working_.cells) {
    if (v < 0) {
      v = -v;
      continue;
    }
    const int32_t kind = set_->Kind(v);
    if (kind == kBrickIndestructible || kind == kBrickAlmostIndestructible) {
      const int32_t zapped = set_->NextImageOfKind(kBrickZapped, v);
      if (zapped > 0) v = zapped;
    } else if (kind == kBrickMulti) {
      while (set_->Kind(v + 1) == kBrickMulti) ++v;
    }
  }
}

void CVGameplay::ChainLightning() {
  StopAllSounds();
  PlaySound(kSndThunder, 0);
  PlaySound(kSndThunder, static_cast<float>(kScreenW));
  PlaySound(kSndThunder, static_cast<float>(kScreenW) / 2, 0.98f);
  if (!set_ || working_.columns == 0 || working_.rows == 0) return;
  // Two to six strikes. Each gives up after 1000 draws without a target, so a nearly empty board
  // may get fewer.
  const uint32_t strikes = 2 + random_.Int(5);
  for (uint32_t s = 0; s < strikes; ++s) {
    for (int tries = 0; tries < 1000; ++tries) {
      const int32_t c = static_cast<int32_t>(random_.Int(working_.columns));
      const int32_t r = static_cast<int32_t>(random_.Int(working_.rows));
      const int32_t v = working_.At(c, r);
      if (v == 0 || (v > 0 && set_->Kind(v) == kBrickIndestructible)) continue;
      StrikeCell(c, r, 12);
      break;
    }
  }
}

// The caller must have checked set_, which is used here without a test. The brick is turned into
// an explosive before the hit, so that HitBrick handles it as one; a set without an explosive
// image has the brick hit as it is.
void CVGameplay::StrikeCell(int32_t column, int32_t row, int sparks) {
  AddLightning(column, row);
  const float cx = static_cast<float>(CellCentreX(column));
  const float cy = static_cast<float>(CellCentreY(row));
  for (int k = 0; k < sparks; ++k) {
    const float vx = random_.Float(300);
    const float vy = random_.Float(300);
    AddSpark(cx, cy, vx, vy, 1000, false);
  }
  const int32_t explo = set_->FirstExplosiveImage();
  if (explo > 0) working_.At(column, row) = explo;
  HitBrick(column, row, true);
}

void CVGameplay::DropBricks() {
  dropPending_ = true;
  StartDropPass();
  dropStart_ = clock_;
}

void CVGameplay::StartDropPass() {
  dropActive_ = true;
  dropColumn_ = static_cast<int32_t>(working_.columns) - 1;
}

// Handles one column per call, from right to left, and moves each brick at most one row per pass.
// The range test also ends a pass whose column no longer fits the board.
void CVGameplay::DropPassStep() {
  if (dropColumn_ < 0 || dropColumn_ >= static_cast<int32_t>(working_.columns)) {
    dropActive_ = false;
    dropColumn_ = -1;
    return;
  }
  const int32_t c = dropColumn_;
  // Going from the bottom up lets a stack fall together: with bricks in rows 0 and 1 above a gap,
  // row 1 moves first and frees its place for row 0.
  for (int32_t r = static_cast<int32_t>(working_.rows) - 2; r >= 0; --r) {
    if (working_.At(c, r) != 0 && working_.At(c, r + 1) == 0) {
      working_.At(c, r + 1) = working_.At(c, r);
      working_.At(c, r) = 0;
    }
  }
  if (--dropColumn_ < 0) dropActive_ = false;
}

// Only moves the counters on and requests the change of turn through turnChangePending_; the board
// itself is not replaced here.
void CVGameplay::SkipBoard() {
  ++position_;
  if (!session_.players.empty()) ++CurrentPlayer().boardsPlayed;
  turnChangePending_ = true;
}

void CVGameplay::ExpirePowerUps() {
  // Durations are in seconds and the clock in milliseconds: 20 seconds started at 5000 are over
  // once the clock passes 25000. A duration of -1 never runs out.
  auto over = [this](int32_t powerUp, float start) {
    const int32_t d = profile_.powerUps[static_cast<size_t>(powerUp)].duration;
    return d != -1 && clock_ > start + static_cast<float>(d) * 1000.0f;
  };
  // ice_ chooses which duration applies, so it has to be read before it is cleared.
  if (fireOrIce_ && over(ice_ ? kIceBall : kFireBall, fireStart_)) {
    fireOrIce_ = ice_ = false;
    for (CVPlayObject& b : objects_) {
      if (b.kind == kObjBall && savedBallSize_ >= 0) b.param = savedBallSize_;
    }
    savedBallSize_ = -1;
  }
  if (laser_ && over(kLaser, laserStart_)) laser_ = false;
  if (blitz_ && over(kBlitzBall, blitzStart_)) blitz_ = false;
  if (catch_ && over(kCatch, catchStart_)) catch_ = false;
  if (dropPending_ && over(kDropBricks, dropStart_)) dropPending_ = false;
}
