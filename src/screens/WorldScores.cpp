/*
 * Runs three exchanges with the score server side by side: sending a finished game, fetching a
 * world table and fetching a replay. A game passes from GameFinished to SubmitFinishedGame, which
 * starts the sending, while AskTable and AskReplay start the fetches. Pump polls what is running
 * and turns answers into states and texts for the screen. The submission and the table meet in
 * Pump, where an accepted game makes the shown table of the same set load again.
 */
#include "screens/WorldScores.h"

#include "base/Log.h"
#include "files/AtomicFile.h"
#include "settings/CVSettings.h"
#include "util/UrlEncode.h"

namespace {

ZGHttpLimits WithBodyCap(ZGHttpLimits limits, size_t cap) {
  limits.maxBodyBytes = cap;
  return limits;
}

std::string Unusable(const std::string& address) {
  return "The score server address \"" + address + "\" cannot be used";
}

}  // namespace

// Replays get their own, separate body limit. The table exchange reads limits_, so limits_ has to
// stay declared before it in the class.
CVWorldScores::CVWorldScores(const CVSettings* settings, ZGHttpLimits limits)
    : settings_(settings),
      limits_(WithBodyCap(limits, kMaxWorldAnswerBytes)),
      tableExchange_(limits_),
      replayExchange_(WithBodyCap(limits, kMaxReplayBytes)) {}

CVWorldScores::~CVWorldScores() = default;

// Fills `server` on success and `problem` on failure. Without settings the address is empty, and
// the parser decides on that as on any other.
bool CVWorldScores::Server(WorldScoreServer& server, std::string& problem) const {
  const std::string address = settings_ ? settings_->scoreServer : std::string();
  const int32_t port = settings_ ? settings_->scorePort : 80;
  if (ParseWorldScoreServer(address, port, server)) return true;
  problem = Unusable(address);
  return false;
}

void CVWorldScores::GameFinished(const CVReplay& replay) {
  // A game still waiting is dropped first, even when the new one will not be sent, so a name typed
  // later cannot go to the older game. Replays without segments are turned away because the
  // submission reads the last segment's title.
  awaiting_.reset();
  if (!settings_ || !settings_->submitScores || replay.segments.empty()) return;
  awaiting_ = std::make_unique<CVReplay>(replay);
}

void CVWorldScores::SubmitFinishedGame(const std::string* name) {
  if (!awaiting_) return;
  // Taking the replay out of awaiting_ first means a second call finds nothing, so a game is sent
  // at most once, even when the server address fails below.
  std::unique_ptr<CVReplay> replay = std::move(awaiting_);
  if (name && replay->result) replay->result->name = *name;
  submissionTitle_ = replay->segments.back().setTitle;
  submissionProblem_.clear();
  submissionSeen_ = false;
  // The previous submission goes before the address is checked; otherwise its end could be taken
  // for this game's.
  submission_.reset();
  WorldScoreServer server;
  if (!Server(server, submissionProblem_)) {
    LogF("*** %s", submissionProblem_.c_str());
    return;
  }
  const std::vector<uint8_t> bytes = EncodeReplay(*replay);
  LogF("Sending the replay of a game of %s (%zu bytes) to the score server %s",
       submissionTitle_.c_str(), bytes.size(), server.Url("").c_str());
  submission_ = std::make_unique<WorldScoreSubmission>(
      server, std::string(bytes.begin(), bytes.end()), limits_);
}

std::string CVWorldScores::SubmissionText() const {
  // A problem with the address comes first, as no submission exists then.
  if (!submissionProblem_.empty()) return submissionProblem_;
  return submission_ ? submission_->Text() : std::string();
}

void CVWorldScores::Pump(float elapsedMs) {
  if (submission_) {
    submission_->Pump(elapsedMs);
    // An accepted game is in its set's world table now: a table shown of it is fetched anew.
    if (submission_->IsDone() && !submissionSeen_) {
      submissionSeen_ = true;
      if (submission_->Result().kind == WorldScoreResult::kAccepted &&
          tableTitle_ == submissionTitle_ && table_.state != Fetch::kNone) {
        // `again` must be true, or a table that is ready would count as good enough and stay
        // without the new game.
        AskTable(tableTitle_, tableHash_, true);
      }
    }
  }
  PumpTable();
  PumpReplay();
}

void CVWorldScores::AskTable(const std::string& title, const std::string& hash, bool again) {
  // A failed fetch does not stop here, so asking once more tries again.
  if (!again && title == tableTitle_ && hash == tableHash_ &&
      (table_.state == Fetch::kLoading || table_.state == Fetch::kReady)) {
    return;
  }
  // Pump passes these members themselves as arguments, so neither may be cleared before it is
  // assigned. The old rows go at once and cannot appear under the new title.
  tableTitle_ = title;
  tableHash_ = hash;
  tableRows_ = {};
  table_.state = Fetch::kLoading;
  table_.text = kWorldLoadingText;
  if (hash.empty()) {
    table_.state = Fetch::kFailed;
    table_.text = "This board set is not installed: its world table cannot be asked for";
    return;
  }
  WorldScoreServer server;
  if (!Server(server, table_.text)) {
    table_.state = Fetch::kFailed;
    return;
  }
  // The title is free text and has to be encoded to stay one query value.
  tableExchange_.Get(server, "/scores?set=" + UrlEncode(title, false) + "&hash=" + hash);
}

void CVWorldScores::PumpTable() {
  if (table_.state != Fetch::kLoading) return;
  const WorldScoreExchange::Outcome outcome = tableExchange_.Poll();
  if (outcome == WorldScoreExchange::Outcome::kRunning) return;
  // Failure is set in advance, so the early returns below need only their text; the state becomes
  // kReady once the rows are in place.
  table_.state = Fetch::kFailed;
  if (outcome != WorldScoreExchange::Outcome::kAnswered) {
    LogF("*** The score server cannot be reached: %s", tableExchange_.Error().c_str());
    table_.text = kWorldUnreachableText;
    return;
  }
  WorldTable table = ReadWorldTable(tableExchange_.Status(), tableExchange_.Body(), tableTitle_);
  if (!table.ok) {
    LogF("*** The score server's world table (status %d) cannot be read: %s",
         tableExchange_.Status(), table.problem.c_str());
    table_.text = "The score server's answer cannot be read";
    return;
  }
  tableRows_ = std::move(table);
  table_.state = Fetch::kReady;
  table_.text = tableRows_.rows.empty()
                    ? "No game of this board set is in the world table yet"
                    : "Every game here was verified by replaying it on the score server";
}

void CVWorldScores::AskReplay(const std::string& id, const std::string& path) {
  // A running fetch is left alone and the new request is ignored. Its path must not change either,
  // since PumpReplay writes the arriving replay there.
  if (replay_.state == Fetch::kLoading) return;
  replayPath_ = path;
  replay_.state = Fetch::kFailed;
  WorldScoreServer server;
  // The id goes into the query without encoding, so it has to pass this check first.
  if (!IsWorldScoreId(id)) {
    replay_.text = "That world entry has no replay";
    return;
  }
  if (!Server(server, replay_.text)) return;
  replay_.state = Fetch::kLoading;
  replay_.text = "Fetching the replay from the score server ...";
  replayExchange_.Get(server, "/scores/replay?id=" + id);
}

void CVWorldScores::PumpReplay() {
  if (replay_.state != Fetch::kLoading) return;
  const WorldScoreExchange::Outcome outcome = replayExchange_.Poll();
  if (outcome == WorldScoreExchange::Outcome::kRunning) return;
  replay_.state = Fetch::kFailed;
  if (outcome != WorldScoreExchange::Outcome::kAnswered) {
    replay_.text = kWorldUnreachableText;
    return;
  }
  // Another status may carry a body too, such as an error page, which must not reach the decoder.
  if (replayExchange_.Status() != 200) {
    replay_.text = "The score server has no replay of that entry";
    return;
  }
  // Checked as every replay is before it plays; a damaged one is never kept.
  const std::string& body = replayExchange_.Body();
  const std::vector<uint8_t> bytes(body.begin(), body.end());
  CVReplay replay;
  // Decoding serves as a check here: the decoded replay is thrown away and the received bytes are
  // written unchanged.
  const CVReplayCheck check = DecodeReplay(bytes, replay);
  if (!check.ok()) {
    replay_.text = "The replay from the score server cannot be played: " + check.message;
    return;
  }
  if (!WriteFileAtomically(replayPath_, bytes, 0644)) {
    LogF("*** The world replay could not be written to %s", replayPath_.c_str());
    replay_.text = "The replay cannot be written to " + replayPath_;
    return;
  }
  // The fetch becomes ready after the file is written, so a screen that sees kReady can open the
  // path. It stays so until ForgetReplay or the next request.
  replay_.state = Fetch::kReady;
  replay_.text.clear();
}
