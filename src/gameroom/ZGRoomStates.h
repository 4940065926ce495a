#pragma once

// The room engine's states as the engine and the screens name them: the mode of the open
// room and the numbers of its connection, activity and chat room states.
struct ZGRoomStates {
  enum Mode { kClient = 0, kServer = 1 };
  // Connection states.
  enum { kConnecting = 1, kReady = 2, kAwaitingLogin = 3, kLoggedIn = 4 };
  // Activity states.
  enum {
    kInLobby = 5,
    kAnsweringJoin = 6,
    kAwaitingJoin = 7,
    kAwaitingStart = 8,
    kPlaying = 10,
    kAwaitingEnd = 11,
    kAwaitingVerdict = 12,
    // Board changes of a running game: our board is done and the opponent must acknowledge;
    // the opponent's board is done and our player is being told.
    kBoardChangeSent = 101,
    kBoardChangeShown = 102
  };
  // Chat room states.
  enum {
    kNoChatRoom = 100,
    kOpeningChatRoom = 101,
    kInvitePending = 102,
    kJoiningChatRoom = 103,
    kInChatRoom = 104
  };
};
