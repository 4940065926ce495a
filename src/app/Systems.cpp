#include "app/Systems.h"

#include "settings/CVSettings.h"

ZGSystems& Systems() {
  static ZGSystems systems = [] {
    ZGSystems initial;
    // The settings record is a single global that lives for the whole process.
    initial.settings = &GlobalSettings();
    return initial;
  }();
  return systems;
}
