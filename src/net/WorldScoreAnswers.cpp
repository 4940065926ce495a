/*
 * Turns the score server's text answers into typed results and reports a cut or malformed answer
 * as garbage or a problem. Each reader checks the status and splits the body into lines, then
 * matches them against the form that status calls for. The lines and values are views into the
 * body, so whatever a result keeps is copied into its own strings and numbers. ReadResultLines
 * serves both the result query and a submission whose result is already known, and
 * DescribeWorldResult words such a result for the player.
 */
#include "net/WorldScoreAnswers.h"

#include <string_view>

#include "os/Windows1252.h"

namespace {

// The body's lines; false when it is too long, empty or its last line is not ended (a cut
// answer). A CR before the LF is dropped.
bool SplitLines(const std::string& body, std::vector<std::string_view>& lines) {
  // Success means at least one line, so callers may read lines[0] without a test; a body of a
  // single LF gives one empty line.
  if (body.empty() || body.size() > kMaxWorldAnswerBytes || body.back() != '\n') return false;
  std::string_view rest(body);
  while (!rest.empty()) {
    // The body ends with an LF, so the search succeeds on each round and end + 1 stays within
    // rest.
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    rest.remove_prefix(end + 1);
  }
  return true;
}

// Plain decimal digits, at most `maxDigits`, no sign.
bool ReadNumber(std::string_view text, size_t maxDigits, uint64_t& value) {
  // The digit limit also prevents overflow: callers pass 9 or 10, and any number of up to 19
  // digits fits in 64 bits. The output is written only on success.
  if (text.empty() || text.size() > maxDigits) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<uint64_t>(c - '0');
  }
  value = result;
  return true;
}

bool ReadSmall(std::string_view text, int32_t& value) {
  uint64_t n = 0;
  // Nine digits reach at most 999999999, which fits in an int32_t.
  if (!ReadNumber(text, 9, n)) return false;
  value = static_cast<int32_t>(n);
  return true;
}

// "WORD VALUE" with WORD given: the value.
bool After(std::string_view line, std::string_view word, std::string_view& value) {
  // The first test also keeps line[word.size()] in range. With the word "rank", "rank 12" gives
  // "12" and "ranking 3" fails at the "i". "rank " passes with an empty value, which ReadNumber
  // then rejects.
  if (line.size() <= word.size() || line.substr(0, word.size()) != word ||
      line[word.size()] != ' ') {
    return false;
  }
  value = line.substr(word.size() + 1);
  return true;
}

bool ReadWait(std::string_view text, int32_t& seconds) {
  if (!ReadSmall(text, seconds)) return false;
  // A long wait is shortened and not refused, but one of more than nine digits has already failed
  // in ReadSmall.
  if (seconds > kMaxWorldWaitSeconds) seconds = kMaxWorldWaitSeconds;
  return true;
}

// Plain ASCII gives false as well, since it needs no conversion. The bytes C3 A9 give true: C3
// asks for one more byte and A9 has the 10xxxxxx form. A lone E9 gives false, so such a text is
// kept as 8-bit.
bool IsUtf8WithHighBytes(std::string_view text) {
  bool high = false;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    high = true;
    // C0 and C1 are left out because they could only spell ASCII in two bytes; F4 is the highest
    // lead byte Unicode needs.
    if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
    } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
      extra = 3;
    } else {
      return false;
    }
    // i + extra is the place of the last byte of this character, so a sequence cut off by the end
    // of the text is refused before it is read.
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return high;
}

// A text the server sent, as the game shows it: UTF-8 becomes the game's 8-bit text (bytes
// that are no UTF-8 are taken as they are), control characters become blanks, and it is
// cut to `limit` bytes.
std::string Shown(std::string_view text, size_t limit) {
  // Conversion comes before the cut, so the limit counts bytes of the game's text and cannot split
  // a UTF-8 sequence.
  std::string out = IsUtf8WithHighBytes(text) ? Utf8ToWindows1252(text) : std::string(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  if (out.size() > limit) out.resize(limit);
  return out;
}

WorldScoreResult Garbage(const char* why) {
  WorldScoreResult result;
  result.kind = WorldScoreResult::kGarbage;
  result.reason = why;
  return result;
}

// Needs at least one line, which SplitLines provides. The line count must match exactly, so a
// surplus line makes the answer garbage just as a missing one does.
WorldScoreResult ReadResultLines(const std::vector<std::string_view>& lines) {
  WorldScoreResult result;
  std::string_view value;
  if (lines[0] == "pending") {
    if (lines.size() != 2 || !After(lines[1], "wait", value) ||
        !ReadWait(value, result.waitSeconds)) {
      return Garbage("a pending result without its wait");
    }
    result.kind = WorldScoreResult::kPending;
    return result;
  }
  if (lines[0] == "accepted") {
    std::string_view of;
    // The rank must lie between 1 and the table's size: 3 of 90 passes, 5 of 3 does not, and a
    // size of 0 leaves no valid rank.
    if (lines.size() != 3 || !After(lines[1], "rank", value) || !After(lines[2], "of", of) ||
        !ReadSmall(value, result.rank) || !ReadSmall(of, result.of) || result.rank < 1 ||
        result.rank > result.of) {
      return Garbage("an accepted result without a rank that fits its table");
    }
    result.kind = WorldScoreResult::kAccepted;
    return result;
  }
  if (lines[0] == "refused") {
    if (lines.size() != 2 || !After(lines[1], "reason", value)) {
      return Garbage("a refusal without its reason");
    }
    result.kind = WorldScoreResult::kRefused;
    result.reason = Shown(value, kMaxWorldReason);
    return result;
  }
  return Garbage("not a result");
}

}  // namespace

bool IsWorldScoreId(const std::string& text) {
  if (text.size() != kWorldScoreIdLength) return false;
  for (char c : text) {
    // Capital hex digits are refused, so an id has a single spelling.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

WorldScoreResult ReadResultAnswer(int status, const std::string& body) {
  // Tested before the body is split, so a 404 means an unknown game whatever text comes with it.
  if (status == 404) {
    WorldScoreResult result;
    result.kind = WorldScoreResult::kUnknown;
    return result;
  }
  if (status != 200) return Garbage("an unexpected answer status");
  std::vector<std::string_view> lines;
  if (!SplitLines(body, lines)) return Garbage("a cut or oversized answer");
  return ReadResultLines(lines);
}

WorldSubmitAnswer ReadSubmitAnswer(int status, const std::string& body) {
  WorldSubmitAnswer answer;
  auto garbage = [&answer](const char* why) {
    answer.kind = WorldSubmitAnswer::kGarbage;
    answer.reason = why;
    return answer;
  };
  std::vector<std::string_view> lines;
  // This runs before the status is looked at, so an empty or cut body is garbage under any status.
  if (!SplitLines(body, lines)) return garbage("a cut or oversized answer");
  std::string_view value;
  switch (status) {
    case 202: {
      std::string_view wait;
      if (lines.size() != 2 || !After(lines[0], "queued", value) ||
          !After(lines[1], "wait", wait) || !IsWorldScoreId(std::string(value)) ||
          !ReadWait(wait, answer.waitSeconds)) {
        return garbage("a queued answer without its id and wait");
      }
      answer.kind = WorldSubmitAnswer::kQueued;
      answer.id = std::string(value);
      return answer;
    }
    case 200:
      answer.result = ReadResultLines(lines);
      // An unreadable inner result makes the whole submission answer garbage, so kKnown comes only
      // with a pending, accepted or refused result.
      if (answer.result.kind == WorldScoreResult::kGarbage) return garbage("not a result");
      answer.kind = WorldSubmitAnswer::kKnown;
      return answer;
    case 400:
    case 413:
      if (lines.size() != 1 || !After(lines[0], "refused", value)) {
        return garbage("a refusal without its reason");
      }
      answer.kind = WorldSubmitAnswer::kRefused;
      answer.reason = Shown(value, kMaxWorldReason);
      return answer;
    case 429:
    case 503:
      if (lines.size() != 1 || !After(lines[0], "busy", value) ||
          !ReadWait(value, answer.waitSeconds)) {
        return garbage("a busy answer without its wait");
      }
      answer.kind = WorldSubmitAnswer::kBusy;
      return answer;
    default:
      return garbage("an unexpected answer status");
  }
}

// Rows gather in a local list and ok is set last, so a bad row anywhere gives a table with a
// problem and no rows.
WorldTable ReadWorldTable(int status, const std::string& body, const std::string& expectedTitle) {
  WorldTable table;
  if (status != 200) {
    table.problem = "an unexpected answer status";
    return table;
  }
  std::vector<std::string_view> lines;
  if (!SplitLines(body, lines)) {
    table.problem = "a cut or oversized answer";
    return table;
  }
  std::string_view title;
  // The server may give the title in UTF-8, the game's own text converted.
  if (!After(lines[0], "world", title) ||
      (title != expectedTitle &&
       !(IsUtf8WithHighBytes(title) && Utf8ToWindows1252(title) == expectedTitle))) {
    table.problem = "not the table of this board set";
    return table;
  }
  // The title line is not a row. A body with the title alone is a valid, empty table.
  if (lines.size() - 1 > kMaxWorldRows) {
    table.problem = "more rows than a world table has";
    return table;
  }
  std::vector<WorldTableRow> rows;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string_view fields[5];
    std::string_view rest = lines[i];
    for (size_t f = 0; f < 5; ++f) {
      // The first four fields end at a tab and the fifth takes the rest. A surplus tab therefore
      // ends up in the id, where IsWorldScoreId refuses it.
      const size_t tab = f < 4 ? rest.find('\t') : std::string_view::npos;
      if (f < 4 && tab == std::string_view::npos) {
        table.problem = "a row without its five fields";
        return table;
      }
      fields[f] = rest.substr(0, tab);
      if (f < 4) rest.remove_prefix(tab + 1);
    }
    WorldTableRow row;
    uint64_t score = 0;
    const std::string id(fields[4]);
    // Ranks may repeat but not fall: 1, 2, 2, 4 passes, while 1, 3, 2 fails at the last row.
    const int32_t previous = rows.empty() ? 0 : rows.back().rank;
    // Ten digits are needed for 4294967295, the largest 32-bit score, but they also allow
    // 9999999999, so the bound is tested separately before the cast.
    if (!ReadSmall(fields[0], row.rank) || !ReadNumber(fields[1], 10, score) ||
        score > UINT32_MAX || !ReadSmall(fields[2], row.boards) || !IsWorldScoreId(id) ||
        row.rank < 1 || row.rank < previous) {
      table.problem = "a row that cannot be read";
      return table;
    }
    row.score = static_cast<uint32_t>(score);
    row.name = Shown(fields[3], kMaxWorldName);
    row.id = id;
    rows.push_back(std::move(row));
  }
  table.rows = std::move(rows);
  table.title = std::string(title);
  table.ok = true;
  return table;
}

std::string DescribeWorldResult(const WorldScoreResult& result) {
  switch (result.kind) {
    case WorldScoreResult::kPending:
      return "Waiting for the score server ...";
    case WorldScoreResult::kAccepted:
      return "World rank " + std::to_string(result.rank) + " of " + std::to_string(result.of);
    case WorldScoreResult::kRefused:
      return "Refused by the score server: " + result.reason;
    case WorldScoreResult::kUnknown:
      return "The score server has lost this game";
    case WorldScoreResult::kGarbage:
      // The reason for garbage is left out of the player's text; the general sentence below stands
      // for it.
      break;
  }
  return "The score server's answer cannot be read";
}
