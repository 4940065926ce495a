#include "Texts.h"

std::map<std::string, std::vector<uint8_t>> MakeSongs() {
  return {};
}
