// Brick rules, the explosion chain, the last-bricks lightning and the board bonuses.
#include <algorithm>

#include "gameplay/CVGameplay.h"

// Turns hits on bricks into score, sounds and debris, and runs what follows from them: delayed
// explosions, the animation of explosive bricks, the lightning on a board's last bricks and the
// end bonuses. HitBrick changes the working board at once, except that an explosive brick only
// enters queue_; ExplosionQueueStep later passes the front entry to ServeQueue, which empties the
// cell. A cell holds 0 when empty, a positive picture number, or the negated number of a brick not
// yet shown. HitBrick returns true when the hit changed or queued the brick.
bool CVGameplay::HitBrick(int32_t column, int32_t row, bool strong) {
  if (!set_ || !working_.Inside(column, row)) return false;
  int32_t& cell = working_.At(column, row);
  int32_t v = cell;
  if (v == 0) return false;
  const int32_t kind = v < 0 ? kBrickNormal : set_->Kind(v);
  const float cx = static_cast<float>(CellCentreX(column));

  // Unbroken runs of such hits are counted and the first is timed; a hit that gets past this test
  // ends the run.
  if (kind == kBrickIndestructible && !strong && !blitz_) {
    PlaySound(kSndLaserHit, cx);
    if (++indestructibleHits_ == 1) firstIndestructibleHit_ = clock_;
    return false;
  }
  indestructibleHits_ = 0;

  bool destroy = false;
  if (v < 0) {
    // A weak hit only reveals the brick by making its number positive; a strong one goes on to
    // destroy it.
    v = -v;
    cell = v;
    if (!strong) {
      PlaySound(kSndGlass, cx);
      if (sparkLimit_ < 32) {
        const CVBoardGeometry& g = set_->geometry;
        for (int k = 0; k < 12; ++k) {
          const float fx = static_cast<float>(random_.Int(100)) / 100.0f;
          const float fy = static_cast<float>(random_.Int(100)) / 100.0f;
          const float x = static_cast<float>(
              set_->CellLeft(column) + static_cast<int32_t>(static_cast<float>(g.cellWidth) * fx));
          const float y = static_cast<float>(
              set_->CellTop(row) + static_cast<int32_t>(static_cast<float>(g.cellHeight) * fy));
          // The same fractions set place and speed, so sparks fly outwards: fx 0 starts at the
          // left edge with -150, fx 0.99 near the right edge with about 147.
          AddSpark(x, y, 300.0f * fx - 150.0f, 300.0f * fy - 150.0f, 0, true);
        }
      }
      return true;
    }
    destroy = true;
  }
  if (!destroy && kind == kBrickMulti) {
    // The stages of a multi-hit brick are consecutive numbers: with 5 and 6 both multi, a weak hit
    // turns 5 into 6, and a weak hit on 6 destroys it if 7 is of another kind.
    if (set_->Kind(v + 1) == kBrickMulti) {
      cell = v + 1;
      if (!strong) {
        score_ += 2;
        PlaySound(kSndEffect, cx);
        return true;
      }
    }
    destroy = true;
  }
  if (!destroy && kind == kBrickAlmostIndestructible) {
    const int32_t next = set_->NextImageOfKind(kBrickIndestructible, v);
    if (next > 0) {
      cell = next;
      if (!strong) {
        score_ += 2;
        PlaySound(kSndEffect, cx);
        return true;
      }
    }
    destroy = true;
  }
  if (!destroy && kind == kBrickExplosive) {
    const auto entry = std::make_pair(column, row);
    auto found = std::find(queue_.begin(), queue_.end(), entry);
    // A cell already waiting moves to the front instead of being queued twice, so a second hit
    // makes it explode next.
    if (found != queue_.end()) {
      queue_.erase(found);
      queue_.push_front(entry);
    } else {
      queue_.push_back(entry);
    }
    return true;
  }

  const int32_t value = cell;
  cell = 0;
  score_ += strong ? 8u : static_cast<uint32_t>(std::max(0, hitterPoints_));
  PowerUpChance(column, row);
  if (!strong || (blitz_ && !fireOrIce_)) PlaySound(kSndWowPulse, cx);
  int32_t debrisImage = value;
  if (strong) {
    // Drawn even when the set has no explosive pictures, so the play's random sequence does not
    // depend on that.
    const uint32_t steps = random_.Int(4) + 1;
    // Without explosive images the debris keeps the brick's own picture.
    if (set_->FirstExplosiveImage() > 0) {
      for (uint32_t s = 0; s < steps; ++s)
        debrisImage = set_->NextImageOfKind(kBrickExplosive, debrisImage);
    }
  }
  AddDebris(debrisImage, column, row);
  return true;
}

void CVGameplay::ServeQueue(std::deque<std::pair<int32_t, int32_t>>& queue, CVBoard& board,
                            bool second) {
  // The queue must not be empty. The pair is copied, so c and r do not depend on the entry staying
  // in the queue.
  const auto [c, r] = queue.front();
  if (!second) {
    StopVoice(chainVoices_[static_cast<size_t>(chainRing_)]);
    const int32_t sound = kSndExplosion1 + static_cast<int32_t>(random_.Int(2));
    chainVoices_[static_cast<size_t>(chainRing_)] =
        PlaySound(sound, static_cast<float>(set_->CellLeft(c)));
    chainRing_ = (chainRing_ + 1) % 4;
    alternation_ = !alternation_;
    // Parameter 1 marks an explosion that DrawObject leaves out. In a long chain every second one
    // gets it, but never the last entry waiting, since the size still counts the one being served.
    AddExplosion(c, r, kObjExplosion, !alternation_ && queue.size() >= 2 ? 1 : 0);
  } else {
    AddExplosion(c, r, kObjExplosionSecond, 1);
  }
  const int32_t value = board.Inside(c, r) ? board.At(c, r) : 0;
  if (!second) AddDebris(value, c, r);
  if (value != 0) {
    board.At(c, r) = 0;
    if (second) {
      opponentScore_ += 8;
    } else {
      score_ += 8;
      if (!turnChangePending_) PowerUpChance(c, r);
    }
  }
  lastExplosion_ = clock_;
  queue.pop_front();
}

void CVGameplay::ExplosionQueueStep() {
  if (!set_) return;
  // Serving sets lastExplosion_ to the current clock, so the second test then fails: one call
  // serves at most one explosion, and the second queue waits until the first is empty.
  if (clock_ - lastExplosion_ >= 25.0f && !queue_.empty()) ServeQueue(queue_, working_, false);
  if (clock_ - lastExplosion_ >= 25.0f && !secondQueue_.empty())
    ServeQueue(secondQueue_, second_, true);
}

void CVGameplay::AnimateExplosives() {
  if (!set_ || working_.columns == 0 || working_.rows == 0) return;
  // The cursor persists between frames and spreads the work: with step_ 2, eight cells advance per
  // call, and a board of 200 cells takes 25 calls.
  const int32_t moves = step_ * 4;
  for (int32_t i = 0; i < moves; ++i) {
    if (++animColumn_ >= static_cast<int32_t>(working_.columns)) {
      animColumn_ = 0;
      if (++animRow_ >= static_cast<int32_t>(working_.rows)) animRow_ = 0;
    }
    int32_t& v = working_.At(animColumn_, animRow_);
    if (v > 0 && set_->Kind(v) == kBrickExplosive) v = set_->AnimationStep(v);
    if (network_ && second_.Inside(animColumn_, animRow_)) {
      int32_t& s = second_.At(animColumn_, animRow_);
      if (s > 0 && set_->Kind(s) == kBrickExplosive) s = set_->AnimationStep(s);
    }
  }
}

void CVGameplay::LastBricksStep() {
  if (!set_ || boardFinished_ || working_.bricksToClear > 2) {
    lastBricksTimer_ = 0;
    return;
  }
  // Zero means the wait is not running.
  if (lastBricksTimer_ == 0) {
    lastBricksTimer_ = clock_;
    lightningStep_ = 0;
    return;
  }
  // The wait restarts for as long as the shown score is still catching up, so scoring postpones
  // the strike.
  if (displayedScore_ != score_) lastBricksTimer_ = clock_;
  const float e = clock_ - lastBricksTimer_;
  const float lightningMs = static_cast<float>(profile_.lightningTime) * 1000.0f;
  const int32_t stepNow = static_cast<int32_t>(e) / 4400;
  if (stepNow != lightningStep_) {
    lightningStep_ = stepNow;
    const float x = static_cast<float>(random_.Int(kScreenW));
    // The volume grows with the wait: with lightningTime 22, it is about 0.2 after 4400 ms and 0.4
    // after 8800 ms.
    PlaySound(kSndHighVoltage, x, 1.0f, lightningMs > 0 ? e / lightningMs : 1.0f);
  }
  if (e <= lightningMs) return;
  lastBricksTimer_ = 0;
  // The leftmost breakable brick of the lowest row that has one. Without one (the last
  // brick went while the paddle was dying) there is nothing to strike, and no thunder.
  int32_t targetColumn = -1, targetRow = -1;
  for (int32_t r = static_cast<int32_t>(working_.rows) - 1; r >= 0 && targetRow < 0; --r) {
    for (int32_t c = 0; c < static_cast<int32_t>(working_.columns); ++c) {
      const int32_t v = working_.At(c, r);
      if (v != 0 && (v < 0 || set_->Kind(v) != kBrickIndestructible)) {
        targetColumn = c;
        targetRow = r;
        break;
      }
    }
  }
  if (targetRow < 0) return;
  StopAllSounds();
  PlaySound(kSndThunder, 0);
  PlaySound(kSndThunder, static_cast<float>(kScreenW));
  PlaySound(kSndThunder, static_cast<float>(kScreenW) / 2, 0.98f);
  StrikeCell(targetColumn, targetRow, 16);
}

void CVGameplay::OnBoardFinished() {
  CVPlayerState& player = CurrentPlayer();
  // Only balls beyond the first pay: three balls give 100.
  bonusBallsLeft_ = ballCount_ > 0 ? (ballCount_ - 1) * 50 : 0;
  if (set_) set_->CountBricks(working_);
  if (working_.occupiedCells == 0)
    bonusAllClear_ = 250;
  else
    player.perfectBricks = false;
  // This bonus and the all-clear one are written only when earned, yet always added below, so both
  // must be zero on entry.
  if (player.perfectBall) bonusPerfectBall_ = 500;
  boardFinished_ = true;
  StopAllSounds();
  PlaySound(kSndChChing, static_cast<float>(kScreenW) / 2);
  score_ += static_cast<uint32_t>(bonusBallsLeft_ + bonusAllClear_ + bonusPerfectBall_);
  const CVGameOptions& options = session_.options;
  // In a set of 20 boards position 19 is the last. With repeatBoards, boardsPlayed must also reach
  // 220, as the integer quotient has to exceed 10.
  bool last = position_ + 1 >= setSize_;
  // With repeat boards the set only ends after ten passes through it.
  if (options.repeatBoards)
    last = last && setSize_ > 0 && player.boardsPlayed / static_cast<uint32_t>(setSize_) > 10;
  if (last && !network_) {
    setFinished_ = true;
    bonusSetPerfectBall_ = player.perfectSet ? 4000 : 0;
    bonusPaddles_ = 250 * std::max(0, player.paddles);
    // Bricks left on this very board have already cleared the flag above, so they cost this bonus
    // too.
    bonusPerfectBricks_ = player.perfectBricks ? 3000 : 0;
    score_ += static_cast<uint32_t>(bonusSetPerfectBall_ + bonusPaddles_ + bonusPerfectBricks_);
  }
}
