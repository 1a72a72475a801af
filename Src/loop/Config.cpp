/*
 * Holds the one global Config record and the lookups over it. GetProbTableByCondition picks a row
 * of weights for the live run, reading the heroine through g_gameScene, and Roulette turns such a
 * row into a 1-based choice. ConfigNumberByName gives writable access to the few numbers that
 * change at run start.
 */
#include "loop/Config.h"

#include <cmath>
#include <utility>

#include "hv/BuildSettings.h"
#include "loop/GameScene.h"
#include "runner/Actor.h"

ConfigTable Config;

// Config itself stays in place, so pointers from ConfigNumberByName remain valid; references to
// elements inside its vectors and maps do not.
void ResetConfig() { Config = ConfigTable{}; }

ConfigTable::ShareTextGroup::ShareTextGroup()
    : textEN("Hey, I am playing the Hopping Velra! It's a pretty cute game. This is my new dress! It's very "
             "beautiful, isn't it?!"),
      textCN(std::string("Hi，我正在玩一个超级可爱的游戏，《薇拉快跳》！这是我的新衣服，很漂亮吧？！快来跟我一起玩吧！！") +
             "\n下载地址: " + hv::build::kDownloadLink),
      textBirdFlyCN(
          std::string("Hi，我正在玩一个超级可爱的游戏，《薇拉快跳》！我正在骑着天鹅飞行，很厉害吧？快来跟我一起玩吧！！") +
          "\n下载地址: " + hv::build::kDownloadLink + "\n官方贴吧: " + hv::build::kForumLink) {}

const ConfigTable::TeachingModeRow& ConfigTable::TeachingModeGroup::operator[](int stage) const {
  static const TeachingModeRow kNone{};
  // Slot 0 is filler that lets stage numbers index directly; 0, negatives and 8 upward get the
  // shared empty row.
  if (stage < 1 || stage >= static_cast<int>(stages.size())) return kNone;
  return stages[static_cast<std::size_t>(stage)];
}

const std::vector<int>& ConfigTable::GetProbTableByCondition(double /*dist*/, const StagedTable& table,
                                                             std::string_view /*name*/) const {
  static const std::vector<int> kEmpty;
  // The row in force follows the heroine's own distance, whatever the caller passes.
  double mileage = 0;
  if (g_gameScene) {
    if (Actor* actor = g_gameScene->actor.get()) mileage = actor->mileage;
  }
  // Rows ascend by dist, so walking backwards finds the last one reached: with rows at 0, 100 and
  // 300, a mileage of 150 picks 100. The result refers into the caller's table.
  for (auto it = table.rbegin(); it != table.rend(); ++it) {
    if (it->dist <= mileage) return it->prob;
  }
  return kEmpty;
}

int Roulette(double roll, const std::vector<int>& weights) {
  // With weights 50, 25, 25 a roll of 50.9 becomes 50 and gives 1, 51 gives 2, and 76 gives 3.
  const double r = std::floor(roll);
  double sum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    if (r <= sum) return static_cast<int>(i) + 1;
  }
  // An empty row from GetProbTableByCondition also ends here.
  return 1;
}

double* ConfigNumberByName(std::string_view name) {
  static const std::pair<std::string_view, double ConfigTable::*> kTop[] = {
      {"AttackCDTime", &ConfigTable::AttackCDTime},         {"ActionCDReduce", &ConfigTable::AttackCDTime},
      {"rolledBear", &ConfigTable::rolledBear},             {"GoodLuck", &ConfigTable::rolledBear},
      {"flyUpSpeedFactor", &ConfigTable::flyUpSpeedFactor}, {"FlyUpSpeed", &ConfigTable::flyUpSpeedFactor},
      {"gemExtraFactor", &ConfigTable::gemExtraFactor},     {"GemValueInc", &ConfigTable::gemExtraFactor},
  };
  for (const auto& [key, member] : kTop)
    if (key == name) return &(Config.*member);
  // Members of nested groups cannot be held as a double ConfigTable::*, hence the separate tests.
  if (name == "speed.runningSpeed" || name == "RunSpeed") return &Config.speed.runningSpeed;
  if (name == "attack.lastTime" || name == "AttackDist") return &Config.attack.lastTime;
  return nullptr;
}
