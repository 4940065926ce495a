#pragma once
// A room on the live game's simulated network for the game to log in to: a room host at
// 10.0.0.2 with the game's player account (its login remembered in the game's settings, the
// room remembered as the last one, so the lobby opens it and logs in by itself) and one
// other player online in it. Made without a host, the room is remembered but nobody
// answers at its address.
#include <memory>
#include <string>
#include <vector>

#include "support/LiveGame.h"

class ZGConnectionManager;
class ZGFileSettingsManager;
class ZGLobbyCallback;
class ZGSilentLobbyUi;

class LiveRoom : public LiveGame::Neighbour {
 public:
  static constexpr const char* kRoomName = "Census Room";
  static constexpr const char* kPlayerName = "Wren";  // the game's player
  static constexpr const char* kOtherName = "Ash";    // the other player online

  enum class Host { kRunning, kNone };
  explicit LiveRoom(Host host = Host::kRunning);
  ~LiveRoom() override;
  void Start(ZGSimulatedNetwork& network, ZGManualClock& clock,
             const std::filesystem::path& gameFolder) override;
  void Pulse(float elapsedMs) override;
  void Stop() override;
  // The chat messages the other player has received, as "SENDER: TEXT".
  std::vector<std::string> OtherPlayersChats() const;

 private:
  struct Peer;
  std::unique_ptr<Peer> MakePeer(uint32_t ip, const std::string& name, int n);
  // Runs the room's engines, and a `newcomer` not yet among them, `ms` of virtual time in
  // frames of 10 ms.
  void Run(int ms, Peer* newcomer = nullptr);
  // Logs `peer` in with a new account; its player ID (-1 when the room refused).
  int32_t CreateAccount(Peer& peer, const std::string& name, const std::string& password);

  Host hostWanted_;
  ZGSimulatedNetwork* network_ = nullptr;
  ZGManualClock* clock_ = nullptr;
  std::filesystem::path folder_;
  std::unique_ptr<Peer> host_;
  std::vector<std::unique_ptr<Peer>> players_;
};
