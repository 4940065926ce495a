// The room chooser, finder and editor over the shipped definitions: the merged list, its
// rows and details, the buttons per kind of room, deleting, searching again, the answers a
// search takes, and the editor's two ways of saving.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "entity/ZGEntityRegistry.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gameroom/LobbyNames.h"
#include "gameroom/LobbyProtocol.h"
#include "gameroom/ZGLobby.h"
#include "gameroom/ZGLobbyCallback.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogScene.h"
#include "gui/ZGGuiPrototypes.h"
#include "net/ZGRoomList.h"
#include "screens/RoomChooserList.h"
#include "screens/ScreenPrototypes.h"
#include "screens/ZGEntityChangeLobbyScene.h"
#include "screens/ZGEntityCreateLobbyScene.h"
#include "screens/ZGEntityFindLobbyScene.h"
#include "support/ScriptedHttpServer.h"
#include "support/ShippedData.h"

namespace {

// ---- rows and details ------------------------------------------------------------------

std::unique_ptr<RoomListEntry> Entry(const std::string& guid, const std::string& name) {
  // The addresses, notes and player counts keep their defaults, so a test sets just the fields it
  // is about.
  auto entry = std::make_unique<RoomListEntry>();
  StringToGuid(guid, entry->guid);
  entry->name = name;
  entry->location = "Lyon";
  return entry;
}

// A row has fixed columns: two icon characters, the name from column 2, the location from column
// 32 and the players from column 49.
TEST(RoomChooserRows, LongNameIsShortenedInsideItsColumn) {
  auto entry = Entry("00000000-0000-0000-0000-000000000001", std::string(40, 'N'));
  entry->internetAddress = "10.0.0.1";
  const std::string row = RoomChooserList::RowText(*entry);
  // Two icon characters, 28 of the name, a blank and a period: the cut at column 32.
  EXPECT_EQ(row.substr(2, 30), std::string(28, 'N') + " .");
  EXPECT_EQ(row.substr(32, 4), "Lyon");
  // The cast is needed where char is signed, as 222 would otherwise compare as -34.
  EXPECT_EQ(static_cast<unsigned char>(row[0]), 222);
}

// The name fills columns 2 to 32, one more than its 30 places. It is not shortened with a period;
// the location is written over its last character, so the "z" gives way to the "L" of "Lyon".
TEST(RoomChooserRows, NameOf31LosesItsLastCharacterToTheColumn) {
  const std::string name = std::string(30, 'a') + "z";
  const std::string row =
      RoomChooserList::RowText(*Entry("00000000-0000-0000-0000-000000000001", name));
  EXPECT_EQ(row.substr(2, 30), std::string(30, 'a'));
  EXPECT_EQ(row[32], 'L');
}

// A room hosted here shows "N/A" even though its total is 9. Other rooms show the total first and
// then those online. The first character changes for a hosted room, the second for one with a
// local address.
TEST(RoomChooserRows, PlayersAndIconsByKind) {
  auto here = Entry("00000000-0000-0000-0000-000000000001", "Here");
  here->hostedHere = true;
  here->totalPlayers = 9;
  EXPECT_EQ(RoomChooserList::RowText(*here).substr(49), "   N/A");
  EXPECT_EQ(static_cast<unsigned char>(RoomChooserList::RowText(*here)[0]), 220);
  auto lan = Entry("00000000-0000-0000-0000-000000000002", "Lan");
  lan->localAddress = "192.168.1.9";
  lan->totalPlayers = 12;
  lan->onlinePlayers = 3;
  EXPECT_EQ(RoomChooserList::RowText(*lan).substr(49), "12 / 3");
  EXPECT_EQ(static_cast<unsigned char>(RoomChooserList::RowText(*lan)[1]), 225);
  // With no entry the labels are still there, each without a value.
  EXPECT_EQ(RoomChooserList::DetailsText(nullptr), "Name:\r\nLocation:\r\nNotes:\r\n\r\n");
}

// Add() returns true for a new guid and false when it merges into the listed entry. The later
// report replaces the name and adds its own address, while the local address, the notes and the
// online count of the first report stay.
TEST(RoomChooserRows, SameGuidMergesAndKeepsNotesAndOnlinePlayers) {
  RoomChooserList list;
  auto lan = Entry("00000000-0000-0000-0000-000000000007", "Hall");
  lan->localAddress = "192.168.1.9";
  lan->localPort = 25121;
  lan->notes = "from the room";
  lan->onlinePlayers = 4;
  EXPECT_TRUE(list.Add(std::move(lan)));
  auto internet = Entry("00000000-0000-0000-0000-000000000007", "Hall renamed");
  internet->internetAddress = "203.0.113.5";
  internet->internetPort = 25122;
  internet->notes = "from the master";
  internet->onlinePlayers = 1;
  internet->totalPlayers = 30;
  EXPECT_FALSE(list.Add(std::move(internet)));
  ASSERT_EQ(list.Entries().size(), 1u);
  const RoomListEntry& merged = *list.Entries()[0];
  EXPECT_EQ(merged.name, "Hall renamed");
  EXPECT_EQ(merged.localAddress, "192.168.1.9");
  EXPECT_EQ(merged.internetAddress, "203.0.113.5");
  EXPECT_EQ(merged.internetPort, 25122);
  EXPECT_EQ(merged.notes, "from the room");
  EXPECT_EQ(merged.onlinePlayers, 4u);
  EXPECT_EQ(merged.totalPlayers, 30u);
  // With both addresses known, the details name the LAN connection.
  EXPECT_NE(RoomChooserList::DetailsText(&merged).find("Connection: LAN"), std::string::npos);
}

TEST(RoomChooserRows, MergedRowNeverListsFewerPlayersThanOnline) {
  // The merged total is the new total, raised to the listed online count if it is lower. In the
  // second case the new total 3 is above the 2 online and stands, although 5 was listed; in the
  // first, 0 is raised to 1.
  const struct {
    uint32_t listedTotal, listedOnline, newTotal, newOnline;
    const char* players;
  } cases[] = {
      {1, 1, 0, 0, "1 / 1"},  // the room's own answer, then the master's older report
      {5, 2, 3, 1, "3 / 2"},  // a smaller total still holds those online
      {2, 1, 7, 3, "7 / 1"},  // a larger total is taken as it stands
      {0, 0, 4, 2, "4 / 0"},  // online keeps its value
  };
  for (const auto& c : cases) {
    RoomChooserList list;
    auto first = Entry("00000000-0000-0000-0000-000000000009", "Hall");
    first->localAddress = "192.168.1.9";
    first->totalPlayers = c.listedTotal;
    first->onlinePlayers = c.listedOnline;
    ASSERT_TRUE(list.Add(std::move(first)));
    auto second = Entry("00000000-0000-0000-0000-000000000009", "Hall");
    second->internetAddress = "203.0.113.5";
    second->totalPlayers = c.newTotal;
    second->onlinePlayers = c.newOnline;
    EXPECT_FALSE(list.Add(std::move(second)));
    EXPECT_EQ(RoomChooserList::RowText(*list.Entries()[0]).substr(49), c.players)
        << c.listedTotal << "/" << c.listedOnline << " then " << c.newTotal << "/" << c.newOnline;
  }
}

// ---- the scenes over the shipped definitions -------------------------------------------

class RoomDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path data = std::filesystem::path(CORVENT_BINARY_DIR) / "data";
    // The dialogs are built from the shipped definitions, so without the data there is nothing to
    // test.
    if (!std::filesystem::exists(data / "common.zga")) GTEST_SKIP() << "no data folder";
    MountShippedData(files_, data);
    ZGScreenDescription description;
    screen_.Create(description, "Corvent");
    ZGEntityServices services;
    services.screen = &screen_;
    services.resourceCache = &cache_;
    services.fileSystem = &files_;
    registry_ = std::make_unique<ZGEntityRegistry>(services);
    RegisterGuiPrototypes(*registry_);
    RegisterScreenPrototypes(*registry_);
    registry_->LoadDefinitions();
    // An ordinary scene serves as the host: the dialogs are added to it, and its Think() drives
    // them.
    owner_ = registry_->Create<ZGEntity2DScene>({"ZGGallery", "gallery"}, kKindScene);
    ASSERT_TRUE(owner_);
    // Process id and test name together give each test a folder of its own, so the room files of
    // one test do not turn up in the list of another.
    folder_ = std::filesystem::temp_directory_path() /
              ("corvent-rooms-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    // The owner scene holds the open dialogs, so it goes before the registry they were created
    // from.
    owner_.reset();
    registry_.reset();
    std::filesystem::remove_all(folder_);
  }

  // Opens a dialog on the owner scene and hands back its scene.
  template <class Scene>
  Scene* Open(const std::string& dialog, int32_t id, ZGEntityDialogBox** box = nullptr) {
    auto made = registry_->Create<ZGEntityDialogBox>({"ZGDialogScene", dialog}, kKindDialogScene);
    if (!made) return nullptr;
    // Both raw pointers are taken before the move, because made is empty after AddDialog(). The
    // owner scene keeps the dialog, so the caller only borrows the box and the scene.
    auto* host = dynamic_cast<ZGEntityDialogScene*>(made.get());
    if (box) *box = made.get();
    owner_->AddDialog(id, std::move(made), {}, nullptr, true);
    // Null when the dialog holds a scene of another class, which the callers check or rely on not
    // happening.
    return host ? dynamic_cast<Scene*>(host->GetScene()) : nullptr;
  }

  // Sets the folder and the master host before any frame has run. The first Think() starts a
  // search, which would otherwise use the defaults.
  ZGEntityChangeLobbyScene* OpenChooser(ZGEntityDialogBox** box = nullptr) {
    auto* chooser = Open<ZGEntityChangeLobbyScene>("changelobbybox", 5, box);
    if (chooser) {
      chooser->SetEngine(nullptr);
      chooser->SetRoomFolder(folder_.string() + "/");
      // Nothing listens here: the master request fails at once.
      chooser->SetMasterHost("127.0.0.1:1");
    }
    return chooser;
  }

  // Writes a room file the chooser takes as its own: the server option is set and the host key is
  // computed from the same name and guid that the room carries.
  void WriteHostedRoom(const std::string& guid, const std::string& name,
                       const std::string& notes = "") {
    ZGLobby::Options options;
    options.folder = folder_.string();
    options.server = true;
    ZGGuid id;
    StringToGuid(guid, id);
    ZGLobby room(id, name, std::move(options));
    room.hostKey = lobbynames::ComputeHostKey(name, id);
    room.notes = notes;
    // A failure here ends this helper only; the calling test goes on.
    ASSERT_TRUE(room.SaveRoomFile());
  }

  // Gives null both for an entry the definition lacks and for one without an instance, so a test
  // can check either with one call.
  static ZGEntity2DGUIElement* Element(ZGSceneEntry* entry) {
    return entry && entry->instance ? entry->instance.get() : nullptr;
  }
  static ZGEntityChangeLobbySceneType* TypeOf(ZGEntityChangeLobbyScene* chooser) {
    return dynamic_cast<ZGEntityChangeLobbySceneType*>(chooser->GetType());
  }
  // Middle of the element in the coordinates that MouseUp() takes. The entry must have an
  // instance, as this is not checked.
  static ZGPoint Centre(ZGSceneEntry* entry) {
    ZGRect rect;
    entry->instance->GetRect(rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  static std::string Text(ZGSceneEntry* entry) {
    std::string text;
    entry->instance->GetString(kPropGetText, text);
    return text;
  }

  static std::string MasterLine(const std::string& guid, const std::string& name,
                                const std::string& address) {
    // The result is a complete list with one room, so it starts with the header "success,1,\n"
    // before the line of the room.
    ZGListedRoom room;
    StringToGuid(guid, room.guid);
    room.name = name;
    room.address = address;
    room.port = 25121;
    room.totalPlayers = 7;
    room.onlinePlayers = 2;
    return FormatRoomList({room});
  }

  ZGFileSystem files_;
  ZGMemoryScreen2D screen_;
  // Built from the addresses of screen_ and files_, which are therefore declared above it.
  ZGResourceCache cache_{&screen_, &files_, nullptr};
  std::unique_ptr<ZGEntityRegistry> registry_;
  std::unique_ptr<ZGEntity2DScene> owner_;
  std::filesystem::path folder_;
};

// Three different guids. Entries merge by guid, so using one of them twice stands for the same
// room.
constexpr const char* kHere = "11111111-1111-1111-1111-111111111111";
constexpr const char* kOther = "22222222-2222-2222-2222-222222222222";
constexpr const char* kThird = "33333333-3333-3333-3333-333333333333";

TEST_F(RoomDialogs, RoomFoundLocallyAndOnTheMasterIsListedOnceWithBothAddresses) {
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  ASSERT_TRUE(chooser);
  auto lan = Entry(kOther, "Hall");
  lan->localAddress = "192.168.1.9";
  lan->localPort = 25121;
  chooser->AddRoomEntry(std::move(lan), true);
  // The master reports the guid that is already listed, so this call merges and adds no row.
  chooser->ParseRoomList(MasterLine(kOther, "Hall", "203.0.113.5"));
  ASSERT_EQ(chooser->Entries().Entries().size(), 1u);
  // The room is selected although nothing was clicked and no frame has run.
  const RoomListEntry* entry = chooser->SelectedEntry();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->localAddress, "192.168.1.9");
  EXPECT_EQ(entry->internetAddress, "203.0.113.5");
  // The list element is checked as well as the entries behind it, since the two are separate and
  // could disagree.
  uint32_t rows = 0;
  Element(TypeOf(chooser)->lobbyList)->GetUInt(kPropListCount, rows);
  EXPECT_EQ(rows, 1u);
  EXPECT_NE(Text(TypeOf(chooser)->detailsText).find("Connection: LAN"), std::string::npos);
}

TEST_F(RoomDialogs, HostedRoomShowsActivateAndIsTheOnlyKindToEditOrDelete) {
  WriteHostedRoom(kHere, "My Room");
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  ASSERT_TRUE(chooser);
  chooser->LoadSavedRooms();
  chooser->ParseRoomList(MasterLine(kOther, "Far Away", "203.0.113.5"));
  ZGEntityChangeLobbySceneType* t = TypeOf(chooser);
  // A frame has to pass after the selection changes before the buttons are read, here and after
  // the wheel below.
  owner_->Think(10);
  ASSERT_TRUE(chooser->SelectedEntry());
  EXPECT_TRUE(chooser->SelectedEntry()->hostedHere);
  EXPECT_TRUE(Element(t->activateButton)->IsVisible());
  EXPECT_FALSE(Element(t->okButton)->IsVisible());
  EXPECT_FALSE(Element(t->editButton)->IsDisabled());
  EXPECT_FALSE(Element(t->deleteButton)->IsDisabled());
  std::string row;
  Element(t->lobbyList)->SetUInt(kPropListSelect, 0);
  // The internet room: OK instead of Activate, no editing or deleting.
  chooser->MouseWheel(-120);
  // The wheel step of -120 moved the selection one row down, from the hosted room to the one of
  // the master.
  owner_->Think(10);
  ASSERT_TRUE(chooser->SelectedEntry());
  EXPECT_FALSE(chooser->SelectedEntry()->hostedHere);
  EXPECT_TRUE(Element(t->okButton)->IsVisible());
  EXPECT_FALSE(Element(t->activateButton)->IsVisible());
  EXPECT_TRUE(Element(t->editButton)->IsDisabled());
  EXPECT_TRUE(Element(t->deleteButton)->IsDisabled());
}

TEST_F(RoomDialogs, HostedRoomShowsTheNotesOfItsFile) {
  WriteHostedRoom(kHere, "My Room", "Evenings only");
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  ASSERT_TRUE(chooser);
  chooser->LoadSavedRooms();
  owner_->Think(10);
  ASSERT_TRUE(chooser->SelectedEntry());
  EXPECT_EQ(chooser->SelectedEntry()->notes, "Evenings only");
  // The line breaks are part of the search, so the notes must stand on a line of their own.
  EXPECT_NE(Text(TypeOf(chooser)->detailsText).find("\r\nNotes: Evenings only\r\n"),
            std::string::npos);
}

TEST_F(RoomDialogs, RoomFilesOfAnotherHostAreNotListed) {
  WriteHostedRoom(kHere, "Mine");
  {
    // This room is saved without the server option and without a host key, which makes it a
    // client's copy and not a room hosted here.
    ZGLobby::Options options;
    options.folder = folder_.string();
    ZGGuid id;
    StringToGuid(kOther, id);
    ZGLobby copy(id, "A client's copy", std::move(options));
    ASSERT_TRUE(copy.SaveRoomFile());
  }
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before the chooser reads the folder. The name is a valid one, so the content alone must rule
  // the file out.
  std::ofstream(folder_ / (std::string(kThird) + ".cvl")) << "not a room file";
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  chooser->LoadSavedRooms();
  ASSERT_EQ(chooser->Entries().Entries().size(), 1u);
  EXPECT_EQ(chooser->Entries().Entries()[0]->name, "Mine");
}

TEST_F(RoomDialogs, DeleteAsksAndActsOnTheRoomAskedAbout) {
  WriteHostedRoom(kHere, "First");
  WriteHostedRoom(kOther, "Second");
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  chooser->LoadSavedRooms();
  owner_->Think(10);
  ZGEntityChangeLobbySceneType* t = TypeOf(chooser);
  ASSERT_EQ(chooser->SelectedEntry()->name, "First");

  // No keeps the room.
  ASSERT_EQ(chooser->MouseUp(Centre(t->deleteButton), kMouseButtonLeft), 1);
  // The chooser itself is one of the two dialogs, and the question is the other.
  ASSERT_EQ(owner_->OpenDialogCount(), 2u);
  // The question was opened last, so it is at index 0.
  owner_->OpenDialog(0)->Close(kDialogNo);
  EXPECT_EQ(chooser->Entries().Entries().size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(folder_ / (std::string(kHere) + ".cvl")));

  // The selection moves while the question is open: Yes still deletes "First".
  chooser->MouseUp(Centre(t->deleteButton), kMouseButtonLeft);
  // Kept as a pointer so that this same question can be answered after the list and the selection
  // have changed.
  ZGEntityDialogBox* question = owner_->OpenDialog(0);
  // Added at the end of the list, so there are three rooms while the question is open.
  chooser->AddRoomEntry(Entry(kThird, "Newcomer"), true);
  chooser->MouseWheel(-120);
  ASSERT_EQ(chooser->SelectedEntry()->name, "Second");
  question->Close(kDialogYes);
  // "Second" and "Newcomer" remain. Deleting by the current selection would have removed "Second",
  // and the file checks below would fail.
  ASSERT_EQ(chooser->Entries().Entries().size(), 2u);
  EXPECT_EQ(chooser->Entries().Entries()[0]->name, "Second");
  EXPECT_FALSE(std::filesystem::exists(folder_ / (std::string(kHere) + ".cvl")));
  EXPECT_TRUE(std::filesystem::exists(folder_ / (std::string(kOther) + ".cvl")));
}

// Follows the search through its states: a frame starts it, a refresh during the search is
// ignored, and a refresh when idle sets kSearchRequested, which the next frame turns into
// kSearching.
TEST_F(RoomDialogs, RefreshWaitsForTheSearchAndSearchingAgainAddsNoDuplicates) {
  WriteHostedRoom(kHere, "Mine");
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  ZGEntityChangeLobbySceneType* t = TypeOf(chooser);
  owner_->Think(10);  // the first search starts
  EXPECT_EQ(chooser->GetSearchState(), ZGEntityChangeLobbyScene::kSearching);
  chooser->MouseUp(Centre(t->refreshButton), kMouseButtonLeft);
  EXPECT_EQ(chooser->GetSearchState(), ZGEntityChangeLobbyScene::kSearching);
  // The request runs on a real socket, so each round also sleeps for 2 ms. The limit of 500 rounds
  // keeps the test from hanging if the search never ends.
  for (int i = 0; i < 500 && chooser->GetSearchState() != ZGEntityChangeLobbyScene::kIdle; ++i) {
    owner_->Think(10);
    usleep(2000);
  }
  ASSERT_EQ(chooser->GetSearchState(), ZGEntityChangeLobbyScene::kIdle);
  // Port 1 refuses the request, so the search ends with this message, whose dialog has to be
  // closed before the buttons of the chooser can be used again.
  EXPECT_NE(chooser->LastMessage().find("Error connecting to Master Server"), std::string::npos);
  while (owner_->OpenDialogCount() > 1) owner_->OpenDialog(0)->Close(kDialogOK);
  chooser->MouseUp(Centre(t->refreshButton), kMouseButtonLeft);
  EXPECT_EQ(chooser->GetSearchState(), ZGEntityChangeLobbyScene::kSearchRequested);
  owner_->Think(10);
  EXPECT_EQ(chooser->GetSearchState(), ZGEntityChangeLobbyScene::kSearching);
  // LoadSavedRooms() is not called in this test, so the room came from the searches themselves;
  // the second search found it again and merged it.
  EXPECT_EQ(chooser->Entries().Entries().size(), 1u);
}

TEST_F(RoomDialogs, MasterListOfFiveThousandRoomsIsReadWhole) {
  // Far more than the request holds for its reader at a time (about 128 KB).
  std::vector<ZGListedRoom> rooms(5000);
  // Every room needs its own guid or the list would merge them. The counter goes into the first
  // eight hex digits, from 00000001 to 00001388 for room 5000.
  for (size_t i = 0; i < rooms.size(); ++i) {
    char guid[64];
    std::snprintf(guid, sizeof guid, "%08zX-0000-4000-8000-000000000000", i + 1);
    StringToGuid(guid, rooms[i].guid);
    rooms[i].name = "Room " + std::to_string(i + 1);
    rooms[i].location = "Somewhere far away";
    rooms[i].notes = "Open to everyone who likes a fast game";
    rooms[i].address = "203.0.113.7";
    rooms[i].port = 25121;
    rooms[i].totalPlayers = 9;
    rooms[i].onlinePlayers = 3;
  }
  const std::string body = FormatRoomList(rooms);
  // Makes sure the list is longer than 262144 bytes, twice the amount held at a time, so the
  // reading has to go on in several parts.
  ASSERT_GT(body.size(), 2u * 0x20000);
  httptest::ScriptedServer master(
      httptest::ScriptedServer::Mode::kAnswer,
      "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  ASSERT_TRUE(chooser);
  // Replaces the address set by OpenChooser(), and must do so before the first frame starts the
  // search.
  chooser->SetMasterHost("127.0.0.1:" + std::to_string(master.Port()));
  // Frames of 1 ms: the search's own 30 s limit stays far off however slow the machine.
  owner_->Think(1);
  // At most 20000 frames of 1 ms pass, which is 20 of the 30 seconds on the search's clock.
  for (int i = 0; i < 20000 && chooser->GetSearchState() != ZGEntityChangeLobbyScene::kIdle; ++i) {
    owner_->Think(1);
    usleep(1000);
  }
  // An empty message means that the search ended without reporting an error.
  EXPECT_EQ(chooser->LastMessage(), "");
  ASSERT_EQ(chooser->Entries().Entries().size(), 5000u);
  uint32_t rows = 0;
  Element(TypeOf(chooser)->lobbyList)->GetUInt(kPropListCount, rows);
  EXPECT_EQ(rows, 5000u);
}

// A failure reply puts one message row in the list element. A later good list replaces that row,
// and a broken line in it costs only that line.
TEST_F(RoomDialogs, BadListShowsItsMessageAsTheOnlyRow) {
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  chooser->ParseRoomList("failure,0,\n");
  ZGEntity2DGUIElement* list = Element(TypeOf(chooser)->lobbyList);
  uint32_t rows = 0;
  list->GetUInt(kPropListCount, rows);
  EXPECT_EQ(rows, 1u);
  std::string row;
  list->GetString(kPropListSelectText, row);
  // substr(11) drops the 11 characters of "success,1,\n", so the line of the room can follow a
  // header that announces two rooms. The second line is cut short and must be skipped.
  chooser->ParseRoomList("success,2,\n" + MasterLine(kOther, "Whole", "10.0.0.1").substr(11) +
                         "cut short\n");
  EXPECT_EQ(chooser->Entries().Entries().size(), 1u);
  // Still one row, but now it is the room: the message row is gone.
  list->GetUInt(kPropListCount, rows);
  EXPECT_EQ(rows, 1u);
}

// Builds the answer a room sends to a query. The fields must be added in this order, as the reader
// takes them one after another; the key comes last.
LobbyMessage RoomAnswer(const std::string& guid, const std::string& name, uint32_t key) {
  LobbyMessage answer(lobbymsg::kRoomAnswer, lobbymsg::kList);
  ZGGuid id;
  StringToGuid(guid, id);
  answer.Guid(id).Text(name).Text("Lyon").Text("notes").Id(5).Id(1).Id(key);
  return answer;
}

// An answer counts only if it carries the key of this engine and arrives either in the time window
// after a search or from the address the finder asked.
TEST_F(RoomDialogs, RoomAnswersAreTakenOnlyForOurOwnQueries) {
  ZGLobbyCallback engine;
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  chooser->SetEngine(&engine);
  double now = 1000;
  // The clock reads now through a reference, so raising the variable moves time on without
  // waiting.
  chooser->SetAnswerClock([&now] { return now; });
  // The address is written as one number with the first part highest: 0x0A000005 is 10.0.0.5.
  const ZGNetAddress room{0x0A000005u, 25121};
  // No search has sent a query yet: an answer out of the blue is dropped.
  LobbyMessage early = RoomAnswer(kOther, "Unasked", engine.RoomKey());
  // The key is right here, so it is the missing search alone that makes the chooser drop it.
  engine.ProcessOutOfBand(room, early.Data(), early.Length());
  EXPECT_EQ(chooser->Entries().Entries().size(), 0u);
  // While the search listens, answers with our key are taken; another game's key is not.
  owner_->Think(10);
  // Flipping the lowest bit gives a key that is certain to differ from ours.
  LobbyMessage other = RoomAnswer(kThird, "Other game", engine.RoomKey() ^ 1);
  engine.ProcessOutOfBand(room, other.Data(), other.Length());
  LobbyMessage good = RoomAnswer(kOther, "Asked", engine.RoomKey());
  engine.ProcessOutOfBand(room, good.Data(), good.Length());
  ASSERT_EQ(chooser->Entries().Entries().size(), 1u);
  // The message holds no address, so this one was taken from the sender.
  EXPECT_EQ(chooser->Entries().Entries()[0]->localAddress, "10.0.0.5");
  // Long after the search: only the address the finder asked is heard.
  now += ZGEntityChangeLobbyScene::kLocalAnswerWindowMs + 1;
  chooser->StartFindCountdown(0x0A000009u, 25121);
  LobbyMessage stranger = RoomAnswer(kThird, "Stranger", engine.RoomKey());
  engine.ProcessOutOfBand(room, stranger.Data(), stranger.Length());
  EXPECT_EQ(chooser->Entries().Entries().size(), 1u);
  LobbyMessage found = RoomAnswer(kThird, "Found", engine.RoomKey());
  engine.ProcessOutOfBand({0x0A000009u, 25121}, found.Data(), found.Length());
  EXPECT_EQ(chooser->Entries().Entries().size(), 2u);
  // The answer ends the wait at once, so the message about a room not found cannot follow.
  EXPECT_EQ(chooser->FindCountdown(), 0.0f);
  EXPECT_EQ(chooser->LastMessage(), "Game Room 'Found'\r\n found at 10.0.0.9");
  // The engine is a local and is gone before TearDown() destroys the chooser, so the chooser must
  // let go of it here.
  chooser->SetEngine(nullptr);
}

TEST_F(RoomDialogs, FinderCountdownEndsWithItsMessage) {
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  owner_->Think(10);
  chooser->StartFindCountdown(0x0A000009u, 25121);
  // After 5000 ms the wait is still on. The next frame brings it to 10001 ms, and that ends it
  // with the message.
  owner_->Think(5000);
  EXPECT_EQ(Text(TypeOf(chooser)->statusText), "Status: Finding Game Room ...");
  owner_->Think(5001);
  EXPECT_EQ(chooser->LastMessage(), "Corvent could not find a Game Room at the given address");
}

TEST_F(RoomDialogs, FinderRefusesAnUnknownHostAndStaysOpen) {
  ZGEntityDialogBox* box = nullptr;
  auto* finder = Open<ZGEntityFindLobbyScene>("findlobbybox", 21, &box);
  ASSERT_TRUE(finder);
  finder->SetEngine(nullptr);
  // Names under .invalid are reserved and never resolve, so the lookup fails on any network.
  finder->SetAddress("no-such-host.invalid", "25121");
  EXPECT_FALSE(finder->SendQuery());
  EXPECT_EQ(finder->LastMessage(), "Could not find server 'no-such-host.invalid'");
  // A result of 0 means the box has not been closed, so the address can be corrected.
  EXPECT_EQ(box->GetResult(), 0);
}

// Neither dialog is handed to the other: the finder reaches the chooser that is open on the same
// owner scene.
TEST_F(RoomDialogs, FinderQueryStartsTheChoosersWait) {
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  ZGEntityDialogBox* box = nullptr;
  auto* finder = Open<ZGEntityFindLobbyScene>("findlobbybox", 21, &box);
  finder->SetEngine(nullptr);
  finder->SetAddress("127.0.0.1", "25130");
  EXPECT_TRUE(finder->SendQuery());
  EXPECT_EQ(box->GetResult(), ZGEntityFindLobbyScene::kQuerySent);
  // No frame has run since the query, so the whole waiting time is still left.
  EXPECT_EQ(chooser->FindCountdown(), ZGEntityChangeLobbyScene::kFindWaitMs);
}

TEST_F(RoomDialogs, FinderTabMovesBetweenItsFields) {
  auto* finder = Open<ZGEntityFindLobbyScene>("findlobbybox", 21);
  // Both fields are emptied first, so what is read at the end is exactly what was typed.
  finder->SetAddress("", "");
  finder->KeyPress('a');
  // 9 is Tab. The keys go to the address field before it and to the port field after it.
  finder->KeyPress(9);
  finder->KeyPress('7');
  EXPECT_EQ(finder->Address(), "a");
  EXPECT_EQ(finder->Port(), "7");
}

// A missing or misspelt entry in the definitions would leave a null pointer or an entry without an
// instance. All three dialogs are checked, and they stay open together on the owner scene.
TEST_F(RoomDialogs, ShippedDialogsHaveEveryElementTheyUse) {
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  ASSERT_TRUE(chooser);
  ZGEntityChangeLobbySceneType* c = TypeOf(chooser);
  for (ZGSceneEntry* entry : {c->lobbyList, c->okButton, c->activateButton, c->findButton,
                              c->refreshButton, c->createButton, c->cancelButton, c->editButton,
                              c->deleteButton, c->detailsText, c->statusText}) {
    EXPECT_TRUE(Element(entry));
  }
  auto* finder = Open<ZGEntityFindLobbyScene>("findlobbybox", 21);
  ASSERT_TRUE(finder);
  auto* f = dynamic_cast<ZGEntityFindLobbySceneType*>(finder->GetType());
  for (ZGSceneEntry* entry :
       {f->addressText, f->addressBox, f->portText, f->portBox, f->okButton, f->cancelButton}) {
    EXPECT_TRUE(Element(entry));
  }
  // A kind includes its base kinds: the finder also answers as a scene, while the chooser below
  // must not answer as a finder.
  EXPECT_TRUE(f->IsA(kKindRoomFinder) && f->IsA(kKindScene));
  auto* editor = Open<ZGEntityCreateLobbyScene>("createlobbybox", 7);
  ASSERT_TRUE(editor);
  auto* e = dynamic_cast<ZGEntityCreateLobbySceneType*>(editor->GetType());
  for (ZGSceneEntry* entry :
       {e->nameText, e->locationText, e->notesText, e->nameBox, e->locationBox, e->notesBox,
        e->publicToggle, e->okButton, e->cancelButton}) {
    EXPECT_TRUE(Element(entry));
  }
  EXPECT_TRUE(c->IsA(kKindRoomChooser) && !c->IsA(kKindRoomFinder));
}

class RoomEditorTest : public RoomDialogs {
 protected:
  // The room is set before the fields are refreshed, because RefreshFields() copies its values
  // into them. For a new room the fields are left as the dialog made them.
  ZGEntityCreateLobbyScene* OpenEditor(bool edit, ZGLobby* room, ZGEntityDialogBox** box) {
    auto* editor = Open<ZGEntityCreateLobbyScene>("createlobbybox", 7, box);
    if (!editor) return nullptr;
    editor->SetRoom(room);
    editor->SetEditMode(edit);
    if (edit) editor->RefreshFields();
    return editor;
  }
  void Type(ZGEntityCreateLobbyScene* editor, const std::string& text) {
    // The cast keeps characters above 127 from turning into negative key codes.
    for (char c : text) editor->KeyPress(static_cast<unsigned char>(c));
  }
};

// Enter in edit mode saves the location but drops the typed "X", so a room is not renamed by
// accident. The blanks around " Paris " are trimmed.
TEST_F(RoomEditorTest, EnterInEditModeKeepsTheName) {
  ZGLobby room(ZGGuid{}, "Old Name", ZGLobby::Options{});
  ZGEntityDialogBox* box = nullptr;
  ZGEntityCreateLobbyScene* editor = OpenEditor(true, &room, &box);
  ASSERT_TRUE(editor);
  Type(editor, "X");
  editor->KeyPress(9);
  Type(editor, " Paris ");
  editor->KeyPress(13);
  EXPECT_EQ(box->GetResult(), ZGEntityCreateLobbyScene::kSavedEdit);
  EXPECT_EQ(room.name, "Old Name");
  EXPECT_EQ(room.location, "Paris");
}

// In contrast to Enter, a click on OK does take the name. Typing starts at the end of the filled
// field, which turns "Old Name" into "Old Name!".
TEST_F(RoomEditorTest, OkTakesTheTypedName) {
  ZGLobby room(ZGGuid{}, "Old Name", ZGLobby::Options{});
  ZGEntityDialogBox* box = nullptr;
  ZGEntityCreateLobbyScene* editor = OpenEditor(true, &room, &box);
  Type(editor, "!");
  owner_->Think(10);
  auto* t = dynamic_cast<ZGEntityCreateLobbySceneType*>(editor->GetType());
  EXPECT_EQ(editor->MouseUp(Centre(t->okButton), kMouseButtonLeft), 1);
  EXPECT_EQ(box->GetResult(), ZGEntityCreateLobbyScene::kSavedEdit);
  EXPECT_EQ(room.name, "Old Name!");
}

// Enter on a name of one character is handled, as the 1 returned shows, but it sets a message and
// leaves the box open with result 0. Escape then closes it with the result for a cancelled new
// room.
TEST_F(RoomEditorTest, OneLetterNameIsRefusedAndTheDialogStays) {
  ZGLobby room(ZGGuid{}, "", ZGLobby::Options{});
  ZGEntityDialogBox* box = nullptr;
  ZGEntityCreateLobbyScene* editor = OpenEditor(false, &room, &box);
  Type(editor, "Q");
  EXPECT_EQ(editor->KeyPress(13), 1);
  EXPECT_EQ(editor->LastMessage(), "Name must be at least 2 characters long.");
  EXPECT_EQ(box->GetResult(), 0);
  editor->KeyPress(27);
  EXPECT_EQ(box->GetResult(), ZGEntityCreateLobbyScene::kCancelledNew);
}

TEST_F(RoomEditorTest, PublicFlagFollowsTheToggle) {
  ZGLobby room(ZGGuid{}, "Club", ZGLobby::Options{});
  room.isPublic = true;
  ZGEntityDialogBox* box = nullptr;
  ZGEntityCreateLobbyScene* editor = OpenEditor(true, &room, &box);
  auto* t = dynamic_cast<ZGEntityCreateLobbySceneType*>(editor->GetType());
  uint32_t state = 0;
  // RefreshFields() has copied the flag of the room into the toggle.
  t->publicToggle->instance->GetUInt(kPropToggleState, state);
  EXPECT_EQ(state, 1u);
  t->publicToggle->instance->SetUInt(kPropToggleState, 0);
  // Enter saves the flag even though, in edit mode, it leaves the name alone.
  editor->KeyPress(13);
  EXPECT_FALSE(room.isPublic);
}

}  // namespace
