#pragma once
#include <cstdint>
#include <string>

#include "gfx/ZGPixelFormat.h"
#include "util/ZGGeometry.h"

class ZGGame;

// What Create asks for. Create writes the format it settled on back into it.
struct ZGScreenDescription {
  int32_t width = 640;
  int32_t height = 480;
  ZGPixelFormat pixelFormat = PixelFormatForDepth(16);
  bool fullScreen = false;
};

// The frame buffer as Lock hands it out (also the shape of LockImage's answer and of the
// frame loop's transition snapshots): top row first, pitch bytes a row.
struct ZGLockInfo {
  int32_t bytesPerPixel = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  uint8_t* pixels = nullptr;
};

// The program's single window: its lifecycle, cursor, full-screen switch, size, title and
// pixel format. Operations return 1 for success and 0 for failure.
class ZGScreen {
 public:
  // The game is the owner the window's close request reaches; it may be null.
  explicit ZGScreen(ZGGame* game) : game_(game) {}
  virtual ~ZGScreen() = default;
  ZGScreen(const ZGScreen&) = delete;
  ZGScreen& operator=(const ZGScreen&) = delete;

  // Opens the window (closing an existing one first, which frees all images) and the frame
  // buffer, then repaints: a new window starts black and wholly dirty. Fails while locked.
  virtual int Create(ZGScreenDescription& description, const std::string& title) = 0;
  // Frees all images, the frame buffer and the window.
  virtual int Close() = 0;
  // Presents the dirty rectangles, then clears the dirty list. Fails while locked.
  virtual int BufferUpdate() = 0;
  // Fills the frame buffer with 0 and makes the whole screen the only dirty rectangle.
  virtual void Repaint() = 0;
  // In full screen only: minimises the window (true) or shows it again without taking the
  // focus (false).
  virtual int Minimize(bool minimize) = 0;
  // Raises the process priority (true) or puts it back to normal (false).
  virtual void SetHighPriority(bool high) = 0;
  // Shows or hides the system cursor; acts only when the state changes.
  virtual void ShowSystemCursor(bool show) = 0;
  // Moves the system cursor to a frame-buffer position.
  virtual void SetCursorPos(ZGPoint position) = 0;
  // The system cursor's position in frame-buffer pixels.
  virtual void GetCursorPos(ZGPoint& position) = 0;
  // Re-creates the window with the same size, format and title and the other full-screen
  // state (every image is freed on the way). True when the new state is the one asked
  // for; then a full-screen switch counts as in progress until EndFullScreenSwitch.
  virtual bool ToggleFullScreen();
  virtual bool IsFullScreen() const { return fullScreen_; }

  // The window manager may report the window losing and regaining the focus while the mode
  // changes; the frame loop ignores a deactivation during the switch and ends the switch
  // at the next activation.
  bool IsFullScreenSwitchInProgress() const { return fullScreenSwitchInProgress_; }
  // How many times the window was made anew (each time every image was dropped and the
  // frame buffer started black): the frame loop loads the pictures again and draws the
  // whole frame when this changes.
  uint32_t GetRemakeCount() const { return remakeCount_; }
  void EndFullScreenSwitch() { fullScreenSwitchInProgress_ = false; }

  ZGGame* GetGame() const { return game_; }
  const std::string& GetTitle() const { return title_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  const ZGPixelFormat& GetPixelFormat() const { return pixelFormat_; }
  bool IsCreated() const { return created_; }
  bool IsSystemCursorHidden() const { return systemCursorHidden_; }
  int32_t GetLockCount() const { return lockCount_; }

 protected:
  ZGGame* game_ = nullptr;
  std::string title_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  ZGPixelFormat pixelFormat_;
  bool fullScreen_ = false;
  bool created_ = false;
  bool systemCursorHidden_ = false;
  int32_t lockCount_ = 0;
  bool fullScreenSwitchInProgress_ = false;
  uint32_t remakeCount_ = 0;
};
