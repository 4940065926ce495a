/*
 * Prepares lobby tests by having MakeRoom build a CVLobby whose players come from a CVLobbyPlayer
 * prototype, and AddPlayer ask that room for a player, fill in its record and hand it back.
 */
#pragma once
// Rooms in temporary folders with the cheapest password hashing.
#include <memory>
#include <string>

#include "files/TempFolder.h"
#include "gameroom/ZGLobby.h"
#include "util/Guid.h"

namespace roomtest {

inline ZGGuid TestGuid() {
  ZGGuid g;
  StringToGuid("11223344-5566-7788-99AA-BBCCDDEEFF00", g);
  return g;
}

inline std::unique_ptr<CVLobby> MakeRoom(const std::string& folder, bool server = true,
                                         const ZGGuid& guid = TestGuid()) {
  ZGLobby::Options options;
  options.folder = folder;
  options.server = server;
  options.passwordCost = ZGPasswordCost::Minimal();
  options.playerPrototype = std::make_unique<CVLobbyPlayer>();
  return std::make_unique<CVLobby>(guid, "Test Room", std::move(options));
}

inline ZGLobbyPlayer* AddPlayer(ZGLobby& room, const std::string& name, int wins = 0,
                                int losses = 0, int quits = 0,
                                const std::string& code = "ABCDEFGHIJKLMNO") {
  auto p = room.MakePlayer();
  p->name = name;
  p->installationCode = code;
  p->wins = wins;
  p->losses = losses;
  p->quits = quits;
  // The plain password follows the name letter for letter: Bob gets pw-Bob, not pw-bob.
  room.HashForStorage("pw-" + name, p->password);
  // Ownership moves to the room, so the caller must not delete the returned pointer.
  return room.AddPlayer(std::move(p));
}

}  // namespace roomtest
