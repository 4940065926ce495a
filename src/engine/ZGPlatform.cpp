/*
 * Supplies the default connection layer; it lives outside the header because make_unique needs the
 * complete ZGConnectionManager type.
 */
#include "engine/ZGPlatform.h"

#include "net/ZGConnectionManager.h"

std::unique_ptr<ZGConnectionManager> ZGPlatform::CreateConnectionManager() {
  return std::make_unique<ZGConnectionManager>();
}
