/*
 * Keeps remembered logins in two places: room name, player id and player name go to the settings
 * store, passwords go as hex text to a separate file. Save and Forget change that file by reading
 * all its records, altering the list in memory and writing the whole list back, so both stop when
 * ReadSecrets reports that the file must not be replaced. List joins the two halves again by room
 * text and player id. The settings decide which logins exist; a password without a settings entry
 * is not listed.
 */
#include "gameroom/ZGLoginStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Log.h"
#include "files/AtomicFile.h"
#include "files/DamagedCopy.h"
#include "settings/ZGSettingsManager.h"
#include "util/ReadFile.h"

namespace {

// The loop variable is unsigned so that bytes from 0x80 up give a valid index: 0xE9 splits into 14
// and 9 and becomes "e9". A signed char could index before the table.
std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// Reverses Hex. An empty string succeeds with an empty result; on failure `out` may already hold
// the pairs decoded so far.
bool Unhex(const std::string& hex, std::string& out) {
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = hex.substr(i, 2);
    const long v = std::strtol(pair.c_str(), &end, 16);
    // strtol stops at the first character it cannot use, so "4g" leaves `end` on the 'g' and the
    // text is rejected.
    if (*end) return false;
    out.push_back(static_cast<char>(v));
  }
  return true;
}

std::string KeyOf(const ZGGuid& room) {
  return "Logins\\" + GuidToString(room);
}

constexpr size_t kMaxLoginFileBytes = 1u << 20;

}  // namespace

ZGLoginStore::ZGLoginStore(ZGSettingsManager* settings, std::string passwordFile)
    : settings_(settings), passwordFile_(std::move(passwordFile)) {}

std::vector<ZGLoginStore::Secret> ZGLoginStore::ReadSecrets(bool* replaceable) const {
  std::vector<Secret> secrets;
  if (replaceable) *replaceable = true;
  if (passwordFile_.empty()) return secrets;
  // Read without blocking and only as a regular file, so a FIFO in its place cannot freeze
  // the lobby; a few hundred remembered rooms take some kilobytes.
  std::string text, problem;
  const ZGReadStatus status = ReadRegularFile(passwordFile_, text, kMaxLoginFileBytes, &problem);
  // A missing file counts as an empty list and stays replaceable, which lets the first Save create
  // it.
  if (status != ZGReadStatus::kRead && status != ZGReadStatus::kMissing) {
    // Its passwords may still be in it: it is never replaced by what could not be read.
    if (replaceable) *replaceable = false;
    LogF("*** The remembered logins %s cannot be read (%s); they are left as they are.",
         passwordFile_.c_str(), problem.c_str());
    return secrets;
  }
  std::istringstream in(text);
  std::string line;
  bool damaged = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Secret s;
    std::string hex;
    const bool named = static_cast<bool>(fields >> s.room >> s.playerId);
    // An empty password is written as nothing after the id, so a failed read here leaves `hex`
    // empty and still gives a valid record.
    if (named) fields >> hex;
    if (!named || !Unhex(hex, s.password)) {
      // Blank lines are skipped without counting as damage.
      damaged = damaged || !line.empty();
      continue;
    }
    secrets.push_back(std::move(s));
  }
  // Without `replaceable` the caller only reads, so no copy is made and the damage is just logged.
  if (damaged && !replaceable) {
    LogF("*** The remembered logins %s hold lines that cannot be read; they are skipped.",
         passwordFile_.c_str());
  } else if (damaged) {
    // The lines not understood go with the next write: the file is kept aside first.
    std::string copy;
    if (KeepDamagedCopy(passwordFile_, text, copy)) {
      LogF("*** The remembered logins %s hold lines that cannot be read; the file is kept as %s.",
           passwordFile_.c_str(), copy.c_str());
    } else {
      *replaceable = false;
    }
  }
  return secrets;
}

bool ZGLoginStore::WriteSecrets(const std::vector<Secret>& secrets) const {
  if (passwordFile_.empty()) return false;
  std::string text;
  for (const Secret& s : secrets) {
    // One line a record: password "ab" of player 7 gives the room, "7" and "6162". Hex keeps
    // spaces and line breaks in a password from splitting the record.
    text += s.room + " " + std::to_string(s.playerId) + " " + Hex(s.password) + "\n";
  }
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(passwordFile_).parent_path(), ignored);
  return WriteFileAtomically(passwordFile_, text, 0600);
}

bool ZGLoginStore::Save(const ZGRememberedLogin& login) {
  const std::string room = GuidToString(login.room);
  if (settings_) {
    settings_->BeginUpdate();
    if (settings_->OpenSub(KeyOf(login.room) + "\\" + std::to_string(login.playerId))) {
      settings_->SetString("Lobby Name", login.roomName);
      settings_->SetInt("Player ID", login.playerId);
      settings_->SetString("Player Name", login.playerName);
      settings_->CloseKey();
    }
    settings_->EndUpdate();
  }
  bool replaceable = true;
  std::vector<Secret> secrets = ReadSecrets(&replaceable);
  if (!replaceable) return false;
  // Dropping the old record first keeps one password for each room and player.
  std::erase_if(secrets,
                [&](const Secret& s) { return s.room == room && s.playerId == login.playerId; });
  secrets.push_back({room, login.playerId, login.password});
  return WriteSecrets(secrets);
}

std::vector<ZGRememberedLogin> ZGLoginStore::List(const ZGGuid& room) const {
  std::vector<ZGRememberedLogin> logins;
  if (!settings_) return logins;
  std::vector<std::string> ids;
  if (settings_->OpenSub(KeyOf(room))) {
    settings_->EnumSubKeys(ids);
    settings_->CloseKey();
  }
  const std::vector<Secret> secrets = ReadSecrets();
  const std::string roomText = GuidToString(room);
  for (const std::string& id : ids) {
    ZGRememberedLogin login;
    login.room = room;
    if (!settings_->OpenSub(KeyOf(room) + "\\" + id)) continue;
    settings_->GetString("Lobby Name", login.roomName);
    settings_->GetInt("Player ID", login.playerId);
    settings_->GetString("Player Name", login.playerName);
    std::string legacy;
    const bool hasLegacy = settings_->GetString("Password", legacy) != 0;
    settings_->CloseKey();
    bool found = false;
    for (const Secret& s : secrets) {
      if (s.room == roomText && s.playerId == login.playerId) {
        login.password = s.password;
        found = true;
      }
    }
    // The old settings password counts only when the file has no record; a stored empty password
    // still wins over it.
    if (!found && hasLegacy) login.password = legacy;
    logins.push_back(std::move(login));
  }
  return logins;
}

void ZGLoginStore::Forget(const ZGGuid& room, int32_t playerId) {
  if (settings_ && settings_->OpenSub(KeyOf(room))) {
    settings_->DeleteSubKey(std::to_string(playerId));
    settings_->CloseKey();
  }
  bool replaceable = true;
  std::vector<Secret> secrets = ReadSecrets(&replaceable);
  if (!replaceable) return;
  const std::string roomText = GuidToString(room);
  const size_t before = secrets.size();
  std::erase_if(secrets,
                [&](const Secret& s) { return s.room == roomText && s.playerId == playerId; });
  // The file is rewritten only if a record was removed.
  if (secrets.size() != before) WriteSecrets(secrets);
}
