#include "entity/ZGEntityRegistry.h"

ZGEntityBase* ZGEntityRegistry::CreateEntity(const std::string&, const std::string&, uint32_t) {
  return nullptr;
}
