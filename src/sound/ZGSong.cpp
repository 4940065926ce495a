/*
 * Plays a tracker module through libxmp, with one context per song. The two loaders hand back a
 * song only when its module is loaded; Start then opens the player, Render pulls samples from it
 * and Stop closes it, keeping the module for another Start. started_ and ended_ decide whether
 * Render asks the player at all.
 */
#include "sound/ZGSong.h"

#include <xmp.h>

#include <cstring>

namespace {
xmp_context Context(void* context) {
  return static_cast<xmp_context>(context);
}
}  // namespace

ZGSong::~ZGSong() {
  // The player is ended before its module is released, and the context goes last.
  Stop();
  xmp_release_module(Context(context_));
  xmp_free_context(Context(context_));
}

std::unique_ptr<ZGSong> ZGSong::LoadFile(const std::string& path) {
  xmp_context context = xmp_create_context();
  if (!context) return nullptr;
  if (xmp_load_module(context, path.c_str()) != 0) {
    xmp_free_context(context);
    return nullptr;
  }
  return std::unique_ptr<ZGSong>(new ZGSong(context));
}

std::unique_ptr<ZGSong> ZGSong::LoadMemory(const void* data, size_t size) {
  xmp_context context = xmp_create_context();
  if (!context) return nullptr;
  if (!data || size == 0 ||
      xmp_load_module_from_memory(context, data, static_cast<long>(size)) != 0) {
    xmp_free_context(context);
    return nullptr;
  }
  return std::unique_ptr<ZGSong>(new ZGSong(context));
}

bool ZGSong::Start(int32_t rate) {
  Stop();
  if (xmp_start_player(Context(context_), rate, 0) != 0) return false;
  // Forget what a previous run left in the buffering of xmp_play_buffer.
  xmp_play_buffer(Context(context_), nullptr, 0, 0);
  started_ = true;
  ended_ = false;
  return true;
}

void ZGSong::Stop() {
  if (!started_) return;
  xmp_end_player(Context(context_));
  started_ = false;
}

bool ZGSong::Render(int16_t* out, int32_t frames) {
  // Two channels of two bytes each: 512 frames take 2048 bytes.
  const size_t bytes = static_cast<size_t>(frames) * 2 * sizeof(int16_t);
  if (!started_ || ended_) {
    std::memset(out, 0, bytes);
    return false;
  }
  // Cleared first, so whatever the player leaves unwritten is silence.
  std::memset(out, 0, bytes);
  // A loop limit of 1 ends the module the first time it would start over.
  if (xmp_play_buffer(Context(context_), out, static_cast<int>(bytes), 1) != 0) ended_ = true;
  return !ended_;
}
