#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/ZGPlatform.h"
#include "game/DataFolder.h"

// The program's exit codes besides 0 (the run did what was asked).
// 1: nothing playable: the data folder's archives are missing or damaged, no board set was
//    found, or the screens are missing.
// 2: the command line asks for what cannot be done: an unknown option or value, a --data
//    folder that does not exist, a script or replay that cannot be read, an unknown --scene.
constexpr int kExitNothingPlayable = 1;
constexpr int kExitBadCommandLine = 2;

// The program: creates the long-lived systems, starts the game, runs the frame loop until the
// game quits, shuts down and destroys the systems in the reverse order of their creation.
// `commandLine` is the game's command line ("/net" opens the network lobby). Returns the
// exit code.
//
// `data`, when given, is what start-up found in the data folder: its problems go to the log
// (the caller has written them to standard error), and when nothing is playable the player
// is shown why and the run ends with exit code 1 before the game starts. With `data`, a
// game that started without any board set or without its screens ends the same way (the
// player told on standard error, in the log and in a message box); an unknown `firstScene`
// ends the run with exit code 2 and a line on standard error.
int RunGame(ZGPlatform& platform, const std::string& commandLine,
            const ZGDataFolderCheck* data = nullptr, const std::string& firstScene = "",
            std::optional<uint32_t> seed = std::nullopt, const std::string& replayPath = "");
// `firstScene` names the type of a scene to show instead of the main menu (empty: none).
// `seed`, when given, replaces the clock as the seed of the game's random generator.
// `replayPath` names a replay to play instead (the game ends after it).

// Whether the environment asks for the repaint check (CORVENT_REPAINT_CHECK set, not "0"):
// every frame is compared with a full redraw, differences go to the log and standard error,
// and the run ends with exit code 1.
bool RepaintCheckWanted();
