#pragma once
#include <cstdint>
#include <string>

class ZGRandom;
class ZGSettingsManager;

// Deployment defaults: where the game looks for its score server and its default game
// room until the player chooses others. The score server is host[:port]; without a port
// the "Score Port" setting gives it (the default names corvent-master's own port).
inline constexpr const char* kDefaultScoreServer = "localhost:8080";
inline constexpr const char* kDefaultLobbyAddress = "localhost";
inline constexpr const char* kDefaultLobbyId = "5C0E6B2A-8F31-4D7E-9A64-2B17C3D9E0F5";
inline constexpr const char* kDefaultLobbyName = "Orvane";
inline constexpr int32_t kDefaultLobbyPort = 25121;
inline constexpr int32_t kDefaultClientPort = 26121;
// The project's page, opened by the main menu's web page button.
inline constexpr const char* kDefaultWebPage = "https://corvent.example.org/";

inline constexpr int32_t kDefaultReplaysKept = 50;

// The game's options, one record for the whole run (the entry function owns it and
// publishes it in the systems record), kept in the settings store under the value names
// below (in this order).
struct CVSettings {
  int32_t fullScreen = 1;                   // "Full Screen"
  int32_t musicOff = 0;                     // "Music Off"
  int32_t soundLevel = 3;                   // "Sound Level" 0..4, volume = level * 0.25
  int32_t stereoReversed = 0;               // "Stereo Reversed"
  int32_t backgroundMode = 1;               // "Background Mode" 0 full, 1 half brightness, 2 none
  int32_t randomBoards = 0;                 // "Random Boards"
  int32_t difficulty = 1;                   // "Difficulty" 0..3
  int32_t repeatBoards = 0;                 // "Repeat Boards"
  int32_t timeLimit = 0;                    // "Time Limit" 0..5
  int32_t clientPort = kDefaultClientPort;  // "Client Port"
  int32_t clientPortOffset = 0;             // "Client Port Offset", see DrawClientPortOffset
  int32_t lobbyPort = kDefaultLobbyPort;    // "Lobby Port"
  int32_t lastPack = 7;                     // "Last Pack" 0..7
  std::string scoreServer = kDefaultScoreServer;     // "Score Server"
  int32_t scorePort = 80;                            // "Score Port"
  int32_t player2Active = 0;                         // "Player 2 Active"
  int32_t player3Active = 0;                         // "Player 3 Active"
  int32_t player4Active = 0;                         // "Player 4 Active"
  std::string player1Name = "Player1";               // "Player 1 Name"
  std::string player2Name = "Player2";               // "Player 2 Name"
  std::string player3Name = "Player3";               // "Player 3 Name"
  std::string player4Name = "Player4";               // "Player 4 Name"
  std::string spare1;                                // not stored
  std::string spare2;                                // not stored
  std::string lastBoardSet;                          // "LastBoardSet"
  std::string lastLobbyId = kDefaultLobbyId;         // "Last Lobby ID"
  std::string lastLobbyName = kDefaultLobbyName;     // "Last Lobby Name"
  std::string lastLobbyCode;                         // "Last Lobby Code"
  std::string lastLobbyAddr = kDefaultLobbyAddress;  // "Last Lobby Addr"
  int32_t lastLobbyPort = kDefaultLobbyPort;         // "Last Lobby Port"
  std::string webPage = kDefaultWebPage;             // "Web Page"
  // How the paddle is steered: 0 the mouse, 1 the keys, 2 a gamepad (CVSteeringMode).
  int32_t steering = 0;  // "Steering" 0..2
  // How many replays the replays folder keeps (replays of high-score entries come on top).
  int32_t replaysKept = kDefaultReplaysKept;  // "Replays Kept" 1..10000
  // Whether the replay of each finished standard game goes to the "Score Server" for its
  // world table (off until the player turns it on).
  int32_t submitScores = 0;  // "Submit Scores" 0/1

  // Reads every stored value from the store's default key; a missing value keeps the
  // field, a value outside its range gives the field its default. 0 without a store.
  int Load(ZGSettingsManager& store);
  // Writes every stored value; write failures are ignored.
  int Save(ZGSettingsManager& store);
  // Until a stored value replaces it, each run picks its own client port offset, 0..19:
  // the game draws it once, before the first Load. Later calls change nothing.
  void DrawClientPortOffset(ZGRandom& random);

  // Player 1..4 name, players 2..4 active flag (player 1 always plays).
  std::string& PlayerName(int player);
  int32_t& PlayerActive(int player);

 private:
  bool offsetDrawn_ = false;
};
