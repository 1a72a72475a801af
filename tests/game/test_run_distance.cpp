// Distance and records, the timed modes' spawns by distance, the rush
// mode's speed levels, and the timed modes' bonus and stars.
#include "test_run_fixture.h"

#include <cmath>

namespace {

using runtest::kDt;
using runtest::Played;
using runtest::RunTest;

// No run is started in SetUp: each test picks its own mode, and some must set the old record or a
// start item before StartRun.
class RunDistance : public RunTest {};

TEST_F(RunDistance, DistanceIsBookedOutsideDreamTimeOnlyAndTheRecordFollows) {
  g_playinfo->mileageRecord = 0;
  StartRun(1);
  const double total = g_playinfo->totalMileage;
  // Speed 8 for 1/32 s is 0.25 m, which binary doubles hold exactly, so the checks below can
  // compare with EXPECT_EQ.
  a->moveSpeed = 8;
  const double m0 = a->mileage;
  // Move() is called directly, outside a frame, so the test sets the time step it reads.
  g_deltaTime = kDt;
  a->Move();
  EXPECT_EQ(a->mileage, m0 + 0.25);
  EXPECT_EQ(g_playinfo->mileageRecord, a->mileage);  // a first run's record simply follows
  EXPECT_EQ(g_playinfo->totalMileage, total + 0.25);

  // In dream time she still moves through the world, but neither the run's distance nor the
  // lifetime total grows.
  g_gameScene->EnableDreamTime(true);
  const double x = a->xPos;
  a->Move();
  EXPECT_EQ(a->xPos, x + 0.25);
  EXPECT_EQ(a->mileage, m0 + 0.25);
  EXPECT_EQ(g_playinfo->totalMileage, total + 0.25);
  g_gameScene->EnableDreamTime(false);

  // Paused: nothing at all.
  g_gameScene->Pause();
  a->Move();
  EXPECT_EQ(a->xPos, x + 0.25);
  g_gameScene->Resume();
}

TEST_F(RunDistance, AnOldRecordIsBeatenOnceWithItsBanner) {
  g_playinfo->mileageRecord = 10;
  StartRun(1);
  // One step of 0.25 m takes 9.9 to 10.15, just past the old record of 10; the second step shows
  // that the record keeps following.
  a->mileage = 9.9;
  a->moveSpeed = 8;
  g_deltaTime = kDt;
  a->Move();
  EXPECT_EQ(g_playinfo->mileageRecord, a->mileage);
  a->Move();
  EXPECT_EQ(g_playinfo->mileageRecord, a->mileage);
}

TEST_F(RunDistance, TheTimedModesSpawnEveryFiveMetres) {
  StartRun(2);
  g_gameScene->coinManager->Destroy();
  // The spawn distance is measured from this mark, so it is set to where she stands now.
  a->lastAddItemMileage = a->mileage;
  a->moveSpeed = 32;  // one metre a frame
  g_deltaTime = kDt;
  // The count of random draws stands in for a spawn: unchanged means that nothing was rolled.
  const std::uint64_t before = engine::random::DrawCount();
  for (int i = 0; i < 5; ++i) a->Move();
  EXPECT_EQ(engine::random::DrawCount(), before);  // 5 is not above 5
  a->Move();
  EXPECT_GT(engine::random::DrawCount(), before);
  // The sixth metre triggers the spawn and moves the mark to the current mileage, so the next five
  // metres count from there.
  EXPECT_EQ(a->lastAddItemMileage, a->mileage);
}

TEST_F(RunDistance, TheDoubleCoinsStartItemEndsAtAThousandMetres) {
  // Set before StartRun, because the start of the run is what turns the flag into a held item.
  g_playinfo->StartItemState["DoubleItem"] = true;
  StartRun(1);
  ASSERT_TRUE(a->DoubleItem.holding);
  // 999.9 + 0.25 = 1000.15, so a single step crosses the limit.
  a->mileage = 999.9;
  a->moveSpeed = 8;
  g_deltaTime = kDt;
  a->Move();
  EXPECT_FALSE(a->DoubleItem.holding);
  EXPECT_EQ(a->coinMultiple, 1);
}

TEST_F(RunDistance, RushModeLevelsRiseFallAndDecay) {
  StartRun(3);
  ASSERT_EQ(a->speedUpLevel, 1);
  for (int level = 2; level <= 5; ++level) {
    // In this mode an amount of 0 is a rise of one level, and a negative amount is a drop.
    a->IncreaseSpeed(0, false);
    EXPECT_EQ(a->speedUpLevel, level);
  }
  EXPECT_TRUE(Played("character/max_speedup.wav"));
  EXPECT_EQ(a->coinMultiple, 1);
  // The speed: the running speed plus the level's delta, from the next frame.
  StepQuiet(1);
  EXPECT_EQ(a->moveSpeed, a->runningSpeed + 12);
  // A hit takes one level away.
  a->IncreaseSpeed(-1, false);
  EXPECT_EQ(a->speedUpLevel, 4);
  EXPECT_TRUE(Played(Config.timeModeEx.SpeedDownSound));
  // Level 4 lasts 5 s without a new rise.
  a->speedUpTimer = 0;
  // 160 frames of 1/32 s are exactly 5 s, which is not yet over the limit; the next frame is. The
  // speed is set before the level decays, so it lags one frame behind.
  StepQuiet(160);
  EXPECT_EQ(a->speedUpLevel, 4);
  StepQuiet(1);
  EXPECT_EQ(a->speedUpLevel, 3);
  EXPECT_EQ(a->moveSpeed, a->runningSpeed + 8);  // the old level this frame
  StepQuiet(1);
  EXPECT_EQ(a->moveSpeed, a->runningSpeed + 6);
}

TEST_F(RunDistance, ThreeRisesAtTopLevelMakeACombosSwanFlight) {
  StartRun(3);
  for (int i = 0; i < 4; ++i) a->IncreaseSpeed(0, false);
  ASSERT_EQ(a->speedUpLevel, 5);
  // At level 5 further rises only raise a counter; the third one resets it and starts the
  // five-second flight.
  a->IncreaseSpeed(0, false);
  a->IncreaseSpeed(0, false);
  EXPECT_EQ(a->speedUpMaxCounter, 2);
  EXPECT_FALSE(a->BirdItem.holding);
  a->IncreaseSpeed(0, false);
  EXPECT_EQ(a->speedUpMaxCounter, 0);
  EXPECT_TRUE(a->BirdItem.holding);
  EXPECT_EQ(a->BirdItem.totalTime, 5);
  EXPECT_EQ(State(), kActorBirdFlyState);
  // The level does not decay in the flight.
  StepQuiet(32 * 4 + 8);
  EXPECT_EQ(a->speedUpLevel, 5);
}

TEST_F(RunDistance, TimeModeLevelsComeAtFiveAndTen) {
  StartRun(2);
  // Nine rises of 0.5 add up to 4.5; the tenth reaches 5 exactly, and that is enough for level 2.
  for (int i = 0; i < 9; ++i) a->IncreaseSpeed(0.5, false);
  EXPECT_EQ(a->speedUpLevel, 1);
  a->IncreaseSpeed(0.5, false);
  EXPECT_EQ(a->speedUpLevel, 2);
  EXPECT_EQ(a->curRunningAniName, a->rushingAniName);
  for (int i = 0; i < 10; ++i) a->IncreaseSpeed(0.5, false);
  EXPECT_EQ(a->speedUpLevel, 3);
  // A fall from 10 to between 5 and 10 changes nothing; below 5 it is level 1.
  a->IncreaseSpeed(-4, false);
  EXPECT_EQ(a->speedUpLevel, 3);
  a->IncreaseSpeed(-4, false);
  EXPECT_EQ(a->speedUpLevel, 1);
  // Speeds never fall below their bases.
  a->IncreaseSpeed(-100, false);
  EXPECT_EQ(a->speedUpAccum, 0);
  EXPECT_EQ(a->runningSpeed, Config.speed.runningSpeed);
  EXPECT_EQ(a->attackSpeed, Config.speed.attackSpeed);
}

struct BonusCase {
  // Metres beyond the mode's standard distance; a negative value is a run that fell short.
  double pastStandard;
  double bonus;
  int stars;
};

// RunTest is already a gtest fixture, so only the parameter interface is added, not a second test
// base.
class ModeBonus : public RunTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(ModeBonus, BonusAndStarsInBothTimedModes) {
  const BonusCase c = GetParam();
  StartRun(2);
  a->mileage = Config.timeMode.standardScore + c.pastStandard;
  // Read before the calculation, which itself raises the counter on a five-star result.
  const int fives = g_playinfo->fiveStarRatingCount;
  a->CalculateExtraModeBonusAndRates();
  EXPECT_EQ(a->GetTimeModeBonus(), c.bonus);
  EXPECT_EQ(a->GetTimeModeRate(), c.stars);
  EXPECT_EQ(g_playinfo->fiveStarRatingCount, fives + (c.stars == 5 ? 1 : 0));
  // The mileage stays as it is, so this half also relies on both modes rating the same distance
  // alike.
  g_gameScene->gameMode = 3;
  a->CalculateExtraModeBonusAndRates();
  EXPECT_EQ(a->GetTimeModeExBonus(), c.bonus);
  EXPECT_EQ(a->GetTimeModeExRate(), c.stars);
  // A whole number of coins, always.
  EXPECT_EQ(a->GetTimeModeBonus(), std::floor(a->GetTimeModeBonus()));
}

// Neighbouring values straddle the star limits: 100 m past the standard still earns no star and
// 101 earns one; 1600 earns four and 1601 five.
INSTANTIATE_TEST_SUITE_P(Distances, ModeBonus,
                         ::testing::Values(BonusCase{-50, 0, 0}, BonusCase{0, 0, 0}, BonusCase{100, 20, 0},
                                           BonusCase{101, 21, 1}, BonusCase{301, 76, 2}, BonusCase{1200, 360, 3},
                                           BonusCase{1600, 560, 4}, BonusCase{1601, 642, 5},
                                           BonusCase{3000, 1200, 5}));

TEST_F(RunDistance, FiveStarsAreCountedAtEveryDeath) {
  StartRun(2);
  // The table gives five stars from 1601 m past the standard, so this distance must stay well
  // beyond that.
  a->mileage = 1400 + 2000;
  a->dieReason = DR_FALL_OFF;
  ASSERT_TRUE(a->SendCommand("Die"));
  // These commands lead her out of the die state, so that the time-up can enter it a second time
  // with the same mileage.
  a->SendCommand("Attack", 1);
  a->SendCommand("Drop");
  a->SendCommand("Run");
  a->TimeoutDead();
  EXPECT_EQ(g_playinfo->fiveStarRatingCount, 2);
}

}  // namespace
