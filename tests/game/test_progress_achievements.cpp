// Achievements: every group's levels one report at a time, the group going
// inactive after its last level, the tutorial, the list-building grants, the
// lookup by name, and what a damaged record may lack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/Achievement.h"
#include "test_progress_fixture.h"

namespace {

class AchievementTest : public hvtest::ProgressTest {
 protected:
  void SetUp() override {
    hvtest::ProgressTest::SetUp();
    P().teachingMode = false;  // a record past the tutorial
    Mark();
  }
};

TEST_F(AchievementTest, EveryGroupLevelByLevel) {
  const auto groups = DefaultAchievements();
  ASSERT_EQ(groups.size(), 20u);
  for (int g = 1; g <= 20; ++g) {
    if (g == 16) continue;  // nothing reports the scene group
    const auto& levels = groups[static_cast<std::size_t>(g) - 1].detail;
    SCOPED_TRACE(testing::Message() << "group " << g);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      SCOPED_TRACE(levels[i].name);
      A().achievementList.clear();
      Mark();
      // Just below the target gives nothing; the target itself gives the level.
      if (levels[i].num > 0) {
        EXPECT_EQ(AchievementProc(A(), g, levels[i].num - 0.5), 0);
      }
      EXPECT_FALSE(P().IsAchievementAwarded(levels[i].name));
      EXPECT_EQ(AchievementProc(A(), g, levels[i].num), static_cast<int>(i) + 1);
      EXPECT_TRUE(P().IsAchievementAwarded(levels[i].name));
      EXPECT_EQ(A().achievementList, std::vector<std::string>{levels[i].name});
      EXPECT_EQ(Saves(), 1u);
      EXPECT_TRUE(P().GetAchievementGroup(g)->active);
    }
    // The report after the last level only closes the group.
    Mark();
    EXPECT_EQ(AchievementProc(A(), g, 1e9), 0);
    EXPECT_FALSE(P().GetAchievementGroup(g)->active);
    EXPECT_EQ(Saves(), 1u);
    Mark();
    EXPECT_EQ(AchievementProc(A(), g, 1e9), 0);
    EXPECT_EQ(Saves(), 0u);
  }
  EXPECT_EQ(Stored()["Achievement"][0]["active"], false);
  EXPECT_EQ(Stored()["Achievement"][0]["detail"][4]["achieved"], true);
}

TEST_F(AchievementTest, OneLevelPerReport) {
  EXPECT_EQ(AchievementProc(A(), 1, 2600), 1);
  EXPECT_TRUE(P().IsAchievementAwarded("RunLv1"));
  EXPECT_FALSE(P().IsAchievementAwarded("RunLv2"));
  EXPECT_EQ(AchievementProc(A(), 1, 2600), 2);
  EXPECT_EQ(AchievementProc(A(), 1, 2600), 3);
  EXPECT_EQ(AchievementProc(A(), 1, 2600), 0);
  EXPECT_TRUE(P().GetAchievementGroup(1)->active);
  EXPECT_EQ(A().achievementList, (std::vector<std::string>{"RunLv1", "RunLv2", "RunLv3"}));
  // Metres are fractional: exactly the target counts.
  EXPECT_EQ(AchievementProc(A(), 1, 4999.999), 0);
  EXPECT_EQ(AchievementProc(A(), 1, 5000.0), 4);
}

TEST_F(AchievementTest, NothingDuringTheTutorial) {
  P().teachingMode = true;
  for (int g = 1; g <= 20; ++g) EXPECT_EQ(AchievementProc(A(), g, 1e9), 0) << g;
  for (const auto& group : P().Achievement) {
    EXPECT_TRUE(group.active);
    for (const auto& l : group.detail) EXPECT_FALSE(l.achieved) << l.name;
  }
  EXPECT_TRUE(A().achievementList.empty());
  EXPECT_EQ(Saves(), 0u);

  // A first-use flag is set only on a grant, so the first jump after the
  // tutorial is reported again and then counts.
  const auto firstJump = [this] {
    if (!P().jumpYet && AchievementProc(A(), 17, 1) > 0) P().jumpYet = true;
  };
  firstJump();
  EXPECT_FALSE(P().jumpYet);
  P().teachingMode = false;
  firstJump();
  EXPECT_TRUE(P().jumpYet);
  EXPECT_TRUE(P().IsAchievementAwarded("FirstJump"));
}

// Building the achievement list reports 1 and 10 to each gem group.
TEST_F(AchievementTest, ListBuildingGrantsTheGemLevels) {
  const auto build = [this] {
    for (int g : {10, 11, 12}) {
      AchievementProc(A(), g, 1);
      AchievementProc(A(), g, 10);
    }
  };
  build();
  EXPECT_EQ(A().achievementList, (std::vector<std::string>{"RedStarLv1", "RedStarLv2", "YellowStarLv1", "YellowStarLv2",
                                                          "BlueStarLv1", "BlueStarLv2"}));
  EXPECT_EQ(Saves(), 6u);
  A().achievementList.clear();
  Mark();
  build();  // later buildings only close the groups
  EXPECT_TRUE(A().achievementList.empty());
  EXPECT_FALSE(P().GetAchievementGroup(10)->active);
  build();
  EXPECT_TRUE(A().achievementList.empty());

  P().teachingMode = true;
  static_cast<PlayerInfoFields&>(P()).Achievement = DefaultAchievements();
  build();
  EXPECT_TRUE(A().achievementList.empty());
  EXPECT_FALSE(P().IsAchievementAwarded("RedStarLv1"));
}

TEST_F(AchievementTest, LookupByName) {
  EXPECT_FALSE(P().IsAchievementAwarded("NoSuchLevel"));
  EXPECT_FALSE(P().IsAchievementAwarded(""));
  // "GoinLv1" is the first coin level's name, in the record and in the list.
  EXPECT_EQ(AchievementProc(A(), 3, 100), 1);
  EXPECT_TRUE(P().IsAchievementAwarded("GoinLv1"));
  EXPECT_FALSE(P().IsAchievementAwarded("CoinLv1"));
  // Two scene levels share a name: either achieved counts.
  P().GetAchievementGroup(16)->detail[6].achieved = true;
  EXPECT_TRUE(P().IsAchievementAwarded("UnlockGardenScene"));
}

TEST_F(AchievementTest, MissingGroupsGrantNothing) {
  P().Achievement.resize(5);
  EXPECT_EQ(AchievementProc(A(), 20, 1), 0);
  EXPECT_EQ(AchievementProc(A(), 0, 1), 0);
  EXPECT_EQ(AchievementProc(A(), -1, 1), 0);
  EXPECT_FALSE(P().IsAchievementAwarded("FirstAttack"));
  // A group without levels closes at its first report.
  P().Achievement[0].detail.clear();
  EXPECT_EQ(AchievementProc(A(), 1, 1e9), 0);
  EXPECT_FALSE(P().Achievement[0].active);
  EXPECT_TRUE(A().achievementList.empty());
}

}  // namespace
