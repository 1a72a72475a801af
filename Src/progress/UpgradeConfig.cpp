/*
 * Turns skill grades into gameplay values and handles the buying of grades. UpdateAttr rebuilds
 * the outfit bonuses, adds them to the bought grades through GetSkillGrade, looks up the result in
 * UpgradeConfig and hands it to a writer that stores it in Config, Object or the runner. The
 * attribute name is the key that ties the table, the writers, the bought grades and the outfit
 * bonuses together, so a spelling must match in all of them. UpGrade changes only the stored
 * grade; the gameplay values follow at the next UpdateAttr.
 */
#include "progress/UpgradeConfig.h"

#include <engine/engine.h>

#include <algorithm>
#include <functional>

#include "course/Object.h"
#include "loop/Config.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"

const ShopCatalogue<UpgradeEntry> UpgradeConfig = {
    {"BirdTime", {5, {1, 1.5, 2, 2.5, 3, 4}}},
    {"RestorePower", {1.5, {0.5, 1, 1.5, 2, 2.5, 3}}},
    {"FlyCost", {7, {-0.5, -1, -1.5, -2, -2.5, -3}}},
    {"AttackCost", {22, {-2, -4, -6, -8, -10, -11}}},
    {"AttackDist", {0.15, {0.02, 0.03, 0.04, 0.05, 0.06, 0.07}}},
    {"AttackPowerRestore", {30, {5, 8, 11, 14, 17, 20}}},
    {"ActionCDReduce", {2.5, {-0.4, -0.6, -0.8, -1, -1.1, -1.2, -1.4}}},
    {"BearCost", {15, {-3, -4, -5, -7, -8, -8}}},
    {"GoodLuck", {0.2, {-0.02, -0.04, -0.06, -0.08, -0.1, -0.12}}},
    {"SpeedUpInc", {4, {0.4, 0.8, 1.2, 1.6, 2, 3.2}}},
    {"PolarUpInc", {5, {1, 2, 3, 3.5, 4, 4.5}}},
    {"GemValueInc", {1, {0.5, 0.75, 1, 1.25, 1.5, 1.75}}},
    {"RunSpeed", {5, {0.5, 1, 1.5, 2, 2.5, 2.5}}},
    {"JumpHeight", {30, {-2, -3, -4, -5, -6, -7}}},
    {"FlyUpSpeed", {0.18, {0.03, 0.04, 0.05, 0.06, 0.07, 0.08}}},
    {"WeakenBat", {20, {-5, -10, -15, -15, -15, -15}}},
    {"WeakenChess", {50, {-5, -10, -15, -20, -25, -30}}},
    {"WeakenSpearman", {30, {-5, -8, -11, -15, -18, -21}}},
    {"WeakenDandelion", {30, {-5, -8, -11, -15, -18, -21}}},
};

// Grades above the last entry keep the last entry's value. With six entries, grade 8 reads index
// 5, so RunSpeed gives 5 + 2.5 = 7.5. This matters because an outfit bonus can lift a grade past
// what the shop sells.
double GetUpgradeAttr(const UpgradeEntry& entry, int grade) {
  if (grade <= 0 || entry.Level.empty()) return entry.Base;
  const std::size_t level = std::min(static_cast<std::size_t>(grade), entry.Level.size());
  return entry.Base + entry.Level[level - 1];
}

namespace {

// Where each attribute's value goes.
using Writer = std::function<void(Actor&, double)>;
// The list is built on the first call and then reused. A new attribute needs a row here and one in
// UpgradeConfig; a row missing on either side means the value is not written.
const std::vector<std::pair<const char*, Writer>>& Writers() {
  static const std::vector<std::pair<const char*, Writer>> w = {
      {"RestorePower", [](Actor& a, double v) { a.secondRestorePower = v; }},
      {"FlyCost", [](Actor& a, double v) { a.secondFlyCostPower = v; }},
      {"AttackCost", [](Actor& a, double v) { a.attackCostPower = v; }},
      {"AttackDist", [](Actor&, double v) { Config.attack.lastTime = v; }},
      {"AttackPowerRestore", [](Actor& a, double v) { a.attackRestorePower = v; }},
      {"ActionCDReduce", [](Actor&, double v) { Config.AttackCDTime = v; }},
      {"BearCost", [](Actor& a, double v) { a.secondFlyCostPowerWithBear = v; }},
      {"GoodLuck", [](Actor&, double v) { Config.rolledBear = v; }},
      {"SpeedUpInc", [](Actor&, double v) { Object.Item[1].lastTime = v; }},
      {"PolarUpInc", [](Actor&, double v) { Object.Item[3].lastTime = v; }},
      {"GemValueInc", [](Actor&, double v) { Config.gemExtraFactor = v; }},
      {"RunSpeed", [](Actor&, double v) { Config.speed.runningSpeed = v; }},
      {"JumpHeight", [](Actor& a, double v) { a.normal_g = v; }},
      {"FlyUpSpeed", [](Actor&, double v) { Config.flyUpSpeedFactor = v; }},
      {"BirdTime", [](Actor&, double v) { Object.Item[4].lastTime = v; }},
      {"WeakenBat", [](Actor&, double v) { Object.Obstacle[2].harm = v; }},
      {"WeakenChess", [](Actor&, double v) { Object.Obstacle[3].lostPower = v; }},
      {"WeakenSpearman", [](Actor&, double v) { Object.Obstacle[4].lostPower = v; }},
      {"WeakenDandelion", [](Actor&, double v) { Object.Obstacle[5].lostPower = v; }},
  };
  return w;
}

}  // namespace

// Values are computed afresh from Base and assigned, so running this before every run does not
// stack upgrades. The outfit bonuses must be rebuilt first, since GetSkillGrade reads them.
// Without a player record the current tuning stays as it is.
void UpdateAttr(Actor& runner) {
  if (!g_playinfo) return;
  g_playinfo->UpdateAllClothAttributes();
  for (const auto& [attribute, write] : Writers()) {
    const UpgradeEntry* entry = UpgradeConfig.Find(attribute);
    if (entry) write(runner, GetUpgradeAttr(*entry, g_playinfo->GetSkillGrade(attribute)));
  }
}

// ---- the player record's skill operations -------------------------------------------

std::string PlayerInfo::GetClothUINameByResName(const std::string& meshPath) const {
  // The row name only has to occur somewhere in the mesh path, and the first matching row wins.
  // Empty names are skipped because an empty string is found in every path.
  for (const auto& [key, row] : ClothInfo)
    if (!row.name.empty() && meshPath.find(row.name) != std::string::npos) return key;
  return "";
}

std::string PlayerInfo::GetClothAttribute(const std::optional<ClothBonus>& bonus) {
  return bonus ? bonus->attribute : "";
}

int PlayerInfo::GetClothAttributeValule(const std::optional<ClothBonus>& bonus) { return bonus ? bonus->grade : 0; }

void PlayerInfo::UpdateAllClothAttributes() {
  // Known attributes are set to zero rather than erased, so a bonus from a part no longer worn
  // stops counting.
  for (auto& [attribute, grade] : clothAttributes) grade = 0;
  // Assigned, not added: the part applied last wins (body over face over
  // hair, a part's second bonus over its main one).
  for (const std::string* worn : {&hair, &face, &body}) {
    // A part that matches no catalogue row gives no bonus and leaves those of the other parts
    // alone.
    const ClothInfoRow* row = ClothInfo.Find(GetClothUINameByResName(*worn));
    if (!row) continue;
    for (const auto* bonus : {&row->MainAddation, &row->SubAddation})
      if (*bonus) clothAttributes[(*bonus)->attribute] = (*bonus)->grade;
  }
}

int PlayerInfo::GetSkillShopGrade(const std::string& attribute) const {
  auto it = SkillGradeInfo.find(attribute);
  return it == SkillGradeInfo.end() ? 0 : it->second;
}

// Adds the outfit bonus to the bought grade: 2 bought and 1 from a part give 3. The sum is not
// capped here; GetUpgradeAttr does that.
int PlayerInfo::GetSkillGrade(const std::string& attribute) const {
  auto it = clothAttributes.find(attribute);
  return GetSkillShopGrade(attribute) + (it == clothAttributes.end() ? 0 : it->second);
}

// Reports the bought grade alone, so what is worn changes neither the grade shown nor the next
// price.
int PlayerInfo::GetSkillGradeFromUIName(const std::string& key) const {
  const SkillInfoRow* row = SkillInfo.Find(key);
  return row ? GetSkillShopGrade(row->skillName) : 0;
}

int PlayerInfo::GetSkillMaxGradeFromUIName(const std::string& key) const {
  const SkillInfoRow* row = SkillInfo.Find(key);
  return row ? row->maxGrade : 0;
}

// Price is indexed by the current grade, so entry 0 pays for the step from 0 to 1. An unknown key
// or a grade with no price entry gives -1.
int PlayerInfo::GetSkillPriceFromUIName(const std::string& key) const {
  const SkillInfoRow* row = SkillInfo.Find(key);
  if (!row) return -1;
  const int g = GetSkillShopGrade(row->skillName);
  if (g < 0 || static_cast<std::size_t>(g) >= row->Price.size()) return -1;
  return row->Price[static_cast<std::size_t>(g)];
}

// True also comes back when there is nothing left to buy, in which case no money is taken; false
// means an unknown key or a failed payment.
bool PlayerInfo::UpGrade(const std::string& key) {
  const SkillInfoRow* row = SkillInfo.Find(key);
  if (!row) return false;
  const int g = std::max(0, GetSkillShopGrade(row->skillName));
  if (g >= row->maxGrade || static_cast<std::size_t>(g) >= row->Price.size()) return true;
  // Counted on every attempt, refused ones too.
  engine::services::StatsEvent("UpgradeSkillCount", "Skill:" + row->skillName);
  const int price = row->Price[static_cast<std::size_t>(g)];
  // A grade without a currency entry gets -1, which matches neither payment branch, so the
  // purchase is refused.
  const int type = static_cast<std::size_t>(g) < row->PriceType.size() ? row->PriceType[static_cast<std::size_t>(g)] : -1;
  bool paid = false;
  if (type == 0 && price <= coinNumber) paid = DecCoin(price);
  else if (type == 1 && price <= diamondNumber) paid = DecDiamond(price);
  if (!paid) return false;
  // The grade rises only after the payment succeeded, and the save follows so that it stores the
  // new grade.
  SkillGradeInfo[row->skillName] = g + 1;
  SavePlayerInfo();
  return true;
}
