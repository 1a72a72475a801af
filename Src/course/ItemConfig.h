#pragma once
// What the item manager lays, per play mode and distance: whether an item
// is made, its kind (1 to 6 in classic mode, 1 to 7 in the timed modes) and
// its height (1, 2 or 3) above the platform.
#include <map>

#include "loop/Config.h"

struct ItemConfigTable {
  StagedTable genProbTable;     // {make one, make none}
  StagedTable itemProbTable;    // item kinds
  StagedTable heightProbTable;  // heights 1, 2, 3
};

extern const ItemConfigTable ClassicItemConfig;
extern const ItemConfigTable TimeModeItemConfig;
extern const ItemConfigTable RushModeItemConfig;

// Play mode 1, 2, 3 to its item tables.
extern const std::map<int, const ItemConfigTable*> ItemProbTable;
// The tables of a play mode (classic for an unknown mode).
const ItemConfigTable& ItemTablesForMode(int mode);
