// The run frame: its order where it shows, the two screen halves, keys, the
// paused path, the rush with its automatic cake, the cool-downs, the mode
// ticks with their speed-ups and count-down, the spawn roll and the snapshot.
#include "test_run_fixture.h"

#include <cmath>

#include "progress/DailyTaskUI.h"

namespace {

using runtest::kDt;
using runtest::RunTest;
using runtest::SoundCount;

class RunLoop : public RunTest {};

// ---------------------------------------------------------------- frame order

TEST_F(RunLoop, TheClassicSpawnCheckReadsTheTimeBeforeThisFramesStep) {
  StartRun(1, false);
  ASSERT_EQ(ItemSpawnTimeConfig.GetSpawnTimeByCondition(a->mileage), 0.5);
  // The check (step 2) runs before the add (step 8): after 17 frames the
  // timer holds 17/32, and frame 18 sees it above 0.5, spawns and restarts.
  Step(17);
  EXPECT_EQ(run->spawnAccumTime, 17 * kDt);
  Step(1);
  EXPECT_EQ(run->spawnAccumTime, kDt);
}

TEST_F(RunLoop, GapsAreAllowedOnceARunHasLastedThreeSeconds) {
  StartRun(1, false);
  PlatformManager* course = g_gameScene->platformManager.get();
  StepQuiet(96);  // exactly 3 s: not yet above
  EXPECT_FALSE(course->startGenerating);
  StepQuiet(1);
  EXPECT_TRUE(course->startGenerating);
}

TEST_F(RunLoop, AStoreReliveWaitingForTheFrameResumesAndRelives) {
  StartRun(1);
  g_gameScene->Pause();
  g_gameScene->fastRelife = true;
  const int rabbits = g_playinfo->relife;
  Step(1);
  EXPECT_FALSE(g_gameScene->fastRelife);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  // She is alive: the revive finds nothing to do and takes no rabbit.
  EXPECT_EQ(g_playinfo->relife, rabbits);
  EXPECT_EQ(a->CurrentStateName(), kActorRunningState);
}

// ---------------------------------------------------------------- screen halves

struct SideCase {
  bool defaultButton;
  double xFraction;  // of the render width
  bool rush;
};

class ScreenHalves : public RunTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(ScreenHalves, APressRushesOnTheAttackSideAndJumpsElsewhere) {
  const SideCase c = GetParam();
  g_playinfo->EnableDefaultButton = c.defaultButton;
  StartRun(1);
  Touch(engine::TouchPhase::Pressed, Width() * c.xFraction);
  Step(1);
  EXPECT_EQ(State(), c.rush ? kActorAttackState : kActorJumpState);
}

INSTANTIATE_TEST_SUITE_P(Sides, ScreenHalves,
                         ::testing::Values(SideCase{true, 0.75, true}, SideCase{true, 0.25, false},
                                           SideCase{true, 0.5, false}, SideCase{false, 0.25, true},
                                           SideCase{false, 0.75, false}, SideCase{false, 0.5, false}));

TEST_F(RunLoop, TwoFingersRushWithPowerAndJumpWithout) {
  StartRun(1);
  Touch(engine::TouchPhase::Pressed, Width() * 0.25, 300, 1);
  Touch(engine::TouchPhase::Pressed, Width() * 0.75, 300, 2);
  Step(1);
  EXPECT_EQ(State(), kActorAttackState);

  // Back on the ground, out of power and without a cake: the refused rush
  // turns into a jump.
  a->SendCommand("Drop");
  a->SendCommand("Run");
  ASSERT_EQ(State(), kActorRunningState);
  g_gameScene->enableAttack = true;
  a->power = 0;
  g_playinfo->restorePower = 0;
  Touch(engine::TouchPhase::Pressed, Width() * 0.25, 300, 1);
  Touch(engine::TouchPhase::Pressed, Width() * 0.75, 300, 2);
  Step(1);
  EXPECT_EQ(State(), kActorJumpState);
}

TEST_F(RunLoop, ARefusedRushAloneDoesNothing) {
  StartRun(1);
  a->power = 0;
  g_playinfo->restorePower = 0;
  Touch(engine::TouchPhase::Pressed, Width() * 0.75);
  Step(1);
  EXPECT_EQ(State(), kActorRunningState);
}

TEST_F(RunLoop, OnlyAJumpSideReleaseStopsAFlight) {
  StartRun(1);
  a->SendCommand("Jump");
  a->SendCommand("Jump");
  a->SendCommand("Jump");
  ASSERT_EQ(State(), kActorFlyState);
  Touch(engine::TouchPhase::Released, Width() * 0.75);
  StepQuiet(1);
  EXPECT_EQ(State(), kActorFlyState);
  Touch(engine::TouchPhase::Released, Width() * 0.25);
  StepQuiet(1);
  EXPECT_EQ(State(), kActorDropState2);
}

TEST_F(RunLoop, TouchesTakenByTheUIAreNotTheGames) {
  StartRun(1);
  // A press that a UI target took (the pause button) is no jump and no rush.
  for (double x : {Width() * 0.25, Width() * 0.75}) {
    engine::Touch t;
    t.phase = engine::TouchPhase::Pressed;
    t.x = x;
    t.y = 300;
    t.takenByUI = true;
    engine::input::PushTouch(t);
  }
  StepQuiet(1);
  EXPECT_EQ(State(), kActorRunningState);
  Touch(engine::TouchPhase::Pressed, Width() * 0.25);
  StepQuiet(1);
  EXPECT_EQ(State(), kActorJumpState);
}

TEST_F(RunLoop, NothingIsReadWhilePausedOrWhileAFallWindowIsOpen) {
  StartRun(1);
  g_gameScene->Pause();
  Touch(engine::TouchPhase::Pressed, Width() * 0.25);
  Step(1);
  EXPECT_EQ(State(), kActorRunningState);
  g_gameScene->Resume();
  a->readyToDie = true;
  Touch(engine::TouchPhase::Pressed, Width() * 0.25);
  engine::input::PushKey(engine::Key::J, true);
  Step(1);
  EXPECT_EQ(State(), kActorRunningState);
}

TEST_F(RunLoop, KeysJumpOnlyAfterARelease) {
  StartRun(1);
  engine::input::PushKey(engine::Key::D, true);
  StepQuiet(1);
  EXPECT_EQ(State(), kActorJumpState);
  EXPECT_FALSE(g_gameScene->jumpKeyReleased);
  // Held: no second jump until D goes up.
  StepQuiet(1);
  EXPECT_EQ(State(), kActorJumpState);
  engine::input::PushKey(engine::Key::D, false);
  StepQuiet(1);
  EXPECT_TRUE(g_gameScene->jumpKeyReleased);
  engine::input::PushKey(engine::Key::D, true);
  StepQuiet(1);
  EXPECT_EQ(State(), kActorJumpState2);
  engine::input::PushKey(engine::Key::P, true);
  StepQuiet(1);
  EXPECT_TRUE(g_gameScene->IsGamePause());
  // Paused, no key is read (C resumes only a run that is not paused).
  engine::input::PushKey(engine::Key::P, false);
  engine::input::PushKey(engine::Key::C, true);
  StepQuiet(1);
  EXPECT_TRUE(g_gameScene->IsGamePause());
  engine::input::PushKey(engine::Key::J, true);
  StepQuiet(1);
  EXPECT_EQ(State(), kActorJumpState2);
}

TEST_F(RunLoop, TheRKeyLeavesTheRunAndTheRestOfTheFrameCopes) {
  StartRun(1);
  engine::input::PushKey(engine::Key::R, true);
  Step(1);
  EXPECT_EQ(g_gameScene->States().CurrentStateName(), kScenePrepareState);
  Step(2);
  EXPECT_EQ(g_gameScene->States().CurrentStateName(), kScenePrepareState);
}

// ---------------------------------------------------------------- rush and cake

TEST_F(RunLoop, TheAutomaticCakeFeedsARushOnlyWhenTheRushCanHappen) {
  StartRun(1);
  g_playinfo->restorePower = 2;
  a->power = 10;
  EXPECT_TRUE(run->DoAttack());
  EXPECT_EQ(State(), kActorAttackState);
  EXPECT_EQ(g_playinfo->restorePower, 1);
  EXPECT_FALSE(a->restorePowerReady);
  EXPECT_EQ(a->power, 10 + 50 - a->attackCostPower);

  // The swan flight takes no rush: no cake is eaten and nothing starts.
  a->SendCommand("Drop");
  a->SendCommand("Run");
  a->BirdItem.height = 3;
  ASSERT_TRUE(a->SendCommand("BirdFly"));
  g_gameScene->enableAttack = true;
  a->restorePowerReady = true;
  a->power = 10;
  EXPECT_FALSE(run->DoAttack());
  EXPECT_EQ(g_playinfo->restorePower, 1);
  EXPECT_TRUE(a->restorePowerReady);
  EXPECT_EQ(State(), kActorBirdFlyState);
}

TEST_F(RunLoop, TheRushCoolDownAndTheCakeCoolDown) {
  StartRun(1);
  Config.AttackCDTime = 2;  // a whole number of frames
  ASSERT_TRUE(run->DoAttack());
  EXPECT_FALSE(g_gameScene->enableAttack);
  StepQuiet(63);
  EXPECT_FALSE(g_gameScene->enableAttack);
  StepQuiet(1);  // reaches 2 s
  EXPECT_TRUE(g_gameScene->enableAttack);

  a->restorePowerReady = false;
  a->restorePowerAccumTime = 0;
  StepQuiet(160);  // exactly 5 s: not above
  EXPECT_FALSE(a->restorePowerReady);
  StepQuiet(1);
  EXPECT_TRUE(a->restorePowerReady);
  EXPECT_EQ(a->restorePowerAccumTime, 0);
}

TEST_F(RunLoop, AShieldReadyAgainPutsTheAuraBackOnlyWithShieldsOwned) {
  StartRun(1);
  g_playinfo->shield = 1;
  runnerfx::Destroy(a, a->shieldEffect);
  a->shieldReady = false;
  a->shieldAccumTime = 5;
  StepQuiet(1);
  EXPECT_TRUE(a->shieldReady);
  EXPECT_TRUE(a->shieldEffect);

  g_playinfo->shield = 0;
  runnerfx::Destroy(a, a->shieldEffect);
  a->shieldReady = false;
  a->shieldAccumTime = 5;
  StepQuiet(1);
  EXPECT_TRUE(a->shieldReady);
  EXPECT_FALSE(a->shieldEffect);
}

// ---------------------------------------------------------------- mode ticks

TEST_F(RunLoop, ClassicSpeedUpsEvery20SecondsStopAfterEighteen) {
  StartRun(1, false);
  const double base = a->runningSpeed;
  StepQuiet(640);  // 20 s exactly: not above
  EXPECT_EQ(a->speedUpAccum, 0);
  StepQuiet(1);
  EXPECT_DOUBLE_EQ(a->speedUpAccum, 0.4);
  EXPECT_DOUBLE_EQ(a->runningSpeed, base + 0.4);
  for (int i = 0; i < 18 * 641; ++i) {
    a->invincible = true;
    StepQuiet(1);
  }
  EXPECT_NEAR(a->speedUpAccum, 7.2, 1e-9);
  EXPECT_NEAR(a->runningSpeed, base + 7.2, 1e-9);
}

TEST_F(RunLoop, TimeModeCountDownShowsWholeSecondsAndTimesUpOnce) {
  StartRun(2, false);
  EXPECT_EQ(g_gameScene->countDown, 120);
  EXPECT_EQ(g_gameScene->countDownNumber, 120);
  StepQuiet(31);
  EXPECT_EQ(g_gameScene->countDownNumber, 120);
  StepQuiet(1);
  EXPECT_EQ(g_gameScene->countDownNumber, 119);
  // Near the end: 0.25 left shows 1, then 0, and -1 is the time-up.
  g_gameScene->countDown = 0.25;
  StepQuiet(1);
  EXPECT_EQ(g_gameScene->countDownNumber, 1);
  StepQuiet(8);
  EXPECT_EQ(g_gameScene->countDownNumber, 0);
  EXPECT_EQ(g_gameScene->timeModeStage, 1);
  StepQuiet(32);
  EXPECT_EQ(g_gameScene->timeModeStage, 2);
  // The time-up banner, once.
  EXPECT_TRUE(TimeOutUI.IsShown());
  EXPECT_EQ(SoundCount(Config.TimeOutEffect), 1);
  EXPECT_TRUE(g_gameScene->IsGamePause());
  // 1.5 real seconds later the finish ends the run by the time-up, once.
  Step(48);
  EXPECT_EQ(g_gameScene->timeModeStage, 3);
  EXPECT_FALSE(TimeOutUI.IsShown());
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_EQ(State(), kActorDieState);
  EXPECT_EQ(a->dieReason, DR_TIMEOUT_DIE);
  Step(64);
  EXPECT_EQ(SoundCount(Config.TimeOutEffect), 1);
  EXPECT_TRUE(DailyTaskUI.ObjectiveUI.IsShown());
  EXPECT_TRUE(g_gameScene->IsGamePause()) << "a second finish would run the game on under the objective screen";
}

TEST_F(RunLoop, TheCountDownStandsStillInDreamTimeAndInTheDieState) {
  StartRun(2);
  g_gameScene->EnableDreamTime(true);
  const double before = g_gameScene->countDown;
  const double accum = a->speedUpAccum;
  StepQuiet(40);
  EXPECT_EQ(g_gameScene->countDown, before);
  EXPECT_EQ(a->speedUpAccum, accum);
  g_gameScene->EnableDreamTime(false);
  a->dieReason = DR_FALL_OFF;
  ASSERT_TRUE(a->SendCommand("Die"));
  StepQuiet(16);
  EXPECT_EQ(g_gameScene->countDown, before);
}

TEST_F(RunLoop, TimeModeRisesHalfASecondEverySecondToTenAndAHalf) {
  StartRun(2, false);
  StepQuiet(32);
  EXPECT_EQ(a->speedUpAccum, 0);
  StepQuiet(1);
  EXPECT_EQ(a->speedUpAccum, 0.5);
  StepQuiet(33 * 30);
  EXPECT_EQ(a->speedUpAccum, 10.5);
  EXPECT_EQ(a->speedUpLevel, 3);
}

// ---------------------------------------------------------------- spawn roll

TEST_F(RunLoop, TheSpawnRollPlacesItsCategory) {
  StartRun(3);  // rush mode: {40, 10, 10, 40} at every distance
  auto sizes = [&] {
    return std::array<std::size_t, 4>{g_gameScene->coinManager->coinQueue.size(),
                                      g_gameScene->itemManager->itemQueue.size(),
                                      g_gameScene->starManager->starQueue.size(),
                                      g_gameScene->obstacleManager->obstacleQueue.size()};
  };
  g_gameScene->coinManager->Destroy();
  g_gameScene->itemManager->Destroy();
  g_gameScene->starManager->Destroy();
  g_gameScene->obstacleManager->Destroy();
  // Category 4, then the obstacle's own rolls: one is placed.
  engine::random::ScriptDraws({100, 1, 1, 1, 1, 1});
  g_gameScene->SpawnNewItem();
  engine::random::ClearScript();
  auto s = sizes();
  ASSERT_EQ(s[3], 1u);
  // A second obstacle roll while one is live spawns nothing.
  engine::random::ScriptDraws({100, 1, 1, 1, 1, 1});
  g_gameScene->SpawnNewItem();
  engine::random::ClearScript();
  EXPECT_EQ(sizes()[3], 1u);
  // In the swan flight neither.
  g_gameScene->obstacleManager->Destroy();
  a->BirdItem.height = 3;
  ASSERT_TRUE(a->SendCommand("BirdFly"));
  engine::random::ScriptDraws({100, 1, 1, 1, 1, 1});
  g_gameScene->SpawnNewItem();
  engine::random::ClearScript();
  EXPECT_EQ(sizes()[3], 0u);
  // Dream time turns every draw into coins.
  g_gameScene->EnableDreamTime(true);
  const std::uint64_t draws = engine::random::DrawCount();
  engine::random::ScriptDraws({100, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  g_gameScene->SpawnNewItem();
  engine::random::ClearScript();
  EXPECT_GT(engine::random::DrawCount(), draws);
  EXPECT_EQ(sizes()[3], 0u);
  EXPECT_GE(sizes()[0], 1u);
}

struct CategoryCase {
  int roll;
  int queue;  // 0 coins, 1 items, 2 gems, 3 obstacles
};

class SpawnCategories : public RunTest, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(SpawnCategories, TheCategoryRollPicksTheManager) {
  const CategoryCase c = GetParam();
  StartRun(3);  // rush mode: {40, 10, 10, 40} at every distance
  g_gameScene->coinManager->Destroy();
  g_gameScene->itemManager->Destroy();
  g_gameScene->starManager->Destroy();
  g_gameScene->obstacleManager->Destroy();
  a->mileage = 200;  // where every manager's own tables can place one
  // The category roll, then the manager's own rolls, all made to place one.
  engine::random::ScriptDraws({c.roll, 1, 1, 1, 1, 1, 1, 1});
  g_gameScene->SpawnNewItem();
  engine::random::ClearScript();
  const std::array<std::size_t, 4> sizes{g_gameScene->coinManager->coinQueue.size(),
                                         g_gameScene->itemManager->itemQueue.size(),
                                         g_gameScene->starManager->starQueue.size(),
                                         g_gameScene->obstacleManager->obstacleQueue.size()};
  for (int q = 0; q < 4; ++q) EXPECT_EQ(sizes[static_cast<std::size_t>(q)] > 0, q == c.queue) << q;
}

INSTANTIATE_TEST_SUITE_P(Rolls, SpawnCategories,
                         ::testing::Values(CategoryCase{1, 0}, CategoryCase{40, 0}, CategoryCase{41, 1},
                                           CategoryCase{50, 1}, CategoryCase{51, 2}, CategoryCase{60, 2},
                                           CategoryCase{61, 3}, CategoryCase{100, 3}));

TEST_F(RunLoop, AClassicCoinSpawnLaysAPatternWhenItsRollSaysSo) {
  StartRun(1);
  g_gameScene->coinManager->Destroy();
  a->mileage = 2000;  // patterns weigh 20 here
  // Coins, then the pattern roll: 20 lays a pattern, 21 a single coin.
  engine::random::ScriptDraws({1, 21, 1, 1, 1, 1});
  g_gameScene->SpawnNewItem();
  engine::random::ClearScript();
  EXPECT_FALSE(g_gameScene->isGenPattern);
  g_gameScene->coinManager->Destroy();
  engine::random::ScriptDraws({1, 20, 3});
  g_gameScene->SpawnNewItem();
  engine::random::ClearScript();
  EXPECT_TRUE(g_gameScene->isGenPattern);
  EXPECT_GT(g_gameScene->coinManager->coinQueue.size(), 1u);
}

TEST_F(RunLoop, NothingSpawnsInTheTutorial) {
  StartRun(3);
  g_playinfo->teachingMode = true;
  const std::uint64_t draws = engine::random::DrawCount();
  g_gameScene->SpawnNewItem();
  EXPECT_EQ(engine::random::DrawCount(), draws);
}

TEST_F(RunLoop, ACoinPatternHoldsSpawnsForOneSecond) {
  StartRun(1);
  g_gameScene->isGenPattern = true;
  g_gameScene->genPatternAccumTime = 0;
  run->spawnAccumTime = 0;
  Step(31);
  EXPECT_TRUE(g_gameScene->isGenPattern);
  Step(1);  // reaches 1 s
  EXPECT_FALSE(g_gameScene->isGenPattern);
  // The timer kept growing: the next frame spawns at once.
  EXPECT_GT(run->spawnAccumTime, 0.5);
  Step(1);
  EXPECT_EQ(run->spawnAccumTime, kDt);
}

// ---------------------------------------------------------------- snapshot

TEST_F(RunLoop, TheSnapshotOnlyInTheSwanFlightAndASaveThatFailsSaysSo) {
  StartRun(1);
  StartFlash();
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_EQ(FlashStage(), 2);

  Config.AgentPathIndex = 32;  // a carrier channel: the album
  ASSERT_TRUE(IsSP());
  a->BirdItem.height = 3;
  ASSERT_TRUE(a->SendCommand("BirdFly"));
  engine::services::SetAlbumSaveResult(false);
  StartFlash();
  EXPECT_TRUE(g_gameScene->IsGamePause());
  EXPECT_EQ(FlashStage(), 0);
  Step(27);  // 0.8 real seconds
  EXPECT_EQ(FlashStage(), 2);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  ASSERT_FALSE(engine::services::TipTexts().empty());
  EXPECT_EQ(engine::services::TipTexts().back(), "保存失败！");

  engine::services::SetAlbumSaveResult(true);
  StartFlash();
  Step(27);
  EXPECT_EQ(engine::services::TipTexts().back(), "保存成功！照片保存在文件目录下 HoppingVelra 目录中！");
}

}  // namespace
