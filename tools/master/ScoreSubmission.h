#pragma once
#include <string>

#include "gameplay/CVGameSession.h"
#include "gameplay/ReplayFormat.h"

// A world-score submission as the master reads it from the body of a POST: one replay file
// as the game writes it. Nothing in it is trusted until the replay has been played.
struct ScoreSubmission {
  std::string id;  // SubmissionId of the body
  CVReplay replay;
  std::string title;    // the board set it plays
  std::string setHash;  // and that set's BoardSetHash
  CVGameResult claim;   // what the replay says the game ended with
  // Names the game played, whatever file name and time the replay carries, so the same
  // game sent again under another name still counts once.
  std::string gameKey;
};

// The lowercase hex SHA-256 of a body.
std::string SubmissionId(const std::string& body);
// Whether `text` has the form of a submission id.
bool IsSubmissionId(const std::string& text);

// Reads a body; false, with the reason in `reason` (one line, for the player), when it is
// no replay this server could verify: not readable, from another version of the game, no
// result stated, not one new game on one set named by its hash.
bool ReadScoreSubmission(const std::string& body, ScoreSubmission& out, std::string& reason);

// A name, title or reason for a line of a text answer: tabs, line breaks and every other
// control character become spaces, and the game's Windows-1252 bytes become UTF-8.
std::string ScoreLineText(const std::string& text);
