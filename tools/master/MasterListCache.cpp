#include "MasterListCache.h"

#include <limits>

#include "net/ZGRoomList.h"

std::shared_ptr<const MasterListSnapshot> MasterListCache::Get(int64_t now) {
  // A clock set back could make a stored room look newer than the snapshot: rebuild then too.
  if (current_ && now >= current_->builtAt && now < current_->validUntil) return current_;
  auto snapshot = std::make_shared<MasterListSnapshot>();
  snapshot->rooms = store_.List(now);
  std::vector<ZGListedRoom> rooms;
  rooms.reserve(snapshot->rooms.size());
  int64_t oldest = std::numeric_limits<int64_t>::max();
  for (const MasterRoom& entry : snapshot->rooms) {
    rooms.push_back(entry.room);
    if (entry.lastSeen < oldest) oldest = entry.lastSeen;
  }
  snapshot->listText = std::make_shared<const std::string>(FormatRoomList(rooms));
  snapshot->builtAt = now;
  // A room is listed while now - lastSeen <= the expiry time.
  snapshot->validUntil =
      rooms.empty() ? std::numeric_limits<int64_t>::max() : oldest + store_.ExpireSeconds() + 1;
  current_ = std::move(snapshot);
  return current_;
}
