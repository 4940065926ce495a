/*
 * Keeps replay files in a folder, with an index that links some of them to high-score entries.
 * Link appends to the index, ReplayFor searches it from the newest line back, and Prune drops
 * links that no score table bears out, then deletes the oldest unlinked files beyond the limit.
 * Index order is therefore age order and must be kept by whatever rewrites it. An index or table
 * that cannot be read is told apart from a missing one, so that failing to read never causes links
 * or files to be dropped.
 */
#include "gameplay/ReplayStore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "base/Log.h"
#include "files/AtomicFile.h"
#include "files/DamagedCopy.h"
#include "util/ReadFile.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxIndexBytes = 1u << 20;

bool EndsWith(const std::string& s, const std::string& tail) {
  // The size test comes first, as the subtraction would wrap around for a string shorter than the
  // tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Tabs separate the fields of an index line and newlines the lines, so a title holding either
// would break the index.
bool SafeText(const std::string& s) {
  return s.find_first_of("\t\r\n") == std::string::npos;
}

void Tell(const std::string& text) {
  std::fprintf(stderr, "corvent: %s\n", text.c_str());
  LogF("*** %s", text.c_str());
}

// An index with lines that cannot be read is kept beside it, byte for byte, before the next
// write leaves only its readable lines; the player is told once for each damaged file.
void KeepDamagedIndex(const std::string& path, const std::string& text, size_t readable) {
  std::string copy;
  bool keptBefore = false;
  if (!KeepDamagedCopy(path, text, copy, 0644, std::time(nullptr), &keptBefore)) {
    Tell("The replay index " + path + " is damaged and could not be kept aside; its " +
         std::to_string(readable) + " readable links are kept.");
    return;
  }
  if (keptBefore) return;
  Tell("The replay index " + path + " was damaged. It is kept beside it as " + copy + "; its " +
       std::to_string(readable) + " readable links are kept.");
}

}  // namespace

// At least 1 is kept, which lets Prune take one place off without going below zero. File names are
// appended straight to both folders, so a folder that is not empty must end with a slash.
CVReplayStore::CVReplayStore(std::string folder, std::string scoreFolder, int32_t keep)
    : folder_(std::move(folder)),
      scoreFolder_(std::move(scoreFolder)),
      keep_(std::clamp(keep, 1, kMaxKeep)) {}

std::string CVReplayStore::PartialPath(const std::string& savedGamePath) {
  std::string path = savedGamePath;
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder: "a.b/save" stays whole, while "a/save.dat"
  // becomes "a/save" before the extension is added.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + kExtension;
}

// The name begins with the UTC time, largest unit first, so sorting by name sorts by age to the
// second, which Prune relies on. The number tells apart names made within the same second.
std::string CVReplayStore::NewFileName(std::time_t now) const {
  std::tm parts{};
  gmtime_r(&now, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
  for (int n = 0; n < 1000; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%02d%s", stamp, n, kExtension);
    std::error_code ec;
    if (!fs::exists(folder_ + name, ec)) return name;
  }
  return std::string(stamp) + "-999" + kExtension;
}

std::vector<std::string> CVReplayStore::Files() const {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder_.empty() ? fs::path(".") : fs::path(folder_), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (EndsWith(name, kExtension) && it->is_regular_file(typeError)) names.push_back(name);
  }
  // Directory order is unspecified; Prune deletes from the front and needs the oldest names there.
  std::sort(names.begin(), names.end());
  return names;
}

// No index file gives an empty list, while one that cannot be read gives nullopt. Link and Prune
// stop on nullopt, since going on would replace links they never saw; ReplayFor just finds no
// replay.
std::optional<std::vector<CVReplayStore::Link_>> CVReplayStore::ReadIndex() const {
  std::vector<Link_> links;
  const std::string path = folder_ + kIndexName;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (status.type() == fs::file_type::not_found) return links;
  const auto size = fs::file_size(path, ec);
  std::string text;
  if (!ec && status.type() == fs::file_type::regular && size > kMaxIndexBytes) {
    // Bigger than any index the game writes: moved aside, so that the links start afresh
    // without reading it.
    std::string aside;
    if (MoveDamagedAside(path, aside)) {
      Tell("The replay index " + path + " was not read: it is larger than " +
           std::to_string(kMaxIndexBytes) + " bytes. It is moved aside as " + aside + ".");
      return links;
    }
    return std::nullopt;
  }
  if (ec || size > kMaxIndexBytes || !ReadWholeFile(path, text)) return std::nullopt;
  std::istringstream lines(text);
  std::string line;
  size_t unreadable = 0;  // lines that are not a link the game wrote
  while (links.size() < kMaxIndexLines && std::getline(lines, line)) {
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::string field;
    std::istringstream parts(line);
    while (std::getline(parts, field, '\t')) f.push_back(field);
    Link_ l;
    if (f.size() == 8) l.file = f[0];
    // The file name is later appended to the folder, so one with a slash is refused: it could lead
    // elsewhere.
    if (f.size() != 8 || l.file.find('/') != std::string::npos || !EndsWith(l.file, kExtension)) {
      ++unreadable;
      continue;
    }
    // The conversions throw on text without a number or out of range; such a line is counted and
    // skipped, and the others still load.
    try {
      l.score = static_cast<uint32_t>(std::stoul(f[1]));
      l.boards = std::stoi(f[2]);
      l.difficulty = std::stoi(f[3]);
      l.timeLimit = std::stoi(f[4]);
      l.random = std::stoi(f[5]);
      l.repeat = std::stoi(f[6]);
    } catch (...) {
      ++unreadable;
      continue;
    }
    l.title = f[7];
    links.push_back(std::move(l));
  }
  if (unreadable > 0) KeepDamagedIndex(path, text, links.size());
  return links;
}

bool CVReplayStore::WriteIndex(const std::vector<Link_>& links) const {
  std::string text;
  for (const Link_& l : links) {
    text += l.file + '\t' + std::to_string(l.score) + '\t' + std::to_string(l.boards) + '\t' +
            std::to_string(l.difficulty) + '\t' + std::to_string(l.timeLimit) + '\t' +
            std::to_string(l.random) + '\t' + std::to_string(l.repeat) + '\t' + l.title + '\n';
  }
  return WriteFileAtomically(folder_ + kIndexName, text, 0644);
}

bool CVReplayStore::Matches(const Link_& l, const std::string& title, const ZGHighScore& entry) {
  // An entry of another score type gives null here and so matches no link.
  const auto* e = dynamic_cast<const CVStdHighScore*>(&entry);
  return e && l.title == title && l.score == e->score && l.boards == e->boardsReached &&
         l.difficulty == e->difficulty && l.timeLimit == e->timeLimit &&
         l.random == e->randomBoards && l.repeat == e->repeatBoards;
}

// A missing score file is an empty table, so its links can go; one that fails to load gives
// nullopt, and its links stay.
std::optional<ZGHighScoreTable> CVReplayStore::ReadTable(const std::string& title) const {
  const std::string path = scoreFolder_ + ScoreFileBaseName(title);
  ZGHighScoreTable table;
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return table;
  std::vector<uint8_t> bytes;
  CVStdHighScore prototype;
  if (!ReadWholeFile(path, bytes) || !table.LoadBytes(bytes, prototype)) return std::nullopt;
  return table;
}

std::vector<bool> CVReplayStore::LinksInTables(const std::vector<Link_>& links,
                                               const std::vector<std::string>& files) const {
  std::vector<bool> kept(links.size(), false);
  std::vector<std::string> titles;
  for (const Link_& l : links)
    if (std::find(titles.begin(), titles.end(), l.title) == titles.end()) titles.push_back(l.title);
  for (const std::string& title : titles) {
    const std::optional<ZGHighScoreTable> table = ReadTable(title);
    if (!table) {
      // Without the table nothing shows which links are still in use, so all links of this title
      // are kept.
      for (size_t k = 0; k < links.size(); ++k) kept[k] = kept[k] || links[k].title == title;
      continue;
    }
    // As ReplayFor pairs them: entries in table order, each with the newest free link.
    for (size_t i = 0; i < table->Size(); ++i) {
      // Each entry claims one link. With two equal entries and three equal links at 0, 1 and 2,
      // the first entry takes 2, the second takes 1, and link 0 is left to be dropped. A link
      // whose file is gone is passed over, so an older equal one can serve the entry.
      for (size_t k = links.size(); k-- > 0;) {
        const Link_& l = links[k];
        if (kept[k] || !Matches(l, title, table->At(i))) continue;
        if (std::find(files.begin(), files.end(), l.file) == files.end()) continue;
        kept[k] = true;
        break;
      }
    }
  }
  return kept;
}

bool CVReplayStore::Link(const std::string& fileName, const CVStdHighScore& entry) {
  // An empty title is refused because splitting a line that ends in a tab yields seven fields
  // instead of eight, and ReadIndex would count it as damaged.
  if (!SafeText(entry.boardSetTitle) || entry.boardSetTitle.empty()) return false;
  std::optional<std::vector<Link_>> read = ReadIndex();
  if (!read) return false;  // never written over an index that cannot be read
  std::vector<Link_>& links = *read;
  Link_ l;
  l.file = fileName;
  l.title = entry.boardSetTitle;
  l.score = entry.score;
  l.boards = entry.boardsReached;
  l.difficulty = entry.difficulty;
  l.timeLimit = entry.timeLimit;
  l.random = entry.randomBoards;
  l.repeat = entry.repeatBoards;
  // A file has one link at most; linking it again moves it to the end, where the newest belongs.
  links.erase(std::remove_if(links.begin(), links.end(),
                             [&](const Link_& o) { return o.file == fileName; }),
              links.end());
  links.push_back(l);
  return WriteIndex(links);
}

// Pass the same taken list for the entries of a table, in table order, so that equal entries get
// different replays; without it they would all get the newest.
std::string CVReplayStore::ReplayFor(const std::string& title, const ZGHighScore& entry,
                                     std::vector<std::string>* taken) const {
  const std::vector<Link_> links = ReadIndex().value_or(std::vector<Link_>{});
  // The newest first: of equal entries the later game is the one entered below.
  for (auto it = links.rbegin(); it != links.rend(); ++it) {
    if (!Matches(*it, title, entry)) continue;
    if (taken && std::find(taken->begin(), taken->end(), it->file) != taken->end()) continue;
    std::error_code ec;
    if (!fs::is_regular_file(folder_ + it->file, ec)) continue;
    if (taken) taken->push_back(it->file);
    return folder_ + it->file;
  }
  return {};
}

void CVReplayStore::Prune(const std::string& keepName) {
  // Without the index nobody knows which replays belong to table entries: none goes.
  const std::optional<std::vector<Link_>> read = ReadIndex();
  if (!read) return;
  const std::vector<Link_>& links = *read;
  const std::vector<std::string> files = Files();
  const std::vector<bool> inTables = LinksInTables(links, files);
  std::vector<Link_> kept;
  for (size_t k = 0; k < links.size(); ++k)
    if (inTables[k]) kept.push_back(links[k]);
  // The index is rewritten only when a link was dropped, and before files are removed.
  if (kept.size() != links.size()) WriteIndex(kept);
  std::vector<std::string> loose;
  for (const std::string& f : files) {
    if (f == keepName) continue;
    const bool linked =
        std::any_of(kept.begin(), kept.end(), [&](const Link_& l) { return l.file == f; });
    if (!linked) loose.push_back(f);
  }
  // The kept name takes one of the places.
  const size_t room = static_cast<size_t>(keep_) - (keepName.empty() ? 0 : 1);
  // With keep_ at 5 and a kept name, room is 4; of 7 loose files the first 3, the oldest, are
  // removed. The loop ends once room files are left, so the subtraction cannot wrap.
  for (size_t i = 0; loose.size() - i > room; ++i) std::remove((folder_ + loose[i]).c_str());
}

bool CVReplayStore::Save(const CVReplay& replay) {
  if (replay.fileName.empty() || replay.fileName.find('/') != std::string::npos) return false;
  // Pruning first, with a place held for this name, leaves the folder within the limit once the
  // file is written, and spares an older file of the same name until it is replaced.
  Prune(replay.fileName);
  return WriteFileAtomically(folder_ + replay.fileName, EncodeReplay(replay), 0644);
}
