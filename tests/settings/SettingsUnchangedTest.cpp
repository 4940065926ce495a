// Writing the values a store already holds changes nothing: the settings file is rewritten
// (and synced to disk) only when a value really differs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "files/TempFolder.h"
#include "settings/CVSettings.h"
#include "settings/ZGFileSettingsManager.h"
#include "settings/ZGRegistryTree.h"

namespace {

// The file's identity: every save replaces it by a renamed temporary file, so a rewrite
// shows as a new inode even within the same clock tick.
ino_t InodeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class SettingsUnchanged : public ::testing::Test {
 protected:
  std::unique_ptr<ZGFileSettingsManager> NewStore() {
    return std::make_unique<ZGFileSettingsManager>("Orvane", "Corvent", Path(),
                                                   folder_ / "machine.reg");
  }
  std::string Path() const { return folder_ / "config/settings.reg"; }

  TempFolder folder_;
};

TEST_F(SettingsUnchanged, SavingTheSameRecordAgainLeavesTheFileAlone) {
  auto store = NewStore();
  CVSettings settings;
  settings.Load(*store);
  settings.Save(*store);
  const ino_t first = InodeOf(Path());
  ASSERT_NE(first, 0u);

  settings.Save(*store);
  EXPECT_EQ(InodeOf(Path()), first) << "an unchanged record rewrote the file";

  // A later run reads the file and saves the same values at start and at the end.
  store.reset();
  auto again = NewStore();
  CVSettings loaded;
  loaded.Load(*again);
  loaded.Save(*again);
  loaded.Save(*again);
  EXPECT_EQ(InodeOf(Path()), first);

  // One value that differs is written, with the others kept.
  loaded.musicOff = !loaded.musicOff;
  loaded.Save(*again);
  EXPECT_NE(InodeOf(Path()), first);
  auto third = NewStore();
  CVSettings reread;
  reread.Load(*third);
  EXPECT_EQ(reread.musicOff, loaded.musicOff);
  EXPECT_EQ(reread.soundLevel, loaded.soundLevel);
}

TEST_F(SettingsUnchanged, EqualValuesSucceedWithoutAWriteInsideAndOutsideAnUpdate) {
  auto store = NewStore();
  store->OpenDefault();
  ASSERT_EQ(store->SetInt("Sound Level", 3), 1);
  ASSERT_EQ(store->SetString("Player 1 Name", "Ada"), 1);
  const ino_t first = InodeOf(Path());

  EXPECT_EQ(store->SetInt("Sound Level", 3), 1);
  EXPECT_EQ(store->SetInt("sound level", 3), 1) << "names are matched without regard to case";
  EXPECT_EQ(store->SetString("Player 1 Name", "Ada"), 1);
  store->BeginUpdate();
  EXPECT_EQ(store->SetInt("Sound Level", 3), 1);
  EXPECT_EQ(store->SetString("Player 1 Name", "Ada"), 1);
  store->EndUpdate();
  EXPECT_EQ(InodeOf(Path()), first);

  // Same bytes under another type is a change; so is a value back to an earlier one.
  EXPECT_EQ(store->SetUnsigned("Sound Level", 3), 1);
  EXPECT_EQ(InodeOf(Path()), first) << "a dword with the same bytes is the same value";
  EXPECT_EQ(store->SetString("Sound Level", std::string("\3\0\0", 3)), 1);
  const ino_t second = InodeOf(Path());
  EXPECT_NE(second, first);
  int32_t level = 0;
  EXPECT_EQ(store->GetInt("Sound Level", level), 1);
  EXPECT_EQ(level, 3);
}

TEST(RegistryTreeSetValue, TellsWhetherTheTreeChanged) {
  ZGRegistryTree tree;
  const struct {
    const char* what;
    const char* name;
    uint32_t type;
    std::string data;
    bool changed;
  } steps[] = {
      {"a new value", "Level", kZGRegDword, std::string("\1\0\0\0", 4), true},
      {"the same bytes and type", "Level", kZGRegDword, std::string("\1\0\0\0", 4), false},
      {"the same under another case", "LEVEL", kZGRegDword, std::string("\1\0\0\0", 4), false},
      {"other bytes", "Level", kZGRegDword, std::string("\2\0\0\0", 4), true},
      {"another type", "Level", kZGRegBinary, std::string("\2\0\0\0", 4), true},
      {"an empty value", "Empty", kZGRegString, "", true},
      {"the empty value again", "Empty", kZGRegString, "", false},
  };
  for (const auto& step : steps)
    EXPECT_EQ(tree.SetValue("Software\\Orvane", step.name, step.type, step.data), step.changed)
        << step.what;
  EXPECT_EQ(tree.FindValue("Software\\Orvane", "Level")->type, kZGRegBinary);
}

}  // namespace
