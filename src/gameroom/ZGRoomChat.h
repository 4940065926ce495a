#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the chat dialogs send: messages between two players and their answer codes, the chat
// rooms (opening, inviting, answering, lines, leaving) and the room's news and mail.
class ZGRoomChat {
 public:
  virtual ~ZGRoomChat() = default;
  virtual void SendChatMessage(int32_t recipientId, const std::string& text, uint8_t response) = 0;
  virtual void OpenChatRoom(const std::vector<int32_t>& invitees, const std::string& name) = 0;
  virtual void InviteToChatRoom(int32_t playerId) = 0;
  virtual void AnswerChatRoomInvite(int32_t inviterId, int32_t chatRoomId, uint32_t answer) = 0;
  virtual void AnswerChatRoomJoinRequest(int32_t askingId, int32_t chatRoomId, uint32_t answer) = 0;
  virtual void SendChatRoomMessage(const std::string& text) = 0;
  virtual void LeaveChatRoom() = 0;
  virtual void RequestNews() = 0;
  virtual void PostNews(const std::string& recipientName, const std::string& subject,
                        const std::string& body) = 0;
};
