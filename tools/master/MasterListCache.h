#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "MasterStore.h"

// The listed rooms kept in memory in the list's order (oldest report first), each with its
// line of the list, beside the store that keeps them on disk. A report changes one room's
// line; the list's text is joined again only after a change or when a room has expired, and
// every answer sent from one text shares it.
class MasterListCache {
 public:
  explicit MasterListCache(MasterStore& store) : store_(store) {}

  // The game's fixed-column room list as of `now` (seconds of calendar time).
  std::shared_ptr<const std::string> ListText(int64_t now);
  // The listed rooms as of `now`, oldest report first.
  std::vector<MasterRoom> Rooms(int64_t now);

  // The store took `report` from `address` at `now` (stored, or removed when inactive).
  void Reported(const MasterReport& report, const std::string& address, int64_t now);
  // The store may have changed otherwise: read the rooms from it again.
  void Invalidate() { loaded_ = false; }

 private:
  // The list's order: the time of the last report, then the GUID text, then the address.
  using Key = std::tuple<int64_t, std::string, std::string>;
  struct Entry {
    MasterRoom room;
    std::string line;  // with its line feed
  };
  void Refresh(int64_t now);
  void Put(const MasterRoom& room);
  static std::string Id(const std::string& guid, const std::string& address) {
    return guid + "@" + address;
  }

  MasterStore& store_;
  bool loaded_ = false;
  int64_t lastNow_ = 0;
  std::map<Key, Entry> ordered_;
  std::unordered_map<std::string, Key> byRoom_;  // Id -> key in ordered_
  std::shared_ptr<const std::string> text_;      // null after a change
};
