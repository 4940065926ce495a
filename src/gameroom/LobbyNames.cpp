/*
 * Holds the text rules for names, installation codes and host keys as plain functions without
 * shared state. The validators trim a copy, report the first broken rule in a message and clear it
 * on success. The login code folds names into keys for its failure counts, and on a taken name
 * asks for a free one, testing each candidate through the caller's own function.
 */
#include "gameroom/LobbyNames.h"

#include <cctype>

#include "gameroom/LobbyTypes.h"
#include "util/NoCase.h"

namespace lobbynames {

std::string Fold(const std::string& name) {
  std::string folded = name;
  // toupper is undefined for negative values, which a plain char above 0x7F can have, hence the
  // cast to unsigned char.
  for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return folded;
}

bool SameName(const std::string& a, const std::string& b) {
  return EqualNoCase(a, b);
}

// Removes spaces only. A leading tab stays and is later refused by ValidateName as a control
// character.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

namespace {

// Judges the trimmed name but does not hand it back, so callers trim for themselves before storing
// it.
bool ValidateName(const std::string& raw, size_t maxLength, std::string& message) {
  const std::string name = Trim(raw);
  if (name.empty()) {
    message = "Name cannot be blank.";
    return false;
  }
  if (name.size() < 2) {
    message = "Name must be at least 2 characters long.";
    return false;
  }
  bool hasLetter = false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      message = "Name cannot contain control characters.";
      return false;
    }
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) hasLetter = true;
  }
  if (!hasLetter) {
    message = "Name must contain at least one alpha character.";
    return false;
  }
  if (name.size() > maxLength) {
    message = "Name must be at most " + std::to_string(maxLength) + " characters long.";
    return false;
  }
  if (SameName(name, "All")) {
    message = "That name is reserved.";
    return false;
  }
  message.clear();
  return true;
}

}  // namespace

bool ValidatePlayerName(const std::string& raw, std::string& message) {
  return ValidateName(raw, lobby::kMaxCreatedNameLength, message);
}

bool ValidateRoomName(const std::string& raw, std::string& message) {
  return ValidateName(raw, kMaxRoomNameLength, message);
}

std::string SuggestFreeName(const std::string& name,
                            const std::function<bool(const std::string&)>& isFree) {
  for (int n = 2; n < 1000000; ++n) {
    const std::string digits = std::to_string(n);
    // The name buffer holds 10 bytes with its terminator: the offer keeps 9 - d characters.
    const size_t keep = lobby::kMaxCreatedNameLength - 1 - digits.size();
    // With a limit of 10, "Alexander" and n = 2 keep 8 characters and give "Alexande2".
    const std::string candidate = name.substr(0, std::min(keep, name.size())) + digits;
    if (isFree(candidate)) return candidate;
  }
  return {};
}

// On false, normalized is left untouched, and HandleLogin relies on this to keep the raw code.
bool NormalizeInstallationCode(const std::string& code, std::string& normalized) {
  if (code.size() != lobby::kInstallationCodeLength) return false;
  std::string upper;
  for (char c : code) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  normalized = upper;
  return true;
}

// The same name and GUID give the same key each time, since nothing random goes in.
std::string ComputeHostKey(const std::string& roomName, const ZGGuid& guid) {
  // FNV-1a over the name, mixed with the GUID's first word, seeds a xorshift generator.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : roomName) {
    h ^= c;
    h *= 1099511628211ull;
  }
  h ^= uint64_t{guid.data1} * 0x9E3779B97F4A7C15ull;
  // A xorshift state of 0 stays 0 and would make every key "AAAAAAAAAA".
  if (h == 0) h = 0x2545F4914F6CDD1Dull;
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string key;
  for (int i = 0; i < 10; ++i) {
    h ^= h << 13;
    h ^= h >> 7;
    h ^= h << 17;
    // The alphabet has exactly 32 characters, so the remainder never reaches the terminating zero.
    key.push_back(kAlphabet[h % 32]);
  }
  return key;
}

}  // namespace lobbynames
