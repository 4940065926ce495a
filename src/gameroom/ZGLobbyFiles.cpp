// The room file, the ban file and the personal news files of a room.
#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/AtomicFile.h"
#include "gameroom/LobbyNames.h"
#include "gameroom/RoomFileBytes.h"
#include "gameroom/ZGLobby.h"
#include "util/ReadFile.h"

namespace {

// Marks the integrity trailer this program appends after the total check: a CRC of the
// room part and one of each player record, so a changed byte anywhere is found. Readers of
// the plain format stop at the total check and never see it.
constexpr uint32_t kTrailerMagic = 0x4B43475Au;  // "ZGCK"
constexpr uint32_t kNewsMagic = 0x5A474D4Cu;     // the bytes read L, M, G, Z
constexpr uint32_t kMaxPlayersInFile = 1000000;
// A million players' records stay well below this; a bigger file is not read whole.
constexpr size_t kMaxRoomFileBytes = size_t{1} << 30;

// Without blocking, and only regular files: a FIFO in a room file's place cannot freeze
// the room.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  // Every status but kRead becomes false, so LoadRoomFile answers kMissing for an oversized or
  // irregular file as well as for an absent one.
  return ReadRegularFile(path, bytes, kMaxRoomFileBytes) == ZGReadStatus::kRead;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

void WriteGuid(RoomFileWriter& out, const ZGGuid& g) {
  out.U32(g.data1);
  out.U16(g.data2);
  out.U16(g.data3);
  out.Bytes(g.data4, 8);
}

// Takes the fields in the order WriteGuid puts them. It stops at the first short read, so g may be
// partly filled when this returns false.
bool ReadGuid(RoomFileReader& in, ZGGuid& g) {
  return in.U32(g.data1) && in.U16(g.data2) && in.U16(g.data3) && in.Bytes(g.data4, 8);
}

// The sum is unsigned so that it wraps instead of overflowing: id 3, kind 1 and sender -1 give 3.
// Saving and loading both start their total from it, so a change here makes existing files fail
// the total check.
uint32_t NewsTotal(const std::vector<ZGLobbyNewsItem>& items) {
  uint32_t sum = 0;
  for (const auto& item : items) {
    sum += static_cast<uint32_t>(item.id) + static_cast<uint32_t>(item.kind) +
           static_cast<uint32_t>(item.senderId);
  }
  return sum;
}

}  // namespace

// Writes the room part, the saved players' records, the total and the trailer into memory, then
// replaces the file in one step. The field order must match what LoadRoomBytes reads.
bool ZGLobby::SaveRoomFile() {
  if (options_.folder.empty()) return false;
  std::error_code ignored;
  std::filesystem::create_directories(options_.folder, ignored);
  const bool server = options_.server;
  RoomFileWriter out;
  out.U32(lobby::kBaseVersion);
  out.U32(lobby::kGameVersion);
  WriteGuid(out, guid);
  out.Text(name);
  out.Text(hostKey);
  out.Text(location);
  out.Text(notes);
  out.U8(isPublic ? 1 : 0);
  out.I32(nextNewsId);
  WriteNewsList(out, news);
  out.I32(lastLoginId);
  const size_t countAt = out.Size();
  // Placeholder for the player count, which is known only after the loop has skipped the players
  // that are not saved.
  out.U32(0);
  const size_t headerEnd = out.Size();
  uint32_t total = NewsTotal(news);
  uint32_t saved = 0;
  std::vector<uint32_t> recordCrcs;
  for (const auto& p : players) {
    if (!p->IsSaved()) continue;
    const size_t start = out.Size();
    p->WriteRecord(out, server);
    const uint8_t check = p->CheckByte(server);
    out.U8(check);
    total += check;
    // The CRC runs from the record's start through its check byte, the same range LoadRoomBytes
    // keeps as start and end.
    recordCrcs.push_back(RoomFileCrc(out.Data().data() + start, out.Size() - start));
    ++saved;
  }
  // This must come before the header CRC, because the count lies inside the bytes that CRC covers.
  out.PatchU32(countAt, saved);
  out.U32(total);
  const uint32_t headerCrc = RoomFileCrc(out.Data().data(), headerEnd);
  out.U32(kTrailerMagic);
  out.U32(headerCrc);
  out.U32(static_cast<uint32_t>(recordCrcs.size()));
  for (uint32_t crc : recordCrcs) out.U32(crc);
  return WriteFileAtomically(FilePath(".cvl"), out.Data(), 0600);
}

int ZGLobby::LoadRoomFile() {
  corruptCopy_.clear();
  std::string bytes;
  if (!ReadWholeFile(FilePath(".cvl"), bytes)) return kMissing;
  return LoadRoomBytes(bytes);
}

// Reads records until one fails, checks them, then replaces the room's players with those that
// passed. Damage does not abort the load: what could be read is still taken over, and the result
// is kCorrupted.
int ZGLobby::LoadRoomBytes(const std::string& bytes) {
  corruptCopy_.clear();
  const bool server = options_.server;
  RoomFileReader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  bool corrupt = false;

  uint32_t version = 0, gameVersion = 0;
  if (!in.U32(version) || !in.U32(gameVersion) || version == 0 || version > lobby::kBaseVersion) {
    corrupt = true;
  }
  std::string fileName, fileHostKey, fileLocation, fileNotes;
  uint8_t publicFlag = 0;
  std::vector<ZGLobbyNewsItem> fileNews;
  int32_t fileNextNewsId = 1;
  int32_t fileLastLogin = 0;
  uint32_t count = 0;
  if (!corrupt && version > 7) {
    // The stored guid is read only to get past its 16 bytes; the room's own guid is not set from
    // it.
    ZGGuid fileGuid;
    corrupt = !(ReadGuid(in, fileGuid) && in.Text(fileName) && in.Text(fileHostKey) &&
                in.Text(fileLocation) && in.Text(fileNotes) && in.U8(publicFlag));
  }
  // Files up to version 12 carry no news, so the empty list and the next id of 1 stand.
  if (!corrupt && version > 12) {
    corrupt = !(in.I32(fileNextNewsId) && ReadNewsList(in, fileNews));
  }
  // A damaged player count still lets the records that follow be read while they read whole.
  bool readRecords = false;
  if (!corrupt) {
    corrupt = !(in.I32(fileLastLogin) && in.U32(count));
    readRecords = !corrupt;
    // corrupt is set but readRecords stays true, so the loop still runs and ends at the first
    // record that cannot be read.
    if (readRecords && count > kMaxPlayersInFile) {
      corrupt = true;
      count = kMaxPlayersInFile;
    }
  }
  const size_t headerEnd = in.Pos();

  struct Loaded {
    std::unique_ptr<ZGLobbyPlayer> player;
    size_t start, end;
    bool checkOk;
  };
  std::vector<Loaded> loaded;
  uint32_t total = NewsTotal(fileNews);
  for (uint32_t i = 0; readRecords && i < count; ++i) {
    auto p = MakePlayer();
    const size_t start = in.Pos();
    if (!p->ReadRecord(in, version, gameVersion, server)) {
      corrupt = true;
      break;
    }
    bool checkOk = true;
    if (version > 9) {
      uint8_t stored = 0;
      if (!in.U8(stored)) {
        corrupt = true;
        break;
      }
      const uint8_t computed = p->CheckByte(server);
      total += computed;
      // A wrong check byte marks only this record, and reading goes on behind it. The total takes
      // the computed byte, as it does when saving.
      checkOk = stored == computed;
    }
    loaded.push_back({std::move(p), start, in.Pos(), checkOk});
  }
  // After a broken record the position is no longer at the total, so neither the total nor the
  // trailer is looked at.
  if (!corrupt && version > 9) {
    uint32_t storedTotal = 0;
    corrupt = !in.U32(storedTotal) || storedTotal != total;
  }
  // The integrity trailer, when present, covers every byte of the room part and the records.
  uint32_t magic = 0;
  // Twelve bytes are the magic, the header CRC and the CRC count. With fewer left, or another
  // magic, the file passes as the plain format.
  if (!corrupt && in.Left() >= 12 && in.U32(magic) && magic == kTrailerMagic) {
    uint32_t headerCrc = 0, crcCount = 0;
    if (!in.U32(headerCrc) || !in.U32(crcCount) || crcCount != loaded.size() ||
        headerCrc != RoomFileCrc(bytes.data(), headerEnd)) {
      corrupt = true;
    } else {
      for (auto& l : loaded) {
        uint32_t crc = 0;
        if (!in.U32(crc)) {
          corrupt = true;
          break;
        }
        // A mismatch drops this one record; the others are still compared and kept.
        if (crc != RoomFileCrc(bytes.data() + l.start, l.end - l.start)) {
          l.checkOk = false;
          corrupt = true;
        }
      }
    }
  }
  for (const auto& l : loaded) {
    if (!l.checkOk) corrupt = true;
  }

  // Whatever was read intact is kept, the rest is dropped.
  const bool headerIntact = version > 0 && version <= lobby::kBaseVersion && in.Pos() >= headerEnd;
  // A file with an empty name leaves the current name, host key, location, notes and public flag
  // as they are.
  if (headerIntact && version > 7 && !fileName.empty()) {
    name = fileName;
    hostKey = fileHostKey;
    location = fileLocation;
    notes = fileNotes;
    isPublic = publicFlag != 0;
  }
  if (headerIntact) {
    news = std::move(fileNews);
    nextNewsId = fileNextNewsId;
    lastLoginId = fileLastLogin;
  }
  players.clear();
  byId_.clear();
  bool rewrite = false;
  int32_t highest = 0;
  for (auto& l : loaded) {
    // When an id occurs twice the first good record wins, and the repeat alone does not count as
    // corruption.
    if (!l.checkOk || FindPlayer(l.player->id)) continue;
    // Taken before the move below empties l.player. The player object itself does not move, so the
    // pointer in byId_ stays valid while players owns it.
    ZGLobbyPlayer* p = l.player.get();
    if (server) {
      if (!IsPasswordHash(p->password)) {
        // Older files kept passwords in the clear; from now on only the hash is stored.
        std::string hashed;
        if (!HashForStorage(p->password, hashed)) continue;
        p->password = hashed;
        rewrite = true;
      }
      // The banned right follows the ban list, not the file, so the list has to be loaded before
      // the room.
      if (IsCodeBanned(p->installationCode)) {
        p->rights |= lobby::kRightBanned;
      } else {
        p->rights &= ~lobby::kRightBanned;
      }
    } else if (!p->password.empty()) {
      // A client's copy never keeps passwords; remembered logins live elsewhere.
      p->password.clear();
      rewrite = true;
    }
    highest = std::max(highest, p->id);
    players.push_back(std::move(l.player));
    byId_[p->id] = p;
  }
  // With 41 as the highest id the next is 42, and with no players it is 1. At INT32_MAX it returns
  // to 1, since adding one would overflow.
  nextPlayerId = highest < INT32_MAX ? highest + 1 : 1;
  nextNewsId = std::max(nextNewsId, 1);
  ++playerChanges;

  if (corrupt) {
    KeepCorruptAside(bytes);
    ReportCorruption();
    return kCorrupted;
  }
  // Puts the hashed or cleared passwords on disk at once. A corrupted file has already returned
  // above and is not rewritten here.
  if (rewrite) SaveRoomFile();
  return kLoaded;
}

void ZGLobby::KeepCorruptAside(const std::string& bytes) {
  if (options_.folder.empty()) return;
  std::string path = FilePath(".corrupt");
  // Tries .corrupt, then .corrupt-1 up to .corrupt-999, so earlier copies survive. If all are
  // taken, the last name is used again.
  for (int n = 1; FileExists(path) && n < 1000; ++n) {
    path = FilePath(".corrupt-" + std::to_string(n));
  }
  // corruptCopy_ is set only once the copy is written; otherwise it stays empty from the load's
  // start.
  if (WriteFileAtomically(path, bytes, 0600)) corruptCopy_ = path;
}

void ZGLobby::ReportCorruption() {
  LogLine("Game Room File Corrupted. Player Data Lost.");
  if (onCorruption) {
    onCorruption("The Game Room File has been corrupted.\r\nSome player data has been lost.");
  }
}

int ZGLobby::LoadBanFile(bool skipDuplicates) {
  std::string bytes;
  if (!ReadWholeFile(FilePath(".ban"), bytes)) return 0;
  return ReadBanText(bytes, skipDuplicates);
}

// Appends to bannedCodes without clearing it, so reading the same text again without
// skipDuplicates adds each code twice. Returns how many were added.
int ZGLobby::ReadBanText(const std::string& bytes, bool skipDuplicates) {
  int added = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    // The last line may lack its newline; start then lands past the end and the loop stops.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Tested after the carriage return is gone, since it would count as a character. Blank lines
    // and codes of another length are skipped.
    if (line.size() != lobby::kInstallationCodeLength) continue;
    // Upper case comes before the duplicate test, so codes differing only in case match. The
    // unsigned char cast matters because toupper is undefined for negative values other than EOF.
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (skipDuplicates && IsCodeBanned(line)) continue;
    bannedCodes.push_back(line);
    ++added;
  }
  return added;
}

bool ZGLobby::SavePlayerNews(const ZGLobbyPlayer& player) {
  if (options_.folder.empty()) return false;
  std::error_code ignored;
  std::filesystem::create_directories(options_.folder, ignored);
  RoomFileWriter out;
  out.U32(kNewsMagic);
  out.U32(lobby::kBaseVersion);
  out.U32(lobby::kGameVersion);
  out.I32(player.id);
  out.U32(static_cast<uint32_t>(player.news.size()));
  player.WriteNews(out);
  // Player 17's news goes to the room's path ending in -17.cvn, the same name LoadPlayerNews
  // builds.
  return WriteFileAtomically(FilePath("-" + std::to_string(player.id) + ".cvn"), out.Data(), 0600);
}

bool ZGLobby::LoadPlayerNews(ZGLobbyPlayer& player) {
  std::string bytes;
  if (!ReadWholeFile(FilePath("-" + std::to_string(player.id) + ".cvn"), bytes)) return false;
  return ReadPlayerNews(bytes, player);
}

bool ZGLobby::ReadPlayerNews(const std::string& bytes, ZGLobbyPlayer& player) const {
  RoomFileReader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  uint32_t magic = 0, version = 0, gameVersion = 0, itemCount = 0;
  int32_t owner = 0;
  if (!in.U32(magic) || magic != kNewsMagic || !in.U32(version) || !in.U32(gameVersion) ||
      !in.I32(owner) || !in.U32(itemCount)) {
    return false;
  }
  // The file names its owner; a file of another player (or a new, empty one) is not taken.
  if (owner != player.id) return false;
  // Items are collected apart and moved in only after the whole list has been read, so a failure
  // leaves the player's present news untouched.
  std::vector<ZGLobbyNewsItem> items;
  if (!ReadNewsList(in, items)) return false;
  player.news = std::move(items);
  return true;
}

// Ends each code with CR LF, which ReadBanText strips again. An empty list writes an empty file.
bool WriteBanFile(const std::string& path, const std::vector<std::string>& codes) {
  std::string text;
  for (const auto& code : codes) text += code + "\r\n";
  return WriteFileAtomically(path, text, 0600);
}
