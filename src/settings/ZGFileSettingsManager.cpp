/*
 * Keeps settings in a user file that is read and written and a machine file that is only read.
 * Getters go through ReadValue to Root, which picks the tree for the chosen root. Setters and
 * deletions become Change functions given to Modify, which passes them to Commit or, during an
 * update, runs them on a working copy first. Commit applies them to the newest user tree and saves
 * it whole; changes the file lacks wait in held_ for a later write. OpenKey comes first, since it
 * sets the path the value calls use.
 */
#include "settings/ZGFileSettingsManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/Log.h"
#include "files/AtomicFile.h"
#include "files/DamagedCopy.h"
#include "os/Folders.h"

namespace {

constexpr size_t kMaxIntegerBytes = 4;
constexpr size_t kMaxStringBytes = 1024;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// An unset, empty or relative value falls back to /etc/xdg; "/a:/b" gives "/a".
std::string FirstConfigDir() {
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  if (dirs && *dirs == '/') {
    const std::string all = dirs;
    return all.substr(0, all.find(':'));
  }
  return "/etc/xdg";
}

// Lowest byte first on every machine: 30 becomes 1e 00 00 00.
std::string Le32(uint32_t value) {
  std::string data(4, '\0');
  for (int i = 0; i < 4; ++i) data[i] = static_cast<char>(value >> (8 * i));
  return data;
}

}  // namespace

// The names are copied, not moved, because the same argument list uses them again and its
// evaluation order is not fixed.
ZGFileSettingsManager::ZGFileSettingsManager(std::string company, std::string product)
    : ZGFileSettingsManager(company, product, DefaultUserStorePath(company, product),
                            DefaultMachineStorePath(company, product)) {}

// The files are built from the path members, as the parameters have been moved from by then; this
// needs the paths declared before the files.
ZGFileSettingsManager::ZGFileSettingsManager(std::string company, std::string product,
                                             std::string userStorePath,
                                             std::string machineStorePath)
    : ZGSettingsManager(std::move(company), std::move(product)),
      userStorePath_(std::move(userStorePath)),
      machineStorePath_(std::move(machineStorePath)),
      userFile_(userStorePath_),
      machineFile_(machineStorePath_) {}

// Saves the changes of an update left open and gives held changes one last try.
ZGFileSettingsManager::~ZGFileSettingsManager() {
  if (!pendingChanges_.empty() || !held_.empty()) Commit(std::exchange(pendingChanges_, {}));
  CloseKey();
}

std::string ZGFileSettingsManager::DefaultUserStorePath(const std::string& company,
                                                        const std::string& product) {
  return PlatformUserConfigRoot() + "/" + company + "/" + product + "/settings.reg";
}

std::string ZGFileSettingsManager::DefaultMachineStorePath(const std::string& company,
                                                           const std::string& product) {
  return FirstConfigDir() + "/" + company + "/" + product + "/machine.reg";
}

// A re-read rebuilds the view from the file's tree and then runs held_ on it in order, so this
// session's unsaved changes win.
void ZGFileSettingsManager::RefreshUser() {
  if (!userLooked_) {
    // Temporary files of writers killed mid-write would otherwise pile up beside the file.
    const std::string target = AtomicWriteTarget(userStorePath_);
    RemoveStaleTemporaryFiles(FolderOf(target.empty() ? userStorePath_ : target));
  }
  const bool first = !userLooked_;
  userLooked_ = true;
  // Taken before Refresh, so a file that stays unusable in the same way is told once, not after
  // each re-read.
  const ZGSettingsFile::State before = userFile_.GetState();
  if (!userFile_.Refresh()) return;
  userView_ = userFile_.Tree();
  for (const Change& change : held_) change(userView_);
  keptDamaged_ = false;
  if (userFile_.Damaged()) KeepDamagedFileAside();
  if (!userFile_.MustNotBeReplaced() || (!first && before == userFile_.GetState())) return;
  if (userFile_.GetState() == ZGSettingsFile::State::kNotRegular) {
    TellPlayer("the settings file " + userStorePath_ + " cannot be used (" + userFile_.Problem() +
               "); the game runs with the default settings and leaves it untouched");
  } else {
    TellPlayer("the settings file " + userStorePath_ + " cannot be read (" + userFile_.Problem() +
               "); it is kept as it is, the game runs with the default settings, and the "
               "changes made now are saved once it can be read again or has been moved aside");
  }
}

// Runs after held_ has been applied to userView_, so a successful rewrite contains the held
// changes and they can be cleared. On failure keptDamaged_ makes Commit hold back, which keeps the
// damaged bytes from being overwritten.
void ZGFileSettingsManager::KeepDamagedFileAside() {
  // The file is replaced at once by what could be read, so that the next start reads a
  // whole file; the damaged one stays beside it as it was.
  const std::string target = AtomicWriteTarget(userStorePath_);
  std::string copy;
  if (target.empty() || !KeepDamagedCopy(target, userFile_.Bytes(), copy)) {
    keptDamaged_ = true;
    const std::string why = !target.empty()  ? std::strerror(errno)
                            : errno == EPERM ? "it is a symbolic link to a file of another user"
                                             : "its symbolic links loop";
    TellPlayer("the settings file " + userStorePath_ + " is damaged and could not be kept aside (" +
               why +
               "); it is left as it is, the values that could be read are used, and the changes "
               "made now are saved once it can be kept aside");
    return;
  }
  TellPlayer("the settings file " + userStorePath_ + " was damaged; it is kept as " + copy +
             ", the values that could still be read are kept and the others are back to their "
             "defaults");
  if (WriteUserStore(userView_)) {
    held_.clear();
  } else {
    TellWriteFailed();
  }
}

// Must follow the failed write directly: errno is copied before another call can change it.
// heldBack_ lets the next successful Commit report the save.
void ZGFileSettingsManager::TellWriteFailed() {
  const int error = errno;
  if (writeFailed_) return;
  writeFailed_ = true;
  heldBack_ = true;
  TellPlayer("the settings could not be saved to " + userStorePath_ + " (" + std::strerror(error) +
             "); the changes are kept and saved once it can be written again");
}

void ZGFileSettingsManager::RefreshMachine() {
  const bool first = !machineLooked_;
  machineLooked_ = true;
  const ZGSettingsFile::State before = machineFile_.GetState();
  if (!machineFile_.Refresh()) return;
  if (!machineFile_.MustNotBeReplaced() || (!first && before == machineFile_.GetState())) return;
  TellPlayer("the machine settings file " + machineStorePath_ + " cannot be used (" +
             machineFile_.Problem() + "); it is skipped");
}

// During an update the working copy is returned without a refresh, so reads see values set since
// BeginUpdate.
const ZGRegistryTree& ZGFileSettingsManager::Root() {
  if (root_ == ZGSettingsRoot::kLocalMachine) {
    RefreshMachine();
    return machineFile_.Tree();
  }
  if (pending_) return *pending_;
  RefreshUser();
  return userView_;
}

bool ZGFileSettingsManager::WriteUserStore(const ZGRegistryTree& tree) {
  const std::string folder = FolderOf(userStorePath_);
  if (!CreateFolderPath(folder)) return false;
  chmod(folder.c_str(), 0700);
  if (!WriteFileAtomically(userStorePath_, tree.Serialize(), 0600)) return false;
  userFile_.Wrote(tree);
  return true;
}

// Refreshing first puts the changes on top of what another process may have saved since. A change
// that returns false had no effect and is not held.
bool ZGFileSettingsManager::Commit(const std::vector<Change>& changes) {
  RefreshUser();
  bool changed = false;
  for (const Change& change : changes) {
    if (!change(userView_)) continue;
    held_.push_back(change);
    changed = true;
  }
  // held_ may still have entries from earlier calls, so a call that adds nothing can still retry
  // the write.
  if (held_.empty()) return changed;
  if (userFile_.MustNotBeReplaced() || keptDamaged_) {
    heldBack_ = true;
    return changed;
  }
  if (!WriteUserStore(userView_)) {
    TellWriteFailed();
    // Kept in memory: the session goes on with them, and the next write tries again.
    return true;
  }
  writeFailed_ = false;
  held_.clear();
  if (heldBack_) {
    TellPlayer("the settings file " + userStorePath_ +
               " can be written again; the changes of this session are saved into it");
  }
  heldBack_ = false;
  return true;
}

// Within an update the change is run on pending_ and also recorded, because EndUpdate replays the
// record on the newest contents instead of saving the copy.
int ZGFileSettingsManager::Modify(Change change) {
  if (root_ != ZGSettingsRoot::kCurrentUser) return 0;
  if (pending_) {
    if (!change(*pending_)) return 0;
    pendingChanges_.push_back(std::move(change));
    return 1;
  }
  return Commit({std::move(change)}) ? 1 : 0;
}

// The user root opens even without the key, which SetValue creates later; the machine root needs
// it to exist. path_ is set either way.
int ZGFileSettingsManager::OpenKey(const std::string& first, const std::string& second) {
  CloseKey();
  path_ = ZGRegistryTree::NormalizePath("Software\\" + first + "\\" + second);
  open_ = root_ == ZGSettingsRoot::kCurrentUser || Root().HasKey(path_);
  return open_ ? 1 : 0;
}

int ZGFileSettingsManager::CloseKey() {
  const bool wasOpen = open_;
  open_ = false;
  return wasOpen ? 1 : 0;
}

int ZGFileSettingsManager::SetRoot(ZGSettingsRoot root) {
  CloseKey();
  root_ = root;
  return 1;
}

int ZGFileSettingsManager::UseLocalMachine() {
  return SetRoot(ZGSettingsRoot::kLocalMachine);
}
int ZGFileSettingsManager::UseCurrentUser() {
  return SetRoot(ZGSettingsRoot::kCurrentUser);
}

// limit is inclusive, and on failure data is untouched, so the getters leave their out parameters
// alone.
bool ZGFileSettingsManager::ReadValue(const std::string& name, size_t limit, std::string& data) {
  const ZGRegistryValue* value = Root().FindValue(path_, name);
  if (!value || value->data.size() > limit) return false;
  data = value->data;
  return true;
}

// Bytes 34 12 give 0x1234, and an empty value gives 0 with success. The uint8_t cast stops a byte
// such as ff from sign-extending over the higher bytes.
int ZGFileSettingsManager::ReadDword(const std::string& name, uint32_t& out) {
  std::string data;
  if (!ReadValue(name, kMaxIntegerBytes, data)) return 0;
  // The value's type is not looked at: whatever bytes it holds form the number.
  uint32_t value = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    value |= static_cast<uint32_t>(static_cast<uint8_t>(data[i])) << (8 * i);
  }
  out = value;
  return 1;
}

// Takes over the bit pattern without converting: 0x3f800000 reads as 1.0.
int ZGFileSettingsManager::GetFloat(const std::string& name, float& out) {
  uint32_t bits = 0;
  if (!ReadDword(name, bits)) return 0;
  std::memcpy(&out, &bits, sizeof out);
  return 1;
}

int ZGFileSettingsManager::GetUnsigned(const std::string& name, uint32_t& out) {
  return ReadDword(name, out);
}

int ZGFileSettingsManager::GetInt(const std::string& name, int32_t& out) {
  uint32_t value = 0;
  if (!ReadDword(name, value)) return 0;
  out = static_cast<int32_t>(value);
  return 1;
}

int ZGFileSettingsManager::GetString(const std::string& name, std::string& out) {
  std::string data;
  if (!ReadValue(name, kMaxStringBytes, data)) return 0;
  if (!data.empty()) {
    // The last byte becomes NUL whatever it was, so find always succeeds: abc plus a terminator
    // gives "abc", but the three bytes abc alone give "ab".
    data.back() = '\0';
    data.resize(data.find('\0'));
  }
  out = data;
  return 1;
}

int ZGFileSettingsManager::WriteValue(const std::string& name, uint32_t type, std::string data) {
  // Writing the value a key already holds changes nothing, so the file is not rewritten
  // (the settings record saves every value at start and at the end of each run).
  if (root_ == ZGSettingsRoot::kCurrentUser) {
    const ZGRegistryValue* old = Root().FindValue(path_, name);
    if (old && old->type == type && old->data == data) return 1;
  }
  // The function owns its copies because it may wait in held_ after path_ has changed, and it
  // copies data on each run so that it can be replayed.
  return Modify([path = path_, name, type, data = std::move(data)](ZGRegistryTree& tree) {
    return tree.SetValue(path, name, type, data);
  });
}

int ZGFileSettingsManager::SetFloat(const std::string& name, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return WriteValue(name, kZGRegDword, Le32(bits));
}

int ZGFileSettingsManager::SetUnsigned(const std::string& name, uint32_t value) {
  return WriteValue(name, kZGRegDword, Le32(value));
}

int ZGFileSettingsManager::SetInt(const std::string& name, int32_t value) {
  return WriteValue(name, kZGRegDword, Le32(static_cast<uint32_t>(value)));
}

int ZGFileSettingsManager::SetString(const std::string& name, const std::string& value) {
  return WriteValue(name, kZGRegString, value + '\0');
}

int ZGFileSettingsManager::EnumSubKeys(std::vector<std::string>& out) {
  const ZGRegistryTree& tree = Root();
  if (!tree.HasKey(path_)) return 0;
  for (std::string& name : tree.SubKeyNames(path_)) out.push_back(std::move(name));
  return 0;
}

// Counts as a change whenever the current key exists, even if name was not there.
int ZGFileSettingsManager::DeleteSubKey(const std::string& name) {
  return Modify([path = path_, name](ZGRegistryTree& tree) {
    if (!tree.HasKey(path)) return false;
    tree.DeleteKey(path + "\\" + name);
    return true;
  });
}

int ZGFileSettingsManager::DeleteValue(const std::string& name) {
  return Modify(
      [path = path_, name](ZGRegistryTree& tree) { return tree.DeleteValue(path, name); });
}

// Only the outermost call copies the view; inner ones just raise the count.
void ZGFileSettingsManager::BeginUpdate() {
  if (updateDepth_++ > 0) return;
  RefreshUser();
  pending_ = std::make_unique<ZGRegistryTree>(userView_);
  pendingChanges_.clear();
}

// From depth 2, the first call returns at 1 and the second saves at 0; an unmatched call does
// nothing. Replaying the changes on the refreshed file, rather than writing the copy, keeps what
// others saved meanwhile.
void ZGFileSettingsManager::EndUpdate() {
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  pending_.reset();
  Commit(std::exchange(pendingChanges_, {}));
}
