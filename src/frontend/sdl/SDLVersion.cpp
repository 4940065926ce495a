/*
 * Asks the linked library itself, so the numbers are not the headers'.
 */
#include "frontend/sdl/SDLVersion.h"

#include <SDL.h>

std::string SDLVersionText() {
  SDL_version linked;
  SDL_GetVersion(&linked);
  return std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." +
         std::to_string(linked.patch);
}
