#pragma once
#include <sys/types.h>

#include <ctime>
#include <string>

#include "settings/ZGRegistryTree.h"

// One file of the settings store, read once and again only when it changed on disk (a
// different file, size or time). Only a regular file is read, and it is opened so that a
// FIFO put in its place cannot block the game.
class ZGSettingsFile {
 public:
  enum class State {
    kMissing,     // no file: every value has its default
    kRead,        // read and parsed
    kNotRegular,  // a folder, FIFO, device or socket stands at the path; never opened
    kUnreadable,  // a file that cannot be opened or read (permissions, I/O error)
  };

  explicit ZGSettingsFile(std::string path) : path_(std::move(path)) {}

  // Looks at the file again and reads it when it changed (a file that could not be read is
  // tried again every time). True when it was read or looked at anew.
  bool Refresh();
  // After a write of `tree` to the path: takes it as the contents without reading back.
  void Wrote(const ZGRegistryTree& tree);

  const std::string& Path() const { return path_; }
  State GetState() const { return state_; }
  // The contents as of the last Refresh (empty unless kRead).
  const ZGRegistryTree& Tree() const { return tree_; }
  // Why the file could not be used (strerror text or the kind of file), for messages.
  const std::string& Problem() const { return problem_; }
  // Read, but with lines that could not be understood (garbage, a file cut short): Tree()
  // holds what could still be read, Bytes() the file as it was.
  bool Damaged() const { return state_ == State::kRead && damaged_; }
  const std::string& Bytes() const { return bytes_; }
  // A file the store must not replace: one that exists but could not be read.
  bool MustNotBeReplaced() const {
    return state_ == State::kNotRegular || state_ == State::kUnreadable;
  }

 private:
  struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const Stamp& other) const;
  };
  static Stamp StampOf(const std::string& path, int* error);
  void Read(const Stamp& stamp);

  std::string path_;
  bool looked_ = false;
  Stamp stamp_;
  State state_ = State::kMissing;
  ZGRegistryTree tree_;
  std::string problem_;
  bool damaged_ = false;
  std::string bytes_;  // kept only while damaged
};
