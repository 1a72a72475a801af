#pragma once
// What the coin manager lays, per play mode and distance: whether a coin is
// made, gold or silver, and its height above the platform; the classic
// mode's choice between a 5 x 5 pattern and a single coin; the dream-time
// table used in every mode; and the fourteen coin patterns.
#include <array>
#include <map>

#include "loop/Config.h"

struct CoinConfigTable {
  StagedTable genProbTable;     // {a coin is made, nothing}
  StagedTable coinProbTable;    // {gold, silver}
  StagedTable heightProbTable;  // heights 1 to 7 above the platform
  StagedTable patternProb;      // classic only: {a pattern, a single coin}
  double spawnTime = 0;         // dream time only: seconds between the run loop's spawn ticks
};

extern const CoinConfigTable ClassicCoinConfig;
extern const CoinConfigTable TimeModeCoinConfig;
extern const CoinConfigTable RushModeCoinConfig;
extern const CoinConfigTable DTCoinConfig;

// Play mode 1, 2, 3 to its coin tables.
extern const std::map<int, const CoinConfigTable*> CoinGenTable;
// The tables of a play mode (classic for an unknown mode).
const CoinConfigTable& CoinTablesForMode(int mode);

// A grid of w x h cells read row by row from the top-left; the first cell is
// bit w*h-1 of p, the last (bottom-right) bit 0. A set bit lays a coin.
struct CoinPattern {
  int w = 5;
  int h = 5;
  long p = 0;
  double scaleX = 1;  // column spacing, world units
  double scaleY = 1;  // row spacing, world units
  // Whether cell k (1-based, row-major from the top-left) holds a coin.
  bool HasCoin(int k) const { return k >= 1 && k <= w * h && ((p >> (w * h - k)) & 1L) != 0; }
};

inline constexpr int kCoinPatternCount = 14;
extern const std::array<CoinPattern, kCoinPatternCount> CoinPatternConfig;
// Pattern 1 to 14; pattern 1 for any other number.
const CoinPattern& CoinPatternAt(int number);
