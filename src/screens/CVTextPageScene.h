#pragma once
#include <string>

#include "gui/ZGEntity2DScene.h"
#include "screens/ScoreScreensWiring.h"
#include "screens/TextPaging.h"

class ZGEntity2DGUIElement;

// A page of text between screens: after a game, the played board set's description; as a
// help page, a shipped ".help" file. Any key or click moves on.
//
// Definition keys besides the scene's own: "TextEnt" (a multi-line text element),
// "HelpPage" (a file name: the page shows that file instead of the description),
// "TextWidth" (pixels; longer lines are wrapped), "LinesPerPage" (a longer text is shown
// a page at a time, each under the heading, and a key or click turns the page first),
// "NextSceneEnt" (the scene that follows, "CVHighScore,highscores" unless given).
class CVEntityTextPageSceneType : public ZGEntity2DSceneType {
 public:
  CVEntityTextPageSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry,
                            const CVScoreScreensWiring& wiring);
  ZGEntityBase* CreateEntity() override;

  const CVScoreScreensWiring& Wiring() const { return wiring_; }

  ZGSceneEntry* text = nullptr;
  std::string helpPage;
  int32_t textWidth = 0;
  int32_t linesPerPage = 0;  // 0: one page, however long
  ZGEntityRef nextScene{"CVHighScore", "highscores"};
  ZGEntityRef capsule;
  ZGEntityRegistry* registry = nullptr;
  int32_t panelPadding = 0;
  int32_t panelBottom = 440;
  ZGColor panelColor = ZGColor::FromRGBA(11, 16, 36, 235);
  ZGColor panelEdge = ZGColor::FromRGBA(242, 193, 78, 255);

 private:
  CVScoreScreensWiring wiring_;
};

class CVEntityTextPageScene : public ZGEntity2DScene {
 public:
  explicit CVEntityTextPageScene(ZGEntityBaseType* type);

  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;
  int DrawTop() override;

  // The text the page shows (before wrapping and paging).
  std::string PageText() const;
  // The capsules on the page shown now: line of the shown text (heading 0), power-up.
  std::vector<std::pair<size_t, int32_t>> ShownCapsules() const;
  // The wrapped text of the page shown now, heading first.
  const std::string& ShownText() const { return shown_; }
  int32_t PageIndex() const { return page_; }
  int32_t PageCount() const { return pageCount_; }
  // The panel drawn around the text (empty without "PanelPadding").
  const ZGRect& Panel() const { return panel_; }

 private:
  CVEntityTextPageSceneType* PageType() const;
  // Turns to the next page, or queues the next scene after the last.
  void MoveOn();
  // Where line `line` of the shown text is drawn (line 0 the heading).
  ZGPoint LinePosition(size_t line) const;
  // Sizes the panel to the shown text and moves the text into it.
  void FitPanel();

  std::string helpText_;
  int32_t page_ = 0;
  int32_t pageCount_ = 1;
  std::string shown_;
  bool shownOnce_ = false;
  TextPages pages_;
  ZGRect panel_;
  std::unique_ptr<ZGEntity2DGUIElement> capsule_;
};
