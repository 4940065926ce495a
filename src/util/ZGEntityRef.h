#pragma once
#include <string>

// How one definition names another entity: its class name and its type name.
struct ZGEntityRef {
  std::string className;
  std::string typeName;

  bool IsEmpty() const { return className.empty() && typeName.empty(); }
  friend bool operator==(const ZGEntityRef&, const ZGEntityRef&) = default;
};
