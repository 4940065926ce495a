#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/ZGArchiveManager.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"

// Mounts the build's generated data folder and every archive in it, as the game does at start-up,
// so screen tests run over the shipped definitions and pictures.
inline void MountShippedData(ZGFileSystem& files, const std::filesystem::path& data) {
  files.AddManager(std::make_unique<ZGDiskFileManager>(), data.string() + "/");
  std::vector<std::string> archives;
  files.FindFiles("*.zga", "", false, archives);
  for (const std::string& name : archives)
    files.AddManager(std::make_unique<ZGArchiveManager>(&files, name), "");
}
