/*
 * Clicks the controls of a screen or dialog in freshly opened games and compares a written
 * description of the game before and after, to find controls that do nothing. Walk lists the
 * controls, has Try click them one at a time, and tries those without effect again after others
 * have changed the screen. Dialogs that open on the way are queued with the clicks that lead to
 * them, and WalkOpened walks that queue, which grows while it runs. Report comes last: it prints
 * the collected rows and turns the bad ones into test failures.
 */
#include "screens/ControlCensus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/Systems.h"
#include "entity/ZGEntityRegistry.h"
#include "game/CVGame.h"
#include "gui/ZGEntity2DGUIButton.h"
#include "gui/ZGEntity2DGUIListBox.h"
#include "gui/ZGEntity2DGUIText.h"
#include "gui/ZGEntity2DGUIToggleButton.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGEntityDialogScene.h"
#include "gui/ZGEntityMessageBox.h"
#include "settings/CVSettings.h"
#include "support/EmptySettingsStore.h"

namespace census {

namespace {

// Notes every value a settings record saves.
class NotingStore : public EmptySettingsStore {
 public:
  // The key calls do nothing but answer 1, as the setters do, so Save can run without any real
  // settings being touched.
  int OpenKey(const std::string&, const std::string&) override { return 1; }
  int CloseKey() override { return 1; }
  int UseCurrentUser() override { return 1; }
  int SetFloat(const std::string& k, float v) override { return Note(k, std::to_string(v)); }
  int SetUnsigned(const std::string& k, uint32_t v) override { return Note(k, std::to_string(v)); }
  int SetInt(const std::string& k, int32_t v) override { return Note(k, std::to_string(v)); }
  int SetString(const std::string& k, const std::string& v) override { return Note(k, v); }
  std::string text;

 private:
  // Appends "key=value;" in the order of saving. Two saves of equal settings therefore give equal
  // texts, which Signature needs.
  int Note(const std::string& k, const std::string& v) {
    text += k + "=" + v + ";";
    return 1;
  }
};

// A scene's entries in drawing order, the instance of entry i.
ZGEntity2DGUIElement* EntryAt(ZGEntity2DScene& scene, size_t i) {
  // An index past the end gives null, as does an entry without an instance. The pointer is only
  // borrowed from the entry.
  const auto& entries = scene.SceneType()->Entries();
  return i < entries.size() ? entries[i]->instance.get() : nullptr;
}

ZGPoint Middle(ZGEntity2DGUIElement& e) {
  ZGRect r;
  e.GetRect(r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Picks a name a reader of the report can recognise: the tool tip, for a toggle that of its first
// state, for a text without a tip the words shown, and failing all these the class and type names.
std::string Label(ZGEntity2DGUIElement& e, const ZGSceneEntry& entry) {
  std::string tip;
  if (auto* type = dynamic_cast<ZGEntity2DGUIElementType*>(e.GetType())) tip = type->toolTip;
  if (auto* toggle = dynamic_cast<ZGEntity2DGUIToggleButton*>(&e)) {
    if (auto* state = toggle->StateButton(0))
      if (auto* type = dynamic_cast<ZGEntity2DGUIElementType*>(state->GetType()))
        tip = type->toolTip;
  }
  if (auto* text = dynamic_cast<ZGEntity2DGUIText*>(&e)) {
    std::string shown;
    text->GetString(kPropGetText, shown);
    if (tip.empty()) tip = "\"" + shown + "\"";
  }
  if (tip.empty()) tip = entry.ref.className + "," + entry.ref.typeName;
  // 41 characters and three dots make 44, which fits the report's column of 48.
  if (tip.size() > 44) tip = tip.substr(0, 41) + "...";
  return tip;
}

// True when something drawn above `index` covers the point: the player sees that instead.
bool Covered(ZGEntity2DScene& scene, size_t index, ZGPoint p) {
  const auto& entries = scene.SceneType()->Entries();
  // Entries are in drawing order, so whatever is drawn above this one has a higher index.
  for (size_t j = index + 1; j < entries.size(); ++j) {
    ZGEntity2DGUIElement* above = entries[j]->instance.get();
    if (!above || !above->IsVisible()) continue;
    if (dynamic_cast<ZGEntity2DGUIButton*>(above) ||
        dynamic_cast<ZGEntity2DGUIToggleButton*>(above) ||
        dynamic_cast<ZGEntity2DGUIListBox*>(above) || dynamic_cast<ZGEntity2DGUIText*>(above))
      continue;  // controls and texts beside one another
    if (above->IsOver(p)) return true;
  }
  return false;
}

// Gives one Control for each button, toggle or editable text that can be clicked, and one for each
// filled visible row of a list. The entry index, with the row, identifies a control again in
// another game opened the same way.
std::vector<Control> ControlsOf(ZGEntity2DScene& scene) {
  std::vector<Control> found;
  const auto& entries = scene.SceneType()->Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    ZGEntity2DGUIElement* e = entries[i]->instance.get();
    // A control hidden or disabled now may still be found later: Walk lists the controls again
    // after choosing a first row.
    if (!e || !e->IsVisible() || e->IsDisabled()) continue;
    Control c;
    c.entry = i;
    c.label = Label(*e, *entries[i]);
    c.type = entries[i]->ref.typeName;
    if (auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(e)) {
      if (list->IsArrowsScroll()) continue;  // a log that scrolls: its rows are no choice
      const int32_t items = static_cast<int32_t>(list->Items().size());
      uint32_t height = 0;
      list->GetUInt(kPropListHeight, height);
      // Stops at the list's height or at its last item, whichever comes first: height 10 with 4
      // items, unscrolled, gives rows 0 to 3.
      for (int32_t r = 0; r < static_cast<int32_t>(height) && list->GetFirstVisible() + r < items;
           ++r) {
        const ZGRect rect = list->RowRect(r);
        Control row = c;
        row.kind = "row";
        // Counted from the first visible row, not from the first item; Try adds the scroll
        // position to get the item.
        row.row = r;
        row.at = {rect.left + 12, (rect.top + rect.bottom) / 2};
        row.label = c.label + " row " + std::to_string(r + 1);
        found.push_back(row);
      }
      continue;
    }
    if (dynamic_cast<ZGEntity2DGUIToggleButton*>(e)) {
      c.kind = "toggle";
    } else if (dynamic_cast<ZGEntity2DGUIButton*>(e)) {
      c.kind = "button";
    } else if (auto* text = dynamic_cast<ZGEntity2DGUIText*>(e)) {
      auto* type = dynamic_cast<ZGEntity2DGUITextType*>(text->GetType());
      // A negative click width marks a text that is only shown, not edited.
      if (!type || type->clickWidth < 0) continue;
      c.kind = "field";
      // Tells Press to type a digit, since a letter might be refused by such a field.
      c.digits = type->numbersOnly || type->ipAddress;
      ZGRect r;
      e->GetRect(r);
      c.at = {r.left + 4, r.top + 6};
    } else {
      continue;
    }
    // A field keeps the point near its top left corner set above; the others are clicked in the
    // middle.
    if (c.kind != "field") c.at = Middle(*e);
    if (Covered(scene, i, c.at)) continue;
    found.push_back(c);
  }
  return found;
}

// What a click can change, written out.
void DescribeScene(ZGEntity2DScene& scene, std::ostringstream& out) {
  // Writes one short piece per entry. Entry 3, a visible, enabled button that is not pressed,
  // becomes "3vep0;". Anything left out here cannot count as a change, so a new kind of control
  // state has to be added here to be noticed.
  const auto& entries = scene.SceneType()->Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    ZGEntity2DGUIElement* e = entries[i]->instance.get();
    if (!e) continue;
    out << i << (e->IsVisible() ? "v" : "h") << (e->IsDisabled() ? "d" : "e");
    if (auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(e)) {
      out << "[" << list->Items().size() << "/" << list->GetSelected() << "/"
          << list->GetFirstVisible();
      // All the items are written, not just the visible ones, so a change further down the list
      // counts too.
      for (const auto& item : list->Items()) out << "|" << item.text;
      out << "]";
    } else if (auto* toggle = dynamic_cast<ZGEntity2DGUIToggleButton*>(e)) {
      uint32_t state = 0;
      toggle->GetUInt(kPropToggleState, state);
      out << "<" << state << ">";
    } else if (dynamic_cast<ZGEntity2DGUIText*>(e)) {
      std::string text;
      e->GetString(kPropGetText, text);
      out << "'" << text << "'";
    } else if (auto* button = dynamic_cast<ZGEntity2DGUIButton*>(e)) {
      int32_t pressed = 0;
      button->GetInt(kPropButtonPressed, pressed);
      out << "p" << pressed;
    }
    out << ";";
  }
  // Testing d before lowering it lets the unsigned count run down to 0 and stop: two dialogs give
  // 1, then 0, and none gives no round at all.
  for (size_t d = scene.OpenDialogCount(); d-- > 0;) {
    ZGEntityDialogBox* box = scene.OpenDialog(d);
    out << "{dialog " << box->GetType()->GetTypeName() << " " << box->GetTitle();
    if (auto* message = dynamic_cast<ZGEntityMessageBox*>(box)) out << " " << message->GetText();
    if (auto* hosted = dynamic_cast<ZGEntityDialogScene*>(box))
      if (hosted->GetScene()) DescribeScene(*hosted->GetScene(), out);
    out << "}";
  }
}

std::string Signature(LiveGame& game) {
  // After the game has ended there is no scene to describe, and this word differs from any running
  // game's text.
  if (!game.Running()) return "quit";
  std::ostringstream out;
  ZGEntity2DScene* scene = game.Scene();
  out << "scene " << (scene ? scene->GetType()->GetTypeName() : "none")
      << (game.Game().IsScenePending() ? " pending" : "") << "\n";
  if (scene) DescribeScene(*scene, out);
  // A click may change a setting without changing the picture, so the settings are saved into a
  // noting store and become part of the text.
  if (CVSettings* settings = Systems().settings) {
    NotingStore store;
    settings->Save(store);
    out << "\nsettings " << store.text;
  }
  std::ifstream opened(game.Folder() / "opened.txt");
  // This has to stay the last output: when the file is missing or empty nothing is inserted, which
  // sets the stream's fail bit, and anything written afterwards would be lost.
  out << "\nopened " << opened.rdbuf();
  return out.str();
}

// The scene whose controls are walked: the newest open dialog's, else the screen's.
ZGEntity2DScene* Walked(LiveGame& game, const std::string& dialogType) {
  ZGEntity2DScene* scene = game.Scene();
  if (!scene || dialogType.empty()) return scene;
  // Null means the wanted dialog is not the newest one: it is closed, or another lies over it.
  // Callers take that as not reachable.
  if (scene->OpenDialogCount() == 0) return nullptr;
  auto* box = dynamic_cast<ZGEntityDialogScene*>(scene->OpenDialog(0));
  if (!box || box->GetType()->GetTypeName() != dialogType) return nullptr;
  return box->GetScene();
}

// The types of the open dialogs, newest first.
std::multiset<std::string> DialogTypes(ZGEntity2DScene& scene) {
  // A multiset, because two open dialogs of one type must count twice when Try compares before and
  // after.
  std::multiset<std::string> types;
  for (size_t d = 0; d < scene.OpenDialogCount(); ++d)
    if (ZGEntityDialogBox* box = scene.OpenDialog(d)) types.insert(box->GetType()->GetTypeName());
  return types;
}

// The middle of a message box's first shown button (OK, Yes, No, Cancel).
ZGPoint AnswerPoint(ZGEntityMessageBox& box) {
  for (int part : {ZGEntityMessageBoxType::kOK, ZGEntityMessageBoxType::kYes,
                   ZGEntityMessageBoxType::kNo, ZGEntityMessageBoxType::kCancel}) {
    ZGEntity2DGUIElement* button = box.PartAt(part);
    if (!box.IsShown(part) || !button) continue;
    const ZGPoint at = box.PartPosition(part);
    return {at.x + button->GetWidth() / 2, at.y + button->GetHeight() / 2};
  }
  // Reached only when none of the four buttons is shown; the caller then clicks the top left
  // corner.
  return {0, 0};
}

}  // namespace

std::unique_ptr<LiveGame> Census::Open(const std::string& screen,
                                       const std::vector<Control>& openers) {
  // Starts a new game and repeats the clicks in openers to get back to the wanted dialog. A new
  // game for each try keeps the effects of one click out of the next. The caller owns the game.
  LiveGame::Options options;
  options.firstScene = screen;
  // Try reads the faults this check finds after its click.
  options.repaintCheck = true;
  if (setting_.neighbour) options.neighbour = setting_.neighbour();
  auto game = std::make_unique<LiveGame>(options);
  game->Settle();
  if (setting_.prepare) setting_.prepare(*game);
  // The pointer is parked at the same place here and after each click, so that what lies under it
  // does not differ between two descriptions.
  game->Move({639, 479});
  game->Wait(300);
  for (const Control& opener : openers) {
    Press(*game, opener);
    game->Wait(300);
    // A message the opening brings (a room list that cannot be fetched, say) is answered
    // with its first button.
    for (int i = 0; i < 3 && game->Scene() && game->Scene()->OpenDialogCount() > 0; ++i) {
      auto* message = dynamic_cast<ZGEntityMessageBox*>(game->Scene()->OpenDialog(0));
      // Anything but a message box is the dialog the opener was meant to bring, so it is left
      // open.
      if (!message) break;
      game->Click(AnswerPoint(*message));
      game->Move({639, 479});
      game->Wait(50);
    }
  }
  return game;
}

void Census::Press(LiveGame& game, const Control& c) {
  // Chooses the row that makes the control usable first. Openers rely on this, since a dialog may
  // hang on a button that is enabled only then.
  if (c.after) {
    Press(game, *c.after);
    game.Wait(100);
  }
  game.Click(c.at);
  if (c.kind == "field") {  // as a player edits a field: one back, one new
    game.Key(8);
    game.Key(c.digits ? '7' : 'z');
  }
  game.Move({639, 479});
}

// One try of control `c` after the controls `before`: what changed ("" for nothing).
std::string Census::Try(const std::string& screen, const std::vector<Control>& openers,
                        const std::string& dialogType, const std::vector<const Control*>& before,
                        const Control& c, const std::string& where, bool& reached,
                        std::string& openedDialog) {
  std::unique_ptr<LiveGame> game = Open(screen, openers);
  ZGEntity2DScene* walked = Walked(*game, dialogType);
  // False only if the starting point itself was not found. If the dialog is lost later, through
  // the controls in before, the answer is "" with reached still true.
  reached = walked != nullptr;
  if (!walked) return "";
  for (const Control* b : before) {
    Press(*game, *b);
    game->Wait(100);
    // Looked up again after each click, since the click may have closed the dialog or put another
    // in its place.
    walked = Walked(*game, dialogType);
    if (!walked) return "";
  }
  if (c.after) {  // the row that shows the control is chosen first
    Press(*game, *c.after);
    game->Wait(100);
    walked = Walked(*game, dialogType);
    if (!walked) return "";
  }
  // The row has been chosen already. Without this copy Press would choose it again after the
  // signature is taken, and its effect would be credited to the control.
  Control alone = c;
  alone.after.reset();
  auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(EntryAt(*walked, c.entry));
  // -1 means that no row is being tried, which switches off the check of the selection below.
  int32_t wanted = -1;
  if (list && c.row >= 0) {
    wanted = list->GetFirstVisible() + c.row;
    // A row already selected would change nothing: another is selected first.
    if (list->GetSelected() == wanted) {
      // Any other row will do: row 0, or row 1 when row 0 is the one to be tried.
      list->SetUInt(kPropListSelect, wanted == 0 ? 1 : 0);
      game->Wait(20);
      wanted = list->GetFirstVisible() + c.row;  // the list may have scrolled to it
    }
  }
  // Taken after all preparation and directly before the click, so a difference can be put down to
  // the click.
  const std::string signature = Signature(*game);
  const size_t dialogsBefore = game->Scene()->OpenDialogCount();
  std::multiset<std::string> typesBefore = DialogTypes(*game->Scene());
  Press(*game, alone);
  game->Wait(200);
  // The first repaint fault of each screen is enough to find the others.
  if (!game->RepaintFaults().empty() && !repaintFaults_.count(where))
    repaintFaults_[where] = "after \"" + c.label + "\": " + game->RepaintFaults().front();
  // Comes before the comparison of signatures: a click that selects the wrong row also changes the
  // text and would otherwise pass as "ok".
  if (list && wanted >= 0 && game->Running() && list->GetSelected() != wanted)
    return "SELECTED ROW " + std::to_string(list->GetSelected()) + " NOT " + std::to_string(wanted);
  if (Signature(*game) == signature) return "";
  // Must precede the code below, which reads the scene of a running game.
  if (!game->Running()) return "ok: quits";
  ZGEntity2DScene* scene = game->Scene();
  if (game->Game().IsScenePending() || !scene ||
      (dialogType.empty() && scene->GetType()->GetTypeName() != screen))
    return "ok: opens another screen";
  // A dialog that was not open before, newest first (the clicked dialog may have closed
  // to make way for it).
  for (size_t d = 0; d < scene->OpenDialogCount(); ++d) {
    auto* box = dynamic_cast<ZGEntityDialogScene*>(scene->OpenDialog(d));
    if (!box) continue;
    const std::string type = box->GetType()->GetTypeName();
    if (auto it = typesBefore.find(type); it != typesBefore.end()) {
      // Erases one entry, not all of that type. With one A before and A, A now, the first A is
      // paired off and the second is reported as new; with A before and B, A now, B is reported at
      // once.
      typesBefore.erase(it);
      continue;
    }
    openedDialog = type;
    dialogsOpened.insert(type);
    return "ok: opens " + openedDialog;
  }
  // Message boxes are not walked as dialogs, so a new one is recognised by the higher count and
  // named by the start of its text.
  if (scene->OpenDialogCount() > dialogsBefore)
    if (auto* message = dynamic_cast<ZGEntityMessageBox*>(scene->OpenDialog(0)))
      return "ok: asks \"" + message->GetText().substr(0, 28) + "\"";
  // A plain "ok" means a change in place. Walk tells it from the "ok:" forms by the colon and uses
  // only such controls to prepare retries, so the two spellings must stay distinct.
  return "ok";
}

void Census::Walk(const std::string& screen, const std::vector<Control>& openers,
                  const std::string& dialogType) {
  // Works in four steps: list the controls, add those that appear once a first row is chosen, try
  // each alone, then retry the ones without effect after others. Each control ends as one row of
  // the report, and a dialog it opened may be queued.
  std::string where = dialogType.empty() ? screen : screen + " > " + dialogType;
  if (!setting_.name.empty()) where += " (" + setting_.name + ")";
  std::vector<Control> controls;
  std::vector<Control> firstRows;
  {
    std::unique_ptr<LiveGame> first = Open(screen, openers);
    ZGEntity2DScene* scene = Walked(*first, dialogType);
    // If the screen or dialog does not come up, nothing is recorded for it, neither rows nor a
    // name in screensWalked.
    if (!scene) return;
    if (dialogType.empty() && scene->GetType()->GetTypeName() != screen) return;
    controls = ControlsOf(*scene);
    // The first row of every list, chosen before a retry: Move Down acts on a player
    // who is not the last.
    const auto& entries = scene->SceneType()->Entries();
    for (size_t i = 0; i < entries.size(); ++i)
      if (auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(entries[i]->instance.get())) {
        if (list->IsArrowsScroll() || !list->IsVisible()) continue;
        const ZGRect row = list->RowRect(0);
        Control first;
        first.kind = "row";
        first.entry = i;
        first.row = 0;
        first.at = {row.left + 12, (row.top + row.bottom) / 2};
        first.label = "row 1";
        firstRows.push_back(first);
      }
  }
  // The controls a first row shows or enables (a player's Chat once another is chosen).
  for (const Control& row : firstRows) {
    std::unique_ptr<LiveGame> game = Open(screen, openers);
    ZGEntity2DScene* scene = Walked(*game, dialogType);
    if (!scene) continue;
    Press(*game, row);
    game->Wait(100);
    scene = Walked(*game, dialogType);
    if (!scene) continue;
    for (Control c : ControlsOf(*scene)) {
      // Entry and row together identify a control; one listed before keeps its first form, without
      // the extra click.
      if (std::any_of(controls.begin(), controls.end(),
                      [&](const Control& k) { return k.entry == c.entry && k.row == c.row; }))
        continue;
      // A shared copy of the row, so the control stays complete in the report and in openers after
      // firstRows is gone.
      c.after = std::make_shared<Control>(row);
      c.label += " (once row 1 is chosen)";
      controls.push_back(c);
    }
  }
  screensWalked.push_back(where);
  // First each control alone; then the ones that changed nothing after others that change
  // the screen in place (not those that open a dialog or leave: the change would be theirs).
  std::vector<std::string> results(controls.size());
  std::vector<std::string> dialogsOpenedBy(controls.size());
  // All the single tries have to be finished before any retry, because the retries choose their
  // helpers by these results.
  for (size_t i = 0; i < controls.size(); ++i) {
    bool reached = false;
    results[i] =
        Try(screen, openers, dialogType, {}, controls[i], where, reached, dialogsOpenedBy[i]);
    if (!reached) results[i] = "NOT REACHED AGAIN";
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    const Control& c = controls[i];
    bool reached = false;
    std::string openedDialog = dialogsOpenedBy[i];
    std::string result = results[i];
    // The loop ends at the first helper that brings an effect, and is skipped for a control that
    // already has a result. A helper must be a different entry with a plain "ok".
    for (size_t k = 0; result.empty() && k < controls.size(); ++k) {
      if (controls[k].entry == c.entry || results[k].rfind("ok", 0) != 0 ||
          results[k].rfind("ok:", 0) == 0)
        continue;
      // With two first rows there are four attempts: the helper once, twice, twice and then the
      // first list's row, twice and then the second's.
      for (int times = 1; result.empty() && times <= 2 + int(firstRows.size()); ++times) {
        std::vector<const Control*> before(std::min(times, 2), &controls[k]);
        if (times > 2) before.push_back(&firstRows[size_t(times - 3)]);
        result = Try(screen, openers, dialogType, before, c, where, reached, openedDialog);
        if (!result.empty())
          result += " (after " + std::to_string(std::min(times, 2)) + " x \"" + controls[k].label +
                    "\"" + (times > 2 ? " and a first row" : "") + ")";
      }
    }
    if (result.empty())
      result = knownWithoutAction.count(c.type) ? "known: does nothing yet" : "NOTHING CHANGED";
    // A dialog opened is walked in its turn, three levels deep at most.
    if (!openedDialog.empty() && openedDialog != dialogType && openers.size() < 3 &&
        !skipDialogs.count(openedDialog) && !dialogsWalked_[openedDialog]++) {
      // The way to the dialog is the way to this screen plus the control that opened it.
      std::vector<Control> chain = openers;
      chain.push_back(c);
      opened_.push_back({screen, chain, openedDialog});
    }
    rows.push_back({where, c, result});
  }
}

void Census::WalkOpened() {
  // Walk adds to opened_ while this loop runs, so the size is read anew each round.
  for (size_t i = 0; i < opened_.size(); ++i) {
    // A copy, not a reference: when the vector grows, its elements may move.
    const Opened o = opened_[i];
    Walk(o.screen, o.openers, o.dialogType);
  }
}

void Census::Report() const {
  std::string table;
  std::string last;
  for (const Row& row : rows) {
    // Rows of one walk lie together, so a heading is written whenever the name changes.
    if (row.screen != last) table += "\n" + row.screen + "\n";
    last = row.screen;
    char line[256];
    // A line that does not fit is cut to the size of the buffer rather than running over it.
    std::snprintf(line, sizeof line, "  %-7s %4d,%-4d %-48s %s\n", row.control.kind.c_str(),
                  row.control.at.x, row.control.at.y, row.control.label.c_str(),
                  row.result.c_str());
    table += line;
  }
  std::printf("Controls walked (%zu on %zu screens and dialogs):%s", rows.size(),
              screensWalked.size(), table.c_str());
  // A screen whose heading is not in the table had no control to try; it is printed so that it
  // does not vanish silently.
  for (const std::string& screen : screensWalked)
    if (table.find("\n" + screen + "\n") == std::string::npos)
      std::printf("\n%s\n  (no visible, enabled control)\n", screen.c_str());
  // Both "ok" forms pass, as do controls known to have no action. The other results, a wrong row,
  // a control not reached again or no change, each fail with the place and label.
  for (const Row& row : rows)
    EXPECT_TRUE(row.result.rfind("ok", 0) == 0 || row.result.rfind("known:", 0) == 0)
        << row.screen << ": " << row.control.kind << " \"" << row.control.label << "\" at "
        << row.control.at.x << "," << row.control.at.y << ": " << row.result;
  for (const auto& [where, fault] : repaintFaults_) ADD_FAILURE() << where << ": " << fault;
}

// The full-screen scenes the definitions register: named scene types that no dialog shows.
std::vector<std::string> ShippedScreens() {
  std::vector<std::string> names;
  // The game has to exist before the registry is asked for. The names are copied out as strings,
  // because the game ends with this function.
  LiveGame game;
  ZGEntityRegistry* registry = Systems().entityRegistry;
  // The scenes that dialogs show are collected first, so the second loop can leave them out.
  std::vector<ZGEntityRef> hosted;
  for (ZGEntityBaseType* type : registry->TypesOfKind(kKindDialogScene))
    if (auto* dialog = dynamic_cast<ZGEntityDialogSceneType*>(type))
      hosted.push_back(dialog->sceneRef);
  for (ZGEntityBaseType* type : registry->TypesOfKind(kKindScene)) {
    const ZGEntityRef ref = type->GetRef();
    // The scenes inside dialogs are walked in their dialogs, where the game shows them.
    if (std::find(hosted.begin(), hosted.end(), ref) != hosted.end()) continue;
    names.push_back(ref.typeName);
  }
  return names;
}

std::vector<std::string> ShippedDialogs() {
  std::vector<std::string> names;
  // Kept alive for the whole loop, which reads types from the registry.
  LiveGame game;
  for (ZGEntityBaseType* type : Systems().entityRegistry->TypesOfKind(kKindDialogScene))
    names.push_back(type->GetRef().typeName);
  return names;
}

}  // namespace census
