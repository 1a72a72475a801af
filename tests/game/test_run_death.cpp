// Each death with its window: the fall and its save-me window (a relive, a
// landing, a window that runs out), the obstacle death's window in slow
// motion with the rescue dash, the forced and time-up deaths, the first free
// rabbit, and the end screen one game second after the entry.
#include "test_run_fixture.h"

#include <cmath>

#include "progress/DailyTaskUI.h"

namespace {

using runtest::kDt;
using runtest::Played;
using runtest::Release;
using runtest::RunTest;
using runtest::StatCount;

class RunDeath : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    StartRun(1);
  }
  static bool ObjectiveShown() { return DailyTaskUI.ObjectiveUI && DailyTaskUI.ObjectiveUI.IsShown(); }
};

TEST_F(RunDeath, AFallWindowRunsThreeGameSecondsThenTheFallDeath) {
  g_playinfo->relife = 0;
  FallBelowScreen();
  EXPECT_TRUE(a->enableCallForHelp);
  EXPECT_TRUE(a->readyToDie);
  EXPECT_EQ(a->callForHelpAccumTime, 0);  // the opening frame counts nothing
  // Taps are not read meanwhile.
  Touch(engine::TouchPhase::Pressed, Width() * 0.25);
  StepQuiet(96);  // exactly 3 s: not above
  EXPECT_EQ(State(), kActorRunToDropState);
  StepQuiet(1);
  EXPECT_EQ(State(), kActorDieState);
  EXPECT_EQ(a->dieReason, DR_FALL_OFF);
  EXPECT_FALSE(a->enableCallForHelp);
  EXPECT_EQ(StatCount("DeadCount", "Mode 1:FALL OFF"), 1);
  EXPECT_TRUE(Played(Config.VelraDie));
  // The end screen 1 game second after the entry, once.
  StepQuiet(32);
  EXPECT_FALSE(ObjectiveShown());
  StepQuiet(1);
  EXPECT_TRUE(ObjectiveShown());
  EXPECT_TRUE(g_gameScene->IsGamePause());
  EXPECT_TRUE(UIManager.JumpUI.IsShown()) << "the action buttons stay without the daily-task panel";
}

TEST_F(RunDeath, TheFirstRabbitIsFreeAndItsReliveJumpsBackOntoTheCourse) {
  g_playinfo->relife = 1;
  g_playinfo->useNewRabbitItemYet = false;
  FallBelowScreen();
  ASSERT_TRUE(a->enableCallForHelp);
  // The save-me button, the first time the free one.
  Release("b_saveme_free");
  EXPECT_EQ(State(), kActorSuperJumpState);
  EXPECT_FALSE(a->readyToDie);
  EXPECT_FALSE(a->enableCallForHelp);
  EXPECT_EQ(g_playinfo->relife, 1);  // the first one costs nothing
  EXPECT_TRUE(g_playinfo->useNewRabbitItemYet);
  EXPECT_EQ(a->power, a->maxPower);
  EXPECT_EQ(a->xPos, g_gameScene->camera->GetEyePos().x);
  EXPECT_TRUE(a->PolarItem.holding);
  EXPECT_EQ(a->PolarItem.type, 0);
  // Back on the ground she runs and takes touches again.
  course.holeFrom = 1e18;
  course.headScreenY = 100;
  StepQuiet(96);
  EXPECT_EQ(State(), kActorRunningState);
  Touch(engine::TouchPhase::Pressed, Width() * 0.25);
  StepQuiet(1);
  EXPECT_EQ(State(), kActorJumpState);

  // The next relive takes a rabbit.
  StepQuiet(64);
  ASSERT_EQ(State(), kActorRunningState);
  FallBelowScreen();
  Release("b_saveme");
  EXPECT_EQ(g_playinfo->relife, 0);
}

TEST_F(RunDeath, LandingClosesTheWindowAndNoRabbitIsSpent) {
  g_playinfo->relife = 1;
  g_playinfo->useNewRabbitItemYet = true;
  FallBelowScreen();
  ASSERT_TRUE(a->enableCallForHelp);
  // The head comes back into view and she lands.
  course.holeFrom = 1e18;
  course.headScreenY = 100;
  StepQuiet(40);
  EXPECT_EQ(State(), kActorRunningState);
  EXPECT_FALSE(a->enableCallForHelp);
  EXPECT_FALSE(a->readyToDie);
  // A late tap on the (hidden) button spends nothing.
  ActorSuperJumpRelive();
  EXPECT_EQ(g_playinfo->relife, 1);
  EXPECT_EQ(State(), kActorRunningState);
}

TEST_F(RunDeath, WithoutRabbitsThePopupOffersWhatThePurseAffords) {
  g_playinfo->relife = 0;
  // The pop-up with the elements it is asked to show.
  auto root = engine::ui::ParseLayout(R"({"name": "relief", "rect": [0, 0, 960, 640], "children": [
      {"name": "b_saveme_diamond", "rect": [100, 100, 100, 50]},
      {"name": "b_saveme_buy", "rect": [300, 100, 100, 50]},
      {"name": "p_time", "rect": [100, 300, 300, 20]}]})");
  ASSERT_TRUE(root);
  UIManager.FastRelifeUI = engine::ui::AddLayout("test/ui_relief_pop.vui", std::move(root));
  g_playinfo->diamondNumber = 1000;
  g_playinfo->coinNumber = 100000;
  a->SaveMeProc();
  EXPECT_TRUE(UIManager.FastRelifeUI.Find("b_saveme_diamond").IsShown());
  EXPECT_FALSE(UIManager.FastRelifeUI.Find("b_saveme_buy").IsShown());
  g_playinfo->diamondNumber = 0;
  g_playinfo->coinNumber = 0;
  a->SaveMeProc();
  EXPECT_FALSE(UIManager.FastRelifeUI.Find("b_saveme_diamond").IsShown());
  EXPECT_TRUE(UIManager.FastRelifeUI.Find("b_saveme_buy").IsShown());
  EXPECT_TRUE(engine::ui::IsModal(UIManager.FastRelifeUI));
  // Its bar empties over the fall's window, and the window's end hides it.
  FallBelowScreen();
  StepQuiet(48);
  EXPECT_DOUBLE_EQ(UIManager.FastRelifeUI.Find("p_time").Progress(), 0.5);
  StepQuiet(49);
  EXPECT_EQ(State(), kActorDieState);
  EXPECT_FALSE(UIManager.FastRelifeUI.IsShown());
  EXPECT_FALSE(engine::ui::IsModal(UIManager.FastRelifeUI));
}

TEST_F(RunDeath, AnObstacleDeathsWindowRunsInSlowMotionOnRealTime) {
  g_playinfo->relife = 0;
  a->invincible = false;
  Obstacle* thorns = LayObstacle(1);
  Hit(thorns->collider.get());
  ASSERT_EQ(State(), kActorDieState);
  EXPECT_EQ(StatCount("DeadCount", "Mode 1:OBSTACLE"), 1);
  // The camera shakes 0.2 s and freezes; then the window opens in slow motion.
  for (int i = 0; i < 12 && engine::time::GetFrameTimeMultiplier() == 1; ++i) Step(1);
  EXPECT_EQ(engine::time::GetFrameTimeMultiplier(), 0.1);
  EXPECT_EQ(g_gameScene->camera->States().CurrentStateName(), "MainCamera_FrozenState");
  // Three real seconds later slow motion is lifted.
  Step(97);
  EXPECT_EQ(engine::time::GetFrameTimeMultiplier(), 1);
  EXPECT_EQ(State(), kActorDieState);
}

TEST_F(RunDeath, TheRescueDashBreaksTheObstacleAtOnceAndCostsNothing) {
  g_playinfo->relife = 2;
  g_playinfo->useNewRabbitItemYet = true;
  g_gameScene->obstacleManager->Destroy();
  Obstacle* thorns = LayObstacle(1);
  Hit(thorns->collider.get());
  ASSERT_EQ(State(), kActorDieState);
  for (int i = 0; i < 12 && engine::time::GetFrameTimeMultiplier() == 1; ++i) Step(1);
  ASSERT_EQ(g_gameScene->camera->States().CurrentStateName(), "MainCamera_FrozenState");
  a->power = 3;
  g_gameScene->accumCDTime = 1;
  Release("b_saveme");
  EXPECT_EQ(State(), kActorAttackState);
  EXPECT_TRUE(g_gameScene->obstacleManager->obstacleQueue.empty());  // broken at once
  EXPECT_EQ(a->power, a->maxPower);
  EXPECT_TRUE(g_gameScene->enableAttack);  // no cool-down started
  EXPECT_EQ(g_gameScene->accumCDTime, 1);
  EXPECT_EQ(g_playinfo->relife, 1);
  EXPECT_TRUE(a->PolarItem.holding);
  EXPECT_EQ(g_gameScene->camera->States().CurrentStateName(), "MainCamera_NormalState");
  // The dash ends in a drop and she runs on.
  StepQuiet(48);
  EXPECT_EQ(State(), kActorRunningState);
}

TEST_F(RunDeath, AForcedDeathPlaysNothingAndATimeUpHidesHer) {
  const std::size_t sounds = engine::audio::SoundLog().size();
  a->ForceDead();
  EXPECT_EQ(State(), kActorDieState);
  EXPECT_EQ(a->dieReason, DR_FORCE_DIE);
  EXPECT_EQ(engine::audio::SoundLog().size(), sounds);
  EXPECT_EQ(StatCount("DeadCount", "Mode 1:FORCE"), 0);

  a->SendCommand("Attack", 1);
  a->SendCommand("Drop");
  a->SendCommand("Run");
  a->TimeoutDead();
  EXPECT_EQ(State(), kActorDieState);
  EXPECT_FALSE(a->visible);
  EXPECT_EQ(g_gameScene->camera->States().CurrentStateName(), "MainCamera_FrozenState");
  // A second time-out is ignored and changes nothing the death does.
  a->dieReason = DR_FALL_OFF;
  a->SendCommand("Die");
  StepQuiet(33);
  EXPECT_TRUE(ObjectiveShown());
}

TEST_F(RunDeath, ATimeUpClosesAnOpenFallWindow) {
  g_playinfo->relife = 1;
  g_playinfo->useNewRabbitItemYet = true;
  FallBelowScreen();
  ASSERT_TRUE(a->enableCallForHelp);
  a->TimeoutDead();
  EXPECT_FALSE(a->enableCallForHelp);
  EXPECT_EQ(State(), kActorDieState);
  // A press that came too late (the camera is frozen, so the rescue dash
  // would be chosen) revives nobody after the time is up and spends nothing.
  Release("b_saveme");
  EXPECT_EQ(State(), kActorDieState);
  EXPECT_EQ(g_playinfo->relife, 1);
}

TEST_F(RunDeath, ARunningDailyTaskTakesTheRunsMetresBeforeTheObjectiveScreen) {
  g_playinfo->dailyMileage = 10;
  g_playinfo->dailyTaskFinished = false;
  a->dailyMileage = 250;
  a->dieReason = DR_FALL_OFF;
  ASSERT_TRUE(a->SendCommand("Die"));
  StepQuiet(33);
  EXPECT_EQ(g_playinfo->dailyMileage, 250);
  EXPECT_TRUE(ObjectiveShown());
  EXPECT_FALSE(UIManager.JumpUI.IsShown()) << "the panel's after-run opening hides the action buttons";
}

}  // namespace
