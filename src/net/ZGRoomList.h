#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "util/Guid.h"

// One public game room as the master server lists it.
struct ZGListedRoom {
  ZGGuid guid;
  std::string name;
  std::string location;
  std::string notes;
  std::string address;  // dotted IPv4
  uint16_t port = 0;
  uint32_t totalPlayers = 0;
  uint32_t onlinePlayers = 0;
};

// The master server's room list: a first line "status,count,message", then one line per
// room in fixed columns (36 characters of GUID text; a 3-digit length and the name, the
// location, the notes; 15 characters of address; three 6-digit numbers: port, total players,
// online players). Lines end with a line feed.
struct ZGRoomListResult {
  // Empty when the list was read whole; otherwise the text the room chooser shows instead
  // (the server's message, "An error occured ..." or "Data corrupted ...").
  std::string message;
  // The rooms read before any fault: only whole rows.
  std::vector<ZGListedRoom> rooms;
};

inline constexpr const char* kRoomListErrorText = "An error occured ...";
inline constexpr const char* kRoomListCorruptText = "Data corrupted ...";
// The shortest room line the list may hold.
inline constexpr size_t kMinRoomLineLength = 69;
// Longest name, location or notes a line can carry (three digits of length).
inline constexpr size_t kMaxRoomListText = 999;

ZGRoomListResult ParseRoomList(const std::string& body);

// Writes a list as the parser reads it. Texts are cut to 999 bytes and their line breaks
// and other control characters replaced by blanks; numbers above 999999 are written as
// 999999; an address longer than 15 characters is left empty.
std::string FormatRoomList(const std::vector<ZGListedRoom>& rooms, const std::string& message = "");
std::string FormatRoomLine(const ZGListedRoom& room);
