#pragma once
// What the gem manager lays, per play mode and distance: whether a gem is
// made, its colour (1 red, 2 yellow, 3 blue) and its height (1, 2 or 3)
// above the platform.
#include <map>

#include "loop/Config.h"

struct StarConfigTable {
  StagedTable genProbTable;     // {make one, make none}
  StagedTable starProbTable;    // red, yellow, blue
  StagedTable heightProbTable;  // heights 1, 2, 3
};

extern const StarConfigTable ClassicStarConfig;
extern const StarConfigTable TimeModeStarConfig;
extern const StarConfigTable RushModeStarConfig;

// Play mode 1, 2, 3 to its gem tables.
extern const std::map<int, const StarConfigTable*> StarProbTable;
// The tables of a play mode (classic for an unknown mode).
const StarConfigTable& StarTablesForMode(int mode);
