/*
 * Turns player records and news lists into room file bytes and back, and computes the check byte
 * and rating that go with a player. Records are written in the newest layout only, while reading
 * takes older versions and skips the fields they lack. The fields have no tags, so writer and
 * reader must agree on order and width. The server flag must be the same for writing, reading and
 * checking, because a client's record has an empty password and no news. The derived class appends
 * its own byte at the end of each record.
 */
#include "gameroom/ZGLobbyPlayer.h"

#include <algorithm>
#include <climits>

#include "gameroom/RoomFileBytes.h"
#include "net/ZGBitStream.h"

namespace {

// More items than any mailbox or room keeps; a larger count marks a corrupt file.
constexpr uint32_t kMaxNewsItemsInFile = 10000;

// Keeps the lowest eight bits: 300 becomes 44 and -1 becomes 255.
uint8_t Low(int32_t v) {
  return static_cast<uint8_t>(v);
}

}  // namespace

void WriteNewsList(RoomFileWriter& out, const std::vector<ZGLobbyNewsItem>& items) {
  out.U32(static_cast<uint32_t>(items.size()));
  for (const ZGLobbyNewsItem& item : items) {
    out.I32(item.id);
    out.I32(item.kind);
    out.Time(item.posted);
    out.I32(item.senderId);
    out.Text(item.senderName);
    out.Text(item.subject);
    out.Text(item.body);
  }
}

// On false the caller's list is untouched, because items are moved in only after the last one has
// been read.
bool ReadNewsList(RoomFileReader& in, std::vector<ZGLobbyNewsItem>& items) {
  uint32_t count = 0;
  if (!in.U32(count) || count > kMaxNewsItemsInFile) return false;
  std::vector<ZGLobbyNewsItem> read;
  for (uint32_t i = 0; i < count; ++i) {
    ZGLobbyNewsItem item;
    // A news body may run past a name's limit; it is still bounded by the file's size.
    if (!in.I32(item.id) || !in.I32(item.kind) || !in.Time(item.posted) || !in.I32(item.senderId) ||
        !in.Text(item.senderName) || !in.Text(item.subject) || !in.Text(item.body, 4096)) {
      return false;
    }
    read.push_back(std::move(item));
  }
  items = std::move(read);
  return true;
}

void ZGLobbyPlayer::WriteNews(RoomFileWriter& out) const {
  WriteNewsList(out, news);
}

bool ZGLobbyPlayer::ReadNews(RoomFileReader& in) {
  return ReadNewsList(in, news);
}

// The sum wraps at 256 and leaves out the texts and the posting time.
uint8_t ZGLobbyPlayer::NewsCheckByte() const {
  uint8_t sum = 0;
  for (const ZGLobbyNewsItem& item : news) {
    sum = static_cast<uint8_t>(sum + Low(item.id) + Low(item.kind) + Low(item.senderId));
  }
  return sum;
}

// Names, notes and passwords count by length only, and the installation code by its characters 0,
// 5 and 10, with 0 for a missing one. Id 300, a five-letter name, no notes, a code of all A, 1
// quit, 2 losses and 3 wins give 44 + 5 + 195 + 6 = 250. On a server a 96-character password makes
// that 346, stored as 90.
uint8_t ZGLobbyPlayer::CheckByte(bool server) const {
  auto codeChar = [this](size_t i) -> uint8_t {
    return i < installationCode.size() ? static_cast<uint8_t>(installationCode[i]) : 0;
  };
  uint32_t sum = Low(id) + static_cast<uint8_t>(name.size()) + static_cast<uint8_t>(notes.size()) +
                 codeChar(0) + codeChar(5) + codeChar(10) + Low(quits) + Low(losses) + Low(wins) +
                 static_cast<uint8_t>(server ? password.size() : 0);
  if (server) sum += NewsCheckByte();
  return static_cast<uint8_t>(sum);
}

void ZGLobbyPlayer::WriteRecord(RoomFileWriter& out, bool server) const {
  out.I32(id);
  out.U16(status & lobby::kStatusSavedMask);
  out.Text(name);
  out.Text(notes);
  out.Text(installationCode);
  out.I32(wins);
  out.I32(losses);
  out.I32(quits);
  // A client's copy keeps no password on disk; remembered logins are stored elsewhere.
  out.Text(server ? password : std::string());
  out.I32(rank);
  out.U8(HasRight(lobby::kRightMuted) ? 1 : 0);
  out.I32(updateCount);
  out.Time(lastLogin);
  out.U8(HasRight(lobby::kRightLocalPlayer) ? 1 : 0);
  out.U8(server && HasRight(lobby::kRightAdministrator) ? 1 : 0);
  if (server) {
    WriteNews(out);
  } else {
    // A zero count is an empty news list, so client and server records have the same layout.
    out.U32(0);
  }
  WriteRecordExtras(out);
}

// Each version test marks when a field joined the record. On false the player may be partly
// filled, so the caller has to discard it, as LoadRoomBytes does.
bool ZGLobbyPlayer::ReadRecord(RoomFileReader& in, uint32_t version, uint32_t gameVersion,
                               bool server) {
  if (!in.I32(id)) return false;
  uint16_t stored = 0;
  if (version > 2 && !in.U16(stored)) return false;
  status = stored & lobby::kStatusSavedMask;
  if (!in.Text(name) || !in.Text(notes) || !in.Text(installationCode)) return false;
  if (!in.I32(wins) || !in.I32(losses) || !in.I32(quits)) return false;
  // These three rights come from the file alone, so default values must not survive; before
  // version 11 the local player and administrator rights stay cleared.
  rights &= ~(lobby::kRightMuted | lobby::kRightLocalPlayer | lobby::kRightAdministrator);
  if (version >= 5) {
    uint8_t muted = 0;
    if (!in.Text(password) || !in.I32(rank) || !in.U8(muted)) return false;
    if (muted) rights |= lobby::kRightMuted;
  } else {
    password = name;
    rank = 0;
  }
  updateCount = 0;
  if (version >= 6 && !in.I32(updateCount)) return false;
  if (version > 8 && !in.Time(lastLogin)) return false;
  if (version > 10) {
    uint8_t local = 0, admin = 0;
    if (!in.U8(local) || !in.U8(admin)) return false;
    if (local) rights |= lobby::kRightLocalPlayer;
    if (server && admin) rights |= lobby::kRightAdministrator;
  }
  if (version > 11) {
    // A client's file holds an empty list; whatever it holds is not kept there.
    std::vector<ZGLobbyNewsItem> items;
    if (!ReadNewsList(in, items)) return false;
    if (server) news = std::move(items);
  }
  return ReadRecordExtras(in, gameVersion);
}

// 10 wins, 3 losses and 1 quit give 16. The sum is done in 64 bits because doubling a large win
// count would overflow 32.
int32_t CVLobbyPlayer::ComputeRating() const {
  if (wins == 0 && losses == 0 && quits == 0) return -1000000;
  // Counts read from files or messages may be anything: the sum is kept in range.
  const int64_t rating = 2 * int64_t{wins} - losses - quits;
  return static_cast<int32_t>(std::clamp<int64_t>(rating, INT32_MIN + 1, INT32_MAX));
}

bool CVLobbyPlayer::WriteExtras(ZGBitStream& out) const {
  return out.WriteBits(packs, 8);
}

// On a failed read the packs keep their value and changed is false.
bool CVLobbyPlayer::ReadExtras(ZGBitStream& in, bool& changed) {
  uint32_t value = packs;
  changed = false;
  if (!in.ReadBits(8, value)) return false;
  changed = value != packs;
  packs = static_cast<uint8_t>(value);
  return true;
}

void CVLobbyPlayer::WriteRecordExtras(RoomFileWriter& out) const {
  out.U8(packs);
}

bool CVLobbyPlayer::ReadRecordExtras(RoomFileReader& in, uint32_t gameVersion) {
  // Game version 0 records have no packs byte; reading one would take the first byte of what
  // follows.
  if (gameVersion < 1) return true;
  return in.U8(packs);
}
