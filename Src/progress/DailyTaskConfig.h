#pragma once
// Tuning of the daily task: the prices of a redraw and a reset, the 24-hour
// span, the metres per road unit, the panel's animation numbers, its sounds,
// and the five road points with their weighted distances and rewards.
#include <string>
#include <vector>

struct RoadMileageEntry {
  int units = 0;  // how far beyond the previous point
  int weight = 0;
};

struct RoadItemEntry {
  std::string kind;  // "coin", "cake", "shell", "rabbit" or "diamond"
  int weight = 0;
  int count = 0;  // a coin reward pays ten coins per count
};

struct RoadPointRow {
  std::string UIName;
  std::vector<RoadMileageEntry> Mileage;
  std::vector<RoadItemEntry> Items;
};

struct DailyTaskConfigTable {
  int CoinCost = 600;
  int DiamondCost = 1;
  int ResetCost = 2;
  int DailyTaskTime = 86400;
  int MileageUnit = 1000;
  double ProgressSpeed = 1;
  double YOffset = -110;
  double CompleteUIAccel = 100;
  double CompleteUILastTime = 1;
  double CompleteUIStartScale = 5;
  std::string CompleteSoundEffect = "ui/accept.wav";
  std::string RefreshSound = "ui/refresh.wav";
  std::string AcceptSound = "ui/accept.wav";
  std::string PointSound = "ui/point.wav";
  std::string CompleteSound = "ui/complete.wav";
  std::string ResetSound = "ui/reset.wav";
  std::string BarSound = "ui/bar.wav";
  std::vector<RoadPointRow> RoadPointInfo;  // point i at [i - 1]
};

extern const DailyTaskConfigTable DailyTaskConfig;
