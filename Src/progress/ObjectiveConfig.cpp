/*
 * Runs the player's objectives: three series of targets are counted, evaluated, paid in stars and
 * moved on row by row. The saved record (g_playinfo) holds the position in each series and the
 * accumulated counters; the runner (Actor) holds the single-run counters and the last evaluated
 * values. UpdateObjectiveProgress loads the current rows, the counting functions add to them
 * during play, and UpdateObjectives compares counters with targets and asks UpdateBonusProgress
 * for stars. ClearObjectives works on the row just played, so it has to run before
 * ReadNextObjective moves the positions.
 */
#include "progress/ObjectiveConfig.h"

#include <engine/engine.h>

#include <algorithm>
#include <cmath>

#include "loop/GameScene.h"
#include "runner/Actor.h"
#include "screens/ClothShop.h"
#include "screens/StartItemUI.h"

namespace {

// Null before a scene exists or while it has no actor, so callers test the result first. The
// pointer is borrowed from the scene and looked up afresh at each use.
Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }

ObjectiveMission M(const char* desc1, const char* desc2, std::vector<double> milestone) {
  return ObjectiveMission{desc1, desc2, std::move(milestone)};
}

// The flag is a pointer to member, so the constant table can name a field before a record exists;
// GiveBonus applies it to g_playinfo.
ObjectiveBonus StartItemBonus(int stars, bool PlayerInfoFields::*flag, int slot, double scale) {
  ObjectiveBonus b;
  b.starNum = stars;
  b.BonusType = 1;
  b.unlockFlag = flag;
  b.itemSlot = slot;
  b.iconScale = scale;
  return b;
}

ObjectiveBonus ClothBonusRow(int stars, const char* key, double scale) {
  ObjectiveBonus b;
  b.starNum = stars;
  b.BonusType = 2;
  b.cloth = key;
  b.iconScale = scale;
  return b;
}

// Whole targets print without a fraction: 500, not 500.0.
std::string FormatTarget(double v) {
  // The 1e15 bound keeps the cast to long long in range; larger whole numbers take the path below.
  // There 2.5 becomes "2.500000" and is then trimmed to "2.5".
  if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // Trimming zeros stops at the decimal point, which has to go too when no digit is left behind
  // it.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Meeting the target exactly counts. Steps start at 1, so step 2 of {200, 500, 2000} reads
// milestone[1]: 500 passes and 499 does not. An unknown mission or step never passes.
bool MilestoneTest(const ObjectiveSeries& s, double value, int mission, int step) {
  const ObjectiveMission* m = s.Mission(mission);
  if (!m || step < 1 || static_cast<std::size_t>(step) > m->milestone.size()) return false;
  return value >= m->milestone[static_cast<std::size_t>(step) - 1];
}

// Missions of the "other" series that count within one run.
bool IsSingleRunOther(int mission) {
  // This list has to match the cases of OtherRunnerCounter and ZeroOtherRunnerCounter and share
  // none with OtherStoredCounter. It makes EvaluateTotal keep 0 instead of a partial count.
  return mission == 1 || mission == 2 || mission == 3 || mission == 8 || mission == 10;
}

// ---- counters by series and mission ------------------------------------------

double OneGameCounter(const Actor& a, int mission) {
  // The case numbers are places in ObjectiveConfig.OneGame.mission. Reordering that table means
  // changing this switch, ZeroOneGameCounter and the numbers tested in the counting functions as
  // well.
  switch (mission) {
    case 1:
      return a.oneGameCoinCount;
    case 2:
      return a.oneGameMileage;
    case 3:
      return a.oneGameDreamTimeNum;
    case 4:
      return a.oneGameStarNum;
    case 5:
      return a.oneGameObstacleNum;
    default:
      return 0;
  }
}

void ZeroOneGameCounter(Actor& a, int mission) {
  switch (mission) {
    case 1:
      a.oneGameCoinCount = 0;
      break;
    case 2:
      a.oneGameMileage = 0;
      break;
    case 3:
      a.oneGameDreamTimeNum = 0;
      break;
    case 4:
      a.oneGameStarNum = 0;
      break;
    case 5:
      a.oneGameObstacleNum = 0;
      break;
    default:
      break;
  }
}

// Mission numbers belong to their series: 1 is distance here but coins in OneGameCounter.
double AccumCounter(const PlayerInfoFields& p, int mission) {
  switch (mission) {
    case 1:
      return p.accumDistance;
    case 2:
      return p.accumCollectStar;
    case 3:
      return p.accumCollectSilverCoin;
    case 4:
      return p.accumDestroyObstacle;
    case 5:
      return p.accumEnterDreamTime;
    default:
      return 0;
  }
}

// Rounds to the nearest whole, with halves away from zero: 2.4 gives 2 and 2.5 gives 3. Evaluated
// values are doubles, while the stored counts are whole.
int ToCount(double v) { return static_cast<int>(std::lround(v)); }

void SetAccumCounter(PlayerInfoFields& p, int mission, double v) {
  switch (mission) {
    case 1:
      p.accumDistance = v;
      break;
    case 2:
      p.accumCollectStar = ToCount(v);
      break;
    case 3:
      p.accumCollectSilverCoin = ToCount(v);
      break;
    case 4:
      p.accumDestroyObstacle = ToCount(v);
      break;
    case 5:
      p.accumEnterDreamTime = ToCount(v);
      break;
    default:
      break;
  }
}

// The stored counter of an accumulated "other" mission; nullptr for the
// single-run ones, which the runner keeps.
int* OtherStoredCounter(PlayerInfoFields& p, int mission) {
  // Handing out a pointer lets OtherCounter read, ClearObjectives zero and ResetObjectives restore
  // the field through one switch. It points into the record and must not be kept beyond it.
  switch (mission) {
    case 4:
      return &p.accumCollectBear;
    case 5:
      return &p.accumRabbitCost;
    case 6:
      return &p.accumBirdFly;
    case 7:
      return &p.accumDestroyBat;
    case 9:
      return &p.accumDestroyRose;
    case 11:
      return &p.accumDestroySpear;
    case 12:
      return &p.accumDestroyDandelion;
    default:
      return nullptr;
  }
}

double OtherRunnerCounter(const Actor& a, int mission) {
  switch (mission) {
    case 1:
      return a.oneGameCollectCoinInDreamTime;
    case 2:
      return a.oneGameCollectClock;
    case 3:
      return a.oneGame3Combo;
    case 8:
      return a.oneGameCollectPolar;
    case 10:
      return a.oneGameDestroyAx;
    default:
      return 0;
  }
}

void ZeroOtherRunnerCounter(Actor& a, int mission) {
  switch (mission) {
    case 1:
      a.oneGameCollectCoinInDreamTime = 0;
      break;
    case 2:
      a.oneGameCollectClock = 0;
      break;
    case 3:
      a.oneGame3Combo = 0;
      break;
    case 8:
      a.oneGameCollectPolar = 0;
      break;
    case 10:
      a.oneGameDestroyAx = 0;
      break;
    default:
      break;
  }
}

double OtherCounter(const Actor& a, PlayerInfoFields& p, int mission) {
  // The test is on the pointer, not the count, so a stored counter of 0 is still returned as the
  // answer.
  if (const int* stored = OtherStoredCounter(p, mission)) return *stored;
  return OtherRunnerCounter(a, mission);
}

// A finished series gives 0, a number no mission has, so the comparisons in the counting functions
// then simply fail.
int MissionAt(const ObjectiveSeries& s, int position) {
  const ObjectiveRow* row = s.Row(position);
  return row ? row->index : 0;
}

// Row {5, 2} of the one-run series gives "OneGame - [5][2]".
std::string FinishValue(const char* series, const ObjectiveRow& row) {
  return std::string(series) + " - [" + std::to_string(row.index) + "][" + std::to_string(row.step) + "]";
}

// Shared evaluation of the accumulated and the other series.
void EvaluateTotal(const ObjectiveSeries& s, int position, ObjectiveRecord& cur, int mission, double counter,
                   const char* statName, bool singleRun) {
  // With a target of 2000, a counter of 1500 is kept as 1500 and one of 2100 becomes 2000. After
  // that the value is no longer below the target, so later calls skip the branch and send no
  // second statistic. A finished series leaves cur untouched.
  const ObjectiveRow* row = s.Row(position);
  if (!row) return;
  const std::optional<double> target = s.Target(*row);
  if (!target) return;
  if (mission == row->index && cur.value < *target) {
    if (MilestoneTest(s, counter, mission, row->step)) {
      engine::services::StatsEvent("FinishObjectiveCount", FinishValue(statName, *row));
      cur.value = *target;
    } else {
      // A single-run objective falls back to 0, so a missed target leaves no partial value for a
      // later run.
      cur.value = singleRun ? 0 : counter;
    }
  }
  // This stands outside the branch so that an objective reached while UpdateBonusProgress turns
  // stars away can still earn one at a later evaluation. Each call that finds the target reached
  // asks for a star.
  if (cur.value >= *target) UpdateBonusProgress();
}

// A missing or zero target counts as complete, which also avoids dividing by zero. Otherwise 250
// of 500 gives 0.5, and 700 of 500 is capped at 1.
double Percent(double value, std::optional<double> target) {
  if (!target || *target <= 0) return 1;
  return std::min(value / *target, 1.0);
}

}  // namespace

// ---- tables ----------------------------------------------------------------------

const ObjectiveConfigTable ObjectiveConfig = [] {
  // Filled by dynamic initialisation, whose order between source files is not fixed, so static
  // initialisers elsewhere must not read the table. The player's record stores positions in these
  // lists: inserting or reordering rows changes what an existing record points at.
  ObjectiveConfigTable t;
  t.OneGame.mission = {
      M("单局收集银币", "枚", {200, 500, 2000}),  M("单局奔跑", "米", {500, 2000, 5000}),
      M("单局进入DreamTime", "次", {1, 3, 5}),    M("单局收集宝石", "枚", {30, 40, 50}),
      M("单局摧毁障碍", "个", {6, 35, 60}),
  };
  // Each pair is a mission and a step. Position 10 holds {5, 2}, the fifth mission with its second
  // milestone, 35.
  t.OneGame.series = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {1, 2}, {2, 2},
                      {3, 2}, {1, 3}, {5, 2}, {2, 3}, {3, 3}, {5, 3}};

  t.Accum.mission = {
      M("累计奔跑", "米", {2000, 5000, 150000}),   M("累计收集宝石", "枚", {90, 500, 2000}),
      M("累计收集银币", "枚", {1500, 6000, 20000}), M("累计摧毁障碍", "个", {30, 300, 500}),
      M("累计进入DreamTime", "次", {6, 50, 100}),
  };
  // The last row, position 13, is {1, 3} with target 150000. Finishing it moves the stored index
  // to 14, where Row finds nothing and the series ends.
  t.Accum.series = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {1, 2}, {2, 2},
                    {3, 2}, {5, 2}, {4, 2}, {2, 3}, {3, 3}, {1, 3}};

  t.Other.mission = {
      M("单局在DreamTime中收集银币", "枚", {50, 100, 300}),
      M("单局收集加速道具", "个", {5, 8, 10}),
      M("在冲击模式下完成*3Combo", "次", {1}),
      M("累计背小熊", "次", {20, 10, 15}),
      M("累计1000米以后复活薇拉", "次", {12, 15, 20}),
      M("在经典模式下累计骑鹅飞行", "次", {60, 70, 80}),
      M("在经典模式下累计摧毁蝙蝠", "个", {100, 200, 300}),
      M("单局收集磁铁道具", "个", {10, 15, 20}),
      M("在经典模式下累计摧毁荆棘", "个", {200, 300, 400}),
      M("在经典模式下单局摧毁斧头兵", "个", {3, 5, 10}),
      M("在时间或冲击模式下累计摧毁枪兵", "个", {150, 200, 300}),
      M("在时间或冲击模式下累计摧毁蒲公英", "个", {1000, 2000, 3000}),
  };
  // Takes each mission once, at its first milestone. Position 3 is mission 10 with target 3, so a
  // position has to go through Row before it can serve as a mission number.
  for (int m : {1, 2, 10, 4, 8, 5, 7, 3, 9, 11, 12, 6}) t.Other.series.push_back({m, 1});

  // BonusIndex steps through this list, so its order is the order of earning. Six bonuses at 3
  // stars and four at 5 make 38 stars in all.
  t.Bonus = {
      StartItemBonus(3, &PlayerInfoFields::unlockStarPolar, 3, 1.5),
      ClothBonusRow(3, "li_velra_cloth_3002", 1.5),
      StartItemBonus(3, &PlayerInfoFields::unlockDreamTimeLastLong, 5, 1.5),
      ClothBonusRow(3, "li_velra_hair_3002", 1.5),
      StartItemBonus(3, &PlayerInfoFields::unlockDreamTimeChargeSpeedUp, 4, 1.5),
      StartItemBonus(3, &PlayerInfoFields::unlockLittleVelra, 6, 1.5),
      ClothBonusRow(5, "li_velra_cloth_3003", 1.5),
      ClothBonusRow(5, "li_velra_face_3003", 1),
      ClothBonusRow(5, "li_velra_face_3001", 1),
      ClothBonusRow(5, "li_velra_cloth_3001", 1.5),
  };
  return t;
}();

// ---- series ----------------------------------------------------------------------

const ObjectiveRow* ObjectiveSeries::Row(int position) const {
  // Values below 1 are turned away before the cast, since a negative number would wrap to a huge
  // size.
  if (position < 1 || static_cast<std::size_t>(position) > series.size()) return nullptr;
  return &series[static_cast<std::size_t>(position) - 1];
}

const ObjectiveMission* ObjectiveSeries::Mission(int n) const {
  if (n < 1 || static_cast<std::size_t>(n) > mission.size()) return nullptr;
  return &mission[static_cast<std::size_t>(n) - 1];
}

std::optional<double> ObjectiveSeries::Target(const ObjectiveRow& row) const {
  const ObjectiveMission* m = Mission(row.index);
  // Callers treat a missing target differently: EvaluateTotal stops, so such a row is never
  // reached, while Percent reports it as complete.
  if (!m || row.step < 1 || static_cast<std::size_t>(row.step) > m->milestone.size()) return std::nullopt;
  return m->milestone[static_cast<std::size_t>(row.step) - 1];
}

std::string ObjectiveSeries::Text(const ObjectiveRow& row) const {
  const ObjectiveMission* m = Mission(row.index);
  const std::optional<double> target = Target(row);
  if (!m || !target) return "";
  return m->desc1 + FormatTarget(*target) + m->desc2;
}

// ---- bonuses ---------------------------------------------------------------------

void ObjectiveBonus::GiveBonus() const {
  // A type other than 1 or 2 grants nothing but still saves. That save matters:
  // UpdateBonusProgress has already changed the stars and the index and leaves writing them to
  // this call.
  if (!g_playinfo) return;
  if (BonusType == 1 && unlockFlag) g_playinfo->*unlockFlag = true;
  if (BonusType == 2) g_playinfo->BonusCloth(cloth);
  SavePlayerInfo();
}

engine::UIRef ObjectiveBonus::SetIconUI(engine::UIRef parent, std::string_view dummy) const {
  // Every type but 1 is drawn as an outfit part, so a new bonus type needs its own branch here.
  if (BonusType == 1) return SetBonusItemIconUI(itemSlot, parent, dummy, iconScale);
  return CreateNewItemImageUI(cloth, "s_icon", parent, dummy, iconScale);
}

// ---- indexes and tests -------------------------------------------------------------

int GetOneGameIndex() { return g_playinfo ? MissionAt(ObjectiveConfig.OneGame, g_playinfo->OneGameSeriesIndex) : 0; }
int GetAccumIndex() { return g_playinfo ? MissionAt(ObjectiveConfig.Accum, g_playinfo->AccumSeriesIndex) : 0; }
int GetOtherIndex() { return g_playinfo ? MissionAt(ObjectiveConfig.Other, g_playinfo->OtherSeriesIndex) : 0; }

bool OneGameTest(double value, int mission, int step) {
  return MilestoneTest(ObjectiveConfig.OneGame, value, mission, step);
}
bool AccumTest(double value, int mission, int step) { return MilestoneTest(ObjectiveConfig.Accum, value, mission, step); }
bool OtherTest(double value, int mission, int step) { return MilestoneTest(ObjectiveConfig.Other, value, mission, step); }

// ---- evaluation ------------------------------------------------------------------

void OneGameObjectiveProc(int mission, double counter) {
  Actor* a = Runner();
  if (!a || !g_playinfo) return;
  const ObjectiveRow* row = ObjectiveConfig.OneGame.Row(g_playinfo->OneGameSeriesIndex);
  if (!row) return;
  ObjectiveRecord& cur = a->curOneGameObjective;
  if (mission == row->index && cur.value == 0 && OneGameTest(counter, mission, row->step)) {
    engine::services::StatsEvent("FinishObjectiveCount", FinishValue("OneGame", *row));
    cur.value = 1;
  }
  if (cur.value == 1) UpdateBonusProgress();
}

void AccumObjectiveProc(int mission, double counter) {
  Actor* a = Runner();
  if (!a || !g_playinfo) return;
  EvaluateTotal(ObjectiveConfig.Accum, g_playinfo->AccumSeriesIndex, a->curAccumObjective, mission, counter,
                "AccumGame", false);
}

void OtherObjectiveProc(int mission, double counter) {
  Actor* a = Runner();
  if (!a || !g_playinfo) return;
  EvaluateTotal(ObjectiveConfig.Other, g_playinfo->OtherSeriesIndex, a->curOtherObjective, mission, counter,
                "OtherGame", IsSingleRunOther(mission));
}

StartItemScreenState GetStartItemScreenState() {
  const engine::UIRef root = StartItemUI.mainUI;
  // The root is tested first, so IsShown is not asked of an empty reference.
  return StartItemScreenState{static_cast<bool>(root), root && root.IsShown()};
}

void UpdateBonusProgress() {
  if (!g_playinfo) return;
  const StartItemScreenState screen = GetStartItemScreenState();
  if (!screen.loaded || screen.showing) return;
  PlayerInfo& p = *g_playinfo;
  // A bonus index past the table comes only from a damaged record: no more stars.
  if (p.BonusIndex < 1 || static_cast<std::size_t>(p.BonusIndex) > ObjectiveConfig.Bonus.size()) return;
  // Kept because BonusIndex moves on before the statistic is sent, and the statistic names the
  // bonus just earned.
  const int bonusNumber = p.BonusIndex;
  const ObjectiveBonus& bonus = ObjectiveConfig.Bonus[static_cast<std::size_t>(bonusNumber) - 1];
  p.StarNum += 1;
  // For a bonus of 3 stars, StarNum goes to 1, then 2, and the third star sets it back to 0 and
  // grants the bonus.
  if (p.StarNum >= bonus.starNum) {
    p.StarNum = 0;
    // Moved on before the grant saves, so that the saved record never holds
    // the spent stars together with the bonus still to earn.
    p.BonusIndex += 1;
    bonus.GiveBonus();
    engine::services::StatsEvent("GetBonusCount:", "Bonus " + std::to_string(bonusNumber));
  } else {
    // GiveBonus does the saving on the other path; here the new star has to be saved directly.
    SavePlayerInfo();
  }
}

// The accumulated value starts from the saved counter, which gives ResetObjectives a state to put
// back. One-run and single-run values start at 0. A finished series leaves the runner's old value
// as it is.
void UpdateObjectiveProgress() {
  Actor* a = Runner();
  if (!a || !g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  if (ObjectiveConfig.OneGame.Row(p.OneGameSeriesIndex)) {
    a->curOneGameObjective.seriesIndex = p.OneGameSeriesIndex;
    a->curOneGameObjective.value = 0;
  }
  if (const ObjectiveRow* row = ObjectiveConfig.Accum.Row(p.AccumSeriesIndex)) {
    a->curAccumObjective.seriesIndex = p.AccumSeriesIndex;
    a->curAccumObjective.value = AccumCounter(p, row->index);
  }
  if (const ObjectiveRow* row = ObjectiveConfig.Other.Row(p.OtherSeriesIndex)) {
    a->curOtherObjective.seriesIndex = p.OtherSeriesIndex;
    const int* stored = OtherStoredCounter(p, row->index);
    a->curOtherObjective.value = stored ? *stored : 0;
  }
}

// Saved counters are cleared only once their target is reached, so partial totals carry into the
// next run. If ReadNextObjective ran first, a distance of 2000 reached on row {1, 1} would be
// tested against row {2, 1} with target 90, clearing the star counter and leaving the distance
// standing.
void ClearObjectives() {
  Actor* a = Runner();
  if (!a || !g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  if (const ObjectiveRow* row = ObjectiveConfig.OneGame.Row(p.OneGameSeriesIndex)) ZeroOneGameCounter(*a, row->index);
  if (const ObjectiveRow* row = ObjectiveConfig.Accum.Row(p.AccumSeriesIndex)) {
    const auto target = ObjectiveConfig.Accum.Target(*row);
    if (target && a->curAccumObjective.value >= *target) SetAccumCounter(p, row->index, 0);
  }
  if (const ObjectiveRow* row = ObjectiveConfig.Other.Row(p.OtherSeriesIndex)) {
    ZeroOtherRunnerCounter(*a, row->index);
    const auto target = ObjectiveConfig.Other.Target(*row);
    if (int* stored = OtherStoredCounter(p, row->index); stored && target && a->curOtherObjective.value >= *target)
      *stored = 0;
  }
}

// Counting changes the saved counter but not the evaluated value: a distance loaded at 1200 and
// run up to 1700 returns to 1200. An UpdateObjectives call in between moves the value along, and
// then what was counted before that call stays. The record changes in memory only.
void ResetObjectives() {
  Actor* a = Runner();
  if (!a || !g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  if (const ObjectiveRow* row = ObjectiveConfig.Accum.Row(p.AccumSeriesIndex))
    SetAccumCounter(p, row->index, a->curAccumObjective.value);
  if (const ObjectiveRow* row = ObjectiveConfig.Other.Row(p.OtherSeriesIndex))
    if (int* stored = OtherStoredCounter(p, row->index)) *stored = ToCount(a->curOtherObjective.value);
}

// ---- display ---------------------------------------------------------------------

ObjectiveProgressSet GetCurObjectiveProgress() {
  // An entry stays empty when its series is finished, and all three do without a runner or a
  // record.
  ObjectiveProgressSet out;
  Actor* a = Runner();
  if (!a || !g_playinfo) return out;
  PlayerInfo& p = *g_playinfo;
  if (const ObjectiveRow* row = ObjectiveConfig.OneGame.Row(p.OneGameSeriesIndex))
    out.oneGameInfo = ObjectiveProgress{ObjectiveConfig.OneGame.Text(*row),
                                        Percent(OneGameCounter(*a, row->index), ObjectiveConfig.OneGame.Target(*row))};
  if (const ObjectiveRow* row = ObjectiveConfig.Accum.Row(p.AccumSeriesIndex))
    out.accumInfo = ObjectiveProgress{ObjectiveConfig.Accum.Text(*row),
                                      Percent(AccumCounter(p, row->index), ObjectiveConfig.Accum.Target(*row))};
  if (const ObjectiveRow* row = ObjectiveConfig.Other.Row(p.OtherSeriesIndex))
    out.otherInfo = ObjectiveProgress{ObjectiveConfig.Other.Text(*row),
                                      Percent(OtherCounter(*a, p, row->index), ObjectiveConfig.Other.Target(*row))};
  return out;
}

// Differs from GetCurObjectiveProgress for single-run missions: 30 of 50 shows 0.6 there but 0
// here until the target is met. Texts come from the record's positions and values from the runner,
// so call this before ReadNextObjective or the two describe different rows.
ObjectiveProgressSet GetCurObjectiveInfo() {
  ObjectiveProgressSet out;
  Actor* a = Runner();
  if (!a || !g_playinfo) return out;
  PlayerInfo& p = *g_playinfo;
  if (const ObjectiveRow* row = ObjectiveConfig.OneGame.Row(p.OneGameSeriesIndex))
    out.oneGameInfo = ObjectiveProgress{ObjectiveConfig.OneGame.Text(*row), a->curOneGameObjective.value};
  if (const ObjectiveRow* row = ObjectiveConfig.Accum.Row(p.AccumSeriesIndex))
    out.accumInfo = ObjectiveProgress{ObjectiveConfig.Accum.Text(*row),
                                      Percent(a->curAccumObjective.value, ObjectiveConfig.Accum.Target(*row))};
  if (const ObjectiveRow* row = ObjectiveConfig.Other.Row(p.OtherSeriesIndex))
    out.otherInfo = ObjectiveProgress{ObjectiveConfig.Other.Text(*row),
                                      Percent(a->curOtherObjective.value, ObjectiveConfig.Other.Target(*row))};
  return out;
}

std::optional<std::string> GetNextObjectiveDesc(const ObjectiveSeries& series, int position) {
  // Position 0 gives the first row.
  const ObjectiveRow* row = series.Row(position + 1);
  if (!row) return std::nullopt;
  return series.Text(*row);
}

// ---- icons -----------------------------------------------------------------------

engine::UIRef CloneItemIconUI(int n) {
  const engine::UIRef slot = StartItemUI.mainUI.Find("s_item" + std::to_string(n));
  const engine::UIRef icon = slot.Find("s_item_icon");
  // AttachItemIconUI tests for this empty reference, so SetBonusItemIconUI can pass the result
  // straight on.
  if (!icon) return engine::UIRef();
  return icon.Clone();
}

void AttachItemIconUI(engine::UIRef icon, engine::UIRef parent, std::string_view dummy, double scale) {
  if (!icon || !parent) return;
  icon.Attach(parent);
  // The shift is the gap between the two top-left corners, measured after attaching: a place at
  // (40, 10) and an icon at (15, 5) give (25, 5). Without the named element the icon stays where
  // attaching put it.
  if (const engine::UIRef place = parent.Find(dummy)) icon.MoveBy(place.TopLeft() - icon.TopLeft());
  icon.SetColor(engine::Color{1, 1, 1, 1});
  icon.SetScale(scale);
}

engine::UIRef SetBonusItemIconUI(int n, engine::UIRef parent, std::string_view dummy, double scale) {
  engine::UIRef icon = CloneItemIconUI(n);
  AttachItemIconUI(icon, parent, dummy, scale);
  return icon;
}

// ---- the runner's objective work ---------------------------------------------------

void ResetObjectiveParams(Actor& a) {
  // The coin and mileage counters are not reset here; ClearObjectives zeroes them while their
  // one-run mission is current.
  a.oneGameStarNum = 0;
  a.oneGameDreamTimeNum = 0;
  a.oneGameObstacleNum = 0;
  a.oneGameCollectCoinInDreamTime = 0;
  a.oneGame3Combo = 0;
  a.oneGameCollectClock = 0;
  a.oneGameCollectPolar = 0;
  a.oneGameDestroyAx = 0;
}

// Counters are read from the runner passed in, but the evaluated values are written to the scene's
// runner, so both have to be the same one.
void UpdateObjectives(Actor& a) {
  if (!g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  if (const int m = GetOneGameIndex()) OneGameObjectiveProc(m, OneGameCounter(a, m));
  if (const int m = GetAccumIndex()) AccumObjectiveProc(m, AccumCounter(p, m));
  if (const int m = GetOtherIndex()) OtherObjectiveProc(m, OtherCounter(a, p, m));
}

void ReadNextObjective(Actor& a) {
  if (!g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  // Lets an index grow to one past the last row and no further: in a series of 13 it stops at 14.
  const auto notPast = [](const ObjectiveSeries& s, int position) {
    return position <= static_cast<int>(s.series.size());
  };
  if (a.curOneGameObjective.value == 1 && notPast(ObjectiveConfig.OneGame, p.OneGameSeriesIndex))
    p.OneGameSeriesIndex += 1;
  // The target comes from the row the runner was loaded with, since the value belongs to that row,
  // while the index that moves is the record's.
  if (const ObjectiveRow* row = ObjectiveConfig.Accum.Row(a.curAccumObjective.seriesIndex)) {
    const auto target = ObjectiveConfig.Accum.Target(*row);
    if (target && a.curAccumObjective.value >= *target && notPast(ObjectiveConfig.Accum, p.AccumSeriesIndex))
      p.AccumSeriesIndex += 1;
  }
  if (const ObjectiveRow* row = ObjectiveConfig.Other.Row(a.curOtherObjective.seriesIndex)) {
    const auto target = ObjectiveConfig.Other.Target(*row);
    if (target && a.curOtherObjective.value >= *target && notPast(ObjectiveConfig.Other, p.OtherSeriesIndex))
      p.OtherSeriesIndex += 1;
  }
}

void UpdateObstacleObjectiveData(Actor& a, int obstacleType) {
  if (!g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  // Every broken obstacle counts for these two missions, whatever its kind. The switch below adds
  // the mission tied to one kind, for example kind 3 to mission 10.
  if (GetOneGameIndex() == 5) a.oneGameObstacleNum += 1;
  if (GetAccumIndex() == 4) p.accumDestroyObstacle += 1;
  const int other = GetOtherIndex();
  switch (obstacleType) {
    case 3:
      if (other == 10) a.oneGameDestroyAx += 1;
      break;
    case 2:
      if (other == 7) p.accumDestroyBat += 1;
      break;
    case 1:
      if (other == 9) p.accumDestroyRose += 1;
      break;
    case 4:
      if (other == 11) p.accumDestroySpear += 1;
      break;
    case 5:
      if (other == 12) p.accumDestroyDandelion += 1;
      break;
    default:
      break;
  }
}

void CountObjectiveCoins(Actor& a, double amount, bool inDreamTime) {
  if (!g_playinfo || amount <= 0) return;
  if (GetOneGameIndex() == 1) a.oneGameCoinCount += amount;
  // Each amount is rounded by itself before it is added, so 0.4 adds nothing to the saved total
  // and 2.6 adds 3.
  if (GetAccumIndex() == 3) g_playinfo->accumCollectSilverCoin += ToCount(amount);
  if (inDreamTime && GetOtherIndex() == 1) a.oneGameCollectCoinInDreamTime += amount;
}

void CountObjectiveMileage(Actor& a, double metres) {
  if (!g_playinfo) return;
  if (GetOneGameIndex() == 2) a.oneGameMileage += metres;
  if (GetAccumIndex() == 1) g_playinfo->accumDistance += metres;
}

void CountObjectiveDreamTime(Actor& a) {
  if (!g_playinfo) return;
  if (GetOneGameIndex() == 3) a.oneGameDreamTimeNum += 1;
  if (GetAccumIndex() == 5) g_playinfo->accumEnterDreamTime += 1;
}

void CountObjectiveGem(Actor& a) {
  if (!g_playinfo) return;
  if (GetOneGameIndex() == 4) a.oneGameStarNum += 1;
  if (GetAccumIndex() == 2) g_playinfo->accumCollectStar += 1;
}

void CountObjectiveItem(Actor& a, int itemType) {
  if (!g_playinfo) return;
  const int other = GetOtherIndex();
  // Kinds without a case count for no objective.
  switch (itemType) {
    case 1:  // speed-up
      if (other == 2) a.oneGameCollectClock += 1;
      break;
    case 3:  // magnet
      if (other == 8) a.oneGameCollectPolar += 1;
      break;
    case 4:  // swan
      if (other == 6) g_playinfo->accumBirdFly += 1;
      break;
    case 5:  // bear
      if (other == 4) g_playinfo->accumCollectBear += 1;
      break;
    default:
      break;
  }
}

void CountObjective3Combo(Actor& a) {
  // Set rather than added, because the mission's single target is 1.
  if (GetOtherIndex() == 3) a.oneGame3Combo = 1;
}
