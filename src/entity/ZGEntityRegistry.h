#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entity/ZGEntityServices.h"
#include "entity/ZGEntityTypePrototype.h"
#include "files/ZGDefinitionBlock.h"

class ZGEntityBase;
class ZGEntityBaseType;

// Ties entity classes, types and entities together: prototypes are filed by class name,
// types by "class|type" (both compared case-sensitively), and entities are made on request
// when their type answers the kind asked for. Owns prototypes and types.
class ZGEntityRegistry : public ZGInlineDefinitionHandler {
 public:
  static constexpr int kMaxInlineDepth = 16;

  explicit ZGEntityRegistry(ZGEntityServices services = {});
  ~ZGEntityRegistry() override;
  ZGEntityRegistry(const ZGEntityRegistry&) = delete;
  ZGEntityRegistry& operator=(const ZGEntityRegistry&) = delete;

  // 0 (and nothing changes) when the class name is taken.
  int RegisterPrototype(std::unique_ptr<ZGEntityTypePrototype> prototype,
                        const std::string& className);
  // Defines a type from a block; its reference, or both names empty when nothing was
  // defined. Anonymous types are named "Anon" and a number.
  ZGEntityRef DefineType(ZGDefinitionBlock& block, bool anonymous);
  // One type from every "*.ent" file of the file system.
  int LoadDefinitions();
  ZGEntityBaseType* FindType(const std::string& className, const std::string& typeName) const;
  // The first type (in key order) of this type name that answers kind; empty when none.
  ZGEntityRef FindTypeNamed(const std::string& typeName, uint32_t kind) const;
  // A new entity of the named type if that type answers `kind`.
  virtual std::unique_ptr<ZGEntityBase> CreateEntity(const std::string& className,
                                                     const std::string& typeName, uint32_t kind);
  std::unique_ptr<ZGEntityBase> CreateEntity(const ZGEntityRef& ref, uint32_t kind) {
    return CreateEntity(ref.className, ref.typeName, kind);
  }
  // The same, owned by a unique_ptr of the wanted entity class (null for another class).
  template <class T>
  std::unique_ptr<T> Create(const ZGEntityRef& ref, uint32_t kind) {
    std::unique_ptr<ZGEntityBase> made = CreateEntity(ref, kind);
    T* cast = dynamic_cast<T*>(made.get());
    if (!cast) return nullptr;
    made.release();
    return std::unique_ptr<T>(cast);
  }
  // A new type of the same class and names as a defined one, built again from its
  // definition and owned by the caller, not filed: whoever needs instances of its own (a
  // dialog beside another dialog of the same type) makes them from it. The inline types
  // the definition names are those of the defined type. Null for an unknown type.
  std::unique_ptr<ZGEntityBaseType> CloneType(const ZGEntityRef& ref);
  // At shut-down: forgets the prototypes, unloads every type, then destroys them all.
  virtual void ClearTypes();

  // Inline "@{...}" definitions met while reading a block.
  ZGEntityRef DefineInline(ZGDefinitionBlock& block) override;

  const ZGEntityServices& Services() const { return services_; }
  ZGEntityServices& MutableServices() { return services_; }
  size_t TypeCount() const { return types_.size(); }
  // Every defined type that answers `kind`, in the order of their keys (class|type).
  std::vector<ZGEntityBaseType*> TypesOfKind(uint32_t kind) const;
  uint32_t CreatedTypeCount() const { return createdTypes_; }

 private:
  // What a type was built from, to build it again.
  struct Blueprint {
    ZGDefinitionBlock block;
    std::vector<ZGEntityRef> inlineRefs;  // the inline types its block defined, in order
  };
  // The inline references a clone is given instead of defining its inline types again.
  struct Replay {
    const std::vector<ZGEntityRef>* refs = nullptr;
    size_t next = 0;
  };

  ZGEntityServices services_;
  std::map<std::string, Blueprint> blueprints_;
  std::vector<ZGEntityRef>* collecting_ = nullptr;  // inline refs of the block being read
  Replay* replay_ = nullptr;
  std::map<std::string, std::unique_ptr<ZGEntityTypePrototype>> prototypes_;
  std::map<std::string, std::unique_ptr<ZGEntityBaseType>> types_;
  uint32_t createdTypes_ = 0;
  int inlineDepth_ = 0;
  // The types whose entities are being made, outermost first: an entity that makes, inside
  // its own making, more of a type already on this list would nest without end.
  std::vector<std::string> making_;
};

// Reads a reference from the found key of a block, defining inline types through the
// registry; 1 when a reference was read.
int ReadEntityRef(const ZGDefinitionBlock& block, ZGEntityRegistry& registry, ZGEntityRef& out);
