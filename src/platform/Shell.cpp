#include "platform/Shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int OpenWithShell(const std::string& pathOrAddress) {
  // Double fork through posix_spawn is not available, so reap the child in the background
  // by letting a short-lived intermediate process own it.
  const pid_t intermediate = fork();
  if (intermediate == 0) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(pathOrAddress.c_str()), nullptr};
    pid_t child = 0;
    posix_spawnp(&child, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    _exit(0);
  }
  if (intermediate > 0) waitpid(intermediate, nullptr, 0);
  return 1;
}
