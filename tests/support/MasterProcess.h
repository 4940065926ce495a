#pragma once
// Starts the real `corvent-master` on a free loopback port for a test and stops it again.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "net/ZGHttpRequest.h"

extern char** environ;

namespace mastertest {

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class MasterProcess {
 public:
  static std::string Program() {
    return std::string(CORVENT_BINARY_DIR) + "/tools/master/corvent-master";
  }

  // `folder` receives the output files; `extra` are further options.
  MasterProcess(const std::string& folder, const std::string& db,
                const std::vector<std::string>& extra = {}, int port = 0)
      : out_(folder + "/master.out"), err_(folder + "/master.err") {
    std::vector<std::string> all = {
        Program(), "--bind", "127.0.0.1",   "--port", std::to_string(port),
        "--db",    db,       "--log-level", "debug"};
    all.insert(all.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, all[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The first line of standard output names the bound port.
    for (int waited = 0; pid_ > 0 && waited < 10000; waited += 10) {
      const std::string text = ReadText(out_);
      const size_t colon = text.rfind(':');
      if (text.find('\n') != std::string::npos && colon != std::string::npos) {
        port_ = std::stoi(text.substr(colon + 1));
        break;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~MasterProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  int Port() const { return port_; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string Log() const { return ReadText(err_); }
  void Signal(int signal) const { kill(pid_, signal); }
  // The exit code (or 128 + the signal) once it ended within `ms`; -1 while it runs on.
  int WaitFor(int ms) {
    for (int waited = 0; pid_ > 0 && waited < ms; waited += 10) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid_ > 0 ? -1 : exitCode_;
  }
  // The exit code, or 128 + the signal.
  int Wait() {
    if (pid_ <= 0) return exitCode_;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  std::string out_, err_;
  pid_t pid_ = -1;
  int port_ = 0;
  int exitCode_ = -1;
};

// Waits until the request has ended or failed (every wait of the client is bounded).
inline bool WaitForRequest(const ZGHttpRequest& request, int ms = 10000) {
  for (int waited = 0; waited < ms; waited += 5) {
    if (!request.IsRunning()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace mastertest
