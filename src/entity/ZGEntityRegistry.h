#pragma once
#include <cstdint>
#include <string>

class ZGEntityBase;

// Makes entities by class and type name. Until entity definitions are read it knows no types,
// so every request yields null and the game runs without a scene.
class ZGEntityRegistry {
 public:
  virtual ~ZGEntityRegistry() = default;

  // A new entity of the named type if that type answers `kind`; owned by the caller.
  virtual ZGEntityBase* CreateEntity(const std::string& className, const std::string& typeName,
                                     uint32_t kind);
  // Forgets every type (at shut-down).
  virtual void ClearTypes() {}
};
