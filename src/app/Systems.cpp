#include "app/Systems.h"

#include "settings/CVSettings.h"

namespace {

ZGSystems InitialSystems() {
  ZGSystems initial;
  // The settings record is a single global that lives for the whole process.
  initial.settings = &GlobalSettings();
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
