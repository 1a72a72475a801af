/*
 * Puts all weight on contiguous platforms and on the tenth gap width.
 */
#include "course/StandIns.h"

std::vector<int> TeachingUpdatePlatformFactorTable() { return {100, 0}; }

std::vector<int> TeachingGenFlySpaceFactorXTable() { return {0, 0, 0, 0, 0, 0, 0, 0, 0, 100}; }
