#include "base/Systems.h"

namespace {

// The settings record lives for the whole process; the settings layer registers it once.
CVSettings* g_processSettings = nullptr;

ZGSystems InitialSystems() {
  ZGSystems initial;
  initial.settings = g_processSettings;
  return initial;
}

}  // namespace

ZGSystems& Systems() {
  static ZGSystems systems = InitialSystems();
  return systems;
}

void ResetSystems() {
  Systems() = InitialSystems();
}

void RegisterProcessSettings(CVSettings* settings) {
  g_processSettings = settings;
  Systems().settings = settings;
}
