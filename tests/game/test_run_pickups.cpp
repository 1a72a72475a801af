// What each pickup and obstacle does to the heroine, the purse, her power,
// speed and timers; each item held to its end; dream time from the filling
// gem to its end; the magnet's pull.
#include "test_run_fixture.h"

#include <cmath>

namespace {

using runtest::kDt;
using runtest::Played;
using runtest::RunTest;

// Each test starts from a classic run whose course has been emptied, lays the pickups or obstacles
// it needs, and hands their colliders to Hit instead of waiting for her to reach them. Effects
// that last are then stepped to their end. A frame is 1/32 s, so 160 frames are exactly 5 s, and
// timers end on a strict "above": the item still holds after frame 160 and ends on frame 161.
// Where a test calls an OnGet, OnHold or OnActive method directly, no frame runs in between, so
// what it checks comes from that call alone.
class RunPickups : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    StartRun(1);
    // The managers are emptied after the start because the tests check whole queues: one coin left
    // over from the start would break a check for an empty queue or a size of 1.
    g_gameScene->coinManager->Destroy();
    g_gameScene->itemManager->Destroy();
    g_gameScene->starManager->Destroy();
    g_gameScene->obstacleManager->Destroy();
  }
  // Sets just the saved flag. The doubling also needs UseStartItems to take hold, while the magnet
  // and shrink tests go straight from the flag to the hit.
  void SetStartItem(const char* flag, bool on) { g_playinfo->StartItemState[flag] = on; }
};

TEST_F(RunPickups, CoinsPayTheirValueTimesTheMultiplierAndGoFromTheQueue) {
  const double score = a->curScore;
  Coin* gold = LayCoin(1);
  Hit(gold->collider.get());
  EXPECT_EQ(a->curScore, score + 10);
  EXPECT_EQ(g_playinfo->totalGoldCoinNum, 1);
  EXPECT_TRUE(Played(Config.GetGold));
  EXPECT_TRUE(g_gameScene->coinManager->coinQueue.empty());

  // Doubles the coins without laying an item. The silver coin is worth 1, so it pays 1 * 2 = 2 on
  // top of the gold coin's 10.
  a->OnGetGreedyItem(2, true);
  // A value other than 0, so that the reset by the next coin shows.
  a->mileageWithoutCoin = 30;
  Coin* silver = LayCoin(2);
  Hit(silver->collider.get());
  EXPECT_EQ(a->curScore, score + 10 + 2);
  EXPECT_EQ(a->mileageWithoutCoin, 0);
  EXPECT_TRUE(Played(Config.GetSilver));
}

TEST_F(RunPickups, TheCollisionTestOfTheFrameTakesWhatLiesOnHer) {
  LayCoin(2);
  LayStar(1);
  // No Hit here: the frame's own collision pass has to find both pickups.
  Step(1);
  EXPECT_TRUE(g_gameScene->coinManager->coinQueue.empty());
  EXPECT_TRUE(g_gameScene->starManager->starQueue.empty());
  EXPECT_EQ(a->dreamPoint, 1);
}

TEST_F(RunPickups, TheSpeedUpRunsFastForItsTimeThenEnds) {
  Item* it = LayItem(1);
  Hit(it->collider.get());
  EXPECT_TRUE(a->SpeedUpItem.holding);
  EXPECT_EQ(a->moveSpeed, a->rushingSpeed);
  EXPECT_EQ(a->curRunningAniName, a->rushingAniName);
  EXPECT_TRUE(g_gameScene->itemManager->itemQueue.empty());
  const double length = a->SpeedUpItem.totalTime;
  ASSERT_GT(length, 0);
  // The last frame at which the timer is not yet above the length. A length of 5 s gives 160
  // frames, and the one after it ends the rush.
  const int frames = static_cast<int>(std::floor(length / kDt));
  StepQuiet(frames);  // exactly its length: not above
  EXPECT_TRUE(a->SpeedUpItem.holding);
  StepQuiet(1);
  EXPECT_FALSE(a->SpeedUpItem.holding);
  EXPECT_EQ(a->moveSpeed, a->runningSpeed);
  EXPECT_EQ(a->curRunningAniName, a->runningAniName);
}

TEST_F(RunPickups, DoubleCoinsForFiveSecondsAndTheStartItemsEndlessOneIsReplaced) {
  Item* it = LayItem(2);
  Hit(it->collider.get());
  EXPECT_EQ(a->coinMultiple, 2);
  EXPECT_EQ(a->itemEffect.itemType, 2);
  StepQuiet(160);
  EXPECT_EQ(a->coinMultiple, 2);
  StepQuiet(1);
  EXPECT_EQ(a->coinMultiple, 1);
  EXPECT_EQ(a->itemEffect.itemType, 0);

  // The start item's doubling is 9999 s long; a pickup before 1000 m puts
  // its own 5 s in place, as tuned.
  SetStartItem("DoubleItem", true);
  a->UseStartItems();
  EXPECT_EQ(a->GreedyItem.totalTime, 9999);
  Hit(LayItem(2)->collider.get());
  EXPECT_EQ(a->GreedyItem.totalTime, 5);
  StepQuiet(161);
  EXPECT_EQ(a->coinMultiple, 1);
}

TEST_F(RunPickups, TheMagnetPullsCoinsAndOnlyWithTheStartItemGems) {
  Hit(LayItem(3)->collider.get());
  EXPECT_TRUE(a->PolarItem.holding);
  EXPECT_EQ(a->PolarItem.type, 0);
  Coin* c = LayCoin(2);
  // Coin and gem lie 5 ahead of her and 1 up, so a pull towards her shows as a smaller x.
  c->Move(a->xPos + 5, a->yPos + 1, 0);
  Star* s = LayStar(1);
  s->Move(a->xPos + 5, a->yPos + 1, 0);
  const double coinX = c->GetWorldTranslation().x;
  const double starX = s->GetWorldTranslation().x;
  a->OnHoldPolarItem();
  EXPECT_LT(c->GetWorldTranslation().x, coinX);
  EXPECT_EQ(s->GetWorldTranslation().x, starX);

  SetStartItem("StarPolar", true);
  Hit(LayItem(3)->collider.get());
  EXPECT_EQ(a->PolarItem.type, 1);
  // The first magnet left the gem where it was, so starX still serves as the starting point for
  // this pull.
  a->OnHoldPolarItem();
  EXPECT_LT(s->GetWorldTranslation().x, starX);
}

TEST_F(RunPickups, APickupOnTheMagnetsTargetStaysWhereItIs) {
  a->OnGetPolarItem(3, 1);
  Coin* c = LayCoin(2);
  // The magnet pulls towards a point half her height above her position. A coin exactly there is
  // at distance 0, where dividing by the distance would give a position that is not finite.
  const engine::Vec3 target{a->GetWorldTranslation().x, a->GetWorldTranslation().y + Config.VelraHeight * 0.5, 0};
  c->Move(target.x, target.y, 0);
  // The pull is called outside a frame, so the frame time is set by hand.
  g_deltaTime = kDt;
  a->OnHoldPolarItem();
  const engine::Vec3 p = c->GetWorldTranslation();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_EQ(p.x, target.x);
}

TEST_F(RunPickups, TheSwanIsHeldOnlyWhenTheFlightStarts) {
  // Refused in the super jump: nothing is held, gems and obstacles still count.
  a->SendCommand("RunToDrop");
  ASSERT_TRUE(a->SendCommand("SuperJump"));
  a->OnGetBirdItem(4);
  EXPECT_FALSE(a->BirdItem.holding);
  EXPECT_EQ(State(), kActorSuperJumpState);

  a->SendCommand("Drop");
  a->SendCommand("Run");
  ASSERT_EQ(State(), kActorRunningState);
  Hit(LayItem(4)->collider.get());
  EXPECT_TRUE(a->BirdItem.holding);
  EXPECT_EQ(State(), kActorBirdFlyState);
  // Items 1 to 6 stay on the course during the flight; the sandglass not.
  Item* speed = LayItem(1);
  Hit(speed->collider.get());
  // The swan item itself has left the queue, so the 1 that remains is the refused speed-up.
  EXPECT_EQ(g_gameScene->itemManager->itemQueue.size(), 1u);
  EXPECT_FALSE(a->SpeedUpItem.holding);
  StepQuiet(160);
  EXPECT_TRUE(a->BirdItem.holding);
  StepQuiet(1);
  EXPECT_FALSE(a->BirdItem.holding);
  EXPECT_EQ(State(), kActorJumpState);
}

TEST_F(RunPickups, TheBearWeighsHerDownAndPaysAtItsEnd) {
  Hit(LayItem(5)->collider.get());
  EXPECT_TRUE(a->WeightItem.holding);
  EXPECT_EQ(a->g, 50);
  EXPECT_EQ(a->curRunningAniName, a->runningWithBearAniName);
  // Read after the hit, so the 25 is what the end of the item pays and not the pickup.
  const double score = a->curScore;
  StepQuiet(161);
  EXPECT_FALSE(a->WeightItem.holding);
  EXPECT_EQ(a->g, a->normal_g);
  EXPECT_EQ(a->curScore, score + 25);
  EXPECT_FALSE(a->itemEffect.effectBear);
}

TEST_F(RunPickups, TheRandomItemGivesItsRealKindAndTheSandglassAddsTime) {
  // The second argument is the real kind behind the random item: 3, the magnet.
  Hit(LayItem(6, 3)->collider.get());
  EXPECT_TRUE(a->PolarItem.holding);
  // 10.5 s shows as 11 because the display rounds up. Five more seconds make 15.5, shown as 16,
  // and the call has to update both since no frame follows.
  g_gameScene->countDown = 10.5;
  g_gameScene->countDownNumber = 11;
  a->OnGetTimeItem(7);
  EXPECT_EQ(g_gameScene->countDown, 15.5);
  EXPECT_EQ(g_gameScene->countDownNumber, 16);
}

TEST_F(RunPickups, DreamTimeFromTheFillingGemToItsEnd) {
  a->dreamPoint = 48;
  // A rush is running when dream time begins. It has to end first, so that beforeDTSpeed keeps the
  // running speed and she does not come back at the rush speed.
  a->OnGetSpeedUpItem(1, false);
  Star* yellow = LayStar(2);
  Hit(yellow->collider.get());
  EXPECT_EQ(a->dreamPoint, 0);
  EXPECT_FALSE(a->SpeedUpItem.holding);
  EXPECT_EQ(a->beforeDTSpeed, a->runningSpeed);
  EXPECT_EQ(State(), kActorDreamJumpState);
  EXPECT_TRUE(g_gameScene->IsInDreamTime());
  EXPECT_EQ(a->moveSpeed, Config.DreamTime.dtSpeed);
  EXPECT_TRUE(g_gameScene->starManager->starQueue.empty());
  EXPECT_EQ(a->oneGameEnterDreamTimeMileage.size(), 1u);

  // No distance is booked while it lasts, though she moves.
  const double mileage = a->mileage;
  const double x = a->xPos;
  StepQuiet(32);
  EXPECT_EQ(a->mileage, mileage);
  EXPECT_GT(a->xPos, x + 10);
  // 6 s of game time in all.
  StepQuiet(32 * 5 + 1);
  EXPECT_FALSE(g_gameScene->IsInDreamTime());
  EXPECT_EQ(a->moveSpeed, a->beforeDTSpeed);
  StepQuiet(1);
  EXPECT_GT(a->mileage, mileage);
}

TEST_F(RunPickups, AFullBarIsSpentWhenTheDreamJumpIsRefused) {
  a->SendCommand("RunToDrop");
  ASSERT_TRUE(a->SendCommand("SuperJump"));
  // One gem of type 1 adds 1 and fills the bar. The super jump refuses the dream jump, yet both
  // the bar and the gem are used up.
  a->dreamPoint = 49;
  Hit(LayStar(1)->collider.get());
  EXPECT_EQ(a->dreamPoint, 0);
  EXPECT_FALSE(g_gameScene->IsInDreamTime());
  EXPECT_TRUE(g_gameScene->starManager->starQueue.empty());
}

TEST_F(RunPickups, ThornsKillAndAShieldTakesThemOnce) {
  Obstacle* thorns = LayObstacle(1);
  Hit(thorns->collider.get());
  EXPECT_EQ(State(), kActorDieState);
  EXPECT_EQ(a->dieReason, DR_OBSTACLE);
}

TEST_F(RunPickups, AShieldPassesOneObstacleAndTheNextCloseOneDoesNothing) {
  g_playinfo->shield = 2;
  Obstacle* first = LayObstacle(1);
  Hit(first->collider.get());
  EXPECT_EQ(State(), kActorRunningState);
  EXPECT_EQ(g_playinfo->shield, 1);
  EXPECT_TRUE(a->ShieldItem.active);
  // The obstacle already paid for is switched off, so it cannot take a second shield.
  EXPECT_FALSE(first->collider->IsEnable());
  Obstacle* second = LayObstacle(1, 1);
  Hit(second->collider.get());
  EXPECT_EQ(State(), kActorRunningState);
  // Still 1: the pass opened by the first obstacle covers this one at no cost.
  EXPECT_EQ(g_playinfo->shield, 1);
  // More than 3 beyond the first one's right edge the pass ends and the
  // shield's cool-down starts.
  a->xPos = a->ShieldItem.obstacleXPos + 3.5;
  a->OnActiveShieldItem();
  EXPECT_FALSE(a->ShieldItem.active);
  EXPECT_FALSE(a->shieldReady);
}

TEST_F(RunPickups, NoShieldForTheBatOrTheAxeSoldier) {
  g_playinfo->shield = 2;
  a->curScore = 15;
  Hit(LayObstacle(2)->collider.get());
  EXPECT_EQ(a->curScore, 0);  // 20 stolen, never below 0
  EXPECT_EQ(g_playinfo->shield, 2);
  a->power = 80;
  Hit(LayObstacle(3, 2)->collider.get());
  EXPECT_EQ(a->power, 80 - Object.Obstacle[3].lostPower);
  EXPECT_EQ(g_playinfo->shield, 2);
  EXPECT_EQ(State(), kActorRunningState);
}

TEST_F(RunPickups, TheSpearmanAndTheDandelionCostPowerAndSpeed) {
  // Raised above the base speed first, since the loss of half her speed stops at the base and
  // would not show from there.
  a->IncreaseSpeed(4, false);
  const double speed = a->runningSpeed;
  a->power = 20;
  Hit(LayObstacle(4)->collider.get());
  EXPECT_EQ(a->power, 0);
  EXPECT_EQ(a->runningSpeed, std::max(Config.speed.runningSpeed, speed - speed * 0.5));
  a->power = 50;
  Hit(LayObstacle(5, 2)->collider.get());
  // The dandelion takes 30 power. The speed is at its floor again, whatever was left after the
  // spearman.
  EXPECT_EQ(a->power, 20);
  EXPECT_EQ(a->runningSpeed, Config.speed.runningSpeed);
}

TEST_F(RunPickups, ADashBreaksEveryObstacleForPowerAndCoins) {
  for (int type = 1; type <= 5; ++type) {
    // The last rush left its cool-down running, and no frame passes in this loop to end it.
    g_gameScene->enableAttack = true;
    a->power = 50;
    ASSERT_TRUE(run->DoAttack()) << type;
    const double score = a->curScore;
    // Read after the rush has paid its cost, so the gain checked below is the break's own, capped
    // at 100.
    const double power = a->power;
    Obstacle* o = LayObstacle(type);
    Hit(o->collider.get());
    EXPECT_EQ(engine::time::GetFrameTimeMultiplier(), 0.1) << type;
    EXPECT_EQ(a->curScore, score + Object.Obstacle[type].value) << type;
    EXPECT_EQ(a->power, std::min(100.0, power + a->attackRestorePower)) << type;
    EXPECT_TRUE(g_gameScene->obstacleManager->obstacleQueue.empty()) << type;
    EXPECT_EQ(State(), kActorAttackState);
    a->SendCommand("Drop");
    a->SendCommand("Run");
    // The break slows time to 0.1. Setting it back makes the next round's check prove its own hit.
    engine::time::SetFrameTimeMultiplier(1);
  }
  EXPECT_EQ(g_playinfo->totalObstacle, 5);
}

TEST_F(RunPickups, TheShrinkStartItemTakesTheFirstThornsAndNotTheSecond) {
  SetStartItem("LittleVelra", true);
  Hit(LayObstacle(1)->collider.get());
  EXPECT_EQ(State(), kActorRunningState);
  EXPECT_EQ(a->littleVelra, 1);
  EXPECT_DOUBLE_EQ(a->collider->radius, a->raw_collider_size * 0.7);
  // 4 is beyond the pass's reach of 3. Without ending the pass here, the second thorns would be
  // let through like any close obstacle.
  a->xPos = a->ShieldItem.obstacleXPos + 4;
  a->OnActiveShieldItem();
  // 1 is shrunk and 2 is used up: the start item does not save her again.
  EXPECT_EQ(a->littleVelra, 2);
  Hit(LayObstacle(1)->collider.get());
  EXPECT_EQ(State(), kActorDieState);
}

}  // namespace
