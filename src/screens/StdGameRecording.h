#pragma once
#include <cstdint>
#include <string>

#include "gameplay/ReplayRecorder.h"
#include "screens/StdGameWiring.h"

class CVGameplay;
class ZGHighScore;

// The replay of the standard game being played: started with the game, fed each frame,
// written to the replays folder when the game ends or is quit, and kept beside the saved
// game when the game is saved, so the resumed game goes on with it.
class CVStdGameRecording {
 public:
  explicit CVStdGameRecording(const CVStdGameWiring& wiring);

  // A seed for the play generator, drawn from the game's generator.
  uint32_t DrawSeed();
  // Before the engine starts the session's game (new or resumed) with `seed`.
  void Begin(bool resumed, uint32_t seed, bool pointerConfined);
  // Once the game started: the replay kept beside the saved game is taken over.
  void Started();
  // Right before each step of the engine.
  void Frame(const CVGameplay& game, float milliseconds) {
    recorder_.RecordFrame(game, milliseconds);
  }
  // Game over (after the last step): writes the replay and links it to the pending entry.
  void GameOver(const CVGameplay& game);
  // The player quits (before the engine leaves the bonus phase for the save).
  void Quit(const CVGameplay& game);
  // After the saved game was written: the replay is kept beside it.
  void KeepWithSavedGame();
  // The scene goes without an end or a quit (the program shuts down): writes what there is.
  void Abandon(const CVGameplay& game);

  const CVReplayRecorder& Recorder() const { return recorder_; }
  // Where the replay was written (empty before).
  const std::string& WrittenPath() const { return writtenPath_; }

 private:
  const CVBoardSet* SelectedSet() const;
  std::string Folder() const;
  bool Write();

  CVStdGameWiring wiring_;
  CVReplayRecorder recorder_;
  std::string writtenPath_;
  bool written_ = false;
};
