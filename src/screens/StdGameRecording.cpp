/*
 * Records a standard game and stores its replay, either finished in the replay folder or as a
 * partial copy that goes with a saved game. Begin starts the recorder and Started then drops the
 * old partial. GameOver, Quit and Abandon finish the recording before they write it, and
 * KeepWithSavedGame needs one already finished. The written_ flag keeps a stored replay from being
 * saved twice.
 */
#include "screens/StdGameRecording.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/Log.h"
#include "files/AtomicFile.h"
#include "gameplay/CVGameState.h"
#include "gameplay/CVGameplay.h"
#include "gameplay/CVSavedGame.h"
#include "gameplay/ReplayStore.h"
#include "screens/WorldScores.h"
#include "settings/ZGSettingsManager.h"

CVStdGameRecording::CVStdGameRecording(const CVStdGameWiring& wiring) : wiring_(wiring) {}

uint32_t CVStdGameRecording::DrawSeed() {
  return wiring_.state ? wiring_.state->random.Next() : 1u;
}

// Null without a game state or when the selected index is outside the list. A set returned here
// therefore proves that wiring_.state is present, which Begin and KeepWithSavedGame rely on.
const CVBoardSet* CVStdGameRecording::SelectedSet() const {
  if (!wiring_.state) return nullptr;
  const int32_t index = wiring_.state->session.options.selectedBoardSet;
  const CVBoardSetList& sets = wiring_.state->boardSets;
  if (index < 0 || static_cast<size_t>(index) >= sets.size()) return nullptr;
  return sets[static_cast<size_t>(index)].get();
}

std::string CVStdGameRecording::Folder() const {
  return wiring_.store ? wiring_.store->GetUserDataFolder("Replays") : std::string();
}

void CVStdGameRecording::Begin(bool resumed, uint32_t seed, bool pointerConfined) {
  const CVBoardSet* set = SelectedSet();
  if (!set) return;
  const CVGameSession& session = wiring_.state->session;
  const uint64_t now = static_cast<uint64_t>(std::time(nullptr));
  if (!resumed) {
    recorder_.BeginNewGame(session, *set, seed, pointerConfined, now);
  } else {
    CVReplay earlier;
    const std::string partial = CVReplayStore::PartialPath(wiring_.SavedGamePath());
    // A missing or unreadable partial does not stop the resume; the recorder gets null in its
    // place.
    const bool haveEarlier = ReadReplayFile(partial, earlier).ok();
    recorder_.BeginResumed(SavedGameBytes(session, *set), *set, seed, pointerConfined, now,
                           haveEarlier ? &earlier : nullptr);
  }
  CVReplay& replay = recorder_.Replay();
  // A name the replay already has is kept. Otherwise one is made from the same time the recorder
  // was given.
  if (replay.fileName.empty()) {
    CVReplayStore store(Folder(), wiring_.ScoreFolder(), wiring_.state->replaysKept);
    replay.fileName = store.NewFileName(static_cast<std::time_t>(now));
  }
}

namespace {

// The player is told on standard error as well as in the log: the game goes on, but a
// replay they may want is missing.
void TellReplayNotWritten(const std::string& path, const char* why) {
  std::fprintf(stderr, "corvent: the replay %s could not be written (%s)\n", path.c_str(), why);
  LogF("*** The replay %s could not be written (%s)", path.c_str(), why);
}

}  // namespace

// Must come after Begin, which reads the partial this removes.
void CVStdGameRecording::Started() {
  // Whatever the saved game's replay held now goes on in this one.
  std::remove(CVReplayStore::PartialPath(wiring_.SavedGamePath()).c_str());
}

bool CVStdGameRecording::Write() {
  // Without a settings store there is no per-user data folder to keep replays in.
  if (written_ || !recorder_.IsFinished() || !wiring_.state || !wiring_.store) return written_;
  CVReplayStore store(Folder(), wiring_.ScoreFolder(), wiring_.state->replaysKept);
  written_ = store.Save(recorder_.Replay());
  if (written_)
    writtenPath_ = store.Folder() + recorder_.Replay().fileName;
  else
    TellReplayNotWritten(store.Folder() + recorder_.Replay().fileName, std::strerror(errno));
  return written_;
}

void CVStdGameRecording::GameOver(const CVGameplay& game) {
  recorder_.Finish(game);
  // Its world table hears of it once the high-score screen has the player's name.
  if (wiring_.world) wiring_.world->GameFinished(recorder_.Replay());
  if (!Write()) return;
  // The cast gives null both for no pending score and for one of another kind; the replay then
  // stays stored but unlinked.
  auto* pending =
      dynamic_cast<CVStdHighScore*>(wiring_.state->highScores.shared.pendingScore.get());
  if (!pending) return;
  CVReplayStore store(Folder(), wiring_.ScoreFolder(), wiring_.state->replaysKept);
  if (!store.Link(recorder_.Replay().fileName, *pending))
    LogF("*** The replay index in %s could not be written", store.Folder().c_str());
}

void CVStdGameRecording::Quit(const CVGameplay& game) {
  recorder_.Finish(game);
  Write();
}

void CVStdGameRecording::KeepWithSavedGame() {
  const CVBoardSet* set = SelectedSet();
  if (!set || !recorder_.IsFinished() || !wiring_.store) return;
  // The hash goes into a copy, leaving the recorder's own replay unchanged. It is taken from the
  // session as it stands now, so the session must still match the saved game.
  CVReplay replay = recorder_.Replay();
  const std::vector<uint8_t> saved = SavedGameBytes(wiring_.state->session, *set);
  replay.savedGameHash = ReplayHash64(saved.data(), saved.size());
  const std::string path = CVReplayStore::PartialPath(wiring_.SavedGamePath());
  if (!WriteFileAtomically(path, EncodeReplay(replay), 0644))
    LogF("*** The replay of the saved game could not be written to %s", path.c_str());
}

void CVStdGameRecording::Abandon(const CVGameplay& game) {
  // Does nothing once the recording has ended or been written, so calling it after a normal ending
  // adds no second replay.
  if (!recorder_.IsRecording() || written_) return;
  recorder_.Finish(game);
  Write();
}
