/*
 * Moves the options between the CVSettings record and the settings store. One table of names,
 * member pointers and ranges drives both Load and Save, so a new stored option needs a member and
 * a table row but no change to either method.
 */
#include "settings/CVSettings.h"

#include "settings/ZGSettingsManager.h"
#include "util/Random.h"

namespace {

// Exactly one of `number` and `text` is set, and Load and Save branch on it. `fallback` repeats
// the member's initializer in the header, so the two have to be changed together.
struct Field {
  const char* name;
  int32_t CVSettings::*number;  // null for text
  std::string CVSettings::*text;
  int32_t fallback;
  int32_t low;
  int32_t high;
};

// As bounds these admit every int32_t, so a field declared without a range never takes its
// fallback.
constexpr int32_t kAny = INT32_MIN;
constexpr int32_t kAll = INT32_MAX;

Field Int(const char* name, int32_t CVSettings::*field, int32_t fallback, int32_t low = kAny,
          int32_t high = kAll) {
  return {name, field, nullptr, fallback, low, high};
}
// Text has no range; the three zeros are never read.
Field Text(const char* name, std::string CVSettings::*field) {
  return {name, nullptr, field, 0, 0, 0};
}

// Every stored field in record order, with its range and the default it falls back to.
const Field kFields[] = {
    Int("Full Screen", &CVSettings::fullScreen, 1),
    Int("Music Off", &CVSettings::musicOff, 0),
    Int("Sound Level", &CVSettings::soundLevel, 3, 0, 4),
    Int("Stereo Reversed", &CVSettings::stereoReversed, 0),
    Int("Background Mode", &CVSettings::backgroundMode, 1, 0, 2),
    Int("Random Boards", &CVSettings::randomBoards, 0),
    Int("Difficulty", &CVSettings::difficulty, 1, 0, 3),
    Int("Repeat Boards", &CVSettings::repeatBoards, 0),
    Int("Time Limit", &CVSettings::timeLimit, 0, 0, 5),
    Int("Client Port", &CVSettings::clientPort, kDefaultClientPort, 1, 65535),
    Int("Client Port Offset", &CVSettings::clientPortOffset, 0),
    Int("Lobby Port", &CVSettings::lobbyPort, kDefaultLobbyPort, 1, 65535),
    Int("Last Pack", &CVSettings::lastPack, 7, 0, 7),
    Text("Score Server", &CVSettings::scoreServer),
    Int("Score Port", &CVSettings::scorePort, 80, 1, 65535),
    Int("Player 2 Active", &CVSettings::player2Active, 0),
    Int("Player 3 Active", &CVSettings::player3Active, 0),
    Int("Player 4 Active", &CVSettings::player4Active, 0),
    Text("Player 1 Name", &CVSettings::player1Name),
    Text("Player 2 Name", &CVSettings::player2Name),
    Text("Player 3 Name", &CVSettings::player3Name),
    Text("Player 4 Name", &CVSettings::player4Name),
    Text("LastBoardSet", &CVSettings::lastBoardSet),
    Text("Last Lobby ID", &CVSettings::lastLobbyId),
    Text("Last Lobby Name", &CVSettings::lastLobbyName),
    Text("Last Lobby Code", &CVSettings::lastLobbyCode),
    Text("Last Lobby Addr", &CVSettings::lastLobbyAddr),
    Int("Last Lobby Port", &CVSettings::lastLobbyPort, kDefaultLobbyPort, 1, 65535),
    Text("Web Page", &CVSettings::webPage),
    Int("Steering", &CVSettings::steering, 0, 0, 2),
    Int("Replays Kept", &CVSettings::replaysKept, kDefaultReplaysKept, 1, 10000),
    Int("Submit Scores", &CVSettings::submitScores, 0, 0, 1),
};

}  // namespace

void CVSettings::DrawClientPortOffset(ZGRandom& random) {
  // The flag is not in the table, so it lasts for this record only. A draw after Load would
  // overwrite the stored offset, hence the order: draw first, then let Load replace it.
  if (offsetDrawn_) return;
  clientPortOffset = static_cast<int32_t>(random.Int(20));
  offsetDrawn_ = true;
}

int CVSettings::Load(ZGSettingsManager& store) {
  store.OpenDefault();
  for (const Field& f : kFields) {
    if (f.number) {
      int32_t value = 0;
      // A missing value leaves the field as it is now, which need not be its default; this is how
      // a drawn port offset survives the first Load.
      if (!store.GetInt(f.name, value)) continue;
      // An outlier is replaced by the default, not moved to the nearest bound: a stored "Sound
      // Level" of 9 gives 3, not 4.
      this->*f.number = (value < f.low || value > f.high) ? f.fallback : value;
    } else {
      std::string value;
      if (store.GetString(f.name, value)) this->*f.text = value;
    }
  }
  return 1;
}

int CVSettings::Save(ZGSettingsManager& store) {
  store.OpenDefault();
  // All values are written inside one update, closed by EndUpdate after the last of them.
  store.BeginUpdate();
  for (const Field& f : kFields) {
    if (f.number) {
      // Written without a range check; a value out of range is caught only when Load reads it
      // back.
      store.SetInt(f.name, this->*f.number);
    } else {
      store.SetString(f.name, this->*f.text);
    }
  }
  store.EndUpdate();
  return 1;
}

// The result refers to the field itself, so assigning to it changes the record. Any number but 2,
// 3 and 4 means player 1.
std::string& CVSettings::PlayerName(int player) {
  switch (player) {
    case 2:
      return player2Name;
    case 3:
      return player3Name;
    case 4:
      return player4Name;
    default:
      return player1Name;
  }
}

// Expects 2 to 4, since player 1 has no flag; any number but 3 and 4 gives player 2's.
int32_t& CVSettings::PlayerActive(int player) {
  switch (player) {
    case 3:
      return player3Active;
    case 4:
      return player4Active;
    default:
      return player2Active;
  }
}
