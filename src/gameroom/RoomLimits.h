#pragma once

// What a room allows each connection, address and player, so that strangers cannot freeze,
// flood or lock it. Every value is an option of corvent-room (see its manual page).
struct ZGRoomLimits {
  // Threads checking and hashing passwords, and how much work may wait for them. A
  // connection has one check at a time, so a queue as long as the slot table never turns a
  // player away, even when every player logs in at once after a restart.
  int hashWorkers = 2;
  int hashQueue = 32;
  // LOGINs (and password changes) a connection, and an address, may send a minute.
  int loginsPerConnection = 6;
  int loginsPerAddress = 20;
  // New players an address may create an hour.
  int newPlayersPerHour = 5;
  // Chat and other player-to-player messages a player may send a second (steady rate) and
  // in one burst.
  double chatPerSecond = 4;
  int chatBurst = 20;
  // Failed password checks per name before each further try waits: the wait doubles from
  // `backoffFirstMs` up to `backoffMaxMs`. Tries presenting the player's own installation
  // code are counted apart, so strangers guessing cannot lock the player out.
  int freeFailures = 3;
  unsigned backoffFirstMs = 5000;
  unsigned backoffMaxMs = 60000;
};
