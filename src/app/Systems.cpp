#include "app/Systems.h"

ZGSystems& Systems() {
  static ZGSystems systems;
  return systems;
}
