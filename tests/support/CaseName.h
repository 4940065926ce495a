#pragma once
#include <gtest/gtest.h>

#include <string>

// Names each case of a parameterised suite after its `name` member, so test lists read
// "Table/OpenPorts.Bind/TakenMovesUp" rather than a case number.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};
