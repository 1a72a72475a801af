// The themes, the catalogue and the spawn tables.
#include <gtest/gtest.h>

#include <string>

#include "course/Level.h"
#include "course/Object.h"
#include "course/SpawnConfig.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "runner/Actor.h"
#include "support/game_fixture.h"

namespace {

// The object catalogue is global and tests rewrite it. It is reset before Start, so the game
// begins with the stock rows, and again in TearDown, so that no changed row reaches the next test.
class TablesTest : public hvtest::GameTest {
 protected:
  void SetUp() override {
    hvtest::GameTest::SetUp();
    ResetObject();
    Start();
  }
  void TearDown() override {
    ResetObject();
    hvtest::GameTest::TearDown();
  }
  // The spawn category a roll gives at a distance, as the spawn tick draws it.
  int Category(const SpawnConfig& table, double mileage, int roll) {
    // The runner and the lookup get the same distance, so the two cannot disagree about which row
    // applies.
    g_gameScene->actor->mileage = mileage;
    // Roulette gives a category counted from 1, the first whose running sum of weights reaches the
    // roll.
    return Roulette(roll, Config.GetProbTableByCondition(mileage, table.genProbTable, "genProbTable"));
  }
};

}  // namespace

// Pins the theme table by its general rules first, then by single values from themes that differ
// from one another.
TEST_F(TablesTest, TheLobbyAndTheSixteenThemes) {
  EXPECT_EQ(Level.LobbyConfig.Music, "lobby.mp3");
  EXPECT_TRUE(Level.LobbyConfig.bloom.Enable);
  EXPECT_EQ(Level.LobbyConfig.bloom.Strength, 2);
  EXPECT_EQ(Level.LobbyConfig.bloom.Brightness, 0.8);
  for (int t = 1; t <= 16; ++t) {
    const LevelTheme& th = Level[t];
    ASSERT_EQ(th.background.size(), 2u) << t;
    EXPECT_EQ(th.background[0], th.background[1]) << t;
    EXPECT_TRUE(th.bloom.Enable) << t;
    // Only themes 13 and 14 have a mesh group as their backdrop, such as the .vsg file of theme 14
    // below.
    EXPECT_EQ(IsMeshGroupPath(th.background[0]), t == 13 || t == 14) << t;
    EXPECT_LE(th.platform.index[0], th.platform.index[1]) << t;
  }
  EXPECT_EQ(Level[0].background.size(), 0u);   // outside the table: an empty theme
  EXPECT_EQ(Level[17].background.size(), 0u);
  EXPECT_EQ(Level[1].background[0], "Resources/Scene/level1_forest/bk_forest.vsm");
  EXPECT_EQ(Level[9].music, "Wintrel.mp3");
  EXPECT_EQ(Level[11].music, "canon.mp3");
  EXPECT_EQ(Level[12].bloom.TintColor, (engine::Vec3{1.5, 1.8, 1}));
  EXPECT_EQ(Level[14].background[0], "Resources/Scene/fire_balloon/fire_balloon_day.vsg");
  EXPECT_EQ(Level[16].platform.index, (std::array<int, 2>{1, 2}));
  // The three themes number their platform files differently: "_02", "1" and "03". One shared
  // number format would break at least one of them.
  EXPECT_EQ(PlatformMeshPath(Level[1], 2), "Resources/Scene/level1_forest/pf_poker_02.vsm");
  EXPECT_EQ(PlatformMeshPath(Level[7], 1), "Resources/Scene/garden/pf_garden1.vsm");
  EXPECT_EQ(PlatformMeshPath(Level[5], 3), "Resources/Scene/mushroom/mogupf03.vsm");
}

// Rows are read by kind number, which starts at 1. The samples cover fields that the kinds do not
// share, such as range, height and giveTime.
TEST_F(TablesTest, TheCatalogueByKindNumber) {
  EXPECT_EQ(Object.Coin[1].name, "GoldCoin");
  EXPECT_EQ(Object.Coin[1].value, 10);
  EXPECT_EQ(Object.Coin[2].res, "Resources/item/slivercoin.vsm");
  EXPECT_EQ(Object.Coin[2].value, 1);
  EXPECT_EQ(Object.Star[3].effect2, "effect/velra/eff_getbgem.ded");
  EXPECT_EQ(Object.Item[2].value, 2);
  EXPECT_EQ(Object.Item[3].range, 8);
  EXPECT_EQ(Object.Item[3].xiSpeed, 13);
  EXPECT_EQ(Object.Item[3].effect1, "");
  EXPECT_EQ(Object.Item[4].camDistToActor, 2);
  EXPECT_EQ(Object.Item[4].height, 3);
  EXPECT_EQ(Object.Item[5].g, 50);
  EXPECT_EQ(Object.Item[5].effect2, "effect/velra/stone.vsm");
  EXPECT_EQ(Object.Item[5].value, 25);
  EXPECT_EQ(Object.Item[7].giveTime, 5);
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(Object.Item[i].effect4, "effect/velra/item_idle02.ded") << i;
  EXPECT_EQ(Object.EquipItem[3].effect2, "effect/velra/velra_invincible.ded");
  EXPECT_EQ(Object.Obstacle[3].name, "ChessSoldier");
  EXPECT_EQ(Object.Obstacle[3].IdelAni, "Resources/item/solider02_idle.vsa");
  EXPECT_EQ(Object.Obstacle[3].lostPower, 50);
  EXPECT_FALSE(Object.Obstacle[2].HarmShield);
  EXPECT_EQ(Object.Obstacle[2].targetProb, (std::vector<int>{30, 40, 30, 0}));
  EXPECT_EQ(Object.Obstacle[5].BrokenObstacle, "character/Dandelion_broken.wav");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Object.Obstacle[i].Type, i);
  // An index outside a list reads a row of defaults, never another row.
  EXPECT_EQ(Object.Item[0].name, "");
  EXPECT_EQ(Object.Obstacle[6].name, "");
  // Writing through an index outside the list is allowed and must not make the list longer: it
  // still has seven rows.
  Object.Item[9].name = "scratch";
  EXPECT_EQ(Object.Item.size(), 7);
}

// Rows can be changed while the game runs and keep the change until ResetObject puts the stock
// values back, here the speed item's mesh and the obstacle's harm of 20.
TEST_F(TablesTest, RunTimeRewritesPersistUntilReset) {
  Object.Item[1].res = "Resources/item/item_goldenspeed.vsm";
  Object.Obstacle[2].harm = 12;
  EXPECT_EQ(Object.Item[1].res, "Resources/item/item_goldenspeed.vsm");
  ResetObject();
  EXPECT_EQ(Object.Item[1].res, "Resources/item/item_speed.vsm");
  EXPECT_EQ(Object.Obstacle[2].harm, 20);
}

// A row applies from its own distance on: 1999.99 still gives 0.5 s and 2000 gives 0.25 s. The
// interval does not simply shrink, as 5050 goes back to 0.5 s. A distance below zero gets the same
// 0.5 s as the start, and modes 2 and 3 give 0.5 s at each distance tried.
TEST_F(TablesTest, SpawnIntervalByDistanceInClassicOnly) {
  struct Case {
    int mode;
    double dist, seconds;
  } cases[] = {
      {1, 0, 0.5},     {1, 1999.99, 0.5}, {1, 2000, 0.25}, {1, 5050, 0.5},  {1, 5100, 0.25},
      {1, 10000, 0.3}, {1, 19999, 0.3},   {1, 20000, 0.25}, {1, 1e6, 0.25}, {1, -1, 0.5},
      {2, 2000, 0.5},  {3, 20000, 0.5},   {2, 0, 0.5},
  };
  for (const Case& c : cases) {
    g_gameScene->gameMode = c.mode;
    EXPECT_EQ(ItemSpawnTimeConfig.GetSpawnTimeByCondition(c.dist), c.seconds) << c.mode << " " << c.dist;
  }
  EXPECT_EQ(ItemSpawnTimeConfig.rows.size(), 16u);
}

TEST_F(TablesTest, SpawnCategoriesByDistance) {
  // Every row sums to 100.
  for (const SpawnConfig* t : {&ClassicSpawnConfig, &TimeModeSpawnConfig, &RushModeSpawnConfig}) {
    // Rolls run up to 100, so a row with a smaller sum would leave some rolls without a category.
    // The four weights stand for the four categories.
    for (const StagedRow& r : t->genProbTable) {
      int sum = 0;
      for (int w : r.prob) sum += w;
      EXPECT_EQ(sum, 100) << r.dist;
      EXPECT_EQ(r.prob.size(), 4u);
    }
  }
  EXPECT_EQ(ClassicSpawnConfig.genProbTable.size(), 55u);
  // No obstacle before 450 m nor from 2000 to 2200 m: a roll of 100 is the last category with weight.
  for (double m : {0.0, 149.0, 449.0, 2000.0, 2199.0}) EXPECT_NE(Category(ClassicSpawnConfig, m, 100), 4) << m;
  // The highest roll finds the last category with any weight, so this shows that obstacles begin
  // at exactly 450.
  EXPECT_EQ(Category(ClassicSpawnConfig, 450, 100), 4);
  // From 400 to 450 m and from 950 to 1000 m every spawn is a gem.
  for (double m : {400.0, 449.0, 950.0, 999.0})
    for (int roll : {1, 50, 100}) EXPECT_EQ(Category(ClassicSpawnConfig, m, roll), 3) << m << " " << roll;
  // Beyond 40000 m its row stays: 40, 10, 20, 30.
  EXPECT_EQ(Category(ClassicSpawnConfig, 1e7, 40), 1);
  // The running sums are 40, 50, 70 and 100, so 40 is the last roll of category 1, 41 the first of
  // category 2 and 71 the first of category 4.
  EXPECT_EQ(Category(ClassicSpawnConfig, 1e7, 41), 2);
  EXPECT_EQ(Category(ClassicSpawnConfig, 1e7, 71), 4);
  // The timed modes: one row each.
  EXPECT_EQ(Category(TimeModeSpawnConfig, 5000, 56), 2);
  // Roll 56 giving 2 and roll 86 giving 4 mean that the first weight is at most 55 and the first
  // three together at most 85.
  EXPECT_EQ(Category(TimeModeSpawnConfig, 5000, 86), 4);
  EXPECT_EQ(Category(RushModeSpawnConfig, 0, 61), 4);
  EXPECT_EQ(Category(RushModeSpawnConfig, 0, 40), 1);
}
