// The result of a standard game: the pending high score of the best player.
#include <algorithm>

#include "gameplay/CVGameplay.h"
#include "gameplay/CVStdHighScore.h"
#include "settings/ZGSettingsManager.h"

void CVGameplay::RecordResult() {
  // The network game reports its result through the game room instead.
  ZGHighScores* scores = devices_.highScores;
  if (network_ || !set_ || session_.players.empty() || !scores) return;
  // The current player's live score counts: at the end of a set it may not be saved yet.
  auto scoreOf = [this](size_t i) {
    return i == static_cast<size_t>(current_) ? score_ : session_.players[i].score;
  };
  size_t best = 0;
  for (size_t i = 1; i < session_.players.size(); ++i) {
    if (scoreOf(i) > scoreOf(best)) best = i;
  }
  if (best != static_cast<size_t>(current_)) return;
  RecordEntryFor(CurrentPlayer(), score_);
}

int32_t CVGameplay::BoardsReached(const CVPlayerState& player) const {
  const uint32_t reached = player.boardsPlayed + 1;
  const uint32_t limit = session_.options.repeatBoards ? 10u * static_cast<uint32_t>(setSize_)
                                                       : static_cast<uint32_t>(setSize_);
  return static_cast<int32_t>(std::min(reached, limit));
}

CVGameResult CVGameplay::BestResult() const {
  CVGameResult result;
  if (session_.players.empty()) return result;
  // As RecordResult: the current player's live score counts, the first of equals wins.
  auto scoreOf = [this](size_t i) {
    return i == static_cast<size_t>(current_) ? score_ : session_.players[i].score;
  };
  size_t best = 0;
  for (size_t i = 1; i < session_.players.size(); ++i) {
    if (scoreOf(i) > scoreOf(best)) best = i;
  }
  const CVPlayerState& player = session_.players[best];
  result.name = player.name;
  result.score = scoreOf(best);
  result.boardsReached = BoardsReached(player);
  return result;
}

void CVGameplay::RecordEntryFor(const CVPlayerState& player, uint32_t score) {
  ZGHighScores* scores = devices_.highScores;
  const CVGameOptions& options = session_.options;
  auto entry = std::make_unique<CVStdHighScore>();
  entry->boardSetTitle = set_->title;
  entry->boardsReached = BoardsReached(player);
  entry->difficulty = options.difficulty;
  entry->randomBoards = options.randomBoards ? 1 : 0;
  entry->repeatBoards = options.repeatBoards ? 1 : 0;
  entry->timeLimit = options.timeLimit;
  entry->name = player.name;
  entry->score = score;
  scores->shared.pendingScore = std::move(entry);
  CVStdHighScore prototype;
  const std::string folder = scores->store ? scores->store->GetCommonDataFolder("") : "";
  scores->table.Load(folder + ScoreFileBaseName(set_->title), prototype);
}

void CVGameplay::RecordResultOfResumedGame() {
  // A saved game carries no pending score: it is made again from the records when the best
  // player had already run out of paddles (or through the set) before the game was saved.
  ZGHighScores* scores = devices_.highScores;
  if (!scores) return;
  scores->shared.pendingScore.reset();  // never another game's
  if (!set_ || session_.players.empty()) return;
  size_t best = 0;
  for (size_t i = 1; i < session_.players.size(); ++i) {
    if (session_.players[i].score > session_.players[best].score) best = i;
  }
  const CVPlayerState& player = session_.players[best];
  if (player.paddles < 1 || player.position >= static_cast<uint32_t>(setSize_))
    RecordEntryFor(player, player.score);
}
