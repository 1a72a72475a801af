// Skill grades: the value of every attribute at every grade, what UpdateAttr
// writes where, the outfit bonuses, and buying grades to the top.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "progress/ShopInfo.h"
#include "progress/UpgradeConfig.h"
#include "test_progress_fixture.h"

namespace {

using hvtest::StatPair;

// Checks skill grades from the config table, through the bought grade and the outfit bonus, to the
// numbers the game reads. The tests set grades or worn parts on P(), call UpdateAttr, and read the
// results back through the Targets table, since values land partly on the actor and partly in the
// global Config and Object. GetSkillGrade gives the bought grade plus the bonus, while
// GetSkillShopGrade leaves the bonus out. The purchase tests call Mark before an attempt, so that
// Saves and Stats count only what that attempt caused.
class SkillTest : public hvtest::ProgressTest {};

// Where UpdateAttr puts each attribute's value.
struct Target {
  // Serves as the key into both UpgradeConfig and SkillGradeInfo, so the spelling must match in
  // each.
  const char* attribute;
  // Evaluated when called, not when the table is built, so it must run after UpdateAttr. Readers
  // of global values ignore the actor.
  std::function<double(const Actor&)> read;
};
std::vector<Target> Targets() {
  return {
      {"RestorePower", [](const Actor& a) { return a.secondRestorePower; }},
      {"FlyCost", [](const Actor& a) { return a.secondFlyCostPower; }},
      {"AttackCost", [](const Actor& a) { return a.attackCostPower; }},
      {"AttackDist", [](const Actor&) { return Config.attack.lastTime; }},
      {"AttackPowerRestore", [](const Actor& a) { return a.attackRestorePower; }},
      {"ActionCDReduce", [](const Actor&) { return Config.AttackCDTime; }},
      {"BearCost", [](const Actor& a) { return a.secondFlyCostPowerWithBear; }},
      {"GoodLuck", [](const Actor&) { return Config.rolledBear; }},
      {"SpeedUpInc", [](const Actor&) { return Object.Item[1].lastTime; }},
      {"PolarUpInc", [](const Actor&) { return Object.Item[3].lastTime; }},
      {"GemValueInc", [](const Actor&) { return Config.gemExtraFactor; }},
      {"RunSpeed", [](const Actor&) { return Config.speed.runningSpeed; }},
      {"JumpHeight", [](const Actor& a) { return a.normal_g; }},
      {"FlyUpSpeed", [](const Actor&) { return Config.flyUpSpeedFactor; }},
      {"BirdTime", [](const Actor&) { return Object.Item[4].lastTime; }},
      {"WeakenBat", [](const Actor&) { return Object.Obstacle[2].harm; }},
      {"WeakenChess", [](const Actor&) { return Object.Obstacle[3].lostPower; }},
      {"WeakenSpearman", [](const Actor&) { return Object.Obstacle[4].lostPower; }},
      {"WeakenDandelion", [](const Actor&) { return Object.Obstacle[5].lostPower; }},
  };
}

TEST(UpgradeValue, EveryGradeOfEveryAttribute) {
  for (const auto& [attribute, entry] : UpgradeConfig) {
    SCOPED_TRACE(attribute);
    EXPECT_DOUBLE_EQ(GetUpgradeAttr(entry, 0), entry.Base);
    EXPECT_DOUBLE_EQ(GetUpgradeAttr(entry, -3), entry.Base);  // a bad grade reads as none
    // Grade g uses Level[g - 1], because grade 0 is Base alone. Going up to 9 runs past the end of
    // the list, where the last level must hold. Level needs at least one entry, or level - 1 would
    // wrap around.
    for (int g = 1; g <= 9; ++g) {
      const std::size_t level = std::min<std::size_t>(static_cast<std::size_t>(g), entry.Level.size());
      EXPECT_DOUBLE_EQ(GetUpgradeAttr(entry, g), entry.Base + entry.Level[level - 1]) << "grade " << g;
    }
  }
  // The seventh grade exists for the rush cool-down alone.
  EXPECT_DOUBLE_EQ(GetUpgradeAttr(*UpgradeConfig.Find("ActionCDReduce"), 7), 1.1);
  // Levels are signed offsets from Base: running speed rises from 5 to 7.5, while bat harm falls
  // from 20 to 5, an offset of -15.
  EXPECT_DOUBLE_EQ(GetUpgradeAttr(*UpgradeConfig.Find("RunSpeed"), 7), 7.5);
  EXPECT_DOUBLE_EQ(GetUpgradeAttr(*UpgradeConfig.Find("WeakenBat"), 7), 5);
}

TEST_F(SkillTest, NoGradesGiveTheBaseValues) {
  // The compiled-in defaults differ from the grade-0 values.
  ResetConfig();
  ResetObject();
  // Proves the starting value is not already the grade-0 value 2.5, so the check after UpdateAttr
  // shows a real write.
  EXPECT_DOUBLE_EQ(Config.AttackCDTime, 2.8);
  // Marker values: an actor field that UpdateAttr skipped would still read -1 instead of a
  // plausible leftover.
  A().secondRestorePower = A().secondFlyCostPower = A().attackCostPower = A().attackRestorePower = -1;
  A().secondFlyCostPowerWithBear = A().normal_g = -1;
  UpdateAttr(A());
  for (const Target& t : Targets()) {
    SCOPED_TRACE(t.attribute);
    EXPECT_DOUBLE_EQ(t.read(A()), UpgradeConfig.Find(t.attribute)->Base);
  }
  // The loop compares against the table itself; these literals also catch a changed table.
  EXPECT_DOUBLE_EQ(Config.speed.runningSpeed, 5);
  EXPECT_DOUBLE_EQ(Config.AttackCDTime, 2.5);
  EXPECT_DOUBLE_EQ(Object.Obstacle[2].harm, 20);
  EXPECT_DOUBLE_EQ(A().secondRestorePower, 1.5);
  EXPECT_EQ(Saves(), 0u);
}

TEST_F(SkillTest, UpdateAttrWritesEachGrade) {
  // Values from the previous grade stay in place, so each write must start from Base. Grade 2 is
  // Base + Level[1], not the grade 1 result plus another level. The starting outfit must add no
  // grade here, as the expected value counts bought grades only.
  for (int g = 0; g <= 7; ++g) {
    for (const Target& t : Targets()) P().SkillGradeInfo[t.attribute] = g;
    UpdateAttr(A());
    for (const Target& t : Targets()) {
      SCOPED_TRACE(testing::Message() << t.attribute << " grade " << g);
      const UpgradeEntry& e = *UpgradeConfig.Find(t.attribute);
      const double expected = g == 0 ? e.Base : e.Base + e.Level[std::min<std::size_t>(g, e.Level.size()) - 1];
      EXPECT_DOUBLE_EQ(t.read(A()), expected);
    }
  }
  // Each attribute writes only its own place.
  for (const Target& t : Targets()) P().SkillGradeInfo[t.attribute] = 0;
  // The other grades must be back at 0 first, since the loop above leaves them at 7.
  P().SkillGradeInfo["WeakenSpearman"] = 2;
  UpdateAttr(A());
  EXPECT_DOUBLE_EQ(Object.Obstacle[4].lostPower, 22);
  EXPECT_DOUBLE_EQ(Object.Obstacle[5].lostPower, 30);
  EXPECT_DOUBLE_EQ(Object.Obstacle[3].lostPower, 50);
}

TEST_F(SkillTest, OutfitBonusesOnTopOfBoughtGrades) {
  struct Case {
    const char* name;
    const char* hair;
    const char* body;
    std::vector<std::pair<const char*, int>> bought;
    const char* attribute;
    // Bought grade plus bonus, without a cap: 6 + 2 reads as 8, and only the value stops at the
    // last level.
    int grade;
    double value;
  };
  const Case cases[] = {
      {"run speed 3 + body bonus 2", "velra_hair_0101", "velra_cloth_0104", {{"RunSpeed", 3}}, "RunSpeed", 5, 7.5},
      {"run speed 6 + 2 stays at the top", "velra_hair_0101", "velra_cloth_0104", {{"RunSpeed", 6}}, "RunSpeed", 8, 7.5},
      {"bonus 14 reaches the last level", "velra_hair_0201", "velra_cloth_0101", {}, "FlyUpSpeed", 14, 0.26},
      {"bonus 15 reaches the last level", "velra_hair_0101", "velra_cloth_0201", {}, "RunSpeed", 15, 7.5},
      {"cool-down 6 + 1 is the seventh level", "velra_hair_0101", "velra_cloth_0105", {{"ActionCDReduce", 6}},
       "ActionCDReduce", 7, 1.1},
      {"a second bonus counts", "velra_hair_0103", "velra_cloth_0101", {}, "BearCost", 1, 12},
      {"no bonus, no grade", "velra_hair_0101", "velra_cloth_0101", {}, "RunSpeed", 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the purchases of the previous case, which would otherwise add to this one.
    P().SkillGradeInfo.clear();
    for (const auto& [attribute, g] : c.bought) P().SkillGradeInfo[attribute] = g;
    P().hair = std::string("Resources/character/") + c.hair + ".vsk";
    P().body = std::string("Resources/character/") + c.body + ".vsk";
    // Hair and body were assigned directly and no separate bonus rebuild is made here, so the
    // checks below depend on this call taking the new outfit into account.
    UpdateAttr(A());
    EXPECT_EQ(P().GetSkillGrade(c.attribute), c.grade);
    const Target* t = nullptr;
    // Kept in a named vector because t points into it after the loop; a temporary would be gone by
    // then.
    const auto targets = Targets();
    for (const Target& x : targets)
      if (std::string(x.attribute) == c.attribute) t = &x;
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->read(A()), c.value, 1e-12);
  }
}

TEST_F(SkillTest, BonusesAreRebuiltFromWhatIsWorn) {
  P().hair = "Resources/character/velra_hair_0201.vsk";
  P().body = "Resources/character/velra_cloth_0105.vsk";
  P().UpdateAllClothAttributes();
  // Comparing the whole map also rules out extra attributes.
  EXPECT_EQ(P().clothAttributes, (std::map<std::string, int>{{"FlyUpSpeed", 14}, {"ActionCDReduce", 1}, {"RunSpeed", 2}}));
  EXPECT_EQ(P().GetSkillShopGrade("RunSpeed"), 0);

  // Taking a part off leaves no stale bonus.
  P().body = "Resources/character/velra_cloth_0101.vsk";
  P().UpdateAllClothAttributes();
  EXPECT_EQ(P().GetSkillGrade("RunSpeed"), 0);
  EXPECT_EQ(P().GetSkillGrade("FlyUpSpeed"), 14);
  // A part still worn names the cool-down, so its grade survives the change of body.
  EXPECT_EQ(P().GetSkillGrade("ActionCDReduce"), 1);

  EXPECT_EQ(P().GetClothUINameByResName("Resources/character/velra_face_3003.vsk"), "li_velra_face_3003");
  EXPECT_EQ(P().GetClothUINameByResName("Resources/character/velra_face_9999.vsk"), "");
  EXPECT_EQ(P().GetClothUINameByResName(""), "");
}

// The later part wins when two name the same attribute.
TEST_F(SkillTest, LaterPartOverridesEarlierBonus) {
  // Points into the shared table, so the edit below is visible to everything that reads this row.
  ClothInfoRow* face = ClothInfo.Find("li_velra_face_3001");
  ASSERT_NE(face, nullptr);
  face->MainAddation = ClothBonus{"FlyUpSpeed", 3};
  P().hair = "Resources/character/velra_hair_0104.vsk";  // FlyUpSpeed 2
  P().face = "Resources/character/velra_face_3001.vsk";
  P().UpdateAllClothAttributes();
  // Read before the row is restored, so that the check works on the overridden bonus and the edit
  // does not reach later tests.
  const int withFace = P().GetSkillGrade("FlyUpSpeed");
  face->MainAddation.reset();
  // The face's 3 replaces the hair's 2; adding them would give 5.
  EXPECT_EQ(withFace, 3);
}

TEST_F(SkillTest, GradesBoughtToTheTop) {
  const std::string key = "li_skill_birdtime";
  const SkillInfoRow& row = *SkillInfo.Find(key);
  // Stops the test here on a mismatch, because the loop indexes the price lists by grade.
  ASSERT_EQ(row.maxGrade, 6);
  P().coinNumber = 0;
  P().diamondNumber = 0;
  for (int g = 0; g < row.maxGrade; ++g) {
    SCOPED_TRACE(testing::Message() << "grade " << g);
    // Entry g is the price of going from grade g to g + 1, so the last purchase uses entry 5.
    const int price = row.Price[static_cast<std::size_t>(g)];
    const bool diamonds = row.PriceType[static_cast<std::size_t>(g)] == 1;
    EXPECT_EQ(P().GetSkillGradeFromUIName(key), g);
    EXPECT_EQ(P().GetSkillPriceFromUIName(key), price);
    const StatPair stat{"UpgradeSkillCount", "Skill:BirdTime"};

    // One short in the grade's currency, rich in the other.
    P().coinNumber = diamonds ? 1000000 : price - 1;
    P().diamondNumber = diamonds ? price - 1 : 1000000;
    Mark();
    EXPECT_FALSE(P().UpGrade(key));
    EXPECT_EQ(P().GetSkillGradeFromUIName(key), g);
    EXPECT_EQ(P().GetCoin(), diamonds ? 1000000 : price - 1);
    EXPECT_EQ(P().GetDiamond(), diamonds ? price - 1 : 1000000);
    EXPECT_EQ(Saves(), 0u);
    // The attempt is reported even when it is refused for lack of money.
    EXPECT_EQ(Stats(), std::vector<StatPair>{stat});

    // Exactly enough.
    P().coinNumber = diamonds ? 0 : price;
    P().diamondNumber = diamonds ? price : 0;
    Mark();
    EXPECT_TRUE(P().UpGrade(key));
    EXPECT_EQ(P().GetSkillGradeFromUIName(key), g + 1);
    EXPECT_EQ(P().GetCoin(), 0);
    EXPECT_EQ(P().GetDiamond(), 0);
    EXPECT_EQ(Saves(), 1u);
    EXPECT_EQ(Stats(), std::vector<StatPair>{stat});
    // The save is keyed by attribute name, not by the shop row's key.
    EXPECT_EQ(Stored()["SkillGradeInfo"]["BirdTime"], g + 1);
  }
  // At the top: nothing left to buy, nothing sent, nothing paid.
  P().coinNumber = 1000000;
  P().diamondNumber = 1000000;
  Mark();
  EXPECT_EQ(P().GetSkillPriceFromUIName(key), -1);
  // Returns true at the top although nothing is bought, so a true result alone does not prove a
  // purchase.
  EXPECT_TRUE(P().UpGrade(key));
  EXPECT_EQ(P().GetSkillGradeFromUIName(key), 6);
  EXPECT_EQ(P().GetCoin(), 1000000);
  EXPECT_EQ(P().GetDiamond(), 1000000);
  EXPECT_TRUE(Stats().empty());
  EXPECT_EQ(Saves(), 0u);
  EXPECT_EQ(P().GetSkillMaxGradeFromUIName(key), 6);

  UpdateAttr(A());
  EXPECT_DOUBLE_EQ(Object.Item[4].lastTime, 9);
}

TEST_F(SkillTest, UnknownSkillRows) {
  EXPECT_EQ(P().GetSkillMaxGradeFromUIName("li_no_skill"), 0);
  // The price -1 means there is nothing to buy, the same answer as for a skill at its top grade.
  EXPECT_EQ(P().GetSkillPriceFromUIName("li_no_skill"), -1);
  EXPECT_EQ(P().GetSkillGradeFromUIName("li_no_skill"), 0);
  P().coinNumber = 1000000;
  // An unknown row is refused, unlike a known row at its top grade, which returns true.
  EXPECT_FALSE(P().UpGrade("li_no_skill"));
  EXPECT_EQ(P().GetCoin(), 1000000);
  EXPECT_TRUE(Stats().empty());
  EXPECT_EQ(P().GetSkillShopGrade("NoSuchAttribute"), 0);
}

}  // namespace
