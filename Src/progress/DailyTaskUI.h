#pragma once
// The daily task: a road of five points drawn at random, accepted for 24
// hours; the metres of the player's runs count along it and every point
// passed pays its reward. These are the rules the panel runs on the player
// record; the panel's own display work is still to come (see the members
// marked below).
#include <engine/ui.h>

#include <string>
#include <vector>

#include "progress/DailyTaskConfig.h"
#include "progress/PlayerInfo.h"

struct DailyTaskRestTime {
  long long hours = 0;
  int minutes = 0;
  int seconds = 0;
};

class DailyTaskUIRecord {
 public:
  // ---- Rules
  // Draws a new road, only while no task is accepted; saves.
  void UpdateMission();
  static std::vector<int> BuildProbTable(const std::vector<RoadMileageEntry>& list);
  static std::vector<int> BuildProbTable(const std::vector<RoadItemEntry>& list);
  // Accepts the drawn road: counting starts, expiry in DailyTaskTime seconds.
  void AcceptMission();
  // Pays the points reached and records the progress; saves.
  void SaveDailyTaskResult();
  // Pays one point's reward.
  void AddPresent(const std::string& kind, int count, int point);
  // The time left; clears a task whose expiry has come.
  DailyTaskRestTime GetRestTime();
  // Shows the time left, and so applies the expiry.
  void UpdateCountDownUI();
  // Clears the task; saves.
  void ResetParams();
  // Clears the task and draws a new road.
  void ResetMission();
  // The paid redraw of a road not yet accepted: false, with nothing paid,
  // when the purse is short (the panel then offers the coin-pack store).
  bool RefreshMission(bool withDiamonds);
  // Clearing an accepted task for ResetCost diamonds: false when short.
  bool ResetMissionForDiamonds();

  // ---- After a death
  // The panel's after-run opening. Until the panel is built it writes the
  // run's metres back, applies the expiry, evaluates a task still running
  // and opens the objective screen without the action buttons.
  void ShowInGame();
  // The end-of-run objective screen over the paused run; the run's action
  // buttons stay shown unless the daily-task panel came first.
  void ShowObjectiveUI(bool afterDailyTask);
  // Per frame of the run's display: animates the objective screen and leads
  // on to the result screen at the first tap or key.
  void TickInGame();
  engine::UIRef ObjectiveUI;

  // ---- Panel display (stand-ins until the panel is built)
  void ClearCloneUIs() {}
  void ShowItemUI(const std::vector<DailyTaskPoint>&, int, int, double) {}
  void SetProgress(int, double) {}

  // ---- Panel state the rules write
  int progressIndexView = 1;
  double progressNumView = 0;
  int progressLastIndexView = 1;
  double progressLastNumView = 0;
  bool dailyTaskFinishedView = true;
  int coinCount = 0;  // coins paid by points at the latest evaluation
  int countDownUpdates = 0;  // refreshes of the time left so far
};

extern DailyTaskUIRecord DailyTaskUI;
