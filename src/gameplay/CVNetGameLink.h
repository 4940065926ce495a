#pragma once
#include <cstdint>

struct CVBoard;

// What a network game tells the other player's copy. The game room engine implements it and
// carries each report through the room server; tests record the reports.
class CVNetGameLink {
 public:
  virtual ~CVNetGameLink() = default;
  // The local score, about once a second while it changes.
  virtual void SendScoreUpdate(uint32_t score) = 0;
  // Which bricks of the lower half of `board` are still there; `boardNumber` is the index in
  // the set of the board being played.
  virtual void SendBoardState(int32_t boardNumber, const CVBoard& board) = 0;
  // The local board was cleared: both players move on to `newPosition` once the opponent
  // acknowledges (the link waits for that answer).
  virtual void SendBoardFinished(uint32_t newPosition) = 0;
  // The opponent's board change was taken over; `position` is the new board position.
  virtual void SendBoardAck(uint32_t position) = 0;
};
