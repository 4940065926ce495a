/*
 * Runs password checks and hashes on a fixed set of threads sharing one mutex-guarded queue.
 * Submit queues a job, a worker in Run takes it, and its result waits until TakeFinished collects
 * it, matched to the request by its ticket. Destruction drops the jobs still waiting but lets
 * running ones finish.
 */
#include "gameroom/PasswordWorkers.h"

#include <algorithm>

ZGPasswordWorkers::ZGPasswordWorkers(int workers, int queueLimit)
    : limit_(std::max(1, queueLimit)) {
  for (int i = 0; i < std::max(1, workers); ++i) threads_.emplace_back([this] { Run(); });
}

ZGPasswordWorkers::~ZGPasswordWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool ZGPasswordWorkers::Submit(ZGPasswordJob job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Running jobs count towards the limit too: with 2 busy workers and a limit of 32, at most 30
    // can wait.
    if (static_cast<int>(waiting_.size()) + running_ >= limit_) return false;
    waiting_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

std::vector<ZGPasswordResult> ZGPasswordWorkers::TakeFinished() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ZGPasswordResult> out;
  out.swap(finished_);
  return out;
}

void ZGPasswordWorkers::Settle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return held_ || (waiting_.empty() && running_ == 0); });
}

void ZGPasswordWorkers::Hold(bool held) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = held;
  }
  wake_.notify_all();
  idle_.notify_all();
}

int ZGPasswordWorkers::Outstanding() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(waiting_.size()) + running_;
}

void ZGPasswordWorkers::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || (!held_ && !waiting_.empty()); });
    if (stopping_) return;
    ZGPasswordJob job = std::move(waiting_.front());
    waiting_.pop_front();
    ++running_;
    // The slow hash runs unlocked, so Submit and TakeFinished stay quick. The job was counted in
    // running_ before this, so Settle still sees it as outstanding.
    lock.unlock();
    ZGPasswordResult result = RunPasswordJob(job);
    lock.lock();
    --running_;
    finished_.push_back(std::move(result));
    if (waiting_.empty() && running_ == 0) idle_.notify_all();
  }
}

ZGPasswordResult RunPasswordJob(const ZGPasswordJob& job) {
  ZGPasswordResult r;
  r.ticket = job.ticket;
  if (job.kind == ZGPasswordJob::kVerify) {
    r.ok = VerifyPassword(job.stored, job.password);
  } else {
    r.ok = HashPassword(job.password, job.cost, r.hash);
  }
  return r;
}
