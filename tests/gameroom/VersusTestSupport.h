#pragma once
// Two players of a room playing a versus game against each other through the room server,
// each with its own play engine, session and board sets, over the simulated network.
#include <memory>
#include <string>
#include <vector>

#include "boardproof/CVAutoplayPaddle.h"
#include "EngineTestSupport.h"
#include "gameplay/BoardFixtures.h"
#include "gameplay/CVGameplayNet.h"
#include "gameroom/ZGNetGameView.h"

namespace versustest {

inline constexpr int32_t kSetNumber = 7;

// A set of `boards` boards, each with `bricks` normal bricks in its lower half.
inline std::unique_ptr<CVBoardSet> VersusSet(int boards, int bricks) {
  std::vector<CVBoard> list;
  for (int b = 0; b < boards; ++b) {
    CVBoard board = fixtures::EmptyBoard(7, "Round " + std::to_string(b + 1));
    for (int i = 0; i < bricks; ++i) board.At(4 + (i * 3 + b) % 28, 11 + i % 4) = 1 + (i + b) % 4;
    list.push_back(board);
  }
  auto set = fixtures::MakeSet(list, "Versus Test");
  set->titleId = kSetNumber;
  return set;
}

// The screen of one side: remembers the boxes the engine raised.
class RecordingView : public ZGNetGameView {
 public:
  void ShowGameBox(int32_t id, const std::string& text, bool, int32_t) override {
    boxes.emplace_back(id, text);
    open.push_back(id);
  }
  void CloseGameBox(int32_t id) override { closed.push_back(id); }
  int Count(int32_t id) const {
    int n = 0;
    for (const auto& [box, text] : boxes) n += box == id;
    return n;
  }
  std::vector<std::pair<int32_t, std::string>> boxes;
  std::vector<int32_t> open;
  std::vector<int32_t> closed;
};

// One player: a logged-in client with its play engine, as the network game scene has it.
struct Side {
  roomtest::Peer* peer = nullptr;
  CVGameSession session;
  CVBoardSetList sets;
  ZGRandom random;
  std::unique_ptr<CVGameplayNet> gameplay;
  RecordingView view;
  int64_t frame = 0;
  bool autoAcknowledge = true;
  bool frozen = false;                 // the game stands still (a copy that stopped playing)
  bool leaveOpponentLeftOpen = false;  // the "opponent left" box waits for its player
  std::vector<int32_t> boardsPlayed;   // the set index of every board this side started

  ZGLobbyCallback& Engine() { return *peer->engine; }
  int32_t Id() { return Engine().LocalPlayer() ? Engine().LocalPlayer()->id : -1; }
};

class Versus {
 public:
  // With `hostIsRoom` Alice is the room's own player (the copy that hosts the room).
  // The engines outlive the play engines they were given: detach those first, as the network
  // game scene does when it goes.
  ~Versus() {
    for (Side* s : {&a_, &b_})
      if (s->peer && s->peer->engine) s->Engine().SetNetGame(nullptr, nullptr);
  }

  explicit Versus(uint32_t seed = 3, int boards = 2, int bricks = 8, bool hostIsRoom = false)
      : net_(seed), hostIsRoom_(hostIsRoom) {
    net_.StartServer();
    for (Side* s : {&a_, &b_}) {
      s->peer = s == &a_ && hostIsRoom ? &net_.Server() : &net_.AddClient();
      s->sets.push_back(VersusSet(boards, bricks));
      s->random.Seed(seed + (s == &b_ ? 100 : 0));
      s->gameplay = std::make_unique<CVGameplayNet>(s->session, s->sets, s->random);
      s->Engine().SetPlaySession(&s->session, &s->sets);
      s->Engine().SetNetGame(&s->view, s->gameplay.get());
    }
  }

  roomtest::RoomNetwork& Net() { return net_; }
  Side& A() { return a_; }
  Side& B() { return b_; }

  // Both log in and learn of each other (the room's next round of updates).
  bool LogIn() {
    if (hostIsRoom_) {
      a_.Engine().SendLogin(roomtest::RoomGuid(), "Alice", "pw-alice", a_.peer->code,
                            lobby::kProtocolVersion, true, false);
      if (a_.Engine().ConnectionState().State() != ZGLobbyCallback::kLoggedIn) return false;
    } else if (!net_.Login(*a_.peer, "Alice", "pw-alice")) {
      return false;
    }
    if (!net_.Login(*b_.peer, "Bob", "pw-bob")) return false;
    net_.Run(16000, 20);
    return true;
  }

  // Alice hosts, Bob asks to join, Alice accepts: both are then waiting for the start.
  bool Agree(int32_t timeLimit = 0, bool random = false) {
    a_.Engine().HostGame(1, random, timeLimit, kSetNumber);
    Run(wait_);
    ZGLobbyGame* hosted = a_.Engine().CurrentGame();
    if (!hosted || hosted->id < 0) return Fail("the hosted game got no ID");
    gameId_ = hosted->id;
    b_.Engine().RequestGameList();
    Run(wait_);
    b_.Engine().SendJoinRequest(b_.Id(), a_.Id(), gameId_);
    Run(wait_);
    if (a_.Engine().ActivityState().State() != ZGLobbyCallback::kAnsweringJoin)
      return Fail("the host was not asked");
    a_.Engine().AnswerQuestion(ZGLobbyUi::kJoinRequest, true);
    Run(wait_);
    if (a_.Engine().ActivityState().State() != ZGLobbyCallback::kPlaying ||
        b_.Engine().ActivityState().State() != ZGLobbyCallback::kPlaying)
      return Fail("the game did not start: " + std::to_string(a_.Engine().ActivityState().State()) +
                  "/" + std::to_string(b_.Engine().ActivityState().State()));
    return true;
  }

  bool Fail(const std::string& why) {
    ADD_FAILURE() << why;
    for (Side* s : {&a_, &b_, static_cast<Side*>(nullptr)}) {
      const auto& log = s ? s->peer->log : net_.Server().log;
      for (const std::string& line : log)
        if (line.find("***") != std::string::npos || line.find("game") != std::string::npos ||
            line.find("join") != std::string::npos || line.find("Game") != std::string::npos)
          ADD_FAILURE() << (s ? (s == &a_ ? "A: " : "B: ") : "S: ") << line;
    }
    return false;
  }

  // The network game scene's part of one frame on one side: the countdown, then the game.
  void Drive(Side& s, float ms) {
    ZGLobbyCallback& e = s.Engine();
    std::vector<int32_t> kept;
    for (int32_t id : s.view.open) {
      // Answering a box can end the game and delete its record: look it up each time.
      ZGLobbyGame* game = e.CurrentGame();
      if (id == ZGNetGameView::kBoxOpponentFinished && s.autoAcknowledge) {
        s.gameplay->AcknowledgeBoardChange();
      } else if (id == ZGNetGameView::kBoxOpponentLeft) {
        if (s.leaveOpponentLeftOpen) {
          kept.push_back(id);
          continue;
        }
        e.ContinueAfterOpponentLeft();
      } else if (id == ZGNetGameView::kBoxNoAcknowledgement && game) {
        game->state = 4;
        e.FinishGame(e.OpponentId(), game->id, lobbymsg::kEndQuit);
      }
    }
    s.view.open = kept;
    ZGLobbyGame* game = e.CurrentGame();
    if (!game || s.frozen) return;
    if (game->state == 2) {
      float& countdown = e.StartCountdown();
      if (countdown > 0) countdown -= ms;
      if (countdown <= 0 && s.gameplay->NewGame(true)) game->state = 3;
    } else if (game->state == 3) {
      SteerAutoplayPaddle(*s.gameplay, s.frame++);
      const int32_t before = s.gameplay->LoadedBoardIndex();
      const int result = s.gameplay->Step(ms);
      if (s.gameplay->LoadedBoardIndex() != before || s.boardsPlayed.empty())
        s.boardsPlayed.push_back(s.gameplay->LoadedBoardIndex());
      if (result == -1) {
        game->state = 4;
        e.FinishGame(s.Id(), game->id, lobbymsg::kEndNormal);
      }
    }
  }

  void Run(double ms, float frameMs = 20) {
    for (double t = 0; t < ms; t += frameMs) {
      net_.Run(frameMs, frameMs);
      Drive(a_, frameMs);
      Drive(b_, frameMs);
    }
  }

  int32_t GameId() const { return gameId_; }

  // Room members who are not part of the game: the next players get higher IDs.
  void AddBystanders(int count) {
    for (int i = 0; i < count; ++i) {
      auto p = net_.Server()->Room()->MakePlayer();
      p->name = "Bystander" + std::to_string(i);
      net_.Server()->Room()->AddPlayer(std::move(p));
    }
  }
  // Sends raw message bytes from a client to the room server.
  static void SendRaw(roomtest::Peer& from, const LobbyMessage& m) {
    from.connections->QueueMessage(from.engine->ServerSlot(), ZGConnectionManager::kOrdered,
                                   m.Data(), m.Length());
  }
  // Plays until both sides are back in the lobby (or the time is up).
  bool PlayToTheEnd(double limitMs = 600000) {
    for (double t = 0; t < limitMs; t += 200) {
      if (a_.Engine().ActivityState().State() == ZGLobbyCallback::kInLobby &&
          b_.Engine().ActivityState().State() == ZGLobbyCallback::kInLobby)
        return true;
      Run(200);
    }
    return false;
  }

 private:
  roomtest::RoomNetwork net_;
  Side a_, b_;
  int32_t gameId_ = -1;
  bool hostIsRoom_ = false;
  // Long enough for a lost message to be sent again.
  double wait_ = 5000;
};

}  // namespace versustest
