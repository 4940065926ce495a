/*
 * Builds the per-user and common data folder paths from a platform root, the company and the
 * product.
 */
#include "settings/ZGSettingsManager.h"

#include "os/Folders.h"

namespace {
bool EndsWithSeparator(const std::string& s) {
  return !s.empty() && (s.back() == '/' || s.back() == '\\');
}
}  // namespace

std::string ZGSettingsManager::DataFolderUnder(std::string path, const std::string& sub) const {
  CreateFolderPath(path);
  if (!EndsWithSeparator(path)) path += "/";
  // An empty `sub` adds nothing, so the result still ends in one separator: "/d" with "x" gives
  // "/d/<company>/<product>/x/".
  path += company_ + "/" + product_ + "/";
  path += sub;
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
