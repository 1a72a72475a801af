#pragma once
// A run that ends: the death, the end-of-run objective screen and the tap
// that opens the result screen, on the run display loaded as in a game.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include "progress/DailyTaskUI.h"
#include "screens/ObjectivePanel.h"
#include "screens/StartItemUI.h"
#include "test_run_fixture.h"
#include "ui/UIManager.h"

namespace runtest {

class RunEndTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    UIManager.LoadResource("play_resource");
    ResetObjectivePanel();
    StartRun(1);
  }
  void TearDown() override {
    StartItemUI.bRestart = false;
    ResetObjectivePanel();
    RunTest::TearDown();
  }
  // A fall death and the second after it.
  void Die() {
    a->dieReason = DR_FALL_OFF;
    ASSERT_TRUE(a->SendCommand("Die"));
    StepQuiet(34);
    ASSERT_TRUE(ObjectiveShown());
  }
  void Again() {
    UIManager.ShowSettlementUI(false);
    DailyTaskUI.ObjectiveUI.Show(false);
    g_gameScene->Resume();
    RestartGame();
    StepQuiet(1);
  }
  void Tap() {
    Touch(engine::TouchPhase::Pressed, 480);
    Step();
    Touch(engine::TouchPhase::Released, 480);
    Step();
  }
  static bool ObjectiveShown() { return DailyTaskUI.ObjectiveUI && DailyTaskUI.ObjectiveUI.IsShown(); }
  // A death and the tap that opens the result screen.
  void DieAndOpenResult() {
    Die();
    Tap();
    ASSERT_TRUE(ResultShown());
  }
  static bool ResultShown() { return UIManager.SettlementUI && UIManager.SettlementUI.IsShown(); }
  // A task accepted with five coin points at 1 to 5 km, 60 each (600 coins),
  // its help seen (as it is before any acceptance).
  void AcceptCoinRoad(long long expiresIn) {
    g_playinfo->firstUseDailyTask = false;
    g_playinfo->dailyTask.clear();
    for (int km = 1; km <= 5; ++km) g_playinfo->dailyTask.push_back(DailyTaskPoint{km, 60, "coin", 0});
    g_playinfo->dailyMileage = 0;
    g_playinfo->dailyTaskFinished = false;
    g_playinfo->dailyTaskEndTime = engine::time::LocalFromEpoch(engine::time::EpochSeconds() + expiresIn);
  }
};

}  // namespace runtest
