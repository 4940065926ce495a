// What one player may make the room pass on to others: a steady rate of chat and other
// player-to-player messages, and only part of a recipient's queue, so that a player who
// floods another loses their own messages and the recipient stays connected.
#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"

bool ZGLobbyCallback::RelayAllowed(int connection) {
  if (connection == lobby::kLocalConnection) return true;
  const ZGLobbyPlayer* sender = PlayerOn(connection);
  if (!sender) return true;  // the handler refuses an unbound sender itself
  const uint32_t key = static_cast<uint32_t>(sender->id);
  if (chatBySender_.Take(key, NowMs())) {
    relayThrottled_.erase(sender->id);
    return true;
  }
  // One line a flood, not one a message.
  if (relayThrottled_.insert(sender->id).second) {
    LogF("*** Too many messages for other players, dropping them. (PlayerID: %d, ClientID: %d)",
         sender->id, connection);
  }
  return false;
}

bool ZGLobbyCallback::Relay(int from, int to, int channel, const LobbyMessage& message) {
  const int previous = relayFrom_;
  relayFrom_ = from;
  const bool sent = Send(to, channel, message);
  relayFrom_ = previous;
  return sent;
}

bool ZGLobbyCallback::RelayFits(int to, int length) {
  if (relayFrom_ == lobby::kNoConnection || relayFrom_ == lobby::kLocalConnection ||
      !env_.connections) {
    return true;
  }
  const int queued = env_.connections->GetOutgoingBytes(to);
  if (queued + length <= env_.queueCapBytes / 2) return true;
  if (relayOverflowed_.insert(relayFrom_).second) {
    LogF(
        "*** Recipient's queue is full, dropping what another player sent it. (ClientID: %d, "
        "From: %d, Bytes: %d)",
        to, relayFrom_, queued);
  }
  return false;
}
