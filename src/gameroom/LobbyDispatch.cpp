// The room engine's dispatch: every room message read and handed to its server-side or
// client-side handler.
#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"

using namespace lobbymsg;

// Sorts received packets by message family and by side. In-game messages go on as raw bytes,
// because ProcessInGame may have to relay them unchanged; the others go on as a reader, to
// DispatchServer on the server and otherwise to DispatchClient, which hears nothing but the
// server's slot. The two switches either pass the reader to a handler or first unpack its fields
// into plain values, and types they don't list fall to DispatchGameServer or DispatchGameClient.
// Fields are read in the order they were sent, so moving one read shifts the fields after it.
void ZGLobbyCallback::ProcessPacket(int slot, const uint8_t* bytes, int length) {
  LobbyReader in(bytes, length);
  if (!in.Complete()) return;
  if (lobbymsg::IsInGame(in.Type())) {
    ProcessInGame(slot, bytes, length);
    return;
  }
  if (mode_ == kServer) {
    DispatchServer(slot, in);
  } else if (slot == serverSlot_) {
    DispatchClient(in);
  }
}

void ZGLobbyCallback::DispatchServer(int connection, LobbyReader& in) {
  // This check also covers DispatchGameServer, which uses lobby_ without testing it.
  if (!lobby_) return;
  switch (in.Type()) {
    case kPing:
      HandlePing(connection, nullptr, in);
      break;
    case kPong:
      HandlePong(connection, nullptr, in);
      break;
    case kRoomDetailsRequest:
      SendRoomDetails(connection);
      break;
    case kLogin: {
      // The first field is read just to step past it; without this read the name would be taken
      // from the wrong place.
      in.Id();
      const std::string name = in.Text(lobby::kMaxFileText);
      // Named locals pin the reading order, which C++ leaves open among the arguments of one call.
      // They also allow the wire order (name, code, version, password) to differ from
      // HandleLogin's.
      const std::string code = in.Text(lobby::kMaxFileText);
      const uint32_t version = in.Id();
      const std::string password = in.Text(lobby::kMaxFileText);
      const bool isNew = in.Flag();
      ZGGuid room;
      // The GUID is read for versions above 10: version 11 supplies one, version 10 passes on a
      // default-constructed one.
      if (version > 10) room = in.Guid();
      HandleLogin(connection, room, version, name, password, code, isNew);
      break;
    }
    case kPlayerDetails:
      ServerPlayerDetails(connection, in);
      break;
    case kPlayerDetailsRequest:
      SendPlayerDetails(connection, in.Int());
      break;
    case kFullUpdateRequest:
      LogF("<<< Received full update request. (Source: %d)", connection);
      SendPlayerUpdates(connection, true);
      break;
    case kPlayerUpdateRequest:
      ServerPlayerUpdateRequest(connection, in);
      break;
    case kLogout: {
      const int32_t id = in.Int();
      const std::string name = in.Text(lobby::kMaxFileText);
      // The flag can be read inside the call because it is the one read left there; id and name
      // were taken before it.
      HandleLogout(connection, id, name, in.Flag());
      break;
    }
    case kPlayerEdit:
      ServerPlayerEdit(connection, in);
      break;
    case kPlayerDelete:
      ServerPlayerDelete(connection, in);
      break;
    case kBanRequest:
    case kPermitRequest:
    case kKickRequest:
      ServerAdministrator(connection, in);
      break;
    case kFindPlayer:
      ServerFindPlayer(connection, in);
      break;
    case kChatMessage:
      ServerChatMessage(connection, in);
      break;
    case kOpenChatRoom:
      ServerOpenChatRoom(connection, in);
      break;
    case kChatRoomInvite:
      ServerChatRoomInvite(connection, in);
      break;
    case kChatRoomInviteAnswer:
      ServerChatRoomAnswer(connection, in, false);
      break;
    case kChatRoomJoinAnswer:
      // The last argument separates the two answers that share this handler: true for a join
      // request's, false for an invitation's.
      ServerChatRoomAnswer(connection, in, true);
      break;
    case kLeaveChatRoom:
      ServerLeaveChatRoom(connection, in);
      break;
    case kChatRoomMessage:
      ServerChatRoomMessage(connection, in);
      break;
    case kChatRoomJoinRequest:
      ServerChatRoomJoinRequest(connection, in);
      break;
    case kChatRoomBoot:
      ServerChatRoomBoot(connection, in);
      break;
    case kChatRoomInfoRequest:
      ServerChatRoomInfoRequest(connection, in);
      break;
    case kChatRoomListRequest:
      ServerChatRoomListRequest(connection);
      break;
    case kNewsRequest:
      ServerNewsRequest(connection, in);
      break;
    case kPostNews:
      ServerPostNews(connection, in);
      break;
    default:
      DispatchGameServer(connection, in);
      break;
  }
}

void ZGLobbyCallback::DispatchClient(LobbyReader& in) {
  if (!lobby_) return;
  switch (in.Type()) {
    case kPing:
      HandlePing(serverSlot_, nullptr, in);
      break;
    case kPong:
      HandlePong(serverSlot_, nullptr, in);
      break;
    case kRoomUpdateNumber:
      ClientRoomUpdateNumber(in);
      break;
    case kRoomDetails:
      ClientRoomDetails(in);
      break;
    case kLoginAnswer: {
      const uint32_t code = in.Id();
      // What follows the code depends on it. A name-taken answer has its number read and dropped,
      // so HandleLoginAnswer gets id 0 and the text; an unlisted code passes id 0 and an empty
      // text.
      int32_t id = 0;
      std::string text;
      if (code == kLoginExisting || code == kLoginNew) {
        id = in.Int();
        text = in.Text(lobby::kMaxFileText);
      } else if (code == kLoginNameTaken) {
        in.Id();
        text = in.Text(lobby::kMaxFileText);
      } else if (code == kLoginWrongPassword || code == kLoginWrongVersion) {
        id = in.Int();
      } else if (code == kLoginWrongRoom || code == kLoginError) {
        text = in.Text(lobby::kMaxFileText);
      }
      HandleLoginAnswer(code, id, text);
      break;
    }
    case kPlayerDetails:
      ClientPlayerDetails(in);
      break;
    case kPlayerUpdates:
      ClientPlayerUpdates(in);
      break;
    case kBanResult:
    case kPermitResult:
    case kKickResult:
      ClientAdminResult(in.Type(), in);
      break;
    case kFindPlayerResult: {
      const int32_t id = in.Int();
      // Sent in 16 bits, so it must be read at that width for the number after it to line up.
      const uint16_t status = static_cast<uint16_t>(in.Bits(16));
      HandleFindPlayerResult(id, status, in.Int());
      break;
    }
    case kChatMessage:
      ClientChatMessage(in);
      break;
    case kChatRoomInvite:
      ClientChatRoomInvite(in);
      break;
    case kChatRoomInviteAnswer:
      ClientChatRoomInviteAnswer(in);
      break;
    case kChatRoomJoinAnswer:
      ClientChatRoomJoinAnswer(in);
      break;
    case kChatRoomMember:
      ClientChatRoomMember(in);
      break;
    case kChatRoomMessage:
      ClientChatRoomMessage(in);
      break;
    case kChatRoomJoinRequest:
      ClientChatRoomJoinRequest(in);
      break;
    case kChatRoomBoot:
      ClientChatRoomBoot(in);
      break;
    case kChatRoomInfo:
      ClientChatRoomInfo(in);
      break;
    case kNews:
      ClientNews(in);
      break;
    case kNewsResult:
      ClientNewsResult(in);
      break;
    default:
      // Verdicts don't come this way from ProcessPacket: their family is split off there and they
      // reach DispatchGameClient through ProcessInGame.
      DispatchGameClient(in);
      break;
  }
}
