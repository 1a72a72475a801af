/*
 * Builds the runner and carries her through resets, frames and teardown. Create loads effects,
 * runs Init, then sets up collider, model, trail and states; Init can run again for a later run.
 * Within Init the order matters: old items are cleared, upgrades are written, and position, power
 * and speeds are then taken from the updated tuning before start items are applied. Tick advances
 * timers, power and attached meshes and draws her. The model, collider and effects may be absent
 * at several of these points, so the methods that use them test for that.
 */
#include "runner/Actor.h"

#include <algorithm>

#include "course/Object.h"
#include "loop/CollisionComponent.h"
#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "ui/UIManager.h"
#include "progress/ObjectiveConfig.h"
#include "progress/PlayerInfo.h"
#include "runner/ActorStates.h"
#include "runner/RunnerFx.h"

namespace {
constexpr std::uint32_t kAuraLoops = 100000;
constexpr std::uint32_t kEndless = 4294967295u;
constexpr std::uint32_t kLoopForever = 1000000;
constexpr const char* kDefaultAnimFolder = "Resources/character/";
// Looked for inside the worn body's path by UpdateAvatar to decide whether she gets wings.
constexpr const char* kWingsBody = "velra_cloth_3001";

double Dt() { return g_deltaTime; }
bool InTutorial() { return g_playinfo && g_playinfo->teachingMode; }
}  // namespace

// Takes the tuning as it stands at construction. Init later overwrites the upgradable values, so
// these are only starting values for the first reset.
Actor::Actor() {
  xPos = Config.startPoint;
  initYSpeed = Config.jump.initYSpeed;
  superJumpSpeed = Config.jump.superJumpYSpeed;
  normal_g = Config.jump.normal_g;
  runningSpeed = Config.speed.runningSpeed;
  rushingSpeed = Config.speed.rushingSpeed;
  attackSpeed = Config.speed.attackSpeed;
  birdFlySpeed = Config.speed.birdFlySpeed;
  speedUpInterval = Config.speed.speedUpInterval;
  secondRestorePower = Config.power.secondRestorePower;
  secondSpeedupRestorePower = Config.power.secondSpeedupRestorePower;
  secondFlyCostPower = Config.power.secondFlyCostPower;
  secondFlyCostPowerWithBear = Config.power.secondFlyCostPowerWithBear;
  attackCostPower = Config.power.attackCostPower;
  attackRestorePower = Config.power.attackRestorePower;
  dream_time_length = Config.DreamTime.maxLength;
  dream_time = Config.DreamTime.lastTime;
}

// ---------------------------------------------------------------- creation

void Actor::Create() {
  // 1. The speed effects: loaded once, afterwards only switched on and off.
  auto loadSpeed = [this](engine::Handle<engine::GameObject>& slot, const char* path) {
    // A filled slot is left alone, so a repeated Create does not load a second copy.
    if (!slot) slot = runnerfx::LoadLooping(path, kEndless, engine::Follow::AtLaunchOnly, this, false);
  };
  loadSpeed(maxSpeedEffect, "effect/velra/velra_maxspeed.ded");
  loadSpeed(midSpeedEffect, "effect/velra/velra_middlespeed.ded");
  loadSpeed(senSpeedEffect, "effect/velra/velra_higherspeed.ded");
  loadSpeed(DTYellowSpeedEffect, "effect/velra/velra_dream_time_yellow.ded");
  // 2. Needs none of the model, the collider or the trail.
  Init();
  // 3.
  if (!collider) {
    for (engine::GameObject* child : Children())
      if (auto* c = dynamic_cast<SphereCollider*>(child)) {
        // The first sphere collider among the children is adopted; one is made below only when
        // none is found.
        collider = c->Self<SphereCollider>();
        break;
      }
  }
  // 4.
  SpeedLevelState = {
      {false, false, false, runningAniName}, {false, false, false, runningAniName},
      {true, false, false, rushingAniName},  {false, true, false, rushingAniName},
      {false, false, true, rushingAniName},
  };
  // 5.
  if (!collider) {
    collider = AddSphereCollider(this);
    if (SphereCollider* c = collider.get()) {
      c->offset = {-0.5, 1};
      c->radius = 0.5;
      // The unscaled radius is kept apart because Scale computes the collider's radius from it.
      raw_collider_size = 0.5;
      c->Enable(true);
      c->objType = ACTOR;
    }
  }
  // 6.
  SetName("Actor");
  // 7.
  skinAnimComp = GetComponent<engine::SkinnedModel>();
  if (!skinAnimComp) {
    skinAnimComp = AddComponent<engine::SkinnedModel>();
    // Dresses a newly added model and looks up its bones. Until then the bone indices are -1 and
    // the code that follows bones skips its work.
    UpdateAvatar();
  }
  // 8.
  if (!stormEffect) stormEffect = runnerfx::NewStaticMesh("effect/velra/storm.vsm");
  // 9.
  if (!particle) particle = runnerfx::LoadLooping("effect/velra/Velra_JumpFLY.ded", kAuraLoops, engine::Follow::Always, this, true);
  // 10.
  speedupTimeEpsilon.clear();
  // Stores the reciprocal of each level's duration, so a level of 4 seconds gives 0.25. A duration
  // of zero or less gives 0 instead of a division by zero.
  for (const auto& row : Config.timeModeEx.SpeedUpLevel)
    speedupTimeEpsilon.push_back(row.lastTime > 0 ? 1.0 / row.lastTime : 0.0);
  // 11. The first state added is current at once: the idle state places her.
  RegisterActorStates();
  for (const char* name : kActorStateNames) States().AddState(name);
}

void Actor::Destroy() {
  runnerfx::Destroy(this, invincibleEffect);
  runnerfx::Destroy(this, particle);
  runnerfx::Destroy(this, midSpeedEffect);
  runnerfx::Destroy(this, senSpeedEffect);
  runnerfx::Destroy(this, maxSpeedEffect);
  runnerfx::Destroy(this, DTYellowSpeedEffect);
  runnerfx::Destroy(this, stormEffect);
  runnerfx::Destroy(this, shieldEffect);
  RemoveGoldenShieldEffect();
  // The meshes placed on their own have no parent to take them along.
  DetachItemEffect();
  DetachBearEffect();
  EquipSpritAvatarWings(false);
  DetachPoseAttachment();
  achievementList.clear();
}

// ---------------------------------------------------------------- per-run reset

void Actor::Init() {
  // 1.
  starColor = 0;
  starNumber = 0;
  // 2.
  ResetActor();
  // 3.
  UpdateAttr();
  // A grade bought in the lobby must reach this very run: take the gravity
  // from the value just rewritten.
  g = normal_g;
  // 4.
  ResetActorAttribute();
  // 5.
  ResetActorSpeed();
  // 6.
  mileage = Config.startPoint;
  // Item spacing is measured from the starting point, not from where the last run ended.
  lastAddItemMileage = mileage;
  speedUpLevel = 1;
  mileageWithoutCoin = 0;
  curScore = 0;
  curRedStar = curYellowStar = curBlueStar = 0;
  curUseCakeCount = curUseShieldCount = curUseRabbitCount = 0;
  dreamPoint = 0;
  oneGameEnterDreamTimeMileage.clear();
  timeModeBonus = 0;
  timeModeRate = 0;
  timeModeExBonus = 0;
  timeModeExRate = 0;
  // Without a player record the daily distance is -1, the same value the field starts with.
  dailyMileage = g_playinfo ? g_playinfo->dailyMileage : -1;
  readyToDie = false;
  enableCallForHelp = false;
  // 7.
  if (!InTutorial() && g_playinfo && g_playinfo->shield > 0 && autoUseItem) {
    // Reached only outside the tutorial, with a shield in stock and automatic use switched on. The
    // slot is emptied before the new aura is loaded into it.
    runnerfx::Destroy(this, shieldEffect);
    shieldEffect = runnerfx::LoadLooping(Object.EquipItem[1].effect2, kAuraLoops, engine::Follow::Always, this, true);
  }
  // 8.
  achievementList.clear();
  // 9.
  engine::random::Seed(static_cast<std::uint64_t>(engine::time::EpochSeconds()));
  // 10.
  UIManager.SetSaveMe10CoinVisible(false);
  UIManager.SetSaveMeVisible(false);
  UIManager.SetSaveMeFreeVisible(false);
  UIManager.SetSaveMeNoVisible(false);
  // 11.
  UseStartItems();
  // 12.
  ResetObjectiveParams();
}

// Dream time is left before anything else is cleared, so the resets that follow have the last word
// on the fields they write.
void Actor::ResetActor() {
  if (g_gameScene && g_gameScene->IsInDreamTime()) ExitDreamTime();
  ResetGameItem();
  ResetTimeModeEffect();
  ResetShopItem();
}

// The item resets clear the holding flags and undo the side effects on speed, gravity, coin
// multiple and animation. The items' totalTime and accumTime keep their old values.
void Actor::ResetGameItem() {
  ResetSpeedUpItem();
  ResetGreedyItem();
  ResetPolarItem();
  ResetWeightItem();
  ResetBirdItem();
  DetachInvincibleEffect();
}

void Actor::ResetSpeedUpItem() {
  SpeedUpItem.holding = false;
  curRunningAniName = runningAniName;
  moveSpeed = runningSpeed;
}

// The double coin and magnet items share the one itemEffect.effect slot, so resetting either of
// them empties it.
void Actor::ResetGreedyItem() {
  GreedyItem.holding = false;
  DetachItemEffect();
  coinMultiple = 1;
}

void Actor::ResetPolarItem() {
  PolarItem.holding = false;
  DetachItemEffect();
}

// During Init this runs before the upgrades are written and so restores the previous normal_g,
// which is why Init assigns g once more afterwards.
void Actor::ResetWeightItem() {
  WeightItem.holding = false;
  DetachBearEffect();
  curRunningAniName = runningAniName;
  g = normal_g;
}

void Actor::ResetBirdItem() {
  BirdItem.holding = false;
  curRunningAniName = runningAniName;
}

void Actor::DetachItemEffect() {
  if (itemEffect.effect) {
    runnerfx::Destroy(this, itemEffect.effect);
    itemEffect.itemType = 0;
  }
}

// The stone has its own slot but shares itemType with the other effect, so the type is cleared
// only when that other effect is absent.
void Actor::DetachBearEffect() {
  if (itemEffect.effectBear) runnerfx::Destroy(this, itemEffect.effectBear);
  if (!itemEffect.effect) itemEffect.itemType = 0;
}

void Actor::DetachInvincibleEffect() { runnerfx::Destroy(this, invincibleEffect); }

void Actor::RemoveGoldenShieldEffect() { runnerfx::Destroy(this, goldenShieldEffect); }

void Actor::ResetShopItem() {
  runnerfx::Destroy(this, shieldEffect);
  restorePowerReady = true;
  restorePowerAccumTime = 0;
  RemoveGoldenShieldEffect();
  shieldReady = true;
  shieldAccumTime = 0;
  // A pass left running by the last run would shield this one up to the
  // old obstacle's x.
  ShieldItem.active = false;
  ShieldItem.obstacleXPos = 0;
}

// Puts her at the start with full power and a fresh spell of invincibility, which
// UpdateInvincibleEffect ends after invincibleTotalTime, 3 seconds by default.
void Actor::ResetActorAttribute() {
  xPos = Config.startPoint;
  yPos = Config.startHeight;
  zPos = 1;
  initYSpeed = 10;
  curYSpeed = 0;
  power = maxPower;
  powerAccumTime = 0;
  speedUpAccum = 0;
  invincible = true;
  invincibleAccumTime = 0;
  // On the first Init the trail does not exist yet, because Create loads it later, so this block
  // is skipped then.
  if (particle) {
    // One step and one hidden tick, so the trail starts afresh where she stands.
    Move();
    // While hidden, Tick neither draws her nor updates the trail points, but it still advances its
    // timers by one frame.
    visible = false;
    Tick();
    if (auto* fx = engine::EffectOf(particle)) fx->ResetToStart();
    visible = true;
  }
  // An aura still on (a direct call from the tutorial) is replaced, not doubled.
  runnerfx::Destroy(this, invincibleEffect);
  invincibleEffect = runnerfx::LoadLooping(Object.EquipItem[3].effect2, kAuraLoops, engine::Follow::Always, this, true);
}

// Must follow UpdateAttr, which writes the upgraded running speed into Config. At RunSpeed grade 2
// that is 5 + 1 = 6, and runningSpeed, oldMoveSpeed and moveSpeed all become 6, replacing the
// older speed ResetSpeedUpItem had set.
void Actor::ResetActorSpeed() {
  runningSpeed = Config.speed.runningSpeed;
  birdFlySpeed = Config.speed.birdFlySpeed;
  rushingSpeed = Config.speed.rushingSpeed;
  attackSpeed = Config.speed.attackSpeed;
  oldMoveSpeed = Config.speed.runningSpeed;
  moveSpeed = runningSpeed;
  speedUpAccumTime = 0;
  speedUpLevel = 1;
}

// The effects are stopped and kept, since Create loads them once for reuse.
void Actor::ResetTimeModeEffect() {
  runnerfx::Stop(midSpeedEffect);
  runnerfx::Stop(senSpeedEffect);
  runnerfx::Stop(maxSpeedEffect);
}

// Runs after the item resets, which would otherwise clear the double coins again, and after
// mileage is set, which the distance test reads. Both dream time lengths are computed from Config
// on every call, so an earlier run's bonus does not carry over. An extra of 0.2 turns a maxLength
// of 50 into 40.
void Actor::UseStartItems() {
  auto chosen = [](const char* flag) {
    if (!g_playinfo) return false;
    // A flag that is absent from the record counts as not chosen.
    auto it = g_playinfo->StartItemState.find(flag);
    return it != g_playinfo->StartItemState.end() && it->second;
  };
  // 1.
  if (chosen("DoubleItem") && mileage < Config.StartItemConfig.DoubleItem.distance) {
    // Reuses the pickup's own code. The total time is assigned after the call so that this value
    // stands whatever the pickup set.
    OnGetGreedyItem(2, false);
    GreedyItem.totalTime = 9999;
    DoubleItem.holding = true;
  } else {
    DoubleItem.holding = false;
  }
  // 2.
  dream_time_length = chosen("DreamTimeChargeSpeedUp")
                          ? Config.DreamTime.maxLength * (1 - Config.StartItemConfig.DreamTimeChargeSpeedUp.extra)
                          : Config.DreamTime.maxLength;
  // 3.
  dream_time = chosen("DreamTimeLastLong") ? Config.DreamTime.lastTime + Config.StartItemConfig.DreamTimeLastLong.extra
                                           : Config.DreamTime.lastTime;
}

// ---------------------------------------------------------------- per frame

void Actor::Tick() {
  // The collider takes her position before this frame's step.
  if (SphereCollider* c = collider.get()) c->Tick();
  const double dt = Dt();
  // 1.
  if (g_gameScene && g_gameScene->IsInDreamTime()) {
    // The bar runs from full to empty: 1.5 seconds into a 6 second dream shows 0.75. A length of
    // zero shows an empty bar instead of dividing by zero.
    UIManager.DreamTimeProgressUI.SetProgress(dream_time > 0 ? 1 - dream_tick_time / dream_time : 0);
    // Tested before this frame's time is added, so dream time ends on the tick after the sum
    // reaches the limit.
    if (dream_tick_time >= dream_time) ExitDreamTime();
    dream_tick_time += dt;
  }
  // 2.
  powerAccumTime += dt;
  // Power moves in steps of a tenth of the per-second rate. With rates of 1.5 and 7, a step during
  // a speed-up adds 0.15 + 0.7 = 0.85. The accumulator is set to zero rather than reduced by 0.1,
  // so one frame gives at most one step however long it lasts. In the die state nothing is
  // restored.
  if (!IsInState(kActorDieState) && powerAccumTime > 0.1) {
    powerAccumTime = 0;
    ChangePower(secondRestorePower / 10);
    if (SpeedUpItem.holding) ChangePower(secondSpeedupRestorePower / 10);
  }
  // 3.
  UpdateTailEffect();
  // 4.
  UpdateInvincibleEffect();
  // 5.
  if (engine::GameObject* stone = itemEffect.effectBear.get()) {
    // Without a model or spine bone the stone keeps its last position but is still ticked.
    if (skinAnimComp && bipSpineBone >= 0)
      stone->SetWorldTranslation(skinAnimComp->BoneWorldMatrix(bipSpineBone).GetTranslation());
    engine::TickObject(stone);
  }
  // 6.
  if (engine::GameObject* prop = poseEffect.attachModel.get()) {
    if (skinAnimComp && bipRoot >= 0)
      prop->SetWorldTranslation(skinAnimComp->BoneWorldMatrix(bipRoot).GetTranslation());
    // The prop takes its position from the root bone but its rotation from her own world matrix,
    // so the bone's turning in a pose does not turn the prop.
    prop->SetLocalRotation(runnerfx::RotationOf(WorldMatrix()));
    engine::TickObject(prop);
  }
  // 7.
  if (visible) {
    engine::DefaultRenderView().DrawObject(Self());
    TickWings();
  }
  // 8.
  UpdateSpeedUp();
}

void Actor::UpdateTailEffect() {
  if (!visible || !skinAnimComp || !IsSpawnFollowEffect) return;
  engine::ParticleEffect* fx = engine::EffectOf(particle);
  if (!fx) return;
  auto trail = [&](const char* emitter, int bone) {
    if (bone < 0) return;
    engine::Vec3 from = skinAnimComp->BoneWorldMatrix(bone).GetTranslation();
    // The trail spans from the hand to a point 0.2 below it, recomputed from the current bone pose
    // on each call.
    fx->SetTrail(emitter, from, from - engine::Vec3{0, 0.2, 0});
  };
  trail("ParticleEmmiter1", bone1);
  trail("ParticleEmmiter2", bone2);
}

// The aura goes in the same call that ends the protection, so the two stay in step.
void Actor::UpdateInvincibleEffect() {
  if (!invincible) return;
  invincibleAccumTime += Dt();
  if (invincibleAccumTime >= invincibleTotalTime) {
    invincible = false;
    DetachInvincibleEffect();
  }
}

// The wings have no parent, so they are placed on the upper spine bone by hand, with its rotation
// as well as its position. Tick calls this only while she is visible.
void Actor::TickWings() {
  if (!skinAnimComp || bipSpineBone < 0) return;
  engine::Mat4 spine = skinAnimComp->BoneWorldMatrix(bipSpineBone);
  for (auto* wing : {WingMeshComp1.get(), WingMeshComp2.get()}) {
    if (!wing) continue;
    wing->SetWorldTranslation(spine.GetTranslation());
    wing->SetLocalRotation(runnerfx::RotationOf(spine));
    engine::TickObject(wing);
  }
}

// ---------------------------------------------------------------- power and score

void Actor::ChangePower(double delta) {
  double v = power + delta;
  if (v < 0) {
    power = 0;
  } else if (v > 100) {
    power = maxPower;
  } else {
    power = v;
  }
  if (power < Config.MinPowerWarning) {
    UIManager.BeginPowerSlotUIEffect(true);
  } else {
    UIManager.EndPowerSlotUIEffect(true);
  }
}

// A negative amount lowers the score but leaves the objective counters alone. The coin multiple is
// passed to the UI effect and not applied to n, so a caller must hand in the final amount.
void Actor::AddScore(double n) {
  curScore += n;
  if (n > 0 && GetOneGameIndex() == 1) oneGameCoinCount += n;
  if (n > 0 && g_gameScene && g_gameScene->IsInDreamTime() && GetOtherIndex() == 1)
    oneGameCollectCoinInDreamTime += n;
  // This counter takes whole numbers, so a fraction is dropped: 1.5 adds 1 here while the score
  // gains the full 1.5.
  if (n > 0 && GetAccumIndex() == 3 && g_playinfo)
    g_playinfo->accumCollectSilverCoin += static_cast<int>(n);
  UIManager.PlayGetCoinHLUIEffect(static_cast<int>(coinMultiple));
}

// ---------------------------------------------------------------- animation

double Actor::GetAnimationSpeed() const {
  const double base = Config.speed.runningSpeed;
  if (base == 0) return 1;
  // The animation gains a tenth of the relative increase in running speed. With a base of 5 and a
  // speed of 7.5 the rate is 1 + 2.5 * 0.1 / 5 = 1.05.
  return 1 + (runningSpeed - base) * 0.1 / base;
}

// The name is recorded even without a model, so saving and restoring animations keeps working. The
// playback rate is worked out at this moment from the current running speed.
void Actor::PlayAnimation(const std::string& name, bool loop) {
  cur_animName = name;
  if (!skinAnimComp) return;
  skinAnimComp->PlaySequence(animSrcFolder + name, loop ? kLoopForever : 1, GetAnimationSpeed());
}

// An unfinished temporary animation is first swapped back, so the saved name is the underlying
// one. If idle is interrupted by A and then by B, idle is still what gets restored.
void Actor::PlayTempAnimation(const std::string& name) {
  RestoreDefaultIdelAnimation();
  orig_animName = cur_animName;
  PlayAnimation(name, false);
}

// Saves whatever is playing, even another temporary animation: if B is inserted during A, the
// restore leads back to A.
void Actor::PlayInsertTempAnimation(const std::string& name) {
  orig_animName = cur_animName;
  PlayAnimation(name, false);
}

// Resumes the saved animation as a loop. The name is cleared afterwards, so a second call does
// nothing.
void Actor::RestoreOrigAnimation() {
  if (orig_animName.empty()) return;
  PlayAnimation(orig_animName, true);
  orig_animName.clear();
}

// Differs from RestoreOrigAnimation in playing the saved animation once instead of looping it.
void Actor::RestoreDefaultIdelAnimation() {
  if (orig_animName.empty()) return;
  PlayAnimation(orig_animName, false);
  orig_animName.clear();
}

void Actor::PlayPoseAnimation(const std::string& pose) {
  RestoreDefaultIdelAnimation();
  orig_animName = cur_animName;
  if (pose == "posedefault") {
    PlayAnimation("velra_lobby_idle.vsa", true);
  } else {
    // The folder is switched just for this one call, because PlayAnimation puts it in front of
    // every name, and other animations live in the default folder.
    SetAnimSrcFolder("Resources/photo/");
    PlayAnimation(pose + ".vsa", true);
    ResetAnimSrcFolder();
  }
}

// A missing model counts as stopped, so code waiting for an animation to end does not wait
// forever.
bool Actor::IsAnimationStop() const { return !skinAnimComp || skinAnimComp->IsStopped(); }

// ---------------------------------------------------------------- outfit, wings, prop, scale

void Actor::UpdateAvatar() {
  if (!skinAnimComp) return;
  if (g_playinfo) {
    auto wear = [this](std::string& worn, const std::string& wanted) {
      // Parts that have not changed are skipped. Otherwise the old mesh is detached before the new
      // one is attached, and the worn name is stored for the next comparison.
      if (worn == wanted) return;
      if (!worn.empty()) skinAnimComp->DetachMesh(worn);
      skinAnimComp->AttachMesh(wanted);
      worn = wanted;
    };
    wear(hair, g_playinfo->hair);
    wear(face, g_playinfo->face);
    wear(body, g_playinfo->body);
  }
  // Looked up again after every outfit update, so the indices belong to the model as it is now
  // dressed.
  bone1 = skinAnimComp->FindBone("Bip01 R Hand");
  bone2 = skinAnimComp->FindBone("Bip01 L Hand");
  bipSpineBone = skinAnimComp->FindBone("Bip01 Spine2");
  bipRoot = skinAnimComp->FindBone("Bip01");
  EquipSpritAvatarWings(body.find(kWingsBody) != std::string::npos);
}

// Can be called repeatedly: existing wings are kept when switching on, and switching off releases
// both.
void Actor::EquipSpritAvatarWings(bool on) {
  if (on) {
    if (!WingMeshComp1) WingMeshComp1 = runnerfx::NewStaticMesh("Resources/character/velra_cloth2l_3001.vsm");
    if (!WingMeshComp2) WingMeshComp2 = runnerfx::NewStaticMesh("Resources/character/velra_cloth2r_3001.vsm");
  } else {
    runnerfx::Destroy(nullptr, WingMeshComp1);
    runnerfx::Destroy(nullptr, WingMeshComp2);
  }
}

// At most one prop is held, so the old one goes first. An empty name therefore just removes it.
void Actor::AttachPoseAttachment(const std::string& name) {
  DetachPoseAttachment();
  if (name.empty()) return;
  poseEffect.attachModel = runnerfx::NewStaticMesh("Resources/photo/" + name + ".vsm");
}

void Actor::DetachPoseAttachment() { runnerfx::Destroy(nullptr, poseEffect.attachModel); }

void Actor::Scale(double f) {
  if (!skinAnimComp) return;
  SetScale(f);
  // Computed from the raw size, not the current radius, so repeated calls do not compound:
  // Scale(0.5) twice leaves 0.25.
  if (SphereCollider* c = collider.get()) c->radius = raw_collider_size * f;
}

// ---------------------------------------------------------------- movement machine

const std::string& Actor::CurrentStateName() const {
  // A static empty string gives the returned reference something lasting to point to before the
  // states exist. IsInState is then false for any real state name.
  static const std::string none;
  if (!HasStates()) return none;
  return const_cast<Actor*>(this)->States().CurrentStateName();
}

// Returns false without a state machine, so a command sent too early is dropped rather than
// queued.
bool Actor::SendCommand(std::string_view command, std::any arg) {
  if (!HasStates()) return false;
  return States().SendCommand(command, std::move(arg));
}

void RegisterActorClasses() {
  engine::RegisterScriptClass<Actor>("Actor");
  RegisterActorStates();
}
