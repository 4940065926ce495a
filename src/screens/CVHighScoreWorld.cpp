// The high-score screen's world side: the "World" toggle shows the set's world table from
// the score server, "Watch" on a world row fetches and plays its replay, and the line under
// the table says what the score server said about the last finished game.
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVGameState.h"
#include "gameplay/ZGHighScore.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DGUIFont.h"
#include "screens/CVHighScoreScene.h"
#include "screens/TextWrap.h"
#include "screens/WorldScores.h"
#include "settings/ZGSettingsManager.h"

namespace {

// Every world replay is asked for under this one name, so the file is not tied to a row or a board
// set.
constexpr const char* kWorldReplayFile = "WorldReplay.cvr";

// Does nothing when the element is already as wanted, because ShowWorldView runs on every frame
// without a dialog.
void Show(ZGSceneEntry* entry, bool show) {
  ZGEntity2DGUIElement* element = entry ? entry->instance.get() : nullptr;
  if (!element || element->IsVisible() == show) return;
  element->SetVisible(show);
  element->Invalidate();
}

}  // namespace

CVWorldScores* CVEntityHighScoreScene::World() const {
  CVEntityHighScoreSceneType* t = ScoreType();
  return t ? t->Wiring().world : nullptr;
}

// True only when there is a world object. Code that has seen true here may use World() without a
// null test, as RowHasReplay and ShowWorldRows do.
bool CVEntityHighScoreScene::ShowsWorld() const {
  const CVWorldScores* world = World();
  return world && world->worldShown;
}

void CVEntityHighScoreScene::SubmitFinishedGame(const std::string* name) {
  if (CVWorldScores* world = World()) world->SubmitFinishedGame(name);
}

void CVEntityHighScoreScene::ToggleWorld() {
  CVWorldScores* world = World();
  if (!world) return;
  world->worldShown = !world->worldShown;
  // Asked anew each time it is opened: the table may have changed meanwhile.
  AskWorldTable(true);
  // Redrawn at once and not at the next frame. When the toggle goes off, ShowRows puts the local
  // rows back, whose table stayed in memory all the while.
  ShowRows();
  ShowWatchButtons();
  ShowWorldView();
}

void CVEntityHighScoreScene::AskWorldTable(bool again) {
  CVWorldScores* world = World();
  if (!world) return;
  // A replay that could not be fetched is told until the player turns to something else.
  if (world->ReplayFetch().state == CVWorldScores::Fetch::kFailed) world->ForgetReplay();
  // The failed replay above is forgotten even when the local table is shown; only the request
  // itself needs the world view.
  if (!world->worldShown) return;
  CVEntityHighScoreSceneType* t = ScoreType();
  const CVGameState* state = t ? t->Wiring().state : nullptr;
  // The hash stays empty when the title has no loaded board set, and the table is asked for all
  // the same.
  std::string hash;
  if (state) {
    const int index = FindBoardSetByTitle(state->boardSets, tableTitle_);
    if (index >= 0) hash = state->boardSets[static_cast<size_t>(index)]->fileHash;
  }
  world->AskTable(tableTitle_, hash, again);
}

bool CVEntityHighScoreScene::RowHasReplay(int row) const {
  if (row < 0 || row >= CVEntityHighScoreSceneType::kRows) return false;
  if (!ShowsWorld()) return !replays_[static_cast<size_t>(row)].empty();
  const CVWorldScores* world = World();
  // The table held may still be that of the title shown before, so its title is compared as well
  // as its state. Each row of a ready table counts as having a replay: with 4 rows, row 3 does and
  // row 4 does not.
  return world->TableTitle() == tableTitle_ &&
         world->TableFetch().state == CVWorldScores::Fetch::kReady &&
         static_cast<size_t>(row) < world->Table().rows.size();
}

// Call this only while ShowsWorld() is true, since neither the type nor the world object is tested
// here.
void CVEntityHighScoreScene::ShowWorldRows() {
  CVEntityHighScoreSceneType* t = ScoreType();
  const CVWorldScores* world = World();
  // Until the table for this title is ready all rows are blank, so that no other set's scores
  // appear under it.
  const bool ready = world->TableTitle() == tableTitle_ &&
                     world->TableFetch().state == CVWorldScores::Fetch::kReady;
  for (size_t row = 0; row < static_cast<size_t>(CVEntityHighScoreSceneType::kRows); ++row) {
    const WorldTableRow* entry =
        ready && row < world->Table().rows.size() ? &world->Table().rows[row] : nullptr;
    ZGEntity2DGUIElement* nameCell = t->names[row]->instance.get();
    SetText(
        t->names[row],
        entry ? FitName(entry->name, nameCell ? nameCell->GetFont() : nullptr, t->nameWidth) : "");
    SetText(t->scores[row], entry ? std::to_string(entry->score) : "");
    SetText(t->boardsPlayed[row], entry ? std::to_string(entry->boards) : "");
    // These columns have no world values; empty texts wipe what the local table left in them.
    SetText(t->difficulty[row], "");
    SetText(t->repeat[row], "");
    SetText(t->random[row], "");
    SetText(t->timeLimit[row], "");
  }
  // The arrow marks a row of the local table and would point at an unrelated world row.
  Show(t->arrow, false);
}

// Picks one text by rank. A replay that is loading or has failed comes first. The local view then
// shows the submission text, and the world view shows it only once its table is ready; until then
// the table's own text, or the loading text, is shown.
std::string CVEntityHighScoreScene::WorldStatusText() const {
  const CVWorldScores* world = World();
  if (!world) return {};
  const CVWorldScores::Fetch& replay = world->ReplayFetch();
  if (replay.state == CVWorldScores::Fetch::kLoading ||
      replay.state == CVWorldScores::Fetch::kFailed) {
    return replay.text;
  }
  // What was said about a finished game is shown only with the table of the set it was played on.
  const std::string submission =
      world->SubmissionTitle() == tableTitle_ ? world->SubmissionText() : std::string();
  if (!world->worldShown) return submission;
  const CVWorldScores::Fetch& table = world->TableFetch();
  if (world->TableTitle() != tableTitle_) return kWorldLoadingText;
  if (table.state == CVWorldScores::Fetch::kReady && !submission.empty()) return submission;
  return table.text;
}

void CVEntityHighScoreScene::ShowWorldView() {
  CVEntityHighScoreSceneType* t = ScoreType();
  if (!t) return;
  const bool world = ShowsWorld();
  if (ZGEntity2DGUIElement* button = t->world ? t->world->instance.get() : nullptr) {
    // The button's state is read first and set only when it differs from the view.
    int32_t pressed = 0;
    button->GetInt(kPropButtonPressed, pressed);
    if ((pressed != 0) != world) button->SetInt(kPropButtonPressed, world ? 1 : 0);
    Show(t->world, World() != nullptr);
  }
  for (ZGSceneEntry* heading : t->localHeadings) Show(heading, !world);
  ShowWorldStatus(WorldStatusText());
}

// Wraps the text, puts the first line in the first element and joins all the others with spaces
// into the second, which FitName cuts. A text wrapped into A, B and C shows "A" above "B C".
void CVEntityHighScoreScene::ShowWorldStatus(const std::string& text) {
  CVEntityHighScoreSceneType* t = ScoreType();
  ZGEntity2DGUIElement* first = t->worldStatus ? t->worldStatus->instance.get() : nullptr;
  ZGEntity2DGUIFont* font = first ? first->GetFont() : nullptr;
  if (!first || !font) return;
  std::vector<std::string> lines;
  const std::string wrapped = WrapText(text, t->worldStatusWidth,
                                       [font](const std::string& s) { return font->TextWidth(s); });
  for (size_t at = 0; at < wrapped.size();) {
    const size_t end = wrapped.find("\r\n", at);
    // Without a further break the count is npos, and substr then takes all that is left. Otherwise
    // the next search starts 2 characters on, past the break.
    lines.push_back(wrapped.substr(at, end == std::string::npos ? end : end - at));
    at = end == std::string::npos ? wrapped.size() : end + 2;
  }
  std::string second;
  for (size_t i = 1; i < lines.size(); ++i) second += (i > 1 ? " " : "") + lines[i];
  SetText(t->worldStatus, lines.empty() ? "" : lines[0]);
  SetText(t->worldStatus2, FitName(second, font, t->worldStatusWidth));
  // One line sits in the middle of the row; two share it.
  const ZGPoint at{t->worldStatus->x,
                   t->worldStatus->y - (second.empty() ? 0 : font->LineHeight() / 2)};
  // The place is worked out from the entry's own position and not from where the element is now,
  // so repeated calls do not push it further up. With y 400 and a line height of 14, two lines put
  // it at 393 and one line back at 400.
  if (first->GetPosition() != at) {
    first->Invalidate();
    first->SetPosition(at);
    first->Invalidate();
  }
}

std::string CVEntityHighScoreScene::WorldReplayPath() const {
  ZGHighScores* scores = HighScores();
  const std::string folder =
      scores && scores->store ? scores->store->GetUserDataFolder("") : std::string();
  return folder + kWorldReplayFile;
}

void CVEntityHighScoreScene::WatchWorld(int row) {
  CVWorldScores* world = World();
  // RowHasReplay also proves that the row lies inside the world table, which the index below
  // relies on.
  if (!world || !RowHasReplay(row)) return;
  world->AskReplay(world->Table().rows[static_cast<size_t>(row)].id, WorldReplayPath());
  // Shows the state of the fetch at once. The replay itself starts later, when Think calls
  // TakeWorldReplay and finds it ready.
  ShowWorldView();
}

void CVEntityHighScoreScene::TakeWorldReplay() {
  CVWorldScores* world = World();
  if (!world || world->ReplayFetch().state != CVWorldScores::Fetch::kReady) return;
  // The path is copied before ForgetReplay drops the fetch. Forgetting comes before playing, so
  // that the next frame does not find the same replay ready and start it again.
  const std::string path = world->ReplayPath();
  world->ForgetReplay();
  PlayReplay(path);
}
