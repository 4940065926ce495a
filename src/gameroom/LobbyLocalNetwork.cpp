// The room engine on the local network: out-of-band exchanges (room search, local player
// search), pings, the connection time-out warning and the safe-port search.
#include <random>

#include "gameroom/LobbyNames.h"
#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"
#include "os/Clock.h"

using namespace lobbymsg;

// Handles one datagram from an address that need not belong to a connection. Pings and pongs go to
// the shared handlers with connection -1 and the address, which makes them reply and log out of
// band. The other cases are request and answer pairs: the side that asks also receives its answer
// here.
void ZGLobbyCallback::ProcessOutOfBand(const ZGNetAddress& from, const uint8_t* bytes, int length) {
  LobbyReader in(bytes, length);
  if (!in.Complete()) return;
  const uint32_t type = in.Type();
  // Answers are rationed per address so the room cannot be used to multiply traffic.
  const bool answers =
      type == kPing || type == kRoomQuery || type == kPortProbe || type == kFindLocalPlayer;
  // Only requests that cause a reply draw on the allowance. Answers such as kPong or kRoomAnswer
  // pass without using it up, so a busy search does not cost an address its pings.
  if (answers && !outOfBand_.Take(from.ip, NowMs())) return;
  switch (type) {
    case kPing:
      HandlePing(-1, &from, in);
      break;
    case kPong:
      HandlePong(-1, &from, in);
      break;
    case kRoomQuery: {
      // A client, a server without a room or a different room key gives no answer at all, so the
      // searcher sees silence instead of an error.
      if (mode_ != kServer || !lobby_ || in.Id() != env_.roomKey) return;
      uint32_t total = 0, online = 0;
      for (const auto& p : lobby_->players) {
        if (!p->IsDeleted()) ++total;
        if (p->connection == lobby::kLocalConnection || IsConnected(p->connection)) ++online;
      }
      LobbyMessage answer(kRoomAnswer, kList);
      // The kRoomAnswer case reads the fields in exactly this order: GUID, name, location, notes,
      // total, online, key. A change here needs the same change there.
      answer.Guid(lobby_->guid).Text(lobby_->name).Text(lobby_->location).Text(lobby_->notes);
      answer.Id(total).Id(online).Id(env_.roomKey);
      SendOutOfBand(from, answer);
      break;
    }
    case kRoomAnswer: {
      if (mode_ != kClient) return;
      ZGLobbyRoomEntry entry;
      entry.guid = in.Guid();
      entry.name = in.Text(lobby::kMaxFileText);
      entry.location = in.Text(lobby::kMaxFileText);
      entry.notes = in.Text(lobby::kMaxFileText);
      entry.totalPlayers = in.Id();
      entry.onlinePlayers = in.Id();
      // The key comes last in the message, so the entry is filled before it can be checked.
      // Nothing reaches the UI or the listener until the key matches.
      if (in.Id() != env_.roomKey) return;
      entry.ip = from.ip;
      entry.port = from.port;
      ui_->RoomFound(entry);
      if (roomSearchListener_) roomSearchListener_(entry);
      break;
    }
    case kPortProbe: {
      const ZGGuid guid = in.Guid();
      const uint16_t port = static_cast<uint16_t>(in.Bits(16));
      // Probes are broadcast and can come back to their sender. A GUID equal to instance_ marks
      // this copy's own probe, which must not count as another user of the port.
      if (!in.Complete() || guid == instance_) return;
      LogF("Received Safe Port Check (%d)", port);
      LobbyMessage taken(kPortTaken, kShort);
      taken.Guid(instance_).Bits(port, 16);
      SendOutOfBand(from, taken);
      break;
    }
    case kPortTaken: {
      const ZGGuid guid = in.Guid();
      const uint16_t port = static_cast<uint16_t>(in.Bits(16));
      // State 1 means a port search is waiting for answers. Outside it a late answer is dropped,
      // so portAvailable_ does not change after the search has ended.
      if (!in.Complete() || guid == instance_ || safePortState_ != 1) return;
      const int offset = port - clientPortBase_;
      // portAvailable_ is indexed from 0 to 99. With a base of 6000, port 6042 gives offset 42,
      // while 5999 gives -1 and 6100 gives 100, and both of those are dropped.
      if (offset < 0 || offset >= 100) return;
      portAvailable_[offset] = false;
      LogF("Received Safe Port Response (%d, %d)", port, offset);
      break;
    }
    case kFindLocalPlayer: {
      const ZGGuid guid = in.Guid();
      const int32_t id = in.Int();
      // The request is broadcast, so many copies may hear it. Only the one in the same room whose
      // local player has this ID answers.
      if (!lobby_ || guid != lobby_->guid || !localPlayer_ || localPlayer_->id != id) return;
      LobbyMessage here(kLocalPlayerHere, kShort);
      here.Guid(guid).Int(id);
      SendOutOfBand(from, here);
      break;
    }
    case kLocalPlayerHere: {
      const ZGGuid guid = in.Guid();
      const int32_t id = in.Int();
      if (!lobby_ || guid != lobby_->guid) return;
      ZGLobbyPlayer* p = lobby_->FindPlayer(id);
      if (!p) return;
      // The address is taken from the packet itself, not from its contents. PingPlayer uses it
      // when the caller prefers the local network.
      p->localIp = from.ip;
      p->localPort = from.port;
      LogF("Found Local Player (Name: %s, IP: %s, Port: %d)", p->name.c_str(),
           FormatIp(from.ip).c_str(), from.port);
      break;
    }
    default:
      break;
  }
}

// Returns at once. Rooms answer later through ProcessOutOfBand, which takes kRoomAnswer only in
// client mode.
void ZGLobbyCallback::SearchLocalNetwork(uint16_t port) {
  LobbyMessage query(kRoomQuery, kShort);
  query.Id(env_.roomKey);
  SendOutOfBand({env_.broadcastIp, port}, query);
}

// Sends the same query as SearchLocalNetwork, but to one address, and returns what SendOutOfBand
// reports. Without a connection manager it returns false.
bool ZGLobbyCallback::SendRoomQuery(const ZGNetAddress& to) {
  ZGConnectionManager* cm = env_.connections;
  if (!cm) return false;
  // A search needs a socket for the answers; a copy with no room open has none yet.
  if (!cm->IsOpen() && mode_ == kClient) OpenClientSocket();
  LobbyMessage query(kRoomQuery, kShort);
  query.Id(env_.roomKey);
  return SendOutOfBand(to, query);
}

void ZGLobbyCallback::FindLocalPlayer(int32_t playerId, uint16_t port) {
  if (!lobby_) return;
  LobbyMessage find(kFindLocalPlayer, kShort);
  find.Guid(lobby_->guid).Int(playerId);
  SendOutOfBand({env_.broadcastIp, port}, find);
}

// ---- pings -----------------------------------------------------------------------------

void ZGLobbyCallback::PingPlayer(ZGLobbyPlayer& player, bool preferLocalNetwork) {
  if (player.connection == lobby::kLocalConnection) {
    player.ping = 0;
    return;
  }
  // The number travels in 8 bits, so 255 is followed by 0. HandlePong accepts only the latest
  // number, so each new ping makes answers to earlier ones outdated.
  player.pingNumber = (player.pingNumber + 1) & 0xFF;
  player.pingSentMs = NowMs();
  LobbyMessage ping(kPing, kShort);
  ping.Int(player.id).Bits(static_cast<uint32_t>(player.pingNumber), 8);
  if (preferLocalNetwork && player.localIp) {
    SendOutOfBand({player.localIp, player.localPort}, ping);
    LogF("Out of Band Ping Sent (Player: %d, ID: %d IP: %s, Port: %d)", player.id,
         player.pingNumber, FormatIp(player.localIp).c_str(), player.localPort);
  } else if (IsConnected(player.connection)) {
    SendUnreliable(player.connection, ping);
    LogF("Ping Sent (Client: %d, Player: %d, ID: %d, IP: %s, Port: %d)", player.connection,
         player.id, player.pingNumber, FormatIp(player.ip).c_str(), player.port);
  } else {
    // With neither a local address to use nor a live connection, -1 marks the ping as unknown.
    player.ping = -1;
  }
}

// Runs at most one echo per player: the entry in icmpPings_ blocks another until CollectIcmpPings
// removes it. Without an address, or when no echo can be started, the room's own ping is used
// instead.
void ZGLobbyCallback::IcmpPingPlayer(int32_t playerId) {
  if (!lobby_ || icmpPings_.count(playerId)) return;
  ZGLobbyPlayer* p = lobby_->FindPlayer(playerId);
  if (!p) return;
  if (p->connection == lobby::kLocalConnection) {
    p->ping = 0;
    return;
  }
  const uint32_t ip = p->ip;
  if (!ip) {
    PingPlayer(*p, false);
    return;
  }
  std::shared_ptr<ZGPingCell> cell;
  if (env_.startIcmpPing) {
    cell = env_.startIcmpPing(ip);
  } else {
    // The worker logs through a sink of its own: the engine's sink is not thread-safe.
    cell = StartIcmpPing(ip, ZGNetLogSink{});
  }
  if (!cell) {
    PingPlayer(*p, false);
    return;
  }
  icmpPings_[playerId] = std::move(cell);
  LogF("ICMP Ping Started (Player: %d, IP: %s)", playerId, FormatIp(ip).c_str());
}

// Has to be called repeatedly, since it only picks up echoes that have finished and leaves the
// rest for a later call.
void ZGLobbyCallback::CollectIcmpPings() {
  for (auto it = icmpPings_.begin(); it != icmpPings_.end();) {
    if (!it->second->Done()) {
      ++it;
      continue;
    }
    const int32_t id = it->first;
    const int result = it->second->Result();
    // ID and result are copied first because erase destroys the entry. It also returns the next
    // iterator, so the paths below must not advance it again.
    it = icmpPings_.erase(it);
    ZGLobbyPlayer* p = lobby_ ? lobby_->FindPlayer(id) : nullptr;
    if (!p) continue;  // the player left while the echo ran
    if (result >= 0) {
      if (p->ping != result) ++lobby_->playerChanges;
      p->ping = result;
      LogF("ICMP Ping Received (Player: %d, Ping: %d)", id, result);
    } else {
      LogF(
          "*** ICMP ping of player %d got no answer (the system may refuse unprivileged ICMP); "
          "using the room's ping",
          id);
      PingPlayer(*p, false);
    }
  }
}

// Adds up the time an invitation or join request stays open and answers it with code 3 at the
// limit. With a limit of 30000 and steps of 1000, the answer goes out on the 30th call. Both waits
// are separate and start again from 0 once their condition no longer holds.
void ZGLobbyCallback::ChatRoomAnswerTimeouts(float elapsedMs) {
  const float limit = env_.chatRoomAnswerTimeoutMs;
  // count(3) is asked before ints[3] is read, because indexing a map with a missing key would add
  // it.
  if (chatState_.State() == kInvitePending && chatState_.ints.count(3) &&
      chatState_.ints[3] != -1) {
    inviteWait_ += elapsedMs;
    if (inviteWait_ >= limit) {
      LogF("*** Chat room invitation timed out. (ChatRoomID: %d, InviterID: %d)",
           chatState_.ints[1], chatState_.ints[3]);
      AnswerChatRoomInvite(chatState_.ints[3], chatState_.ints[1], 3);
    }
  } else {
    inviteWait_ = 0;
  }
  if (chatState_.State() == kInChatRoom && chatState_.ints.count(4) && chatState_.ints[4] != -1) {
    joinRequestWait_ += elapsedMs;
    if (joinRequestWait_ >= limit) {
      LogF("*** Chat room join request timed out. (ChatRoomID: %d, PlayerID: %d)",
           chatState_.ints[1], chatState_.ints[4]);
      AnswerChatRoomJoinRequest(chatState_.ints[4], chatState_.ints[1], 3);
    }
  } else {
    joinRequestWait_ = 0;
  }
}

// Sends the ID and number back unchanged and looks up no player, so it answers even when the ID is
// unknown here. A non-null from selects the out-of-band reply, otherwise the connection is used.
void ZGLobbyCallback::HandlePing(int connection, const ZGNetAddress* from, LobbyReader& in) {
  const int32_t id = in.Int();
  const uint32_t number = in.Bits(8);
  LobbyMessage pong(kPong, kShort);
  pong.Int(id).Bits(number, 8);
  if (from) {
    SendOutOfBand(*from, pong);
  } else {
    SendUnreliable(connection, pong);
  }
  LogF("Ping Received, Pong Sent (Client: %d, Player: %d, ID: %d IP: %s, Port: %d)", connection, id,
       static_cast<int>(number), from ? FormatIp(from->ip).c_str() : "", from ? from->port : 0);
}

// Only a pong with a known player and the current ping number sets a new ping. A null from means
// the pong came over a connection.
void ZGLobbyCallback::HandlePong(int connection, const ZGNetAddress* from, LobbyReader& in) {
  const int32_t id = in.Int();
  const int32_t number = static_cast<int32_t>(in.Bits(8));
  if (!lobby_) return;
  ZGLobbyPlayer* p = lobby_->FindPlayer(id);
  if (!p) {
    if (from) {
      LogF("Out of Band Unknown Pong Received (Player: %d, ID: %d)", id, number);
    } else {
      LogF("Unknown Pong Received (Client: %d, Player: %d, ID: %d, IP: %s, Port: %d)", connection,
           id, number, "", 0);
    }
    return;
  }
  // On a server only the player's own connection answers for it.
  if (!from && mode_ == kServer && p->connection != connection) {
    Log("Ping Response. Client ID doesn't match source");
    return;
  }
  if (number != p->pingNumber) {
    if (from) {
      LogF("Out of Band Outdated Pong Received (Player: %d, ID: %d)", id, number);
    } else {
      LogF("Outdated Pong Received (Client: %d, Player: %d, ID: %d)", connection, id, number);
    }
    return;
  }
  // Half the round trip is stored: a ping sent at 10000 and answered at 10084 gives 42.
  const int32_t ping = static_cast<int32_t>((NowMs() - p->pingSentMs) / 2);
  // A pong over a connection counts as a change even if the value is the same, an out-of-band one
  // only if it differs.
  if (!from || ping != p->ping) ++lobby_->playerChanges;
  p->ping = ping;
  LogF("Pong Received (Client: %d, Player: %d, ID: %d, Ping: %d, IP: %s, Port: %d)", connection, id,
       number, ping, FormatIp(p->ip).c_str(), p->port);
}

void ZGLobbyCallback::ConnectionTimeoutWarning(int slot) {
  if (!IsConnected(slot)) return;
  ZGConnectionManager* cm = env_.connections;
  LogF("ConnectionTimeoutWarning. Pinging Client: %d, IP: %s, Port: %d", slot,
       cm->GetPeerAddressText(slot).c_str(), cm->GetPeerPort(slot));
  ZGLobbyPlayer* p = mode_ == kServer ? PlayerOn(slot) : nullptr;
  if (p) {
    PingPlayer(*p, false);
  } else {
    // No player is known for this slot, so the ping carries player 0 and number 0. The other
    // side's HandlePing still answers, since it looks nothing up.
    LobbyMessage ping(kPing, kShort);
    ping.Int(0).Bits(0, 8);
    SendReliable(slot, ping);
  }
}

// ---- safe port search ------------------------------------------------------------------

void ZGLobbyCallback::SendProbes(int offset) {
  const uint16_t port = static_cast<uint16_t>(clientPortBase_ + offset);
  LobbyMessage probe(kPortProbe, kShort);
  probe.Guid(instance_).Bits(port, 16);
  // Datagrams can be lost, so each probe goes out four times. One answer is enough to mark the
  // port as taken.
  for (int i = 0; i < 4; ++i) SendOutOfBand({env_.broadcastIp, port}, probe);
}

// State, flags and a fresh instance_ are set before the first probe leaves, because the answers
// are checked against them. All 100 ports are probed, starting at the current one: from offset 97
// the order is 97, 98, 99, 0 and so on.
void ZGLobbyCallback::ProbeForSafePort() {
  for (bool& available : portAvailable_) available = true;
  instance_ = CreateGuid();
  safePortState_ = 1;
  probeWait_ = 5000;
  for (int i = 0; i < 100; ++i) SendProbes((clientPortOffset_ + i) % 100);
}

// Silence means free: a port still marked available when the wait runs out is kept. State 1 is
// searching, 2 found and 3 given up.
void ZGLobbyCallback::SafePortStep(float elapsedMs) {
  if (safePortState_ != 1) return;
  probeWait_ -= elapsedMs;
  if (probeWait_ > 0) return;
  // The double remainder also brings negative offsets into 0 to 99: -3 becomes 97 and 205 becomes
  // 5.
  const int current = ((clientPortOffset_ % 100) + 100) % 100;
  if (portAvailable_[current]) {
    LogF("Found safe port (%d)", clientPortBase_ + current);
    safePortState_ = 2;
    return;
  }
  std::mt19937 draw(NowMs());
  for (int i = 0; i < 400; ++i) {
    const int offset = static_cast<int>(draw() % 100);
    // Flags only turn from true to false during a search, so a port once reported taken is not
    // tried again.
    if (!portAvailable_[offset]) continue;
    clientPortOffset_ = offset;
    if (env_.connections) env_.connections->Open(clientPortBase_ + offset, 10, 0);
    LogF("Attempting new port (%d)", clientPortBase_ + offset);
    SendProbes(offset);
    // Only the new port is probed this time, with a shorter wait. The next step that finds the
    // wait over judges this offset by the same flag.
    probeWait_ = 2500;
    return;
  }
  Log("Unable to find safe port ");
  safePortState_ = 3;
}
