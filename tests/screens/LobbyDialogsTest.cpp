// The player chooser, the player editor and the chat boxes as the lobby opens them.
#include <gtest/gtest.h>

#include "screens/LobbyTestSupport.h"
#include "screens/ZGChangePlayerScene.h"
#include "screens/ZGChatMessageScene.h"
#include "screens/ZGChatRoomScene.h"
#include "screens/ZGCreatePlayerScene.h"
#include "screens/ZGNewsScene.h"

namespace {

using lobbytest::LobbyUi;
using LobbyDialogsTest = lobbytest::LobbyRoomTest;

// The login carries the id of the room used by the tests, since a remembered login belongs to one
// room.
ZGRememberedLogin Login(const std::string& name, const std::string& password) {
  ZGRememberedLogin login;
  login.room = roomtest::RoomGuid();
  login.playerName = name;
  login.password = password;
  return login;
}

// Opens the chooser as a player would, by a click on the lobby's button. Returns null when the top
// dialog is of another kind, so callers check the result before using it.
ZGEntityChangePlayerScene* OpenChooser(LobbyUi& ui) {
  ui.Frame();
  ui.scene->MouseUp(LobbyUi::Centre(ui.Type()->changePlayerBtn), 1);
  ui.Frame();
  return ui.Top<ZGEntityChangePlayerScene>();
}

TEST_F(LobbyDialogsTest, ChooserUsesTypedValuesOrTheSelectedLogin) {
  ZGEntityChangePlayerScene* chooser = OpenChooser(*uiA_);
  ASSERT_NE(chooser, nullptr);
  auto* t = dynamic_cast<ZGEntityChangePlayerSceneType*>(chooser->GetType());
  // Logged in: edit, delete and log out are offered; the password field is masked.
  EXPECT_FALSE(t->editBtn->instance->IsDisabled());
  // Starts from a known list, so that "Bob", added last, is sure to be the selected login.
  chooser->ClearLogins();
  chooser->AddLogin(Login("Alice", "a"));
  chooser->AddLogin(Login("Bob", "b"));
  uiA_->Frame();
  // With the list focused, the selected (last added) login is shown in the fields.
  EXPECT_EQ(LobbyUi::Text(t->nameTxt), "Bob");
  EXPECT_EQ(LobbyUi::Text(t->passwordTxt), "b");
  // Enter does nothing of its own.
  uiA_->scene->KeyPress(kGuiKeyEnter);
  uiA_->Frame();
  EXPECT_EQ(chooser->ClosedWith(), CVLobbyDialogScene::kNotClosed);
  // A click in the name box moves the focus there; typed text is used as typed.
  uiA_->scene->MouseUp(LobbyUi::Centre(t->nameBox), 1);
  uiA_->Frame();
  EXPECT_EQ(chooser->Focus(), ZGEntityChangePlayerScene::kFocusName);
  // End puts the caret behind the text, so the three backspaces remove exactly "Bob". The password
  // below is one letter and needs one.
  uiA_->scene->KeyPress(kGuiKeyEnd);
  for (int i = 0; i < 3; ++i) uiA_->scene->KeyPress(kGuiKeyBackspace);
  Type(*uiA_, "Alice");
  uiA_->scene->KeyPress('\t');
  EXPECT_EQ(chooser->Focus(), ZGEntityChangePlayerScene::kFocusPassword);
  uiA_->scene->KeyPress(kGuiKeyEnd);
  uiA_->scene->KeyPress(kGuiKeyBackspace);
  Type(*uiA_, "a");
  // The list still has Bob selected, but the focus is on a text field, so the typed Alice is what
  // gets chosen.
  uiA_->scene->MouseUp(LobbyUi::Centre(t->okBtn), 1);
  EXPECT_EQ(chooser->ClosedWith(), ZGEntityChangePlayerScene::kChoose);
  EXPECT_EQ(chooser->Name(), "Alice");
  EXPECT_EQ(chooser->Password(), "a");
  EXPECT_TRUE(chooser->Remember());
  // The lobby logs in with the chosen login.
  Step(500);
  EXPECT_EQ((*a_)->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
  EXPECT_EQ((*a_)->LocalPlayer()->name, "Alice");
}

// The refusal depends on the focus: with the list focused the player is told to select an entry,
// and with the name box focused that the name is empty. Neither refusal closes the chooser.
TEST_F(LobbyDialogsTest, ChooserRefusesAnEmptyChoice) {
  ZGEntityChangePlayerScene* chooser = OpenChooser(*uiA_);
  ASSERT_NE(chooser, nullptr);
  auto* t = dynamic_cast<ZGEntityChangePlayerSceneType*>(chooser->GetType());
  chooser->ClearLogins();
  // Emptying the list is followed by a refresh, so that the fields do not go on showing a login
  // that has been removed.
  chooser->RefreshFields();
  uiA_->Frame();
  uiA_->scene->MouseUp(LobbyUi::Centre(t->okBtn), 1);
  EXPECT_EQ(chooser->LastMessage(),
            "Select a player from the list or click 'Create' to add a new player.");
  EXPECT_EQ(uiA_->TopMessage(),
            "Select a player from the list or click 'Create' to add a new player.");
  // The message is on top of the chooser and has to be gone before the clicks below can reach the
  // chooser.
  uiA_->TopBox()->Close(kDialogOK);
  uiA_->Frame();
  uiA_->scene->MouseUp(LobbyUi::Centre(t->nameBox), 1);
  uiA_->Frame();
  uiA_->scene->MouseUp(LobbyUi::Centre(t->okBtn), 1);
  EXPECT_EQ(uiA_->TopMessage(),
            "Name must not be empty.\r\nEnter a valid name and password or\r\nselect a player "
            "from the list");
  EXPECT_EQ(chooser->ClosedWith(), CVLobbyDialogScene::kNotClosed);
}

// Reaches the editor through the chooser's Create button, which opens it for a new player and not
// for editing. Null means that the chooser or the editor did not come up.
ZGEntityCreatePlayerScene* OpenEditorThroughCreate(LobbyUi& ui) {
  ZGEntityChangePlayerScene* chooser = OpenChooser(ui);
  if (!chooser) return nullptr;
  auto* t = dynamic_cast<ZGEntityChangePlayerSceneType*>(chooser->GetType());
  ui.scene->MouseUp(LobbyUi::Centre(t->createBtn), 1);
  ui.Frame();
  ui.Frame();
  return ui.Top<ZGEntityCreatePlayerScene>();
}

TEST_F(LobbyDialogsTest, EditorFiltersNameAndPasswordKeys) {
  ZGEntityCreatePlayerScene* editor = OpenEditorThroughCreate(*uiA_);
  ASSERT_NE(editor, nullptr);
  auto* t = dynamic_cast<ZGEntityCreatePlayerSceneType*>(editor->GetType());
  EXPECT_FALSE(editor->EditMode());
  EXPECT_EQ(uiA_->TopBox()->GetTitle(), "Create Player");
  // The '-' and '@' are dropped as they are typed, while digits, '_' and '.' stay: eleven keys
  // leave nine characters.
  Type(*uiA_, "Ann-a@b_1.x");
  EXPECT_EQ(LobbyUi::Text(t->playerName), "Annab_1.x");
  uiA_->scene->KeyPress('\t');
  Type(*uiA_, "p@ss-w");
  EXPECT_EQ(LobbyUi::Text(t->password), "pssw");
  uiA_->scene->KeyPress('\t');
  // As long as the filtered "pssw" but with another last letter, so the mismatch is found by
  // content and not by length.
  Type(*uiA_, "psss");
  uiA_->scene->KeyPress('\t');
  // The notes field has no such filter and keeps both '@' and '-'.
  Type(*uiA_, "likes @-signs");
  EXPECT_EQ(LobbyUi::Text(t->playerNotes), "likes @-signs");
  uiA_->scene->KeyPress(kGuiKeyEnter);
  EXPECT_EQ(uiA_->TopMessage(), "Passwords don't match. Please re-enter your password.");
  EXPECT_EQ(editor->ClosedWith(), CVLobbyDialogScene::kNotClosed);
}

// The checks run in turn, name length, then a letter in the name, then the password. Each step
// below mends one fault and meets the next, without closing the editor.
TEST_F(LobbyDialogsTest, EditorRefusesBadNamesAndCreatesThePlayer) {
  ZGEntityCreatePlayerScene* editor = OpenEditorThroughCreate(*uiA_);
  ASSERT_NE(editor, nullptr);
  auto* t = dynamic_cast<ZGEntityCreatePlayerSceneType*>(editor->GetType());
  Type(*uiA_, "7");
  uiA_->scene->KeyPress(kGuiKeyEnter);
  EXPECT_EQ(editor->LastMessage(), "Name must be at least 2 characters long.");
  uiA_->TopBox()->Close(kDialogOK);
  uiA_->Frame();
  // The first "7" is still in the field, so the name is now "77": long enough, but without a
  // letter.
  Type(*uiA_, "7");
  uiA_->scene->KeyPress(kGuiKeyEnter);
  EXPECT_EQ(editor->LastMessage(), "Name must contain at least one alpha character.");
  uiA_->TopBox()->Close(kDialogOK);
  uiA_->Frame();
  // Two backspaces empty the field. The spaces typed round "Carla" are accepted but do not become
  // part of the stored name.
  uiA_->scene->KeyPress(kGuiKeyBackspace);
  uiA_->scene->KeyPress(kGuiKeyBackspace);
  Type(*uiA_, " Carla ");
  uiA_->scene->KeyPress(kGuiKeyEnter);
  EXPECT_EQ(editor->LastMessage(), "Password cannot be empty. Please enter a new password.");
  uiA_->TopBox()->Close(kDialogOK);
  uiA_->Frame();
  uiA_->scene->MouseUp(LobbyUi::Centre(t->passwordBox), 1);
  Type(*uiA_, "secret");
  uiA_->scene->MouseUp(LobbyUi::Centre(t->confirmBox), 1);
  Type(*uiA_, "secret");
  uiA_->scene->MouseUp(LobbyUi::Centre(t->okBtn), 1);
  EXPECT_EQ(editor->ClosedWith(), ZGEntityCreatePlayerScene::kSavedNew);
  EXPECT_EQ(editor->Name(), "Carla");
  // Gives the server time to create the player and log her in. The connection that was Alice's
  // then belongs to Carla.
  Step(600);
  ASSERT_NE((*a_)->LocalPlayer(), nullptr);
  EXPECT_EQ((*a_)->LocalPlayer()->name, "Carla");
  EXPECT_EQ((*a_)->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
  EXPECT_NE(net_.Server()->Room()->FindPlayerByName("Carla"), nullptr);
}

// Opens the editor through the chooser's Edit button. It starts with the logged-in player's name,
// which can be read but not changed.
TEST_F(LobbyDialogsTest, EditModeKeepsTheName) {
  ZGEntityChangePlayerScene* chooser = OpenChooser(*uiA_);
  ASSERT_NE(chooser, nullptr);
  auto* ct = dynamic_cast<ZGEntityChangePlayerSceneType*>(chooser->GetType());
  uiA_->scene->MouseUp(LobbyUi::Centre(ct->editBtn), 1);
  uiA_->Frame();
  auto* editor = uiA_->Top<ZGEntityCreatePlayerScene>();
  ASSERT_NE(editor, nullptr);
  auto* t = dynamic_cast<ZGEntityCreatePlayerSceneType*>(editor->GetType());
  EXPECT_TRUE(editor->EditMode());
  uiA_->Frame();
  EXPECT_EQ(uiA_->TopBox()->GetTitle(), "Edit Player");
  EXPECT_EQ(LobbyUi::Text(t->playerName), "Alice");
  // Every key that reaches the name field is refused with a message.
  uiA_->scene->KeyPress('x');
  EXPECT_EQ(uiA_->TopMessage(), "You cannot edit your login name.");
  uiA_->TopBox()->Close(kDialogOK);
  uiA_->Frame();
  EXPECT_EQ(LobbyUi::Text(t->playerName), "Alice");
  // Password and notes change; the edit goes to the server.
  uiA_->scene->MouseUp(LobbyUi::Centre(t->notesBox), 1);
  Type(*uiA_, "Evenings only");
  // The password fields are left as they were and OK still accepts the edit, so changing only the
  // notes is allowed.
  uiA_->scene->MouseUp(LobbyUi::Centre(t->okBtn), 1);
  EXPECT_EQ(editor->ClosedWith(), ZGEntityCreatePlayerScene::kSavedEdit);
  Step(500);
  // Looked up in the server's room, because the lobby's own copy would not prove that the edit was
  // sent.
  EXPECT_EQ(net_.Server()->Room()->FindPlayer(Id(a_))->notes, "Evenings only");
}

// Alice writes to Bob through her lobby; Bob's lobby shows it.
ZGEntityChatMessageScene* SendChat(lobbytest::LobbyRoomTest& test, LobbyUi& from, int32_t toId,
                                   const std::string& text) {
  // Gives null when the player cannot be selected or the box does not open. Otherwise the box has
  // already had Enter, so callers look at how it closed before the next Step, since closed boxes
  // are deleted later.
  from.Frame();
  from.scene->SelectPlayer(toId);
  // The 't' key below writes to the selected player, so without this check the message could go to
  // somebody else.
  if (from.scene->SelectedPlayerId() != toId) return nullptr;
  from.Frame();
  from.scene->KeyPress('t');
  from.Frame();
  auto* box = from.Top<ZGEntityChatMessageScene>();
  if (!box) return nullptr;
  for (char c : text) from.scene->KeyPress(static_cast<unsigned char>(c));
  from.scene->KeyPress(kGuiKeyEnter);
  (void)test;
  return box;
}

TEST_F(LobbyDialogsTest, ChatLineTypedInOneLobbyAppearsInTheOther) {
  // Only the rise in this count is checked, because the lobby may have played sounds before.
  const int plays = uiB_->Sound().plays;
  ZGEntityChatMessageScene* sent = SendChat(*this, *uiA_, Id(b_), "hello bob");
  ASSERT_NE(sent, nullptr);
  // Has to be read before Step, which may delete the closed box.
  EXPECT_EQ(sent->ClosedWith(), 0);
  Step(300);
  auto* received = uiB_->Top<ZGEntityChatMessageScene>();
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(received->Mode(), ZGEntityChatMessageScene::kReceived);
  EXPECT_EQ(received->OtherId(), Id(a_));
  auto* t = dynamic_cast<ZGEntityChatMessageSceneType*>(received->GetType());
  EXPECT_EQ(LobbyUi::Text(t->messageTxt), "Alice says:\r\nhello bob");
  EXPECT_FALSE(t->muteBtn->instance->IsDisabled());
  EXPECT_GT(uiB_->Sound().plays, plays);  // the fanfare
  // Bob replies; Alice sees the reply with Bob's name above it.
  Type(*uiB_, "hi alice");
  // The box that shows a message also takes the answer: Bob types straight into it, and Enter
  // sends the text back to Alice and closes the box.
  uiB_->scene->KeyPress(kGuiKeyEnter);
  EXPECT_EQ(received->ClosedWith(), 0);
  Step(300);
  auto* reply = uiA_->Top<ZGEntityChatMessageScene>();
  ASSERT_NE(reply, nullptr);
  auto* rt = dynamic_cast<ZGEntityChatMessageSceneType*>(reply->GetType());
  EXPECT_EQ(LobbyUi::Text(rt->messageTxt), "Bob says:\r\nhi alice");
}

TEST_F(LobbyDialogsTest, SecondMessageWhileTheBoxIsOpenIsAnsweredBusy) {
  ASSERT_NE(SendChat(*this, *uiA_, Id(b_), "one"), nullptr);
  Step(300);
  ASSERT_NE(uiB_->Top<ZGEntityChatMessageScene>(), nullptr);
  // Counted before the second message, which is sent on Alice's connection directly and not
  // through a chat box. The number must not change when it arrives.
  const size_t bobDialogs = uiB_->scene->OpenDialogCount();
  (*a_)->SendChatMessage(Id(b_), "two", lobbymsg::kChatNew);
  Step(300);
  // Bob still has one box; Alice is told he was busy.
  EXPECT_EQ(uiB_->scene->OpenDialogCount(), bobDialogs);
  EXPECT_EQ(uiA_->TopMessage(), "Bob was busy and could not receive your message.");
}

TEST_F(LobbyDialogsTest, EmptyMessageStaysAndMuteSendsAnswerFour) {
  ASSERT_NE(SendChat(*this, *uiA_, Id(b_), "psst"), nullptr);
  Step(300);
  auto* box = uiB_->Top<ZGEntityChatMessageScene>();
  ASSERT_NE(box, nullptr);
  // Bob has typed nothing, so Enter is refused and the box stays open, ready for the click on
  // Mute.
  uiB_->scene->KeyPress(kGuiKeyEnter);
  EXPECT_EQ(uiB_->TopMessage(), "Message cannot be empty. To cancel click 'Close'.");
  uiB_->TopBox()->Close(kDialogOK);
  uiB_->Frame();
  auto* t = dynamic_cast<ZGEntityChatMessageSceneType*>(box->GetType());
  uiB_->scene->MouseUp(LobbyUi::Centre(t->muteBtn), 1);
  EXPECT_EQ(box->ClosedWith(), 0);
  // The muted mark is set in Bob's own copy of Alice at once, before any Step. Alice hears of it
  // only after the messages have been carried over.
  EXPECT_TRUE((*b_)->Room()->FindPlayer(Id(a_))->HasRight(lobby::kRightMuted));
  Step(300);
  EXPECT_EQ(uiA_->TopMessage(), "Bob is not accepting chat messages.");
}

TEST_F(LobbyDialogsTest, BoxOfAPlayerWhoLeftSaysSo) {
  ASSERT_NE(SendChat(*this, *uiA_, Id(b_), "bye"), nullptr);
  Step(300);
  auto* box = uiB_->Top<ZGEntityChatMessageScene>();
  ASSERT_NE(box, nullptr);
  (*b_)->Room()->FindPlayer(Id(a_))->status |= lobby::kStatusDeletedByPlayer;
  // The mark was put on Bob's copy of Alice, with nothing sent by the server. The open box notices
  // it on its next frame.
  uiB_->Frame();
  auto* t = dynamic_cast<ZGEntityChatMessageSceneType*>(box->GetType());
  EXPECT_NE(LobbyUi::Text(t->messageTxt).find("Alice has left the game room."), std::string::npos);
  EXPECT_TRUE(t->okBtn->instance->IsDisabled());
  Type(*uiB_, "still there?");
  // The disabled button does not stop the Enter key, so sending by key needs its own check and
  // gives its own message.
  uiB_->scene->KeyPress(kGuiKeyEnter);
  EXPECT_EQ(box->LastMessage(), "Alice is no longer in the game room.");
}

// An id missing from the room copy is not the same as a player marked as deleted. The box uses the
// name that came with the message and still lets Bob answer.
TEST_F(LobbyDialogsTest, SenderNotYetInTheCopyIsNotGone) {
  // A player who logged in after this copy's last update writes first.
  uiB_->scene->ChatMessage(777, "Newcomer", "hi", lobbymsg::kChatNew);
  uiB_->Frame();
  uiB_->Frame();
  auto* box = uiB_->Top<ZGEntityChatMessageScene>();
  ASSERT_NE(box, nullptr);
  auto* t = dynamic_cast<ZGEntityChatMessageSceneType*>(box->GetType());
  EXPECT_EQ(LobbyUi::Text(t->messageTxt), "Newcomer says:\r\nhi");
  EXPECT_FALSE(t->okBtn->instance->IsDisabled());
}

TEST_F(LobbyDialogsTest, ChatRoomLinesReachEveryMember) {
  CVEntityNetLobbySceneType& ta = *uiA_->Type();
  uiA_->scene->SelectPlayer(Id(b_));
  // The room is opened with the selected player invited, so a failed selection would leave nobody
  // to ask.
  ASSERT_EQ(uiA_->scene->SelectedPlayerId(), Id(b_));
  Click(*uiA_, ta.chatRoomBtn);
  Step(300);
  auto* ownerBox = uiA_->Top<ZGEntityChatRoomScene>();
  ASSERT_NE(ownerBox, nullptr);
  // Bob is asked; yes puts him in.
  ASSERT_NE(uiB_->TopBox(), nullptr);
  EXPECT_EQ(uiB_->TopMessage(), "Alice has invited you to join their chat room.\r\nDo you accept?");
  uiB_->TopBox()->Close(kDialogYes);
  Step(400);
  auto* guestBox = uiB_->Top<ZGEntityChatRoomScene>();
  ASSERT_NE(guestBox, nullptr);
  // Both sides are checked, since each box keeps its own list of members.
  EXPECT_TRUE(ownerBox->IsMember(Id(b_)));
  EXPECT_TRUE(guestBox->IsMember(Id(a_)));
  Type(*uiA_, "evening");
  uiA_->scene->KeyPress(kGuiKeyEnter);
  Step(300);
  auto* t = dynamic_cast<ZGEntityChatRoomSceneType*>(ownerBox->GetType());
  auto* history = t->historyList->instance.get();
  uint32_t count = 0, selected = 0;
  history->GetUInt(kPropListCount, count);
  history->GetUInt(kPropListSelect, selected);
  // The selection is the last row, counting from 0, which is how the list is kept scrolled to its
  // end.
  EXPECT_EQ(selected, count - 1);  // scrolled to the blank row after the own line
  auto* gt = dynamic_cast<ZGEntityChatRoomSceneType*>(guestBox->GetType());
  uint32_t guestCount = 0;
  gt->historyList->instance->GetUInt(kPropListCount, guestCount);
  // Stops the test if it fails, because the count is unsigned and subtracting 2 from less would
  // wrap round.
  ASSERT_GE(guestCount, 2u);
  // The last row is the blank one, so the newest line is the second from the end. Selecting it
  // first is what lets GetString return its text.
  gt->historyList->instance->SetUInt(kPropListSelect, guestCount - 2);
  std::string line;
  gt->historyList->instance->GetString(kPropListSelect, line);
  EXPECT_EQ(line, "Alice says: evening");
  // Leaving closes the box and the owner is told.
  uiB_->scene->KeyPress(kGuiKeyEscape);
  EXPECT_EQ(guestBox->ClosedWith(), -1);
  Step(300);  // the closed box is deleted here: only look it up again
  EXPECT_EQ(uiB_->Top<ZGEntityChatRoomScene>(), nullptr);
  // Bob's own box is gone by now; Alice's is still open and has dropped him from its members.
  EXPECT_FALSE(ownerBox->IsMember(Id(b_)));
}

TEST_F(LobbyDialogsTest, MemberWithoutANameIsListedUnderTheModelsName) {
  ZGEntityDialogBox* box = nullptr;
  // Opened by name with no arguments, so nobody is invited and the only member is the one added
  // below.
  uiA_->scene->OpenDialog("chatroombox", {});
  box = uiA_->TopBox();
  ASSERT_NE(box, nullptr);
  auto* room = uiA_->Top<ZGEntityChatRoomScene>();
  ASSERT_NE(room, nullptr);
  room->SetChatRoom(5);
  // The empty name makes the box look the id up in the lobby's room copy, which knows it as Bob.
  room->AddMember(Id(b_), "");
  ASSERT_EQ(room->Members().size(), 1u);
  EXPECT_EQ(room->Members()[0].name, "Bob");
  auto* t = dynamic_cast<ZGEntityChatRoomSceneType*>(room->GetType());
  t->historyList->instance->SetUInt(kPropListSelect, 0);
  std::string line;
  t->historyList->instance->GetString(kPropListSelect, line);
  // The history line is built from the name as passed, so it starts with nothing although the
  // member list says "Bob".
  EXPECT_EQ(line, " has entered the chat room.");
}

// Tab goes from the addressee to the subject and on to the message, and Enter posts. The same box
// is then used for a post to everybody, which must be refused.
TEST_F(LobbyDialogsTest, PersonalMessagePostedInOneLobbyIsReadInTheOther) {
  uiA_->scene->KeyPress('n');
  uiA_->Frame();
  auto* news = uiA_->Top<ZGEntityNewsScene>();
  ASSERT_NE(news, nullptr);
  Type(*uiA_, "Bob");
  uiA_->scene->KeyPress('\t');
  Type(*uiA_, "Rematch");
  uiA_->scene->KeyPress('\t');
  Type(*uiA_, "Tomorrow at eight?");
  uiA_->scene->KeyPress(kGuiKeyEnter);
  Step(300);
  // Posting to the whole room needs an administrator.
  auto* t = dynamic_cast<ZGEntityNewsSceneType*>(news->GetType());
  // After posting the focus is still on the message, the last field, so one more Tab wraps round
  // to the addressee.
  ASSERT_EQ(news->Focus(), ZGEntityNewsScene::kFocusMessage);
  uiA_->scene->KeyPress('\t');
  ASSERT_EQ(news->Focus(), ZGEntityNewsScene::kFocusTo);
  // Set directly because the field still holds "Bob" and typing might add to it.
  t->toTxt->instance->SetString(kPropText, "All");
  uiA_->scene->KeyPress('\t');
  Type(*uiA_, "Hello all");
  uiA_->scene->KeyPress('\t');
  Type(*uiA_, "Welcome");
  uiA_->scene->KeyPress(kGuiKeyEnter);
  Step(300);
  EXPECT_EQ(uiA_->TopMessage(),
            "Error Posting News!\r\n\r\nOnly Administrators can post news to the game room.");
  // Bob opens his news and finds the message.
  uiB_->scene->KeyPress('n');
  Step(300);
  auto* inbox = uiB_->Top<ZGEntityNewsScene>();
  ASSERT_NE(inbox, nullptr);
  // One message and not two: the refused post to everybody did not arrive.
  EXPECT_EQ(inbox->ListedCount(), 1u);
  auto* bt = dynamic_cast<ZGEntityNewsSceneType*>(inbox->GetType());
  // The subject is shown as the first line of the body, above the message.
  EXPECT_EQ(LobbyUi::Text(bt->bodyText), "Rematch\r\nTomorrow at eight?");
}

}  // namespace
