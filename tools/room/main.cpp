// corvent-room: hosts a game room from the command line, without a screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RoomTool.h"

namespace {

// The caller picks the stream: standard output when the help was asked for, standard error after
// an unknown option.
void Usage(FILE* out) {
  std::fputs(
      "usage: corvent-room [options]\n"
      "       corvent-room admin [--data DIR] [--guid GUID] COMMAND\n"
      "\n"
      "Hosts a game room until SIGINT or SIGTERM, then saves it and exits.\n"
      "  --name NAME        the room's name (\"Corvent Room\")\n"
      "  --guid GUID        the room's identity (the game's default room)\n"
      "  --port N           UDP port of the room (25121)\n"
      "  --data DIR         data folder holding GameRooms/ (the per-user data folder)\n"
      "  --public           report the room to the master server\n"
      "  --master HOST[:P]  the master server (port 8080 when none is given)\n"
      "  --log-level L      quiet, info or debug (info)\n"
      "  --save-every MS    also save the room file this often (60000)\n"
      "  --salvage          open a room file that failed its checks with what could be read\n"
      "  --stats            append LobbyStats.txt in the data folder every 10 seconds\n"
      "  --hash-workers N   threads checking passwords (2)\n"
      "  --hash-queue N     password checks that may wait for them (32)\n"
      "  --logins-per-connection N  logins a connection may send a minute (6)\n"
      "  --logins-per-address N     logins an address may send a minute (20)\n"
      "  --new-players-per-hour N   new players an address may create an hour (5)\n"
      "  --chat-per-second N        messages a player may send other players a second (4)\n"
      "  --chat-burst N             ... and at once (20)\n"
      "  --help             print this text and end\n"
      "\n"
      "Admin commands (the room must be stopped):\n"
      "  grant NAME | revoke NAME   give or take administrator rights\n"
      "  ban CODE | unban CODE      ban or lift an installation code\n"
      "  list                       the players and the banned codes\n",
      out);
}

// The options that take a whole number and where it goes.
int* LimitOption(RoomToolOptions& options, const std::string& arg) {
  // The pointer leads into the caller's options, so the caller writes the parsed number through
  // it. Null means "not one of these", which lets main use the call as a test too.
  // --chat-per-second is not here because its field is a double.
  ZGRoomLimits& l = options.limits;
  if (arg == "--hash-workers") return &l.hashWorkers;
  if (arg == "--hash-queue") return &l.hashQueue;
  if (arg == "--logins-per-connection") return &l.loginsPerConnection;
  if (arg == "--logins-per-address") return &l.loginsPerAddress;
  if (arg == "--new-players-per-hour") return &l.newPlayersPerHour;
  if (arg == "--chat-burst") return &l.chatBurst;
  return nullptr;
}

// Called before i is moved on: with "--name" as the last argument, i + 1 equals argc and the
// option is refused.
bool NeedValue(int i, int argc, const char* option) {
  if (i + 1 < argc) return true;
  std::fprintf(stderr, "corvent-room: %s needs a value\n", option);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  RoomToolOptions options;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Ends the run at once, so arguments after --help are not looked at.
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    }
    if (arg == "--public") {
      options.isPublic = true;
    } else if (arg == "--salvage") {
      options.salvage = true;
    } else if (arg == "--stats") {
      options.statistics = true;
    } else if (LimitOption(options, arg) || arg == "--chat-per-second") {
      if (!NeedValue(i, argc, arg.c_str())) return 2;
      // Moving i here makes the loop's own step go past the value, which would otherwise be read
      // as an argument itself.
      const std::string value = argv[++i];
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      // end stops at the first character that is not part of the number, so "12x" is refused. A
      // number too large for long comes back as the largest long and fails the upper limit, and
      // what passes fits an int.
      if (*end || value.empty() || n < 1 || n > 1000000) {
        std::fprintf(stderr, "corvent-room: bad %s value \"%s\"\n", arg.c_str(), value.c_str());
        return 2;
      }
      if (int* target = LimitOption(options, arg)) {
        *target = static_cast<int>(n);
      } else {
        options.limits.chatPerSecond = static_cast<double>(n);
      }
    } else if (arg == "--name" || arg == "--guid" || arg == "--port" || arg == "--data" ||
               arg == "--master" || arg == "--log-level" || arg == "--save-every") {
      if (!NeedValue(i, argc, arg.c_str())) return 2;
      const std::string value = argv[++i];
      // The texts are stored as given; the GUID is checked in RunRoomHost and the log level after
      // this loop.
      if (arg == "--name") options.name = value;
      if (arg == "--guid") options.guid = value;
      if (arg == "--data") options.dataFolder = value;
      if (arg == "--master") options.master = value;
      if (arg == "--log-level") options.logLevel = value;
      if (arg == "--port" || arg == "--save-every") {
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        const bool port = arg == "--port";
        // An empty value parses as 0 and fails n < 1. The port limit lets RunRoomHost narrow the
        // number to 16 bits without loss; the other limit is 24 hours in milliseconds. So 70000 is
        // refused as a port but accepted for --save-every.
        if (*end || n < 1 || (port && n > 65535) || n > 86400000) {
          std::fprintf(stderr, "corvent-room: bad %s value \"%s\"\n", arg.c_str(), value.c_str());
          return 2;
        }
        (port ? options.port : options.saveEveryMs) = static_cast<int>(n);
      }
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "corvent-room: unknown option %s\n", arg.c_str());
      Usage(stderr);
      return 2;
    } else {
      // An argument with a single dash, such as "-x", also ends up here, since the test above
      // wants two.
      words.push_back(arg);
    }
  }
  // Checked here because RunRoomHost compares with "debug" and "quiet" alone and would treat a
  // misspelt level as "info". When the option is repeated, the last value counts.
  if (options.logLevel != "quiet" && options.logLevel != "info" && options.logLevel != "debug") {
    std::fprintf(stderr, "corvent-room: --log-level must be quiet, info or debug\n");
    return 2;
  }
  // Options are taken out of the words wherever they stand, so "--data D admin ban X" and "admin
  // --data D ban X" both pass on "ban" and "X".
  if (!words.empty() && words[0] == "admin") {
    return RunRoomAdmin(options, {words.begin() + 1, words.end()});
  }
  // Hosting takes no plain words, so a stray one ends the start instead of being ignored; the
  // first is named.
  if (!words.empty()) {
    std::fprintf(stderr, "corvent-room: unexpected argument %s\n", words[0].c_str());
    return 2;
  }
  // The exit code is the host's own: 0 after a saved stop, 1 when the last save failed, 2 or 3
  // when the room could not be started.
  return RunRoomHost(options);
}
