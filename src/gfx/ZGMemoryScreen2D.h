#pragma once
#include <cstdint>
#include <vector>

#include "gfx/ZGScreen2D.h"

// A screen without a window, for headless runs and tests. BufferUpdate copies the dirty
// rectangles of the frame buffer into a second buffer that stands for the window, so a
// screenshot shows what a player would see.
class ZGMemoryScreen2D : public ZGScreen2D {
 public:
  explicit ZGMemoryScreen2D(ZGGame* game = nullptr);
  ~ZGMemoryScreen2D() override;

  int Create(ZGScreenDescription& description, const std::string& title) override;
  int Close() override;
  int BufferUpdate() override;
  int Minimize(bool minimize) override;
  void SetHighPriority(bool high) override;
  void ShowSystemCursor(bool show) override;
  void SetCursorPos(ZGPoint position) override;
  void GetCursorPos(ZGPoint& position) override;

  // What the window shows: the frame buffer as of the last BufferUpdate, dirty areas only.
  ZGLockInfo GetPresented();
  // The rectangles the last BufferUpdate transferred and how many updates have run.
  const std::vector<ZGRect>& GetLastPresentedRects() const { return lastPresented_; }
  int32_t GetPresentCount() const { return presentCount_; }
  bool IsMinimized() const { return minimized_; }
  bool IsHighPriority() const { return highPriority_; }

 private:
  std::vector<uint8_t> window_;
  std::vector<ZGRect> lastPresented_;
  int32_t presentCount_ = 0;
  ZGPoint cursor_;
  bool minimized_ = false;
  bool highPriority_ = false;
};
