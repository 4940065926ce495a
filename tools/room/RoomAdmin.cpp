// `corvent-room admin`: administrator rights and banned codes of a stopped room.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "RoomTool.h"
#include "gameroom/LobbyNames.h"
#include "gameroom/ZGLobby.h"
#include "settings/CVSettings.h"

int RunRoomAdmin(const RoomToolOptions& options, const std::vector<std::string>& words) {
  // These two take no argument, so they skip the word count below and extra words after them are
  // ignored. The other commands need exactly one argument.
  const bool single = !words.empty() && (words[0] == "list" || words[0] == "results");
  if (words.empty() || (!single && words.size() != 2)) {
    std::fprintf(stderr,
                 "corvent-room: admin needs grant NAME, revoke NAME, ban CODE, "
                 "unban CODE, list or results\n");
    return 2;
  }
  ZGGuid guid;
  // An empty option stands for the default lobby.
  if (!StringToGuid(options.guid.empty() ? kDefaultLobbyId : options.guid, guid)) {
    std::fprintf(stderr, "corvent-room: \"%s\" is not a GUID\n", options.guid.c_str());
    return 2;
  }
  const std::string folder = RoomFolderFor(options);
  const std::string guidText = GuidToString(guid);
  std::error_code ignored;
  // A failure here is left to the lock below: if the folder is unusable, the lock file can't be
  // opened and that error is the one reported.
  std::filesystem::create_directories(folder, ignored);
  // The name is built from the parsed GUID, not from the text typed. The lock lives until the
  // function returns, so loading, changing and saving all happen under it. That matters because a
  // running room could overwrite the change with its own state.
  RoomLock lock(folder + guidText + ".lock");
  if (!lock.Opened()) {
    std::fprintf(stderr, "corvent-room: cannot write the data folder %s: %s\n", folder.c_str(),
                 std::strerror(lock.OpenError()));
    return 2;
  }
  if (!lock.Held()) {
    std::fprintf(stderr, "corvent-room: room %s is running; stop it first\n", guidText.c_str());
    return 2;
  }
  ZGLobby::Options roomOptions;
  roomOptions.folder = folder;
  roomOptions.server = true;
  roomOptions.playerPrototype = std::make_unique<CVLobbyPlayer>();
  CVLobby room(guid, "", std::move(roomOptions));
  const int loaded = room.LoadRoomFile();
  // A damaged file ends every command, even the listings, before anything is written over it.
  if (loaded == ZGLobby::kCorrupted) {
    std::fprintf(stderr,
                 "corvent-room: the room file failed its checks (kept as %s); nothing "
                 "changed\n",
                 room.CorruptCopy().c_str());
    return 2;
  }
  const std::string& command = words[0];
  if (command == "results") {
    // The versus record of every player: wins, losses, quits and rank (-1 unranked).
    for (const auto& p : room.players)
      std::printf("%s\twins %d\tlosses %d\tquits %d\trank %d\n", p->name.c_str(), p->wins,
                  p->losses, p->quits, p->rank);
    return 0;
  }
  if (command == "list") {
    for (const auto& p : room.players) {
      std::printf("%d\t%s\t%s%s%s\n", p->id, p->name.c_str(), p->installationCode.c_str(),
                  p->HasRight(lobby::kRightAdministrator) ? "\tadministrator" : "",
                  p->IsDeleted() ? "\tdeleted" : "");
    }
    for (const auto& code : room.bannedCodes) std::printf("banned\t%s\n", code.c_str());
    return 0;
  }
  if (command == "grant" || command == "revoke") {
    // Rights belong to a player in the room file, so without one there's nobody to change. Bans
    // lack this check and can be set before the room has a file.
    if (loaded == ZGLobby::kMissing) {
      std::fprintf(stderr, "corvent-room: no room file for %s in %s\n", guidText.c_str(),
                   folder.c_str());
      return 2;
    }
    ZGLobbyPlayer* p = room.FindPlayerByName(words[1]);
    if (!p) {
      std::fprintf(stderr, "corvent-room: no player named %s\n", words[1].c_str());
      return 1;
    }
    if (command == "grant") {
      // Sets or clears the one bit, leaving the player's other rights as they were.
      p->rights |= lobby::kRightAdministrator;
    } else {
      p->rights &= ~lobby::kRightAdministrator;
    }
    // Goes up even when the player already had, or already lacked, the right.
    ++p->updateCount;
    if (!room.SaveRoomFile()) {
      std::fprintf(stderr, "corvent-room: cannot write the room file\n");
      return 2;
    }
    std::printf("%s: administrator %s\n", p->name.c_str(),
                command == "grant" ? "granted" : "revoked");
    return 0;
  }
  if (command == "ban" || command == "unban") {
    std::string code;
    // The normalized form is what gets banned, unbanned and printed, so a code is found again
    // however it was typed.
    if (!lobbynames::NormalizeInstallationCode(words[1], code)) {
      std::fprintf(stderr, "corvent-room: an installation code is 15 letters or digits\n");
      return 2;
    }
    if (command == "ban") {
      room.BanCode(code);
    } else {
      room.UnbanCode(code);
    }
    // Bans have a file of their own: the whole list is written there and the room file isn't
    // saved.
    if (!WriteBanFile(room.FilePath(".ban"), room.bannedCodes)) {
      std::fprintf(stderr, "corvent-room: cannot write the ban file\n");
      return 2;
    }
    std::printf("%s %s\n", code.c_str(), command == "ban" ? "banned" : "unbanned");
    return 0;
  }
  // Reached by an unknown word with one argument, such as "kick NAME". An unknown word alone was
  // refused at the top.
  std::fprintf(stderr, "corvent-room: unknown admin command %s\n", command.c_str());
  return 2;
}
