/*
 * Hashes and checks passwords through libsodium, initialising it before any hashing or verifying.
 * The text produced carries its own salt and cost, so checking needs no cost argument and hashes
 * made at different costs can coexist.
 */
#include "gameroom/PasswordHash.h"

#include <sodium.h>

namespace {

bool SodiumReady() {
  // sodium_init is safe to call repeatedly; it answers 1 once already initialised.
  return sodium_init() >= 0;
}

}  // namespace

ZGPasswordCost ZGPasswordCost::Interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

ZGPasswordCost ZGPasswordCost::Minimal() {
  return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

bool HashPassword(const std::string& password, const ZGPasswordCost& cost, std::string& hash) {
  if (!SodiumReady()) return false;
  char out[crypto_pwhash_STRBYTES];
  // On failure, such as too little memory for the chosen cost, `hash` keeps its previous value.
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.operations,
                            cost.memoryBytes, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return false;
  }
  hash = out;
  return true;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
  if (!SodiumReady() || !IsPasswordHash(hash)) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool IsPasswordHash(const std::string& stored) {
  // The strict size limit leaves room for the terminating zero.
  return stored.size() < crypto_pwhash_STRBYTES && stored.rfind("$argon2id$", 0) == 0;
}
