// The heroine's step forward and everything that hangs on the distance
// (records, spawns by distance in the timed modes, lifetime totals, the end
// of the double-coins start item), the speed rises of each mode, the rush
// mode's five speed levels, and the timed modes' bonus and star rating.
#include <algorithm>
#include <cmath>
#include <string>

#include "loop/Config.h"
#include "loop/Common.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "progress/ObjectiveConfig.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "runner/ActorStates.h"
#include "runner/RunnerFx.h"
#include "ui/UIManager.h"

namespace {
bool InTutorial() { return g_playinfo && g_playinfo->teachingMode; }
// Without a scene the normal mode, 1, is assumed.
int Mode() { return g_gameScene ? g_gameScene->gameMode : 1; }
bool InDreamTime() { return g_gameScene && g_gameScene->IsInDreamTime(); }

// The best distance of the play mode in force.
double* ModeRecord() {
  // Move tests for this null and then skips the record steps.
  if (!g_playinfo) return nullptr;
  switch (Mode()) {
    case 2: return &g_playinfo->timeModeMileageRecored;
    case 3: return &g_playinfo->timeModeExMileageRecord;
    default: return &g_playinfo->mileageRecord;
  }
}

// Rush level 1 to 5 to its row; out-of-range levels read the nearest row.
const ConfigTable::SpeedUpLevelRow& LevelRow(int level) {
  // With 5 rows, level 0 reads the first row and level 7 the fifth. The table must hold at least
  // one row, or the clamp's bounds would cross.
  const auto& rows = Config.timeModeEx.SpeedUpLevel;
  const int i = std::clamp(level, 1, static_cast<int>(rows.size())) - 1;
  return rows[static_cast<std::size_t>(i)];
}

void SetPlaying(const engine::Handle<engine::GameObject>& fx, bool on) {
  if (on) runnerfx::Play(fx); else runnerfx::Stop(fx);
}

// Bonus and stars of a timed mode for the metres past its standard score.
void Rate(double mileage, double standardScore, const std::vector<ConfigTable::RateRow>& rate, bool rush,
          double& bonusOut, int& rateOut) {
  // For a standard score of 1000 and a mileage of 1233, d is 233 and the base bonus is 233 / 5 =
  // 46.6, rounded up to 47. A row factor of 1.5 makes 70.5, which is paid as 70.
  const double d = mileage - standardScore;
  if (d < 0) {
    bonusOut = 0;
    rateOut = 0;
    return;
  }
  double bonus = rush ? std::ceil(d * 0.2) : std::ceil(d / 5);
  int r = 0;
  // Rows are tried from the last to the first and the first threshold strictly below d wins, so
  // thresholds must rise with the index. If none fits, the rating is 0 and the base bonus stands.
  for (int i = static_cast<int>(rate.size()); i >= 1; --i) {
    const auto& row = rate[static_cast<std::size_t>(i - 1)];
    if (row.threshold < d) {
      r = i;
      bonus *= row.factor;
      break;
    }
  }
  // The purse holds whole coins: the factor's fraction is dropped before the
  // bonus is shown or paid.
  bonusOut = std::floor(bonus);
  rateOut = r;
}
}  // namespace

// ---------------------------------------------------------------- the step

void Actor::Move() {
  // 1.
  if (g_gameScene && g_gameScene->IsGamePause()) return;
  // 2.
  double step = moveSpeed * g_deltaTime;
  // She is moved by the full step before dream time zeroes it, so the zero affects only the
  // bookkeeping below.
  xPos += step;
  SetLocalTranslation({xPos, yPos, zPos});
  // 3. Dream time moves her without booking distance.
  if (InDreamTime()) step = 0;
  // 4.
  if (InTutorial()) {
    // A tutorial run counts its own mileage but touches no record, spawn or lifetime total.
    mileage += step;
    return;
  }
  // 5.
  double* record = ModeRecord();
  // Once the run is the record, both values get the same step and stay exactly equal, so the
  // banner does not repeat. With a record of 500, a step to 500.2 shows the banner and sets the
  // record to 500.2, and from then on this line moves the two together.
  if (record && mileage == *record) *record += step;
  mileage += step;
  if (Mode() == 2 || Mode() == 3) {
    const double every = Mode() == 2 ? Config.timeMode.accumMileage : Config.timeModeEx.accumMileage;
    // Measured from the last spawn and not from fixed marks. With 100 metres between items, a
    // spawn at 100.3 puts the next one past 200.3.
    if (mileage - lastAddItemMileage > every) {
      if (g_gameScene) g_gameScene->SpawnNewItem();
      lastAddItemMileage = mileage;
    }
  }
  if (record && mileage > *record) {
    // A record of 1 or less counts as none yet, so a first run sets it without a banner.
    if (*record > 1) {
      UIManager.AddAchievementBanner("RecordMileage");
      UIManager.PlayBreakRecordeHLUIEffect();
    }
    *record = mileage;
  }
  // 6.
  if (dailyMileage >= 0) dailyMileage += step;
  // 7.
  if (g_playinfo) {
    // In dream time the step is 0 here, so the lifetime totals stand still.
    g_playinfo->totalMileage += step;
    CountObjectiveMileage(*this, step);
    AchievementProc(1, g_playinfo->totalMileage);
    // 8.
    if (WeightItem.holding) {
      // The metres go to one held item only, with the bear first, then the bird, then the
      // speed-up.
      g_playinfo->totalMileageWithWeight += step;
      AchievementProc(13, g_playinfo->totalMileageWithWeight);
    } else if (BirdItem.holding) {
      g_playinfo->totalMileageWithBird += step;
      AchievementProc(14, g_playinfo->totalMileageWithBird);
    } else if (SpeedUpItem.holding) {
      g_playinfo->totalMileageWithSpeedUp += step;
      AchievementProc(15, g_playinfo->totalMileageWithSpeedUp);
    }
  }
  // 9.
  if (DoubleItem.holding && mileage >= Config.StartItemConfig.DoubleItem.distance) {
    // Cleared at once so that passing the distance ends the item a single time.
    DoubleItem.holding = false;
    ResetGreedyItem();
    // Uses find so that a flag that was never stored reads as false without being added to the
    // map.
    auto chosen = [](const char* flag) {
      if (!g_playinfo) return false;
      auto it = g_playinfo->StartItemState.find(flag);
      return it != g_playinfo->StartItemState.end() && it->second;
    };
    // The icons are set up again with the first, the double coins, switched off and the others as
    // chosen.
    UIManager.InitStartItemIcon({false, chosen("GoldenSpeedUp"), chosen("StarPolar"), chosen("DreamTimeChargeSpeedUp"),
                                 chosen("DreamTimeLastLong"), chosen("LittleVelra")});
  }
  // 10.
  mileageWithoutCoin += step;
  // OnCollideCoin sets this distance back to 0, so the rule measures one unbroken stretch without
  // a coin.
  AchievementProc(6, mileageWithoutCoin);
}

// ---------------------------------------------------------------- speed changes

void Actor::IncreaseSpeed(double d, bool banner) {
  // 1.
  const double oldAccum = speedUpAccum;
  // The sum of all changes never drops below 0. The value before the change is kept so that mode 2
  // can see which mark was crossed.
  speedUpAccum = std::max(0.0, speedUpAccum + d);
  // 2.
  runningSpeed = std::max(Config.speed.runningSpeed, runningSpeed + d);
  // No speed falls below its configured base, however large a loss is.
  rushingSpeed = std::max(Config.speed.rushingSpeed, rushingSpeed + d);
  attackSpeed = std::max(Config.speed.attackSpeed, attackSpeed + d);
  birdFlySpeed = std::max(Config.speed.birdFlySpeed, birdFlySpeed + d);
  // 3.
  moveSpeed = std::max(runningSpeed, moveSpeed + d);
  // During a dash moveSpeed is the dash's own, so the stored speed for afterwards takes the change
  // as well.
  if (IsInState(kActorAttackState)) oldMoveSpeed += d;
  // 4.
  if (d < 0) SpeedUpItem.accumTime = SpeedUpItem.totalTime;
  // 5.
  if (skinAnimComp) skinAnimComp->SetPlaybackSpeed(GetAnimationSpeed());
  // 6.
  if (banner) UIManager.ShowSpeedUp();
  // 7.
  const int mode = Mode();
  if (mode == 2) {
    const double M = Config.timeMode.intervalSpeedUpMaxValue;
    // The marks are M and M / 2, and the effects and sound change only when one is crossed. With M
    // = 10, going from 4 to 6 gives level 2 and from 6 to 10 level 3, while 4 to 11 goes straight
    // to 3.
    if (oldAccum < M && speedUpAccum >= M) {
      runnerfx::Play(maxSpeedEffect);
      runnerfx::Stop(midSpeedEffect);
      PlaySoundEffect(Config.MaxSpeedup);
      curRunningAniName = rushingAniName;
      speedUpLevel = 3;
    } else if (oldAccum < M / 2 && speedUpAccum >= M / 2) {
      runnerfx::Stop(maxSpeedEffect);
      runnerfx::Play(midSpeedEffect);
      PlaySoundEffect(Config.Speedup);
      curRunningAniName = rushingAniName;
      speedUpLevel = 2;
    } else if (oldAccum >= M / 2 && speedUpAccum < M / 2) {
      runnerfx::Stop(maxSpeedEffect);
      runnerfx::Stop(midSpeedEffect);
      // A speed-up item still running keeps the rushing animation, and OnHoldSpeedUpItem puts the
      // normal one back when it ends.
      if (!SpeedUpItem.holding) curRunningAniName = runningAniName;
      speedUpLevel = 1;
    }
  } else if (mode == 3) {
    // 8.
    bool gain = false;
    bool combo = false;
    // In mode 3 the sign of d decides, not its size: a loss costs one level, and 0 counts as a
    // gain. The speed-up item and a broken obstacle pass 0 for that reason.
    if (d < 0) {
      speedUpLevel = std::max(speedUpLevel - 1, 1);
      speedUpMaxCounter = 0;
    } else {
      gain = true;
      if (speedUpLevel >= 5) {
        // At the top level further gains count towards a combo, but not while she is already
        // flying.
        if (!IsInState(kActorBirdFlyState)) {
          speedUpMaxCounter += 1;
          const engine::Vec3 delta = Config.timeModeEx.ComboEffectPositionDelta;
          // The counter is raised first because it names the effect file: the third gain in a row
          // plays eff_combo3.
          engine::LaunchEffect("effect/velra/eff_combo" + std::to_string(speedUpMaxCounter) + ".ded",
                               GetWorldTranslation() + delta, this, engine::Follow::Always);
          if (speedUpMaxCounter >= Config.timeModeEx.MaxSpeedCombo) {
            combo = true;
            speedUpMaxCounter = 0;
            CountObjective3Combo(*this);
          }
        }
      } else {
        speedUpLevel += 1;
      }
    }
    // Any change restarts the level's time, so gains at level 5 keep her there longer.
    speedUpTimer = 0;
    PlaySpeedupEffect();
    SwitchSpeedUpLevel(gain, combo);
  }
}

// Applies what the new level's row grants and takes back what the last level gave. The level
// itself must already be set, as IncreaseSpeed and UpdateSpeedUp do before the call.
void Actor::SwitchSpeedUpLevel(bool up, bool combo) {
  const auto& L = LevelRow(speedUpLevel);
  // 1.
  if (GreedyItem.fromSU) {
    // Double coins that were stretched to a level's time end with that level.
    GreedyItem.holding = false;
    GreedyItem.fromSU = false;
    coinMultiple = 1;
  }
  // 2.
  if (L.polarBonus) {
    PolarItem.holding = true;
    // The magnet lasts as long as the level does.
    PolarItem.totalTime = L.lastTime;
    PolarItem.range = 8;
    PolarItem.accumTime = 0;
    PolarItem.fromSU = true;
  } else if (PolarItem.fromSU) {
    // Only a magnet marked as coming from a level is ended, and one picked up on the course runs
    // out its own time.
    PolarItem.holding = false;
    PolarItem.fromSU = false;
  }
  // 3.
  const bool swan = combo || L.birdFly;
  // A finished combo starts a flight even if the level's row does not ask for one.
  BirdItem.holding = swan;
  BirdItem.totalTime = swan ? 5 : 0;
  BirdItem.height = swan ? 3 : 0;
  // 4.
  if (up) {
    if (!L.entrySound.empty()) PlaySoundEffect(L.entrySound);
  } else {
    PlaySoundEffect(Config.timeModeEx.SpeedDownSound);
  }
  // 5. A refused flight holds nothing.
  if (swan && !SendCommand("BirdFly")) BirdItem.holding = false;
  // 6.
  UIManager.BeginShineSpeedLabel(up);
}

void Actor::UpdateSpeedUp() {
  if (Mode() != 3 || !g_gameScene || !g_gameScene->HasStates()) return;
  if (g_gameScene->States().CurrentStateName() != kSceneIngameState) return;
  // The level's time stands still during a flight and in dream time.
  if (IsInState(kActorBirdFlyState) || InDreamTime()) return;
  // 1.
  const auto& L = LevelRow(speedUpLevel);
  const double speedDelta = L.speedDelta;
  speedUpTimer += g_deltaTime;
  // 2.
  if (speedUpLevel > 1 && speedUpTimer > L.lastTime) {
    // Only one level is lost at a time and the timer starts again from 0, so each lower level runs
    // its full time before the next is lost.
    speedUpLevel -= 1;
    speedUpTimer = 0;
    PlaySpeedupEffect();
    SwitchSpeedUpLevel();
  }
  // 3. The level read before the decay: a level lost shows from the next frame.
  if (!IsInState(kActorAttackState)) moveSpeed = runningSpeed + speedDelta;
  // 4.
  if (speedUpLevel < 5) speedUpMaxCounter = 0;
}

void Actor::PlaySpeedupEffect() {
  const int i = std::clamp(speedUpLevel, 1, static_cast<int>(SpeedLevelState.size()));
  if (SpeedLevelState.empty()) return;
  // One row per level, each saying which of the three speed effects play and which run animation
  // is used.
  const SpeedLevelRow& row = SpeedLevelState[static_cast<std::size_t>(i - 1)];
  SetPlaying(midSpeedEffect, row.midPlaying);
  SetPlaying(senSpeedEffect, row.senPlaying);
  SetPlaying(maxSpeedEffect, row.maxPlaying);
  curRunningAniName = row.runAniName;
}

// Stops the effects only. The level, its timer and the run animation stay as they are.
void Actor::StopSpeedupEffect() {
  runnerfx::Stop(midSpeedEffect);
  runnerfx::Stop(senSpeedEffect);
  runnerfx::Stop(maxSpeedEffect);
}

double Actor::GetSpeedupTimeProgress() const {
  if (speedUpLevel <= 1) return 1;
  const std::size_t i = static_cast<std::size_t>(speedUpLevel - 1);
  if (i >= speedupTimeEpsilon.size()) return 1;
  // Each entry acts as one over the level's duration: with 0.125 (8 seconds) and a timer of 2 the
  // result is 0.75. Level 1 has no countdown and shows as full.
  return 1 - speedUpTimer * speedupTimeEpsilon[i];
}

// ---------------------------------------------------------------- mode bonus

void Actor::CalculateExtraModeBonusAndRates() {
  // Called when the die state is entered, and mode 1 has no bonus to work out.
  if (Mode() == 2) CalculateTimeModeBounsAndRates();
  else if (Mode() == 3) CalculateTimeModeExBonusAndRates();
}

void Actor::CalculateTimeModeBounsAndRates() {
  Rate(mileage, Config.timeMode.standardScore, Config.timeMode.Rate, false, timeModeBonus, timeModeRate);
  // The rating is the number of the matching row, so 5 can be reached only if the table has at
  // least five rows.
  if (timeModeRate == 5 && g_playinfo) g_playinfo->fiveStarRatingCount += 1;
}

void Actor::CalculateTimeModeExBonusAndRates() {
  Rate(mileage, Config.timeModeEx.standardScore, Config.timeModeEx.Rate, true, timeModeExBonus, timeModeExRate);
  if (timeModeExRate == 5 && g_playinfo) g_playinfo->exFiveStarRatingCount += 1;
}
