#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gameroom/PasswordHash.h"

// One piece of password work: checking a password against a stored hash, or hashing a new
// password for storage. `ticket` names it to whoever asked.
struct ZGPasswordJob {
  enum Kind { kVerify, kHash };
  uint64_t ticket = 0;
  Kind kind = kVerify;
  std::string stored;                                   // kVerify: the stored hash
  std::string password;                                 // the password presented
  ZGPasswordCost cost = ZGPasswordCost::Interactive();  // kHash
};

struct ZGPasswordResult {
  uint64_t ticket = 0;
  bool ok = false;   // kVerify: the password matches; kHash: the hash was made
  std::string hash;  // kHash: the new hash
};

// Does one piece of password work on the calling thread.
ZGPasswordResult RunPasswordJob(const ZGPasswordJob& job);

// A small pool of threads doing the room's password work (Argon2id is slow on purpose), so
// the room's own thread goes on serving while a hash runs. The queue is bounded: work that
// does not fit is refused at once and the caller answers "busy".
class ZGPasswordWorkers {
 public:
  ZGPasswordWorkers(int workers, int queueLimit);
  ~ZGPasswordWorkers();
  ZGPasswordWorkers(const ZGPasswordWorkers&) = delete;
  ZGPasswordWorkers& operator=(const ZGPasswordWorkers&) = delete;

  // False when the queue (waiting and running work) is full.
  bool Submit(ZGPasswordJob job);
  // The results finished since the last call, in no particular order.
  std::vector<ZGPasswordResult> TakeFinished();
  // Waits until every submitted piece of work has finished (its result waits in
  // TakeFinished). Does not wait while held.
  void Settle();
  // Tests hold the workers to see the room serve while password work is outstanding.
  void Hold(bool held);
  int Outstanding() const;

 private:
  void Run();

  const int limit_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<ZGPasswordJob> waiting_;
  std::vector<ZGPasswordResult> finished_;
  int running_ = 0;
  bool held_ = false;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
