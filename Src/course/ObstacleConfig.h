#pragma once
// What the obstacle manager places, per play mode and distance: whether an
// obstacle is made, its type (1 thorns, 2 bat, 3 axe soldier, 4 spearman,
// 5 dandelion), and the heights of thorns (the classic table, in every mode)
// and of dandelions (the time-mode table, in every mode).
#include <map>

#include "loop/Config.h"

struct ObstacleConfigTable {
  StagedTable genProbTable;       // {an obstacle is made, nothing}
  StagedTable obstacleProbTable;  // obstacle types 1, 2, 3 ...
  StagedTable heightProbTable;    // five heights: index i gives (i + 1) / 2
};

extern const ObstacleConfigTable ClassicObstacleConfig;
extern const ObstacleConfigTable TimeModeObstacleConfig;
extern const ObstacleConfigTable RushModeObstacleConfig;

// Play mode 1, 2, 3 to its obstacle tables.
extern const std::map<int, const ObstacleConfigTable*> ObstacleProbTable;
// The tables of a play mode (classic for an unknown mode).
const ObstacleConfigTable& ObstacleTablesForMode(int mode);
