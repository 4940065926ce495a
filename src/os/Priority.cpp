#include "os/Priority.h"

#include <sys/resource.h>

namespace {
// Niceness for "high": above normal without starving the desktop.
constexpr int kHighNice = -5;
}  // namespace

int SetProcessHighPriority(bool high) {
  return setpriority(PRIO_PROCESS, 0, high ? kHighNice : 0) == 0 ? 1 : 0;
}
