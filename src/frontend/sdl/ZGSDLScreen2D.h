#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/PixelRow555.h"
#include "gfx/ZGScreen2D.h"

struct SDL_Window;
struct SDL_Surface;

// The window screen over SDL2: a window titled after the screen's title whose picture is the
// frame buffer, scaled to the window with its shape kept (bars fill the rest). Windowed mode
// is a resizable window starting at the frame buffer's size; full screen is desktop full
// screen.
//
// The picture goes out through the window's own surface (shared memory on X11), not through
// a renderer: BufferUpdate converts only the dirty rectangles, scaled with nearest
// neighbours, into the surface and updates only those parts of the window. A frame without
// dirty rectangles costs nothing, and no 3D driver is loaded for a 2D picture (a software
// OpenGL driver alone costs some 75 MB and most of a frame's time). SDL falls back to its
// own texture path where a video driver has no window surfaces.
//
// Window and frame-buffer positions differ by that scaling; the event translation maps mouse
// positions with WindowToBuffer, and SetCursorPos maps the other way.
class ZGSDLScreen2D : public ZGScreen2D {
 public:
  explicit ZGSDLScreen2D(ZGGame* game);
  ~ZGSDLScreen2D() override;

  int Create(ZGScreenDescription& description, const std::string& title) override;
  int Close() override;
  int BufferUpdate() override;
  int Minimize(bool minimize) override;
  void SetHighPriority(bool high) override;
  void ShowSystemCursor(bool show) override;
  void SetCursorPos(ZGPoint position) override;
  void GetCursorPos(ZGPoint& position) override;

  // A window position (as SDL mouse events report it) in frame-buffer pixels. Positions on
  // the bars lie outside 0..width-1 / 0..height-1 unless clamp is set.
  ZGPoint WindowToBuffer(int32_t windowX, int32_t windowY, bool clamp = false) const;
  // The window position that shows the given frame-buffer pixel (its centre).
  ZGPoint BufferToWindow(ZGPoint position) const;
  // Where the picture sits in the window, in window coordinates.
  ZGRect GetPictureRect() const;
  // The two halves of BufferUpdate: convert the dirty rectangles into the window surface
  // (the dirty list stays), and show the converted parts in the window.
  int UploadDirtyRects();
  void PresentUploaded();
  // How long until converted parts that wait for the display's next refresh may be shown;
  // -1 when none wait. The platform's wait for events ends then and calls PresentIfDue.
  double MsUntilNextPresent() const;
  void PresentIfDue();
  // How the picture reaches the window ("window surface").
  const char* GetRendererName() const;
  // Shows the whole picture again (after an expose or a size change of the window); the
  // frame buffer and the dirty list are left alone.
  void RefreshWindow();

  SDL_Window* GetWindow() const { return window_; }
  uint32_t GetWindowID() const;

 private:
  bool OpenWindow(bool fullScreen);
  // Gives the window the program's icon (WindowIcon.h).
  void SetWindowIcon();
  // The window's surface, with the pixel table and the scaling maps made for its format
  // and size; null when the window has none.
  SDL_Surface* Surface();
  void ConvertRect(SDL_Surface* surface, const ZGRect& r);
  double NowMs() const;
  // One refresh of the window's display.
  double PresentPeriodMs() const;

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's, not owned
  int surfaceW_ = 0;
  int surfaceH_ = 0;
  uint32_t surfaceFormat_ = 0;
  bool wholeWindowStale_ = true;  // bars and picture must be painted in full
  bool videoInitialised_ = false;
  std::vector<uint32_t> pixelOf555_;   // 32768 frame-buffer colours in the surface's format
  std::optional<ZGPixelLayout8888> layout8888_;  // the surface's channels, when 8 bits each
  std::vector<uint32_t> scaledLine_;  // one converted buffer line of a scaled picture
  std::vector<int32_t> sourceColumn_;  // per surface column: frame-buffer column, or -1
  std::vector<int32_t> sourceRow_;     // per surface row: frame-buffer row, or -1
  std::vector<int32_t>
      firstColumn_;                // per frame-buffer column (and one past): first surface column
  std::vector<int32_t> firstRow_;  // the same for rows
  std::vector<ZGRect> updated_;    // surface rectangles converted, not yet shown
  // The refresh rate assumed where the display does not tell its own.
  static constexpr int kDefaultRefreshRate = 60;
  double nextPresentMs_ = 0.0;    // when the next picture may go to the window
  double presentPeriodMs_ = 0.0;  // the display's refresh, found at the first present
  bool wholeWindowShown_ = false;
};
