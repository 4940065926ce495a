#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/CVBoardSetList.h"
#include "gameplay/CVDifficultyProfile.h"
#include "gameplay/CVGameSession.h"
#include "gameplay/CVPlayMedia.h"
#include "gameplay/CVPlayObject.h"
#include "util/Random.h"
#include "util/ZGGeometry.h"

class ZGScreen2D;
class ZGSoundManager;
struct ZGHighScores;
struct CVBallImages;

// What one play engine draws into, plays its sounds through and loads its pictures with.
// Each may be null: without a screen nothing is drawn, without sound nothing is heard,
// without media nothing loads; the play itself is the same either way.
struct CVPlayDevices {
  ZGScreen2D* screen = nullptr;
  ZGSoundManager* sound = nullptr;
  CVPlayMedia* media = nullptr;
  // The screen whose system pointer the engine hides and keeps inside the paddle's range
  // while playing (the game scene's window). Null for tools, servers and tests, which
  // feed the mouse position themselves.
  ZGScreen2D* pointer = nullptr;
  // Where a finished standard game leaves its result for the high-score scene; null: the
  // result is not kept.
  ZGHighScores* highScores = nullptr;
};

// Sound numbers of the play field.
enum CVSound : int32_t {
  kSndBoing = 0,
  kSndEffect,
  kSndBang,
  kSndLaserHit,
  kSndBassDrum,
  kSndByeBall,
  kSndWowPulse,
  kSndSaucer,
  kSndOrchestra,
  kSndEffect2,
  kSndSweepDown,
  kSndPeow,
  kSndFanfare,
  kSndPadExplo,
  kSndRicochet,
  kSndSwordSwing,
  kSndGunfire,
  kSndHumm,
  kSndGlass,
  kSndOrchBlast,
  kSndChChing,
  kSndExplosion1,
  kSndExplosion2,
  kSndHighVoltage,
  kSndThunder,
  kSndFireLow,
  kSndTicking,
  kSoundCount
};

// One game of the brick-breaker: the working board, the moving objects, the players'
// progress, the timers and the messages. A frame is Update (the simulation), then EndFrame
// (dead objects go, previous values catch up), then Draw as often as wanted, or not at
// all: drawing never changes the game. A scene feeds it the frame time, the mouse and the
// clicks; autoplay, a server or a test advance it without drawing.
class CVGameplay {
 public:
  // The engine plays the sets of `sets` with the options and players of `session`, draws
  // its chances from `random` and draws, sounds and loads through `devices`. All of them
  // must outlive the engine.
  CVGameplay(CVGameSession& session, CVBoardSetList& sets, ZGRandom& random,
             const CVPlayDevices& devices = {});
  virtual ~CVGameplay();
  CVGameplay(const CVGameplay&) = delete;
  CVGameplay& operator=(const CVGameplay&) = delete;

  // --- Overridable rules ---
  virtual void OnBoardStart();
  virtual void OnBoardFinished();
  virtual bool HitBrick(int32_t column, int32_t row, bool strong);
  virtual void ExtraLife();
  virtual void BlitzBall();
  virtual void Laser();
  virtual void FireBall();
  virtual void Explode();
  virtual void MultExplosives();
  virtual void Catch();
  virtual void Normalize();
  virtual void SpeedUp();
  virtual void SlowDown();
  virtual void DropBricks();
  virtual void MegaShrink();
  virtual void Death();
  virtual void ChainLightning();
  virtual void IceBall();
  virtual void GrowPaddle();
  virtual void ShrinkPaddle();
  virtual void ShrinkBall();
  virtual void GrowBall();
  virtual void MultiBall();
  virtual void EightBall();
  virtual void SkipBoard();

  virtual bool NewGame(bool network);
  virtual bool ResumeGame();
  // The simulation of one frame: 0 normally, 1 while a life, board or turn is being set
  // up, -1 at game over.
  virtual int Update(float milliseconds);
  // Ends the frame: objects that died go, and every object's previous position, speed and
  // picture catch up with the current ones (the next frame's collisions compare both).
  void EndFrame();
  // Update and EndFrame.
  int Step(float milliseconds) {
    const int result = Update(milliseconds);
    EndFrame();
    return result;
  }
  virtual void EndGame();
  // Draws the play field into the engine's screen, when it has one. Without
  // MarkChangedAreas first in the frame it marks the whole screen dirty.
  virtual void Draw() const;
  // Marks the parts of the screen that the next Draw changes: the whole field for the first
  // frame and after a change of board set, backdrop or background mode, else the places of
  // the objects in this frame and the last drawn one and the cells whose bricks changed.
  // Draw then repaints only the dirty parts, which the screen presents.
  void MarkChangedAreas() const;
  // Forgets the last drawn frame: the next marking marks the whole field (after anything
  // else drew over it).
  void ForgetDrawnFrame() const { drawn_.valid = false; }
  virtual void RecordResult();
  // The result the game stands at for its best player (the live score for the player at
  // play): what its high-score entry says, or would say now.
  CVGameResult BestResult() const;
  virtual bool LoadResources(bool force);
  virtual void UnloadResources();

  // Opponent-side counterparts of HitBrick to EightBall, in the same order (SkipBoard has
  // none): each acts on the second board as its namesake acts on the working board. A
  // standard game has no opponent, so here they do nothing; the network game fills the
  // ones it needs.
  virtual bool OpponentHitBrick(int32_t, int32_t, bool) { return false; }
  virtual void OpponentExtraLife() {}
  virtual void OpponentBlitzBall() {}
  virtual void OpponentLaser() {}
  virtual void OpponentFireBall() {}
  virtual void OpponentExplode() {}
  virtual void OpponentMultExplosives() {}
  virtual void OpponentCatch() {}
  virtual void OpponentNormalize() {}
  virtual void OpponentSpeedUp() {}
  virtual void OpponentSlowDown() {}
  virtual void OpponentDropBricks() {}
  virtual void OpponentMegaShrink() {}
  virtual void OpponentDeath() {}
  virtual void OpponentChainLightning() {}
  virtual void OpponentIceBall() {}
  virtual void OpponentGrowPaddle() {}
  virtual void OpponentShrinkPaddle() {}
  virtual void OpponentShrinkBall() {}
  virtual void OpponentGrowBall() {}
  virtual void OpponentMultiBall() {}
  virtual void OpponentEightBall() {}

  // Plays sound n with the pan of x (W wide), a pitch and a volume factor; returns the
  // voice, -1 when nothing plays.
  virtual int32_t PlaySound(int32_t n, float x, float pitch = 1.0f, float volume = 1.0f);
  virtual void StopVoice(int32_t voice);
  virtual void StopAllSounds();

  // --- Input from the scene ---
  void SetMouse(int32_t x, int32_t y) {
    mouseX_ = x;
    mouseY_ = y;
  }
  void Click() { clickPending_ = true; }
  void SetPaused(bool paused) { paused_ = paused; }
  bool IsPaused() const { return paused_; }
  // The input as the next Update will see it (what a replay records).
  int32_t MouseX() const { return mouseX_; }
  int32_t MouseY() const { return mouseY_; }
  bool IsClickPending() const { return clickPending_; }
  // Whether the mouse position is kept inside the paddle's range before it moves the
  // paddle; on by default when the engine has a pointer to hold. A replay of a game played
  // with one plays with it on and no pointer.
  void SetPointerConfined(bool confined) { pointerConfined_ = confined; }
  bool IsPointerConfined() const { return pointerConfined_; }

  // --- Texts for the scene ---
  std::string ScoreText() const;
  std::string SparePaddlesText() const;
  std::string PlayerText() const;
  std::string BoardText() const;
  std::string TimeText() const;
  std::vector<std::string> BoardBonusLines() const;
  std::vector<std::string> SetBonusLines() const;
  std::string ContinuePrompt() const;
  const std::string& MessageLine1() const { return message1_; }
  const std::string& MessageLine2() const { return message2_; }
  // The first congratulation line of the high-score scene after game over.
  const std::string& CongratulationLine() const { return congratulation_; }

  // --- State, for the scenes, the saved game, tests and tools ---
  CVBoard& WorkingBoard() { return working_; }
  CVBoard& SecondBoard() { return second_; }
  std::deque<CVPlayObject>& Objects() { return objects_; }
  CVBoardSet* BoardSet() const { return set_; }
  const CVDifficultyProfile& Profile() const { return profile_; }
  // Plays on with a copy of another profile; tests and tools.
  void UseProfile(const CVDifficultyProfile& profile) { profile_ = profile; }
  const CVPlayDevices& Devices() const { return devices_; }
  CVPlayerState& CurrentPlayer() { return session_.players[static_cast<size_t>(current_)]; }
  int32_t CurrentPlayerIndex() const { return current_; }
  const std::vector<uint32_t>& BoardOrder() const { return boardOrder_; }
  float Clock() const { return clock_; }
  uint32_t Score() const { return score_; }
  void SetScore(uint32_t score) { score_ = score; }
  uint32_t DisplayedScore() const { return displayedScore_; }
  int32_t Paddles() const { return paddles_; }
  void SetPaddles(int32_t p) { paddles_ = p; }
  int32_t Position() const { return position_; }
  int32_t PaddleSize() const { return paddleSize_; }
  void SetPaddleSize(int32_t s) { paddleSize_ = s; }
  float PaddleX() const { return paddleX_; }
  float PaddleY() const { return paddleY_; }
  float PaddleHalfWidth() const { return paddleHalfWidth_; }
  int32_t BallCount() const { return ballCount_; }
  int32_t SetSize() const { return setSize_; }
  bool IsNetworkGame() const { return network_; }
  bool IsDying() const { return dying_; }
  bool IsBoardFinished() const { return boardFinished_; }
  bool IsSetFinished() const { return setFinished_; }
  bool IsTurnChangePending() const { return turnChangePending_; }
  bool IsLifeStartPending() const { return lifeStartPending_; }
  bool FireOrIce() const { return fireOrIce_; }
  bool Ice() const { return ice_; }
  bool Blitz() const { return blitz_; }
  bool CatchOn() const { return catch_; }
  bool LaserOn() const { return laser_; }
  bool DropPending() const { return dropPending_; }
  bool DropActive() const { return dropActive_; }
  int32_t SavedBallSize() const { return savedBallSize_; }
  int32_t IndestructibleHits() const { return indestructibleHits_; }
  const std::deque<std::pair<int32_t, int32_t>>& ExplosionQueue() const { return queue_; }
  int32_t BallsLeftBonus() const { return bonusBallsLeft_; }
  int32_t AllClearBonus() const { return bonusAllClear_; }
  int32_t PerfectBallBonus() const { return bonusPerfectBall_; }
  int32_t SetPerfectBallBonus() const { return bonusSetPerfectBall_; }
  int32_t PaddlesBonus() const { return bonusPaddles_; }
  int32_t PerfectBricksBonus() const { return bonusPerfectBricks_; }
  bool ResourcesLoaded() const { return resourcesLoaded_; }
  int32_t TopWall() const { return topWall_; }
  // The index in the set of the board last loaded (-1 before the first).
  int32_t LoadedBoardIndex() const { return loadedBoardIndex_; }
  uint32_t OpponentScore() const { return opponentScore_; }
  uint32_t OpponentDisplayedScore() const { return opponentDisplayedScore_; }
  // Ball i's points per brick as computed in the last object pass.
  int32_t HitterPoints() const { return hitterPoints_; }
  void SetHitterPoints(int32_t p) { hitterPoints_ = p; }

  // Adds a ball at (x, y); returns its index in the object list.
  size_t AddBall(float x, float y, float vx, float vy, int32_t size);
  // Releases a capsule at cell (c, r) with the given power-up (tests and tools).
  void ReleaseCapsuleWith(int32_t column, int32_t row, int32_t powerUp);
  // Applies a caught power-up.
  void ApplyPowerUp(int32_t powerUp);
  // Power-up chance at a cell: may release a capsule.
  void PowerUpChance(int32_t column, int32_t row);
  // Picks a power-up by the profile's table; -1 when no eligible power-up has a weight.
  int32_t PickPowerUp();
  // Release every ball held on the paddle.
  void ReleaseHeldBalls();
  // Speed change of a ball: toward `target` when given (> 0), else one increase.
  void ChangeSpeed(CVPlayObject& ball, float target = 0.0f);
  // Advances the explosion queues by one step.
  void ExplosionQueueStep();
  // Starts a drop-bricks pass.
  void StartDropPass();
  // An FNV-1a hash over the whole play state (boards, objects, scores, flags, players).
  uint64_t StateHash() const;
  // A hash over what a saved game keeps: the players' records (without the perfect flags,
  // which a resumed game clears), the current player, the board order and the working board.
  uint64_t ProgressHash() const;

  // Copies the working board, position, score and paddles into the current player's record.
  void SaveCurrentPlayer();
  // Leaves the bonus phase as a click would and runs the board and turn management once,
  // so that the position saved next is the next board (quitting from the bonus screen).
  void LeaveBonusPhase();

  static constexpr int32_t kScreenW = 640;
  static constexpr int32_t kScreenH = 480;

 protected:
  // Replaces the pending score by `player`'s result with `score` and loads its set's table.
  void RecordEntryFor(const CVPlayerState& player, uint32_t score);
  // The boards a player's high-score entry counts as reached.
  int32_t BoardsReached(const CVPlayerState& player) const;
  // After a resume: the pending score of a best player who was already out.
  void RecordResultOfResumedGame();
  // The frame's object pass: moves and collides every object.
  void ObjectPass();
  void UpdatePaddle(CVPlayObject& o);
  void UpdateBall(size_t index);
  void UpdateCapsule(size_t index);
  void UpdateLaser(size_t index);
  void UpdateSpark(CVPlayObject& o);
  void UpdateExplosion(size_t index);
  void Move(CVPlayObject& o) const;
  // Brick probes of a ball or shot; true when any direction test passed.
  bool Probes(size_t index);
  void AddSparks(float x, float y, int count, float vxBase, float vyBase, int spread);
  size_t AddObject(int32_t kind, float x, float y, float vx, float vy, float w, float h);
  size_t AddSpark(float x, float y, float vx, float vy, int32_t lifetime, bool ice);
  void AddDebris(int32_t value, int32_t column, int32_t row, int32_t kind = kObjDebris);
  void AddExplosion(int32_t column, int32_t row, int32_t kind, int32_t param);
  void AddLightning(int32_t column, int32_t row);
  void FireLasers();

  void LifeStart();
  int BoardAndTurns();
  void TimeLimitStep();
  void LastBricksStep();
  void AnimateExplosives();
  void DropPassStep();
  void DyingStep(int& result);
  void ExpirePowerUps();
  void HideHiddenBricks();
  void LoadBoardAt(int32_t position);
  int32_t BoardIndexAt(int32_t position) const;
  // Draws the order of the boards (the network game draws it from a seed both players share).
  virtual void BuildBoardOrder();
  void LoadCurrentPlayer();
  void AdvanceAfterBoard();
  int32_t NextPlayer() const;
  int32_t BestPlayer() const;
  void SetMessage(const std::string& line1, const std::string& line2, float duration);
  void ReleaseCapsule(int32_t column, int32_t row, int32_t powerUp, int& budget);
  void StrikeCell(int32_t column, int32_t row, int sparks);
  // Fire or ice ball on: big balls that turn the bricks they hit into explosives.
  void StartFireOrIce(bool ice);
  void ServeQueue(std::deque<std::pair<int32_t, int32_t>>& queue, CVBoard& board, bool second);
  void ResetForStart();
  // Takes the selected set, resets the play state and loads the resources; false when the
  // selection, the resources or the player list do not allow a game.
  bool StartWithSelectedSet();
  int32_t CellCentreX(int32_t column) const;
  int32_t CellCentreY(int32_t row) const;
  // Paddle picture size for a paddle-list image, with a built-in size when it is missing.
  void PaddleImageSize(int32_t image, float& w, float& h) const;
  void CapsuleSize(float& w, float& h) const;

  // Drawing helpers.
  void DrawBackground(ZGScreen2D& screen) const;
  void DrawBricks(ZGScreen2D& screen) const;
  void DrawObject(ZGScreen2D& screen, const CVPlayObject& o) const;
  void DrawBall(ZGScreen2D& screen, const CVPlayObject& o) const;
  void DrawSpark(ZGScreen2D& screen, const CVPlayObject& o) const;
  void DrawLightning(ZGScreen2D& screen, const CVPlayObject& o) const;
  void DrawPaddleArcs(ZGScreen2D& screen) const;
  // One segment of a bolt or arc: a core line between two glow lines, which are offset at
  // the ends named.
  void DrawBolt(ZGScreen2D& screen, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t c,
                bool vertical, bool shiftStart, bool shiftEnd) const;
  void DrawListImage(ZGScreen2D& screen, const CVImageList& list, int32_t index, int32_t x,
                     int32_t y, int32_t alpha, bool colorKey, bool centred) const;
  // Where DrawObject and DrawListImage draw (empty when nothing is drawn).
  ZGRect ObjectArea(const CVPlayObject& o) const;
  ZGRect ListImageArea(const CVImageList& list, int32_t index, int32_t x, int32_t y,
                       bool centred) const;
  ZGRect BrickArea(int32_t column, int32_t row, int32_t value) const;
  // Keeps what this frame drew, for the next frame's marking.
  void RememberDrawnFrame() const;
  void PrepareBallImages();

  // Frame steps of Update, in the order they run.
  void AdvanceClock(float milliseconds);
  void ConfinePointer();
  void ReleaseOnClick();
  void NormalizeWhenStuck();
  void CountDownGuards();
  // The network game rolls both shown scores its own way.
  virtual void CountUpDisplayedScore();
  void ExpireMessage();

  CVGameSession& session_;
  CVBoardSetList& sets_;
  ZGRandom& random_;
  CVPlayDevices devices_;
  CVBoardSet* set_ = nullptr;
  CVDifficultyProfile profile_;
  int32_t setSize_ = 0;
  std::vector<uint32_t> boardOrder_;
  int32_t position_ = 0;
  CVBoard working_;
  CVBoard second_;
  float clock_ = 0;
  int32_t step_ = 0;
  float stepSeconds_ = 0;
  int32_t current_ = 0;
  uint32_t score_ = 0, displayedScore_ = 0;
  uint32_t opponentScore_ = 0, opponentDisplayedScore_ = 0;
  int32_t paddles_ = 0;
  int32_t paddleSize_ = 0;
  float paddleX_ = kScreenW / 2, paddleY_ = 460, paddleHalfWidth_ = 0;
  int32_t paddleMargin_ = 0;
  int32_t mouseX_ = kScreenW / 2, mouseY_ = 240;
  // A deque: objects added during the object pass leave references to the others valid.
  std::deque<CVPlayObject> objects_;
  int32_t ballCount_ = 0, sparkCount_ = 0, sparkLimit_ = 0, laserCount_ = 0;
  std::string message1_, message2_;
  float messageExpiry_ = 0;
  std::string congratulation_;
  bool paused_ = false, dying_ = false, turnChangePending_ = false, lifeStartPending_ = false;
  bool boardFinished_ = false, setFinished_ = false, fireOrIce_ = false, ice_ = false;
  bool blitz_ = false, catch_ = false, laser_ = false, dropPending_ = false, dropActive_ = false;
  bool clickPending_ = false, resourcesLoaded_ = false, effectsSettled_ = true;
  bool network_ = false, ticking_ = false;
  bool pointerConfined_ = false;
  float fireStart_ = 0, laserStart_ = 0, catchStart_ = 0, blitzStart_ = 0, dropStart_ = 0;
  float deathTime_ = 0;
  int32_t savedBallSize_ = -1;
  int32_t capsuleCooldown_ = 0, ballHeld_ = 0, catchGuard_ = 0;
  float lastContactSound_ = -1000000.0f;
  float lastBricksTimer_ = 0;
  int32_t lightningStep_ = 0;
  int32_t indestructibleHits_ = 0;
  float firstIndestructibleHit_ = 0;
  int32_t bonusBallsLeft_ = 0, bonusAllClear_ = 0, bonusPerfectBall_ = 0;
  int32_t bonusSetPerfectBall_ = 0, bonusPerfectBricks_ = 0, bonusPaddles_ = 0;
  int32_t topWall_ = 0;
  int32_t loadedBoardIndex_ = -1;
  int32_t hitterPoints_ = 0;
  std::deque<std::pair<int32_t, int32_t>> queue_, secondQueue_;
  float lastExplosion_ = -1000000.0f;
  std::array<int32_t, 4> chainVoices_{{-1, -1, -1, -1}};
  int32_t chainRing_ = 0;
  bool alternation_ = false;
  int32_t animColumn_ = 0, animRow_ = 0;
  int32_t dropColumn_ = -1;  // next column of the running drop pass, -1 when none

  // Resources.
  CVImageList powerUpImages_, paddleImages_, fireImages_, iceImages_;
  std::array<int32_t, kSoundCount> waves_{};
  std::unique_ptr<CVBallImages> ballImages_;
  bool ballImagesWanted_ = false;  // a game started: every resource load builds the balls
  // Drawing takes its random jitter from its own generator, so whether and how often a
  // frame is drawn never changes the play.
  mutable ZGRandom drawRandom_;
  // What the last drawn frame showed, so that the next one marks only what changed.
  struct DrawnFrame {
    bool valid = false;
    const CVBoardSet* set = nullptr;
    int32_t background = -1;
    int backgroundMode = -1;
    uint32_t columns = 0, rows = 0;
    std::vector<int32_t> cells;   // brick values, column by column
    std::vector<ZGRect> objects;  // the areas the live objects covered
  };
  mutable DrawnFrame drawn_;
  mutable bool changesMarked_ = false;
  // Where the jitter of the next drawn frame starts: taken at each update, so drawing the
  // same frame twice (a full redraw for comparison) shows the same picture.
  ZGRandom drawRandomAtUpdate_;
};
