#pragma once
#include <memory>
#include <utility>

#include "entity/ZGEntityTypePrototype.h"

// The prototype of a screen type class T whose types carry a `wiring` record (what the
// screen works with): every type it makes is given this wiring instead of the systems the
// game published. Tests and a second copy of the game in one process register these before
// the game's own prototypes.
template <class T, class Wiring>
class CVWiredTypePrototype : public ZGEntityTypePrototype {
 public:
  explicit CVWiredTypePrototype(Wiring wiring) : wiring_(std::move(wiring)) {}
  std::unique_ptr<ZGEntityBaseType> CreateType(ZGDefinitionBlock* block,
                                               ZGEntityRegistry& registry) override {
    auto type = std::make_unique<T>(block, registry);
    type->wiring = wiring_;
    return type;
  }

 private:
  Wiring wiring_;
};
