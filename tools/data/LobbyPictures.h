#pragma once
#include "Generator.h"

// The pictures of the network lobby and its player and chat dialogs: their labelled
// buttons, the lobby's backdrop, field boxes, the hosted-game frame and the busy ball.
void AddLobbyPictures(GameContent& content);
