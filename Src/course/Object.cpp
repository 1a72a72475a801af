/*
 * Builds the default catalogue as a fresh value and keeps one mutable copy of it for the running
 * game. Rows shared by several fields are filled one by one, then listed in kind order, since
 * position in a list is what gives a row its number. A reset builds the defaults again and
 * replaces the live copy whole.
 */
#include "course/Object.h"

namespace {
// These prefixes must stay above the definition of Object: statics in one source file are
// initialised in order, and building the table reads them.
const std::string E = "effect/velra/";
const std::string I = "Resources/item/";

ObjectItemRow MakeItem(std::string name, std::string res, std::string effect1) {
  ObjectItemRow r;
  r.name = std::move(name);
  r.res = I + res;
  // An empty name stays empty instead of becoming the bare folder path, so "no pickup effect" can
  // still be told from a real one.
  r.effect1 = effect1.empty() ? std::string() : E + effect1;
  r.effect4 = E + "item_idle02.ded";
  return r;
}
}  // namespace

ObjectTable DefaultObjectTable() {
  ObjectTable t;
  // These rows are filled by position, so the order of the fields in the row struct matters. The
  // last number is the coin's value.
  t.Coin = {
      {"GoldCoin", I + "goldcoin.vsm", E + "item_idle.ded", E + "eff_getcoin.ded", E + "eff_getcoind.ded", 10},
      {"SilverCoin", I + "slivercoin.vsm", E + "item_idle.ded", E + "eff_getscoin.ded", E + "eff_getscoind.ded", 1},
  };
  t.Star = {
      {"RedStar", I + "rgem.vsm", E + "item_idle_r.ded", E + "eff_getrgem.ded"},
      {"YellowStar", I + "ygem.vsm", E + "item_idle_y.ded", E + "eff_getygem.ded"},
      {"BlueStar", I + "bgem.vsm", E + "item_idle_b.ded", E + "eff_getbgem.ded"},
  };

  ObjectItemRow speed = MakeItem("SpeedUp", "item_speed.vsm", "eff_item_speed.ded");
  speed.lastTime = 4;
  ObjectItemRow greedy = MakeItem("Greedy", "item_double.vsm", "eff_item_double.ded");
  greedy.lastTime = 5;
  greedy.value = 2;
  greedy.effect2 = E + "eff_item_double02.ded";
  ObjectItemRow polar = MakeItem("Polar", "item_inhale.vsm", "");
  polar.lastTime = 5;
  polar.range = 8;
  polar.xiSpeed = 13;
  polar.effect2 = E + "eff_item_inhale.ded";
  ObjectItemRow bird = MakeItem("Bird", "item_unrivaled.vsm", "");
  bird.lastTime = 5;
  bird.height = 3;
  bird.camDistToActor = 2;
  bird.StartSound = "character/bird_start.wav";
  bird.KeepSound = "character/bird_keep.wav";
  bird.EndSound = "character/bird_end.wav";
  ObjectItemRow weight = MakeItem("Weight", "item_weight.vsm", "eff_item_weight.ded");
  weight.lastTime = 5;
  weight.g = 50;
  weight.effect2 = E + "stone.vsm";  // a static mesh shown with the runner, not a particle
  weight.value = 25;
  weight.effect5 = E + "add25.ded";
  weight.effect6 = E + "add50.ded";
  weight.leaveSound = "character/end_bear.wav";
  ObjectItemRow random = MakeItem("Random", "item_unknown.vsm", "");
  ObjectItemRow sandglass = MakeItem("Sandglass", "item_sandglass.vsm", "");
  sandglass.giveTime = 5;
  sandglass.effect2 = E + "eff_item_sandglass.ded";
  // The order sets the kind: speed is 1, sandglass is 7. The list takes copies, so a change to a
  // local row after this line would not reach the table.
  t.Item = {speed, greedy, polar, bird, weight, random, sandglass};

  // Empty strings hold a place here. Relive has only effect2, and dropping the blank before it
  // would move its path into effect1.
  t.EquipItem = {
      {"Shield", E + "eff_item_shield.ded", E + "eff_item_shield02.ded", E + "eff_item_shield03.ded"},
      {"Energy", E + "eff_item_buttercake.ded", "", ""},
      {"Relive", "", E + "velra_invincible.ded", ""},
  };

  ObstacleRow thorns;
  thorns.name = "Obstacle";
  // Type must equal the row's place in the list below. Creation switches on Type, while the
  // obstacle states look the row up again by number.
  thorns.Type = 1;
  thorns.res = I + "obstacle.vsm";
  thorns.effect1 = E + "eff_obstacle01.ded";
  thorns.effect2 = E + "eff_obstacle02.ded";
  thorns.DoubleExpEffect = E + "eff_obstacle03.ded";
  thorns.value = 25;
  thorns.BehitObstacle = "character/behit.wav";
  thorns.BrokenObstacle = "character/broken.wav";
  thorns.HarmShield = true;

  ObstacleRow bat;
  bat.name = "Bat";
  bat.Type = 2;
  bat.res = I + "o_bat_skin.vsk";
  bat.ani = I + "o_bat_fly.vsa";
  bat.effect1 = E + "eff_o_bat1.ded";
  bat.effect2 = E + "eff_o_bat2.ded";
  bat.DoubleExpEffect = E + "eff_o_bat5.ded";
  bat.value = 25;
  bat.harm = 20;
  bat.BehitObstacle = "character/damage_bat.wav";
  bat.BrokenObstacle = "character/bat_broken.wav";
  bat.HarmShield = false;
  bat.visionRadius = 4.5;
  bat.flySpeed = 15;
  bat.initYPos = 4;
  // Parallel lists: the index rolled from targetProb picks the drop from targetDist. The weights
  // 30, 40 and 30 go with drops of 2, 3 and 4; the drop of 5 has weight 0. Keep both lists the
  // same length.
  bat.targetDist = {2, 3, 4, 5};
  bat.targetProb = {30, 40, 30, 0};
  bat.xa = 50;
  bat.flysound = "character/bat_fly.wav";

  ObstacleRow soldier;
  soldier.name = "ChessSoldier";
  soldier.Type = 3;
  soldier.res = I + "soldier02_skin.vsk";
  soldier.IdelAni = I + "solider02_idle.vsa";
  soldier.AttackAni = I + "soldier02_hit.vsa";
  soldier.effect1 = E + "velra_behit.ded";
  soldier.effect2 = E + "eff_o_soldier2_1.ded";
  soldier.DoubleExpEffect = E + "eff_o_soldier2_3.ded";
  soldier.value = 25;
  soldier.lostPower = 50;
  soldier.BehitObstacle = "character/damage_chess.wav";
  soldier.BrokenObstacle = "character/chess_broken.wav";
  soldier.HarmShield = false;

  ObstacleRow spearman;
  spearman.name = "ObstacleNoName1";
  spearman.Type = 4;
  spearman.res = I + "o_soldier_skin.vsk";
  spearman.IdelAni = I + "o_soldier_left_idle.vsa";
  spearman.AttackAni = I + "o_soldier_hit.vsa";
  spearman.effect1 = E + "eff_o_soldier_4.ded";
  spearman.effect2 = E + "eff_o_soldier_1.ded";
  spearman.DoubleExpEffect = E + "eff_o_soldier_3.ded";
  spearman.value = 10;
  spearman.lostPower = 30;
  spearman.lostSpeedFactor = 0.5;
  spearman.BehitObstacle = "character/damage_chess.wav";
  spearman.BrokenObstacle = "character/chess_broken.wav";
  spearman.HarmShield = true;

  ObstacleRow dandelion;
  dandelion.name = "ObstacleNoName2";
  dandelion.Type = 5;
  dandelion.res = I + "dandelion.vsk";
  dandelion.IdelAni = I + "dandelion_idle.vsa";
  dandelion.effect1 = E + "eff_item_dandelion02.ded";
  dandelion.effect2 = E + "eff_item_dandelion03.ded";
  dandelion.DoubleExpEffect = E + "eff_item_dandelion04.ded";
  dandelion.value = 10;
  dandelion.lostPower = 30;
  dandelion.lostSpeedFactor = 0.5;
  dandelion.BehitObstacle = "character/damage_chess.wav";
  dandelion.BrokenObstacle = "character/Dandelion_broken.wav";
  dandelion.HarmShield = true;

  // Kinds 1 to 5 in this order, matching the Type set in each row.
  t.Obstacle = {thorns, bat, soldier, spearman, dandelion};
  return t;
}

ObjectTable Object = DefaultObjectTable();

// Assigning a whole table replaces the rows' storage, so a reference to a row taken before this
// call must not be used after it.
void ResetObject() { Object = DefaultObjectTable(); }
