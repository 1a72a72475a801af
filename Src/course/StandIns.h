#pragma once
// Least stand-ins for operations of parts of the game that are not built
// yet; each goes when its owner lands (listed in docs/stand-ins.md).
#include <vector>

// The tutorial's two space weights for the next platform (contiguous, gap);
// the tutorial may advance its lesson on each call, so it is called exactly
// once per new platform while the tutorial runs.
std::vector<int> TeachingUpdatePlatformFactorTable();
// The tutorial's ten gap-width weights.
std::vector<int> TeachingGenFlySpaceFactorXTable();
