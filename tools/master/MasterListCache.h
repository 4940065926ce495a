#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MasterStore.h"

// The listed rooms and the list's text as of one moment, shared by every answer sent from it.
struct MasterListSnapshot {
  std::vector<MasterRoom> rooms;
  std::shared_ptr<const std::string> listText;  // the game's fixed-column room list
  int64_t builtAt = 0;
  // The first second at which a room of the snapshot has expired.
  int64_t validUntil = 0;
};

// Keeps the room list built once and builds it again only when a report changed the rooms
// or a listed room has expired since.
class MasterListCache {
 public:
  explicit MasterListCache(MasterStore& store) : store_(store) {}

  // The list as of `now` (seconds of calendar time).
  std::shared_ptr<const MasterListSnapshot> Get(int64_t now);
  // A report stored or removed a room.
  void Invalidate() { current_.reset(); }

 private:
  MasterStore& store_;
  std::shared_ptr<const MasterListSnapshot> current_;
};
