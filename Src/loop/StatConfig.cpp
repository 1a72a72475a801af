/*
 * Holds the bucket tables for the statistics events and finds the label of a value in them. A
 * lookup rounds the value down and scans the table from its last row to its first, so the order of
 * the rows decides which label wins where two overlap. New rows must therefore keep rising order.
 */
#include "loop/StatConfig.h"

#include <cmath>

const StatConfigTable StatConfig{
    // MileageStat: metres of a run
    {{-1, 1000, "0 - 1000"},
     {1001, 2000, "1001 - 2000"},
     {2001, 3000, "2001 - 3000"},
     {3001, 4000, "3001 - 4000"},
     {4001, 5000, "4001 - 5000"},
     {5001, 6000, "5001 - 6000"},
     {6001, 7000, "6001 - 7000"},
     {7001, 8000, "7001 - 8000"},
     {8001, 9000, "8001 - 9000"},
     {9001, 10000, "9001 - 10000"},
     {10001, -1, "> 10000"}},
    // CollectCoinStat: coins of a run
    {{-1, 100, "<=100"},
     {101, 300, "101 - 300"},
     {301, 500, "301 - 500"},
     {501, 1000, "501 - 1000"},
     {1001, 1500, "1001 - 1500"},
     {1501, 2500, "1501 - 2500"},
     {2501, 3000, "2501 - 3000"},
     {3001, 3500, "3001 - 3500"},
     {3501, 4000, "3501 - 4000"},
     {4001, 4500, "4001 - 4500"},
     {4501, 5000, "4501 - 5000"},
     {5001, -1, "> 5000"}},
    // GemCollectStat: gems of one colour in a run
    {{-1, 0, "<=0"}, {1, 3, "1 - 3"}, {4, 6, "4 - 6"}, {7, 10, "7 - 10"}, {10, -1, "> 10"}},
    // UseItemStat: cakes, shields or rabbits used in a run
    {{-1, 0, "<=0"},
     {1, 3, "1 - 3"},
     {4, 6, "4 - 6"},
     {7, 10, "7 - 10"},
     {10, 20, "10 - 20"},
     {20, 50, "20 - 50"},
     {50, -1, "> 50"}},
    // RetentionTimeStat: seconds in the foreground
    {{-1, 60, "<=60"},
     {61, 180, "61 - 180"},
     {181, 300, "181 - 300"},
     {301, 600, "301 - 600"},
     {601, 900, "601 - 900"},
     {900, -1, "> 900"}},
    // TeachingTimeStat: seconds of the tutorial
    {{-1, 15, "<=15"}, {16, 180, "16 - 30"}, {31, 60, "31 - 60"}, {60, -1, "> 60"}},
    // UseRabbitMileageStat: metres at a relive
    {{-1, 500, "0 - 500"},
     {501, 1000, "501 - 1000"},
     {1001, 1500, "1001 - 1500"},
     {1501, 2000, "1501 - 2000"},
     {2001, 2500, "2001 - 2500"},
     {2501, 3000, "2501 - 3000"},
     {3001, 3500, "3001 - 3500"},
     {3501, 4000, "3501 - 4000"},
     {4001, 4500, "4001 - 4500"},
     {4501, 5000, "4501 - 5000"},
     {5001, 10000, "5000 - 10000"},
     {10001, -1, "> 10000"}},
};

// Rounding down closes the gaps between whole-number rows: 1000.7 metres becomes 1000 and matches
// "0 - 1000", though no row covers 1000.7 itself. Scanning from the back settles overlaps: 20 used
// items give "20 - 50", not "10 - 20", and 100 tutorial seconds give "> 60" although the row
// starting at 16 reaches 180. An empty table gives no label.
std::optional<std::string> GetStatDescIndex(const StatTable& table, double value) {
  const double v = std::floor(value);
  for (auto it = table.rbegin(); it != table.rend(); ++it) {
    const StatRow& row = *it;
    bool holds;
    // An open low end also takes in zero and negative values.
    if (row.low == -1 && row.high >= 0) {
      holds = v <= row.high;
    } else if (row.low >= 0 && row.high == -1) {
      holds = v >= row.low;
    } else {
      holds = row.low <= v && v <= row.high;
    }
    if (holds) return std::string(row.label);
  }
  return std::nullopt;
}
