// What happens when the heroine touches something on the course (a coin, a
// coin block, an item, a gem, an obstacle), the timers of the items she
// holds, the shield and shrink passes, and dream time's entry and exit.
//
// A handler may destroy the pickup it was handed: everything read from it
// (kind, value, position, effect names, sounds) is copied first.
#include <algorithm>
#include <cmath>
#include <string>

#include "course/Coin.h"
#include "course/Item.h"
#include "course/Object.h"
#include "course/Obstacle.h"
#include "course/Star.h"
#include "course/Background.h"
#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "loop/MainCamera.h"
#include "loop/TeachingMode.h"
#include "progress/ObjectiveConfig.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "runner/ActorStates.h"
#include "runner/RunnerFx.h"
#include "ui/UIManager.h"

namespace {
constexpr std::uint32_t kAuraLoops = 100000;
constexpr const char* kHitAnimation = "velra_behit.vsa";

bool InTutorial() { return g_playinfo && g_playinfo->teachingMode; }
int Mode() { return g_gameScene ? g_gameScene->gameMode : 1; }
double Dt() { return g_deltaTime; }

// A flag missing from the map counts as not chosen, and find avoids adding it.
bool StartItemChosen(const char* flag) {
  if (!g_playinfo) return false;
  auto it = g_playinfo->StartItemState.find(flag);
  return it != g_playinfo->StartItemState.end() && it->second;
}

const ConfigTable::SpeedUpLevelRow& LevelRow(int level) {
  const auto& rows = Config.timeModeEx.SpeedUpLevel;
  const int i = std::clamp(level, 1, static_cast<int>(rows.size())) - 1;
  return rows[static_cast<std::size_t>(i)];
}

engine::Vec3 PositionOf(const engine::GameObject* o) { return o ? o->GetWorldTranslation() : engine::Vec3{}; }

// An empty path means that the object has no such effect.
void Launch(const std::string& path, engine::Vec3 at) {
  if (!path.empty()) engine::LaunchEffect(path, at);
}

bool CameraInState(const char* name) {
  MainCamera* cam = g_gameScene ? g_gameScene->camera.get() : nullptr;
  return cam && cam->HasStates() && cam->States().CurrentStateName() == name;
}

// The first-time flag of an achievement group: set once its first step is awarded.
void FirstTimeRule(Actor& a, int group, bool PlayerInfoFields::*flag) {
  // The flag comes as a pointer to a member, so one rule serves both the first attack and the
  // first shield.
  if (!g_playinfo || g_playinfo->*flag) return;
  if (a.AchievementProc(group, 1) > 0) g_playinfo->*flag = true;
}

// What an obstacle's handling reads after the obstacle may be gone.
struct ObstacleSnapshot {
  // A handle and not a pointer, so that code running after the removal can test whether the
  // obstacle still exists.
  engine::Handle<engine::GameObject> self;
  int type = 0;
  engine::Vec3 position;
  // Where a shield or shrink pass starts to measure from. OnActiveShieldItem ends the pass 3 units
  // beyond it.
  double rightEdge = 0;
  std::string attackEffectName, destroyEffectName, DoubleExpEffect, BehitObstacle, BrokenObstacle;
};

ObstacleSnapshot Snap(Obstacle& o, Collider* c) {
  ObstacleSnapshot s;
  s.self = o.Self();
  s.type = o.Type;
  s.position = PositionOf(&o);
  // A box centred at 10 with size.x 1.5 gives 11.5. Any other collider gives its centre, and with
  // no collider the obstacle's own position is used.
  if (auto* box = dynamic_cast<BoxCollider*>(c)) s.rightEdge = box->center.x + box->size.x;
  else s.rightEdge = c ? c->center.x : s.position.x;
  s.attackEffectName = o.attackEffectName;
  s.destroyEffectName = o.destroyEffectName;
  s.DoubleExpEffect = o.DoubleExpEffect;
  s.BehitObstacle = o.BehitObstacle;
  s.BrokenObstacle = o.BrokenObstacle;
  return s;
}

// Shared by the dash, the golden speed-up and DestroyObstacle. It works from the snapshot alone
// because the obstacle is removed partway through, and in mode 3 the break also counts as a speed
// gain.
void BreakObstacle(Actor& a, const ObstacleSnapshot& s) {
  // 1.
  PlaySoundEffect(s.BrokenObstacle);
  // 2.
  if (ObstacleManager* m = g_gameScene ? g_gameScene->obstacleManager.get() : nullptr) {
    // Taken out of the queue before the removal, and the handle is then asked again in case the
    // object has already gone.
    EraseItem(m->obstacleQueue, s.self);
    if (engine::GameObject* o = s.self.get()) m->RemoveObstacle(o);
  } else if (s.self) {
    engine::DestroyObject(s.self);
  }
  // 3.
  a.ChangePower(a.attackRestorePower);
  // 4.
  a.AddScore(Object.Obstacle[s.type].value * a.coinMultiple);
  // 5. PlayDestroyObstacleEffect
  const std::string& fx = a.GreedyItem.holding ? s.DoubleExpEffect : s.destroyEffectName;
  Launch(fx, s.position + engine::Vec3{0.2, 0, 0});
  // 6.
  if (Mode() == 3) a.IncreaseSpeed(0, false);
}
}  // namespace

// ---------------------------------------------------------------- dispatch

void Actor::OnCollide(Collider* c) {
  if (!c) return;
  engine::GameObject* owner = c->OwnerObject();
  // Read before the handler may destroy the pickup.
  const engine::Vec3 at = PositionOf(owner);
  std::string flash;
  bool taken = false;
  switch (c->objType) {
    case COIN:
      if (auto* coin = dynamic_cast<Coin*>(owner))
        flash = GreedyItem.holding ? coin->GetFlashDoubleEffectName() : coin->GetFlashEffectName();
      taken = OnCollideCoin(c);
      break;
    case COIN_SET:
      // The set tests her collider against its own coins, so no flash or sound is handled here.
      if (auto* set = dynamic_cast<CoinSet*>(owner)) set->CheckCollision(collider.get());
      return;
    case ITEM:
      if (auto* item = dynamic_cast<Item*>(owner)) flash = item->GetFlashEffectName();
      taken = OnCollideItem(c);
      break;
    case STAR:
      if (auto* star = dynamic_cast<Star*>(owner)) flash = star->GetFlashEffectName();
      taken = OnCollideStar(c);
      break;
    case OBSTACLE:
      // Hits choose their own effects, so the flash at the end is left to coins, items and gems.
      OnCollideObstacle(c);
      ShakeDevice();
      return;
    default:
      return;
  }
  // A refused pickup, such as an item touched in flight, stays on the course and must not flash.
  if (!taken) return;
  // After a time-up death she is already hidden, so a late pickup shows no flash.
  if (IsInState(kActorDieState) && dieReason == DR_TIMEOUT_DIE) return;
  Launch(flash, at + engine::Vec3{0.2, 0, 0});
}

// ---------------------------------------------------------------- coins

bool Actor::OnCollideCoin(Collider* c) {
  auto* coin = c ? dynamic_cast<Coin*>(c->OwnerObject()) : nullptr;
  if (!coin) return false;
  // Value and type are copied because the coin may not outlive its removal from the parent.
  const double value = coin->value;
  const int type = coin->type;
  // 1.
  coin->RemoveFromParent();
  // 2.
  AddScore(value * coinMultiple);
  // 3.
  AchievementProc(4, curScore);
  // 4.
  if (!InTutorial()) {
    // A gold coin is recognised by its value and not by its type.
    if (g_playinfo && value == Object.Coin[1].value) {
      g_playinfo->totalGoldCoinNum += 1;
      AchievementProc(3, g_playinfo->totalGoldCoinNum);
    }
  } else {
    if (TeachingMode* t = GetTeachingMode()) t->OnCollideCoin();
  }
  // 5.
  mileageWithoutCoin = 0;
  // 6.
  PlaySoundEffect(type == 2 ? Config.GetSilver : Config.GetGold);
  return true;
}

// ---------------------------------------------------------------- items

int Actor::OnGetRandomItem(Collider* c) {
  auto* item = c ? dynamic_cast<Item*>(c->OwnerObject()) : nullptr;
  // 6 is the random type itself. OnCollideItem takes only 1 to 5 and 7, so this fallback leaves
  // the item untouched.
  return item ? item->realItemType : 6;
}

bool Actor::OnCollideItem(Collider* c) {
  auto* item = c ? dynamic_cast<Item*>(c->OwnerObject()) : nullptr;
  if (!item) return false;
  // The handler called below may cause the item to be removed, so it is held by handle and looked
  // up again afterwards.
  engine::Handle<Item> self = item->Self<Item>();
  int t = item->itemType;
  // A random item turns into its real type before the test, and the rest of the method sees only
  // that type. In flight it stays 6 and is refused.
  if (t == 6 && !BirdItem.holding) t = OnGetRandomItem(c);
  // Time items are taken even in flight, all others only when she is not flying.
  const bool taken = t == 7 || (t >= 1 && t <= 5 && !BirdItem.holding);
  if (!taken) return false;
  PlaySoundEffect(Config.GetItem);
  switch (t) {
    case 1: OnGetSpeedUpItem(1, StartItemChosen("GoldenSpeedUp")); break;
    case 2: OnGetGreedyItem(2, true); break;
    // With the StarPolar start item the magnet also pulls gems, which OnHoldPolarItem reads from
    // PolarItem.type.
    case 3: OnGetPolarItem(3, StartItemChosen("StarPolar") ? 1 : 0); break;
    case 4: OnGetBirdItem(4); break;
    case 5: OnGetBearItem(5); break;
    case 7: OnGetTimeItem(7); break;
    default: break;
  }
  CountObjectiveItem(*this, t);
  if (ItemManager* m = g_gameScene ? g_gameScene->itemManager.get() : nullptr) {
    // Leaves the queue before the manager removes it, so the queue never holds an item that is
    // being taken away.
    EraseItem(m->itemQueue, self);
    if (Item* live = self.get()) m->RemoveItem(live);
  }
  return true;
}

void Actor::OnGetSpeedUpItem(int itemType, bool golden) {
  SpeedUpItem.holding = true;
  SpeedUpItem.totalTime = Object.Item[itemType].lastTime;
  // A second pickup starts the time again and does not add to what is left.
  SpeedUpItem.accumTime = 0;
  if (golden && !goldenShieldEffect)
    goldenShieldEffect =
        runnerfx::LoadLooping("effect/velra/eff_golden_speedup.ded", kAuraLoops, engine::Follow::Always, this, true);
  const int mode = Mode();
  if (mode == 1 || mode == 2) {
    // A dash keeps its own speed and animation.
    if (!IsInState(kActorAttackState)) {
      curRunningAniName = rushingAniName;
      moveSpeed = rushingSpeed;
    }
    UIManager.BeginPowerSlotUIEffect(false);
  } else if (mode == 3) {
    // In mode 3 the item raises the speed level, and the level sets the pace instead of
    // rushingSpeed.
    IncreaseSpeed(0, false);
  }
}

void Actor::OnGetGreedyItem(int itemType, bool withEffect) {
  const ObjectItemRow& row = Object.Item[itemType];
  const auto& L = LevelRow(speedUpLevel);
  if (Mode() == 3 && L.coinBonus) {
    // The longer of the two times wins. With an item time of 5, a level time of 8 and the timer at
    // 1, 7 are left, so the item runs 7 and is marked as the level's. At timer 4 it runs its own
    // 5.
    const double left = L.lastTime - speedUpTimer;
    GreedyItem.totalTime = std::max(row.lastTime, left);
    GreedyItem.fromSU = left > row.lastTime;
  } else {
    GreedyItem.totalTime = row.lastTime;
    GreedyItem.fromSU = false;
  }
  GreedyItem.holding = true;
  GreedyItem.accumTime = 0;
  // OnHoldGreedyItem or the next level switch puts this back to 1.
  coinMultiple = row.value;
  if (withEffect) AttachItemEffect(itemType);
}

void Actor::OnGetPolarItem(int itemType, int gemsToo) {
  const ObjectItemRow& row = Object.Item[itemType];
  const auto& L = LevelRow(speedUpLevel);
  if (Mode() == 3 && L.polarBonus) {
    // The same choice as in OnGetGreedyItem. The mark lets SwitchSpeedUpLevel end the magnet
    // together with its level.
    const double left = L.lastTime - speedUpTimer;
    PolarItem.totalTime = std::max(row.lastTime, left);
    PolarItem.fromSU = left > row.lastTime;
  } else {
    PolarItem.totalTime = row.lastTime;
    PolarItem.fromSU = false;
  }
  PolarItem.holding = true;
  PolarItem.accumTime = 0;
  PolarItem.type = gemsToo;
  PolarItem.range = row.range;
  AttachItemEffect(itemType);
}

void Actor::OnGetBirdItem(int itemType) {
  const ObjectItemRow& row = Object.Item[itemType];
  BirdItem.totalTime = row.lastTime;
  BirdItem.height = row.height;
  // When a flight interrupts a dash in mode 1, the speed from before the dash is put back first,
  // unless a speed-up item is still running.
  if (Mode() == 1 && IsInState(kActorAttackState) && !SpeedUpItem.holding) moveSpeed = oldMoveSpeed;
  // Held only when the flight really starts: a refused one skips nothing.
  BirdItem.holding = true;
  if (!SendCommand("BirdFly")) BirdItem.holding = false;
}

void Actor::OnGetBearItem(int itemType) {
  const ObjectItemRow& row = Object.Item[itemType];
  WeightItem.holding = true;
  WeightItem.totalTime = row.lastTime;
  WeightItem.accumTime = 0;
  // The bear changes her gravity, and OnHoldWeightItem restores normal_g when it leaves.
  g = row.g;
  if (!SpeedUpItem.holding) curRunningAniName = runningWithBearAniName;
  // A second bear replaces the first mesh, which would otherwise be left without a handle.
  runnerfx::Destroy(nullptr, itemEffect.effectBear);
  if (!row.effect2.empty()) itemEffect.effectBear = runnerfx::NewStaticMesh(row.effect2);
}

void Actor::OnGetTimeItem(int itemType) {
  const ObjectItemRow& row = Object.Item[itemType];
  if (g_gameScene) {
    g_gameScene->countDown += row.giveTime;
    // Rounded up so that the display reaches 0 only when the time is really gone: 12.2 plus 5
    // gives 17.2 and shows 18.
    g_gameScene->countDownNumber = static_cast<int>(std::ceil(g_gameScene->countDown));
    UIManager.SetTimeModeUI(g_gameScene->countDownNumber);
  }
  UIManager.PlayAddTimeUIEffect();
  if (!row.effect2.empty())
    engine::LaunchEffect(row.effect2, GetWorldTranslation() + engine::Vec3{1.5, 2, 0}, this, engine::Follow::Always);
}

void Actor::AttachItemEffect(int itemType) {
  // She wears one aura at a time. The type is stored with it so that an item running out removes
  // its own aura and not a newer one.
  DetachItemEffect();
  itemEffect.itemType = itemType;
  const std::string& aura = Object.Item[itemType].effect2;
  if (!aura.empty()) itemEffect.effect = runnerfx::LoadLooping(aura, kAuraLoops, engine::Follow::Always, this, true);
}

// ---------------------------------------------------------------- held items

void Actor::OnHoldSpeedUpItem() {
  SpeedUpItem.accumTime += Dt();
  // IncreaseSpeed sets accumTime to totalTime on a loss of speed, so a hit that slows her ends the
  // item on the next call.
  if (!(SpeedUpItem.accumTime > SpeedUpItem.totalTime)) return;
  SpeedUpItem.holding = false;
  // A bear still on her keeps its own run animation.
  const std::string& plain = itemEffect.effectBear ? runningWithBearAniName : runningAniName;
  curRunningAniName = plain;
  const double restSpeed = Mode() == 3 ? runningSpeed + LevelRow(speedUpLevel).speedDelta : runningSpeed;
  // In flight or in a dash the current speed belongs to that state, and the normal one is stored
  // for when it ends.
  if (IsInState(kActorBirdFlyState)) {
    moveSpeed = birdFlySpeed;
    oldMoveSpeed = restSpeed;
  } else if (IsInState(kActorAttackState)) {
    moveSpeed = attackSpeed;
    oldMoveSpeed = restSpeed;
  } else {
    curRunningAniName = speedUpLevel >= 3 ? rushingAniName : plain;
    // In mode 3 UpdateSpeedUp adds the level's extra speed the next time it runs.
    moveSpeed = runningSpeed;
  }
  UIManager.EndPowerSlotUIEffect(false);
  RemoveGoldenShieldEffect();
}

void Actor::OnHoldGreedyItem() {
  GreedyItem.accumTime += Dt();
  if (!(GreedyItem.accumTime > GreedyItem.totalTime)) return;
  GreedyItem.holding = false;
  coinMultiple = 1;
  // If another item has put its aura on since, that aura stays.
  if (itemEffect.itemType == 2) DetachItemEffect();
}

void Actor::OnHoldPolarItem() {
  PolarItem.accumTime += Dt();
  if (PolarItem.accumTime > PolarItem.totalTime) {
    PolarItem.holding = false;
    if (itemEffect.itemType == 3) DetachItemEffect();
    return;
  }
  CoinManager* coins = g_gameScene ? g_gameScene->coinManager.get() : nullptr;
  if (!coins) return;
  Polaring(coins->coinQueue);
  // Gems are pulled only by a magnet taken with the StarPolar start item.
  if (PolarItem.type == 1)
    if (StarManager* stars = g_gameScene->starManager.get()) Polaring(stars->starQueue);
}

void Actor::Polaring(std::vector<engine::Handle<CoinEntry>>& queue) {
  // Handles whose object has gone are skipped, so the queue may hold stale entries.
  for (const auto& h : queue)
    if (CoinEntry* e = h.get()) e->Polaring(this);
}

void Actor::Polaring(std::vector<engine::Handle<Star>>& queue) {
  for (const auto& h : queue)
    if (Star* s = h.get()) s->Polaring(this);
}

void Actor::OnHoldWeightItem() {
  WeightItem.accumTime += Dt();
  if (!(WeightItem.accumTime > WeightItem.totalTime)) return;
  const ObjectItemRow& row = Object.Item[5];
  WeightItem.holding = false;
  g = normal_g;
  // The effect follows the coin multiple, as the score paid below does.
  Launch(coinMultiple == 1 ? row.effect5 : row.effect6, GetWorldTranslation() + engine::Vec3{2, 0, 0});
  // A bear that leaves after her death pays nothing and makes no sound.
  if (!IsInState(kActorDieState)) {
    AddScore(row.value * coinMultiple);
    PlaySoundEffect(row.leaveSound);
  }
  OnRemoveBearEffect();
}

void Actor::OnRemoveBearEffect() {
  runnerfx::Destroy(nullptr, itemEffect.effectBear);
  curRunningAniName = SpeedUpItem.holding ? rushingAniName : runningAniName;
  // The type is kept while another item's aura is still on her, because that item needs it to
  // remove the aura.
  if (!itemEffect.effect) itemEffect.itemType = 0;
}

void Actor::OnHoldBirdItem() {
  BirdItem.accumTime += Dt();
  if (!(BirdItem.accumTime > BirdItem.totalTime)) return;
  // Cleared before the command, so that whatever handles the end of the flight already finds the
  // bird gone.
  BirdItem.holding = false;
  SendCommand("BirdFlyFinished");
  if (IsInState(kActorDieState) && dieReason == DR_TIMEOUT_DIE) return;
  engine::LaunchEffect("effect/velra/eff_o_swan_2.ded", GetWorldTranslation() + engine::Vec3{0.5, 0, 0});
  PlaySoundEffect(Object.Item[4].EndSound);
}

void Actor::OnActiveShieldItem() {
  // The pass lasts until she is 3 units beyond the obstacle's right edge.
  if (!(xPos - ShieldItem.obstacleXPos > 3)) return;
  ShieldItem.active = false;
  shieldReady = false;
  // 0 means unused, 1 a shrink pass in progress and 2 spent, so the LittleVelra start item saves
  // her once.
  if (littleVelra == 1) littleVelra = 2;
}

// ---------------------------------------------------------------- gems

bool Actor::OnCollideStar(Collider* c) {
  auto* star = c ? dynamic_cast<Star*>(c->OwnerObject()) : nullptr;
  if (!star) return false;
  // The dream jump below may clear the course, so the gem is reached through this handle
  // afterwards.
  engine::Handle<Star> self = star->Self<Star>();
  const int color = star->color;
  // 1.
  PlaySoundEffect(Config.GetGem);
  // 2.
  starColor = color;
  // 1 is red, 2 yellow and 3 blue. EnterDreamTime and ExitDreamTime choose their effects by the
  // same numbers.
  if (color == 1) {
    dreamPoint += Config.DreamTime.redScore;
    curRedStar += 1;
  } else if (color == 3) {
    dreamPoint += Config.DreamTime.blueScore;
    curBlueStar += 1;
  } else if (color == 2) {
    dreamPoint += Config.DreamTime.yellowScore;
    curYellowStar += 1;
  }
  // 3.
  CountObjectiveGem(*this);
  // 5, first half: out of the queue before the dream jump clears the course,
  // so that nothing removes or reads it twice.
  StarManager* stars = g_gameScene ? g_gameScene->starManager.get() : nullptr;
  if (stars) EraseItem(stars->starQueue, self);
  // 4.
  if (dreamPoint >= dream_time_length) {
    // Points beyond the mark are dropped: with a length of 100, a gem worth 10 at 95 leaves 0 and
    // not 5.
    dreamPoint = 0;
    ResetSpeedUpItem();
    // ExitDreamTime returns to this speed. During a dash moveSpeed is only the dash's, so the
    // stored one is taken.
    beforeDTSpeed = IsInState(kActorAttackState) ? oldMoveSpeed : moveSpeed;
    SendCommand("DreamJump");
  }
  // 5.
  if (Star* live = self.get()) {
    if (stars) stars->RemoveStar(live);
    else engine::DestroyObject(self);
  }
  return true;
}

// ---------------------------------------------------------------- obstacles

bool Actor::OnCollideObstacle(Collider* c) {
  auto* o = c ? dynamic_cast<Obstacle*>(c->OwnerObject()) : nullptr;
  if (!o) return false;
  // One obstacle must count as one hit, although she may overlap it for several frames.
  c->Enable(false);
  // Taken before any branch, because breaking the obstacle may destroy it while its effects and
  // type are still needed.
  const ObstacleSnapshot s = Snap(*o, c);
  const ObstacleRow& row = Object.Obstacle[s.type];
  const bool tutorial = InTutorial();
  // 1.
  if (IsInState(kActorAttackState)) {
    // A hit in the dash plays in slow motion at a tenth of normal speed.
    engine::time::SetFrameTimeMultiplier(0.1);
    BreakObstacle(*this, s);
    if (g_playinfo) {
      g_playinfo->totalObstacle += 1;
      AchievementProc(5, g_playinfo->totalObstacle);
    }
    UpdateObstacleObjectiveData(*this, s.type);
    FirstTimeRule(*this, 20, &PlayerInfoFields::attackYet);
    if (tutorial)
      if (TeachingMode* t = GetTeachingMode()) t->OnCollideObstacle();
    return false;
  }
  // 2.
  if (StartItemChosen("GoldenSpeedUp") && SpeedUpItem.holding) {
    // The golden speed-up breaks obstacles too, but without the slow motion or the lifetime count
    // of the dash.
    BreakObstacle(*this, s);
    UpdateObstacleObjectiveData(*this, s.type);
    return false;
  }
  // 3.
  if (g_playinfo && g_playinfo->GetShieldCount() >= 1 && shieldReady && !ShieldItem.active && !tutorial &&
      row.HarmShield && autoUseItem) {
    FirstTimeRule(*this, 8, &PlayerInfoFields::useShieldItemYet);
    // Starts the pass. Until OnActiveShieldItem ends it, hits outside the tutorial cause no harm
    // while autoUseItem is on.
    ShieldItem.active = true;
    ShieldItem.obstacleXPos = s.rightEdge;
    UIManager.PlayCDUIEffect(SHIELD_CD_EFFECT);
    g_playinfo->DecShield(1);
    Launch(s.attackEffectName, s.position + engine::Vec3{0.2, 0, 0});
    if (shieldEffect) {
      runnerfx::Destroy(this, shieldEffect);
      Launch(Object.EquipItem[1].effect3, GetWorldTranslation() + engine::Vec3{0.2, 0, 0});
    }
    return false;
  }
  // 4.
  if (!ShieldItem.active || !autoUseItem || (tutorial && !CameraInState("MainCamera_StopState"))) {
    // Default place of the hit effect. Type 2 shifts it, and type 5 moves it onto her and lets it
    // follow her.
    engine::Vec3 fxAt = s.position + engine::Vec3{0.2, 0, 0};
    engine::GameObject* fxParent = nullptr;
    switch (s.type) {
      case 1:
        if (tutorial) {
          dieReason = DR_TMOBS;
        } else if (StartItemChosen("LittleVelra") && littleVelra == 0) {
          UIManager.InitStartItemIcon({StartItemChosen("DoubleItem"), StartItemChosen("GoldenSpeedUp"),
                                       StartItemChosen("StarPolar"), StartItemChosen("DreamTimeChargeSpeedUp"),
                                       StartItemChosen("DreamTimeLastLong"), false});
          Scale(Config.StartItemConfig.LittleVelra.scale);
          littleVelra = 1;
          ShieldItem.active = true;
          ShieldItem.obstacleXPos = s.rightEdge;
          PlayInsertTempAnimation(kHitAnimation);
          Launch("effect/velra/smaller_velra.ded", fxAt);
          // Returns before the Die command and before the ordinary hit effect and sound.
          return false;
        } else {
          dieReason = DR_OBSTACLE;
        }
        SendCommand("Die");
        break;
      case 2: {
        AddScore(-row.harm);
        // The loss stops at zero: a score of 30 with a harm of 50 leaves 0.
        if (curScore < 0) curScore = 0;
        fxAt.x += 1;
        // The skill grade changes only which effect is shown: 0 or less takes the first file, 3
        // and above the last.
        const int grade = g_playinfo ? g_playinfo->GetSkillGrade("WeakenBat") : 0;
        const char* file = grade <= 0 ? "velra_steal.ded" : grade == 1 ? "velra_steal2.ded"
                                                          : grade == 2 ? "velra_steal3.ded" : "velra_steal4.ded";
        Launch(std::string("effect/velra/") + file, fxAt);
        // The obstacle is looked up again through its handle and only hidden, and it stays in the
        // queue.
        if (auto* live = dynamic_cast<Obstacle*>(s.self.get())) live->visible = false;
        break;
      }
      case 3:
        power = std::max(0.0, power - row.lostPower);
        PlayInsertTempAnimation(kHitAnimation);
        break;
      case 4:
        power = std::max(0.0, power - row.lostPower);
        // The loss is a share of her present running speed: at 20 with a factor of 0.1 she loses
        // 2. Being negative, it also ends a speed-up item and costs a level in mode 3.
        IncreaseSpeed(-runningSpeed * row.lostSpeedFactor, false);
        PlayInsertTempAnimation(kHitAnimation);
        break;
      case 5:
        power = std::max(0.0, power - row.lostPower);
        fxAt = GetWorldTranslation() + engine::Vec3{0, 0.5, 0};
        fxParent = this;
        IncreaseSpeed(-runningSpeed * row.lostSpeedFactor, false);
        PlayInsertTempAnimation(kHitAnimation);
        break;
      default:
        break;
    }
    if (!s.attackEffectName.empty())
      engine::LaunchEffect(s.attackEffectName, fxAt, fxParent,
                           fxParent ? engine::Follow::Always : engine::Follow::AtLaunchOnly);
    PlaySoundEffect(s.BehitObstacle);
    return false;
  }
  // 5. A pass is running: she goes through.
  return false;
}

void Actor::DestroyObstacle(Collider* c) {
  auto* o = c ? dynamic_cast<Obstacle*>(c->OwnerObject()) : nullptr;
  if (!o) return;
  // The snapshot is a temporary that lives until the call returns, which is as long as
  // BreakObstacle needs it.
  BreakObstacle(*this, Snap(*o, c));
}

// ---------------------------------------------------------------- dream time

void Actor::EnterDreamTime() {
  // 1.
  RemoveGoldenShieldEffect();
  ResetWeightItem();
  // 2.
  dreamTimeRunAniName = curRunningAniName;
  // The animation in use was saved just before, and ExitDreamTime puts it back.
  curRunningAniName = rushingAniName;
  dream_tick_time = 0;
  moveSpeed = Config.DreamTime.dtSpeed;
  // 3.
  if (g_gameScene) g_gameScene->EnableDreamTime(true);
  if (g_playinfo && g_playinfo->EnableMusic) engine::audio::SetMusicPlaying(false);
  UIManager.PlayDreamTimeHLUIEffect();
  // 4.
  if (runnerfx::IsPlaying(maxSpeedEffect)) dreamTimeSpeedEffect = maxSpeedEffect;
  else if (runnerfx::IsPlaying(midSpeedEffect)) dreamTimeSpeedEffect = midSpeedEffect;
  else if (runnerfx::IsPlaying(senSpeedEffect)) dreamTimeSpeedEffect = senSpeedEffect;
  else dreamTimeSpeedEffect.Reset();
  // The effect that was playing has been remembered above, because the same effects are now used
  // to show the gem's colour.
  runnerfx::Stop(maxSpeedEffect);
  runnerfx::Stop(midSpeedEffect);
  runnerfx::Stop(DTYellowSpeedEffect);
  // 5.
  CountObjectiveDreamTime(*this);
  // 6.
  const char* burst = nullptr;
  // The colour of the last gem taken decides the look, whatever the mix that filled the points.
  if (starColor == 1) {
    runnerfx::Play(maxSpeedEffect);
    burst = "effect/velra/dream_time_red.ded";
  } else if (starColor == 2) {
    runnerfx::Play(DTYellowSpeedEffect);
    burst = "effect/velra/dream_time_yellow.ded";
  } else if (starColor == 3) {
    runnerfx::Play(midSpeedEffect);
    burst = "effect/velra/dream_time_blue.ded";
  }
  if (burst) engine::LaunchEffect(burst, GetWorldTranslation(), this, engine::Follow::Always);
  // 7.
  UIManager.DreamTimeProgressUI.SetColor({0, 1, 0, 1});
  // 8.
  oneGameEnterDreamTimeMileage.push_back(mileage);
}

void Actor::ExitDreamTime() {
  // 1.
  if (g_gameScene && g_gameScene->HasStates() && g_gameScene->States().CurrentStateName() == kSceneIngameState) {
    // An empty name means that none was saved, and the present animation is kept.
    if (!dreamTimeRunAniName.empty()) curRunningAniName = dreamTimeRunAniName;
    // The animation is restarted only if she is running, so that a jump or fall is not cut short.
    if (IsInState(kActorRunningState)) PlayAnimation(curRunningAniName, true);
  }
  // 2.
  if (g_gameScene && g_gameScene->bgManager) g_gameScene->bgManager->SetColor({1, 1, 1, 1});
  // 3.
  if (g_gameScene) g_gameScene->EnableDreamTime(false);
  // The speed OnCollideStar stored before the dream jump, and not the dream speed.
  moveSpeed = beforeDTSpeed;
  if (g_playinfo && g_playinfo->EnableMusic) engine::audio::SetMusicPlaying(true);
  UIManager.PlayDreamTimeHLUIEffect();
  // 4.
  runnerfx::Stop(maxSpeedEffect);
  // The colour effects stop before the remembered one is played again in step 7, since it may be
  // one of these.
  runnerfx::Stop(midSpeedEffect);
  runnerfx::Stop(DTYellowSpeedEffect);
  // 5.
  const char* burst = starColor == 1 ? "effect/velra/dream_time_red.ded"
                      : starColor == 2 ? "effect/velra/dream_time_yellow.ded"
                      : starColor == 3 ? "effect/velra/dream_time_blue.ded" : nullptr;
  if (CoinManager* coins = g_gameScene ? g_gameScene->coinManager.get() : nullptr; coins && burst) {
    engine::LaunchEffect(burst, GetWorldTranslation(), this, engine::Follow::Always);
    coins->RemoveOutWindowCoins();
  }
  // 6.
  UIManager.DreamTimeProgressUI.SetColor({1, 1, 1, 1});
  // 7.
  runnerfx::Play(dreamTimeSpeedEffect);
  // Cleared after use so that the handle does not carry over to the next dream time.
  dreamTimeSpeedEffect.Reset();
}
