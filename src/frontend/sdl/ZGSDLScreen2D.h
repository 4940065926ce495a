#pragma once
#include <cstdint>
#include <vector>

#include "gfx/ZGScreen2D.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// The window screen over SDL2: a window titled after the screen's title whose picture is the
// frame buffer, scaled to the window with its shape kept (bars fill the rest). Windowed mode
// is a resizable window starting at the frame buffer's size; full screen is desktop full
// screen. BufferUpdate converts and uploads only the dirty rectangles into one streaming
// texture, then shows the texture.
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
  // The two halves of BufferUpdate: convert and upload the dirty rectangles into the texture
  // (the dirty list stays), and show the texture scaled into the window.
  int UploadDirtyRects();
  void PresentTexture();
  // The renderer SDL picked ("opengl", "software", ...).
  const char* GetRendererName() const;
  // Shows the last presented picture again (after an expose or a size change of the window);
  // the frame buffer and the dirty list are left alone.
  void RefreshWindow();

  SDL_Window* GetWindow() const { return window_; }
  uint32_t GetWindowID() const;

 private:
  bool OpenWindow(bool fullScreen);
  void UploadRect(const ZGRect& r);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool videoInitialised_ = false;
  std::vector<uint32_t> convert_;  // scratch rows for texture formats that need conversion
};
