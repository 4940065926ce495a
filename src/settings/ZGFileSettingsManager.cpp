#include "settings/ZGFileSettingsManager.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "files/AtomicFile.h"
#include "os/Folders.h"

namespace {

constexpr size_t kMaxIntegerBytes = 4;
constexpr size_t kMaxStringBytes = 1024;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string FirstConfigDir() {
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  if (dirs && *dirs == '/') {
    const std::string all = dirs;
    return all.substr(0, all.find(':'));
  }
  return "/etc/xdg";
}

std::string Le32(uint32_t value) {
  std::string data(4, '\0');
  for (int i = 0; i < 4; ++i) data[i] = static_cast<char>(value >> (8 * i));
  return data;
}

}  // namespace

ZGFileSettingsManager::ZGFileSettingsManager(std::string company, std::string product)
    : ZGFileSettingsManager(company, product, DefaultUserStorePath(company, product),
                            DefaultMachineStorePath(company, product)) {}

ZGFileSettingsManager::ZGFileSettingsManager(std::string company, std::string product,
                                             std::string userStorePath,
                                             std::string machineStorePath)
    : ZGSettingsManager(std::move(company), std::move(product)),
      userStorePath_(std::move(userStorePath)),
      machineStorePath_(std::move(machineStorePath)) {}

ZGFileSettingsManager::~ZGFileSettingsManager() {
  if (pending_ && pendingDirty_) WriteUserStore(*pending_);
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

ZGRegistryTree ZGFileSettingsManager::LoadRoot() const {
  if (root_ == ZGSettingsRoot::kCurrentUser && pending_) return *pending_;
  const std::string& file =
      root_ == ZGSettingsRoot::kCurrentUser ? userStorePath_ : machineStorePath_;
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ZGRegistryTree::Parse(text);
}

bool ZGFileSettingsManager::WriteUserStore(const ZGRegistryTree& tree) const {
  const std::string folder = FolderOf(userStorePath_);
  if (!CreateFolderPath(folder)) return false;
  chmod(folder.c_str(), 0700);
  return WriteFileAtomically(userStorePath_, tree.Serialize(), 0600);
}

template <typename Change>
int ZGFileSettingsManager::Modify(Change change) {
  if (root_ != ZGSettingsRoot::kCurrentUser) return 0;
  if (pending_) {
    if (!change(*pending_)) return 0;
    pendingDirty_ = true;
    return 1;
  }
  ZGRegistryTree tree = LoadRoot();
  if (!change(tree)) return 0;
  return WriteUserStore(tree) ? 1 : 0;
}

int ZGFileSettingsManager::OpenKey(const std::string& first, const std::string& second) {
  CloseKey();
  path_ = ZGRegistryTree::NormalizePath("Software\\" + first + "\\" + second);
  open_ = root_ == ZGSettingsRoot::kCurrentUser || LoadRoot().HasKey(path_);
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

bool ZGFileSettingsManager::ReadValue(const std::string& name, size_t limit,
                                      std::string& data) const {
  const ZGRegistryTree tree = LoadRoot();
  const ZGRegistryValue* value = tree.FindValue(path_, name);
  if (!value || value->data.size() > limit) return false;
  data = value->data;
  return true;
}

int ZGFileSettingsManager::ReadDword(const std::string& name, uint32_t& out) const {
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
    data.back() = '\0';
    data.resize(data.find('\0'));
  }
  out = data;
  return 1;
}

int ZGFileSettingsManager::WriteValue(const std::string& name, uint32_t type, std::string data) {
  const std::string path = path_;
  return Modify([&](ZGRegistryTree& tree) {
    tree.SetValue(path, name, type, std::move(data));
    return true;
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
  const ZGRegistryTree tree = LoadRoot();
  if (!tree.HasKey(path_)) return 0;
  for (std::string& name : tree.SubKeyNames(path_)) out.push_back(std::move(name));
  return 0;
}

int ZGFileSettingsManager::DeleteSubKey(const std::string& name) {
  const std::string path = path_;
  return Modify([&](ZGRegistryTree& tree) {
    if (!tree.HasKey(path)) return false;
    tree.DeleteKey(path + "\\" + name);
    return true;
  });
}

int ZGFileSettingsManager::DeleteValue(const std::string& name) {
  const std::string path = path_;
  return Modify([&](ZGRegistryTree& tree) { return tree.DeleteValue(path, name); });
}

void ZGFileSettingsManager::BeginUpdate() {
  if (updateDepth_++ > 0) return;
  const ZGSettingsRoot root = root_;
  root_ = ZGSettingsRoot::kCurrentUser;
  pending_ = std::make_unique<ZGRegistryTree>(LoadRoot());
  root_ = root;
  pendingDirty_ = false;
}

void ZGFileSettingsManager::EndUpdate() {
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  std::unique_ptr<ZGRegistryTree> tree = std::move(pending_);
  if (tree && pendingDirty_) WriteUserStore(*tree);
  pendingDirty_ = false;
}
