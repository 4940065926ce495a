/*
 * Plays a room host and other players on the simulated network, so the game under test finds
 * someone to talk to. Start writes the room into the game's settings, brings up the host, has one
 * copy register the game's account and leave, and keeps a second copy logged in. While that goes
 * on Run moves the virtual clock itself; afterwards the game's frames drive Pulse, which leaves
 * the clock alone. Start has to come first, since it supplies the network, clock and folder that
 * MakePeer and Run use.
 */
#include "support/LiveRoom.h"

#include "gameroom/PasswordHash.h"
#include "gameroom/ZGLobbyCallback.h"
#include "gameroom/ZGLobbyUi.h"
#include "gameroom/ZGLoginStore.h"
#include "net/ZGConnectionManager.h"
#include "net/ZGSimulatedNetwork.h"
#include "os/Clock.h"
#include "settings/CVSettings.h"
#include "settings/ZGFileSettingsManager.h"
#include "util/Guid.h"

namespace {

constexpr uint32_t kHostIp = 0x0A000002;  // 10.0.0.2
constexpr uint16_t kRoomPort = 25121;
constexpr const char* kRoomGuid = "0B7D3E51-6A2C-4F18-9E47-C35A1D8B2F60";
constexpr const char* kPassword = "census-pass";

ZGGuid RoomGuid() {
  ZGGuid guid;
  StringToGuid(kRoomGuid, guid);
  return guid;
}

}  // namespace

namespace {
// A copy's screens as far as a test needs them: the chat messages it was sent.
struct ChatRecordingUi : ZGSilentLobbyUi {
  void ChatMessage(int32_t, const std::string& name, const std::string& text, uint8_t) override {
    chats.push_back(name + ": " + text);
  }
  std::vector<std::string> chats;
};
}  // namespace

// The engine gets raw pointers to the other three members. Members are destroyed in reverse order,
// so with the engine last they outlive it.
struct LiveRoom::Peer {
  std::unique_ptr<ZGConnectionManager> connections;
  ChatRecordingUi ui;
  std::unique_ptr<ZGFileSettingsManager> settings;
  // Last: it reports while it closes its room.
  std::unique_ptr<ZGLobbyCallback> engine;
};

LiveRoom::LiveRoom(Host host) : hostWanted_(host) {}
LiveRoom::~LiveRoom() {
  Stop();
}

// Each copy gets its own address, settings, room folder and login file, so copies share nothing on
// disk. The Peer is on the heap, so &peer->ui stays valid when the returned pointer is moved into
// players_.
std::unique_ptr<LiveRoom::Peer> LiveRoom::MakePeer(uint32_t ip, const std::string& name, int n) {
  auto peer = std::make_unique<Peer>();
  peer->connections = std::make_unique<ZGConnectionManager>(network_->CreateEndpoint(ip), clock_);
  peer->connections->SeedTokens(ip);
  const std::filesystem::path home = folder_ / name;
  peer->settings = std::make_unique<ZGFileSettingsManager>(
      "Orvane", "Corvent", (home / "settings.reg").string(), (home / "none.reg").string());
  ZGLobbyEnvironment env;
  env.connections = peer->connections.get();
  env.clock = clock_;
  env.ui = &peer->ui;
  env.settings = peer->settings.get();
  env.roomFolder = (home / "GameRooms").string();
  env.loginFile = (home / "logins").string();
  env.passwordCost = ZGPasswordCost::Minimal();
  // The 13 letters and two digits make exactly 15 characters: n = 1 gives "NEIGHBOURCODE11".
  env.installationCode = ("NEIGHBOURCODE" + std::to_string(10 + n)).substr(0, 15);
  env.broadcastIp = kHostIp;  // searches go to the room's host only
  env.logSink = [](const std::string&) {};
  peer->engine = std::make_unique<ZGLobbyCallback>(std::move(env));
  return peer;
}

std::vector<std::string> LiveRoom::OtherPlayersChats() const {
  return players_.empty() ? std::vector<std::string>{} : players_.front()->ui.chats;
}

void LiveRoom::Run(int ms, Peer* newcomer) {
  for (int t = 0; t < ms; t += 10) {
    clock_->AdvanceMilliseconds(10);
    Pulse(10);
    // A newcomer is not in players_ yet, so Pulse does not reach it; one that was in both would be
    // pulsed twice a frame.
    if (newcomer) newcomer->engine->Pulse(10);
  }
}

int32_t LiveRoom::CreateAccount(Peer& peer, const std::string& name, const std::string& password) {
  ZGLobbyCallback& engine = *peer.engine;
  engine.SetMode(ZGLobbyCallback::kClient);
  engine.OpenRoom(RoomGuid(), kRoomName, "10.0.0.2", kRoomPort);
  // Each turn is one 10 ms frame that also pulses the host, which is how the answers get made.
  // Both waits give up after 500 frames, 5 seconds of virtual time.
  for (int i = 0; i < 500 && engine.ConnectionState().State() < ZGLobbyCallback::kReady; ++i)
    Run(10, &peer);
  engine.SendLogin(RoomGuid(), name, password, engine.InstallationCode(), lobby::kProtocolVersion,
                   true, false);
  for (int i = 0; i < 500 && engine.ConnectionState().State() == ZGLobbyCallback::kAwaitingLogin;
       ++i)
    Run(10, &peer);
  const ZGLobbyPlayer* player = engine.LocalPlayer();
  // A wait that ran out leaves another state than kLoggedIn, so it gives -1 just like a refusal.
  return engine.ConnectionState().State() == ZGLobbyCallback::kLoggedIn && player ? player->id : -1;
}

void LiveRoom::Start(ZGSimulatedNetwork& network, ZGManualClock& clock,
                     const std::filesystem::path& gameFolder) {
  network_ = &network;
  clock_ = &clock;
  folder_ = gameFolder / "neighbours";
  ZGFileSettingsManager store("Orvane", "Corvent",
                              (gameFolder / "Orvane/Corvent/settings.reg").string(),
                              (gameFolder / "none.reg").string());
  // The game remembers the room as its last.
  CVSettings settings;
  // Loaded first so that Save keeps the settings a test has already prepared and changes just the
  // lobby fields.
  settings.Load(store);
  settings.lastLobbyId = kRoomGuid;
  settings.lastLobbyName = kRoomName;
  settings.lastLobbyCode.clear();
  settings.lastLobbyAddr = "10.0.0.2";
  settings.lastLobbyPort = kRoomPort;
  settings.Save(store);
  if (hostWanted_ == Host::kNone) return;

  host_ = MakePeer(kHostIp, "host", 0);
  host_->engine->SetMode(ZGLobbyCallback::kServer);
  host_->engine->OpenRoom(RoomGuid(), kRoomName, "", kRoomPort);

  // The game's account, made by a copy that then leaves the room.
  auto maker = MakePeer(0x0A000004, "maker", 2);
  const int32_t playerId = CreateAccount(*maker, kPlayerName, kPassword);
  maker->engine->Logout(false);
  // Twenty more frames let the logout reach the host before the copy is destroyed, so the account
  // is free when the game logs in with it.
  Run(200, maker.get());
  maker.reset();

  auto other = MakePeer(0x0A000003, "other", 1);
  CreateAccount(*other, kOtherName, kPassword);
  players_.push_back(std::move(other));

  // And the player's login for it.
  ZGLoginStore logins(&store, (gameFolder / "Orvane/Corvent/GameRooms/logins").string());
  std::filesystem::create_directories(gameFolder / "Orvane/Corvent/GameRooms");
  logins.Save({RoomGuid(), kRoomName, playerId, kPlayerName, kPassword});
}

void LiveRoom::Pulse(float elapsedMs) {
  // Without a host (Host::kNone, or after Stop) there is nothing to drive.
  if (!host_) return;
  host_->engine->SettlePasswordWork();
  host_->engine->Pulse(elapsedMs);
  for (auto& player : players_) player->engine->Pulse(elapsedMs);
}

void LiveRoom::Stop() {
  // Players go before their host. A second call, as from the destructor after the game's own Stop,
  // finds both empty and does nothing.
  players_.clear();
  host_.reset();
}
