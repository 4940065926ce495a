/*
 * Drives a file system made of disk and archive managers over temporary folders, from opening and
 * closing streams to searching, packing and comparing names. Where an archive is used, its file is
 * written first, then the disk manager is added and after it the archive manager, which is given
 * only a relative name and the file system to find it by. An opened stream has to go back to the
 * file system, which passes it to the manager it came from; the scoped wrapper does so at the end
 * of its block.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "files/ArchiveFormat.h"
#include "files/ArchiveWriter.h"
#include "files/FileNames.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"

namespace {

constexpr int kReadBinary = kZGOpenRead | kZGOpenBinary;

std::string ReadAll(ZGFile* file) {
  std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
  file->Seek(kZGSeekSet, 0);
  if (!bytes.empty()) file->ReadBytes(bytes.size(), bytes.data());
  return bytes;
}

std::string Archive(const std::vector<ZGArchiveInput>& entries) {
  std::string bytes;
  EXPECT_TRUE(BuildArchive(entries, bytes));
  return bytes;
}

// A file system over a temporary folder: a disk manager for the folder, then one archive
// manager for "data.zga" in it.
struct Mounted {
  explicit Mounted(const TempFolder& folder) {
    fs.AddManager(std::make_unique<ZGDiskFileManager>(), folder.Path());
    auto archive = std::make_unique<ZGArchiveManager>(&fs, "data.zga");
    // Taken before the move empties the unique_ptr. The file system owns the manager from then on,
    // so this pointer must not be used after fs is gone.
    archiveManager = archive.get();
    fs.AddManager(std::move(archive), "");
  }
  std::string Read(const std::string& name) {
    ZGScopedFile file(&fs, name, kReadBinary);
    return file ? ReadAll(file.get()) : "<missing>";
  }
  ZGFileSystem fs;
  ZGArchiveManager* archiveManager = nullptr;
};

}  // namespace

TEST(FileSystem, LooseFilesOverrideArchivedOnesAndNamesIgnoreCaseAndSeparator) {
  TempFolder folder;
  folder.Write("data.zga", Archive({{"boards\\set1.bds", "archived set"},
                                    {"common/Images/Paddle.img", "archived paddle"},
                                    {"twice.txt", "first"},
                                    {"TWICE.TXT", "second"}}));
  folder.Write("Common/images/paddle.IMG", "loose paddle");
  Mounted m(folder);
  ASSERT_TRUE(m.archiveManager->IsLoaded());

  // The loose paddle hides the archived one although case and separators differ. Of two archived
  // names that are equal without case, the first wins. A folder's name or an empty name opens
  // nothing.
  const std::pair<std::string, std::string> cases[] = {
      {"Boards/Set1.bds", "archived set"},
      {"BOARDS\\SET1.BDS", "archived set"},
      {"common/images/paddle.img", "loose paddle"},
      {"COMMON\\IMAGES\\PADDLE.IMG", "loose paddle"},
      {"twice.txt", "first"},
      {"Twice.Txt", "first"},
      {"boards", "<missing>"},
      {"Common/images", "<missing>"},
      {"", "<missing>"},
      {"nothing.txt", "<missing>"},
  };
  for (const auto& [name, content] : cases) EXPECT_EQ(m.Read(name), content) << name;
}

TEST(FileSystem, StreamsGoBackToTheManagerThatOpenedThem) {
  TempFolder folder;
  folder.Write("data.zga", Archive({{"a.txt", "archived"}}));
  folder.Write("extra/b.txt", "loose b");
  Mounted m(folder);
  auto later = std::make_unique<ZGDiskFileManager>();
  ZGDiskFileManager* laterManager = later.get();
  // b.txt is found only through this manager, because from the first one's folder its name is
  // extra/b.txt. The manager's count of open streams then shows where Close delivered the stream.
  m.fs.AddManager(std::move(later), folder.Path() + "extra/");

  ZGFile* fromArchive = m.fs.Open("a.txt", kReadBinary);
  ZGFile* fromLater = m.fs.Open("b.txt", kReadBinary);
  ASSERT_NE(fromArchive, nullptr);
  ASSERT_NE(fromLater, nullptr);
  EXPECT_EQ(laterManager->OpenCount(), 1u);
  EXPECT_EQ(m.fs.Close(fromLater), 1);
  EXPECT_EQ(laterManager->OpenCount(), 0u);
  EXPECT_EQ(m.fs.Close(fromArchive), 1);
  // 1 means the stream was handed back; 2 means the file system has no such stream open, whether
  // it was closed before, is foreign or is null.
  EXPECT_EQ(m.fs.Close(fromArchive), 2) << "already handed back";
  ZGBuffer stranger;
  EXPECT_EQ(m.fs.Close(&stranger), 2);
  EXPECT_EQ(m.fs.Close(nullptr), 2);
  EXPECT_EQ(m.fs.AddManager(nullptr, ""), 0);
}

TEST(FileSystem, DiskPrefixIsJoinedWithoutASeparator) {
  TempFolder folder;
  folder.Write("Datax.bds", "joined");
  ZGFileSystem fs;
  // Prefix and name are plainly concatenated, "Data" + "x.bds" giving "Datax.bds". A folder used
  // as prefix therefore needs its trailing slash.
  fs.AddManager(std::make_unique<ZGDiskFileManager>(), folder.Path() + "Data");
  ZGScopedFile file(&fs, "x.bds", kReadBinary);
  ASSERT_TRUE(file);
  EXPECT_EQ(ReadAll(file.get()), "joined");
}

TEST(FileSystem, WritesReuseAFileThatDiffersOnlyInCase) {
  TempFolder folder;
  folder.Write("Saves/Corvent.SAV", "old");
  ZGFileSystem fs;
  fs.AddManager(std::make_unique<ZGDiskFileManager>(), folder.Path());
  {
    ZGScopedFile file(&fs, "saves\\corvent.sav", kZGOpenWrite | kZGOpenBinary);
    ASSERT_TRUE(file);
    file->WriteString("new");
  }
  EXPECT_EQ(folder.Read("Saves/Corvent.SAV"), std::string("\3\0\0\0new", 7));
  {
    ZGScopedFile file(&fs, "saves/new.sav", kZGOpenWrite | kZGOpenBinary);
    ASSERT_TRUE(file) << "a new file in a folder found without regard to case";
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "Saves/new.sav"));
  {
    ZGScopedFile file(&fs, "saves/new.sav", kZGOpenAppend | kZGOpenBinary);
    ASSERT_TRUE(file);
    file->WriteU8('x');
  }
  EXPECT_EQ(folder.Read("Saves/new.sav"), "x");
  EXPECT_FALSE(ZGScopedFile(&fs, "missing/folder/file", kZGOpenWrite));
  EXPECT_FALSE(ZGScopedFile(&fs, "Saves/Corvent.SAV", kZGOpenBinary)) << "no read or write bit";
}

TEST(FileSystem, RecursiveDiskListingPutsSubFoldersFirstInAStableOrder) {
  TempFolder folder;
  for (const char* name : {"b.bds", "A.bds", "c.txt", "sets/z.bds", "sets/Y.BDS", "sets/deep/x.bds",
                           "Other/w.bds", "noext"}) {
    folder.Write(name, "-");
  }
  ZGFileSystem fs;
  fs.AddManager(std::make_unique<ZGDiskFileManager>(), folder.Path());

  std::vector<std::string> found;
  fs.FindFiles("*.bds", "", true, found);
  const std::vector<std::string> expected = {"Other/w.bds", "sets/deep/x.bds", "sets/Y.BDS",
                                             "sets/z.bds",  "A.bds",           "b.bds"};
  EXPECT_EQ(found, expected);

  found.clear();
  // The second argument is put before each name found, so the results begin with sets/ as given
  // here and not with the pattern's SETS.
  fs.FindFiles("SETS\\*.BDS", "sets/", false, found);
  EXPECT_EQ(found, (std::vector<std::string>{"sets/Y.BDS", "sets/z.bds"}));

  found.clear();
  fs.FindFiles("*.*", "", false, found);
  // Without recursion, folders and files share one order. "noext" before "Other" shows that it
  // ignores case, since a byte comparison would put the capital first.
  EXPECT_EQ(found, (std::vector<std::string>{"A.bds", "b.bds", "c.txt", "noext", "Other", "sets"}))
      << "folders that match are listed too";

  std::vector<std::string> folders;
  fs.ListDirectories(folder.Path() + "sets", folders);
  EXPECT_EQ(folders, std::vector<std::string>{"deep"});
}

TEST(FileSystem, ArchiveSearchMatchesTheSuffixInEveryFolderAndListsDuplicates) {
  TempFolder folder;
  folder.Write("data.zga", Archive({{"boards\\one.bds", "1"},
                                    {"two.BDS", "2"},
                                    {"other/three.bds", "3"},
                                    {"notes.txt", "4"},
                                    {"Boards/One.bds", "dup"}}));
  Mounted m(folder);
  std::vector<std::string> found;
  m.fs.FindFiles("boards\\*.bds", "ignored/", false, found);
  // Only the pattern's ending counts: files from other folders are found too, in archive order and
  // with their stored spelling, and the prefix isn't added. The duplicate is listed but not
  // counted, so five entries give a count of 4.
  EXPECT_EQ(found, (std::vector<std::string>{"boards\\one.bds", "two.BDS", "other/three.bds",
                                             "Boards/One.bds"}));
  EXPECT_EQ(m.Read("boards/one.bds"), "1");
  EXPECT_EQ(m.archiveManager->EntryCount(), 4u);
}

TEST(FileSystem, ArchiveDirectoryIsBoundedByTheFile) {
  auto withCount = [](std::string bytes, uint32_t count) {
    // The count sits in bytes 11 to 14, low byte first, and the first directory entry starts at
    // 15.
    for (int i = 0; i < 4; ++i) bytes[11 + i] = static_cast<char>(count >> (8 * i));
    return bytes;
  };
  const std::string good = Archive({{"a.txt", "alpha"}, {"b.txt", "beta"}});
  std::string dataPastEnd = good;
  // An entry is a four-byte name length, the name and eight more bytes, with the size in the
  // second four. So the size of "a.txt" is at 15 + 4 + 5 + 4 = 28, and the next entry starts at
  // 32.
  dataPastEnd[15 + 4 + 5 + 4] = 100;  // size of "a.txt"
  std::string nameTooLong = good;
  nameTooLong[15 + 4 + 5 + 8 + 0] = 0x7F;  // name length of "b.txt"
  std::string wrongMagic = good;
  wrongMagic[0] = 'X';

  struct Case {
    const char* what;
    std::string bytes;
    bool loaded;
    std::vector<std::string> names;
  };
  // Damage that makes the directory itself unreadable rejects the whole archive, even the names
  // before the bad one. An entry whose data alone runs past the end is dropped, and "b.txt" after
  // it still opens.
  const Case cases[] = {
      {"intact", good, true, {"a.txt", "b.txt"}},
      {"count far past the end", withCount(good, 0xFFFFFFF0u), false, {}},
      {"count one too many", withCount(good, 3), false, {}},
      {"data past the end", dataPastEnd, true, {"b.txt"}},
      {"name past the end", nameTooLong, false, {}},
      {"wrong magic", wrongMagic, false, {}},
      {"shorter than a header", good.substr(0, 10), false, {}},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    folder.Write("data.zga", c.bytes);
    Mounted m(folder);
    EXPECT_EQ(m.archiveManager->IsLoaded(), c.loaded) << c.what;
    std::vector<std::string> found;
    m.fs.FindFiles("*.txt", "", false, found);
    EXPECT_EQ(found, c.names) << c.what;
    if (c.loaded && !c.names.empty()) {
      EXPECT_EQ(m.Read("b.txt"), "beta") << c.what;
    }
  }
}

TEST(FileSystem, PackedFolderReadsBackThroughTheArchiveManager) {
  TempFolder source;
  source.Write("common/Sounds/hit.wav", std::string("RIFF\0\1\2", 7));
  source.Write("empty.txt", "");
  source.Write("mainmenu.ent", "Class CVMainMenu\n");
  std::vector<ZGArchiveInput> entries;
  ASSERT_TRUE(CollectFolder(source.Path(), entries));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "common/Sounds/hit.wav");

  // This second folder holds nothing but the archive, so what is read below can't come from the
  // loose source files.
  TempFolder out;
  ASSERT_TRUE(WriteArchive(out / "data.zga", entries));
  Mounted m(out);
  ASSERT_TRUE(m.archiveManager->IsLoaded());
  EXPECT_EQ(m.Read("COMMON\\SOUNDS\\HIT.WAV"), std::string("RIFF\0\1\2", 7));
  EXPECT_EQ(m.Read("empty.txt"), "");
  EXPECT_EQ(m.Read("mainmenu.ent"), "Class CVMainMenu\n");
}

TEST(FileSystem, CurrentFileSystemBelongsToTheThread) {
  ZGFileSystem fs;
  SetCurrentFileSystem(&fs);
  // Starts non-null, so a null at the end must have been stored by the other thread. The join
  // makes that thread finish before the value is checked.
  ZGFileSystem* seenElsewhere = &fs;
  std::thread([&] { seenElsewhere = CurrentFileSystem(); }).join();
  EXPECT_EQ(CurrentFileSystem(), &fs);
  EXPECT_EQ(seenElsewhere, nullptr);
  // fs is about to be destroyed, and the current pointer would otherwise still refer to it in
  // later tests on this thread.
  SetCurrentFileSystem(nullptr);
}

TEST(FileNames, WildcardsFollowWindowsRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // "*.*" takes names without a dot, and "name.*" takes the bare "name" but not "names". "*."
  // takes "noext" but refuses "a.txt". In "*.bds" the dot is required, so "bds" fails, and ? needs
  // exactly one character.
  const Case cases[] = {
      {"*.*", "noext", true},
      {"*.*", "a.b.c", true},
      {"*", "x", true},
      {"*.bds", "SET.BDS", true},
      {"*.bds", "set.bdsx", false},
      {"*.bds", "bds", false},
      {"set?.bds", "set1.bds", true},
      {"set?.bds", "set.bds", false},
      {"s*t*.b?s", "SxxTyy.bds", true},
      {"name.*", "name", true},
      {"name.*", "name.txt", true},
      {"name.*", "names", false},
      {"*.", "noext", true},
      {"*.", "a.txt", false},
      {"a*b", "ab", true},
      {"a*b", "abc", false},
      {"", "", true},
      {"", "x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

TEST(FileNames, ArchiveOrderFoldsCaseAndSeparators) {
  EXPECT_EQ(CompareNames("Boards/Set1.bds", "boards\\set1.BDS"), 0);
  EXPECT_LT(CompareNames("abc", "abcd"), 0);
  EXPECT_GT(CompareNames("b", "A"), 0);
  EXPECT_TRUE(NameEndsWith("Boards\\One.BDS", ".bds"));
  // A name shorter than the suffix is refused, even though "ds" equals the suffix's tail.
  EXPECT_FALSE(NameEndsWith("ds", ".bds"));
}
