#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "util/Guid.h"

// One room in the room chooser's list.
struct RoomListEntry {
  ZGGuid guid;
  std::string name;
  std::string location;
  std::string notes;
  std::string internetAddress;  // from the master server's list
  std::string localAddress;     // dotted IPv4 of a room that answered the local search
  uint16_t internetPort = 0;
  uint16_t localPort = 0;
  uint32_t totalPlayers = 0;
  uint32_t onlinePlayers = 0;
  bool hostedHere = false;  // read from this copy's room files
  // The list box row's data: a number that names this entry for as long as it is listed.
  uint32_t id = 0;
};

// The rooms the chooser knows, in insertion order. A room is one GUID: what the local
// search, the master list and the room files say about it is merged into one entry.
class RoomChooserList {
 public:
  // Takes the entry when its GUID is new (true); otherwise updates the listed one (name,
  // location and total players, never below the online players kept; each address and port
  // the newcomer has; hosted-here when either says so; notes and online players keep their
  // values) and returns false.
  bool Add(std::unique_ptr<RoomListEntry> entry);
  RoomListEntry* Find(uint32_t id) const;
  bool Remove(uint32_t id);
  const std::vector<std::unique_ptr<RoomListEntry>>& Entries() const { return entries_; }

  // The list box row: two icon characters, the name column (to 32), the location column
  // (to 49) and the players ("   N/A" for a room hosted here).
  static std::string RowText(const RoomListEntry& entry);
  // The details text of the selected entry (or of none).
  static std::string DetailsText(const RoomListEntry* entry);

 private:
  std::vector<std::unique_ptr<RoomListEntry>> entries_;
  uint32_t nextId_ = 1;
};
