#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// How hard the room's password hashes are to compute (Argon2id). Rooms use the interactive
// cost; tests and fuzzing use the smallest one the library allows.
struct ZGPasswordCost {
  unsigned long long operations;
  size_t memoryBytes;

  static ZGPasswordCost Interactive();
  static ZGPasswordCost Minimal();
};

// A salted Argon2id hash in the library's self-describing text form ("$argon2id$...").
bool HashPassword(const std::string& password, const ZGPasswordCost& cost, std::string& hash);
// True when `password` matches `hash`. A stored value that is not a hash never matches.
bool VerifyPassword(const std::string& hash, const std::string& password);
// True when `stored` is a hash this program wrote (and not a plain password of an old file).
bool IsPasswordHash(const std::string& stored);
