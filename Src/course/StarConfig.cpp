/*
 * Holds the gem tables of the play modes and picks one by mode number. Each row pairs a start
 * value with weights that add up to 100.
 */
#include "course/StarConfig.h"

const StarConfigTable ClassicStarConfig{
    {{0, {100, 0}}},
    {
        {0, {50, 20, 30}},
        {400, {100, 0, 0}},
        {450, {50, 20, 30}},
        {950, {100, 0, 0}},
        {1000, {50, 20, 30}},
    },
    {
        {0, {30, 30, 40}},
        {1400, {100, 0, 0}},
        {2200, {30, 30, 40}},
        {2400, {40, 50, 10}},
        {3000, {40, 40, 20}},
        {3800, {100, 0, 0}},
        {4600, {30, 40, 30}},
        {6000, {100, 0, 0}},
        {6200, {0, 40, 60}},
        {6800, {45, 35, 20}},
        {8100, {100, 0, 0}},
        {8300, {30, 40, 30}},
        {9000, {40, 40, 20}},
        {9800, {100, 0, 0}},
        {10000, {30, 40, 30}},
    },
};

namespace {
// Time mode and rush mode share one set of gem tables.
StarConfigTable TimedStarTables() {
  // With {0, 100} in the row at 0, the whole weight is on making none; the row at 30 turns that
  // into 90 to 10.
  return {
      {
          {0, {0, 100}},
          {30, {90, 10}},
      },
      {{0, {50, 20, 30}}},
      {{0, {40, 30, 30}}},
  };
}
}  // namespace

const StarConfigTable TimeModeStarConfig = TimedStarTables();
const StarConfigTable RushModeStarConfig = TimedStarTables();

// Storing addresses means this map can be filled without reading the tables.
const std::map<int, const StarConfigTable*> StarProbTable = {
    {1, &ClassicStarConfig},
    {2, &TimeModeStarConfig},
    {3, &RushModeStarConfig},
};

// Mode 4, say, has no entry and gets the classic tables.
const StarConfigTable& StarTablesForMode(int mode) {
  auto it = StarProbTable.find(mode);
  return it != StarProbTable.end() ? *it->second : ClassicStarConfig;
}
