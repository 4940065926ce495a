#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "util/Guid.h"

// Rules for the names and codes a room accepts from outside.
namespace lobbynames {

// Case folding used to compare player names.
std::string Fold(const std::string& name);
bool SameName(const std::string& a, const std::string& b);

// Trims spaces and checks a new player's name: not blank, 2 to 10 characters, at least one
// letter A-Z or a-z, printable characters only, not a reserved word ("All"). The refusal
// text goes to `message`.
bool ValidatePlayerName(const std::string& name, std::string& message);
std::string Trim(const std::string& text);
// The room editor's name field holds this many characters.
inline constexpr size_t kMaxRoomNameLength = 26;
// A room's name follows the same rules, with the length of the room editor's field.
bool ValidateRoomName(const std::string& name, std::string& message);

// The first free name of the form prefix + n for n = 2, 3, ...: the prefix is the first
// 9 - digits(n) characters of `name` ("Lightning" is offered "Lightnin2"). Empty when none is free
// below 1000000.
std::string SuggestFreeName(const std::string& name,
                            const std::function<bool(const std::string&)>& isFree);

// Upper-cases an installation code; false unless it is exactly 15 letters or digits.
bool NormalizeInstallationCode(const std::string& code, std::string& normalized);

// A deterministic 10-character key from the room name and the first 32 bits of its GUID.
std::string ComputeHostKey(const std::string& roomName, const ZGGuid& guid);

}  // namespace lobbynames
