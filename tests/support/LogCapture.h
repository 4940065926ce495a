#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Systems.h"
#include "support/EmptySettingsStore.h"

// Points the process-wide settings store at a stand-in whose user data folder is a fresh
// temporary folder, so that "log.txt" can be read back; restores the old store on exit.
class LogCapture {
 public:
  LogCapture() : settings_(folder_) {
    std::filesystem::create_directories(folder_);
    previous_ = Systems().settingsManager;
    Systems().settingsManager = &settings_;
  }
  ~LogCapture() {
    Systems().settingsManager = previous_;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string Text() const {
    std::ifstream in(folder_ / "log.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  class FolderSettings : public EmptySettingsStore {
   public:
    explicit FolderSettings(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::string GetUserDataFolder(const std::string&) override { return folder_.string() + "/"; }

   private:
    std::filesystem::path folder_;
  };

  static std::filesystem::path FreshFolder() {
    static int counter = 0;
    return std::filesystem::temp_directory_path() /
           ("corvent-log-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  }

  std::filesystem::path folder_ = FreshFolder();
  FolderSettings settings_;
  ZGSettingsManager* previous_ = nullptr;
};
