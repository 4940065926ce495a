#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/Log.h"
#include "util/ReadFile.h"

// Points the log at "log.txt" in a fresh temporary folder, so that it can be read back;
// restores the old log file on exit.
class LogCapture {
 public:
  LogCapture() {
    std::filesystem::create_directories(folder_);
    previous_ = LogFile();
    SetLogFile((folder_ / "log.txt").string());
  }
  ~LogCapture() {
    SetLogFile(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string Text() const {
    std::string text;
    ReadWholeFile(folder_ / "log.txt", text);
    return text;
  }

 private:
  static std::filesystem::path FreshFolder() {
    static int counter = 0;
    return std::filesystem::temp_directory_path() /
           ("corvent-log-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  }

  std::filesystem::path folder_ = FreshFolder();
  std::string previous_;
};
