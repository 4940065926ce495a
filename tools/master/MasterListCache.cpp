/*
 * Mirrors the store's listed rooms in two maps that must change together: ordered_ holds the rooms
 * in list order, and byRoom_ finds a room's current key there. Each list request first runs
 * Refresh, which loads the rooms when needed and then drops expired ones from the front; Reported
 * applies single changes between lists. Whatever alters the rooms also resets text_, so ListText
 * joins the lines again only then.
 */
#include "MasterListCache.h"

#include "net/ZGRoomList.h"

void MasterListCache::Put(const MasterRoom& room) {
  const std::string guid = GuidToString(room.room.guid);
  const std::string id = Id(guid, room.room.address);
  // The report time is part of the key, so a new report moves the room; the old entry must go
  // first or the room would be listed twice.
  if (const auto known = byRoom_.find(id); known != byRoom_.end()) {
    ordered_.erase(known->second);
    byRoom_.erase(known);
  }
  Key key{room.lastSeen, guid, room.room.address};
  ordered_[key] = Entry{room, FormatRoomLine(room.room) + "\n"};
  byRoom_.emplace(id, std::move(key));
  text_.reset();
}

void MasterListCache::Refresh(int64_t now) {
  // A clock set back could make stored rooms look newer than `now`: read them again then too.
  if (!loaded_ || now < lastNow_) {
    ordered_.clear();
    byRoom_.clear();
    for (const MasterRoom& room : store_.List(now)) Put(room);
    loaded_ = true;
    // Put resets the text too, but it does not run when the store returns no rooms.
    text_.reset();
  }
  lastNow_ = now;
  // A room is listed while it reported within the expiry time.
  const int64_t oldestListed = now - store_.ExpireSeconds();
  // With `now` at 1000 and an expiry of 300, a room last seen at 700 stays and one at 699 goes.
  while (!ordered_.empty() && std::get<0>(ordered_.begin()->first) < oldestListed) {
    // `key` lies inside the map's node, so byRoom_ is cleaned before that node is erased.
    const Key& key = ordered_.begin()->first;
    byRoom_.erase(Id(std::get<1>(key), std::get<2>(key)));
    ordered_.erase(ordered_.begin());
    text_.reset();
  }
}

std::shared_ptr<const std::string> MasterListCache::ListText(int64_t now) {
  Refresh(now);
  if (text_) return text_;
  // The same text as FormatRoomList of the rooms, from the lines kept.
  std::string head = FormatRoomList({});
  // The empty list's head holds its count as ",0,"; with 12 rooms that becomes ",12,".
  head.replace(head.find(",0,"), 3, "," + std::to_string(ordered_.size()) + ",");
  size_t size = head.size();
  for (const auto& [key, entry] : ordered_) size += entry.line.size();
  std::string text;
  text.reserve(size);
  text += head;
  for (const auto& [key, entry] : ordered_) text += entry.line;
  text_ = std::make_shared<const std::string>(std::move(text));
  return text_;
}

std::vector<MasterRoom> MasterListCache::Rooms(int64_t now) {
  Refresh(now);
  std::vector<MasterRoom> rooms;
  rooms.reserve(ordered_.size());
  for (const auto& [key, entry] : ordered_) rooms.push_back(entry.room);
  return rooms;
}

void MasterListCache::Reported(const MasterReport& report, const std::string& address,
                               int64_t now) {
  if (!loaded_) return;  // read whole at the next list
  if (!report.active) {
    const auto known = byRoom_.find(Id(GuidToString(report.guid), address));
    if (known == byRoom_.end()) return;
    ordered_.erase(known->second);
    byRoom_.erase(known);
    text_.reset();
    return;
  }
  MasterRoom room;
  room.room.guid = report.guid;
  room.room.name = report.name;
  room.room.location = report.location;
  room.room.notes = report.notes;
  room.room.address = address;
  room.room.port = report.port;
  room.room.totalPlayers = report.totalPlayers;
  room.room.onlinePlayers = report.onlinePlayers;
  room.lastSeen = now;
  Put(room);
}
