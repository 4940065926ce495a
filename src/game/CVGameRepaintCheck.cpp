// The repaint check of the game object: the frame built from dirty rectangles against a
// full redraw of the same scene.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "base/Systems.h"
#include "game/CVGame.h"
#include "gfx/Screenshot.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ZGEntity2DScene.h"

namespace {

// Faults kept for the caller; later ones are only logged.
constexpr size_t kMaxKeptFaults = 100;

std::string DirtyList(const std::vector<ZGRect>& rects) {
  std::string text;
  for (const ZGRect& r : rects) {
    char one[64];
    std::snprintf(one, sizeof one, "%s%d,%d-%d,%d", text.empty() ? "" : " ", r.left, r.top, r.right,
                  r.bottom);
    text += one;
  }
  return text.empty() ? "none" : text;
}

}  // namespace

void CVGame::CheckRepaint() {
  ZGScreen2D* screen = Systems().screen;
  if (!screen || !scene_) return;
  ZGFrameSnapshot built;
  if (!TakeSnapshot(built) || built.bytesPerPixel != 2) return;
  const std::vector<ZGRect> dirty(screen->GetDirtyRects().begin(), screen->GetDirtyRects().end());

  screen->Repaint();
  scene_->Draw();
  if (showFrameRate_) DrawFrameRate();
  ZGFrameSnapshot full;
  const bool redrawn = TakeSnapshot(full);

  // Put back what the frame built, with its dirty list: the frame goes on as without the check.
  ZGLockInfo info;
  if (screen->Lock(info)) {
    for (int y = 0; y < info.height && y < built.height; ++y)
      std::memcpy(info.pixels + static_cast<size_t>(y) * info.pitch,
                  built.pixels.data() + static_cast<size_t>(y) * built.pitch,
                  static_cast<size_t>(std::min(info.pitch, built.pitch)));
    screen->Unlock();
  }
  screen->ClearDirtyRects();
  for (const ZGRect& r : dirty) screen->AddDirtyRect(r, false);
  if (!redrawn || full.width != built.width || full.height != built.height) return;

  ZGRect differ{built.width, 0, built.height, 0};
  int count = 0;
  for (int y = 0; y < built.height; ++y) {
    const auto* a =
        reinterpret_cast<const uint16_t*>(built.pixels.data() + size_t(y) * built.pitch);
    const auto* b = reinterpret_cast<const uint16_t*>(full.pixels.data() + size_t(y) * full.pitch);
    for (int x = 0; x < built.width; ++x) {
      if (a[x] == b[x]) continue;
      ++count;
      differ.left = std::min(differ.left, x);
      differ.right = std::max(differ.right, x + 1);
      differ.top = std::min(differ.top, y);
      differ.bottom = std::max(differ.bottom, y + 1);
    }
  }
  if (count == 0) return;
  const ZGEntityBaseType* type = scene_->GetType();
  char text[512];
  std::snprintf(text, sizeof text,
                "*** Repaint check: screen %s (%s), frame %llu, rect %d,%d-%d,%d: %d pixels differ "
                "from a full redraw (dirty this frame: %s)",
                type ? type->GetTypeName().c_str() : "?", type ? type->GetClassName().c_str() : "?",
                static_cast<unsigned long long>(frameCount_), differ.left, differ.top, differ.right,
                differ.bottom, count, DirtyList(dirty).c_str());
  Log(text);
  // The two pictures of the first faults, for a look (CORVENT_REPAINT_CHECK_SHOTS names a
  // folder).
  const char* shots = std::getenv("CORVENT_REPAINT_CHECK_SHOTS");
  if (shots && *shots && repaintFaults_.size() < 3) {
    static int written = 0;  // one name a picture pair in the whole process
    const std::string stem = std::string(shots) + "/repaint-" + std::to_string(++written) + "-" +
                             (type ? type->GetTypeName() : "") + "-" + std::to_string(frameCount_);
    for (const auto& [name, frame] :
         {std::pair{"-built.png", &built}, std::pair{"-full.png", &full}}) {
      ZGLockInfo info;
      info.bytesPerPixel = frame->bytesPerPixel;
      info.width = frame->width;
      info.height = frame->height;
      info.pitch = frame->pitch;
      info.pixels = const_cast<uint8_t*>(frame->pixels.data());
      WriteScreenshot(stem + name, info);
    }
  }
  if (repaintFaults_.size() < kMaxKeptFaults) repaintFaults_.emplace_back(text);
}
