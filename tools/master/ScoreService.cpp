/*
 * Takes replays in, has worker threads play them, and serves the results and world tables. Submit
 * gives each new submission a number and queues it; Work takes it out, plays it without holding
 * the lock, and Finish writes the outcome to the store or to a bounded memory of results. Known
 * finds an id again in whichever of these places it has reached. The queue, results and cached
 * texts share mutex_, while the store is also called without it. A newly stored entry drops the
 * cached texts it makes out of date.
 */
#include "ScoreService.h"

#include <chrono>
#include <cmath>

#include "ScorePage.h"

namespace {

ScoreReply Reply(int status, std::string text) {
  return {status, std::move(text)};
}

std::string Short(const std::string& id) {
  return id.substr(0, 12);
}

}  // namespace

ScoreService::ScoreService(ScoreStore& store, ScoreServiceLimits limits, LogSink log,
                           Clock steadyMs, Clock calendarSeconds)
    : store_(store),
      limits_(limits),
      log_(std::move(log)),
      steadyMs_(std::move(steadyMs)),
      calendarSeconds_(std::move(calendarSeconds)),
      rate_(limits.submissionsPerMinute) {
  // WaitSeconds divides by the worker count and Start uses the first verifier, so there must be at
  // least one.
  if (limits_.workers < 1) limits_.workers = 1;
  if (limits_.queue < 1) limits_.queue = 1;
}

ScoreService::~ScoreService() {
  Stop();
}

int64_t ScoreService::SteadyMs() const {
  if (steadyMs_) return steadyMs_();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t ScoreService::CalendarSeconds() const {
  if (calendarSeconds_) return calendarSeconds_();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void ScoreService::Log(const std::string& line) {
  if (log_) log_(line);
}

bool ScoreService::Start(const std::vector<std::string>& dataFolders, std::string& error) {
  // Every verifier is mounted before a thread starts, so a failure returns with no worker running.
  for (int i = 0; i < limits_.workers; ++i) {
    auto verifier = std::make_unique<ScoreVerifier>();
    if (!verifier->Mount(dataFolders, error)) return false;
    verifiers_.push_back(std::move(verifier));
  }
  {
    std::lock_guard lock(mutex_);
    for (const auto& set : verifiers_.front()->Sets()) sets_.insert(set);
    // Sets from the store are added too, so entries of a set the data folders no longer hold keep
    // their table.
    for (const auto& set : store_.Sets()) sets_.insert(set);
  }
  // Each thread keeps a bare pointer to its verifier, so verifiers_ must outlive the threads. Stop
  // joins them before the members are destroyed.
  for (auto& verifier : verifiers_) workers_.emplace_back([this, v = verifier.get()] { Work(*v); });
  return true;
}

void ScoreService::Stop() {
  {
    // The flag is set under the lock so that a worker between testing its condition and going to
    // sleep cannot miss the wake-up. A second call finds no threads to join.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

size_t ScoreService::Pending() {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

int64_t ScoreService::WaitSeconds(size_t position) const {
  // Workers are taken to move in step, one submission each per round. With 2 workers, an average
  // of 1000 ms and position 5, floor(2.5) + 1 gives 3 rounds, so 3 seconds.
  const double rounds = std::floor(static_cast<double>(position) / limits_.workers) + 1.0;
  return std::max<int64_t>(1, static_cast<int64_t>(std::ceil(averageMs_ * rounds / 1000.0)));
}

std::string ScoreService::AcceptedText(const WorldRank& rank) const {
  return "accepted\nrank " + std::to_string(rank.rank) + "\nof " + std::to_string(rank.of) + "\n";
}

void ScoreService::Remember(const std::string& id, std::string result) {
  // The id joins the order list only when the map took it, which keeps the two in step. A result
  // already kept is not replaced.
  if (results_.emplace(id, std::move(result)).second) resultOrder_.push_back(id);
  while (resultOrder_.size() > limits_.resultsKept) {
    results_.erase(resultOrder_.front());
    resultOrder_.pop_front();
  }
}

// Looks at pending submissions, then remembered results, then the store. It calls the store while
// holding mutex_, so store code must never call back into this service.
std::optional<ScoreReply> ScoreService::Known(const std::string& id) {
  if (auto p = pending_.find(id); p != pending_.end()) {
    // Numbers are handed out and taken in the same order, so number 7 with 4 started has 3 ahead
    // of it. A submission being played has a number below started_; it counts as position 0, as
    // the unsigned subtraction would wrap.
    const size_t position = p->second >= started_ ? p->second - started_ : 0;
    return Reply(200, "pending\nwait " + std::to_string(WaitSeconds(position)) + "\n");
  }
  if (auto r = results_.find(id); r != results_.end()) {
    // A game sent again under another name answers with its first entry's rank.
    const std::string& result = r->second;
    // Finish writes "same " and the first entry's id for a repeated game. The rank is looked up at
    // each request, because it moves as other scores arrive.
    if (result.rfind("same ", 0) == 0) {
      if (auto rank = store_.RankOf(result.substr(5))) return Reply(200, AcceptedText(*rank));
      return std::nullopt;
    }
    return Reply(200, result);
  }
  if (auto rank = store_.RankOf(id)) return Reply(200, AcceptedText(*rank));
  return std::nullopt;
}

ScoreReply ScoreService::Submit(const std::string& body, const std::string& peer) {
  // Comes before the body is measured or parsed, so oversized and unreadable bodies use up the
  // address's allowance too.
  if (const int64_t wait = rate_.Take(peer, SteadyMs()); wait > 0) {
    Log("refused submission from " + peer + ": too many from this address");
    return Reply(429, "busy " + std::to_string(wait) + "\n");
  }
  if (body.size() > limits_.maxBodyBytes) return Reply(413, "refused too large\n");
  auto submission = std::make_unique<ScoreSubmission>();
  std::string reason;
  const bool readable = ReadScoreSubmission(body, *submission, reason);
  // A copy is needed because the submission is moved into the job below.
  const std::string id = submission->id;
  std::lock_guard lock(mutex_);
  // The lock is held from this lookup until the job is queued, so an id that is still pending is
  // answered here and not queued twice.
  if (auto known = Known(id)) return *known;
  if (!readable) {
    Log("refused submission " + Short(id) + " from " + peer + ": " + reason);
    return Reply(400, "refused " + ScoreLineText(reason) + "\n");
  }
  if (queue_.size() >= limits_.queue) {
    Log("refused submission " + Short(id) + " from " + peer + ": the queue is full");
    return Reply(503, "busy " + std::to_string(WaitSeconds(queue_.size())) + "\n");
  }
  // Numbers start at 0 and started_ counts those taken, so the difference is how many jobs are
  // ahead in the queue.
  const size_t number = submitted_++;
  pending_[id] = number;
  // The raw body travels along because Finish stores it as the entry's replay.
  queue_.push_back(Job{std::move(submission), body, peer});
  wake_.notify_one();
  Log("queued submission " + Short(id) + " from " + peer);
  return Reply(202,
               "queued " + id + "\nwait " + std::to_string(WaitSeconds(number - started_)) + "\n");
}

ScoreReply ScoreService::Result(const std::string& id) {
  std::lock_guard lock(mutex_);
  if (IsSubmissionId(id)) {
    if (auto known = Known(id)) return *known;
  }
  return Reply(404, "unknown\n");
}

// Runs on each worker thread until Stop.
void ScoreService::Work(ScoreVerifier& verifier) {
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      // Counted under the same lock as the removal from the queue, or the positions worked out in
      // Known would be off.
      ++started_;
    }
    const int64_t start = SteadyMs();
    const ScoreVerdict verdict = verifier.Verify(*job.submission, limits_.play, &stop_);
    // A verdict reached while stopping may come from a replay that was cut short, so it is neither
    // stored nor reported as a refusal.
    if (stop_) return;
    Finish(job, verdict, SteadyMs() - start);
  }
}

// The store is written before the id leaves pending_, so someone asking in between still hears
// "pending".
void ScoreService::Finish(const Job& job, const ScoreVerdict& verdict, int64_t tookMs) {
  const ScoreSubmission& s = *job.submission;
  // Stays empty for an added entry, since Known then answers from the store. It also stays empty
  // when storing failed, so the id is forgotten and may be sent again.
  std::string result;
  std::string line;
  bool changed = false;
  if (!verdict.accepted) {
    result = "refused\nreason " + ScoreLineText(verdict.reason) + "\n";
    line = "refused submission " + Short(s.id) + " from " + job.peer + ": " + verdict.reason;
  } else {
    WorldScore entry;
    entry.id = s.id;
    entry.title = s.title;
    entry.setHash = s.setHash;
    entry.name = s.claim.name;
    entry.score = s.claim.score;
    entry.boards = s.claim.boardsReached;
    entry.acceptedAt = CalendarSeconds();
    std::string existing;
    switch (store_.Add(entry, s.gameKey, job.body, existing)) {
      case ScoreStore::Added::kAdded:
        changed = true;
        line = "accepted submission " + Short(s.id) + " from " + job.peer + ": " +
               std::to_string(entry.score) + " on \"" + s.title + "\" by \"" + entry.name + "\"";
        break;
      case ScoreStore::Added::kSameGame:
        // If the stored entry has this very id, the store lookup already finds it and no pointer
        // to another id is needed.
        if (existing != s.id) result = "same " + existing;
        line = "submission " + Short(s.id) + " from " + job.peer + " is the game of " +
               Short(existing) + ", counted once";
        break;
      case ScoreStore::Added::kFailed:
        line = "could not store the accepted submission " + Short(s.id);
        break;
    }
  }
  Log(line + " (" + std::to_string(verdict.frames) + " frames, " + std::to_string(tookMs) + " ms)");
  std::lock_guard lock(mutex_);
  pending_.erase(s.id);
  if (!result.empty()) Remember(s.id, std::move(result));
  // A moving average that gives the newest time a fifth of the weight: 1000 ms followed by a 2000
  // ms replay becomes 1200.
  averageMs_ = 0.8 * averageMs_ + 0.2 * static_cast<double>(std::max<int64_t>(tookMs, 1));
  if (changed) {
    // Only this set's text is dropped, but the page shows every set and goes as a whole. Answers
    // still holding the old text keep it alive through their shared pointer.
    ++changes_;
    const SetKey key{s.title, s.setHash};
    sets_.insert(key);
    tables_.erase(key);
    page_.reset();
  }
}

std::shared_ptr<const std::string> ScoreService::Table(const std::string& title,
                                                       const std::string& setHash) {
  const SetKey key{title, setHash};
  uint64_t changes = 0;
  {
    std::lock_guard lock(mutex_);
    // A set that is not known gets an empty table without a store query or a cache entry, so
    // made-up titles cannot fill tables_.
    if (!sets_.count(key)) return std::make_shared<const std::string>(WorldTableText(title, {}));
    if (auto t = tables_.find(key); t != tables_.end()) return t->second;
    changes = changes_;
  }
  auto text = std::make_shared<const std::string>(
      WorldTableText(title, store_.Top(title, setHash, kWorldTableRows)));
  std::lock_guard lock(mutex_);
  // The store was read without mutex_, so a worker may have added an entry meanwhile. If changes_
  // went from 5 to 6, this text is still returned but not kept, and the next request reads again.
  // A change in another set has the same effect.
  if (changes == changes_) tables_.try_emplace(key, text);
  return text;
}

std::optional<std::string> ScoreService::Replay(const std::string& id) {
  if (!IsSubmissionId(id)) return std::nullopt;
  return store_.Replay(id);
}

std::shared_ptr<const std::string> ScoreService::PageSection() {
  std::vector<SetKey> keys;
  uint64_t changes = 0;
  {
    std::lock_guard lock(mutex_);
    if (page_) return page_;
    // Copied so that the store can be read without the lock while Finish may add to sets_. The
    // order is by title, then hash.
    keys.assign(sets_.begin(), sets_.end());
    changes = changes_;
  }
  std::vector<WorldTable> tables;
  for (const SetKey& key : keys)
    tables.push_back({key.first, key.second, store_.Top(key.first, key.second, kWorldTableRows)});
  auto page = std::make_shared<const std::string>(WorldTablesHtml(tables));
  std::lock_guard lock(mutex_);
  // Kept under the same rule as in Table, and only if no other call has filled the page first.
  if (!page_ && changes == changes_) page_ = page;
  return page;
}
