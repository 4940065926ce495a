// The software renderer against SDL's own blitter on the same 16-bit 5-5-5 surfaces, and the
// present path (dirty rectangles converted and uploaded) against a full-frame upload.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "frontend/sdl/ZGSDLScreen2D.h"
#include "gfx/ZGMemoryScreen2D.h"

namespace {

// Runs each drawing operation twice, once through the game's memory screen and once through SDL,
// on the same pixels at the same position, so each pair of results can be compared directly. The
// drawing half shares one Surfaces object, whose sprite settings carry over from one SDL benchmark
// to the next. The presenting half shares one window and feeds it dirty rectangles, either four
// small ones or the full frame. Without a window those benchmarks report themselves as skipped.
constexpr int kSprite = 128;
constexpr int kX = 200, kY = 150;

// One frame buffer shared by our screen and an SDL surface over the same memory, and one
// sprite shared the same way (a quarter of its pixels are the colour key 0).
struct Surfaces {
  Surfaces() {
    ZGScreenDescription description;
    screen.Create(description, "bench");
    // The lock is taken only to learn the buffer's pointer, size and pitch. The SDL surface goes
    // on using that pointer after the unlock, so the screen must keep its buffer in place while
    // `frame` exists.
    ZGLockInfo info;
    screen.Lock(info);
    frame = SDL_CreateRGBSurfaceWithFormatFrom(info.pixels, info.width, info.height, 16, info.pitch,
                                               SDL_PIXELFORMAT_RGB555);
    screen.Unlock();
    auto image = std::make_unique<ZGImage>();
    image->width = image->height = kSprite;
    image->pixels.resize(kSprite * kSprite);
    // The key falls on diagonal runs of 4 by 4 blocks, those where the block column plus the block
    // row is a multiple of 4. Other pixels get 0x0421, the lowest bit of each colour channel, so
    // none of them can be 0 by chance. Pixel (4, 0), for example, is 148 | 0x0421 = 0x04B5.
    for (int y = 0; y < kSprite; ++y)
      for (int x = 0; x < kSprite; ++x)
        image->pixels[y * kSprite + x] =
            ((x / 4 + y / 4) % 4 == 0) ? 0 : uint16_t((x * 37 + y * 101) & 0x7FFF) | 0x0421;
    // Has to come before the image is moved into the screen. Moving the unique_ptr leaves the
    // pixel vector where it is, so the surface still points at the same memory afterwards.
    sprite = SDL_CreateRGBSurfaceWithFormatFrom(image->pixels.data(), kSprite, kSprite, 16,
                                                kSprite * 2, SDL_PIXELFORMAT_RGB555);
    screen.AddImage(std::move(image), handle);
  }
  // SDL does not own the pixels of surfaces made from existing memory, so this frees only the
  // surface headers. It runs before the `screen` member is destroyed.
  ~Surfaces() {
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(frame);
  }
  // Sets colour key, alpha and blend mode together because the sprite is shared: anything left out
  // would keep the value of the benchmark before. At alpha 255 blending is turned off, which makes
  // the blit a plain copy instead of a blend at full strength.
  void PrepareSprite(bool keyed, int alpha) {
    SDL_SetColorKey(sprite, keyed ? SDL_TRUE : SDL_FALSE, 0);
    SDL_SetSurfaceAlphaMod(sprite, Uint8(alpha));
    SDL_SetSurfaceBlendMode(sprite, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }
  ZGMemoryScreen2D screen;
  SDL_Surface* frame = nullptr;
  SDL_Surface* sprite = nullptr;
  ZGImageHandle handle = kNoImage;
};

Surfaces& Shared() {
  // Built on the first call, which each benchmark makes before its timed loop, so the setup is not
  // measured.
  static Surfaces s;
  return s;
}

void BM_Clear_Ours(benchmark::State& state) {
  Surfaces& s = Shared();
  for (auto _ : state) s.screen.FillRect({0, 640, 0, 480}, ZGColor::FromRGBA(16, 32, 64));
  // Counting pixels as items turns the result into pixels per second, 307200 for each clear.
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
void BM_Clear_SDL(benchmark::State& state) {
  Surfaces& s = Shared();
  // The colour is converted once, outside the loop, so only the fill is timed.
  const Uint32 c = SDL_MapRGB(s.frame->format, 16, 32, 64);
  for (auto _ : state) SDL_FillRect(s.frame, nullptr, c);
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}

void BM_BlitOpaque_Ours(benchmark::State& state) {
  Surfaces& s = Shared();
  for (auto _ : state) s.screen.BlitImage(s.handle, kX, kY, 0, 0, -1, -1, false);
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}
void BM_BlitOpaque_SDL(benchmark::State& state) {
  Surfaces& s = Shared();
  s.PrepareSprite(false, 255);
  for (auto _ : state) {
    // SDL_BlitSurface writes the clipped rectangle back into `at`, so it is made afresh for each
    // blit.
    SDL_Rect at{kX, kY, kSprite, kSprite};
    SDL_BlitSurface(s.sprite, nullptr, s.frame, &at);
  }
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

void BM_BlitKeyed_Ours(benchmark::State& state) {
  Surfaces& s = Shared();
  for (auto _ : state) s.screen.BlitImage(s.handle, kX, kY, 0, 0, -1, -1, true);
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}
void BM_BlitKeyed_SDL(benchmark::State& state) {
  Surfaces& s = Shared();
  s.PrepareSprite(true, 255);
  for (auto _ : state) {
    SDL_Rect at{kX, kY, kSprite, kSprite};
    SDL_BlitSurface(s.sprite, nullptr, s.frame, &at);
  }
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

void BM_BlitAlpha_Ours(benchmark::State& state) {
  Surfaces& s = Shared();
  for (auto _ : state) s.screen.BlitImageAlpha(s.handle, kX, kY, 0, 0, -1, -1, 128, false);
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}
void BM_BlitAlpha_SDL(benchmark::State& state) {
  Surfaces& s = Shared();
  // Alpha 128 switches blending on, and as 5-5-5 pixels carry no alpha of their own, this is the
  // only source of transparency: about half sprite, half background.
  s.PrepareSprite(false, 128);
  for (auto _ : state) {
    SDL_Rect at{kX, kY, kSprite, kSprite};
    SDL_BlitSurface(s.sprite, nullptr, s.frame, &at);
  }
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

void BM_BlitAlphaKeyed_Ours(benchmark::State& state) {
  Surfaces& s = Shared();
  for (auto _ : state) s.screen.BlitImageAlpha(s.handle, kX, kY, 0, 0, -1, -1, 128, true);
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}
void BM_BlitAlphaKeyed_SDL(benchmark::State& state) {
  Surfaces& s = Shared();
  // Here the colour key and the blend apply together: key pixels are skipped and the rest are
  // mixed at alpha 128.
  s.PrepareSprite(true, 128);
  for (auto _ : state) {
    SDL_Rect at{kX, kY, kSprite, kSprite};
    SDL_BlitSurface(s.sprite, nullptr, s.frame, &at);
  }
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

BENCHMARK(BM_Clear_Ours);
BENCHMARK(BM_Clear_SDL);
BENCHMARK(BM_BlitOpaque_Ours);
BENCHMARK(BM_BlitOpaque_SDL);
BENCHMARK(BM_BlitKeyed_Ours);
BENCHMARK(BM_BlitKeyed_SDL);
BENCHMARK(BM_BlitAlpha_Ours);
BENCHMARK(BM_BlitAlpha_SDL);
BENCHMARK(BM_BlitAlphaKeyed_Ours);
BENCHMARK(BM_BlitAlphaKeyed_SDL);

// --- Presenting: needs a window (run under Xvfb, or SDL_VIDEODRIVER=offscreen) ---

ZGSDLScreen2D* Window() {
  // Creation is tried once per process and its result is kept, even a failure. After a failed
  // Create the pointer stays null and each presenting benchmark skips.
  static std::unique_ptr<ZGSDLScreen2D> screen = [] {
    auto s = std::make_unique<ZGSDLScreen2D>(nullptr);
    ZGScreenDescription description;
    if (!s->Create(description, "Corvent")) return std::unique_ptr<ZGSDLScreen2D>();
    return s;
  }();
  return screen.get();
}

// A typical frame: a moving ball, the paddle, a falling capsule and the score.
void MarkTypicalFrame(ZGScreen2D& screen) {
  // The rectangles are given as left, right, top, bottom. The four cover 256 + 1600 + 512 + 2400 =
  // 4768 pixels, about 1.6 percent of the frame.
  screen.AddDirtyRect({300, 316, 200, 216}, false);
  screen.AddDirtyRect({250, 350, 440, 456}, false);
  screen.AddDirtyRect({100, 132, 300, 316}, false);
  screen.AddDirtyRect({500, 620, 10, 30}, false);
}

void BM_PresentUploadDirty_Ours(benchmark::State& state) {
  ZGSDLScreen2D* screen = Window();
  if (!screen) return state.SkipWithError("no window");
  // The figures depend on the video driver and the renderer, so the label records both.
  state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + "/" + screen->GetRendererName());
  for (auto _ : state) {
    // Without this the list would carry the rectangles of earlier iterations into the next upload.
    screen->ClearDirtyRects();
    MarkTypicalFrame(*screen);
    screen->UploadDirtyRects();
  }
  // The window is shared, so no marks are left behind for the next benchmark.
  screen->ClearDirtyRects();
}

void BM_PresentUploadFullFrame_Ours(benchmark::State& state) {
  ZGSDLScreen2D* screen = Window();
  if (!screen) return state.SkipWithError("no window");
  state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + "/" + screen->GetRendererName());
  for (auto _ : state) {
    screen->ClearDirtyRects();
    screen->AddDirtyRect({0, 640, 0, 480}, false);
    screen->UploadDirtyRects();
  }
  screen->ClearDirtyRects();
}

// SDL converting the whole 5-5-5 frame into the window surface itself.
void BM_PresentUploadFullFrame_SDL(benchmark::State& state) {
  ZGSDLScreen2D* screen = Window();
  if (!screen) return state.SkipWithError("no window");
  state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + "/" + screen->GetRendererName());
  SDL_Surface* surface = SDL_GetWindowSurface(screen->GetWindow());
  // SDL_ConvertPixels is told to write 640 by 480 pixels and does not know the size of the target,
  // so a smaller surface has to be refused here.
  if (!surface || surface->w < 640 || surface->h < 480) return state.SkipWithError("no surface");
  ZGLockInfo info;
  // Locked once around the whole loop, so the cost of locking is not part of each conversion.
  screen->Lock(info);
  for (auto _ : state)
    SDL_ConvertPixels(640, 480, SDL_PIXELFORMAT_RGB555, info.pixels, info.pitch,
                      surface->format->format, surface->pixels, surface->pitch);
  screen->Unlock();
}

void BM_BufferUpdateTypicalFrame(benchmark::State& state) {
  ZGSDLScreen2D* screen = Window();
  if (!screen) return state.SkipWithError("no window");
  state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + "/" + screen->GetRendererName());
  for (auto _ : state) {
    // This benchmark does not clear the list itself, unlike the upload ones; it marks and then
    // hands the frame to BufferUpdate.
    MarkTypicalFrame(*screen);
    screen->BufferUpdate();
  }
}

void BM_BufferUpdateFullFrame(benchmark::State& state) {
  ZGSDLScreen2D* screen = Window();
  if (!screen) return state.SkipWithError("no window");
  state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + "/" + screen->GetRendererName());
  for (auto _ : state) {
    screen->AddDirtyRect({0, 640, 0, 480}, false);
    screen->BufferUpdate();
  }
}

BENCHMARK(BM_PresentUploadDirty_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentUploadFullFrame_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentUploadFullFrame_SDL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BufferUpdateTypicalFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BufferUpdateFullFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
