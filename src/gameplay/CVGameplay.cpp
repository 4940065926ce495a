/*
 * Runs a game over the selected board set: turns, boards, lives, the texts on screen and hashes of
 * the state. NewGame or ResumeGame sets up the session, then Update advances one frame and
 * EndFrame drops dead objects and remembers positions. The current player's game lives in members
 * such as working_, score_ and paddles_, which SaveCurrentPlayer and LoadCurrentPlayer move to and
 * from the session. A death or a finished board sets turnChangePending_, and BoardAndTurns carries
 * the change out once no death is running and the effects have settled.
 */
#include "gameplay/CVGameplay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gameplay/CVBallImages.h"
#include "gfx/ZGScreen2D.h"

namespace {

std::string Format(const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

CVGameplay::CVGameplay(CVGameSession& session, CVBoardSetList& sets, ZGRandom& random,
                       const CVPlayDevices& devices)
    : session_(session),
      sets_(sets),
      random_(random),
      devices_(devices),
      profile_(DifficultyProfile(session.options.difficulty)) {
  waves_.fill(-1);
  // Separate from random_ and seeded with a constant, so numbers drawn from it leave the sequence
  // of random_ alone.
  drawRandom_.Seed(0x5EED);
  drawRandomAtUpdate_ = drawRandom_;
  pointerConfined_ = devices.pointer != nullptr;
}

CVGameplay::~CVGameplay() {
  UnloadResources();
}

void CVGameplay::ResetForStart() {
  CVGameOptions& options = session_.options;
  options.difficulty = ClampDifficulty(options.difficulty);
  options.timeLimit = ClampTimeLimit(options.timeLimit);
  profile_ = DifficultyProfile(options.difficulty);
  lastContactSound_ = -1000000.0f;
  lastExplosion_ = -1000000.0f;
  clock_ = 0;
  score_ = displayedScore_ = opponentScore_ = opponentDisplayedScore_ = 0;
  bonusBallsLeft_ = bonusAllClear_ = bonusPerfectBall_ = 0;
  bonusSetPerfectBall_ = bonusPaddles_ = bonusPerfectBricks_ = 0;
  boardFinished_ = setFinished_ = false;
  ticking_ = false;
  congratulation_.clear();
  animColumn_ = animRow_ = 0;
  chainRing_ = 0;
  chainVoices_.fill(-1);
  alternation_ = false;
}

bool CVGameplay::StartWithSelectedSet() {
  const int32_t index = session_.options.selectedBoardSet;
  if (index < 0 || static_cast<size_t>(index) >= sets_.size()) return false;
  // Borrowed from the list: the set must stay in sets_ for as long as set_ is used.
  set_ = sets_[static_cast<size_t>(index)].get();
  setSize_ = static_cast<int32_t>(set_->BoardCount());
  ResetForStart();
  if (!LoadResources(false)) return false;
  // One to four players: a game of more could be neither saved nor replayed.
  if (session_.players.empty() || session_.players.size() > static_cast<size_t>(kMaxPlayers))
    return false;
  return true;
}

bool CVGameplay::NewGame(bool network) {
  if (!StartWithSelectedSet()) return false;
  PrepareBallImages();
  paddles_ = profile_.initialPaddles;
  current_ = 0;
  session_.currentPlayer = 0;
  position_ = 0;
  LifeStart();
  // Set after LifeStart, which clears the flag. The first Update then starts the life once more
  // and returns 1.
  lifeStartPending_ = true;
  network_ = network;
  BuildBoardOrder();
  LoadBoardAt(position_);
  for (CVPlayerState& p : session_.players) {
    p.board = working_;
    p.position = 0;
    p.score = 0;
    p.paddles = profile_.initialPaddles;
    p.perfectBricks = p.perfectSet = p.perfectBall = true;
    p.boardsPlayed = 0;
    p.timeLeft = TimeLimitMilliseconds(session_.options.timeLimit);
  }
  return true;
}

bool CVGameplay::ResumeGame() {
  if (!StartWithSelectedSet()) return false;
  if (session_.currentPlayer < 0 ||
      static_cast<size_t>(session_.currentPlayer) >= session_.players.size())
    return false;
  PrepareBallImages();
  current_ = session_.currentPlayer;
  CVPlayerState& player = CurrentPlayer();
  // Set before LifeStart, which counts the expiry of its message from the clock: with 240000 ms
  // left, "Get Ready" is set to end at 242000.
  clock_ = static_cast<float>(player.timeLeft);
  score_ = displayedScore_ = player.score;
  paddles_ = player.paddles;
  position_ = static_cast<int32_t>(player.position);
  LifeStart();
  lifeStartPending_ = true;
  network_ = false;
  const auto& remembered = session_.rememberedBoardOrder;
  // An order of another length does not fit this set and could lack boards or point past them, so
  // a new one is built.
  if (remembered && remembered->size() == static_cast<size_t>(setSize_))
    boardOrder_ = *remembered;
  else
    BuildBoardOrder();
  // Taken from the player instead of the set, so broken bricks stay broken. HideHiddenBricks is
  // not run here, as it would hide again the bricks whose values have turned positive.
  working_ = player.board;
  second_ = player.board;
  OnBoardStart();
  for (CVPlayerState& p : session_.players) p.perfectBall = p.perfectSet = p.perfectBricks = false;
  RecordResultOfResumedGame();
  return true;
}

void CVGameplay::EndGame() {
  UnloadResources();
  boardOrder_.clear();
}

void CVGameplay::BuildBoardOrder() {
  boardOrder_.resize(static_cast<size_t>(setSize_));
  if (!session_.options.randomBoards) {
    for (int32_t i = 0; i < setSize_; ++i)
      boardOrder_[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
    return;
  }
  std::vector<bool> used(static_cast<size_t>(setSize_), false);
  for (int32_t slot = 0; slot < setSize_; ++slot) {
    uint32_t pick = 0;
    // Draws again until an unused board comes up, so each board gets exactly one slot. In a set of
    // 3, the draws 2, 2, 0, 1 give the order 2, 0, 1. Repeated draws also advance random_, so
    // another way of shuffling would change the random numbers that follow.
    do {
      pick = random_.Int(static_cast<uint32_t>(setSize_));
    } while (used[pick]);
    used[pick] = true;
    boardOrder_[static_cast<size_t>(slot)] = pick;
  }
}

int32_t CVGameplay::BoardIndexAt(int32_t position) const {
  if (position < 0 || position >= setSize_) return 0;
  if (session_.options.randomBoards && static_cast<size_t>(position) < boardOrder_.size())
    return static_cast<int32_t>(boardOrder_[static_cast<size_t>(position)]);
  return position;
}

void CVGameplay::LoadBoardAt(int32_t position) {
  if (!set_ || set_->boards.empty()) return;
  const int32_t index =
      std::clamp(BoardIndexAt(position), 0, static_cast<int32_t>(set_->BoardCount()) - 1);
  working_ = set_->boards[static_cast<size_t>(index)];
  second_ = working_;
  loadedBoardIndex_ = index;
  OnBoardStart();
  HideHiddenBricks();
}

// Fills the top ten rows with a mirror image of rows 10 to 19 when they are completely empty: row
// 19 goes to row 0 and row 10 to row 9. A single non-zero cell there, even a hidden brick's
// negative value, leaves the board as it is. A board of fewer than 20 rows has no row 19 to copy.
void CVGameplay::OnBoardStart() {
  if (working_.rows < 20) return;
  for (int32_t c = 0; c < static_cast<int32_t>(working_.columns); ++c) {
    for (int32_t r = 0; r < 10; ++r) {
      if (working_.At(c, r) != 0) return;
    }
  }
  for (int32_t c = 0; c < static_cast<int32_t>(working_.columns); ++c) {
    for (int32_t r = 0; r < 10; ++r) working_.At(c, r) = working_.At(c, 19 - r);
  }
}

void CVGameplay::HideHiddenBricks() {
  for (CVBoard* board : {&working_, &second_}) {
    for (int32_t& v : board->cells) {
      // The sign hides the brick while the image number is kept: 37 becomes -37. Negative values
      // are skipped, so a second run changes nothing.
      if (v > 0 && set_->Kind(v) == kBrickHidden) v = -v;
    }
  }
}

void CVGameplay::SetMessage(const std::string& line1, const std::string& line2, float duration) {
  message1_ = line1;
  message2_ = line2;
  messageExpiry_ = clock_ + duration;
}

// Resets what belongs to one life, but not the score, the spare paddles or the board. It also
// clears turnChangePending_, lifeStartPending_ and clickPending_, so a caller that wants one of
// them on must set it afterwards.
void CVGameplay::LifeStart() {
  paddleSize_ = profile_.initialPaddleSize;
  savedBallSize_ = -1;
  paused_ = ice_ = blitz_ = fireOrIce_ = catch_ = laser_ = dropPending_ = dropActive_ = false;
  dying_ = turnChangePending_ = lifeStartPending_ = clickPending_ = false;
  dropColumn_ = -1;
  indestructibleHits_ = 0;
  ballHeld_ = 1;
  catchGuard_ = 0;
  capsuleCooldown_ = 0;
  lastBricksTimer_ = 0;
  messageExpiry_ = 0;
  effectsSettled_ = true;
  const bool several = session_.players.size() >= 2;
  SetMessage("Get Ready", several ? CurrentPlayer().name : std::string(), 2000);
  bonusBallsLeft_ = bonusAllClear_ = bonusPerfectBall_ = 0;
  bonusSetPerfectBall_ = bonusPaddles_ = bonusPerfectBricks_ = 0;
  queue_.clear();
  secondQueue_.clear();
  objects_.clear();
  // The paddle has to be the first object: Update and DyingStep set its alpha through objects_[0].
  AddObject(kObjPaddle, paddleX_, paddleY_, 0, 0, 0, 0);
  const int32_t size = std::clamp(profile_.initialBallSize, 0, 2);
  const size_t ball = AddBall(paddleX_, paddleY_, 0, 0, size);
  objects_[ball].flags = 1;
  objects_[ball].heldOffset = 6;
  objects_[ball].launchSpeed = static_cast<int32_t>(profile_.normalBallSpeed);
  ObjectPass();
}

// Returns -1 when the game is over, 1 when a life start, a turn change or failed loading cut the
// frame short, and 0 otherwise. A pending life start or turn change is dealt with before the
// objects move, and the check for a death comes after the object pass, once the balls have been
// counted.
int CVGameplay::Update(float milliseconds) {
  drawRandomAtUpdate_ = drawRandom_;
  AdvanceClock(milliseconds);
  ExpirePowerUps();
  if (!resourcesLoaded_ && !LoadResources(false)) return 1;
  ConfinePointer();
  if (lifeStartPending_) {
    LifeStart();
    lifeStartPending_ = false;
    return 1;
  }
  const int turns = BoardAndTurns();
  if (turns != 0) return turns;
  TimeLimitStep();
  LastBricksStep();
  AnimateExplosives();
  ballCount_ = 0;
  ObjectPass();
  // Renewed on each paused frame. Once the clock runs again, the duration of 1 ms lets it vanish
  // almost at once.
  if (paused_) SetMessage("Game Paused", "Hit P to Continue", 1);
  ReleaseOnClick();
  NormalizeWhenStuck();
  if (dying_) {
    int result = 0;
    DyingStep(result);
    // 2 means the death is still running and the rest of the frame goes on; other results end the
    // frame here.
    if (result != 2) return result;
  } else if (!objects_.empty()) {
    objects_[0].alpha = 256;  // the paddle shows fully again after a death
  }
  CountDownGuards();
  // A waiting turn change holds this back, so leaving a finished board with no ball in play does
  // not count as a death.
  if (ballCount_ == 0 && !turnChangePending_) Death();
  ExplosionQueueStep();
  if (dropActive_) DropPassStep();
  CountUpDisplayedScore();
  ExpireMessage();
  return 0;
}

void CVGameplay::EndFrame() {
  std::erase_if(objects_, [](const CVPlayObject& o) { return o.dead != 0; });
  for (CVPlayObject& o : objects_) {
    o.prevX = o.x;
    o.prevY = o.y;
    o.prevVx = o.vx;
    o.prevVy = o.vy;
    o.prevImage = o.image;
  }
}

// The frame step is at most 50 ms; nothing moves while paused.
void CVGameplay::AdvanceClock(float milliseconds) {
  // Counts whole milliseconds: 16.7 becomes 16 and the fraction is lost, 80 becomes 50 and a
  // negative time becomes 0.
  step_ = paused_ ? 0 : static_cast<int32_t>(std::clamp(milliseconds, 0.0f, 50.0f));
  stepSeconds_ = static_cast<float>(step_) / 1000.0f;
  clock_ += static_cast<float>(step_);
}

// The system pointer is hidden while playing and stays inside the paddle's range, so the
// paddle follows the mouse all the way to the walls.
void CVGameplay::ConfinePointer() {
  ZGScreen2D* screen = devices_.pointer;
  if (!screen && !pointerConfined_) return;
  if (paused_) {
    if (screen) screen->ShowSystemCursor(true);
    return;
  }
  if (screen) screen->ShowSystemCursor(false);
  if (!pointerConfined_) return;
  // With a half width of 32 the margin is 50: x stays within 50 and kScreenW - 50, and y may stray
  // 50 from 240 before it is pulled back.
  const int32_t margin = static_cast<int32_t>(paddleHalfWidth_ + 18.0f);
  if (mouseX_ < margin || mouseX_ > kScreenW - margin || std::abs(mouseY_ - 240) > margin) {
    // The max keeps the upper bound from falling below the lower one, which std::clamp does not
    // allow.
    mouseX_ = std::clamp(mouseX_, margin, std::max(margin, kScreenW - margin));
    mouseY_ = 240;
    if (screen) screen->SetCursorPos(ZGPoint{mouseX_, mouseY_});
  }
}

// A click launches the held balls and fires the lasers when they are on.
void CVGameplay::ReleaseOnClick() {
  // A click that cannot be used yet stays pending: after a pause it releases the balls, and on a
  // finished board BoardAndTurns takes it as the sign to move on.
  if (!clickPending_ || dying_ || paused_ || boardFinished_) return;
  ReleaseHeldBalls();
  if (laser_ && laserCount_ < 6) FireLasers();
  clickPending_ = false;
}

// Automatic normalise when the ball keeps hitting indestructible bricks.
void CVGameplay::NormalizeWhenStuck() {
  // There are two ways to count as stuck. On Medium these are 101 hits at any pace, or at least 11
  // hits once more than 60 seconds have passed since the first.
  if (indestructibleHits_ > profile_.normalizeCount ||
      (indestructibleHits_ > 10 &&
       clock_ - firstIndestructibleHit_ > static_cast<float>(profile_.normalizeTime) * 1000.0f)) {
    indestructibleHits_ = 0;
    Normalize();
  }
}

// The per-frame guards against a second capsule, an early launch and a double catch.
void CVGameplay::CountDownGuards() {
  capsuleCooldown_ = std::max(0, capsuleCooldown_ - 1);
  ballHeld_ = std::max(0, ballHeld_ - 1);
  catchGuard_ = std::max(0, catchGuard_ - 1);
}

// The shown score counts up to the real one, faster on the bonus screen.
void CVGameplay::CountUpDisplayedScore() {
  if (displayedScore_ < score_) {
    // The min stops the count at the real score: from 995 to 1000 it adds 5, not 9.
    displayedScore_ += boardFinished_ ? std::min<uint32_t>(9, score_ - displayedScore_) : 1;
  } else if (displayedScore_ > score_) {
    displayedScore_ = score_;
  }
}

void CVGameplay::ExpireMessage() {
  if (clock_ > messageExpiry_) {
    message1_.clear();
    message2_.clear();
  }
}

void CVGameplay::DyingStep(int& result) {
  const bool several = session_.players.size() >= 2;
  if (paddles_ < 1) SetMessage("Game Over ", several ? CurrentPlayer().name : std::string(), 1);
  if (!objects_.empty()) {
    // Fades over two seconds: 256 at the death, 128 after 1000 ms and 0 from 2000 ms on.
    const float faded = 256.0f - 256.0f * (clock_ - deathTime_) / 2000.0f;
    objects_[0].alpha = std::max(0, static_cast<int32_t>(faded));
  }
  result = 2;
  if (clock_ - deathTime_ > 2000.0f && effectsSettled_) {
    dying_ = false;
    // Saved first, because NextPlayer reads paddles and position from the session and could
    // otherwise pick a player who has no paddles left.
    SaveCurrentPlayer();
    if (paddles_ < 1) RecordResult();
    if (NextPlayer() >= 0) {
      turnChangePending_ = true;
      result = 0;
      return;
    }
    const int32_t best = BestPlayer();
    congratulation_ = several
                          ? "Congratulations! " + session_.players[static_cast<size_t>(best)].name +
                                " is the winner!"
                          : std::string();
    result = -1;
  }
}

// Carries out a waiting turn change, or else checks whether the board is cleared. Returns -1 when
// no player can go on, 1 when a turn or life has begun and 0 otherwise.
int CVGameplay::BoardAndTurns() {
  const CVGameOptions& options = session_.options;
  if (turnChangePending_ && !dying_ && effectsSettled_) {
    if (position_ < 0) position_ = options.repeatBoards ? setSize_ - 1 : 0;
    if (position_ >= setSize_) {
      // The division counts full rounds, and ten of them end the repeating. In a set of 30 boards,
      // 299 boards played give 9 and the set starts over, while 300 give 10.
      if (options.repeatBoards && setSize_ > 0 &&
          CurrentPlayer().boardsPlayed / static_cast<uint32_t>(setSize_) < 10) {
        position_ = 0;
      } else {
        if (!(network_ && opponentScore_ == 0)) RecordResult();
        // Stores a position past the last board, which makes NextPlayer pass over this player.
        SaveCurrentPlayer();
      }
    }
    const int32_t next = NextPlayer();
    if (next < 0) {
      const int32_t best = BestPlayer();
      congratulation_ = session_.players.size() >= 2
                            ? "Congratulations! " +
                                  session_.players[static_cast<size_t>(best)].name +
                                  " is the winner!"
                            : std::string();
      return -1;
    }
    LifeStart();
    // After a finished board the session still holds the old position, and the difference brings
    // in the next board. After a death both are equal, so the board keeps its broken bricks.
    if (static_cast<uint32_t>(position_) != CurrentPlayer().position) LoadBoardAt(position_);
    if (next == current_) {
      if (CurrentPlayer().position != static_cast<uint32_t>(position_)) lifeStartPending_ = true;
      SaveCurrentPlayer();
      LoadCurrentPlayer();
    } else {
      // Must come before the change of player, or this board and score would be written over the
      // next player's.
      SaveCurrentPlayer();
      current_ = next;
      session_.currentPlayer = next;
      LoadCurrentPlayer();
      lifeStartPending_ = true;
    }
    turnChangePending_ = false;
    return 1;
  }
  if (set_) set_->CountBricks(working_);
  if (working_.bricksToClear > 0 || dying_ || turnChangePending_) return 0;
  if (!boardFinished_) OnBoardFinished();
  if (!network_ && clickPending_) AdvanceAfterBoard();
  return 0;
}

// Moves position_ but not the position saved in the session, since BoardAndTurns compares the two
// to see that a new board is due. The click is used up here so that it does not launch the next
// ball as well.
void CVGameplay::AdvanceAfterBoard() {
  ++position_;
  boardFinished_ = setFinished_ = false;
  turnChangePending_ = true;
  ++CurrentPlayer().boardsPlayed;
  CurrentPlayer().perfectBall = true;
  clickPending_ = false;
}

// Moves on without a click, also in a network game. The turn change happens within this call if
// the effects have settled, otherwise in a later Update.
void CVGameplay::LeaveBonusPhase() {
  if (!boardFinished_) return;
  AdvanceAfterBoard();
  BoardAndTurns();
}

// The boards played, the time left and the perfect flags are not copied here, because they are
// changed directly in the session.
void CVGameplay::SaveCurrentPlayer() {
  CVPlayerState& p = CurrentPlayer();
  p.board = working_;
  p.position = static_cast<uint32_t>(position_);
  p.score = score_;
  p.paddles = paddles_;
}

void CVGameplay::LoadCurrentPlayer() {
  const CVPlayerState& p = CurrentPlayer();
  working_ = p.board;
  position_ = static_cast<int32_t>(p.position);
  score_ = p.score;
  paddles_ = p.paddles;
  displayedScore_ = score_;
}

// Starts with the player after the current one and tries the current one last: with 3 players and
// current_ at 1, the order is 2, 0, 1. A network game asks just for the current player's position,
// not for paddles.
int32_t CVGameplay::NextPlayer() const {
  const auto& players = session_.players;
  if (network_) {
    return players[static_cast<size_t>(current_)].position < static_cast<uint32_t>(setSize_)
               ? current_
               : -1;
  }
  const int32_t n = static_cast<int32_t>(players.size());
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t i = (current_ + k) % n;
    const CVPlayerState& p = players[static_cast<size_t>(i)];
    if (p.paddles > 0 && p.position < static_cast<uint32_t>(setSize_)) return i;
  }
  return -1;
}

int32_t CVGameplay::BestPlayer() const {
  int32_t best = 0;
  for (size_t i = 1; i < session_.players.size(); ++i) {
    // Strictly greater, so a tie goes to the player listed first.
    if (session_.players[i].score > session_.players[static_cast<size_t>(best)].score)
      best = static_cast<int32_t>(i);
  }
  return best;
}

void CVGameplay::TimeLimitStep() {
  if (session_.options.timeLimit <= 0 || paused_ || boardFinished_) return;
  CVPlayerState& p = CurrentPlayer();
  p.timeLeft = std::max(0, p.timeLeft - step_);
  if (p.timeLeft == 0) {
    // Time is up: with the balls dead and paddles_ at 0, the death that follows is the player's
    // last.
    for (CVPlayObject& o : objects_) {
      if (o.kind == kObjBall) o.dead = 1;
    }
    p.perfectSet = p.perfectBall = false;
    paddles_ = 0;
  }
  if (p.timeLeft >= 31000) {
    ticking_ = false;
    return;
  }
  const int32_t s = p.timeLeft / 1000;
  // In the last 31 seconds the sound starts once, and each multiple of five arms it again, so it
  // plays at 29, 24, 19 and so on.
  if (s % 5 == 0) {
    ticking_ = false;
  } else if (!ticking_) {
    PlaySound(kSndTicking, kScreenW / 2);
    ticking_ = true;
  }
}

// --- Texts ---

std::string CVGameplay::ScoreText() const {
  return Format("%d", static_cast<int>(displayedScore_));
}

std::string CVGameplay::SparePaddlesText() const {
  return Format("x%d", paddles_ - 1);
}

std::string CVGameplay::PlayerText() const {
  if (session_.players.empty()) return {};
  return "Player: " + session_.players[static_cast<size_t>(current_)].name;
}

std::string CVGameplay::BoardText() const {
  int number = position_ + 1;
  // Counts the boards played instead of the place in the set, so the numbers go on when a set
  // repeats: after 30 boards the next one is 31.
  if (!network_ && !session_.players.empty())
    number = static_cast<int>(session_.players[static_cast<size_t>(current_)].boardsPlayed) + 1;
  if (working_.name.empty()) return Format("Board %d", number);
  return Format("%d: ", number) + working_.name;
}

std::string CVGameplay::TimeText() const {
  if (session_.options.timeLimit <= 0 || session_.players.empty()) return {};
  const int32_t t = session_.players[static_cast<size_t>(current_)].timeLeft;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", t / 60000, (t / 1000) % 60);
  return text;
}

std::vector<std::string> CVGameplay::BoardBonusLines() const {
  // Five empty strings stand in for the five lines of the filled text, so the number of lines
  // stays the same.
  if (!boardFinished_) return std::vector<std::string>(5);
  return {"Board Bonus", Format("Balls Left:       %5d", bonusBallsLeft_),
          Format("Perfect Ball:     %5d", bonusPerfectBall_),
          Format("All Bricks Clear: %5d", bonusAllClear_),
          Format("Total Bonus:      %5d", bonusBallsLeft_ + bonusAllClear_ + bonusPerfectBall_)};
}

std::vector<std::string> CVGameplay::SetBonusLines() const {
  if (!setFinished_) return std::vector<std::string>(5);
  // Includes the bonuses of the last board, which the lines below do not list, so the total can
  // exceed the sum of the lines shown.
  const int total = bonusBallsLeft_ + bonusAllClear_ + bonusPerfectBall_ + bonusSetPerfectBall_ +
                    bonusPaddles_ + bonusPerfectBricks_;
  return {"Set Bonus", Format("Paddles:          %5d", bonusPaddles_),
          Format("Perfect Ball:     %5d", bonusSetPerfectBall_),
          Format("Perfect Bricks:   %5d", bonusPerfectBricks_),
          Format("Total Bonus:      %5d", total)};
}

std::string CVGameplay::ContinuePrompt() const {
  if (!boardFinished_) return {};
  return network_ ? "Waiting for Opponent" : "Click to Continue";
}

// --- Hashes ---

namespace {

struct Fnv {
  uint64_t h = 0xcbf29ce484222325ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 0x100000001b3ull;
    }
  }
  // Hashes the raw memory of the value, so T must have no padding, and the result depends on byte
  // order and type sizes.
  template <typename T>
  void Value(T v) {
    Bytes(&v, sizeof v);
  }
  void Board(const CVBoard& b) {
    Value(b.background);
    Value(b.columns);
    Value(b.rows);
    if (!b.cells.empty()) Bytes(b.cells.data(), b.cells.size() * sizeof(int32_t));
    Value(b.name.size());
    Bytes(b.name.data(), b.name.size());
  }
  void Player(const CVPlayerState& p, bool flags) {
    Board(p.board);
    Value(p.score);
    Value(p.paddles);
    Value(p.position);
    Value(p.boardsPlayed);
    Value(p.timeLeft);
    Bytes(p.name.data(), p.name.size());
    if (flags) {
      Value(p.perfectBall);
      Value(p.perfectSet);
      Value(p.perfectBricks);
    }
  }
};

}  // namespace

// Hashes the running game down to clock and objects, so two runs match when their floats agree bit
// for bit. The order of the fields is part of the result: adding or moving one changes the hash.
// Dead objects count until EndFrame removes them, so compare hashes taken at the same point of a
// frame.
uint64_t CVGameplay::StateHash() const {
  Fnv f;
  f.Value(clock_);
  f.Value(score_);
  f.Value(displayedScore_);
  f.Value(paddles_);
  f.Value(position_);
  f.Value(current_);
  f.Value(paddleSize_);
  f.Value(paddleX_);
  f.Value(savedBallSize_);
  const bool flags[] = {paused_,
                        dying_,
                        turnChangePending_,
                        lifeStartPending_,
                        boardFinished_,
                        setFinished_,
                        fireOrIce_,
                        ice_,
                        blitz_,
                        catch_,
                        laser_,
                        dropPending_,
                        dropActive_};
  for (bool b : flags) f.Value(b);
  f.Board(working_);
  f.Board(second_);
  for (const CVPlayObject& o : objects_) {
    const float fl[] = {o.x, o.y, o.vx, o.vy, o.width, o.height};
    const int32_t in[] = {o.kind, o.param, o.flags, o.dead, o.image, o.alpha, o.heldOffset};
    f.Bytes(fl, sizeof fl);
    f.Bytes(in, sizeof in);
  }
  for (const auto& cell : queue_) f.Value(cell);
  for (const CVPlayerState& p : session_.players) f.Player(p, true);
  for (uint32_t i : boardOrder_) f.Value(i);
  return f.h;
}

// Covers the progress of the game and leaves out the clock, the objects, the effects and the
// perfect flags, which ResumeGame sets up anew and does not restore.
uint64_t CVGameplay::ProgressHash() const {
  Fnv f;
  f.Value(current_);
  f.Value(score_);
  f.Value(paddles_);
  f.Value(position_);
  f.Board(working_);
  for (const CVPlayerState& p : session_.players) f.Player(p, false);
  for (uint32_t i : boardOrder_) f.Value(i);
  return f.h;
}
