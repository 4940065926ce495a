#include "frontend/sdl/ZGSDLScreen2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Log.h"
#include "frontend/sdl/WindowIcon.h"
#include "os/Priority.h"

ZGSDLScreen2D::ZGSDLScreen2D(ZGGame* game) : ZGScreen2D(game) {}

ZGSDLScreen2D::~ZGSDLScreen2D() {
  // Named with its class because virtual dispatch does not reach further derived classes from a
  // destructor. The window must go before the video subsystem, which stays up between Close and a
  // later Create.
  ZGSDLScreen2D::Close();
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int ZGSDLScreen2D::Create(ZGScreenDescription& description, const std::string& title) {
  if (lockCount_ > 0) return 0;
  Trace("CreateWin32Screen2D - Entered Function");
  if (created_) Close();
  const ZGPixelFormat format = PixelFormatForDepth(16);
  // An earlier screen is already closed at this point, so a refused description leaves none.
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
  // Set before OpenWindow, which sizes the window and the scaling maps from these members.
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
  // The window is created hidden and shown only now that its frame buffer exists.
  SDL_ShowWindow(window_);
  Trace("CreateWin32Screen2D - Showed Window");
  fullScreen_ = fullScreen;
  pixelFormat_ = format;
  // The caller's description is updated to what was really set up, which may be full screen
  // without having been asked for.
  description.pixelFormat = format;
  description.fullScreen = fullScreen;
  // UploadDirtyRects refuses to work until this is set, so it comes before the repaint.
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
  // The window's own surface, not one made from an OpenGL texture: SDL would otherwise probe
  // OpenGL (loading the 3D driver) to decide. SDL_FRAMEBUFFER_ACCELERATION in the
  // environment still wins.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_,
                             height_, flags);
  if (!window_) return false;
  SetWindowIcon();
  // A quarter of the picture each way: 640 by 480 may shrink to 160 by 120.
  SDL_SetWindowMinimumSize(window_, width_ / 4, height_ / 4);
  // A new window's surface could have the old one's address, size and format, and Surface would
  // then keep maps made for another frame-buffer size.
  surface_ = nullptr;
  wholeWindowStale_ = true;
  // On failure the window may still exist; Create then closes it.
  return Surface() != nullptr;
}

void ZGSDLScreen2D::SetWindowIcon() {
  const ZGWindowIconPixels icon = WindowIconPixels();
  // SDL only reads the pixels (and copies them for the window).
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba), icon.size, icon.size, 32,
                                         icon.size * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

int ZGSDLScreen2D::Close() {
  FreeAllImages();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  // The surface belongs to the window and went with it, so it is not freed here.
  surface_ = nullptr;
  updated_.clear();
  ReleaseFrameBuffer();
  created_ = false;
  return 1;
}

SDL_Surface* ZGSDLScreen2D::Surface() {
  if (!window_) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || !surface->format) return nullptr;
  const int bytes = surface->format->BytesPerPixel;
  if (bytes != 2 && bytes != 4) return nullptr;
  if (surface == surface_ && surface->w == surfaceW_ && surface->h == surfaceH_ &&
      surface->format->format == surfaceFormat_)
    return surface;
  surface_ = surface;
  presentPeriodMs_ = 0.0;  // a new window or mode may sit on another display
  surfaceW_ = surface->w;
  surfaceH_ = surface->h;
  if (surface->format->format != surfaceFormat_ || pixelOf555_.empty()) {
    surfaceFormat_ = surface->format->format;
    pixelOf555_.resize(32768);
    for (uint32_t c = 0; c < 32768; ++c) {
      auto expand = [](uint32_t v) { return static_cast<Uint8>((v << 3) | (v >> 2)); };
      pixelOf555_[c] = SDL_MapRGB(surface->format, expand((c >> 10) & 31), expand((c >> 5) & 31),
                                  expand(c & 31));
    }
    // A surface with 8-bit channels is converted by arithmetic, several pixels a step.
    const SDL_PixelFormat* f = surface->format;
    layout8888_.reset();
    if (f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0)
      layout8888_ = ZGPixelLayout8888{f->Rshift, f->Gshift, f->Bshift, f->Amask};
  }
  // Nearest-neighbour maps between surface and frame-buffer pixels, as WindowToBuffer maps.
  const ZGRect picture = GetPictureRect();
  int winW = surfaceW_, winH = surfaceH_;
  SDL_GetWindowSize(window_, &winW, &winH);
  const double fx = winW > 0 ? double(surfaceW_) / winW : 1.0;
  const double fy = winH > 0 ? double(surfaceH_) / winH : 1.0;
  // source: the buffer line each surface line shows (-1 on the bars); first[b]: the first
  // surface line showing buffer line b or a later one, first[size] one past the last shown
  // line, so the surface lines of buffer lines [t, b) are [first[t], first[b]).
  auto makeMap = [](std::vector<int32_t>& source, std::vector<int32_t>& first, int surfaceSize,
                    int bufferSize, double start, double size) {
    source.assign(size_t(surfaceSize), -1);
    first.assign(size_t(bufferSize) + 1, 0);
    int32_t end = 0;
    for (int32_t i = 0; i < surfaceSize && size > 0.0; ++i) {
      const auto b = static_cast<int32_t>(std::floor((i + 0.5 - start) * bufferSize / size));
      if (b < 0 || b >= bufferSize) continue;
      source[size_t(i)] = b;
      end = i + 1;
    }
    int32_t i = 0;
    for (int32_t b = 0; b <= bufferSize; ++b) {
      while (i < end && source[size_t(i)] < b) ++i;
      first[size_t(b)] = i;
    }
  };
  makeMap(sourceColumn_, firstColumn_, surfaceW_, width_, picture.left * fx, picture.Width() * fx);
  makeMap(sourceRow_, firstRow_, surfaceH_, height_, picture.top * fy, picture.Height() * fy);
  wholeWindowStale_ = true;
  return surface;
}

void ZGSDLScreen2D::ConvertRect(SDL_Surface* surface, const ZGRect& r) {
  const ZGRect clipped{std::max(0, r.left), std::min(width_, r.right), std::max(0, r.top),
                       std::min(height_, r.bottom)};
  if (clipped.IsEmpty()) return;
  const int32_t left = firstColumn_[size_t(clipped.left)];
  const int32_t right = firstColumn_[size_t(clipped.right)];
  const int32_t top = firstRow_[size_t(clipped.top)];
  const int32_t bottom = firstRow_[size_t(clipped.bottom)];
  if (left >= right || top >= bottom) return;
  const int bytes = surface->format->BytesPerPixel;
  // An unscaled picture needs no column map.
  const bool unscaled =
      right - left == clipped.Width() && sourceColumn_[size_t(left)] == clipped.left;
  for (int32_t y = top; y < bottom; ++y) {
    auto* line = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
    // A window taller than the picture shows each buffer line on several surface lines:
    // the line above has the same pixels.
    if (y > top && sourceRow_[size_t(y)] == sourceRow_[size_t(y) - 1]) {
      std::memcpy(line + size_t(left) * size_t(bytes), line - surface->pitch + left * bytes,
                  size_t(right - left) * size_t(bytes));
      continue;
    }
    const uint16_t* in = FrameRow(sourceRow_[size_t(y)]);
    if (bytes == 4 && unscaled) {
      auto* out = reinterpret_cast<uint32_t*>(line) + left;
      const uint16_t* from = in + clipped.left;
      if (layout8888_)
        ConvertRow555To8888(from, out, size_t(right - left), *layout8888_);
      else
        for (int32_t i = 0; i < right - left; ++i) out[i] = pixelOf555_[from[i] & 0x7FFF];
    } else if (bytes == 4 && layout8888_) {
      // The buffer's part of the line converted once, then spread over the wider line.
      const size_t width = size_t(clipped.Width());
      if (scaledLine_.size() < width) scaledLine_.resize(width);
      ConvertRow555To8888(in + clipped.left, scaledLine_.data(), width, *layout8888_);
      auto* out = reinterpret_cast<uint32_t*>(line);
      const uint32_t* converted = scaledLine_.data() - clipped.left;
      for (int32_t x = left; x < right; ++x) out[x] = converted[sourceColumn_[size_t(x)]];
    } else if (bytes == 4) {
      auto* out = reinterpret_cast<uint32_t*>(line);
      for (int32_t x = left; x < right; ++x)
        out[x] = pixelOf555_[in[sourceColumn_[size_t(x)]] & 0x7FFF];
    } else {
      auto* out = reinterpret_cast<uint16_t*>(line);
      for (int32_t x = left; x < right; ++x)
        out[x] = static_cast<uint16_t>(pixelOf555_[in[sourceColumn_[size_t(x)]] & 0x7FFF]);
    }
  }
  updated_.push_back({left, right, top, bottom});
}

int ZGSDLScreen2D::UploadDirtyRects() {
  if (lockCount_ > 0 || !created_ || !window_) return 0;
  // Called before wholeWindowStale_ is tested, since it may set that flag.
  SDL_Surface* surface = Surface();
  if (!surface) return 0;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return 0;
  if (wholeWindowStale_) {
    // Clears the bars, which no frame-buffer pixel covers.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    updated_.clear();
    ConvertRect(surface, {0, width_, 0, height_});
    // Replaces the area ConvertRect recorded, which leaves out the bars, with the whole surface.
    updated_.assign(1, {0, surfaceW_, 0, surfaceH_});
    wholeWindowStale_ = false;
    wholeWindowShown_ = true;  // shown at once (a new window, an expose)
  } else {
    for (const ZGRect& r : GetDirtyRects())
      if (!r.IsEmpty()) ConvertRect(surface, r);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return 1;
}

double ZGSDLScreen2D::NowMs() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

double ZGSDLScreen2D::PresentPeriodMs() const {
  SDL_DisplayMode mode;
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 && mode.refresh_rate >= 24 &&
      mode.refresh_rate <= 500)
    return 1000.0 / mode.refresh_rate;
  return 1000.0 / kDefaultRefreshRate;
}

void ZGSDLScreen2D::PresentUploaded() {
  if (!window_ || updated_.empty()) return;
  // The window is updated at the display's pace, one picture a refresh at steady times,
  // however the 10 ms frames fall: parts drawn in between wait for the next refresh, when
  // the platform's wait wakes to present them (see MsUntilNextPresent).
  const double now = NowMs();
  if (nextPresentMs_ > 0.0 && now < nextPresentMs_ && !wholeWindowShown_) return;
  if (presentPeriodMs_ <= 0.0) presentPeriodMs_ = PresentPeriodMs();
  const double period = presentPeriodMs_;
  // On time, the schedule goes on; after a pause (nothing to show, a slow frame) it starts
  // again from now.
  nextPresentMs_ = (nextPresentMs_ > 0.0 && now - nextPresentMs_ < period) ? nextPresentMs_ + period
                                                                            : now + period;
  wholeWindowShown_ = false;
  std::vector<SDL_Rect> rects;
  rects.reserve(updated_.size());
  for (const ZGRect& r : updated_) rects.push_back({r.left, r.top, r.Width(), r.Height()});
  updated_.clear();
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

double ZGSDLScreen2D::MsUntilNextPresent() const {
  if (!window_ || updated_.empty()) return -1.0;
  return std::max(0.0, nextPresentMs_ - NowMs());
}

void ZGSDLScreen2D::PresentIfDue() {
  if (lockCount_ == 0) PresentUploaded();
}

int ZGSDLScreen2D::BufferUpdate() {
  if (!UploadDirtyRects()) return 0;
  // Nothing changed: the window still shows the right picture.
  PresentUploaded();
  // Reached only after a successful upload; after a failed one the rectangles stay for the next
  // try. Clearing is right even if the presentation was put off, since updated_ then holds the
  // areas.
  ClearDirtyRects();
  return 1;
}

const char* ZGSDLScreen2D::GetRendererName() const {
  return "window surface";
}

void ZGSDLScreen2D::RefreshWindow() {
  if (!created_ || !window_) return;
  // If the upload cannot run now, for instance during a lock, the flag stays set and the next
  // BufferUpdate redraws everything.
  wholeWindowStale_ = true;
  if (UploadDirtyRects()) PresentUploaded();
}

namespace {

// The picture's place in a window of the given size: as large as fits with the frame
// buffer's shape kept, centred.
struct PictureArea {
  double x, y, w, h;
};

PictureArea FitPicture(int winW, int winH, int bufW, int bufH) {
  // Without this, an empty buffer would mean dividing by zero, and an empty window would give a
  // picture of no size for WindowToBuffer to divide by.
  if (winW <= 0 || winH <= 0 || bufW <= 0 || bufH <= 0) return {0, 0, double(bufW), double(bufH)};
  // The tighter direction decides: 640 by 480 in a 1000 by 600 window gives min(1.5625, 1.25) =
  // 1.25, so 800 by 600 with a bar of 100 on the left and right.
  const double scale = std::min(double(winW) / bufW, double(winH) / bufH);
  const double w = bufW * scale, h = bufH * scale;
  return {(winW - w) / 2.0, (winH - h) / 2.0, w, h};
}

}  // namespace

ZGRect ZGSDLScreen2D::GetPictureRect() const {
  // Without a window the buffer's own size stands in, which gives a scale of 1.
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
  // Positions on the bars lie outside the buffer: with a bar of 100 and a scale of 1.25, window x
  // 99 gives -1 and is moved to 0. Unclamped, the caller can tell that the bar was hit.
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
  // Aims at the centre of the buffer pixel: with the same bar and scale, x 0 goes to 100 and x 639
  // to 899.
  return {int32_t(std::floor(a.x + (position.x + 0.5) * a.w / width_)),
          int32_t(std::floor(a.y + (position.y + 0.5) * a.h / height_))};
}

uint32_t ZGSDLScreen2D::GetWindowID() const {
  return window_ ? SDL_GetWindowID(window_) : 0;
}

int ZGSDLScreen2D::Minimize(bool minimize) {
  // A windowed screen is left as it is, and that still counts as success.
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
  // Remembered even before video has started; Create then applies a hidden cursor to the new
  // window.
  systemCursorHidden_ = !show;
  if (videoInitialised_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void ZGSDLScreen2D::SetCursorPos(ZGPoint position) {
  if (!window_) return;
  const ZGPoint w = BufferToWindow(position);
  // SDL reports the warp as mouse motion, so the new position also comes back through the event
  // queue.
  SDL_WarpMouseInWindow(window_, w.x, w.y);
}

void ZGSDLScreen2D::GetCursorPos(ZGPoint& position) {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  position = WindowToBuffer(x, y);
}
