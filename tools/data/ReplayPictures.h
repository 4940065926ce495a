#pragma once
#include "Generator.h"

// The replays' pictures in the house style: the small "Watch" button (four looks) that the
// high-score table shows on each row whose game has a replay.
void AddReplayPictures(GameContent& content);
