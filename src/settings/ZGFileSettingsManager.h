#pragma once
#include <functional>
#include <memory>
#include <string>

#include "settings/SettingsFile.h"
#include "settings/ZGRegistryTree.h"
#include "settings/ZGSettingsManager.h"

enum class ZGSettingsRoot { kCurrentUser, kLocalMachine };

// The settings store in text files shaped like the registry. The current-user root is one
// file under $XDG_CONFIG_HOME (mode 0600 in a folder of mode 0700), replaced atomically on
// every write (through a symbolic link to the file it names); the local-machine root is an
// optional file that is only read. Each file is read once, and again only when it changed
// on disk. Reads never create keys or files. Every operation works on the current key path
// of the current root.
//
// A file that exists but cannot be used (not a regular file, or not readable) is never
// replaced: the player is told on standard error and in the log, the game runs with the
// defaults, and this session's changes are kept in memory. They are written once the file
// can be read again (merged into what it holds) or has been moved aside. A damaged file
// (garbage, cut short) is kept aside as "settings.reg.damaged-DATE" and rewritten at once
// with every value that could still be read. A write that fails (a read-only or full
// folder) is told once; the changes stay in memory and go with the next write.
class ZGFileSettingsManager : public ZGSettingsManager {
 public:
  ZGFileSettingsManager(std::string company, std::string product);
  ZGFileSettingsManager(std::string company, std::string product, std::string userStorePath,
                        std::string machineStorePath);
  ~ZGFileSettingsManager() override;

  // $XDG_CONFIG_HOME/<company>/<product>/settings.reg
  static std::string DefaultUserStorePath(const std::string& company, const std::string& product);
  // <first folder of $XDG_CONFIG_DIRS, else /etc/xdg>/<company>/<product>/machine.reg
  static std::string DefaultMachineStorePath(const std::string& company,
                                             const std::string& product);

  // Selects "Software\\" + first + "\\" + second. 1 when the key exists or can be created
  // on the first write (the current-user root), 0 otherwise.
  int OpenKey(const std::string& first, const std::string& second) override;
  int CloseKey() override;
  int UseLocalMachine() override;
  int UseCurrentUser() override;

  // At most 4 bytes of any type, zero-extended; 0 when missing or longer.
  int GetFloat(const std::string& name, float& out) override;
  int GetUnsigned(const std::string& name, uint32_t& out) override;
  int GetInt(const std::string& name, int32_t& out) override;
  // At most 1024 bytes; the last byte is taken as the terminator.
  int GetString(const std::string& name, std::string& out) override;
  int SetFloat(const std::string& name, float value) override;
  int SetUnsigned(const std::string& name, uint32_t value) override;
  int SetInt(const std::string& name, int32_t value) override;
  int SetString(const std::string& name, const std::string& value) override;

  // Appends the sub-key names in the registry's order; returns 0.
  int EnumSubKeys(std::vector<std::string>& out) override;
  // Deletes the sub-key and everything below it; 1 when the current key could be opened.
  int DeleteSubKey(const std::string& name) override;

  void BeginUpdate() override;
  void EndUpdate() override;

  int SetRoot(ZGSettingsRoot root);
  // Deletes a value of the current key; 1 when it existed and the store was written.
  int DeleteValue(const std::string& name);

  const std::string& KeyPath() const { return path_; }
  const std::string& UserStorePath() const { return userStorePath_; }

 private:
  using Change = std::function<bool(ZGRegistryTree&)>;

  // The root the current calls work on, as this session sees it.
  const ZGRegistryTree& Root();
  void RefreshUser();
  void RefreshMachine();
  // Applies `change` to the current-user root and writes it (or leaves it for EndUpdate).
  int Modify(Change change);
  // Applies `changes` to the newest contents of the file and writes the result, or holds
  // them in memory while the file must not be replaced. False when nothing changed or the
  // write failed.
  bool Commit(const std::vector<Change>& changes);
  bool WriteUserStore(const ZGRegistryTree& tree);
  // Keeps a damaged file aside and rewrites it with what could be read.
  void KeepDamagedFileAside();
  // Tells the player, once until a write succeeds, that the settings could not be written.
  void TellWriteFailed();
  // The value's bytes when it can be read.
  bool ReadValue(const std::string& name, size_t limit, std::string& data);
  int ReadDword(const std::string& name, uint32_t& out);
  int WriteValue(const std::string& name, uint32_t type, std::string data);

  std::string userStorePath_;
  std::string machineStorePath_;
  ZGSettingsRoot root_ = ZGSettingsRoot::kCurrentUser;
  std::string path_;
  bool open_ = false;

  ZGSettingsFile userFile_;
  ZGSettingsFile machineFile_;
  bool userLooked_ = false;
  bool machineLooked_ = false;
  ZGRegistryTree userView_;   // the file's contents with held_ applied
  std::vector<Change> held_;  // this session's changes the file does not have yet
  bool heldBack_ = false;     // changes were kept from a file that could not be replaced
  bool keptDamaged_ = false;  // a damaged file could not be kept aside, so it is not replaced
  bool writeFailed_ = false;  // the last write failed and the player was told

  int updateDepth_ = 0;
  std::unique_ptr<ZGRegistryTree> pending_;  // the current-user root during an update
  std::vector<Change> pendingChanges_;
};
