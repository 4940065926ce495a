#include "frontend/sdl/ZGSDLScreen2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "gfx/ConvertRows.h"
#include "os/Priority.h"

ZGSDLScreen2D::ZGSDLScreen2D(ZGGame* game) : ZGScreen2D(game) {}

ZGSDLScreen2D::~ZGSDLScreen2D() {
  ZGSDLScreen2D::Close();
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int ZGSDLScreen2D::Create(ZGScreenDescription& description, const std::string& title) {
  if (lockCount_ > 0) return 0;
  Trace("CreateWin32Screen2D - Entered Function");
  if (created_) Close();
  const ZGPixelFormat format = PixelFormatForDepth(16);
  if (description.pixelFormat.bitsPerPixel != 16 || description.width <= 0 ||
      description.height <= 0)
    return 0;
  if (!videoInitialised_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      LogF("CreateWin32Screen2D - Failed Creating Window");
      return 0;
    }
    videoInitialised_ = true;
  }
  bool fullScreen = description.fullScreen;
  // A desktop too poor for the picture gets the whole display instead of a window.
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && SDL_BITSPERPIXEL(desktop.format) < 15)
    fullScreen = true;
  title_ = title;
  width_ = description.width;
  height_ = description.height;
  if (!OpenWindow(fullScreen)) {
    LogF("CreateWin32Screen2D - Failed Creating Window");
    Close();
    return 0;
  }
  Trace("CreateWin32Screen2D - Window Created");
  Trace("CreateWin32Screen2D - Opening Windowed Mode");
  Trace("CreateWin32Screen2D - Set Window Position");
  if (!AllocateFrameBuffer(width_, height_, 16)) {
    Close();
    return 0;
  }
  Trace("CreateWin32Screen2D - Created HBITMAP");
  SDL_ShowWindow(window_);
  Trace("CreateWin32Screen2D - Showed Window");
  fullScreen_ = fullScreen;
  pixelFormat_ = format;
  description.pixelFormat = format;
  description.fullScreen = fullScreen;
  created_ = true;
  // A new window starts with the system cursor shown.
  if (systemCursorHidden_) SDL_ShowCursor(SDL_DISABLE);
  Repaint();
  Trace("CreateWin32Screen2D - Exiting Function");
  return 1;
}

bool ZGSDLScreen2D::OpenWindow(bool fullScreen) {
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_,
                             height_, flags);
  if (!window_) return false;
  SDL_SetWindowMinimumSize(window_, width_ / 4, height_ / 4);
  // Blocky pixels when the picture is scaled, as the game's art expects. No vertical sync:
  // the frame loop paces itself and presenting must not wait for the display.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return false;
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               width_, height_);
  return texture_ != nullptr;
}

int ZGSDLScreen2D::Close() {
  FreeAllImages();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  ReleaseFrameBuffer();
  created_ = false;
  return 1;
}

void ZGSDLScreen2D::UploadRect(const ZGRect& r) {
  const SDL_Rect area{r.left, r.top, r.Width(), r.Height()};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) return;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                            size_t(y - r.top) * size_t(pitch));
    convertrows::Rgb555ToXrgb8888(out, FrameRow(y) + r.left, r.Width());
  }
  SDL_UnlockTexture(texture_);
}

int ZGSDLScreen2D::UploadDirtyRects() {
  if (lockCount_ > 0 || !created_ || !texture_) return 0;
  for (const ZGRect& r : GetDirtyRects())
    if (!r.IsEmpty()) UploadRect(r);
  return 1;
}

int ZGSDLScreen2D::BufferUpdate() {
  if (!UploadDirtyRects()) return 0;
  // Nothing changed: the window still shows the right picture.
  if (!GetDirtyRects().empty()) PresentTexture();
  ClearDirtyRects();
  return 1;
}

const char* ZGSDLScreen2D::GetRendererName() const {
  SDL_RendererInfo info;
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
  return info.name;
}

void ZGSDLScreen2D::PresentTexture() {
  if (!renderer_ || !texture_) return;
  const ZGRect picture = GetPictureRect();
  int outW = 0, outH = 0, winW = 0, winH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  SDL_GetWindowSize(window_, &winW, &winH);
  const double fx = winW > 0 ? double(outW) / winW : 1.0, fy = winH > 0 ? double(outH) / winH : 1.0;
  const SDL_Rect dst{int(std::lround(picture.left * fx)), int(std::lround(picture.top * fy)),
                     int(std::lround(picture.Width() * fx)),
                     int(std::lround(picture.Height() * fy))};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void ZGSDLScreen2D::RefreshWindow() {
  if (created_) PresentTexture();
}

namespace {

// The picture's place in a window of the given size: as large as fits with the frame
// buffer's shape kept, centred.
struct PictureArea {
  double x, y, w, h;
};

PictureArea FitPicture(int winW, int winH, int bufW, int bufH) {
  if (winW <= 0 || winH <= 0 || bufW <= 0 || bufH <= 0) return {0, 0, double(bufW), double(bufH)};
  const double scale = std::min(double(winW) / bufW, double(winH) / bufH);
  const double w = bufW * scale, h = bufH * scale;
  return {(winW - w) / 2.0, (winH - h) / 2.0, w, h};
}

}  // namespace

ZGRect ZGSDLScreen2D::GetPictureRect() const {
  int winW = width_, winH = height_;
  if (window_) SDL_GetWindowSize(window_, &winW, &winH);
  const PictureArea a = FitPicture(winW, winH, width_, height_);
  const int32_t left = int32_t(std::lround(a.x)), top = int32_t(std::lround(a.y));
  return {left, int32_t(std::lround(a.x + a.w)), top, int32_t(std::lround(a.y + a.h))};
}

ZGPoint ZGSDLScreen2D::WindowToBuffer(int32_t windowX, int32_t windowY, bool clamp) const {
  int winW = width_, winH = height_;
  if (window_) SDL_GetWindowSize(window_, &winW, &winH);
  const PictureArea a = FitPicture(winW, winH, width_, height_);
  // The window pixel's centre decides which frame-buffer pixel it shows.
  ZGPoint p{int32_t(std::floor((windowX + 0.5 - a.x) * width_ / a.w)),
            int32_t(std::floor((windowY + 0.5 - a.y) * height_ / a.h))};
  if (clamp) {
    p.x = std::clamp(p.x, 0, std::max(0, width_ - 1));
    p.y = std::clamp(p.y, 0, std::max(0, height_ - 1));
  }
  return p;
}

ZGPoint ZGSDLScreen2D::BufferToWindow(ZGPoint position) const {
  int winW = width_, winH = height_;
  if (window_) SDL_GetWindowSize(window_, &winW, &winH);
  const PictureArea a = FitPicture(winW, winH, width_, height_);
  return {int32_t(std::floor(a.x + (position.x + 0.5) * a.w / width_)),
          int32_t(std::floor(a.y + (position.y + 0.5) * a.h / height_))};
}

uint32_t ZGSDLScreen2D::GetWindowID() const {
  return window_ ? SDL_GetWindowID(window_) : 0;
}

int ZGSDLScreen2D::Minimize(bool minimize) {
  if (!window_ || !fullScreen_) return 1;
  if (minimize)
    SDL_MinimizeWindow(window_);
  else
    SDL_RestoreWindow(window_);
  return 1;
}

void ZGSDLScreen2D::SetHighPriority(bool high) {
  if (!SetProcessHighPriority(high))
    LogF("*** Unable to set the process priority to %s", high ? "high" : "normal");
}

void ZGSDLScreen2D::ShowSystemCursor(bool show) {
  if (show == !systemCursorHidden_) return;
  systemCursorHidden_ = !show;
  if (videoInitialised_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void ZGSDLScreen2D::SetCursorPos(ZGPoint position) {
  if (!window_) return;
  const ZGPoint w = BufferToWindow(position);
  SDL_WarpMouseInWindow(window_, w.x, w.y);
}

void ZGSDLScreen2D::GetCursorPos(ZGPoint& position) {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  position = WindowToBuffer(x, y);
}
