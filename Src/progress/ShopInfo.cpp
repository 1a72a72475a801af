/*
 * Holds the price and goods tables and the lookups over them. A sale finds its row by key and
 * reads price and currency from it; outfit parts go through ClothPrice for the discount. Coin
 * packs pass through CoinConfigInUse first, so building a product identifier and matching one back
 * both use the configuration UIManager selects. The last functions check stored strings against
 * the tables, so a change to a row's name also changes which stored values are recognised.
 */
#include "progress/ShopInfo.h"

#include <cmath>
#include <cstdio>

#include "loop/Config.h"
#include "ui/UIManager.h"

namespace {

ClothBonus Bonus(const char* attribute, int grade) { return ClothBonus{attribute, grade}; }

// UnLockCondition and MoneyType keep their defaults, so a part built here has no mileage to reach
// and is priced in coins.
ClothInfoRow Cloth(const char* name, int price, int type, std::optional<ClothBonus> main, std::optional<ClothBonus> sub,
               int index, std::optional<double> discount) {
  ClothInfoRow r;
  r.name = name;
  r.price = price;
  r.type = type;
  r.MainAddation = std::move(main);
  r.SubAddation = std::move(sub);
  r.index = index;
  r.discount = discount;
  // Every part has its picture in "ui_cloth_item_images.vui", from which
  // the outfit shop builds the part's row.
  r.ImageUIName = std::string("s_img_") + name;
  return r;
}

// Converts to either optional type, so the same word serves for a missing bonus and a missing
// discount.
constexpr auto None = std::nullopt;

// Grades 1 to 4 for coins, the last two for diamonds.
SkillInfoRow Skill(const char* attribute, const char* word, std::vector<int> price) {
  // The top grade and the six currency flags are fixed here, so the price list must also have six
  // entries. For BirdTime, grade 4 costs 4000 coins and grade 5 costs 10 diamonds.
  return SkillInfoRow{attribute, 6, std::move(price), {0, 0, 0, 0, 1, 1}, word};
}

AchievementConfigRow Listed(const char* name, int number, int banner) {
  // Three-digit numbers need 9 and 19 bytes with the terminator, so both buffers have room; a
  // longer text would be cut, not overrun.
  char ui[16], bn[32];
  // Padded to three digits: number 6 gives "s_ach006".
  std::snprintf(ui, sizeof ui, "s_ach%03d", number);
  std::snprintf(bn, sizeof bn, "s_flayinpannel_%03d", banner);
  return AchievementConfigRow{name, ui, bn};
}
// For the usual case where picture and banner share a number. The SpeedUpRun rows differ: level 1
// pairs s_ach044 with s_flayinpannel_045.
AchievementConfigRow Listed(const char* name, int number) { return Listed(name, number, number); }

}  // namespace

// Each key is the part's name with "li_" in front. The player record lists owned parts by key but
// worn parts by mesh path, so renaming a row affects both. The index is separate from the row
// order: the default face has 100 but stands after 110.
ShopCatalogue<ClothInfoRow> ClothInfo = {
    {"li_velra_hair_0101", Cloth("velra_hair_0101", 0, Hair, None, None, 101, 1)},
    {"li_velra_hair_0102", Cloth("velra_hair_0102", 1200, Hair, Bonus("FlyUpSpeed", 1), None, 102, 1)},
    {"li_velra_hair_0103", Cloth("velra_hair_0103", 2400, Hair, Bonus("FlyUpSpeed", 1), Bonus("BearCost", 1), 103, 1)},
    {"li_velra_hair_0104", Cloth("velra_hair_0104", 5000, Hair, Bonus("FlyUpSpeed", 2), None, 104, 1)},
    {"li_velra_cloth_0101", Cloth("velra_cloth_0101", 0, Body, None, None, 4, None)},
    {"li_velra_cloth_0102", Cloth("velra_cloth_0102", 3000, Body, Bonus("RunSpeed", 1), None, 105, 1)},
    {"li_velra_cloth_0103",
     Cloth("velra_cloth_0103", 3000, Body, Bonus("RunSpeed", 1), Bonus("RestorePower", 1), 106, 1)},
    {"li_velra_cloth_0104", Cloth("velra_cloth_0104", 3000, Body, Bonus("RunSpeed", 2), None, 107, 1)},
    {"li_velra_cloth_0105",
     Cloth("velra_cloth_0105", 6000, Body, Bonus("RunSpeed", 2), Bonus("ActionCDReduce", 1), 108, 1)},
    {"li_velra_hair_0201",
     Cloth("velra_hair_0201", 8000, Hair, Bonus("FlyUpSpeed", 14), Bonus("ActionCDReduce", 1), 109, 1)},
    {"li_velra_cloth_0201", Cloth("velra_cloth_0201", 8000, Body, Bonus("RunSpeed", 15), None, 110, 1)},
    // The default face, owned from the start.
    {"li_velra_face_0101", Cloth("velra_face_0101", 0, Face, None, None, 100, None)},
    // Star bonuses only: free of price, so the outfit shop never sells them.
    {"li_velra_cloth_3001", Cloth("velra_cloth_3001", 0, Body, None, None, 111, None)},
    {"li_velra_cloth_3002", Cloth("velra_cloth_3002", 0, Body, None, None, 112, None)},
    {"li_velra_cloth_3003", Cloth("velra_cloth_3003", 0, Body, None, None, 113, None)},
    {"li_velra_face_3001", Cloth("velra_face_3001", 0, Face, None, None, 114, None)},
    {"li_velra_face_3003", Cloth("velra_face_3003", 0, Face, None, None, 115, None)},
    {"li_velra_hair_3002", Cloth("velra_hair_3002", 0, Hair, None, None, 116, None)},
};

// Keys and names need not agree: li_pose4 is "posedefault", and pose6 carries the prop
// "pose3_rabbit". Rows priced 0 pass the balance test with an empty purse, yet BuyDecoration must
// still run before they are listed as owned.
const ShopCatalogue<DecorationInfoRow> DecorationInfo = {
    {"li_rahmen1", {"rahmen1", Rahmen, 1200, {""}}},     {"li_rahmen2", {"rahmen2", Rahmen, 1400, {""}}},
    {"li_rahmen3", {"rahmen3", Rahmen, 1600, {""}}},     {"li_rahmen4", {"rahmen4", Rahmen, 0, {""}}},
    {"li_rahmen5", {"rahmen5", Rahmen, 1800, {""}}},     {"li_rahmen6", {"rahmen6", Rahmen, 2000, {""}}},
    {"li_rahmen7", {"rahmen7", Rahmen, 2200, {""}}},     {"li_rahmen8", {"rahmen8", Rahmen, 2400, {""}}},
    {"li_rahmen9", {"rahmen9", Rahmen, 2400, {""}}},     {"li_pose4", {"posedefault", Pose, 0, {""}}},
    {"li_pose1", {"pose1", Pose, 2400, {"pose1_bear"}}}, {"li_pose2", {"pose2", Pose, 2600, {"pose2_bear"}}},
    {"li_pose3", {"pose3", Pose, 3000, {"pose3_bat"}}},  {"li_pose5", {"pose5", Pose, 3000, {"pose5_bear"}}},
    {"li_pose6", {"pose6", Pose, 3000, {"pose3_rabbit"}}},
};

// The kind picks the branch in BuyItem and the last number is the amount credited, so
// li_buttercake10 gives ten cakes for 5 diamonds.
ShopCatalogue<ItemInfoRow> ItemInfo = {
    {"li_buttercake", {300, TypeCoin, ItemKind::RestorePower, 1}},
    {"li_buttercake10", {5, TypeDiamond, ItemKind::RestorePower, 10}},
    {"li_shield", {300, TypeCoin, ItemKind::Shield, 1}},
    {"li_shield10", {5, TypeDiamond, ItemKind::Shield, 10}},
    {"li_rabbit", {1000, TypeCoin, ItemKind::Relife, 1}},
    // The rescue rabbit that the save-me offer sells for diamonds.
    {"li_rabbithelp", {2, TypeDiamond, ItemKind::Relife, 1}},
};

// The attribute names are shared with the outfit bonuses where both exist, such as BearCost and
// RestorePower. Prices double from grade to grade within each currency: all of BirdTime costs 7500
// coins and 30 diamonds.
const ShopCatalogue<SkillInfoRow> SkillInfo = {
    {"li_skill_birdtime", Skill("BirdTime", "s_skillword_birdtime", {500, 1000, 2000, 4000, 10, 20})},
    {"li_skill_speedupinc", Skill("SpeedUpInc", "s_skillword_speedupinc", {500, 1000, 2000, 4000, 10, 20})},
    {"li_skill_polarupinc", Skill("PolarUpInc", "s_skillword_polarupinc", {500, 1000, 2000, 4000, 10, 20})},
    {"li_skill_restorepower", Skill("RestorePower", "s_skillword_restorepower", {800, 1600, 3200, 6400, 15, 30})},
    {"li_skill_flycost", Skill("FlyCost", "s_skillword_flycost", {800, 1600, 3200, 6400, 15, 30})},
    {"li_skill_attackcost", Skill("AttackCost", "s_skillword_attackcost", {800, 1600, 3200, 6400, 15, 30})},
    {"li_skill_attackpowerrestore",
     Skill("AttackPowerRestore", "s_skillword_attackpowerrestore", {800, 1600, 3200, 6400, 15, 30})},
    {"li_skill_actioncdreduce", Skill("ActionCDReduce", "s_skillword_actioncdreduce", {1000, 2000, 4000, 8000, 20, 40})},
    {"li_skill_bearcost", Skill("BearCost", "s_skillword_bearcost", {500, 1000, 2000, 4000, 10, 20})},
    {"li_skill_goodluck", Skill("GoodLuck", "s_skillword_goodluck", {500, 1000, 2000, 4000, 10, 20})},
    {"li_skill_weakenbat", Skill("WeakenBat", "s_skillword_weakenbat", {500, 1000, 2000, 4000, 10, 20})},
    {"li_skill_weakenchess", Skill("WeakenChess", "s_skillword_weakenchess", {500, 1000, 2000, 4000, 10, 20})},
};

// One table per configuration, found by its place counted from 1. A new configuration belongs at
// the end, or the existing numbers would select other packs.
const std::vector<ShopCatalogue<CoinInfoPack>> CoinInfo = {
    {
        {"li_coin1", {"coin1", 3000, TypeCoin}},
        {"li_coin2", {"coin2", 10000, TypeCoin}},
        {"li_coin3", {"coin3", 30000, TypeCoin}},
        {"li_diamond1", {"diamond1", 6, TypeDiamond}},
        {"li_diamond2", {"diamond2", 30, TypeDiamond}},
        {"li_diamond3", {"diamond3", 68, TypeDiamond}},
    },
};

// A row's place is its scene number, which also picks the LevelState entry. Inserting a row in the
// middle would shift prices and ownership of the later scenes. Scenes 1 to 8 cost coins; scene 9
// is the first for diamonds, at 30.
const std::vector<SceneInfoRow> SceneInfo = {
    {0, TypeCoin},      {3000, TypeCoin},   {5000, TypeCoin},   {8000, TypeCoin},
    {12000, TypeCoin},  {16000, TypeCoin},  {20000, TypeCoin},  {25000, TypeCoin},
    {30, TypeDiamond},  {30, TypeDiamond},  {40, TypeDiamond},  {40, TypeDiamond},
    {50, TypeDiamond},  {50, TypeDiamond},  {60, TypeDiamond},  {60, TypeDiamond},
};

// Scenes are sold on the scene screen (BuyScene), not through the item shop.
std::vector<ItemInfoNameRow> ItemInfoNameSet = {};

// Each row fills one currency and leaves the other at 0. A row's place ties it to its code, so new
// rows belong at the end.
const std::vector<ExchangeInfoRow> ExchangeInfo = {
    {1000, 0},
    {3000, 0},
    {0, 5},
    {0, 10},
};

// The number chooses the pictures and says nothing about position: FirstJump comes first but uses
// s_ach050.
const std::vector<AchievementConfigRow> AchievementConfig = {
    Listed("FirstJump", 50),          Listed("FirstJump2", 51),         Listed("FirstFly", 52),
    Listed("FirstAttack", 53),        Listed("UseReliveItem", 30),      Listed("UseShieldItem", 31),
    Listed("UseCakeItem", 32),        Listed("RunLv1", 1),              Listed("FlyLv1", 6),
    Listed("GoinLv1", 10),            Listed("ScoreLv1", 17),           Listed("DestroyLv1", 24),
    Listed("NoCoinRunLv1", 27),       Listed("RedStarLv1", 33),         Listed("BlueStarLv1", 35),
    Listed("YellowStarLv1", 37),      Listed("WeightRunLv1", 39),       Listed("BirdFlyLv1", 41),
    Listed("SpeedUpRunLv1", 44, 45),  Listed("RunLv2", 2),              Listed("FlyLv2", 7),
    Listed("CoinLv2", 11),            Listed("ScoreLv2", 18),           Listed("DestroyLv2", 25),
    Listed("RedStarLv2", 34),         Listed("NoCoinRunLv2", 28),       Listed("BlueStarLv2", 36),
    Listed("YellowStarLv2", 38),      Listed("WeightRunLv2", 40),       Listed("BirdFlyLv2", 42),
    Listed("SpeedUpRunLv2", 45, 46),  Listed("RunLv3", 3),              Listed("FlyLv3", 8),
    Listed("CoinLv3", 12),            Listed("ScoreLv3", 19),           Listed("DestroyLv3", 26),
    Listed("NoCoinRunLv3", 29),       Listed("BirdFlyLv3", 43),         Listed("SpeedUpRunLv3", 46, 47),
    Listed("RunLv4", 4),              Listed("FlyLv4", 9),              Listed("CoinLv4", 13),
    Listed("ScoreLv4", 20),           Listed("RunLv5", 5),              Listed("CoinLv5", 14),
    Listed("ScoreLv5", 21),           Listed("CoinLv6", 15),            Listed("ScoreLv6", 22),
    Listed("CoinLv7", 16),            Listed("ScoreLv7", 23),
};

int ClothPrice(const ClothInfoRow& row) {
  // An absent discount means the full price, whereas a discount of 0 would make the part free.
  if (!row.discount) return row.price;
  // Factors such as 0.7 are not exact in binary (700 x 0.7 is a hair below
  // 490): the factor is taken as the decimal it was written as, to six
  // places, and the whole part is taken in integers.
  constexpr long long kPlaces = 1000000;
  // Rounding turns 0.7 into exactly 700000, so a price of 700 gives 490 where cutting the
  // floating-point product would give 489.
  const long long factor = std::llround(*row.discount * kPlaces);
  // The product needs 64 bits: 8000 at factor 1 is already 8000000000. The division drops the
  // fraction, so 1205 at 0.7 gives 843, not 843.5.
  return static_cast<int>(static_cast<long long>(row.price) * factor / kPlaces);
}

// Worn fields store this text and IsKnownClothMesh compares against it, so a new format would make
// paths stored earlier unknown.
std::string ClothMeshPath(const ClothInfoRow& row) { return "Resources/character/" + row.name + ".vsk"; }

const ShopCatalogue<CoinInfoPack>* CoinConfigInUse() {
  const int n = UIManager.coinSopUIResConfig;
  // With one configuration in the list, only the number 1 gives a table; 0, negative numbers and 2
  // give null, which callers must test.
  if (n < 1 || static_cast<std::size_t>(n) > CoinInfo.size()) return nullptr;
  return &CoinInfo[static_cast<std::size_t>(n) - 1];
}

std::string GetCoinID(std::string_view packKey) {
  const auto* config = CoinConfigInUse();
  const CoinInfoPack* pack = config ? config->Find(packKey) : nullptr;
  // A missing configuration and an unknown key both end here, so the caller sees the same empty
  // text for either.
  if (!pack) return "";
  return Config.AppBundleID + "." + pack->ID;
}

std::optional<std::pair<std::string, CoinInfoPack>> GetCoinInfo(std::string_view productId) {
  const auto* config = CoinConfigInUse();
  if (!config) return std::nullopt;
  // Each identifier is joined just as in GetCoinID, and the two must change together or purchases
  // would no longer find their pack. The whole text must match, and the key and row are returned
  // as copies.
  for (const auto& [key, pack] : *config)
    if (Config.AppBundleID + "." + pack.ID == productId) return std::pair{key, pack};
  return std::nullopt;
}

// The first row with the name wins. The pointer leads into the vector, so adding rows to
// ItemInfoNameSet may invalidate it.
const ItemInfoNameRow* GetItemInfoByName(std::string_view name) {
  for (const auto& row : ItemInfoNameSet)
    if (row.name == name) return &row;
  return nullptr;
}

// A row with the right name but another kind does not end the search, so a later row of the same
// name can still match.
bool ItemIsKindOf(std::string_view name, ItemKind kind) {
  for (const auto& row : ItemInfoNameSet)
    if (row.name == name && row.item.type == kind) return true;
  return false;
}

// The kind must match too, so a hair mesh is not accepted for the body. Testing it first also
// avoids building paths for other kinds.
bool IsKnownClothMesh(const std::string& path, int type) {
  for (const auto& [key, row] : ClothInfo)
    if (row.type == type && ClothMeshPath(row) == path) return true;
  return false;
}

// Compares the row's name, not its key: "pose1" is known as a Pose, but "li_pose1" is not.
bool IsKnownDecorationName(const std::string& name, int type) {
  for (const auto& [key, row] : DecorationInfo)
    if (row.type == type && row.name == name) return true;
  return false;
}

// An empty mesh is never known, so a caller that allows a pose without a prop must accept that
// case itself. The prop is not tied to a particular pose.
bool IsKnownPoseAttachment(const std::string& mesh) {
  for (const auto& [key, row] : DecorationInfo)
    if (row.type == Pose && !row.attachment.mesh0.empty() && row.attachment.mesh0 == mesh) return true;
  return false;
}
