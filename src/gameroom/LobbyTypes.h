#pragma once
#include <cstdint>
#include <string>

// Values every part of the game room shares: connection markers, player status and rights
// bits, and the protocol version.
namespace lobby {

// The host's own player, who uses the room without a network connection.
inline constexpr int kLocalConnection = 0x7FFFFFFF;
// A player with no connection.
inline constexpr int kNoConnection = 0x3FFFFFFF;

inline constexpr uint32_t kBaseVersion = 15;
inline constexpr uint32_t kGameVersion = 1;
inline constexpr uint32_t kProtocolVersion = kBaseVersion + kGameVersion;

inline constexpr int kMaxConnections = 32;
inline constexpr uint16_t kDefaultServerPort = 25121;
inline constexpr uint16_t kDefaultClientPortBase = 26121;

// Player status bits.
inline constexpr uint16_t kStatusOnline = 0x01;
inline constexpr uint16_t kStatusHosting = 0x02;
inline constexpr uint16_t kStatusPlaying = 0x04;
inline constexpr uint16_t kStatusDeletedByPlayer = 0x08;
inline constexpr uint16_t kStatusRemoved = 0x10;
inline constexpr uint16_t kStatusInChatRoom = 0x20;
inline constexpr uint16_t kStatusDetailsMissing = 0x40;
inline constexpr uint16_t kStatusDeleted = kStatusDeletedByPlayer | kStatusRemoved;
// What a session sets and clears; never written to the room file.
inline constexpr uint16_t kStatusTransient =
    kStatusOnline | kStatusHosting | kStatusPlaying | kStatusInChatRoom;
inline constexpr uint16_t kStatusSavedMask = 0xFFD8;

// Player rights bits.
inline constexpr uint32_t kRightMuted = 0x01;
inline constexpr uint32_t kRightLocalPlayer = 0x02;
inline constexpr uint32_t kRightAdministrator = 0x04;
inline constexpr uint32_t kRightEditDetails = 0x08;
inline constexpr uint32_t kRightPostNews = 0x10;
inline constexpr uint32_t kRightBanned = 0x20;
inline constexpr uint32_t kDefaultRights = kRightEditDetails | kRightPostNews;

inline constexpr size_t kInstallationCodeLength = 15;
inline constexpr size_t kMaxCreatedNameLength = 10;
// Longest text a room, ban or news file may hold in one field.
inline constexpr uint32_t kMaxFileText = 255;
inline constexpr int kMaxPlayersPerCode = 5;
inline constexpr size_t kMaxMailbox = 10;

inline bool IsDeleted(uint16_t status) {
  return (status & kStatusDeleted) != 0;
}

}  // namespace lobby

// A calendar date and time as the room files and news items keep it.
struct ZGLobbyTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t millisecond = 0;

  // Local time now.
  static ZGLobbyTime Now();
  // Orders by date and time.
  bool Before(const ZGLobbyTime& other) const;
  friend bool operator==(const ZGLobbyTime&, const ZGLobbyTime&) = default;
};

// One room news item (kind 1) or personal message (kind 2).
struct ZGLobbyNewsItem {
  static constexpr int32_t kRoomNews = 1;
  static constexpr int32_t kPersonal = 2;

  int32_t id = 0;
  int32_t kind = kRoomNews;
  ZGLobbyTime posted;
  int32_t senderId = 0;
  std::string senderName;
  std::string subject;
  std::string body;

  friend bool operator==(const ZGLobbyNewsItem&, const ZGLobbyNewsItem&) = default;
};
