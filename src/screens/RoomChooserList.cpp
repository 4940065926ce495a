/*
 * Merges what several searches report about a room into one entry per GUID, and formats entries as
 * list rows and details text. The list owns its entries, so a pointer from Find lasts until that
 * entry is removed or the list is destroyed.
 */
#include "screens/RoomChooserList.h"

#include <algorithm>

namespace {

std::string Trim(const std::string& text) {
  // Spaces alone are trimmed, not tabs or line breaks. Text made up of spaces becomes empty.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Cuts `text` to `keep` characters and " ..." when it is longer than `limit`.
std::string Shorten(const std::string& text, size_t keep, size_t limit) {
  // With keep 28 and limit 31, 31 characters stay whole, while 32 become the first 28 and the
  // marker.
  return text.size() > limit ? text.substr(0, keep) + " ..." : text;
}

}  // namespace

bool RoomChooserList::Add(std::unique_ptr<RoomListEntry> entry) {
  if (!entry) return false;
  for (const auto& listed : entries_) {
    if (listed->guid != entry->guid) continue;
    listed->name = entry->name;
    listed->location = entry->location;
    // The online count kept may come from a fresher answer than the newcomer's total (the
    // room's own answer on the local network before the master's older report): a room
    // never lists fewer players than it has online.
    listed->totalPlayers = std::max(entry->totalPlayers, listed->onlinePlayers);
    // An empty address means the newcomer has no word on that route. Address and port change
    // together so they cannot come from different reports.
    if (!entry->internetAddress.empty()) {
      listed->internetAddress = entry->internetAddress;
      listed->internetPort = entry->internetPort;
    }
    if (!entry->localAddress.empty()) {
      listed->localAddress = entry->localAddress;
      listed->localPort = entry->localPort;
    }
    // Once set, the flag stays: a later network report cannot make a room hosted here look remote.
    listed->hostedHere = listed->hostedHere || entry->hostedHere;
    return false;
  }
  // Numbers are not reused after a removal, so an old row's number does not find a newer room.
  entry->id = nextId_++;
  entries_.push_back(std::move(entry));
  return true;
}

RoomListEntry* RoomChooserList::Find(uint32_t id) const {
  for (const auto& entry : entries_) {
    if (entry->id == id) return entry.get();
  }
  return nullptr;
}

bool RoomChooserList::Remove(uint32_t id) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if ((*it)->id == id) {
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

std::string RoomChooserList::RowText(const RoomListEntry& entry) {
  std::string row;
  // A merged room may have both addresses. Hosted-here wins, then the local network; DetailsText
  // tests in the same order, so both describe the same connection.
  if (entry.hostedHere) {
    row = {static_cast<char>(220), static_cast<char>(221)};
  } else if (!entry.localAddress.empty()) {
    row = {static_cast<char>(224), static_cast<char>(225)};
  } else {
    row = {static_cast<char>(222), static_cast<char>(223)};
  }
  row += Shorten(Trim(entry.name), 28, 31);
  // Padding first and then cutting starts the next column at 32 however short the name is; resize
  // alone would fill with null characters.
  row += std::string(40, ' ');
  row.resize(32);
  row += Shorten(Trim(entry.location), 16, 19);
  row += std::string(40, ' ');
  row.resize(49);
  if (entry.hostedHere) {
    row += "   N/A";
  } else {
    row += std::to_string(entry.totalPlayers) + " / " + std::to_string(entry.onlinePlayers);
  }
  return row;
}

std::string RoomChooserList::DetailsText(const RoomListEntry* entry) {
  if (!entry) return "Name:\r\nLocation:\r\nNotes:\r\n\r\n";
  std::string text = "Name: " + Trim(entry->name) + "\r\nLocation: " + Trim(entry->location) +
                     "\r\nNotes: " + Trim(entry->notes) + "\r\n\r\nConnection: ";
  if (entry->hostedHere) {
    text += "Local. (Game Room is hosted on this Computer.)";
  } else if (!entry->localAddress.empty()) {
    text += "LAN (Game Room is hosted by another computer on your local network)\r\nAddress: " +
            entry->localAddress + "\r\nPort: " + std::to_string(entry->localPort);
  } else {
    text += "Internet. (Game Room is hosted by another computer on the Internet)\r\nAddress: " +
            entry->internetAddress + "\r\nPort: " + std::to_string(entry->internetPort);
  }
  return text;
}
