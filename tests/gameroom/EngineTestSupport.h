#pragma once

#include <gtest/gtest.h>

// A room server and its clients in one process over the simulated network, driven by a
// manual clock, each engine reporting to a recording UI.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/TempFolder.h"
#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"
#include "net/ZGSimulatedNetwork.h"
#include "os/Clock.h"
#include "settings/ZGFileSettingsManager.h"

namespace roomtest {

class RecordingUi : public ZGLobbyUi {
 public:
  void Status(const std::string& text) override { statuses.push_back(text); }
  void MessageBox(const std::string& text) override { boxes.push_back(text); }
  void YesNoBox(Question q, const std::string& text) override { questions.emplace_back(q, text); }
  void OpenDialog(const std::string& dialog, const std::vector<std::string>& lines) override {
    dialogs.emplace_back(dialog, lines);
  }
  void ChatRoomLine(int32_t room, const std::string& text) override {
    chatLines.emplace_back(room, text);
  }
  void RoomFound(const ZGLobbyRoomEntry& entry) override { rooms.push_back(entry); }

  bool SawStatus(const std::string& text) const {
    return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
  }
  bool SawBox(const std::string& text) const {
    return std::find(boxes.begin(), boxes.end(), text) != boxes.end();
  }
  // Leaves rooms alone, so entries from RoomFound pile up across a Clear.
  void Clear() {
    statuses.clear();
    boxes.clear();
    questions.clear();
    dialogs.clear();
    chatLines.clear();
  }

  std::vector<std::string> statuses;
  std::vector<std::string> boxes;
  std::vector<std::pair<Question, std::string>> questions;
  std::vector<std::pair<std::string, std::vector<std::string>>> dialogs;
  std::vector<std::pair<int32_t, std::string>> chatLines;
  std::vector<ZGLobbyRoomEntry> rooms;
};

inline constexpr uint32_t kServerIp = 0x0A000001;  // 10.0.0.1
inline constexpr uint16_t kRoomPort = 25121;
inline const char* kRoomGuidText = "5C0E6B2A-8F31-4D7E-9A64-2B17C3D9E0F5";

inline ZGGuid RoomGuid() {
  ZGGuid g;
  StringToGuid(kRoomGuidText, g);
  return g;
}

// CodeFor(1) is INSTALLCODE1001, 11 letters and four digits, so the cut at 15 characters takes
// nothing. From n = 9000 the number has five digits and the cut drops the last one, so 9000 to
// 9009 would share a code.
inline std::string CodeFor(int n) {
  std::string code = "INSTALLCODE" + std::to_string(1000 + n);
  return code.substr(0, 15);
}

// The engine's environment points into this object, at ui and log, so a Peer must stay at one
// address. Its owners hold it through a unique_ptr, which may move while the Peer does not.
struct Peer {
  std::unique_ptr<ZGConnectionManager> connections;
  RecordingUi ui;
  std::unique_ptr<ZGFileSettingsManager> settings;
  std::vector<std::string> log;
  std::string code;
  // Last: it logs and reports while it closes its room.
  std::unique_ptr<ZGLobbyCallback> engine;

  ZGLobbyCallback& operator*() { return *engine; }
  ZGLobbyCallback* operator->() { return engine.get(); }
  bool Logged(const std::string& line) const {
    return std::find(log.begin(), log.end(), line) != log.end();
  }
  bool LoggedPrefix(const std::string& prefix) const {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
};

class RoomNetwork {
 public:
  // Members are built in declaration order, so clock_ exists when network_ takes it; the start
  // time is set only afterwards.
  explicit RoomNetwork(uint32_t seed = 1) : network_(clock_, seed) { clock_.Set(1000000); }

  ZGManualClock& Clock() { return clock_; }
  ZGSimulatedNetwork& Network() { return network_; }
  const TempFolder& Folder() const { return folder_; }

  // Changes the server's limits before StartServer.
  void SetServerLimits(const ZGRoomLimits& limits) { serverLimits_ = limits; }

  Peer& StartServer(const std::string& name = "Test Room") {
    server_ = MakePeer(kServerIp, "server", 0);
    server_->engine->SetMode(ZGLobbyCallback::kServer);
    server_->engine->OpenRoom(RoomGuid(), name, "", kRoomPort);
    return *server_;
  }

  // A client on its own address, or on `ip` when given (clients sharing an address).
  Peer& AddClient(uint32_t ip = 0) {
    const int n = static_cast<int>(clients_.size()) + 1;
    if (ip == 0) ip = 0x0A000100u + static_cast<uint32_t>(n);
    auto peer = MakePeer(ip, "client" + std::to_string(n), n);
    peer->engine->SetMode(ZGLobbyCallback::kClient);
    peer->engine->OpenRoom(RoomGuid(), "Test Room", "10.0.0.1", kRoomPort);
    clients_.push_back(std::move(peer));
    return *clients_.back();
  }

  // A client connected and ready to log in, its UI record empty.
  Peer& AddConnectedClient(uint32_t ip = 0) {
    Peer& c = AddClient(ip);
    for (int i = 0; i < 300 && c->ConnectionState().State() < ZGLobbyCallback::kReady; ++i) {
      Run(10);
    }
    EXPECT_EQ(c->ConnectionState().State(), ZGLobbyCallback::kReady);
    c.ui.Clear();
    return c;
  }

  // Advances every engine by `ms` in frames of `frameMs`.
  void Run(double ms, double frameMs = 10) {
    for (double t = 0; t < ms; t += frameMs) {
      clock_.AdvanceMilliseconds(frameMs);
      // Password work finishes within the frame it was asked in (unless a test holds it).
      if (server_ && settlePasswords_) server_->engine->SettlePasswordWork();
      if (server_) server_->engine->Pulse(static_cast<float>(frameMs));
      for (auto& c : clients_) {
        if (c->engine) c->engine->Pulse(static_cast<float>(frameMs));
      }
      if (extraPump_) extraPump_();
    }
  }

  // Connects a client and logs it in (creating the player when `create`).
  bool Login(Peer& client, const std::string& name, const std::string& password, bool create = true,
             bool remember = false) {
    // Waits at most 500 frames, 5 simulated seconds; the comparison relies on the states being
    // declared in order of progress.
    for (int i = 0; i < 500 && client->ConnectionState().State() < ZGLobbyCallback::kReady; ++i) {
      Run(10);
    }
    client->SendLogin(RoomGuid(), name, password, client.code, lobby::kProtocolVersion, create,
                      remember);
    // A refusal takes the state out of kAwaitingLogin, which ends the wait early and makes the
    // call return false.
    for (int i = 0; i < 500 && client->ConnectionState().State() == ZGLobbyCallback::kAwaitingLogin;
         ++i) {
      Run(10);
    }
    return client->ConnectionState().State() == ZGLobbyCallback::kLoggedIn;
  }

  Peer& Server() { return *server_; }
  void SetExtraPump(std::function<void()> pump) { extraPump_ = std::move(pump); }
  void SetSettlePasswords(bool settle) { settlePasswords_ = settle; }
  std::vector<std::unique_ptr<Peer>>& Clients() { return clients_; }

 private:
  std::unique_ptr<Peer> MakePeer(uint32_t ip, const std::string& name, int n) {
    auto peer = std::make_unique<Peer>();
    peer->connections = std::make_unique<ZGConnectionManager>(network_.CreateEndpoint(ip), &clock_);
    peer->connections->SeedTokens(static_cast<uint32_t>(ip));
    peer->settings = std::make_unique<ZGFileSettingsManager>(
        "Orvane", "Corvent", folder_ / (name + "/settings.reg"), folder_ / "none.reg");
    peer->code = CodeFor(n);
    ZGLobbyEnvironment env;
    env.connections = peer->connections.get();
    env.clock = &clock_;
    env.ui = &peer->ui;
    env.settings = peer->settings.get();
    env.roomFolder = folder_ / (name + "/GameRooms");
    env.loginFile = folder_ / (name + "/logins");
    env.passwordCost = ZGPasswordCost::Minimal();
    if (n == 0) env.limits = serverLimits_;
    env.installationCode = peer->code;
    // Searches of the local network go to the server's host only, never a broadcast address.
    env.broadcastIp = kServerIp;
    Peer* raw = peer.get();
    env.logSink = [raw](const std::string& line) { raw->log.push_back(line); };
    peer->engine = std::make_unique<ZGLobbyCallback>(std::move(env));
    return peer;
  }

  ZGManualClock clock_;
  ZGSimulatedNetwork network_;
  TempFolder folder_;
  std::unique_ptr<Peer> server_;
  std::vector<std::unique_ptr<Peer>> clients_;
  std::function<void()> extraPump_;
  bool settlePasswords_ = true;
  ZGRoomLimits serverLimits_;
};

// A room with two clients, Alice and Bob, logged in and past the first update broadcast, so
// every client knows every player; their UI records start empty.
class TwoPlayerRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    net_.StartServer();
    net_.Run(50);
    a_ = &net_.AddClient();
    b_ = &net_.AddClient();
    ASSERT_TRUE(net_.Login(*a_, "Alice", "a"));
    ASSERT_TRUE(net_.Login(*b_, "Bob", "b"));
    net_.Run(16000);
    a_->ui.Clear();
    b_->ui.Clear();
  }
  // The server's model; a client's own copy is reached through its engine, as in (*a_)->Room().
  ZGLobby& Room() { return *net_.Server()->Room(); }
  // Valid only for a logged-in peer, whose LocalPlayer is set.
  int32_t Id(Peer* p) { return (*p)->LocalPlayer()->id; }

  RoomNetwork net_;
  Peer* a_ = nullptr;
  Peer* b_ = nullptr;
};

}  // namespace roomtest
