// The room engine's packet and out-of-band handlers in server and client mode, over a room
// with two players bound to connections 0 and 1 (nothing reaches a real network).
#include <cstddef>
#include <cstdint>

#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"
#include "net/ZGSimulatedNetwork.h"
#include "os/Clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ZGManualClock clock;
  ZGSimulatedNetwork network(clock, 1);
  ZGConnectionManager connections(network.CreateEndpoint(0x0A000001), &clock);
  connections.SetLogSink(SilentNetLog());
  ZGLobbyEnvironment env;
  env.connections = &connections;
  env.clock = &clock;
  env.passwordCost = ZGPasswordCost::Minimal();
  env.broadcastIp = 0x0A000002;
  ZGLobbyCallback engine(std::move(env));
  const bool server = (data[0] & 1) != 0;
  engine.SetMode(server ? ZGLobbyCallback::kServer : ZGLobbyCallback::kClient);
  engine.OpenRoom(ZGGuid{}, "Fuzz", "10.0.0.1", 25121);
  ZGLobby* room = engine.Room();
  for (int i = 0; i < 2; ++i) {
    auto p = room->MakePlayer();
    p->name = i ? "Second" : "First";
    p->installationCode = "ABCDEFGHIJKLMNO";
    p->status = lobby::kStatusOnline;
    p->connection = i;
    if (i == 0) p->rights |= lobby::kRightAdministrator;
    room->AddPlayer(std::move(p));
  }
  if (!server) engine.SetLocalPlayer(room->FindPlayer(1));
  const int slot = server ? (data[0] >> 1) & 1 : lobby::kNoConnection;
  // The rest is a run of messages, each a length byte and its bytes.
  size_t at = 1;
  while (at < size) {
    const size_t length = data[at++];
    const size_t take = length < size - at ? length : size - at;
    if (data[0] & 4) {
      engine.ProcessOutOfBand({0x0A000002, 26121}, data + at, static_cast<int>(take));
    } else {
      engine.ProcessPacket(slot, data + at, static_cast<int>(take));
    }
    at += take;
  }
  engine.AbandonRoom();
  return 0;
}
