/*
 * Hands out the version string the build sets through CORVENT_PROJECT_VERSION.
 */
#include "base/Version.h"

const char* ProjectVersion() { return CORVENT_PROJECT_VERSION; }
