// The room's password work: checks and hashes run on the password workers, and the login
// (or password change) waiting for one goes on when its result comes back in a Pulse.
#include "gameroom/ZGLobbyCallback.h"

using namespace lobbymsg;

ZGPasswordWorkers& ZGLobbyCallback::PasswordWorkers() {
  if (!passwordWorkers_) {
    passwordWorkers_ =
        std::make_unique<ZGPasswordWorkers>(env_.limits.hashWorkers, env_.limits.hashQueue);
  }
  return *passwordWorkers_;
}

void ZGLobbyCallback::SettlePasswordWork() {
  if (passwordWorkers_) passwordWorkers_->Settle();
}

bool ZGLobbyCallback::StartPasswordWork(PendingPassword pending, ZGPasswordJob job) {
  if (pending.connection == lobby::kLocalConnection) {
    // The host's own player: nobody else is served by this thread while it types.
    FinishPasswordWork(pending, RunPasswordJob(job));
    return true;
  }
  job.ticket = nextTicket_++;
  const uint64_t ticket = job.ticket;
  if (!PasswordWorkers().Submit(std::move(job))) {
    LogF("*** Password work queue full, refused. (ClientID: %d)", pending.connection);
    if (pending.kind != PendingPassword::kEdit) {
      ServeLoginAnswer(pending.connection, kLoginError, 0,
                       "The game room is busy. Try again in a moment.", false, true);
    }
    return false;
  }
  pendingPasswords_[ticket] = std::move(pending);
  return true;
}

void ZGLobbyCallback::CollectPasswordWork() {
  if (!passwordWorkers_) return;
  for (const ZGPasswordResult& result : passwordWorkers_->TakeFinished()) {
    auto it = pendingPasswords_.find(result.ticket);
    if (it == pendingPasswords_.end()) continue;
    const PendingPassword pending = std::move(it->second);
    pendingPasswords_.erase(it);
    if (!lobby_ || !IsConnected(pending.connection) ||
        connectionEpoch_[pending.connection] != pending.epoch) {
      LogF("*** Password check finished after its client left. (ClientID: %d)", pending.connection);
      continue;
    }
    FinishPasswordWork(pending, result);
  }
}
