#pragma once
// Objectives in three series (one run, accumulated, other) and the ten star
// bonuses. The runner counts what the current objective of each series asks
// for; the objectives are evaluated on the start-item screen (no stars) and
// after each death (stars), then roll over to the next row.
#include <engine/ui.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/PlayerInfo.h"

class Actor;

struct ObjectiveMission {
  std::string desc1;
  std::string desc2;
  std::vector<double> milestone;  // targets by step, from 1
};

struct ObjectiveRow {
  int index = 0;  // mission number, from 1
  int step = 0;   // which milestone of the mission, from 1
};

struct ObjectiveSeries {
  std::vector<ObjectiveMission> mission;  // mission n at [n - 1]
  std::vector<ObjectiveRow> series;       // worked through in order

  // Row at a position from 1; nullptr past the end (the series is done).
  const ObjectiveRow* Row(int position) const;
  const ObjectiveMission* Mission(int n) const;
  // The row's target; nothing when its mission has no such step.
  std::optional<double> Target(const ObjectiveRow& row) const;
  // desc1, the target and desc2 joined: "单局奔跑500米".
  std::string Text(const ObjectiveRow& row) const;
};

struct ObjectiveBonus {
  int starNum = 0;    // stars needed
  int BonusType = 0;  // 1 start item, 2 outfit part
  // A start-item bonus: the record flag it sets and the start-item slot of its icon.
  bool PlayerInfoFields::*unlockFlag = nullptr;
  int itemSlot = 0;
  // An outfit bonus: the ClothInfo key of the part given.
  std::string cloth;
  double iconScale = 1;

  // Grants the bonus and saves the record.
  void GiveBonus() const;
  // Builds the bonus's icon in the parent at its element named by the dummy.
  engine::UIRef SetIconUI(engine::UIRef parent, std::string_view dummy) const;
};

struct ObjectiveConfigTable {
  ObjectiveSeries OneGame;
  ObjectiveSeries Accum;
  ObjectiveSeries Other;
  std::vector<ObjectiveBonus> Bonus;  // bonus n at [n - 1]
};

extern const ObjectiveConfigTable ObjectiveConfig;

// Mission number of each series' current row; 0 when the series is done.
int GetOneGameIndex();
int GetAccumIndex();
int GetOtherIndex();

// True when the mission has a milestone `step` and the value has reached it.
bool OneGameTest(double value, int mission, int step);
bool AccumTest(double value, int mission, int step);
bool OtherTest(double value, int mission, int step);

// Evaluate the current row of a series with the given mission and counter
// (the scene's runner keeps the evaluated value).
void OneGameObjectiveProc(int mission, double counter);
void AccumObjectiveProc(int mission, double counter);
void OtherObjectiveProc(int mission, double counter);

// Counts one star toward the bonus being earned (not while the start-item
// screen shows, nor before it was ever loaded).
void UpdateBonusProgress();
// Loads the current rows into the runner before a run.
void UpdateObjectiveProgress();
// End of a run: zeroes what the finished or single-run objectives counted.
void ClearObjectives();
// A run that is left: the accumulated counters go back to their value before it.
void ResetObjectives();

struct ObjectiveProgress {
  std::string Desc;
  double percent = 0;  // 0 to 1
};
struct ObjectiveProgressSet {
  std::optional<ObjectiveProgress> oneGameInfo;
  std::optional<ObjectiveProgress> accumInfo;
  std::optional<ObjectiveProgress> otherInfo;
};
// Live progress from the counters as they stand (the pause panel).
ObjectiveProgressSet GetCurObjectiveProgress();
// Progress from the runner's evaluated values (the end-of-run panel).
ObjectiveProgressSet GetCurObjectiveInfo();
// Text of the row after `position` in that series; nothing past the end.
std::optional<std::string> GetNextObjectiveDesc(const ObjectiveSeries& series, int position);

// Icons of the start-item bonuses, copied from the start-item screen.
engine::UIRef CloneItemIconUI(int n);
void AttachItemIconUI(engine::UIRef icon, engine::UIRef parent, std::string_view dummy, double scale);
engine::UIRef SetBonusItemIconUI(int n, engine::UIRef parent, std::string_view dummy, double scale);

// The start-item screen as the star count sees it.
struct StartItemScreenState {
  bool loaded = false;
  bool showing = false;
};
StartItemScreenState GetStartItemScreenState();

// ---- The runner's objective work (she calls these with herself)
// Run start: the single-run counters the one-run series does not own.
void ResetObjectiveParams(Actor& runner);
// Evaluates the three series with their current missions' counters.
void UpdateObjectives(Actor& runner);
// Rolls reached objectives over to the next row.
void ReadNextObjective(Actor& runner);
// An obstacle broken by a rush or the golden speed-up, by its kind (1 to 5).
void UpdateObstacleObjectiveData(Actor& runner, int obstacleType);

// Counting events: each counter grows only while its mission is current.
void CountObjectiveCoins(Actor& runner, double amount, bool inDreamTime);  // a positive amount of the coin score
void CountObjectiveMileage(Actor& runner, double metres);                  // metres that count for the run
void CountObjectiveDreamTime(Actor& runner);                               // a start of dream time
void CountObjectiveGem(Actor& runner);                                     // a gem taken
void CountObjectiveItem(Actor& runner, int itemType);                      // an item taken, by its kind (1 to 7)
void CountObjective3Combo(Actor& runner);                                  // a top-speed combo in rush mode
