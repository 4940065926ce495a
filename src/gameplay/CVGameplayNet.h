#pragma once
#include <cstdint>
#include <vector>

#include "gameplay/CVGameplay.h"
#include "gameplay/CVNetGameLink.h"

// The play engine of a versus game. Each copy simulates only its own player on the lower
// half of the board; the opponent's bricks are a mirrored picture in the upper half, kept
// current by the opponent's reports. Losing a ball costs nothing, and whoever clears the
// board first moves both players on to the next one.
class CVGameplayNet : public CVGameplay {
 public:
  // Reports go through `link` (may be null: nothing is sent).
  CVGameplayNet(CVGameSession& session, CVBoardSetList& sets, ZGRandom& random,
                const CVPlayDevices& devices = {}, CVNetGameLink* link = nullptr);
  ~CVGameplayNet() override;

  void SetLink(CVNetGameLink* link) { link_ = link; }
  // The seed of the random board order: both copies use the same one, so they play the same
  // boards in the same order.
  void SetBoardOrderSeed(uint32_t seed) { boardOrderSeed_ = seed; }
  static uint32_t BoardOrderSeed(int32_t gameId, int32_t boardSetNumber);

  void OnBoardStart() override;
  void OnBoardFinished() override;
  bool HitBrick(int32_t column, int32_t row, bool strong) override;
  void ExtraLife() override;
  void MultExplosives() override;
  void Normalize() override;
  void Death() override;
  int Update(float milliseconds) override;
  void Draw() const override;

  bool OpponentHitBrick(int32_t column, int32_t row, bool strong) override;
  void OpponentExtraLife() override {}
  void OpponentMultExplosives() override;
  void OpponentNormalize() override;
  void OpponentDeath() override {}

  // --- What the opponent's reports do (the game room engine calls these) ---
  void SetOpponentScore(uint32_t score) { opponentScore_ = score; }
  // Clears the cells of the second board's lower half that `present` reports empty (one flag
  // per cell, rows from rows / 2, columns from 0 within a row). A report for another board,
  // or one whose size differs from the board's, is refused (false).
  bool ApplyOpponentBoardState(int32_t boardNumber, uint32_t columns, uint32_t rows,
                               const std::vector<uint8_t>& present);
  // The opponent cleared its board: this copy moves to `position` when the player has seen
  // the news (AcknowledgeBoardChange).
  void OpponentFinishedBoard(uint32_t position);
  // The box telling of the opponent's board closed: the new board starts and the opponent
  // hears so.
  void AcknowledgeBoardChange();
  // The opponent took over this copy's board change: both start board `position`.
  void OpponentAcknowledged(uint32_t position);

  uint32_t PendingBrickHits() const { return pendingHits_; }
  float ScoreReportTimer() const { return scoreTimer_; }
  float BrickReportTimer() const { return brickTimer_; }
  uint32_t LastReportedScore() const { return lastReportedScore_; }

 protected:
  void BuildBoardOrder() override;
  void CountUpDisplayedScore() override;
  void DrawOpponentBoard(ZGScreen2D& screen) const;
  // The opponent's cells whose bricks changed since the last drawn frame.
  void MarkChangedExtras(ZGScreen2D& screen) const override;

 private:
  bool InUpperHalf(const CVBoard& board, int32_t row) const {
    return row < static_cast<int32_t>(board.rows) / 2;
  }
  void Report(float milliseconds);
  // Where the opponent's brick `value` in cell (column, row) shows, upside down in the upper
  // half (empty when nothing is drawn).
  ZGRect MirroredBrickArea(int32_t column, int32_t row, int32_t value) const;

  CVNetGameLink* link_ = nullptr;
  uint32_t boardOrderSeed_ = 1;
  float scoreTimer_ = 1000.0f;
  uint32_t lastReportedScore_ = 0;
  float brickTimer_ = 1000.0f;
  uint32_t pendingHits_ = 0;
  // The opponent's bricks as the last drawn frame showed them.
  mutable std::vector<int32_t> drawnSecond_;
};
