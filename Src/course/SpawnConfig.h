#pragma once
// What a spawn tick produces, per play mode (categories 1 coins, 2 item,
// 3 gem, 4 obstacle, by distance), and the classic mode's interval between
// spawn ticks by distance.
#include <vector>

#include "loop/Config.h"

struct SpawnConfig {
  StagedTable genProbTable;
};

extern const SpawnConfig ClassicSpawnConfig;
extern const SpawnConfig TimeModeSpawnConfig;
extern const SpawnConfig RushModeSpawnConfig;

struct SpawnTimeRow {
  double dist;       // metres
  double spawnTime;  // seconds
};

struct ItemSpawnTimeTable {
  std::vector<SpawnTimeRow> rows;
  // The spawn interval at a distance: in classic mode the last row whose
  // `dist` is at most the distance; 0.5 in the other modes or before the
  // first row.
  double GetSpawnTimeByCondition(double distance) const;
};

extern const ItemSpawnTimeTable ItemSpawnTimeConfig;
