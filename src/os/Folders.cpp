/*
 * Derives the data and config roots from the environment, creates folder chains and judges whether
 * other users could write into a folder. The root functions only build text and touch no disk, so
 * a root they return may not exist until CreateFolderPath has made it.
 */
#include "os/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string FromEnvironment(const char* name, const char* fallbackUnderHome) {
  if (const char* value = std::getenv(name); value && *value == '/') return value;
  return HomeFolder() + fallbackUnderHome;
}

}  // namespace

std::string PlatformUserDataRoot() {
  return FromEnvironment("XDG_DATA_HOME", "/.local/share");
}

std::string PlatformCommonDataRoot() {
  if (const char* value = std::getenv("CORVENT_COMMON_DATA_HOME"); value && *value == '/') {
    return value;
  }
  return PlatformUserDataRoot();
}

std::string PlatformUserConfigRoot() {
  return FromEnvironment("XDG_CONFIG_HOME", "/.config");
}

bool CreateFolderPath(const std::string& rawPath) {
  std::string path = rawPath;
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  if (path.empty()) return false;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t split = path.find_last_of("/\\");
  // Parents come first, by recursion: /a/b/c asks for /a/b, which asks for /a. There the slash is
  // at index 0, so the recursion stops below the root.
  if (split != std::string::npos && split > 0) {
    if (!CreateFolderPath(path.substr(0, split))) return false;
  }
  if (mkdir(path.c_str(), 0700) == 0) return true;
  // Another process may have made the folder since the stat above; that still counts as success.
  return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSharedFolder(const std::string& folder) {
  if (const char* value = std::getenv("CORVENT_COMMON_DATA_HOME"); value && *value == '/') {
    std::string inside = value;
    // The closing slash on both sides keeps /data from matching /database, while /data itself
    // still matches.
    if (inside.back() != '/') inside += '/';
    if ((folder + "/").compare(0, inside.size(), inside) == 0) return true;
  }
  struct stat info;
  // A folder that cannot be examined counts as shared.
  if (stat(folder.c_str(), &info) != 0) return true;
  // A folder of root's that only root can write (an installed tree) is no one else's to
  // plant links in.
  const bool othersOwn = info.st_uid != geteuid() && info.st_uid != 0;
  return othersOwn || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}
