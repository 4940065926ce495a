// The in-game and hosted-game messages on both sides: a room server with a running game
// between the players on connections 0 and 1, or a client playing that game (its play
// engine running between messages). Nothing reaches a real network.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "gameplay/CVGameplayNet.h"
#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"
#include "net/ZGSimulatedNetwork.h"
#include "os/Clock.h"

namespace {

// A set of two boards sized by the geometry of version 7, so the cell array, the column loop and
// the game agree on the same dimensions.
std::unique_ptr<CVBoardSet> FuzzSet() {
  auto set = std::make_unique<CVBoardSet>();
  set->version = 7;
  set->geometry = GeometryForVersion(7);
  set->title = "Fuzz";
  set->titleId = 7;
  for (int b = 0; b < 2; ++b) {
    CVBoard board;
    board.columns = set->geometry.columns;
    board.rows = set->geometry.rows;
    board.cells.assign(static_cast<size_t>(board.columns) * board.rows, 0);
    // Fills columns 0, 3, 6 and so on, in row 14 of the first board and row 15 of the second,
    // which leaves two-column gaps between the filled cells.
    for (uint32_t c = 0; c < board.columns; c += 3) board.At(static_cast<int32_t>(c), 14 + b) = 1;
    set->boards.push_back(board);
  }
  set->ClassifyBrickImages({"red", "explo", "invin", "almostinvin", "multi", "multi"});
  return set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ZGManualClock clock;
  ZGSimulatedNetwork network(clock, 1);
  ZGConnectionManager connections(network.CreateEndpoint(0x0A000001), &clock);
  connections.SetLogSink(SilentNetLog());
  ZGLobbyEnvironment env;
  env.connections = &connections;
  env.clock = &clock;
  env.passwordCost = ZGPasswordCost::Minimal();
  env.broadcastIp = 0x0A000002;
  ZGLobbyCallback engine(std::move(env));
  // Bit 0 of the first byte picks the side. On a server the bits above it pick the sending
  // connection: 5 is binary 101, so server mode and (5 >> 1) % 3 = 2, the third player, who is not
  // in the game.
  const bool server = (data[0] & 1) != 0;
  engine.SetMode(server ? ZGLobbyCallback::kServer : ZGLobbyCallback::kClient);
  engine.OpenRoom(ZGGuid{}, "Fuzz", "10.0.0.1", 25121);
  ZGLobby* room = engine.Room();
  for (int i = 0; i < 3; ++i) {
    auto p = room->MakePlayer();
    p->name = i == 0 ? "First" : i == 1 ? "Second" : "Third";
    p->status = lobby::kStatusOnline;
    p->connection = i;
    room->AddPlayer(std::move(p));
  }
  CVGameSession session;
  CVBoardSetList sets;
  sets.push_back(FuzzSet());
  ZGRandom random;
  random.Seed(1);
  CVGameplayNet gameplay(session, sets, random);
  engine.SetPlaySession(&session, &sets);
  engine.SetNetGame(nullptr, &gameplay);

  auto game = engine.CreateGameRecord();
  game->id = 5;
  ZGLobbyGame* record = room->AddGameKeepId(std::move(game));
  record->host = room->FindPlayer(1);
  record->opponent = room->FindPlayer(2);
  int slot = lobby::kNoConnection;
  if (server) {
    record->state = 2;
    for (ZGLobbyPlayer* p : {record->host, record->opponent}) {
      p->game = record;
      p->status |= lobby::kStatusPlaying;
    }
    slot = (data[0] >> 1) % 3;
  } else {
    engine.SetLocalPlayer(room->FindPlayer(1));
    engine.InitGame(2, 1, 5);
    LobbyMessage start(lobbymsg::kStartGame, lobbymsg::kShort);
    start.Int(5);
    record->WriteOptions(start.Stream());
    // The client enters the game through the same packet path as the fuzzed messages. The message
    // carries id 5, the id given to the record and to InitGame, so all three speak of one game.
    engine.ProcessPacket(slot, start.Data(), start.Length());
    record->state = 3;
    gameplay.NewGame(true);
  }
  // The rest is a run of messages, each a length byte and its bytes.
  size_t at = 1;
  while (at < size) {
    const size_t length = data[at++];
    // A length byte larger than what is left is cut to the rest: 200 with 4 bytes left gives 4. A
    // length of 0 sends an empty packet, and the loop still advances by the length byte.
    const size_t take = length < size - at ? length : size - at;
    engine.ProcessPacket(slot, data + at, static_cast<int>(take));
    if (!server) gameplay.Step(20);
    engine.Pulse(20);
    at += take;
  }
  // The gameplay object is declared after the engine and so destroyed before it; the engine has to
  // drop its pointer first.
  engine.SetNetGame(nullptr, nullptr);
  engine.AbandonRoom();
  return 0;
}
