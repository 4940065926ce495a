#pragma once
// The census of controls: a screen the shipped definitions register (or a dialog its
// controls open) is opened in the real game, every visible, enabled button, toggle, list
// row and edit field on it is clicked as a player clicks it, and what changed is noted; a
// control that changes nothing fails (no other screen, no dialog, no setting, no
// selection, no text; a click sound alone is no change). Every frame runs the repaint
// check.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/LiveGame.h"
#include "util/ZGGeometry.h"

namespace census {

// One control: where it sits among its scene's entries and where a player clicks it.
struct Control {
  std::string kind;  // button, toggle, row, field
  size_t entry = 0;
  int32_t row = -1;  // visible row of a list
  ZGPoint at;
  std::string label;
  std::string type;     // the element's type name
  bool digits = false;  // a field that takes only numbers
  // A list row to choose first: the control is shown or enabled only once it is chosen
  // (a player's Chat button once another player is chosen).
  std::shared_ptr<Control> after;
};

// What a walk starts from: a fresh game, or one in the state a screen needs to show its
// controls (a player logged in to a room, a finished game's score waiting for its name).
struct Setting {
  std::string name;  // empty: a fresh game
  // Other copies on the game's network (made anew for every game the walk starts).
  std::function<std::shared_ptr<LiveGame::Neighbour>()> neighbour;
  // Brings the game, settled on its first screen, into the state.
  std::function<void(LiveGame&)> prepare;
};

struct Row {
  std::string screen;
  Control control;
  std::string result;  // "ok: what changed", "known: ..." or "NOTHING CHANGED"
};

class Census {
 public:
  explicit Census(Setting setting = {}) : setting_(std::move(setting)) {}

  // Walks the controls of `screen`, or of the dialog `dialogType` that the controls
  // `openers` open there (none: the setting's state shows it), each in a fresh game.
  void Walk(const std::string& screen, const std::vector<Control>& openers,
            const std::string& dialogType);
  // Walks the dialogs the walked controls opened, and the ones theirs open, three levels
  // deep at most; each dialog type once, none of `skipDialogs`.
  void WalkOpened();
  // Prints the table of controls per screen; fails every control that changed nothing and
  // the first repaint fault of every screen.
  void Report() const;

  std::vector<Row> rows;
  std::vector<std::string> screensWalked;
  std::set<std::string> skipDialogs;  // walked in another setting
  // Button types whose click is known to do nothing yet: listed as such, not failed.
  std::set<std::string> knownWithoutAction;
  // Every dialog type some walked control opened.
  std::set<std::string> dialogsOpened;

 private:
  struct Opened {
    std::string screen;
    std::vector<Control> openers;
    std::string dialogType;
  };
  std::unique_ptr<LiveGame> Open(const std::string& screen, const std::vector<Control>& openers);
  void Press(LiveGame& game, const Control& c);
  std::string Try(const std::string& screen, const std::vector<Control>& openers,
                  const std::string& dialogType, const std::vector<const Control*>& before,
                  const Control& c, const std::string& where, bool& reached,
                  std::string& openedDialog);

  Setting setting_;
  std::vector<Opened> opened_;
  std::map<std::string, int> dialogsWalked_;
  std::map<std::string, std::string> repaintFaults_;  // screen: its first
};

// The full-screen scenes the definitions register: named scene types that no dialog shows.
std::vector<std::string> ShippedScreens();
// Every dialog type the definitions register.
std::vector<std::string> ShippedDialogs();

}  // namespace census
