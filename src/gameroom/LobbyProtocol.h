/*
 * Defines the messages the game room exchanges: their type numbers, buffer sizes and answer codes,
 * and the two classes that write and read them. A sender creates a LobbyMessage with a type and a
 * size, chains its fields onto it and hands it over for sending; the receiver wraps the bytes in a
 * LobbyReader, picks a handler by type and reads the fields back. Nothing on the wire names a
 * field or its width, so both sides must use the same order and widths. Each class keeps a flag
 * for fields that did not fit or were missing.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "net/ZGBitStream.h"
#include "util/Guid.h"

// Message types of the game room and their buffer sizes.
namespace lobbymsg {

// The type takes the first 32 bits of a message and both sides compare it, so a number in use
// cannot change without breaking the exchange with the other side.
inline constexpr uint32_t kPing = 0xD8A20015;
inline constexpr uint32_t kPong = 0xD8A20016;
inline constexpr uint32_t kRoomQuery = 0xD8A20019;
inline constexpr uint32_t kRoomAnswer = 0xD8A2001A;
inline constexpr uint32_t kPortProbe = 0xD8A2001B;
inline constexpr uint32_t kPortTaken = 0xD8A2001C;
// Sent to a new connection by OnConnected. kRoomDetails repeats the number next to the room's
// name, location and notes.
inline constexpr uint32_t kRoomUpdateNumber = 0xD8A20021;
inline constexpr uint32_t kRoomDetails = 0xD8A20022;
inline constexpr uint32_t kRoomDetailsRequest = 0xD8A20023;
inline constexpr uint32_t kLogin = 0xD8A20025;
inline constexpr uint32_t kLoginAnswer = 0xD8A20026;
inline constexpr uint32_t kPlayerDetails = 0xD8A20027;
inline constexpr uint32_t kPlayerDetailsRequest = 0xD8A20028;
// Holds a count followed by 80 bits per player: ID, update count and status. A single update uses
// the same layout with a count of 1.
inline constexpr uint32_t kPlayerUpdates = 0xD8A20029;
inline constexpr uint32_t kFullUpdateRequest = 0xD8A20030;
inline constexpr uint32_t kPlayerUpdateRequest = 0xD8A20031;
inline constexpr uint32_t kLogout = 0xD8A20032;
inline constexpr uint32_t kPlayerEdit = 0xD8A20033;
inline constexpr uint32_t kPlayerDelete = 0xD8A20034;
inline constexpr uint32_t kFindLocalPlayer = 0xD8A20035;
inline constexpr uint32_t kLocalPlayerHere = 0xD8A20036;
// Ban, permit and kick requests share one handler, ServerAdministrator, and each is answered with
// its own result type.
inline constexpr uint32_t kBanRequest = 0xD8A20037;
inline constexpr uint32_t kBanResult = 0xD8A20038;
inline constexpr uint32_t kPermitRequest = 0xD8A20039;
inline constexpr uint32_t kPermitResult = 0xD8A2003A;
inline constexpr uint32_t kKickRequest = 0xD8A2003C;
inline constexpr uint32_t kKickResult = 0xD8A2003D;
inline constexpr uint32_t kFindPlayer = 0xD8A2003E;
inline constexpr uint32_t kFindPlayerResult = 0xD8A2003F;
inline constexpr uint32_t kChatMessage = 0xD8A20040;
inline constexpr uint32_t kOpenChatRoom = 0xD8A20041;
inline constexpr uint32_t kChatRoomInvite = 0xD8A20042;
inline constexpr uint32_t kChatRoomInviteAnswer = 0xD8A20043;
inline constexpr uint32_t kChatRoomMember = 0xD8A20044;
inline constexpr uint32_t kLeaveChatRoom = 0xD8A20045;
inline constexpr uint32_t kChatRoomMessage = 0xD8A20046;
inline constexpr uint32_t kChatRoomJoinAnswer = 0xD8A20047;
inline constexpr uint32_t kChatRoomList = 0xD8A20048;
inline constexpr uint32_t kChatRoomListRequest = 0xD8A20049;
inline constexpr uint32_t kChatRoomInfo = 0xD8A2004A;
inline constexpr uint32_t kChatRoomInfoRequest = 0xD8A2004B;
inline constexpr uint32_t kChatRoomJoinRequest = 0xD8A2004C;
inline constexpr uint32_t kChatRoomBoot = 0xD8A2004D;
inline constexpr uint32_t kNews = 0xD8A20070;
inline constexpr uint32_t kNewsRequest = 0xD8A20071;
inline constexpr uint32_t kPostNews = 0xD8A20072;
inline constexpr uint32_t kNewsResult = 0xD8A20074;

// Buffer sizes in bytes, with the type included. A news request, for example, takes 32 + 128 + 32
// + 32 bits, or 28 bytes, and fits kShort.
inline constexpr int kShort = 64;
inline constexpr int kAnswer = 256;  // login answers and chat messages
inline constexpr int kList = 512;    // update lists and local-network answers
inline constexpr int kGroup = 1024;  // group chat and news

// Login answer codes.
inline constexpr uint32_t kLoginExisting = 1;
inline constexpr uint32_t kLoginNew = 2;
inline constexpr uint32_t kLoginTooManyLocal = 3;
inline constexpr uint32_t kLoginNameTaken = 4;
inline constexpr uint32_t kLoginWrongPassword = 5;
inline constexpr uint32_t kLoginUnknownPlayer = 6;
inline constexpr uint32_t kLoginWrongVersion = 7;
inline constexpr uint32_t kLoginAlreadyOn = 8;
inline constexpr uint32_t kLoginDeleted = 9;
inline constexpr uint32_t kLoginWrongRoom = 11;
inline constexpr uint32_t kLoginBanned = 12;
inline constexpr uint32_t kLoginError = 13;

// Results of the administrator requests.
inline constexpr uint8_t kResultSuccess = 0;
inline constexpr uint8_t kResultNotAuthorized = 1;
// Also the answer when the target exists but the request cannot apply: a ban on a player without
// an installation code, or a kick of one who is not in a game.
inline constexpr uint8_t kResultNotFound = 2;

// Chat answer codes.
inline constexpr uint8_t kChatNew = 1;
inline constexpr uint8_t kChatReply = 2;
inline constexpr uint8_t kChatTimedOut = 3;
inline constexpr uint8_t kChatNotAccepting = 4;
inline constexpr uint8_t kChatNotOnline = 5;
inline constexpr uint8_t kChatNotFound = 6;
inline constexpr uint8_t kChatBusy = 7;

// News results.
inline constexpr uint8_t kNewsPosted = 1;
inline constexpr uint8_t kNewsWrongRoom = 2;
inline constexpr uint8_t kNewsSenderNotFound = 3;
inline constexpr uint8_t kNewsAdminsOnly = 4;
// The text sent along holds the name that was asked for, which the client puts into its message.
inline constexpr uint8_t kNewsRecipientNotFound = 5;
inline constexpr uint8_t kNewsMailboxFull = 6;
inline constexpr uint8_t kNewsServerError = 7;  // the text says what went wrong
inline constexpr uint8_t kNewsGuest = 8;
inline constexpr uint8_t kNewsNotAllowed = 9;

}  // namespace lobbymsg

// Builds one message in a buffer of its fixed size. A field that does not fit marks the
// message as overflowed; such a message is never sent (it is refused, not cut short).
class LobbyMessage {
 public:
  LobbyMessage(uint32_t type, int bufferSize);

  LobbyMessage& Id(uint32_t v) { return Bits(v, 32); }
  // A negative number travels as its 32-bit pattern: -1 goes out as 0xFFFFFFFF, and
  // LobbyReader::Int turns it back into -1.
  LobbyMessage& Int(int32_t v) { return Bits(static_cast<uint32_t>(v), 32); }
  // Id, Int and Flag all pass through here. It returns the message itself, so fields can be
  // chained in the order they are to be read.
  LobbyMessage& Bits(uint32_t v, int bits);
  LobbyMessage& Flag(bool v) { return Bits(v ? 1 : 0, 1); }
  LobbyMessage& Text(const std::string& text);
  LobbyMessage& Guid(const ZGGuid& guid);

  bool Ok() const { return ok_; }
  // For code that writes its own fields, such as WriteExtras. Such writes go past ok_, so the
  // caller has to call MarkOverflow when they fail.
  ZGBitStream& Stream() { return stream_; }
  void MarkOverflow() { ok_ = false; }
  const uint8_t* Data() const { return buffer_.data(); }
  // Counts the bytes written so far rather than the size of the buffer.
  int Length() const { return stream_.BytesUsed(); }
  uint32_t Type() const { return type_; }

 private:
  uint32_t type_;
  // Declared before stream_, which writes into it, because members are constructed in the order of
  // their declaration.
  std::vector<uint8_t> buffer_;
  ZGBitStream stream_;
  bool ok_ = true;
};

// Reads a received message. A field missing at the end reads as 0 or an empty text; every
// text is cut at `maxText` characters.
class LobbyReader {
 public:
  LobbyReader(const uint8_t* bytes, int length);

  uint32_t Type() const { return type_; }
  uint32_t Id() { return Bits(32); }
  int32_t Int() { return static_cast<int32_t>(Bits(32)); }
  uint32_t Bits(int bits);
  bool Flag() { return Bits(1) != 0; }
  std::string Text(size_t maxText = 1023);
  ZGGuid Guid();
  // For fields that other code reads itself, such as ReadExtras. It continues where the last field
  // ended, so the fields before it must have been read first.
  ZGBitStream& Stream() { return stream_; }
  // False once any field was missing.
  bool Complete() const { return complete_; }

 private:
  std::vector<uint8_t> bytes_;
  ZGBitStream stream_;
  uint32_t type_ = 0;
  bool complete_ = true;
};
