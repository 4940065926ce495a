#pragma once
#include <string>

#include "gameplay/ZGHighScore.h"

// A standard game's result in a board set's high-score file.
class CVStdHighScore : public ZGHighScore {
 public:
  static constexpr uint32_t kMaxName = 255;

  bool Read(CVByteCursor& in, uint32_t& sum, uint32_t& lastLength) override;
  void Write(CVByteWriter& out, uint32_t& sum) const override;
  std::unique_ptr<ZGHighScore> Clone() const override;

  std::string boardSetTitle;  // not stored: the file is per set
  int32_t randomBoards = 0;
  int32_t repeatBoards = 0;
  int32_t boardsReached = 0;
  int32_t timeLimit = 0;
  int32_t difficulty = 0;
};

// The high-score file of a set: the title without " * / : < > ? \ | and with ".cvs".
std::string ScoreFileBaseName(const std::string& title);
