#pragma once

// Raises the process's scheduling priority (true) or puts it back to normal (false).
// Raising needs the right to do so; without it the priority stays as it is. Returns 1 when
// the priority was changed.
int SetProcessHighPriority(bool high);
