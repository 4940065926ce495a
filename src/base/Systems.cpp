/*
 * Keeps one record, made on first use; a reset assigns in place, so references stay valid.
 */
#include "base/Systems.h"

ZGSystems& Systems() {
  static ZGSystems systems;
  return systems;
}

void ResetSystems() {
  Systems() = ZGSystems{};
}
