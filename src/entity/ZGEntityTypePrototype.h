#pragma once
#include <memory>

class ZGDefinitionBlock;
class ZGEntityBaseType;
class ZGEntityRegistry;

// The factory of one entity class: builds a type of its class from a definition block
// (null: the type keeps its defaults). References inside the block are read through the
// registry, which also becomes the type's registry.
class ZGEntityTypePrototype {
 public:
  virtual ~ZGEntityTypePrototype() = default;
  virtual std::unique_ptr<ZGEntityBaseType> CreateType(ZGDefinitionBlock* block,
                                                       ZGEntityRegistry& registry) = 0;
};

// The prototype of a type class T constructed from (block, registry).
template <class T>
class ZGTypePrototype : public ZGEntityTypePrototype {
 public:
  std::unique_ptr<ZGEntityBaseType> CreateType(ZGDefinitionBlock* block,
                                               ZGEntityRegistry& registry) override {
    return std::make_unique<T>(block, registry);
  }
};
