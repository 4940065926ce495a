/*
 * Moves the finished game's score from the shared high-score data into the table and has the
 * player name it. The constructor inserts the score and notes its index, the first Think opens the
 * name dialog, OnDialogClosed copies the typed name, and FinishNameEntry ends the entry. All of
 * these reach the entry through NewEntry, which finds one only while enteringName_ and the entry's
 * isNew mark are both set, so the name must be written before FinishNameEntry clears them.
 */
#include "screens/ZGEntityHighScoreScene.h"

#include "entity/ZGEntityRegistry.h"
#include "gameplay/ZGHighScore.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogScene.h"
#include "screens/ZGEntityHighScoreInputScene.h"

ZGEntityHighScoreSceneType::ZGEntityHighScoreSceneType(ZGDefinitionBlock* block,
                                                       ZGEntityRegistry& registry,
                                                       ZGHighScores* highScores)
    : ZGEntity2DSceneType(block, registry), highScores_(highScores) {
  for (int i = 0; i < kRows; ++i) {
    // Element names count from 1 and the arrays from 0: names[0] holds "Name1" and names[9] holds
    // "Name10".
    names[static_cast<size_t>(i)] = AddNamedElement("Name" + std::to_string(i + 1), block);
    scores[static_cast<size_t>(i)] = AddNamedElement("Score" + std::to_string(i + 1), block);
  }
  congrats = AddNamedElement("Congrats", block);
  congrats2 = AddNamedElement("Congrats2", block);
  done = AddNamedElement("Done", block);
  arrow = AddNamedElement("Arrow", block);
  hourglass = AddNamedElement("Hourglass", block);
}

ZGEntityHighScoreScene::ZGEntityHighScoreScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  ZGEntityHighScoreSceneType* t = HighScoreType();
  ZGHighScores* scores = HighScores();
  if (scores && scores->shared.pendingScore) {
    // Moving the pointer out leaves the shared one null, so a second scene finds no score to
    // insert.
    pending_ = std::move(scores->shared.pendingScore);
    // A score the table does not take leaves enteringName_ false, and no name is asked for.
    if (scores->table.Insert(*pending_, true)) {
      enteringName_ = true;
      newEntryIndex_ = scores->table.IndexOfNew();
      // The dialog waits for Think because ShowNameInput is virtual, and a call from this
      // constructor would not reach a derived class's version.
      openInputPending_ = true;
    }
  }
  if (!t) return;
  if (scores) {
    if (ZGEntity2DGUIElement* line = t->congrats->instance.get()) {
      line->SetString(kPropText, scores->shared.congratulation1);
      line->SetUInt(kPropJustify, kJustifyCentre);
    }
    if (ZGEntity2DGUIElement* line = t->congrats2->instance.get()) {
      line->SetString(kPropText, scores->shared.congratulation2);
      line->SetUInt(kPropJustify, kJustifyCentre);
    }
    // Cleared once shown, so the lines do not appear again on a later visit.
    scores->shared.congratulation1.clear();
    scores->shared.congratulation2.clear();
  }
  if (t->hourglass->instance) t->hourglass->instance->SetVisible(false);
}

ZGEntityHighScoreScene::~ZGEntityHighScoreScene() {
  pending_.reset();
}

ZGEntityHighScoreSceneType* ZGEntityHighScoreScene::HighScoreType() const {
  return dynamic_cast<ZGEntityHighScoreSceneType*>(GetType());
}

ZGHighScores* ZGEntityHighScoreScene::HighScores() const {
  ZGEntityHighScoreSceneType* t = HighScoreType();
  return t ? t->HighScores() : nullptr;
}

ZGHighScore* ZGEntityHighScoreScene::NewEntry() const {
  ZGHighScores* scores = HighScores();
  // The test for a negative index comes before the cast, which would turn -1 into a huge size_t.
  // The entry is looked up again on each call instead of being kept as a pointer, and the result
  // points into the table, so callers change the table itself.
  if (!enteringName_ || !scores || newEntryIndex_ < 0 ||
      static_cast<size_t>(newEntryIndex_) >= scores->table.Size())
    return nullptr;
  ZGHighScore& entry = scores->table.At(static_cast<size_t>(newEntryIndex_));
  return entry.isNew ? &entry : nullptr;
}

int ZGEntityHighScoreScene::Think(float elapsed) {
  ZGEntityHighScoreSceneType* t = HighScoreType();
  if (t && t->congrats2->instance) t->congrats2->instance->SetUInt(kPropJustify, kJustifyCentre);
  if (openInputPending_) {
    // The scene gets one pass with no time elapsed before the dialog is added on top; this frame's
    // elapsed time is not used.
    ZGEntity2DScene::Think(0.0f);
    if (ZGHighScore* entry = NewEntry()) ShowNameInput(entry->name);
    // Falls even if no dialog could be created, so opening is tried once. The entry then stays
    // open until FinishNameEntry is called.
    openInputPending_ = false;
    return 1;
  }
  return ZGEntity2DScene::Think(elapsed);
}

void ZGEntityHighScoreScene::ShowNameInput(const std::string& name) {
  ZGEntityRegistry* registry = GetType() ? GetType()->GetRegistry() : nullptr;
  if (!registry) return;
  std::unique_ptr<ZGEntityDialogScene> box =
      registry->Create<ZGEntityDialogScene>({"ZGDialogScene", "scoreinputbox"}, kKindDialogScene);
  if (!box)
    box = registry->Create<ZGEntityDialogScene>({"ZGDialogScene", "inputbox"}, kKindDialogScene);
  if (!box) return;
  // Centres the box on a 640 by 480 screen: one of 400 by 200 lands at 120, 140.
  box->SetPosition({(640 - box->GetWidth()) / 2, (480 - box->GetHeight()) / 2});
  // The hosted scene is needed below to receive the name, and all setup is done before AddDialog
  // takes ownership of the box. A box hosting another kind of scene is still shown, just without
  // the name.
  box->LoadScene(false);
  ZGEntity2DScene* hosted = box->GetScene();
  if (hosted && hosted->GetType() && hosted->GetType()->IsA(kKindHighScoreInput))
    if (auto* input = dynamic_cast<ZGEntityHighScoreInputScene*>(hosted)) input->SetName(name);
  AddDialog(kNameDialogId, std::move(box), {}, nullptr, true);
}

bool ZGEntityHighScoreScene::OnDialogClosed(ZGEntityDialogBox& box) {
  if (box.GetDialogId() != kNameDialogId) return true;
  auto* dialog = dynamic_cast<ZGEntityDialogScene*>(&box);
  ZGEntity2DScene* hosted = dialog ? dialog->GetScene() : nullptr;
  // If the box hosts some other scene, the entry keeps its present name and is still completed
  // below.
  if (hosted && hosted->GetType() && hosted->GetType()->IsA(kKindHighScoreInput) && enteringName_) {
    auto* input = dynamic_cast<ZGEntityHighScoreInputScene*>(hosted);
    if (ZGHighScore* entry = NewEntry(); entry && input)
      entry->name = input->GetName().substr(0, kMaxNameLength);
  }
  FinishNameEntry();
  return true;
}

bool ZGEntityHighScoreScene::FinishNameEntry() {
  ZGHighScore* entry = NewEntry();
  if (!enteringName_ || !entry) return false;
  // Only an empty name is replaced; one made of spaces stays. Once the marks are cleared, another
  // call finds no entry, changes nothing and returns false.
  if (entry->name.empty()) entry->name = kDefaultName;
  entry->isNew = false;
  enteringName_ = false;
  return true;
}

int ZGEntityHighScoreScene::MouseUp(ZGPoint point, int32_t button) {
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  // A click the base scene did not handle also completes a waiting name, with whatever the entry
  // holds by then.
  FinishNameEntry();
  return 0;
}

int ZGEntityHighScoreScene::KeyPress(int32_t key) {
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  if (key == kGuiKeyEnter) FinishNameEntry();
  return ZGEntity2DScene::KeyPress(key);
}
