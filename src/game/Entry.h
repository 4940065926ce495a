#pragma once
#include <string>

#include "engine/ZGPlatform.h"

// The program: creates the long-lived systems, starts the game, runs the frame loop until the
// game quits, shuts down and destroys the systems in the reverse order of their creation.
// `commandLine` is the game's command line ("/net" opens the network lobby). Returns the
// exit code.
int RunGame(ZGPlatform& platform, const std::string& commandLine);
