#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "util/Guid.h"

// A room found by the local-network search.
struct ZGLobbyRoomEntry {
  ZGGuid guid;
  std::string name;
  std::string location;
  std::string notes;
  uint32_t totalPlayers = 0;
  uint32_t onlinePlayers = 0;
  uint32_t ip = 0;
  uint16_t port = 0;
};

// Where the room engine shows what it has to say: the lobby screen implements it; tests
// record it; the headless room host writes it to its log.
class ZGLobbyUi {
 public:
  // What a yes/no box asks, so the answer can be routed back.
  enum Question {
    kOfferName = 1,
    kChatRoomInvite = 2,
    kChatRoomJoin = 3,
    // Hosted games: a player asks to join ours; our own join request went unanswered.
    kJoinRequest = 4,
    kResendJoin = 5,
  };

  virtual ~ZGLobbyUi() = default;
  // A line of the lobby screen's status list.
  virtual void Status(const std::string& text) = 0;
  // A message box with an OK button.
  virtual void MessageBox(const std::string& text) = 0;
  virtual void YesNoBox(Question question, const std::string& text) = 0;
  // A named dialog ("createplayerbox", "changeplayerbox", "chatmessagebox", "chatroombox")
  // with the lines it lists or shows.
  virtual void OpenDialog(const std::string& dialog, const std::vector<std::string>& lines) = 0;
  // A line for the open chat room box.
  virtual void ChatRoomLine(int32_t chatRoomId, const std::string& text) = 0;
  // A chat message for the local player from a known sender: answer code 1 a new message,
  // 2 a reply (the box shows the sender's name above a reply's text).
  virtual void ChatMessage(int32_t senderId, const std::string& senderName, const std::string& text,
                           uint8_t response) {
    (void)senderId;
    OpenDialog("chatmessagebox",
               {senderName, response == 2 ? senderName + " says:\r\n" + text : text});
  }
  // A member entered (joined) or left the open chat room.
  virtual void ChatRoomMember(int32_t chatRoomId, int32_t playerId, const std::string& name,
                              bool joined) {
    (void)playerId;
    ChatRoomLine(chatRoomId,
                 name + (joined ? " has entered the chat room." : " has left the chat room."));
  }
  // A member's line in the open chat room.
  virtual void ChatRoomMessage(int32_t chatRoomId, int32_t senderId, const std::string& senderName,
                               const std::string& text) {
    (void)senderId;
    ChatRoomLine(chatRoomId, senderName + ": " + text);
  }
  // A room answered the local-network search.
  virtual void RoomFound(const ZGLobbyRoomEntry&) {}
  // The open room has not answered its first connection attempt at this address and port
  // (told once a room; the engine goes on trying).
  virtual void RoomNotAnswering(const std::string& address, uint16_t port) {
    (void)address;
    (void)port;
  }
  // Whether a scene is shown (auto-login by the last login only happens then).
  virtual bool HasScene() const { return true; }
};

// Shows nothing: the default for an engine that nobody watches.
class ZGSilentLobbyUi : public ZGLobbyUi {
 public:
  void Status(const std::string&) override {}
  void MessageBox(const std::string&) override {}
  void YesNoBox(Question, const std::string&) override {}
  void OpenDialog(const std::string&, const std::vector<std::string>&) override {}
  void ChatRoomLine(int32_t, const std::string&) override {}
  bool HasScene() const override { return false; }
};

// What a hosting copy tells the master server about its room.
struct ZGMasterRoomReport {
  ZGGuid guid;
  std::string name;
  std::string location;
  std::string notes;
  uint16_t port = 0;
  uint32_t totalPlayers = 0;   // players not deleted
  uint32_t onlinePlayers = 0;  // players with a live connection
  bool active = true;          // false: the room is closing
};

// Reports a room to the master server (ZGHttpMasterServerReport does it over HTTP).
class ZGMasterServerReport {
 public:
  virtual ~ZGMasterServerReport() = default;
  // Starts a report.
  virtual void Report(const ZGMasterRoomReport& report) = 0;
  // True while a report is still in flight.
  virtual bool InFlight() const { return false; }
};

class ZGNoMasterServerReport : public ZGMasterServerReport {
 public:
  void Report(const ZGMasterRoomReport&) override {}
};

// Stands in for the screens while none is shown (between the lobby and the network game,
// say): everything goes on to the sink behind it, and the last few message boxes are kept
// so the next screen can still show them (a verdict that arrives during the switch back to
// the lobby).
class ZGHoldingLobbyUi : public ZGLobbyUi {
 public:
  static constexpr size_t kHeldBoxes = 4;
  void SetSink(ZGLobbyUi* sink) { sink_ = sink; }
  void Status(const std::string& text) override { sink_->Status(text); }
  void MessageBox(const std::string& text) override {
    if (held_.size() == kHeldBoxes) held_.erase(held_.begin());
    held_.push_back(text);
    sink_->MessageBox(text);
  }
  void YesNoBox(Question q, const std::string& text) override { sink_->YesNoBox(q, text); }
  void OpenDialog(const std::string& d, const std::vector<std::string>& lines) override {
    sink_->OpenDialog(d, lines);
  }
  void ChatRoomLine(int32_t room, const std::string& text) override {
    sink_->ChatRoomLine(room, text);
  }
  void ChatMessage(int32_t id, const std::string& name, const std::string& text,
                   uint8_t response) override {
    sink_->ChatMessage(id, name, text, response);
  }
  void ChatRoomMember(int32_t room, int32_t id, const std::string& name, bool joined) override {
    sink_->ChatRoomMember(room, id, name, joined);
  }
  void ChatRoomMessage(int32_t room, int32_t id, const std::string& name,
                       const std::string& text) override {
    sink_->ChatRoomMessage(room, id, name, text);
  }
  void RoomFound(const ZGLobbyRoomEntry& entry) override { sink_->RoomFound(entry); }
  void RoomNotAnswering(const std::string& address, uint16_t port) override {
    sink_->RoomNotAnswering(address, port);
  }
  bool HasScene() const override { return sink_->HasScene(); }
  // The boxes kept since the last take, oldest first.
  std::vector<std::string> TakeHeld() { return std::exchange(held_, {}); }
  void Forget() { held_.clear(); }

 private:
  ZGLobbyUi* sink_ = nullptr;
  std::vector<std::string> held_;
};
