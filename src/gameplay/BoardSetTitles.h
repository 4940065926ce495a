#pragma once
#include <cstdint>
#include <string>

// The built-in table of known board-set titles. Only sets with a listed title are played;
// the row number is the set's identity (1..53), used where a set is named by number.
constexpr int32_t kBoardSetTitleCount = 53;
constexpr int32_t kOtherPack = 7;
// The set a host is offered first when the last set chosen is not one for two players.
constexpr const char* kDefaultVersusSet = "Versus Arena";

// 1..53 for a listed title (compared byte for byte), 0 for any other text.
int32_t BoardSetId(const std::string& title);
// The title of an identity, "Unknown Board Set" outside 1..53.
std::string BoardSetTitle(int32_t id);
// 0..6 for the titles of the seven packs, 7 for every other text.
int32_t BoardSetPack(const std::string& title);
// True for titles that may be chosen for a network game.
bool IsVersusSet(const std::string& title);
