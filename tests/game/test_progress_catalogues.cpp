// The shop catalogues and the upgrade table: the rows that are fixed, the
// invariants their readers rely on, and the lookups over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "loop/Config.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "progress/UpgradeConfig.h"
#include "ui/UIManager.h"

namespace {

using nlohmann::json;

// Gives the fragment that a catalogue key carries between the character name and the number, so
// Hair goes with li_velra_hair_0101. A type outside the three kinds yields a question mark, which
// no key spelled in that style contains, so the search in the mesh test fails for such a row.
std::string KindWord(int type) {
  switch (type) {
    case Hair:
      return "_hair_";
    case Face:
      return "_face_";
    case Body:
      return "_cloth_";
    default:
      return "?";
  }
}

// Pins eleven starting rows by key and compares them field by field. The size of the catalogue is
// not checked here, so adding a row does not break this test, while changing a price, a bonus or a
// sort key of a listed row does.
TEST(ClothCatalogue, FixedRows) {
  struct Case {
    const char* key;
    int price, type;
    const char* main;
    int mainGrade;
    const char* sub;
    int subGrade;
    int index;
    bool hasDiscount;
  };
  // An empty bonus name with grade 0 describes a part without that bonus. The sort keys run from
  // 101 to 110 except for li_velra_cloth_0101, which has 4 and is also the one row here without a
  // discount.
  const Case cases[] = {
      {"li_velra_hair_0101", 0, Hair, "", 0, "", 0, 101, true},
      {"li_velra_hair_0102", 1200, Hair, "FlyUpSpeed", 1, "", 0, 102, true},
      {"li_velra_hair_0103", 2400, Hair, "FlyUpSpeed", 1, "BearCost", 1, 103, true},
      {"li_velra_hair_0104", 5000, Hair, "FlyUpSpeed", 2, "", 0, 104, true},
      {"li_velra_cloth_0101", 0, Body, "", 0, "", 0, 4, false},
      {"li_velra_cloth_0102", 3000, Body, "RunSpeed", 1, "", 0, 105, true},
      {"li_velra_cloth_0103", 3000, Body, "RunSpeed", 1, "RestorePower", 1, 106, true},
      {"li_velra_cloth_0104", 3000, Body, "RunSpeed", 2, "", 0, 107, true},
      {"li_velra_cloth_0105", 6000, Body, "RunSpeed", 2, "ActionCDReduce", 1, 108, true},
      {"li_velra_hair_0201", 8000, Hair, "FlyUpSpeed", 14, "ActionCDReduce", 1, 109, true},
      {"li_velra_cloth_0201", 8000, Body, "RunSpeed", 15, "", 0, 110, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const ClothInfoRow* row = ClothInfo.Find(c.key);
    // A missing row ends the whole test at this point, because the lines below dereference the
    // pointer. The cases after it are then not checked.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ("li_" + row->name, c.key);
    EXPECT_EQ(row->price, c.price);
    // The price to pay must equal the listed price even on rows that carry a discount, so that
    // discount may not lower it. A discount of 0.8 on the 1200 row would give 960 and fail here.
    EXPECT_EQ(ClothPrice(*row), c.price);
    EXPECT_EQ(row->type, c.type);
    EXPECT_EQ(row->UnLockCondition, 0);
    EXPECT_TRUE(IsCoinPrice(row->MoneyType));
    EXPECT_EQ(PlayerInfo::GetClothAttribute(row->MainAddation), c.main);
    EXPECT_EQ(PlayerInfo::GetClothAttributeValule(row->MainAddation), c.mainGrade);
    EXPECT_EQ(PlayerInfo::GetClothAttribute(row->SubAddation), c.sub);
    EXPECT_EQ(PlayerInfo::GetClothAttributeValule(row->SubAddation), c.subGrade);
    EXPECT_EQ(row->index, c.index);
    EXPECT_EQ(row->discount.has_value(), c.hasDiscount);
  }
}

// Every part the record can wear is one row, found again from its mesh path.
TEST(ClothCatalogue, EveryWearableMeshMatchesExactlyOneRow) {
  // A default-constructed record supplies the outfit a new player wears and the parts already
  // owned. Both are held against the catalogue at the end of the test.
  const PlayerInfoFields defaults;
  // These seven keys have to stay in the catalogue whatever else is edited. The test of the free
  // parts looks up the same seven and dereferences the results directly.
  const char* required[] = {"li_velra_face_0101",  "li_velra_cloth_3001", "li_velra_cloth_3002", "li_velra_cloth_3003",
                            "li_velra_face_3001",  "li_velra_face_3003",  "li_velra_hair_3002"};
  for (const char* key : required) EXPECT_NE(ClothInfo.Find(key), nullptr) << key;

  std::set<int> indexes;
  for (const auto& [key, row] : ClothInfo) {
    SCOPED_TRACE(key);
    const std::string path = ClothMeshPath(row);
    int matches = 0;
    // The search is by substring and counts the row itself, so the only acceptable result is one.
    // A row named velra_hair_01 would also be found in the path of velra_hair_0102, raise that
    // count to two and make the mesh path ambiguous.
    for (const auto& [otherKey, other] : ClothInfo) matches += path.find(other.name) != std::string::npos;
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(key, "li_" + row.name);
    EXPECT_EQ(row.ImageUIName, "s_img_" + row.name);  // its picture, from which the shop builds its row
    EXPECT_NE(key.find(KindWord(row.type)), std::string::npos);
    EXPECT_TRUE(IsKnownClothMesh(path, row.type));
    // Stepping the type by one and wrapping at three gives a number that differs from the row's
    // own type. The same path must then be refused, which shows that the check looks at the kind
    // as well as the name.
    EXPECT_FALSE(IsKnownClothMesh(path, (row.type + 1) % 3));
    // Both bonuses are visited through pointers to avoid copying them. An absent bonus is skipped,
    // and a present one must name an attribute of the upgrade table, since its grade has no
    // meaning without an entry there.
    for (const auto* bonus : {&row.MainAddation, &row.SubAddation}) {
      if (*bonus) {
        EXPECT_NE(UpgradeConfig.Find((*bonus)->attribute), nullptr) << (*bonus)->attribute;
      }
    }
    EXPECT_TRUE(indexes.insert(row.index).second) << "sort keys are unique";
  }
  EXPECT_TRUE(IsKnownClothMesh(defaults.hair, Hair));
  EXPECT_TRUE(IsKnownClothMesh(defaults.face, Face));
  EXPECT_TRUE(IsKnownClothMesh(defaults.body, Body));
  // The owned parts are stored as catalogue keys with the li_ prefix, unlike hair, face and body
  // above, which are stored as mesh paths. That is why these go through Find and the others
  // through IsKnownClothMesh.
  for (const std::string& key : defaults.buy_avatars) EXPECT_NE(ClothInfo.Find(key), nullptr) << key;
}

// The star bonuses are given, never sold: a free part cannot be bought in the shop.
TEST(ClothCatalogue, BonusPartsAreFree) {
  for (const char* key : {"li_velra_cloth_3001", "li_velra_cloth_3002", "li_velra_cloth_3003", "li_velra_face_3001",
                          "li_velra_face_3003", "li_velra_hair_3002", "li_velra_face_0101"})
    EXPECT_EQ(ClothPrice(*ClothInfo.Find(key)), 0) << key;
}

TEST(ClothCatalogue, DiscountedPriceIsTheWholePart) {
  struct Case {
    int price;
    // Empty means that there is no discount and the full price is paid, the same result as a
    // discount of 1.
    std::optional<double> discount;
    int paid;
  };
  const Case cases[] = {
      {3001, 0.5, 1500}, {100, 0.29, 29}, {100, 0.57, 57}, {10, 0.7, 7},   {999, 0.3, 299},
      {6000, 1, 6000},   {6000, {}, 6000}, {1200, 0.8, 960}, {1, 0.99, 0}, {0, 0.5, 0}, {700, 0.7, 490}, {1000, 0.7, 700},
  };
  for (const Case& c : cases) {
    ClothInfoRow row;
    row.price = c.price;
    row.discount = c.discount;
    // In a failure message, -1 after the price marks a case without a discount.
    EXPECT_EQ(ClothPrice(row), c.paid) << c.price << " x " << c.discount.value_or(-1);
  }
}

// Covers the complete catalogue, unlike the test of the fixed cloth rows: a new decoration must be
// added to this list too. Names don't always follow keys, as li_pose4 is called posedefault, and
// li_pose6 uses the prop pose3_rabbit.
TEST(DecorationCatalogue, WholeTable) {
  struct Case {
    const char* key;
    const char* name;
    int type, price;
    const char* prop;
  };
  const Case cases[] = {
      {"li_rahmen1", "rahmen1", Rahmen, 1200, ""}, {"li_rahmen2", "rahmen2", Rahmen, 1400, ""},
      {"li_rahmen3", "rahmen3", Rahmen, 1600, ""}, {"li_rahmen4", "rahmen4", Rahmen, 0, ""},
      {"li_rahmen5", "rahmen5", Rahmen, 1800, ""}, {"li_rahmen6", "rahmen6", Rahmen, 2000, ""},
      {"li_rahmen7", "rahmen7", Rahmen, 2200, ""}, {"li_rahmen8", "rahmen8", Rahmen, 2400, ""},
      {"li_rahmen9", "rahmen9", Rahmen, 2400, ""}, {"li_pose4", "posedefault", Pose, 0, ""},
      {"li_pose1", "pose1", Pose, 2400, "pose1_bear"}, {"li_pose2", "pose2", Pose, 2600, "pose2_bear"},
      {"li_pose3", "pose3", Pose, 3000, "pose3_bat"},  {"li_pose5", "pose5", Pose, 3000, "pose5_bear"},
      {"li_pose6", "pose6", Pose, 3000, "pose3_rabbit"},
  };
  // The listed keys are all different, so equal sizes together with a successful lookup of each
  // key prove that the catalogue holds no other row.
  EXPECT_EQ(DecorationInfo.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const DecorationInfoRow* row = DecorationInfo.Find(c.key);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name, c.name);
    EXPECT_EQ(row->type, c.type);
    EXPECT_EQ(row->price, c.price);
    EXPECT_EQ(row->attachment.mesh0, c.prop);
    EXPECT_TRUE(IsKnownDecorationName(c.name, c.type));
    // Swaps the two kinds, so that a pose name is refused as a Rahmen and the other way round.
    EXPECT_FALSE(IsKnownDecorationName(c.name, c.type == Rahmen ? Pose : Rahmen));
  }
  EXPECT_TRUE(IsKnownPoseAttachment("pose3_rabbit"));
  EXPECT_FALSE(IsKnownPoseAttachment(""));
  EXPECT_FALSE(IsKnownPoseAttachment("pose6_rabbit"));
  EXPECT_DOUBLE_EQ(SnapshotShineBloomTime, 0.05);
  EXPECT_DOUBLE_EQ(SnapshotShineFadeTime, 0.7);
}

// Checks what is relied on in the item rows, not their exact prices or counts, which may be tuned
// freely as long as they stay positive.
TEST(ItemCatalogue, RowsTheReadersNeed) {
  const ItemInfoRow* rabbit = ItemInfo.Find("li_rabbithelp");
  ASSERT_NE(rabbit, nullptr);
  EXPECT_EQ(rabbit->type, ItemKind::Relife);
  EXPECT_GT(rabbit->count, 0);
  // The save-me offer pays it from diamonds and otherwise sends the player to the diamond store.
  EXPECT_FALSE(IsCoinPrice(rabbit->MoneyType));
  for (const auto& [key, row] : ItemInfo) {
    SCOPED_TRACE(key);
    // With a start position of 0, rfind can match only at the beginning of the key, which makes
    // this a prefix test.
    EXPECT_EQ(key.rfind("li_", 0), 0u);
    EXPECT_GT(row.price, 0);
    EXPECT_GT(row.count, 0);
    EXPECT_NE(row.type, ItemKind::Scene);  // scenes are sold on the scene screen
  }
  std::set<ItemKind> kinds;
  for (const auto& [key, row] : ItemInfo) kinds.insert(row.type);
  EXPECT_EQ(kinds, (std::set<ItemKind>{ItemKind::RestorePower, ItemKind::Relife, ItemKind::Shield}));
  // The set comparison above cannot notice two enumerators with the same value, because both sets
  // would shrink alike. These two lines compare such pairs directly.
  EXPECT_NE(ItemKind::RestorePower, ItemKind::Relife);
  EXPECT_NE(ItemKind::Shield, ItemKind::Scene);
}

// The lookup must return the address of the table's own row, not of a copy. This also rules out
// duplicate names, since one name can lead back to only one address. An unknown name gives a null
// pointer, and the kind test answers false for it.
TEST(ItemCatalogue, NamedRowLookups) {
  EXPECT_EQ(GetItemInfoByName("li_no_such_row"), nullptr);
  EXPECT_FALSE(ItemIsKindOf("li_no_such_row", ItemKind::Scene));
  for (const auto& row : ItemInfoNameSet) {
    EXPECT_EQ(GetItemInfoByName(row.name), &row);
    EXPECT_TRUE(ItemIsKindOf(row.name, row.item.type));
  }
}

TEST(SkillCatalogue, EveryRowIsSellable) {
  // An empty catalogue would let the loop below pass without checking anything.
  EXPECT_FALSE(SkillInfo.size() == 0);
  std::set<std::string> attributes;
  for (const auto& [key, row] : SkillInfo) {
    SCOPED_TRACE(key);
    // The link to the upgrade table is the skillName field, not the catalogue key. A missing entry
    // stops the test, because the number of its levels is read further down.
    const UpgradeEntry* entry = UpgradeConfig.Find(row.skillName);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(attributes.insert(row.skillName).second) << "one row per attribute";
    EXPECT_GE(row.maxGrade, 1);
    EXPECT_LE(row.maxGrade, 6);  // the skill shop shows six grade stars
    // Each grade that can be bought needs a level in the upgrade table. ActionCDReduce has seven
    // levels there, but the limit of six stars still caps what its row may offer.
    EXPECT_LE(static_cast<std::size_t>(row.maxGrade), entry->Level.size());
    // Price and PriceType are parallel lists with one element per grade, so a row with maxGrade 6
    // needs six of each.
    EXPECT_EQ(row.Price.size(), static_cast<std::size_t>(row.maxGrade));
    EXPECT_EQ(row.PriceType.size(), row.Price.size());
    for (int p : row.Price) EXPECT_GT(p, 0);
    for (int t : row.PriceType) EXPECT_TRUE(t == 0 || t == 1);
    EXPECT_FALSE(row.wordUI.empty());
  }
}

// The tests below overwrite the global Config and UIManager. Resetting both before and after each
// test gives a known start and keeps a changed bundle identifier or configuration number from
// reaching other tests.
class CoinCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetUIManager();
  }
  void TearDown() override {
    ResetConfig();
    ResetUIManager();
  }
};

// A product identifier is the bundle identifier, a dot and the pack's ID. GetCoinID builds it from
// a catalogue key and GetCoinInfo takes it apart again, so going there and back must end at the
// same key.
TEST_F(CoinCatalogue, ProductIdentifiersGoBothWays) {
  Config.AppBundleID = "HoppingVelraCN";
  ASSERT_EQ(UIManager.coinSopUIResConfig, 1);
  const auto* config = CoinConfigInUse();
  ASSERT_NE(config, nullptr);
  const CoinInfoPack* diamond = config->Find("li_diamond1");
  ASSERT_NE(diamond, nullptr);
  EXPECT_FALSE(IsCoinPrice(diamond->MoneyType));

  // Two packs with the same ID would produce the same product identifier, and the way back could
  // then find only one of them.
  std::set<std::string> ids;
  for (const auto& [key, pack] : *config) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(ids.insert(pack.ID).second);
    EXPECT_GT(pack.coin, 0);
    const std::string id = GetCoinID(key);
    EXPECT_EQ(id, "HoppingVelraCN." + pack.ID);
    auto back = GetCoinInfo(id);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->first, key);
    EXPECT_EQ(back->second.ID, pack.ID);
    // Both the prefix of another bundle and a bare ID without a prefix must be refused, so a match
    // on the pack's ID alone is not enough.
    EXPECT_FALSE(GetCoinInfo("IPATest." + pack.ID).has_value());
    EXPECT_FALSE(GetCoinInfo(pack.ID).has_value());
  }
  EXPECT_EQ(GetCoinID("li_diamond1"), "HoppingVelraCN.diamond1");
  EXPECT_EQ(GetCoinID("li_no_pack"), "");
  EXPECT_FALSE(GetCoinInfo("").has_value());

  // The prefix is taken from Config at each call. After the change the same key gives
  // IPATest.diamond1, and an identifier with the former prefix is no longer recognised.
  Config.AppBundleID = "IPATest";
  EXPECT_EQ(GetCoinID("li_diamond1"), "IPATest.diamond1");
  EXPECT_FALSE(GetCoinInfo("HoppingVelraCN.diamond1").has_value());
}

// Number 1 selects the packs used in the test above. With 0, 2 or -1 there is no pack list, and
// the lookups built on it must answer with an empty string or no value instead of reading through
// a null pointer.
TEST_F(CoinCatalogue, ConfigurationOutsideTheListHasNoPacks) {
  for (int n : {0, 2, -1}) {
    UIManager.coinSopUIResConfig = n;
    EXPECT_EQ(CoinConfigInUse(), nullptr);
    EXPECT_EQ(GetCoinID("li_diamond1"), "");
    EXPECT_FALSE(GetCoinInfo("HoppingVelraCN.diamond1").has_value());
  }
}

TEST(SceneAndRedeemCatalogues, Shapes) {
  ASSERT_FALSE(SceneInfo.empty());
  EXPECT_LE(SceneInfo.size(), 16u);
  EXPECT_EQ(SceneInfo[0].price, 0);  // the first scene is owned from the start
  for (std::size_t i = 1; i < SceneInfo.size(); ++i) EXPECT_GT(SceneInfo[i].price, 0) << "scene " << i + 1;
  ASSERT_FALSE(ExchangeInfo.empty());
  for (const auto& row : ExchangeInfo) {
    // Exactly one of the two amounts must be positive, so a row with neither or with both fails.
    // The two checks below are still needed: 5 coins with -1 diamonds would pass this line.
    EXPECT_TRUE((row.coin > 0) != (row.diamond > 0)) << "a code credits one currency";
    EXPECT_GE(row.coin, 0);
    EXPECT_GE(row.diamond, 0);
  }
}

TEST(AchievementList, FiftyLevelsInTheirOrder) {
  // The size is asserted before anything else because the sampled positions below reach index 49.
  ASSERT_EQ(AchievementConfig.size(), 50u);
  struct Case {
    std::size_t at;
    const char* name;
    const char* ui;
    const char* banner;
  };
  const Case cases[] = {
      {0, "FirstJump", "s_ach050", "s_flayinpannel_050"},
      {4, "UseReliveItem", "s_ach030", "s_flayinpannel_030"},
      {7, "RunLv1", "s_ach001", "s_flayinpannel_001"},
      {9, "GoinLv1", "s_ach010", "s_flayinpannel_010"},
      {18, "SpeedUpRunLv1", "s_ach044", "s_flayinpannel_045"},
      {30, "SpeedUpRunLv2", "s_ach045", "s_flayinpannel_046"},
      {38, "SpeedUpRunLv3", "s_ach046", "s_flayinpannel_047"},
      {24, "RedStarLv2", "s_ach034", "s_flayinpannel_034"},
      {49, "ScoreLv7", "s_ach023", "s_flayinpannel_023"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AchievementConfig[c.at].achieveName, c.name);
    EXPECT_EQ(AchievementConfig[c.at].UIName, c.ui);
    EXPECT_EQ(AchievementConfig[c.at].BannerUIName, c.banner);
  }
  // Every listed name is a level of the record; the scene group is not listed.
  std::set<std::string> levels, listed;
  const auto groups = DefaultAchievements();
  // The scene group is left out by its position, 15. If the groups of DefaultAchievements are
  // reordered, this number has to follow, or the wrong names are excluded.
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (const auto& l : groups[g].detail)
      if (g != 15) levels.insert(l.name);
  for (const auto& row : AchievementConfig) {
    EXPECT_TRUE(levels.count(row.achieveName)) << row.achieveName;
    EXPECT_TRUE(listed.insert(row.achieveName).second) << row.achieveName;
    const bool speedUp = row.achieveName.rfind("SpeedUpRun", 0) == 0;
    // The number starts after the five characters of s_ach, and in the banner name after the
    // fifteen of s_flayinpannel_. Leading zeros are harmless because stoi reads decimal.
    // SpeedUpRunLv1 gives 44 and 45, the offset of one that only the SpeedUpRun rows have.
    const int ui = std::stoi(row.UIName.substr(5));
    const int banner = std::stoi(row.BannerUIName.substr(15));
    EXPECT_EQ(banner, ui + (speedUp ? 1 : 0)) << row.achieveName;
  }
  // The loop has shown that each listed name is a known level. Equality adds the other direction:
  // no level outside the skipped group is absent from the list.
  EXPECT_EQ(listed, levels);
}

// Changes to game balance have to be repeated here. ActionCDReduce has seven levels and the other
// attributes have six. Neighbouring levels may be equal, as the last two of BearCost are.
TEST(UpgradeTable, WholeTable) {
  struct Case {
    const char* attribute;
    double base;
    std::vector<double> levels;
  };
  const Case cases[] = {
      {"BirdTime", 5, {1, 1.5, 2, 2.5, 3, 4}},
      {"RestorePower", 1.5, {0.5, 1, 1.5, 2, 2.5, 3}},
      {"FlyCost", 7, {-0.5, -1, -1.5, -2, -2.5, -3}},
      {"AttackCost", 22, {-2, -4, -6, -8, -10, -11}},
      {"AttackDist", 0.15, {0.02, 0.03, 0.04, 0.05, 0.06, 0.07}},
      {"AttackPowerRestore", 30, {5, 8, 11, 14, 17, 20}},
      {"ActionCDReduce", 2.5, {-0.4, -0.6, -0.8, -1, -1.1, -1.2, -1.4}},
      {"BearCost", 15, {-3, -4, -5, -7, -8, -8}},
      {"GoodLuck", 0.2, {-0.02, -0.04, -0.06, -0.08, -0.1, -0.12}},
      {"SpeedUpInc", 4, {0.4, 0.8, 1.2, 1.6, 2, 3.2}},
      {"PolarUpInc", 5, {1, 2, 3, 3.5, 4, 4.5}},
      {"GemValueInc", 1, {0.5, 0.75, 1, 1.25, 1.5, 1.75}},
      {"RunSpeed", 5, {0.5, 1, 1.5, 2, 2.5, 2.5}},
      {"JumpHeight", 30, {-2, -3, -4, -5, -6, -7}},
      {"FlyUpSpeed", 0.18, {0.03, 0.04, 0.05, 0.06, 0.07, 0.08}},
      {"WeakenBat", 20, {-5, -10, -15, -15, -15, -15}},
      {"WeakenChess", 50, {-5, -10, -15, -20, -25, -30}},
      {"WeakenSpearman", 30, {-5, -8, -11, -15, -18, -21}},
      {"WeakenDandelion", 30, {-5, -8, -11, -15, -18, -21}},
  };
  EXPECT_EQ(UpgradeConfig.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    const UpgradeEntry* e = UpgradeConfig.Find(c.attribute);
    ASSERT_NE(e, nullptr);
    // Bases and levels are compared exactly, without a tolerance, so the table must hold the same
    // doubles as these literals.
    EXPECT_EQ(e->Base, c.base);
    EXPECT_EQ(e->Level, c.levels);
  }
}

// Outfit and decoration names from a saved record are kept only when the
// catalogues sell them under that kind.
TEST(RecordCatalogueChecks, StoredNamesMustBeCatalogueRows) {
  const PlayerInfoFields d;
  struct Case {
    const char* field;
    json stored;
    std::string expected;
  };
  // A refused outfit mesh falls back to the default of its own slot, while a refused rahmen, pose
  // or prop becomes empty. The path ending in .bak contains a valid name and is still refused, so
  // the whole path has to match.
  const Case cases[] = {
      {"hair", "Resources/character/velra_hair_3002.vsk", "Resources/character/velra_hair_3002.vsk"},
      {"hair", "Resources/character/velra_hair_9999.vsk", d.hair},
      {"hair", "Resources/character/velra_cloth_0105.vsk", d.hair},  // a body is no hair
      {"face", "Resources/character/velra_face_3003.vsk", "Resources/character/velra_face_3003.vsk"},
      {"face", "Resources/character/velra_hair_0102.vsk", d.face},
      {"body", "Resources/character/velra_cloth_3001.vsk", "Resources/character/velra_cloth_3001.vsk"},
      {"body", "Resources/character/velra_cloth_0105.vsk.bak", d.body},
      {"rahmen", "rahmen9", "rahmen9"},
      {"rahmen", "rahmen10", ""},
      {"rahmen", "pose1", ""},
      {"pose", "posedefault", "posedefault"},
      {"pose", "rahmen1", ""},
      {"pose_attach", "pose5_bear", "pose5_bear"},
      {"pose_attach", "pose6_bear", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " = " << c.stored.dump());
    // Starting from a full default record and replacing a single field makes sure that the outcome
    // depends on that field alone.
    json record = PlayerInfoFields::DefaultJson();
    record[c.field] = c.stored;
    PlayerInfoFields f;
    f.LoadFromJson(record);
    const std::string field = c.field;
    // Picks the member that belongs to the field name. Any name not listed ends at pose_attach, so
    // a case for a further field needs its own branch here.
    const std::string& got = field == "hair"     ? f.hair
                             : field == "face"   ? f.face
                             : field == "body"   ? f.body
                             : field == "rahmen" ? f.rahmen
                             : field == "pose"   ? f.pose
                                                 : f.pose_attach;
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
