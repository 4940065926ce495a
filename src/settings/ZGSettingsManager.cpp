/*
 * Builds the per-user and common data folders through one shared routine, differing just in the
 * platform root, and passes a message to the player by standard error, the log and, when one is
 * set, the handler.
 */
#include "settings/ZGSettingsManager.h"

#include <cstdio>

#include "base/Log.h"
#include "os/Folders.h"

namespace {
bool EndsWithSeparator(const std::string& s) {
  return !s.empty() && (s.back() == '/' || s.back() == '\\');
}
}  // namespace

std::string ZGSettingsManager::DataFolderUnder(std::string path, const std::string& sub) const {
  CreateFolderPath(path);
  if (!EndsWithSeparator(path)) path += "/";
  path += company_ + "/" + product_ + "/";
  path += sub;
  // An empty sub adds nothing, since path already ends in "/"; "saves" ends up as "saves/", and
  // "saves/" stays as it is.
  if (!sub.empty() && !EndsWithSeparator(sub)) path += "/";
  CreateFolderPath(path);
  return path;
}

std::string ZGSettingsManager::GetUserDataFolder(const std::string& sub) {
  return DataFolderUnder(PlatformUserDataRoot(), sub);
}

std::string ZGSettingsManager::GetCommonDataFolder(const std::string& sub) {
  return DataFolderUnder(PlatformCommonDataRoot(), sub);
}

void ZGSettingsManager::TellPlayer(const std::string& text) const {
  // The player reads standard error; the log keeps it for a bug report.
  std::fprintf(stderr, "corvent: %s\n", text.c_str());
  LogF("*** %s", text.c_str());
  if (noticeHandler_) noticeHandler_("Corvent: " + text);
}
