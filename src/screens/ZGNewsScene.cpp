/*
 * Shows the local player's news and mail next to a form for posting a new item. Think drives the
 * display: a changed item count rebuilds the list, and the selected row decides which text appears
 * below it. KeyPress and MouseUp steer one focus value that picks the field taking typed
 * characters, while Post reads the shown fields and hands them to the room's chat. Each row
 * carries an index into the player's news, not a copy of the item.
 */
#include "screens/ZGNewsScene.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "gameroom/ZGLobbyPlayer.h"
#include "gameroom/ZGRoomChat.h"
#include "gameroom/ZGRoomView.h"
#include "screens/LobbyText.h"

namespace {

std::string Stamp(const ZGLobbyTime& t) {
  // The zero padding makes text order equal time order, which NewestFirst relies on: month "09"
  // sorts before "10", whereas a bare "9" would sort after it.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return text;
}

// Newest first; the list's row data is the item's index in the player's list.
std::vector<size_t> NewestFirst(const std::vector<ZGLobbyNewsItem>& news) {
  std::vector<size_t> order(news.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stamps end at the minute, so items posted within the same minute compare equal; the stable
  // sort leaves those in the order the player's list has them.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return Stamp(news[a].posted) > Stamp(news[b].posted);
  });
  return order;
}

}  // namespace

ZGEntityNewsSceneType::ZGEntityNewsSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry)
    : CVLobbyDialogSceneType(block, registry) {
  newsList = AddNamedElement("NewsList", block);
  bodyText = AddNamedElement("BodyText", block);
  toTxt = AddNamedElement("ToTxt", block);
  toBox = AddNamedElement("ToBox", block);
  subjectTxt = AddNamedElement("SubjectTxt", block);
  subjectBox = AddNamedElement("SubjectBox", block);
  messageTxt = AddNamedElement("MessageTxt", block);
  messageBox = AddNamedElement("MessageBox", block);
  postBtn = AddNamedElement("PostBtn", block);
  closeBtn = AddNamedElement("CloseBtn", block);
}

ZGEntityBase* ZGEntityNewsSceneType::CreateEntity() {
  return new ZGEntityNewsScene(this);
}

ZGEntityNewsScene::ZGEntityNewsScene(ZGEntityBaseType* type) : CVLobbyDialogScene(type) {
  if (ZGEntityNewsSceneType* t = T()) {
    for (ZGSceneEntry* field : {t->toTxt, t->subjectTxt, t->messageTxt, t->bodyText})
      SetText(field, "");
    if (ZGEntity2DGUIElement* list = El(t->newsList)) list->SetUInt(kPropListArrowsScroll, 1);
  }
  // Without a chat the scene still opens and lists what the player already holds.
  if (ZGRoomChat* chat = Lobby().Chat()) chat->RequestNews();
}

// Null when the scene's type is not a news type; the callers test for that before they touch an
// element.
ZGEntityNewsSceneType* ZGEntityNewsScene::T() const {
  return dynamic_cast<ZGEntityNewsSceneType*>(GetType());
}

// The list has no text field, so focus on it gives null and Think ends editing in all three
// fields.
ZGSceneEntry* ZGEntityNewsScene::FocusedField() const {
  ZGEntityNewsSceneType* t = T();
  if (!t) return nullptr;
  switch (focus_) {
    case kFocusTo:
      return t->toTxt;
    case kFocusSubject:
      return t->subjectTxt;
    case kFocusMessage:
      return t->messageTxt;
    default:
      return nullptr;
  }
}

void ZGEntityNewsScene::RebuildList() {
  ZGEntityNewsSceneType* t = T();
  ZGEntity2DGUIElement* list = t ? El(t->newsList) : nullptr;
  ZGRoomView* view = Lobby().View();
  ZGLobbyPlayer* local = view ? view->LocalPlayer() : nullptr;
  listed_ = 0;
  if (!list) return;
  // Cleared before the player is checked, so the rows of a player who is gone do not stay.
  list->SetUInt(kPropListClear, 1);
  if (!local) return;
  for (size_t index : NewestFirst(local->news)) {
    const ZGLobbyNewsItem& item = local->news[index];
    const char* kind = item.kind == ZGLobbyNewsItem::kPersonal ? "Mail" : "News";
    list->SetString(kPropListAdd, std::string(kind) + "  " + Stamp(item.posted) + "  " +
                                      item.subject + " - " + item.senderName);
    // The data belongs to the selected row, so the row just added is selected before its index is
    // stored. With items 0, 1, 2 posted in that order, row 0 carries 2 and row 2 carries 0.
    list->SetUInt(kPropListSelect, static_cast<uint32_t>(listed_));
    list->SetUInt(kPropListData, static_cast<uint32_t>(index));
    ++listed_;
  }
  list->SetUInt(kPropListSelect, 0);
  // Neither an item shown before nor the -1 Think uses for "nothing selected", so Think writes the
  // text anew even when the list came out empty.
  shownId_ = -2;
}

int ZGEntityNewsScene::Think(float elapsed) {
  ZGEntityNewsSceneType* t = T();
  ZGRoomView* view = Lobby().View();
  ZGLobbyPlayer* local = view ? view->LocalPlayer() : nullptr;
  const size_t items = local ? local->news.size() : 0;
  // Only the count is compared. It starts at the largest size_t, so the first Think builds the
  // list even for a player with no items.
  if (items != seenItems_) {
    seenItems_ = items;
    RebuildList();
  }
  if (t) {
    for (ZGSceneEntry* field : {t->toTxt, t->subjectTxt, t->messageTxt})
      SetEditing(field, field == FocusedField());
    ZGEntity2DGUIElement* list = El(t->newsList);
    int32_t id = -1;
    std::string body;
    if (list && local && listed_ > 0) {
      uint32_t index = 0;
      list->GetUInt(kPropListData, index);
      // The index was stored when the list was built, so it is checked against the news as they
      // are now.
      if (index < local->news.size()) {
        id = local->news[index].id;
        body = local->news[index].subject + "\r\n" + local->news[index].body;
      }
    }
    // The text is set only when the selected item changes, not on each Think.
    if (id != shownId_) {
      shownId_ = id;
      SetText(t->bodyText, listed_ ? body : "No news. Messages for you and the room appear here.");
    }
  }
  return ZGEntity2DScene::Think(elapsed);
}

// Every refusal returns before anything is cleared, so the player can correct the fields and post
// again.
void ZGEntityNewsScene::Post() {
  ZGEntityNewsSceneType* t = T();
  CVLobbyServices services = Lobby();
  ZGRoomView* view = services.View();
  ZGRoomChat* chat = services.Chat();
  if (!t || !view || !chat || !view->LocalPlayer()) {
    ShowMessage("You must log in as a player before you can post news.");
    return;
  }
  std::string to = lobbytext::TrimBlanks(TextOf(t->toTxt));
  const std::string subject = TextOf(t->subjectTxt);
  const std::string message = TextOf(t->messageTxt);
  if (subject.empty() || message.empty()) {
    ShowMessage("Enter a subject and a message to post.");
    return;
  }
  if (to.empty()) to = "All";
  chat->PostNews(to, subject, message);
  // The typing buffers and the shown fields are emptied together, or the next key would work on
  // the old text. The addressee stays for a further item.
  subject_.clear();
  message_.clear();
  SetText(t->subjectTxt, "");
  SetText(t->messageTxt, "");
}

int ZGEntityNewsScene::KeyPress(int32_t key) {
  ZGEntityNewsSceneType* t = T();
  if (!t) return 0;
  if (key == kGuiKeyEscape) {
    CloseWith(-1);
    return 1;
  }
  if (key == '\t') {
    // Goes To, Subject, Message and back to To. From the list (0) it leads to To (1), but it never
    // leads to the list; only a click does.
    focus_ = focus_ == kFocusMessage ? kFocusTo : focus_ + 1;
    return 1;
  }
  if (key == kGuiKeyEnter) {
    Post();
    return 1;
  }
  // The arrows move the list's selection whichever field has the focus, so items can be read while
  // writing.
  if ((key == kGuiKeyUp || key == kGuiKeyDown) && El(t->newsList)) {
    El(t->newsList)->SetUInt(key == kGuiKeyUp ? kPropListUp : kPropListDown, 1);
    return 1;
  }
  switch (focus_) {
    case kFocusTo:
      if (lobbytext::EditorKeyPasses(key)) TypeIntoEntry(t->toTxt, key, to_, kNameLimit);
      break;
    case kFocusSubject:
      TypeIntoEntry(t->subjectTxt, key, subject_, kSubjectLimit);
      break;
    case kFocusMessage:
      TypeIntoEntry(t->messageTxt, key, message_, kMessageLimit);
      break;
    default:
      break;
  }
  return 1;
}

int ZGEntityNewsScene::MouseUp(ZGPoint point, int32_t button) {
  (void)button;
  ZGEntityNewsSceneType* t = T();
  if (!t) return 0;
  // A click on a box only moves the focus and does not end the method; the buttons and the list
  // are still tested.
  if (ClickEntry(t->toBox, point)) focus_ = kFocusTo;
  if (ClickEntry(t->subjectBox, point)) focus_ = kFocusSubject;
  if (ClickEntry(t->messageBox, point)) focus_ = kFocusMessage;
  if (ClickEntry(t->closeBtn, point)) {
    CloseWith(-1);
    return 1;
  }
  if (ClickEntry(t->postBtn, point)) {
    Post();
    return 1;
  }
  if (ClickEntry(t->newsList, point)) {
    focus_ = kFocusList;
    return 1;
  }
  return 0;
}
