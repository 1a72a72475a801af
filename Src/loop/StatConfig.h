#pragma once
// Bucket tables that turn statistics values into the labels sent with the
// statistics events.
#include <optional>
#include <string>
#include <vector>

// {low, high, label}; -1 as low stands for any value up to high, -1 as high
// for any value from low on.
struct StatRow {
  double low, high;
  const char* label;
};
using StatTable = std::vector<StatRow>;

struct StatConfigTable {
  StatTable MileageStat;
  StatTable CollectCoinStat;
  StatTable GemCollectStat;
  StatTable UseItemStat;
  StatTable RetentionTimeStat;
  StatTable TeachingTimeStat;
  StatTable UseRabbitMileageStat;
};

extern const StatConfigTable StatConfig;

// The label of the value's bucket. Some rows overlap; the later row wins, and
// the labels are sent exactly as they stand. Nothing when no row holds it.
std::optional<std::string> GetStatDescIndex(const StatTable& table, double value);
