#pragma once
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "os/Folders.h"

// Every file the game writes (settings, saved game, score tables, screenshots, archives)
// goes through here, so that a crash or a kill mid-write leaves either the old or the new
// whole file. The bytes go to a temporary file beside the target named
// "<name>.tmp-<pid>-XXXXXX" (unique, so two writers of one file never share it), which is
// flushed to disk, given `mode` and renamed over the target; then the folder is flushed so
// the rename itself survives a power cut.
//
// Symbolic links: a link in a folder that only the player can write was made by the
// player, and is written through (the file at the end of the chain is replaced, the link
// stays) when that file is the player's own; a link to another user's file is refused.
// A link in a folder that others can write (group or world writable, owned by another
// user, or inside $CORVENT_COMMON_DATA_HOME) may have been planted by another user: it is
// never followed; the link itself is replaced by the file, with a line in the log.
// A target that exists but is not a regular file (a folder, a FIFO, a device) is never
// replaced. False on any failure (errno tells why); the old file is then untouched and no
// temporary file is left behind.
enum class ZGLinkPolicy {
  kFollowOwnLinks,  // as above
  kNeverFollow,     // a link at the path is always replaced itself
};
bool WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t mode = 0644);
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         mode_t mode = 0644);
bool WriteFileAtomically(const std::string& path, const void* data, size_t size, mode_t mode,
                         ZGLinkPolicy policy = ZGLinkPolicy::kFollowOwnLinks);

// The file a write to `path` replaces, by the rules above: `path` itself, or the end of
// its chain of symbolic links (relative links taken from the folder of the link). Empty
// (errno ELOOP or EPERM) when the chain is too long, loops or ends at another user's file.
std::string AtomicWriteTarget(const std::string& path,
                              ZGLinkPolicy policy = ZGLinkPolicy::kFollowOwnLinks);

// True for the names WriteFileAtomically gives its temporary files (and the shorter
// "<name>.tmp-XXXXXX" of earlier versions of the game).
bool IsAtomicTemporaryName(const std::string& name);

// A writer killed mid-write leaves its temporary file. Removes, from `folder` (not below
// it), the regular files named like ours whose writer is no longer running or that are
// older than `maxAgeSeconds` at `now`. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::string& folder, std::time_t now = std::time(nullptr),
                              int maxAgeSeconds = 60);
