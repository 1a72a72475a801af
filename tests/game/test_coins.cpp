// Coins, coin patterns, dream-time coin blocks, their removal and the
// magnet's pull.
#include <cmath>
#include <string>
#include <vector>

#include "course/CoinConfig.h"
#include "test_coins_fixture.h"

namespace {

using hvtest::HitRecorder;

// Coins get into the manager in two ways here: through its own spawn calls, with the random draws
// scripted in the order they are used, or through LayCoinAt, which skips the rolls and gives exact
// positions for the removal and magnet tests.
class CoinTest : public hvtest::PickupTest {
 protected:
  // A coin put straight into the manager's queue at a world point.
  Coin* LayCoinAt(double x, double y, int kind = 2) {
    engine::Handle<Coin> c = CreateCoin(Object.Coin[kind], false);
    c->type = kind;
    // A coin needs both links: the queue is what the manager walks for ticking and removal, and
    // the parent link places it in the manager's transform tree.
    coins()->coinQueue.push_back(c);
    coins()->AttachChild(c.get());
    c->Move(x, y, 0);
    c->collider->Enable(true);
    // The plain pointer dangles once the manager removes the coin, so tests that expect a removal
    // take a handle with Self first.
    return c.get();
  }

  // Each tick uses the current g_deltaTime, so a test sets that first to choose the simulated
  // time, with 0 standing for a paused game.
  void TickCoins(int frames) {
    for (int i = 0; i < frames; ++i) coins()->Tick();
  }

  // The queue can hold single coins and whole blocks; the cast leaves the blocks out.
  std::vector<Coin*> QueuedCoins() {
    std::vector<Coin*> out;
    for (const auto& h : coins()->coinQueue)
      if (auto* c = dynamic_cast<Coin*>(h.get())) out.push_back(c);
    return out;
  }
};

// ---------------------------------------------------------------- patterns

struct PatternCase {
  int number;
  std::vector<std::string> rows;  // top to bottom, 'o' a coin
};

class CoinPatternGridTest : public CoinTest, public ::testing::WithParamInterface<PatternCase> {};

// The two draws go through weighted rows, where a draw up to the first weight picks the first
// outcome. At 1000 m the spawn row is {80, 20}, so 1 makes a pattern, and the kind row is {5, 95},
// so 100 gives silver.
TEST_P(CoinPatternGridTest, LaysItsGridAboveThePlatformAhead) {
  const PatternCase& pc = GetParam();
  runner()->mileage = 1000;
  const double x0 = SpawnX();
  AddPlatform(x0 - 3, 20, 0.5);
  Script({1, 100});  // a coin is made; silver
  coins()->AddCoinPattern(pc.number);
  EXPECT_EQ(DrawsLeft(), 0u);

  // Built row by row from the top and then left to right, because the comparison below goes by
  // index and so fixes the laying order too. With the platform at 0.5 the top row is at 5.5 and
  // the bottom row at 1.5.
  std::vector<engine::Vec3> expected;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      if (pc.rows[r][c] == 'o') expected.push_back({x0 + c, 0.5 + 5 - r, 0});
  const std::vector<Coin*> laid = QueuedCoins();
  ASSERT_EQ(laid.size(), expected.size());
  for (std::size_t i = 0; i < laid.size(); ++i) {
    const engine::Vec3 p = laid[i]->GetWorldTranslation();
    EXPECT_DOUBLE_EQ(p.x, expected[i].x) << "coin " << i;
    EXPECT_DOUBLE_EQ(p.y, expected[i].y) << "coin " << i;
    EXPECT_EQ(laid[i]->type, 2);
    EXPECT_FALSE(laid[i]->effect) << "pattern coins carry no idle particle";
    ASSERT_TRUE(laid[i]->collider);
    EXPECT_TRUE(laid[i]->collider->IsEnable());
    EXPECT_DOUBLE_EQ(laid[i]->collider->radius, 0.5);
    EXPECT_EQ(laid[i]->collider->objType, COIN);
    EXPECT_EQ(laid[i]->Parent(), coins());
  }
  // Laying a pattern starts the cool-down: the scene's timer is at zero and the manager refuses
  // further patterns until it has run out.
  EXPECT_TRUE(scene_.isGenPattern);
  EXPECT_EQ(scene_.genPatternAccumTime, 0);
  EXPECT_FALSE(coins()->enableGenPattern);
}

// Later tests rely on two of these coin counts: pattern 7 has 3 + 2 + 3 + 2 + 3 = 13 and pattern
// 11 has 1 + 5 + 1 = 7.
INSTANTIATE_TEST_SUITE_P(
    AllFourteen, CoinPatternGridTest,
    ::testing::Values(PatternCase{1, {".o.o.", "o.o.o", "o...o", ".o.o.", "..o.."}},
                      PatternCase{2, {"..o..", ".o.o.", "o.o.o", ".o.o.", "..o.."}},
                      PatternCase{3, {"..o..", "...o.", "ooooo", "...o.", "..o.."}},
                      PatternCase{4, {".....", ".o.o.", "..o..", "o...o", ".ooo."}},
                      PatternCase{5, {"..o..", "..oo.", "..ooo", "..oo.", "..o.."}},
                      PatternCase{6, {".....", "ooooo", "ooooo", ".....", "....."}},
                      PatternCase{7, {"o.o.o", ".o.o.", "o.o.o", ".o.o.", "o.o.o"}},
                      PatternCase{8, {"..o..", ".ooo.", "ooooo", "..o..", ".ooo."}},
                      PatternCase{9, {"..o..", "..o..", "ooooo", "..o..", "..o.."}},
                      PatternCase{10, {".....", "ooooo", ".....", "ooooo", "....."}},
                      PatternCase{11, {"..o..", ".....", "ooooo", ".....", "..o.."}},
                      PatternCase{12, {"o...o", ".o.o.", "..o..", ".o.o.", "o...o"}},
                      PatternCase{13, {"..o..", ".o.o.", "o...o", "ooooo", "o...o"}},
                      PatternCase{14, {".....", ".ooo.", ".ooo.", ".ooo.", "....."}}),
    [](const auto& info) { return "Pattern" + std::to_string(info.param.number); });

TEST_F(CoinTest, PatternOverAGapStandsOnTheRunnersLastPlatform) {
  runner()->mileage = 1000;
  // With no platform under the spawn point, this height serves as the grid's base.
  runner()->platformHeight = 2;
  Script({1, 100});
  coins()->AddCoinPattern(CoinPatternAt(11));
  const std::vector<Coin*> laid = QueuedCoins();
  ASSERT_EQ(laid.size(), 7u);
  EXPECT_DOUBLE_EQ(laid.front()->GetWorldTranslation().y, 7);  // top row at base + 5
  EXPECT_DOUBLE_EQ(laid.back()->GetWorldTranslation().y, 3);   // bottom row at base + 1
}

TEST_F(CoinTest, PatternCoolDownHoldsTenSecondsAndSurvivesDestroy) {
  runner()->mileage = 1000;
  AddPlatform(0, 40, 0);
  Script({1, 100});
  coins()->AddCoinPattern(7);
  ASSERT_EQ(coins()->coinQueue.size(), 13u);

  // During the cool-down nothing is laid and no roll is drawn.
  coins()->Destroy();
  // These draws would lay a pattern if they were used. Both must still be there afterwards, which
  // shows that the cool-down is checked before any roll.
  Script({1, 100});
  coins()->AddCoinPattern(7);
  EXPECT_TRUE(coins()->coinQueue.empty());
  EXPECT_EQ(DrawsLeft(), 2u);
  // Drops the two unused draws so that they cannot feed a later roll.
  engine::random::ClearScript();

  // A paused game does not advance the cool-down.
  g_deltaTime = 0;
  TickCoins(1000);
  EXPECT_FALSE(coins()->enableGenPattern);
  // Halves are exact in binary, so twenty ticks add up to 10 with no rounding error. The limit has
  // to be exceeded, not just reached, and the next tick brings 10.5.
  g_deltaTime = 0.5;
  TickCoins(20);  // exactly 10 s: not yet past it
  EXPECT_FALSE(coins()->enableGenPattern);
  TickCoins(1);
  EXPECT_TRUE(coins()->enableGenPattern);
}

TEST_F(CoinTest, PatternRefusedByTheSpawnOrGoldRollStartsNoCoolDown) {
  runner()->mileage = 1000;
  // 81 is just above the spawn weight of 80. The refusal comes before the kind roll, so a single
  // draw is enough.
  Script({81});  // {80, 20}: nothing is made
  coins()->AddCoinPattern(1);
  // 5 is the highest draw that still gives gold, so this covers the boundary of the kind row.
  Script({1, 5});  // {5, 95} at 1000 m: gold, and patterns are silver only
  coins()->AddCoinPattern(1);
  EXPECT_TRUE(coins()->coinQueue.empty());
  EXPECT_EQ(DrawsLeft(), 0u);
  // A refused attempt must leave patterns enabled, or bad luck would block them for the whole
  // cool-down.
  EXPECT_TRUE(coins()->enableGenPattern);
  EXPECT_FALSE(scene_.isGenPattern);
}

TEST_F(CoinTest, PatternsIgnoreTheDreamTimeTables) {
  runner()->mileage = 1000;
  // Dream time is on, yet the scripted roll has to be judged by the classic row.
  scene_.EnableDreamTime(true);
  Script({81});  // refused by the classic spawn row; the dream-time row would make one
  coins()->AddCoinPattern(1);
  EXPECT_TRUE(coins()->coinQueue.empty());
}

// ---------------------------------------------------------------- single coins

struct SingleCoinCase {
  // Becomes the test's name suffix, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  int mode;
  double mileage;
  // In the order they are used: spawn, kind, height. A refused case lists the spawn draw alone.
  std::vector<int> draws;
  bool made;
  int type;
  int height;
};

class SingleCoinTest : public CoinTest, public ::testing::WithParamInterface<SingleCoinCase> {};

TEST_P(SingleCoinTest, RollsSpawnKindAndHeightOfTheModeAtItsDistance) {
  const SingleCoinCase& c = GetParam();
  scene_.gameMode = c.mode;
  runner()->mileage = c.mileage;
  const double x0 = SpawnX();
  // A platform below zero shows that the height is added to the platform's own: height 3 gives a
  // coin at 2.5.
  AddPlatform(x0 - 1, 5, -0.5);
  Script(c.draws);
  coins()->AddCoin();
  // Checked before the split so that refused cases, too, prove they used exactly the draws listed.
  EXPECT_EQ(DrawsLeft(), 0u);
  const std::vector<Coin*> laid = QueuedCoins();
  if (!c.made) {
    EXPECT_TRUE(laid.empty());
    return;
  }
  ASSERT_EQ(laid.size(), 1u);
  Coin* coin = laid[0];
  EXPECT_EQ(coin->type, c.type);
  EXPECT_DOUBLE_EQ(coin->value, c.type == 1 ? 10 : 1);
  const engine::Vec3 p = coin->GetWorldTranslation();
  EXPECT_DOUBLE_EQ(p.x, x0);
  EXPECT_DOUBLE_EQ(p.y, -0.5 + c.height);
  EXPECT_TRUE(coin->effect) << "single coins carry their idle particle";
  EXPECT_EQ(coin->parent.get(), coins());
}

// Draw 1 for the kind gives silver at 100 m in classic mode, so gold has no weight there, while at
// 200 m a draw of 10 gives gold. In time mode below 30 m even a spawn draw of 1 is refused.
INSTANTIATE_TEST_SUITE_P(
    Modes, SingleCoinTest,
    ::testing::Values(SingleCoinCase{"ClassicSilverBelow150", 1, 100, {1, 1, 85}, true, 2, 3},
                      SingleCoinCase{"ClassicGoldFrom150", 1, 200, {1, 10, 61}, true, 1, 3},
                      SingleCoinCase{"ClassicRefused", 1, 0, {81}, false, 0, 0},
                      SingleCoinCase{"TimeModeNothingBelow30", 2, 20, {1}, false, 0, 0},
                      SingleCoinCase{"TimeModeSilverBelow150", 2, 40, {1, 1, 1}, true, 2, 1},
                      SingleCoinCase{"RushModeGoldFrom100", 3, 120, {1, 10, 100}, true, 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinTest, SingleCoinOverAGapFloatsAboveZero) {
  runner()->mileage = 100;
  // 50 is past the first weight of 40 and within the first two, 80. Unlike a pattern, a single
  // coin over a gap takes zero as its base, not the runner's platform height.
  Script({1, 1, 50});  // height row {40, 40, 20}: 2
  coins()->AddCoin();
  ASSERT_EQ(QueuedCoins().size(), 1u);
  EXPECT_DOUBLE_EQ(QueuedCoins()[0]->GetWorldTranslation().y, 2);
}

// ---------------------------------------------------------------- dream-time blocks

TEST_F(CoinTest, DreamTimeBlockHoldsTwoRowsOfNColumns) {
  scene_.EnableDreamTime(true);
  const double x0 = SpawnX();
  AddPlatform(x0 - 2, 30, 0.5);
  Script({50, 5, 7, 60});  // made; gold; 7 columns; height 2
  coins()->AddCoin();
  EXPECT_EQ(DrawsLeft(), 0u);
  ASSERT_EQ(coins()->coinQueue.size(), 1u);
  auto* set = dynamic_cast<CoinSet*>(coins()->coinQueue[0].get());
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->type, 3);
  EXPECT_EQ(set->collider->objType, COIN_SET);
  // The block's circle spans its columns: 7 columns give radius 3.5, and the centre lies the same
  // 3.5 to the right of the spawn point.
  EXPECT_DOUBLE_EQ(set->collider->radius, 3.5);
  EXPECT_TRUE(set->collider->IsEnable());
  EXPECT_DOUBLE_EQ(set->GetWorldTranslation().x, x0 + 3.5);
  EXPECT_DOUBLE_EQ(set->GetWorldTranslation().y, 0.5 + 2 + 1);
  ASSERT_EQ(set->coinQueue.size(), 14u);
  // The queue goes column by column, upper coin before lower: column 1 holds indices 0 and 1,
  // column 7 holds 12 and 13. The rows are half a unit above and below the block's centre at 3.5,
  // so at 4 and 3.
  for (int i = 1; i <= 7; ++i) {
    Coin* upper = set->coinQueue[2 * (i - 1)].get();
    Coin* lower = set->coinQueue[2 * (i - 1) + 1].get();
    EXPECT_DOUBLE_EQ(upper->GetWorldTranslation().x, x0 + i - 0.5);
    EXPECT_DOUBLE_EQ(lower->GetWorldTranslation().x, x0 + i - 0.5);
    EXPECT_DOUBLE_EQ(upper->GetWorldTranslation().y, 0.5 + 2 + 1.5);
    EXPECT_DOUBLE_EQ(lower->GetWorldTranslation().y, 0.5 + 2 + 0.5);
    for (Coin* c : {upper, lower}) {
      EXPECT_EQ(c->type, 1);
      EXPECT_FALSE(c->effect);
      // The coins belong to the block, not to the manager, so removing one goes through the
      // block's queue.
      EXPECT_EQ(c->parent.get(), set);
      EXPECT_TRUE(c->collider->IsEnable());
      EXPECT_DOUBLE_EQ(c->collider->center.x, c->GetWorldTranslation().x);
    }
  }
}

TEST_F(CoinTest, BlockIsCollectedOneCoinPerTest) {
  scene_.EnableDreamTime(true);
  const double x0 = SpawnX();
  // Height 1 over a gap puts the centre at y 2 and the rows at 2.5 and 1.5.
  Script({50, 50, 6, 1});  // silver; 6 columns; height 1 over a gap
  coins()->AddCoin();
  auto* set = dynamic_cast<CoinSet*>(coins()->coinQueue.at(0).get());
  ASSERT_NE(set, nullptr);
  // A circle over the first column touches both of its coins.
  engine::Handle<HitRecorder> hero = engine::SpawnNew<HitRecorder>();
  engine::Handle<SphereCollider> circle = AddSphereCollider(hero.get());
  circle->radius = 0.5;
  circle->Enable(true);
  // The circle is 0.5 from both coins of column 1, within the combined radii of 0.5 + 0.5. Column
  // 2 is a further 1 to the right, about 1.12 away, and stays out of reach.
  hero->SetLocalTranslation({x0 + 0.5, 2, 0});
  // The circle has to be ticked after its owner moves, so that its centre is up to date for the
  // test.
  circle->Tick();
  set->CheckCollision(circle.get());
  ASSERT_EQ(hero->hits.size(), 1u);
  EXPECT_EQ(hero->hits[0].get(), static_cast<Collider*>(set->coinQueue[0]->collider.get()));
  set->CheckCollision(circle.get());
  ASSERT_EQ(hero->hits.size(), 2u);
  // Index 1 is still the lower coin, so the coin hit first has stayed in the queue, yet it is not
  // reported a second time.
  EXPECT_EQ(hero->hits[1].get(), static_cast<Collider*>(set->coinQueue[1]->collider.get()));
  set->CheckCollision(circle.get());
  EXPECT_EQ(hero->hits.size(), 2u) << "the second column is out of reach";
}

// ---------------------------------------------------------------- removal

TEST_F(CoinTest, CoinLeavesOnceItsPointOneToTheRightPassesTheLeftEdge) {
  // A coin is judged by its x + 1, so one at edge - 1 is exactly on the limit; the two coins lie a
  // millionth to either side of it.
  const double edge = WorldXAtScreen(0);
  Coin* stays = LayCoinAt(edge - 1 + 1e-6, 1);
  Coin* goes = LayCoinAt(edge - 1 - 1e-6, 1);
  // Both handles are taken before the tick, because the pointer to the removed coin must not be
  // used afterwards.
  engine::Handle<Coin> staysH = stays->Self<Coin>(), goesH = goes->Self<Coin>();
  TickCoins(1);
  EXPECT_TRUE(staysH);
  EXPECT_FALSE(goesH);
  ASSERT_EQ(coins()->coinQueue.size(), 1u);
  EXPECT_EQ(coins()->coinQueue[0].get(), static_cast<CoinEntry*>(staysH.get()));
}

TEST_F(CoinTest, BlockLeavesByItsCentrePlusHalfItsCoinsPlusTwo) {
  scene_.EnableDreamTime(true);
  Script({50, 50, 6, 1});
  coins()->AddCoin();
  engine::Handle<CoinSet> set = engine::HandleCast<CoinSet>(coins()->coinQueue.at(0));
  ASSERT_TRUE(set);
  // Take every coin but the first column's two, as the runner does through
  // each coin's owner.
  while (set->coinQueue.size() > 2) set->coinQueue.back()->RemoveFromParent();
  // The remaining first column stands at centre - 2.5, so with 1 added its coins are well past an
  // edge at centre + 2.5. The block's own point, centre + 3, is not.
  const double centre = set->GetWorldTranslation().x;
  // Left edge at centre + 2.5: the block's point is centre + 2 / 2 + 2.
  PlaceCamera(camera()->GetEyePos().x + (centre + 2.5 - WorldXAtScreen(0)));
  // The block is judged while it still holds two coins and then loses them in the same tick. That
  // is why its own removal takes a second tick.
  TickCoins(1);
  ASSERT_TRUE(set);
  EXPECT_TRUE(set->coinQueue.empty()) << "its own coins have passed the edge";
  TickCoins(1);
  EXPECT_FALSE(set) << "emptied, its point is centre + 2";
  EXPECT_TRUE(coins()->coinQueue.empty());
}

TEST_F(CoinTest, EmptiedBlockStaysQueuedUntilItsPointPassesTheEdge) {
  scene_.EnableDreamTime(true);
  Script({50, 50, 6, 1});
  coins()->AddCoin();
  engine::Handle<CoinSet> set = engine::HandleCast<CoinSet>(coins()->coinQueue.at(0));
  ASSERT_TRUE(set);
  while (!set->coinQueue.empty()) set->coinQueue.back()->RemoveFromParent();
  const double centre = set->GetWorldTranslation().x;
  // An empty block's point is centre + 2. The edge is first placed a millionth short of it, so
  // being empty is not by itself a reason for removal.
  PlaceCamera(camera()->GetEyePos().x + (centre + 2 - WorldXAtScreen(0)) - 1e-6);
  TickCoins(1);
  ASSERT_TRUE(set);
  // The offset is worked out again from the current view, since the camera has already moved once.
  PlaceCamera(camera()->GetEyePos().x + (centre + 2 - WorldXAtScreen(0)) + 1e-6);
  TickCoins(1);
  EXPECT_FALSE(set);
}

TEST_F(CoinTest, EndOfDreamTimeRemovesWhatIsStillBeyondTheRightEdge) {
  const double right = WorldXAtScreen(960);
  // Queued before the coin on screen. The walk goes from the newest entry back and stops at the
  // first visible one, so this coin is never reached although it lies beyond the edge.
  Coin* beyondOld = LayCoinAt(right + 5, 1);
  Coin* onScreen = LayCoinAt(right - 3, 1);
  Coin* beyond1 = LayCoinAt(right + 2, 1);
  Coin* beyond2 = LayCoinAt(right - 1 + 1e-6, 1);  // its x + 1 just beyond the edge
  const auto keep1 = beyondOld->Self<Coin>(), keep2 = onScreen->Self<Coin>();
  const auto gone1 = beyond1->Self<Coin>(), gone2 = beyond2->Self<Coin>();
  coins()->RemoveOutWindowCoins();
  EXPECT_TRUE(keep1) << "the walk stops at the first coin on screen";
  EXPECT_TRUE(keep2);
  EXPECT_FALSE(gone1);
  EXPECT_FALSE(gone2);
  EXPECT_EQ(coins()->coinQueue.size(), 2u);
}

TEST_F(CoinTest, EndOfDreamTimeRemovesAPartlyVisibleBlockWhole) {
  scene_.EnableDreamTime(true);
  Script({50, 50, 9, 1});
  coins()->AddCoin();
  engine::Handle<CoinSet> set = engine::HandleCast<CoinSet>(coins()->coinQueue.at(0));
  ASSERT_TRUE(set);
  // A copy of the handles, since the block's own queue goes away with the block; each handle turns
  // empty once its coin is destroyed.
  std::vector<engine::Handle<Coin>> held = set->coinQueue;
  // Its first columns come on screen while its centre + 1 is still beyond.
  const double centre = set->GetWorldTranslation().x;
  // The right edge comes to centre + 0.5, short of the block's point at centre + 1. With 9 columns
  // the first stands at centre - 4, so it is already in view, which the next assertion confirms.
  PlaceCamera(camera()->GetEyePos().x + (centre + 1 - WorldXAtScreen(960)) - 0.5);
  ASSERT_LT(ScreenX(centre - 4), 960);
  coins()->RemoveOutWindowCoins();
  EXPECT_FALSE(set);
  for (const auto& c : held) EXPECT_FALSE(c);
}

TEST_F(CoinTest, DestroyRemovesEveryCoinAndBlock) {
  LayCoinAt(20, 1);
  scene_.EnableDreamTime(true);
  // Four draws for each of two blocks, of 6 and 8 columns. They are mixed with single coins so
  // that Destroy meets both kinds of entry.
  Script({50, 50, 6, 1, 50, 50, 8, 2});
  coins()->AddCoin();
  LayCoinAt(21, 1);
  coins()->AddCoin();
  LayCoinAt(22, 1);
  std::vector<engine::Handle<engine::GameObject>> all;
  for (const auto& e : coins()->coinQueue) {
    all.push_back(e);
    if (auto* s = dynamic_cast<CoinSet*>(e.get()))
      for (const auto& c : s->coinQueue) all.push_back(c);
  }
  // Three coins and two blocks in the queue, plus 2 x 6 and 2 x 8 coins inside the blocks, make 33
  // objects.
  ASSERT_EQ(all.size(), 5u + 12u + 16u);
  coins()->Destroy();
  EXPECT_TRUE(coins()->coinQueue.empty());
  for (const auto& h : all) EXPECT_FALSE(h);
  EXPECT_TRUE(coins()->Children().empty());
}

TEST_F(CoinTest, CollectedCoinIsRemovedByItsOwner) {
  Coin* single = LayCoinAt(5, 1);
  engine::Handle<Coin> singleH = single->Self<Coin>();
  engine::Handle<engine::GameObject> fx = engine::NewEmptyObject("fx");
  // The attached effect has to go with the coin, or it would stay in the scene after the pick-up.
  single->effect = fx;
  single->RemoveFromParent();
  EXPECT_FALSE(singleH);
  EXPECT_FALSE(fx);
  EXPECT_TRUE(coins()->coinQueue.empty());
  single = nullptr;
  coins()->RemoveCoin(nullptr);  // nothing given, nothing done
}

// ---------------------------------------------------------------- spin and magnet

TEST_F(CoinTest, CoinsSpinOnGameTimeOnly) {
  Coin* c = LayCoinAt(3, 1);
  TickCoins(3);
  // Summed frame by frame like the coin's own angle, so both sides round alike. The rate is 100 a
  // second in the negative direction.
  double expected = 0;
  for (int i = 0; i < 3; ++i) expected += kDt * -100;
  EXPECT_DOUBLE_EQ(c->curRotateAngle, expected);
  EXPECT_DOUBLE_EQ(c->GetLocalRotation().x, expected);
  g_deltaTime = 0;
  TickCoins(5);
  EXPECT_DOUBLE_EQ(c->curRotateAngle, expected);
}

TEST_F(CoinTest, MagnetPullsCoinsInsideItsRangeTowardHerMiddle) {
  PlaceRunner(0, 1);
  runner()->PolarItem.range = 8;
  // The pull aims at half her height above her position, not at her feet.
  const double ty = 1 + Config.VelraHeight * 0.5;
  Coin* ahead = LayCoinAt(3, ty);
  // Offsets 3 and 4 make a distance of exactly 5, so the direction is (-3/5, -4/5) and both
  // components of the pull can be checked.
  Coin* diagonal = LayCoinAt(3, ty + 4);
  Coin* atEdge = LayCoinAt(8, ty);
  // The distance here is zero, and normalizing it would divide by zero; the coin has to stay in
  // place with finite coordinates.
  Coin* onTarget = LayCoinAt(0, ty);
  for (Coin* c : {ahead, diagonal, atEdge, onTarget}) c->Polaring(runner());

  const double step = Object.Item[3].xiSpeed * g_deltaTime;
  EXPECT_DOUBLE_EQ(ahead->GetWorldTranslation().x, 3 - step);
  EXPECT_DOUBLE_EQ(ahead->GetWorldTranslation().y, ty);
  EXPECT_DOUBLE_EQ(diagonal->GetWorldTranslation().x, 3 + (-3.0 / 5.0) * step);
  EXPECT_DOUBLE_EQ(diagonal->GetWorldTranslation().y, ty + 4 + (-4.0 / 5.0) * step);
  EXPECT_DOUBLE_EQ(ahead->collider->center.x, ahead->GetWorldTranslation().x) << "the collider follows";
  EXPECT_DOUBLE_EQ(atEdge->GetWorldTranslation().x, 8) << "only strictly inside the range";
  const engine::Vec3 still = onTarget->GetWorldTranslation();
  EXPECT_TRUE(std::isfinite(still.x) && std::isfinite(still.y));
  EXPECT_DOUBLE_EQ(still.x, 0);
  EXPECT_DOUBLE_EQ(still.y, ty);

  g_deltaTime = 0;
  ahead->Polaring(runner());
  EXPECT_DOUBLE_EQ(ahead->GetWorldTranslation().x, 3 - step) << "no pull while paused";
}

TEST_F(CoinTest, MagnetPullsABlocksCoinsInWorldSpace) {
  PlaceRunner(0, 1);
  runner()->PolarItem.range = 8;
  scene_.EnableDreamTime(true);
  PlaceCamera(-7);  // spawn point x0 = 3
  // Six columns from x 3.5 to 8.5. The last column is out of range 8 whatever her height, so the
  // branch for coins left in place runs too.
  Script({50, 50, 6, 1});
  coins()->AddCoin();
  auto* set = dynamic_cast<CoinSet*>(coins()->coinQueue.at(0).get());
  ASSERT_NE(set, nullptr);
  const engine::Vec3 origin = set->GetWorldTranslation();
  std::vector<engine::Vec3> before;
  // Copied before the pull, because the expected step and direction depend on where each coin
  // started.
  for (const auto& c : set->coinQueue) before.push_back(c->GetWorldTranslation());
  coins()->coinQueue[0]->Polaring(runner());  // through the queue, as her magnet walks it
  const double tx = 0, ty = 1 + Config.VelraHeight * 0.5;
  const double step = Object.Item[3].xiSpeed * g_deltaTime;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const engine::Vec3 b = before[i];
    const double dx = tx - b.x, dy = ty - b.y, len = std::sqrt(dx * dx + dy * dy);
    Coin* c = set->coinQueue[i].get();
    // The range is applied to each coin by itself, not to the block's centre, so one block can
    // have some coins pulled and others left alone.
    if (len < 8) {
      EXPECT_DOUBLE_EQ(c->GetWorldTranslation().x, b.x + dx / len * step) << i;
      // The block is not turned, so a coin's local position is its world position less the block's
      // origin. Writing the world value straight into the local one would shift the coin by that
      // origin.
      EXPECT_DOUBLE_EQ(c->GetLocalTranslation().x, b.x + dx / len * step - origin.x) << i;
      EXPECT_DOUBLE_EQ(c->GetLocalTranslation().y, b.y + dy / len * step - origin.y) << i;
    } else {
      EXPECT_DOUBLE_EQ(c->GetWorldTranslation().x, b.x) << i;
    }
  }
}

// ---------------------------------------------------------------- tutorial coins

TEST_F(CoinTest, TutorialCoinsStandAtTheirStepAboveTheBase) {
  runner()->mileage = 10;
  const double x0 = SpawnX();
  AddPlatform(x0 - 1, 4, 0.5);
  // 70 is past the first two weights, 60 together, so the index is 3. The kind is given by the
  // caller, which leaves two draws instead of three.
  Script({1, 70});  // height index 3 of {30, 30, 40}
  coins()->AddCoinHeight(2, 2, 0.3);
  ASSERT_EQ(QueuedCoins().size(), 1u);
  // Index times step plus base, on top of the platform: 0.5 + 0.9 + 2 = 3.4.
  EXPECT_DOUBLE_EQ(QueuedCoins()[0]->GetWorldTranslation().y, 0.5 + (3 * 0.3 + 2));
  EXPECT_TRUE(QueuedCoins()[0]->effect);

  // Over a platform the gap coin draws its rolls and lays nothing.
  Script({1, 70});
  coins()->AddCoinGap(1, 5.2, 0.2);
  // The rolls are drawn before the platform is looked at, so the random sequence moves on equally
  // whether or not a coin is laid.
  EXPECT_EQ(DrawsLeft(), 0u);
  EXPECT_EQ(QueuedCoins().size(), 1u);
}

TEST_F(CoinTest, TutorialGapCoinFloatsOverTheGap) {
  runner()->mileage = 10;
  Script({1, 10});  // height index 1
  coins()->AddCoinGap(1, 5.2, 0.2);
  ASSERT_EQ(QueuedCoins().size(), 1u);
  Coin* c = QueuedCoins()[0];
  EXPECT_EQ(c->type, 1);
  EXPECT_DOUBLE_EQ(c->GetWorldTranslation().x, SpawnX());
  // With no platform to add, the caller's base is the height itself: 0.2 + 5.2 = 5.4.
  EXPECT_DOUBLE_EQ(c->GetWorldTranslation().y, 1 * 0.2 + 5.2);
}

TEST(CoinTables, ClassicPatternWeightIsTheFirstEntryOfTheRowInForce) {
  // Rows that add up to 110: the roll is compared with the first weight only.
  const auto& rows = ClassicCoinConfig.patternProb;
  // Finds the last row whose start distance has been reached, which needs the rows in ascending
  // order. Before the first row it returns null.
  auto row = [&](double d) {
    const StagedRow* r = nullptr;
    for (const auto& x : rows)
      if (x.dist <= d) r = &x;
    return r;
  };
  EXPECT_EQ(row(199)->prob[0], 0);
  EXPECT_EQ(row(600)->prob, (std::vector<int>{15, 95}));
  // 15 is the last draw that picks the first outcome and 16 the first that does not, so the
  // surplus in the second weight changes nothing.
  EXPECT_EQ(Roulette(15, row(600)->prob), 1);
  EXPECT_EQ(Roulette(16, row(600)->prob), 2);
  EXPECT_EQ(rows.size(), 34u);
  EXPECT_EQ(ClassicCoinConfig.heightProbTable.size(), 52u);
  EXPECT_EQ(ClassicCoinConfig.coinProbTable.size(), 14u);
  // These rows, unlike the pattern ones, must add up to exactly 100 over seven weights; the row's
  // distance is printed to locate a failure.
  for (const auto& r : ClassicCoinConfig.heightProbTable) {
    int sum = 0;
    for (int w : r.prob) sum += w;
    EXPECT_EQ(sum, 100) << r.dist;
    EXPECT_EQ(r.prob.size(), 7u);
  }
  EXPECT_DOUBLE_EQ(DTCoinConfig.spawnTime, 0.5);
}

}  // namespace

namespace {

// The shortcuts the managers take every frame give the engine's own values.
class PickupShortcutTest : public hvtest::PickupTest {};

TEST_F(PickupShortcutTest, WorldPositionMatchesTheTransformChain) {
  // A manager off the origin, a block in it, a spinning coin in the block
  // and the coin's collider; at the end a turned manager.
  coins()->SetLocalTranslation({0.1, -0.3, 0.7});
  scene_.EnableDreamTime(true);
  // Each round takes other fractional offsets, so the sums round differently every time. A
  // shortcut that added them in another order would differ in the last digit in some round.
  for (int round = 0; round < 50; ++round) {
    coins()->Destroy();
    Script({50, 50, 7, 2});
    coins()->AddCoin();
    auto* set = dynamic_cast<CoinSet*>(coins()->coinQueue.at(0).get());
    ASSERT_NE(set, nullptr);
    set->SetLocalTranslation({10.37 + round * 1.113, 2.9 - round * 0.071, 0});
    for (const auto& h : set->coinQueue) {
      Coin* c = h.get();
      // Turning the coin must not move the coin itself; its collider, checked below, sits lower in
      // the same chain.
      c->SetLocalRotation({round * 7.3, 0, 0});
      for (engine::GameObject* o : {static_cast<engine::GameObject*>(c), static_cast<engine::GameObject*>(c->collider.get()),
                                    static_cast<engine::GameObject*>(set)}) {
        const engine::Vec3 fast = pickup::WorldPos(o), slow = o->GetWorldTranslation();
        // Exact equality, without the few units of tolerance EXPECT_DOUBLE_EQ allows, so the
        // shortcut has to give the identical double.
        ASSERT_EQ(fast.x, slow.x) << round;
        ASSERT_EQ(fast.y, slow.y) << round;
        ASSERT_EQ(fast.z, slow.z) << round;
      }
    }
  }
  // A turned parent: the child's offset is turned with it.
  coins()->SetLocalRotation({30, 0, 0});
  // Each round clears the queue at its start, so the block of the last round is still there to be
  // read.
  Coin* c = dynamic_cast<CoinSet*>(coins()->coinQueue.at(0).get())->coinQueue.at(0).get();
  const engine::Vec3 fast = pickup::WorldPos(c), slow = c->GetWorldTranslation();
  EXPECT_EQ(fast.x, slow.x);
  EXPECT_EQ(fast.z, slow.z);
}

TEST_F(PickupShortcutTest, SharedScreenTestAgreesWithTheCamera) {
  for (double yaw : {0.0, 12.5, -20.0}) {
    PlaceCamera(3.7 * yaw);
    camera()->SetCameraRotation({yaw, 0, 0});
    const double edge = WorldXAtScreen(0);
    for (int i = -200; i <= 200; ++i) {
      // Whenever i is a multiple of 7 the point lies within 2e-11 of the edge, where rounding
      // decides the side. The other values reach up to about 2.2 to the left or right, since the
      // remainder of a negative i is negative.
      const double x = edge + i * 1e-13 + (i % 7) * 0.37;
      const bool direct = camera()->ProjectToScreen({x, 0, 0}).x < 0;
      bool shared = false;
      {
        // The inner block ends the scope before the last check, so the same question is asked once
        // with the shared setup and once without it, and both must match the camera's own
        // projection.
        pickup::ScreenTestScope scope;
        shared = pickup::LeftOfScreen(x);
      }
      ASSERT_EQ(shared, direct) << yaw << " " << x;
      ASSERT_EQ(pickup::LeftOfScreen(x), direct);
    }
  }
}

}  // namespace
