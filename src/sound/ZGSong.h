#pragma once
#include <cstdint>
#include <memory>
#include <string>

// One tracker module (".mod", ".s3m", ".xm") loaded into its own player, rendering 16-bit
// stereo once from the start to its end. Start and Stop belong to the thread that owns the
// song; Render to the one thread that mixes it while it is started.
class ZGSong {
 public:
  ~ZGSong();
  ZGSong(const ZGSong&) = delete;
  ZGSong& operator=(const ZGSong&) = delete;

  // Null when the file cannot be read or is not a module the player knows.
  static std::unique_ptr<ZGSong> LoadFile(const std::string& path);
  static std::unique_ptr<ZGSong> LoadMemory(const void* data, size_t size);

  // Restarts the module from its beginning at the given output rate.
  bool Start(int32_t rate);
  void Stop();
  // Writes frames of interleaved stereo. Returns false once the module has played to its
  // end: that last buffer holds the end of the music followed by silence, later ones only
  // silence (as does a song that is not started).
  bool Render(int16_t* out, int32_t frames);

 private:
  explicit ZGSong(void* context) : context_(context) {}
  void* context_;  // the player's context
  bool started_ = false;
  bool ended_ = false;
};
