#pragma once
// The standard-game screens over a memory screen: the framework's registry with the
// screens registered, a game that records the scenes it is asked for, a settings store
// whose data folders are the fixture's temporary folder, and a session with board sets.
#include <memory>
#include <string>
#include <vector>

#include "engine/ZGGame.h"
#include "gameplay/BoardFixtures.h"
#include "gameplay/CVGameState.h"
#include "gui/GuiTestSupport.h"
#include "gui/ZGEntity2DGUIListBox.h"
#include "gui/ZGEntityMessageBox.h"
#include "screens/ScreenPrototypes.h"
#include "screens/StdGameWiring.h"
#include "settings/CVSettings.h"
#include "support/EmptySettingsStore.h"

// Records every scene change it is asked for as "class|type".
class RecordingGame : public ZGGame {
 public:
  int StartGame() override { return 1; }
  void DoFrame(ZGGameEventQueue&) override {}
  void QueueScene(const std::string& className, const std::string& typeName, int32_t) override {
    queued.push_back(className + "|" + typeName);
  }
  void SetInactive(bool inactive) { inactive_ = inactive; }
  std::vector<std::string> queued;
};

// Data folders in a test's temporary folder; every other read and write fails.
class FolderStore : public EmptySettingsStore {
 public:
  std::string GetUserDataFolder(const std::string&) override { return folder + "/"; }
  std::string GetCommonDataFolder(const std::string&) override { return folder + "/"; }
  std::string folder;
};

class StdGameFixture : public GuiFixture {
 protected:
  StdGameFixture() {
    RegisterScreenPrototypes(*registry_);
    store_.folder = folder_.string();
    state_.highScores.store = &store_;
    state_.random.Seed(99);
    WriteTestFont();
    WriteImage("b.bmp", 40, 20);
    Define("class text\ntype Label\nFontEnt font,Test\n");
    Define("class button\ntype B\nMainImageEnt @{ class sprite\nimage b.bmp\n}\n");
    Define(
        "class ListBox\ntype L\nTextEnt text,Label\nListHeight 8\nListWidth 20\nLineHeight 12\n");
    Define(
        "class ZGMessageBox\ntype messagebox\nTextEnt text,Label\nOKButtonEnt button,B\n"
        "YesButtonEnt button,B\nNoButtonEnt button,B\n");
  }

  CVStdGameWiring Wiring() {
    CVStdGameWiring w;
    w.game = &game_;
    w.settings = &settings_;
    w.store = &store_;
    w.state = &state_;
    w.screen = &screen_;
    w.registry = registry_.get();
    return w;
  }
  // The type of these names with the fixture's wiring.
  template <class T>
  T* TypeOf(const std::string& className, const std::string& typeName) {
    auto* type = dynamic_cast<T*>(registry_->FindType(className, typeName));
    if (type) type->wiring = Wiring();
    return type;
  }
  // A set of `boards` boards with one brick each, in pack `pack`.
  void AddSet(const std::string& title, int pack, int boards = 3, const std::string& author = "") {
    std::vector<CVBoard> list;
    for (int i = 0; i < boards; ++i) {
      CVBoard b = fixtures::EmptyBoard(7, "Board " + std::to_string(i + 1));
      b.At(5, 12) = 1;
      b.At(6, 12) = 1;
      list.push_back(b);
    }
    auto set = fixtures::MakeSet(list, title);
    set->pack = pack;
    set->author = author;
    state_.boardSets.push_back(std::move(set));
  }
  // The text the newest open message box shows ("" when none is open).
  static std::string MessageOf(ZGEntity2DScene& scene) {
    if (scene.OpenDialogCount() == 0) return "";
    auto* box = dynamic_cast<ZGEntityMessageBox*>(scene.OpenDialog(0));
    ZGEntity2DGUIElement* text = box ? box->PartAt(ZGEntityMessageBoxType::kText) : nullptr;
    std::string shown;
    if (text) text->GetString(kPropGetText, shown);
    return shown;
  }
  std::string SavedGamePath() const { return (folder_ / "Corvent.sav").string(); }

  RecordingGame game_;
  FolderStore store_;
  CVSettings settings_;
  CVGameState state_;
};
