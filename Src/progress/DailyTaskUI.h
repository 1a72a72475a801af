#pragma once
// The daily task: a road of five points drawn at random, accepted for 24
// hours; the metres of the player's runs count along it and every point
// passed pays its reward. One record holds the rules (run on the player
// record) and the panel that shows the road, animates the progress since
// the last opening, and redraws, accepts and resets the task.
#include <engine/ui.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "progress/DailyTaskConfig.h"
#include "progress/PlayerInfo.h"
#include "ui/UIEffect.h"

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
  // The panel's after-run opening: writes the run's metres back, opens the
  // panel (evaluating them), slides it in over the paused run above the
  // objective screen; the animation starts when the slide ends (CBFun).
  void ShowInGame();
  // The end-of-run objective screen over the paused run; the run's action
  // buttons stay shown unless the daily-task panel came first.
  void ShowObjectiveUI(bool afterDailyTask);
  // Per frame of the run's display: ticks the panel and the objective
  // screen and leads on to the result screen at the first tap or key.
  void TickInGame();
  engine::UIRef ObjectiveUI;
  double objectiveLowered = 0;  // how far the objective screen stands below its authored place
  engine::Vec2 objectiveTapPlace, objectiveTapSize;  // its tap line's place under it, kept while lowered
  // The panel shows over a dead run: the run's display ticks it, and its
  // buttons do nothing (the first tap leads on to the result screen).
  bool enableDailyTaskUITick = false;


  // ---- Panel
  // Loads the panel and the reset confirmation, binds them, empties the bars,
  // switches the lights off; makes the three effects the first time.
  void Load();
  // Opens (evaluating the task) or closes the panel.
  void Show(bool show);
  // Places point i's reward icon: mode 0 still ahead; mode 1 reached, which
  // reveals a point whose state in `points` is 0 (and sets it to 1).
  void ShowItemUI(std::vector<DailyTaskPoint>& points, int i, int mode);
  void ShowMissionItems(std::vector<DailyTaskPoint>& points);
  // The bars up to the last progress, with the icons of the points before it.
  void SetCurMissionProgress(std::vector<DailyTaskPoint>& points, int lastIndex, double lastNum);
  void SetProgress(int segment, double fraction);
  void ClearProgressBar();
  void HideLightUI();
  void ClearCloneUIs();
  void ClearMileage();
  void ShowFrame(bool show);
  void ShowUIs(std::initializer_list<const char*> names, bool show);
  void DisableButtons(std::initializer_list<const char*> names);
  void EnableButtons(std::initializer_list<const char*> names);
  // The progress animation: state 1 starts a segment, 2 fills it, 3 ends.
  void UpdateProgress();
  void SetProgressState(int state);
  void StartMoveProgress();
  // Per frame while the panel or its help shows.
  void Tick();
  void ShowDailyTaskHelp();
  void ShowResetConfirmUI(bool show);
  void ShowBuyConfirmUI(bool show);

  engine::UIRef mainUI, resetConfirmUI, DailyTaskHelpUI;
  std::vector<engine::UIRef> cloneUIs;  // the reward icons placed on the road
  int progressState = 0;                // 0 idle, 1 start of a segment, 2 filling, 3 done
  int missionIndex = 0;                 // segment being animated
  double missionProgress = 0;           // fraction it fills to
  double accumProgress = 0;             // fraction shown so far
  double countDownInterval = 30;        // game seconds between refreshes of the time left
  double countDownAccum = 0;
  bool enableStartMoveProgress = false;  // the after-run slide-in still has to start the animation
  std::unique_ptr<HLEffect> ItemEffect, AwardEffect;
  std::unique_ptr<SealEffect> CompleteEffect;
  int dailyMileageView = -1;               // the record's dailyMileage at the opening
  std::vector<DailyTaskPoint> dailyTaskView;  // the points before the evaluation paid any
  // The segment being filled has yet to reveal its point.
  bool pointRevealArmed = false;
  // The frame the help opened in: the release that opened it must not close it.
  std::uint64_t helpShownFrame = 0;

  // ---- Panel state the rules write
  int progressIndexView = 1;
  double progressNumView = 0;
  int progressLastIndexView = 1;
  double progressLastNumView = 0;
  bool dailyTaskFinishedView = true;
  int coinCount = 0;  // coins paid by points at the latest evaluation

 private:
  engine::UIRef Point(int i) const;
};

extern DailyTaskUIRecord DailyTaskUI;

// End of the after-run slide-in: starts the animation once per opening.
void CBFun();
// End of the menu's drop-in of the panel: starts the animation.
void CBFunInMainUI();

// Handlers, registered by name (the press handlers do nothing).
void DailyTaskUIOnPress(const std::string& element, bool flag);
void DailyTaskUIOnRelease(const std::string& element, bool flag);
void DailyTaskResetConfirmUIOnPress(const std::string& element, bool flag);
void DailyTaskResetConfirmUIOnRelease(const std::string& element, bool flag);
void DailyTaskBuyConfirmUIOnPress(const std::string& element, bool flag);
void DailyTaskBuyConfirmUIOnRelease(const std::string& element, bool flag);
