#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/CVStdHighScore.h"
#include "gameplay/ReplayFormat.h"

// The replays folder ("Replays" in the per-user data folder): one file a game, named by
// the time it started, so the oldest sort first. At most `keep` of them stay; the oldest
// go first, except a replay whose high-score entry is still in its set's table, which
// stays as long as the entry. Which replay belongs to which entry is written in a small
// index beside the replays ("index.txt"), so the score files keep their formats. A link is
// one replay to one table entry (of equal entries, each has its own). An index or a score
// table that exists but cannot be read never changes the links: while the index cannot be
// read nothing is removed and nothing linked; the links of a table that cannot be read stay.
class CVReplayStore {
 public:
  static constexpr const char* kIndexName = "index.txt";
  static constexpr const char* kExtension = ".cvr";
  static constexpr int32_t kDefaultKeep = 50;
  static constexpr int32_t kMaxKeep = 10000;
  // Index lines beyond this are not read.
  static constexpr size_t kMaxIndexLines = 4096;

  // `folder` and `scoreFolder` end with their separator (or are empty for the working
  // folder); score files are looked up in `scoreFolder`.
  CVReplayStore(std::string folder, std::string scoreFolder, int32_t keep = kDefaultKeep);

  // A new file name for a game started at `now`, unused in the folder.
  std::string NewFileName(std::time_t now) const;
  // Makes room (see above; `replay.fileName` itself is never removed) and writes the
  // replay under its file name, atomically. False when it was not written.
  bool Save(const CVReplay& replay);
  // Notes that the replay `fileName` played the game of high-score entry `entry`.
  bool Link(const std::string& fileName, const CVStdHighScore& entry);
  // The path of the replay of a table entry of set `title`, empty when none is kept.
  // `taken` lists files already given to other entries of the same table (equal entries
  // get one replay each).
  std::string ReplayFor(const std::string& title, const ZGHighScore& entry,
                        std::vector<std::string>* taken = nullptr) const;
  // Removes the oldest replays beyond the limit and the index lines of entries no longer
  // in their tables. `keepName` (a file about to be written) is never removed and takes
  // one of the places.
  void Prune(const std::string& keepName = {});
  // The replay files, oldest first.
  std::vector<std::string> Files() const;

  const std::string& Folder() const { return folder_; }
  int32_t Keep() const { return keep_; }

  // The replay kept beside a saved game (its name with ".cvr").
  static std::string PartialPath(const std::string& savedGamePath);

 private:
  struct Link_ {
    std::string file;
    std::string title;
    uint32_t score = 0;
    int32_t boards = 0, difficulty = 0, timeLimit = 0, random = 0, repeat = 0;
  };
  // The index's links; nullopt when it exists but cannot be read (a missing index is empty).
  std::optional<std::vector<Link_>> ReadIndex() const;
  bool WriteIndex(const std::vector<Link_>& links) const;
  static bool Matches(const Link_& link, const std::string& title, const ZGHighScore& entry);
  // The score table of `title`; nullopt when its file exists but cannot be read (a missing
  // file is an empty table).
  std::optional<ZGHighScoreTable> ReadTable(const std::string& title) const;
  // Which links still belong to an entry: each entry of a readable table keeps the newest
  // link matching it that no other entry has; every link of an unreadable table stays.
  std::vector<bool> LinksInTables(const std::vector<Link_>& links,
                                  const std::vector<std::string>& files) const;

  std::string folder_;
  std::string scoreFolder_;
  int32_t keep_;
};
