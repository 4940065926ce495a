#pragma once
#include "gfx/ZGScreen2D.h"

// Holds the screen's lock for one drawing operation. Valid only for a 16-bit frame buffer.
class ZGFrameLock {
 public:
  explicit ZGFrameLock(ZGScreen2D& screen) : screen_(screen) { locked_ = screen_.Lock(info_) != 0; }
  ~ZGFrameLock() {
    if (locked_) screen_.Unlock();
  }
  ZGFrameLock(const ZGFrameLock&) = delete;
  ZGFrameLock& operator=(const ZGFrameLock&) = delete;

  bool Locked() const { return locked_; }
  bool Usable() const { return locked_ && info_.bytesPerPixel == 2; }
  uint16_t* Row(int32_t y) const {
    return reinterpret_cast<uint16_t*>(info_.pixels + size_t(y) * size_t(info_.pitch));
  }

 private:
  ZGScreen2D& screen_;
  ZGLockInfo info_;
  bool locked_ = false;
};

// Runs op(destination, source row, source column, count) over every row of a plan.
template <class Op>
void ForEachPlanRow(const ZGFrameLock& lock, const ZGBlitPlan& p, bool flipped, Op&& op) {
  const int32_t n = p.clip.Width();
  for (int32_t r = 0; r < p.clip.Height(); ++r) {
    const int32_t srcRow = flipped ? p.flipBase - r : p.srcTop + r;
    op(lock.Row(p.clip.top + r) + p.clip.left, srcRow, p.srcLeft, n);
  }
}
