#include <gtest/gtest.h>

#include <filesystem>

#include "gameroom/EngineTestSupport.h"

// A room whose file cannot be written says so instead of answering "created" or "posted".
namespace {

using roomtest::Peer;

class FullDiskTest : public roomtest::TwoPlayerRoomTest {
 protected:
  std::string RoomFile() {
    return net_.Folder() / ("server/GameRooms/" + std::string(roomtest::kRoomGuidText) + ".cvl");
  }
  // The room file can no longer be replaced, as on a full disk; and again.
  void BreakDisk() {
    std::filesystem::remove(RoomFile());
    std::filesystem::create_directory(RoomFile());
  }
  void MendDisk() { std::filesystem::remove(RoomFile()); }
};

TEST_F(FullDiskTest, NewPlayersAndPostsAreRefusedWhileTheRoomCannotBeSaved) {
  BreakDisk();
  Peer& c = net_.AddConnectedClient();
  c->SendLogin(roomtest::RoomGuid(), "Carol", "c", c.code, lobby::kProtocolVersion, true, false);
  net_.Run(300);
  EXPECT_TRUE(
      c.ui.SawBox("Login Carol failed\r\nServer error: the game room cannot save new "
                  "players now."));
  EXPECT_EQ(Room().FindPlayerByName("Carol"), nullptr);
  (*a_)->PostNews("Bob", "subject", "body");
  net_.Run(300);
  EXPECT_TRUE(a_->ui.SawBox(
      "Error Posting News!\r\n\r\nServer error: the game room cannot save news now."));
  EXPECT_TRUE(Room().FindPlayerByName("Bob")->news.empty());

  MendDisk();
  c->SendLogin(roomtest::RoomGuid(), "Carol", "c", c.code, lobby::kProtocolVersion, true, false);
  net_.Run(300);
  EXPECT_EQ(c->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
  (*a_)->PostNews("Bob", "subject", "body");
  net_.Run(300);
  EXPECT_EQ(Room().FindPlayerByName("Bob")->news.size(), 1u);
}

}  // namespace
