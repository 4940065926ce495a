/*
 * Holds a room's players, games and chat rooms, hands out their IDs, and keeps bans, ranks, news
 * IDs and the log. The lists own their objects through unique_ptr, so the raw pointers returned,
 * and those in byId_, survive the lists growing or being sorted, until the object itself is
 * removed. Each Add method picks a free ID and moves the next-ID counter on, and changes to the
 * lists raise a change counter. CVLobby adds the two-player side of a game and the loading of
 * bans.
 */
#include "gameroom/ZGLobby.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "gameroom/LobbyNames.h"
#include "os/RegularFile.h"

namespace {

// The ID after `id`; IDs read from files may be anything, so this never overflows: past the
// largest value it starts again at 1.
int32_t After(int32_t id) {
  return id >= INT32_MAX || id < 0 ? 1 : id + 1;
}

}  // namespace

ZGLobby::ZGLobby(const ZGGuid& roomGuid, std::string roomName, Options options)
    : guid(roomGuid), name(std::move(roomName)), options_(std::move(options)) {
  prototype_ = std::move(options_.playerPrototype);
  if (!prototype_) prototype_ = std::make_unique<ZGLobbyPlayer>();
  // FilePath joins folder and file name directly, so the folder has to end in a slash.
  if (!options_.folder.empty() && options_.folder.back() != '/') options_.folder += '/';
}

ZGLobby::~ZGLobby() {
  if (logFile_) std::fclose(logFile_);
}

// Rebuilds the ID lookup from the player list. It is needed whenever players has been changed
// without going through AddPlayerKeepId or TakeBackPlayer, because FindPlayer looks only in byId_.
void ZGLobby::Index() {
  byId_.clear();
  for (auto& p : players) byId_[p->id] = p.get();
}

ZGLobbyPlayer* ZGLobby::FindPlayer(int32_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

// Compares folded names, and deleted players match as well, so a caller that wants a live player
// has to check the status.
ZGLobbyPlayer* ZGLobby::FindPlayerByName(const std::string& playerName) const {
  const std::string folded = lobbynames::Fold(playerName);
  for (const auto& p : players) {
    if (lobbynames::Fold(p->name) == folded) return p.get();
  }
  return nullptr;
}

ZGLobbyPlayer* ZGLobby::FindPlayerOnConnection(int32_t connection) const {
  // Every player without a connection carries the same marker, so searching for it would return an
  // arbitrary one of them. The host's local marker is a valid search.
  if (connection == lobby::kNoConnection || connection < 0) return nullptr;
  for (const auto& p : players) {
    if (p->connection == connection) return p.get();
  }
  return nullptr;
}

ZGLobbyGame* ZGLobby::FindGame(int32_t id) const {
  for (const auto& g : games) {
    if (g->id == id) return g.get();
  }
  return nullptr;
}

ZGLobbyChatRoom* ZGLobby::FindChatRoom(int32_t id) const {
  for (const auto& r : chatRooms) {
    if (r->id == id) return r.get();
  }
  return nullptr;
}

ZGLobbyPlayer* ZGLobby::AddPlayer(std::unique_ptr<ZGLobbyPlayer> player) {
  if (nextPlayerId <= 0) nextPlayerId = 1;
  while (FindPlayer(nextPlayerId)) nextPlayerId = After(nextPlayerId);
  player->id = nextPlayerId;
  nextPlayerId = After(nextPlayerId);
  return AddPlayerKeepId(std::move(player));
}

ZGLobbyPlayer* ZGLobby::AddPlayerKeepId(std::unique_ptr<ZGLobbyPlayer> player) {
  if (!player || FindPlayer(player->id)) return nullptr;
  ZGLobbyPlayer* raw = player.get();
  players.push_back(std::move(player));
  byId_[raw->id] = raw;
  // Keeps the counter ahead of IDs that came from elsewhere: adding player 40 while the next ID is
  // 12 moves it to 41.
  if (raw->id >= nextPlayerId) nextPlayerId = After(raw->id);
  ++playerChanges;
  return raw;
}

void ZGLobby::TakeBackPlayer(int32_t id) {
  auto it = std::find_if(players.begin(), players.end(),
                         [id](const std::unique_ptr<ZGLobbyPlayer>& p) { return p->id == id; });
  if (it == players.end()) return;
  players.erase(it);
  byId_.erase(id);
  // Undoes the counter step too if this was the latest ID: taking back player 7 while the next is
  // 8 makes 7 free to hand out again.
  if (After(id) == nextPlayerId) nextPlayerId = id;
  ++playerChanges;
}

ZGLobbyGame* ZGLobby::AddGame(std::unique_ptr<ZGLobbyGame> game) {
  if (nextGameId <= 0) nextGameId = 1;
  while (FindGame(nextGameId)) nextGameId = After(nextGameId);
  game->id = nextGameId;
  nextGameId = After(nextGameId);
  return AddGameKeepId(std::move(game));
}

// Unlike its player counterpart this leaves nextGameId alone; AddGame skips taken IDs when it next
// needs one.
ZGLobbyGame* ZGLobby::AddGameKeepId(std::unique_ptr<ZGLobbyGame> game) {
  if (!game || FindGame(game->id)) return nullptr;
  ZGLobbyGame* raw = game.get();
  games.push_back(std::move(game));
  ++gameChanges;
  return raw;
}

void ZGLobby::RemoveGame(int32_t gameId) {
  auto it = std::find_if(games.begin(), games.end(), [&](auto& g) { return g->id == gameId; });
  if (it == games.end()) return;
  // Players point at the game without owning it, so these pointers must be cleared before the
  // erase destroys it.
  for (auto& p : players) {
    if (p->game == it->get()) p->game = nullptr;
  }
  games.erase(it);
  ++gameChanges;
}

ZGLobbyChatRoom* ZGLobby::AddChatRoom(std::unique_ptr<ZGLobbyChatRoom> room) {
  if (!room) return nullptr;
  if (nextChatRoomId <= 0) nextChatRoomId = 1;
  while (FindChatRoom(nextChatRoomId)) nextChatRoomId = After(nextChatRoomId);
  room->id = nextChatRoomId;
  nextChatRoomId = After(nextChatRoomId);
  chatRooms.push_back(std::move(room));
  ++chatRoomChanges;
  return chatRooms.back().get();
}

void ZGLobby::RemoveChatRoom(int32_t chatRoomId) {
  auto it = std::find_if(chatRooms.begin(), chatRooms.end(),
                         [&](auto& r) { return r->id == chatRoomId; });
  if (it == chatRooms.end()) return;
  chatRooms.erase(it);
  ++chatRoomChanges;
}

// Deleted players do not count. Matches are appended to `found`, which is not emptied first.
int ZGLobby::CountPlayersWithCode(const std::string& code,
                                  std::vector<ZGLobbyPlayer*>* found) const {
  int count = 0;
  for (const auto& p : players) {
    if (p->IsDeleted() || p->installationCode != code) continue;
    ++count;
    if (found) found->push_back(p.get());
  }
  return count;
}

void ZGLobby::BanCode(const std::string& code) {
  // An empty code is never banned, as it would match every player without one, and a code is
  // listed once.
  if (code.empty() || IsCodeBanned(code)) return;
  bannedCodes.push_back(code);
}

void ZGLobby::UnbanCode(const std::string& code) {
  bannedCodes.erase(std::remove(bannedCodes.begin(), bannedCodes.end(), code), bannedCodes.end());
}

bool ZGLobby::IsCodeBanned(const std::string& code) const {
  return !code.empty() &&
         std::find(bannedCodes.begin(), bannedCodes.end(), code) != bannedCodes.end();
}

void ZGLobby::RankPlayers() {
  for (auto& p : players) p->rating = p->ComputeRating();
  // A stable sort keeps players with equal ratings in their previous order, so repeated ranking
  // does not shuffle them.
  std::stable_sort(players.begin(), players.end(),
                   [](const auto& a, const auto& b) { return a->rating > b->rating; });
  int position = 0;
  int32_t previousRating = 0;
  int32_t previousRank = -1;
  for (auto& p : players) {
    if (p->IsDeleted()) continue;
    int32_t rank = position;
    // Ranks start at 0 and ties share one: ratings 50, 40, 40, 30 give ranks 0, 1, 1, 3. Deleted
    // players take up no position.
    if (position > 0 && p->rating == previousRating) rank = previousRank;
    // The update count rises only for players whose rank really changed.
    if (p->rank != rank) {
      p->rank = rank;
      p->BumpUpdateCount();
    }
    previousRating = p->rating;
    previousRank = rank;
    ++position;
  }
  ++playerChanges;
  SaveRoomFile();
}

int32_t ZGLobby::TakeNewsId() {
  // Room news and personal messages draw from one ID sequence, so both are searched. With a
  // highest ID of 41 and a counter at 5, this returns 42 and leaves 43 as next.
  int32_t highest = 0;
  for (const auto& item : news) highest = std::max(highest, item.id);
  for (const auto& p : players) {
    for (const auto& item : p->news) highest = std::max(highest, item.id);
  }
  if (nextNewsId <= highest) nextNewsId = After(highest);
  if (nextNewsId <= 0) nextNewsId = 1;
  const int32_t id = nextNewsId;
  nextNewsId = After(nextNewsId);
  return id;
}

std::string ZGLobby::StatisticsText() const {
  char text[160];
  std::snprintf(text, sizeof text, "Num. Games: %d\nNum. Chat Rooms: %d\nNum. Players: %d\n",
                static_cast<int>(games.size()), static_cast<int>(chatRooms.size()),
                static_cast<int>(players.size()));
  return text;
}

void ZGLobby::SetLogging(bool on) {
  logging_ = on;
  if (!on && logFile_) {
    std::fclose(logFile_);
    logFile_ = nullptr;
  }
  if (on && !logFile_ && !options_.folder.empty()) {
    // Opened for appending, so switching logging off and on keeps the earlier lines.
    logFile_ = OpenRegularFile(FilePath(".log"), "ab");
  }
}

void ZGLobby::LogLine(const std::string& line) {
  // The sink hears every line, even with file logging off, and gets it without the time stamp.
  if (options_.logSink) options_.logSink(line);
  if (!logging_ || !logFile_) return;
  const ZGLobbyTime t = ZGLobbyTime::Now();
  std::fprintf(logFile_, "%02d/%02d/%4d %2d:%02d:%02d:%03d %s\r\n", t.day, t.month, t.year, t.hour,
               t.minute, t.second, t.millisecond, line.c_str());
  std::fflush(logFile_);
}

void ZGLobby::ClearSessions() {
  for (auto& p : players) {
    p->connection = lobby::kNoConnection;
    // Clears only the session bits: 0x29 (online, in a chat room, deleted by player) becomes 0x08,
    // so a deletion survives.
    p->status &= static_cast<uint16_t>(~lobby::kStatusTransient);
    p->ping = -1;
    p->localIp = 0;
    p->localPort = 0;
    p->game = nullptr;
  }
  ++playerChanges;
}

bool ZGLobby::HashForStorage(const std::string& plain, std::string& stored) const {
  return HashPassword(plain, options_.passwordCost, stored);
}

std::string ZGLobby::FilePath(const std::string& extension) const {
  return options_.folder + GuidText() + extension;
}

void CVLobby::RemoveGame(int32_t gameId) {
  ZGLobbyGame* game = FindGame(gameId);
  if (!game) return;
  // A player who has since moved to another game keeps that link; only pointers to this game are
  // cleared.
  if (game->host && game->host->game == game) game->host->game = nullptr;
  if (game->opponent && game->opponent->game == game) game->opponent->game = nullptr;
  // The callback runs before the base class destroys the game, so the pointer is still valid
  // during the call but must not be kept.
  if (onGameRemoved) onGameRemoved(game);
  ZGLobby::RemoveGame(gameId);
}

int CVLobby::LoadRoomFile() {
  LoadBanFile();
  // The returned value is that of the room file alone; the ban file's outcome does not affect it.
  return ZGLobby::LoadRoomFile();
}
