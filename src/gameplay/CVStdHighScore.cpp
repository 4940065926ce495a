/*
 * Stores one high-score record as a length-prefixed name followed by six 32-bit values, and builds
 * a score file's name from a set title. Read and Write handle the fields in the same order and add
 * the same numbers to the caller's running sum, so the two sums agree for an intact record.
 */
#include "gameplay/CVStdHighScore.h"

bool CVStdHighScore::Read(CVByteCursor& in, uint32_t& sum, uint32_t& lastLength) {
  uint32_t length = 0;
  if (!in.U32(length)) return false;
  lastLength = length;
  // lastLength is already set here, so the caller also sees a length that is refused.
  if (length > kMaxName) return false;
  std::string text;
  uint32_t values[6] = {};
  if (!in.Bytes(length, text)) return false;
  for (uint32_t& v : values) {
    if (!in.U32(v)) return false;
  }
  // The members and the sum change only after the whole record was read.
  name = text;
  score = values[0];
  boardsReached = static_cast<int32_t>(values[1]);
  timeLimit = static_cast<int32_t>(values[2]);
  difficulty = static_cast<int32_t>(values[3]);
  randomBoards = static_cast<int32_t>(values[4]);
  repeatBoards = static_cast<int32_t>(values[5]);
  sum += length;
  for (uint32_t v : values) sum += v;
  return true;
}

void CVStdHighScore::Write(CVByteWriter& out, uint32_t& sum) const {
  const std::string stored = name.substr(0, kMaxName);
  const uint32_t values[6] = {score,
                              static_cast<uint32_t>(boardsReached),
                              static_cast<uint32_t>(timeLimit),
                              static_cast<uint32_t>(difficulty),
                              static_cast<uint32_t>(randomBoards),
                              static_cast<uint32_t>(repeatBoards)};
  out.U32(static_cast<uint32_t>(stored.size()));
  out.Bytes(stored.data(), stored.size());
  sum += static_cast<uint32_t>(stored.size());
  for (uint32_t v : values) {
    out.U32(v);
    sum += v;
  }
}

std::unique_ptr<ZGHighScore> CVStdHighScore::Clone() const {
  return std::make_unique<CVStdHighScore>(*this);
}

std::string ScoreFileBaseName(const std::string& title) {
  std::string name;
  for (char c : title) {
    // The title "a: b?" gives "a b.cvs".
    if (std::string_view("\"*/:<>?\\|").find(c) == std::string_view::npos) name += c;
  }
  return name + ".cvs";
}
