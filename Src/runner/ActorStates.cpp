/*
 * Drives the runner from state to state: lobby idle, run, jumps, flight, falls, dash, swan flight,
 * dream jump and respawn. Create lists the commands a state answers and where they lead, Enter
 * sets speed, animation and effects, Tick moves her, and Exit takes back what the next state must
 * not inherit. The jumps share JumpProc, which sends Drop at the top of the arc; the falls share
 * DropProc, which sends Run on landing. Position, vertical speed, gravity, power and move speed
 * live on the Actor, so they carry over unless a state sets them.
 */
#include "runner/ActorStates.h"

#include <cmath>
#include <utility>
#include <vector>

#include "course/Background.h"
#include "course/Item.h"
#include "course/Obstacle.h"
#include "course/Star.h"
#include "course/Object.h"
#include "loop/CollisionComponent.h"
#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "loop/TeachingMode.h"
#include "ui/UIManager.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "runner/RunnerCourse.h"
#include "runner/RunnerFx.h"

namespace {
constexpr std::uint32_t kLoops = 100000;
constexpr double kHeadHeight = 2;       // the head point of the screen-bottom test
constexpr double kEdgeTolerance = 1;    // running: held on the platform up to this above its top
constexpr double kSpawnGravity = 1;
constexpr double kSwanColliderRadius = 1.5;
constexpr double kSwanWaveAmplitude = 0.5;
constexpr double kSwanWavePhase = 0.05;
constexpr double kBulletTimeLength = 0.08;
constexpr double kFlySoundRepeat = 0.3;

double Dt() { return g_deltaTime; }
bool InTutorial() { return g_playinfo && g_playinfo->teachingMode; }
MainCamera* RunCamera() { return g_gameScene ? g_gameScene->camera.get() : nullptr; }
// Without a camera, or before its states exist, the command is dropped and not kept for later.
void SendCamera(const char* command) {
  if (MainCamera* cam = RunCamera(); cam && cam->HasStates()) cam->States().SendCommand(command);
}

// The first-time flag of an achievement group: set once its first step is awarded.
void FirstTimeRule(Actor& a, int group, bool PlayerInfoFields::*flag) {
  // If AchievementProc awards nothing the flag stays false, so the next call tries again.
  if (!g_playinfo || g_playinfo->*flag) return;
  if (a.AchievementProc(group, 1) > 0) g_playinfo->*flag = true;
}
}  // namespace

// The state methods dereference this without a test, so a state may only be attached to an Actor.
Actor* ActorState::actor() const { return OwnerAs<Actor>(); }

// ---------------------------------------------------------------- shared steps

void JumpProc(Actor& a) {
  const double dt = Dt();
  // The distance uses the speed from the start of the frame, so it must be added before the speed
  // is lowered. With speed 0.5, g 10 and dt 0.1 she rises 0.05 - 0.05 = 0, the speed becomes -0.5
  // and Drop is sent in the same tick.
  a.yPos += a.curYSpeed * dt - 0.5 * a.g * dt * dt;
  a.curYSpeed -= a.g * dt;
  // A state that ticks through here needs a Drop transition: no landing is tested in a jump, so
  // without it she would sink past the platforms.
  if (a.curYSpeed <= 0) a.SendCommand("Drop");
  a.Move();
}

void DropProc(Actor& a) {
  RunnerCourse& course = GetRunnerCourse();
  // The screen test needs the camera; without one she neither falls nor moves on in this tick.
  if (!course.HasCamera()) return;
  const double dt = Dt();
  double headY = course.ScreenY({a.xPos, a.yPos + kHeadHeight, 0});
  double step = a.curYSpeed * dt - 0.5 * a.g * dt * dt;
  // Below the bottom edge she hangs there while the fall-death test decides.
  if (headY > course.RenderHeight()) step = 0;
  a.yPos += step;
  // The speed keeps building up even while the step is held at 0, and landing does not clear it.
  // Jumps and falls that need a fresh start set curYSpeed on entry.
  a.curYSpeed -= a.g * dt;
  if (auto box = course.PlatformUnder(a.xPos)) {
    const double top = box->Top();
    // Landing takes a band and not a line, as a long frame can carry her past the top. With
    // centerY 10 and halfHeight 1 she is caught from just above 8 up to the top and set onto it;
    // at 8 or lower she has missed the platform and falls on.
    if (box->centerY - 2 * box->halfHeight < a.yPos && a.yPos <= top) {
      PlaySoundEffect(Config.VelraLand);
      a.yPos = top;
      course.Shaking(a.xPos);
      a.platformHeight = top;
      a.SendCommand("Run");
    }
  }
  a.Move();
}

void PlayRunSoundEffect() { PlaySoundEffect(Config.VelraRun); }
// The same item row that the swan flight reads for its start sound and camera distance.
void PlayBirdFlySoundEffect() { PlaySoundEffect(Object.Item[4].KeepSound); }

void RegisterActorStates() {
  // These names are the targets given to AddTransition, so a new state needs a line here as well
  // as its transitions.
  engine::RegisterStateClass<Actor_IdleState>(kActorIdleState);
  engine::RegisterStateClass<Actor_RunningState>(kActorRunningState);
  engine::RegisterStateClass<Actor_JumpState>(kActorJumpState);
  engine::RegisterStateClass<Actor_JumpState2>(kActorJumpState2);
  engine::RegisterStateClass<Actor_FlyState>(kActorFlyState);
  engine::RegisterStateClass<Actor_DropState>(kActorDropState);
  engine::RegisterStateClass<Actor_DropState2>(kActorDropState2);
  engine::RegisterStateClass<Actor_AttackState>(kActorAttackState);
  engine::RegisterStateClass<Actor_NoPowerDropState>(kActorNoPowerDropState);
  engine::RegisterStateClass<Actor_DieState>(kActorDieState);
  engine::RegisterStateClass<Actor_BirdFlyState>(kActorBirdFlyState);
  engine::RegisterStateClass<Actor_SpawnState>(kActorSpawnState);
  engine::RegisterStateClass<Actor_RunToDropState>(kActorRunToDropState);
  engine::RegisterStateClass<Actor_SuperJumpState>(kActorSuperJumpState);
  engine::RegisterStateClass<Actor_DreamJumpState>(kActorDreamJumpState);
  engine::RegisterStateClass<Actor_DreamDropState>(kActorDreamDropState);
  // SetRunAnimEvent and SetFlyAnimEvent refer to these handlers by string, so a rename has to be
  // made in both places.
  engine::RegisterEventHandler("PlayRunSoundEffect", [](engine::GameObject*) { PlayRunSoundEffect(); });
  engine::RegisterEventHandler("PlayBirdFlySoundEffect", [](engine::GameObject*) { PlayBirdFlySoundEffect(); });
}

// ---------------------------------------------------------------- idle (lobby)

void Actor_IdleState::Create() { AddTransition("Run", kActorRunningState); }

// Puts her back at the lobby position and starts the fourth idle animation, if the list is that
// long. As default_idle is false, Tick waits for that one to end and then changes to the first.
void Actor_IdleState::Enter(const std::any&) {
  Actor& a = *actor();
  const auto& idles = Config.DefaultIdelAnimations;
  if (idles.size() >= 4) a.PlayAnimation(idles[3], false);
  default_idle = false;
  play_idle_time = 0;
  const engine::Vec3 pos = Config.ActorLobbyPos;
  a.xPos = pos.x;
  a.yPos = pos.y;
  a.zPos = pos.z;
  a.SetLocalTranslation(pos);
  a.SetLocalRotation({15, 0, 0});
  a.ResetActor();
  a.IsSpawnFollowEffect = false;
  a.Scale(1);
  a.littleVelra = 0;
  if (UIEffect* e = UIManager.Effect(ACTION_CD_EFFECT)) e->Reset();
}

// Alternates the first animation with the others: play_idle_time counts the restarts of idles[0],
// and once it is above 1 the animation at animIdx gets a turn and the count starts again.
void Actor_IdleState::Tick() {
  Actor& a = *actor();
  const auto& idles = Config.DefaultIdelAnimations;
  if (idles.empty()) return;
  const int count = static_cast<int>(idles.size());
  if (default_idle) {
    if (play_idle_time > 1) {
      // animIdx counts from 1, hence the subtraction; the test keeps it inside a short list.
      if (animIdx >= 1 && animIdx <= count) a.PlayAnimation(idles[static_cast<std::size_t>(animIdx - 1)], false);
      default_idle = false;
      play_idle_time = 0;
      animIdx += 1;
      // Wraps to 2 and not to 1, because idles[0] already fills the gaps. With four animations the
      // turns go 2, 3, 4, 2.
      if (animIdx > count) animIdx = 2;
    } else if (a.IsAnimationStop()) {
      a.PlayAnimation(idles[0], false);
      play_idle_time += 1;
    }
  } else if (a.IsAnimationStop()) {
    a.PlayAnimation(idles[0], false);
    default_idle = true;
    play_idle_time = 0;
  }
}

// Pairs with the false set on entry; running, flight and swan flight use the flag in the same way.
void Actor_IdleState::Exit() { actor()->IsSpawnFollowEffect = true; }

// ---------------------------------------------------------------- running

void Actor_RunningState::Create() {
  // First link of the chain run, jump, second jump, flight. Losing the platform is sent as
  // RunToDrop, whose state still grants this first jump, while the plain Drop state grants only
  // the second.
  AddTransition("Jump", kActorJumpState);
  AddTransition("Attack", kActorAttackState);
  AddTransition("RunToDrop", kActorRunToDropState);
  AddTransition("Die", kActorDieState);
  AddTransition("BirdFly", kActorBirdFlyState);
  AddTransition("Relive", kActorSpawnState);
  AddTransition("DreamJump", kActorDreamJumpState);
}

void Actor_RunningState::SetRunAnimEvent() {
  Actor& a = *actor();
  if (!a.skinAnimComp) return;
  // The footsteps belong to the run animation alone.
  a.skinAnimComp->ClearAnimEvents();
  // Two footsteps for each pass, at times that fit the animation. Any other animation returns with
  // the events already cleared and so runs without step sounds.
  double t1 = 0, t2 = 0;
  if (aniName == "Velra_run.vsa") {
    t1 = 0.03, t2 = 0.3;
  } else if (aniName == "Velra_fastrun.vsa") {
    t1 = 0.03, t2 = 0.1667;
  } else if (aniName == "velra_run_bear.vsa") {
    t1 = 0.0666667, t2 = 0.36666;
  } else {
    return;
  }
  a.skinAnimComp->AddAnimEvent(t1, "PlayRunSoundEffect");
  a.skinAnimComp->AddAnimEvent(t2, "PlayRunSoundEffect");
}

void Actor_RunningState::Enter(const std::any&) {
  Actor& a = *actor();
  aniName = a.curRunningAniName;
  a.PlayAnimation(aniName, true);
  SetRunAnimEvent();
  if (auto* fx = engine::EffectOf(a.particle)) fx->SetEmitting(false);
  // Loaded on the first entry and kept: later runs play and attach the same objects, Exit only
  // detaches them, and Destroy releases them.
  if (!effect_dust)
    effect_dust = runnerfx::LoadLooping("effect/velra/Velra_run_Dust.ded", kLoops, engine::Follow::AtLaunchOnly, nullptr, false);
  if (!effect_line)
    effect_line = runnerfx::LoadLooping("effect/velra/Velra_run_line.ded", kLoops, engine::Follow::AtLaunchOnly, nullptr, false);
  runnerfx::Play(effect_dust);
  runnerfx::Play(effect_line);
  runnerfx::Attach(&a, effect_dust);
  runnerfx::Attach(&a, effect_line);
  a.IsSpawnFollowEffect = false;
}

void Actor_RunningState::Tick() {
  Actor& a = *actor();
  // The run animation can be exchanged while she runs, so it is compared each tick. The step
  // events must be set again with it, as their times depend on the animation.
  if (a.curRunningAniName != aniName) {
    aniName = a.curRunningAniName;
    a.PlayAnimation(aniName, true);
    SetRunAnimEvent();
  }
  // Three cases end the run: no platform under her, yPos at or below its underside, or yPos more
  // than kEdgeTolerance above its top. Otherwise she is snapped to the top: with Top() at 5, a
  // height of 6 is pulled down to 5, while 6.1 starts a fall.
  auto box = GetRunnerCourse().PlatformUnder(a.xPos);
  if (!box) {
    a.SendCommand("RunToDrop");
  } else if (a.yPos <= box->centerY - box->halfHeight) {
    a.SendCommand("RunToDrop");
  } else if (a.yPos > box->Top() + kEdgeTolerance) {
    a.SendCommand("RunToDrop");
  } else {
    a.yPos = box->Top();  // follows the platform, which may be dipping
  }
  a.Move();
}

void Actor_RunningState::Exit() {
  Actor& a = *actor();
  if (auto* fx = engine::EffectOf(a.particle)) fx->SetEmitting(true);
  // Otherwise the step sounds would stay on the model into the next state's animation.
  if (a.skinAnimComp) a.skinAnimComp->ClearAnimEvents();
  runnerfx::Detach(&a, effect_dust);
  runnerfx::Detach(&a, effect_line);
  a.IsSpawnFollowEffect = true;
}

void Actor_RunningState::Destroy() {
  runnerfx::Destroy(actor(), effect_dust);
  runnerfx::Destroy(actor(), effect_line);
}

// ---------------------------------------------------------------- jumps

void Actor_JumpState::Create() {
  // In the air Jump means the second jump; it stays available after Drop too, as that fall has the
  // same jump target.
  AddTransition("Jump", kActorJumpState2);
  AddTransition("Drop", kActorDropState);
  AddTransition("Attack", kActorAttackState);
  AddTransition("Die", kActorDieState);
  AddTransition("BirdFly", kActorBirdFlyState);
  AddTransition("Relive", kActorSpawnState);
  AddTransition("DreamJump", kActorDreamJumpState);
}

void Actor_JumpState::Enter(const std::any&) {
  Actor& a = *actor();
  a.PlayAnimation(aniName, true);
  a.curYSpeed = a.initYSpeed;
  FirstTimeRule(a, 17, &PlayerInfoFields::jumpYet);
  PlaySoundEffect(Config.VelraJump);
}

void Actor_JumpState::Tick() { JumpProc(*actor()); }

void Actor_JumpState2::Create() {
  AddTransition("Jump", kActorFlyState);
  // Leads to the second fall state, where the next Jump starts flight and not another jump.
  AddTransition("Drop", kActorDropState2);
  AddTransition("Attack", kActorAttackState);
  AddTransition("Die", kActorDieState);
  AddTransition("BirdFly", kActorBirdFlyState);
  AddTransition("Relive", kActorSpawnState);
  AddTransition("DreamJump", kActorDreamJumpState);
}

void Actor_JumpState2::Enter(const std::any&) {
  Actor& a = *actor();
  a.PlayAnimation(aniName, true);
  // The speed is replaced and not added to, so the second jump rises equally far whether she was
  // still climbing or already falling.
  a.curYSpeed = a.initYSpeed;
  FirstTimeRule(a, 18, &PlayerInfoFields::jump2Yet);
  PlaySoundEffect(Config.VelraJump2);
}

void Actor_JumpState2::Tick() { JumpProc(*actor()); }

// ---------------------------------------------------------------- flight

void Actor_FlyState::Create() {
  // StopFly leads to the fall from which Jump resumes flight. NoPower leads to one that answers
  // neither Jump nor Attack, so flight cannot be resumed from there.
  AddTransition("StopFly", kActorDropState2);
  AddTransition("NoPower", kActorNoPowerDropState);
  AddTransition("Attack", kActorAttackState);
  AddTransition("Die", kActorDieState);
  AddTransition("BirdFly", kActorBirdFlyState);
  AddTransition("Relive", kActorSpawnState);
  AddTransition("DreamJump", kActorDreamJumpState);
}

void Actor_FlyState::ChangePower(double delta) { actor()->ChangePower(delta); }

void Actor_FlyState::Enter(const std::any&) {
  Actor& a = *actor();
  a.PlayAnimation(aniName, true);
  // A charge for taking off, on top of what Tick takes while she flies, so even a very short
  // flight costs power.
  ChangePower(a.WeightItem.holding ? -2 : -1);
  FirstTimeRule(a, 19, &PlayerInfoFields::flyYet);
  a.IsSpawnFollowEffect = false;
}

void Actor_FlyState::Tick() {
  Actor& a = *actor();
  const double dt = Dt();
  // 1.
  accumTime += dt;
  flySoundAccumTime += dt;
  // 2.
  if (a.power < a.secondFlyCostPower) {
    // The refill needs a cake in stock, restorePowerReady set, no tutorial and automatic use
    // switched on; if one is missing the flight ends with NoPower. It gives back half the maximum,
    // so 50 with a maxPower of 100. A tick that refills does not climb; that resumes with the next
    // tick that finds enough power.
    const bool cakeOwned = g_playinfo && g_playinfo->restorePower > 0;
    if (cakeOwned && a.restorePowerReady && !InTutorial() && a.autoUseItem) {
      FirstTimeRule(a, 9, &PlayerInfoFields::useCakeItemYet);
      a.ChangePower(a.maxPower / 2);
      // Cleared at once, so that running low again soon does not use up a second cake while the
      // flag is still down.
      a.restorePowerReady = false;
      if (g_playinfo) g_playinfo->DecCake(1);
      UIManager.PlayCDUIEffect(REPOWER_CD_EFFECT);
      engine::LaunchEffect(Object.EquipItem[2].effect1, a.GetWorldTranslation() + engine::Vec3{0.2, 0, 0});
    } else {
      a.SendCommand("NoPower");
    }
  } else {
    // 3.
    if (flySoundAccumTime >= kFlySoundRepeat) {
      PlaySoundEffect(Config.VelraFly);
      flySoundAccumTime = 0;
    }
    if (accumTime > 0.1) {
      accumTime = 0;
      // Takes a tenth of the cost whenever accumTime has passed 0.1: a cost of 20 goes off as 2 at
      // a time.
      a.ChangePower(-(a.WeightItem.holding ? a.secondFlyCostPowerWithBear : a.secondFlyCostPower) / 10);
    }
    accumTime += dt;
    // A steady climb: curYSpeed is not touched, so gravity takes off only one frame's 0.5 * g * dt
    // * dt and never builds up.
    a.yPos += a.initYSpeed * Config.flyUpSpeedFactor * dt - 0.5 * a.g * dt * dt;
    a.Move();
    if (!InTutorial() && g_playinfo) {
      g_playinfo->totalFlyMileage += dt * a.moveSpeed;
      a.AchievementProc(2, g_playinfo->totalFlyMileage);
    }
    if (engine::GameObject* storm = a.stormEffect.get(); storm && a.skinAnimComp && a.bipSpineBone >= 0) {
      engine::Mat4 spine = a.skinAnimComp->BoneWorldMatrix(a.bipSpineBone);
      storm->SetWorldTranslation(spine.GetTranslation() - engine::Vec3{0, 0.5, 0});
      engine::Vec3 rot = storm->GetLocalRotation();
      // Only the turn about y is taken from the spine; the storm keeps its other angles and does
      // not tilt with her body.
      rot.y = runnerfx::RotationOf(spine).y;
      storm->SetLocalRotation(rot);
      engine::TickObject(storm);
    }
  }
  // 4.
  TeachingMode* tm = InTutorial() ? GetTeachingMode() : nullptr;
  if (tm) tm->NotifyFlyState();
}

void Actor_FlyState::Exit() {
  accumTime = 0;
  // Leaves the timer full, so the next flight sounds on its first powered tick instead of after a
  // wait of 0.3.
  flySoundAccumTime = kFlySoundRepeat;
  actor()->IsSpawnFollowEffect = true;
}

// ---------------------------------------------------------------- falls

namespace {
// The three falls differ only in where a jump in the air takes her.
std::vector<std::pair<const char*, const char*>> FallTransitions(const char* jumpTarget) {
  // The jump target says how much of the chain is left: kActorJumpState after running off an edge,
  // kActorJumpState2 after the first jump or a dash, kActorFlyState after the second jump or a
  // stopped flight.
  return {{"Run", kActorRunningState},        {"Jump", jumpTarget},         {"Attack", kActorAttackState},
          {"Die", kActorDieState},            {"BirdFly", kActorBirdFlyState}, {"Relive", kActorSpawnState},
          {"SuperJump", kActorSuperJumpState}, {"DreamJump", kActorDreamJumpState}};
}
void EnterFall(Actor& a, const std::string& animation) {
  a.PlayAnimation(animation, true);
  // Starts from rest, so a speed left over from before a dash or a flight does not show up in the
  // fall.
  a.curYSpeed = 0;
}
}  // namespace

void Actor_DropState::Create() {
  for (const auto& [command, target] : FallTransitions(kActorJumpState2)) AddTransition(command, target);
}
void Actor_DropState::Enter(const std::any&) { EnterFall(*actor(), aniName); }
void Actor_DropState::Tick() { DropProc(*actor()); }

void Actor_DropState2::Create() {
  for (const auto& [command, target] : FallTransitions(kActorFlyState)) AddTransition(command, target);
}
void Actor_DropState2::Enter(const std::any&) { EnterFall(*actor(), aniName); }
void Actor_DropState2::Tick() { DropProc(*actor()); }

void Actor_RunToDropState::Create() {
  for (const auto& [command, target] : FallTransitions(kActorJumpState)) AddTransition(command, target);
}
void Actor_RunToDropState::Enter(const std::any&) { EnterFall(*actor(), aniName); }
void Actor_RunToDropState::Tick() { DropProc(*actor()); }

void Actor_NoPowerDropState::Create() {
  // Written out because FallTransitions would add Jump and Attack, which must not work here: out
  // of power, she falls until she lands or another command takes her out.
  AddTransition("Run", kActorRunningState);
  AddTransition("Die", kActorDieState);
  AddTransition("BirdFly", kActorBirdFlyState);
  AddTransition("Relive", kActorSpawnState);
  AddTransition("SuperJump", kActorSuperJumpState);
  AddTransition("DreamJump", kActorDreamJumpState);
}
void Actor_NoPowerDropState::Enter(const std::any&) {
  actor()->PlayAnimation(aniName, true);
  actor()->curYSpeed = 0;
}
void Actor_NoPowerDropState::Tick() { DropProc(*actor()); }

// ---------------------------------------------------------------- dash

void Actor_AttackState::Create() {
  AddTransition("Run", kActorRunningState);
  AddTransition("Drop", kActorDropState);
  AddTransition("BirdFly", kActorBirdFlyState);
  AddTransition("Relive", kActorSpawnState);
  AddTransition("Die", kActorDieState);
  AddTransition("DreamJump", kActorDreamJumpState);
  // The rescue rabbit, shown only in a rescue dash.
  rabbit = engine::NewEmptyObject("AttackRabbit");
  if (rabbit) {
    auto* model = rabbit->AddComponent<engine::SkinnedModel>();
    model->AttachMesh(Config.AttackRabbitRes);
    rabbit->SetLocalTranslation({0, Config.AttackRabbitOffsetY, Config.AttackRabbitOffsetX});
    rabbit->SetScale(Config.AttackRabbitScale);
  }
}

void Actor_AttackState::Enter(const std::any& arg) {
  Actor& a = *actor();
  // 1 selects the rescue dash; entering without an argument counts as 0, the normal dash.
  attackType = engine::ArgOr<int>(arg, 0);
  // The rescue dash takes no power and starts no cool-down.
  const bool rescue = attackType == 1;
  if (rescue) EnterRescueDash();
  // Must be read before the next line overwrites moveSpeed; RevertAttribute needs it when the dash
  // time is up.
  a.oldMoveSpeed = a.moveSpeed;
  a.moveSpeed = a.attackSpeed;
  a.PlayAnimation(aniName, true);
  if (!rescue) a.ChangePower(-a.attackCostPower);
  if (!effect_dush)
    effect_dush = runnerfx::LoadLooping("effect/velra/Velra_dush.ded", kLoops, engine::Follow::Always, nullptr, false);
  runnerfx::Play(effect_dush);
  runnerfx::Attach(&a, effect_dush);
  if (!rescue) {
    UIManager.PlayRushCDUIEffect(true);
    if (g_gameScene) {
      // The dash only bars the next one and sets the cool-down clock to zero; counting it and
      // allowing the dash again is left to the scene's side.
      g_gameScene->enableAttack = false;
      g_gameScene->accumCDTime = 0;
    }
  }
  PlaySoundEffect(Config.VelraRush);
  PlaySoundEffect(Config.Rushing);
}

void Actor_AttackState::RevertAttribute() {
  Actor& a = *actor();
  // A SpeedUpItem may have been picked up during the dash, and oldMoveSpeed, read on entry, would
  // not know of it. The rushing speed is therefore taken afresh.
  if (a.SpeedUpItem.holding) {
    a.moveSpeed = a.rushingSpeed;
    a.curRunningAniName = a.rushingAniName;
  } else {
    a.moveSpeed = a.oldMoveSpeed;
  }
}

void Actor_AttackState::Tick() {
  // yPos is not written in this tick, so the dash holds its height until Drop is sent.
  Actor& a = *actor();
  const double dt = Dt();
  // 1.
  if (accumTime >= Config.attack.lastTime) {
    RevertAttribute();
    // Sent even when the dash ends over a platform: DropProc then finds the platform, lands her
    // and sends Run.
    a.SendCommand("Drop");
  }
  // 2. Runs after the exit above: the next dash starts one frame in.
  accumTime += dt;
  // 3.
  if (rabbit && rabbit->Parent() == &a) engine::DefaultRenderView().DrawObject(rabbit);
  // 4.
  if (engine::time::GetFrameTimeMultiplier() < 1) {
    // Counts only ticks in which time is slowed. With a dt of 0.03 the sum goes 0.03, 0.06, 0.09,
    // so the third such tick puts the full rate back.
    BulletTimeTickTime += dt;
    if (BulletTimeTickTime > kBulletTimeLength) engine::time::SetFrameTimeMultiplier(1);
  }
  // 5.
  a.Move();
}

void Actor_AttackState::Exit() {
  Actor& a = *actor();
  if (attackType == 1) ExitRescueDash();
  accumTime = 0;
  runnerfx::Detach(&a, effect_dush);
  // Back to the normal animation, so that one chosen for a single dash does not stay for the next.
  aniName = normalAttackAni;
  BulletTimeTickTime = 0;
  // Once the state is left its Tick no longer ends the slow motion, so it has to end here.
  engine::time::SetFrameTimeMultiplier(1);
  // RevertAttribute runs only when the dash time is up; this covers a dash broken off earlier
  // while a SpeedUpItem is held.
  if (a.SpeedUpItem.holding) {
    a.moveSpeed = a.rushingSpeed;
    a.curRunningAniName = a.rushingAniName;
  }
}

void Actor_AttackState::Destroy() {
  runnerfx::Destroy(actor(), effect_dush);
  runnerfx::Destroy(actor(), rabbit);
  runnerfx::Destroy(actor(), itemEffect);
}

// ---------------------------------------------------------------- death (its behaviour: ActorDeath.cpp)

void Actor_DieState::Create() {
  bulletTime = Config.CallForHelpTime;
  // Death has no Run, Jump or Drop of its own: she leaves it by respawning, by returning to the
  // lobby or straight into a dash.
  AddTransition("Relive", kActorSpawnState);
  AddTransition("Idle", kActorIdleState);
  AddTransition("Attack", kActorAttackState);
}

// ---------------------------------------------------------------- swan flight

void Actor_BirdFlyState::Create() {
  // The flight ends in a first jump, so she comes off the swan rising at initYSpeed and still has
  // the second jump and flight ahead of her.
  AddTransition("BirdFlyFinished", kActorJumpState);
  AddTransition("Die", kActorDieState);
  AddTransition("Relive", kActorSpawnState);
  swan = engine::NewEmptyObject("Swan");
  if (swan) {
    auto* model = swan->AddComponent<engine::SkinnedModel>();
    model->AttachMesh("Resources/item/item_swan_fly.vsk");
    swan->SetLocalTranslation({0, 1.4, 0});
    swan->SetScale(2);
    swanBone1 = model->FindBone("Bone20");
    swanBone2 = model->FindBone("Bone21");
  }
  trail = runnerfx::LoadLooping("effect/velra/eff_o_swan_1.ded", kLoops, engine::Follow::Always, actor(), false);
  SetFlyAnimEvent();
}

void Actor_BirdFlyState::SetFlyAnimEvent() {
  if (!swan) return;
  // The wing sound hangs on the swan's own model and not on hers, so adding it once at creation is
  // enough: the ClearAnimEvents of the run state does not reach it.
  if (auto* model = swan->GetComponent<engine::SkinnedModel>()) model->AddAnimEvent(1.25, "PlayBirdFlySoundEffect");
}

void Actor_BirdFlyState::Enter(const std::any&) {
  Actor& a = *actor();
  const auto& swanRow = Object.Item[4];
  // 1.
  if (g_gameScene && g_gameScene->gameMode == 3) a.StopSpeedLevelParticles();
  // 2.
  a.oldMoveSpeed = a.moveSpeed;
  step = 0;
  height = a.BirdItem.height;
  // The climb is planned to take upTime: from a yPos of 4 to a height of 10 with an upTime of 2
  // gives a speed of 3. Starting at or above the height gives 0 or less, which Tick takes as the
  // sign to cruise.
  upSpeed = (height - a.yPos) / upTime;
  upTimer = 0;
  a.BirdItem.accumTime = 0;
  // 3.
  a.PlayAnimation(aniName, true);
  // 4.
  if (SphereCollider* c = a.collider.get()) {
    // The radius is kept for Exit, as it is widened only for the time on the swan.
    orig_collider_size = c->radius;
    c->radius = kSwanColliderRadius;
  }
  // 5.
  a.moveSpeed = a.birdFlySpeed * 0.5;
  // 6.
  if (MainCamera* cam = RunCamera()) cam->distToActor = swanRow.camDistToActor;
  // 7.
  if (swan) {
    if (auto* model = swan->GetComponent<engine::SkinnedModel>())
      model->PlaySequence("Resources/item/item_swan_fly.vsa", 10000, 0.5);
    a.AttachChild(swan.get());
    engine::Vec3 local = swan->GetLocalTranslation();
    local.x = 0.15;
    swan->SetLocalTranslation(local);
  }
  engine::LaunchEffect("effect/velra/eff_o_swan_2.ded", a.GetWorldTranslation() + engine::Vec3{1, 0, 0});
  runnerfx::Play(trail);
  a.IsSpawnFollowEffect = false;
  // 8.
  PlaySoundEffect(swanRow.StartSound);
  ShowInGameActionUI(false);
  UIManager.SnapButton.Show(true);
  SendCamera("BirdFly");
}

void Actor_BirdFlyState::Tick() {
  Actor& a = *actor();
  const double dt = Dt();
  // 1.
  a.Move();
  if (step == 0) {
    // 2. Entered at the flight height there is nothing to climb: cruise at once.
    a.yPos += upSpeed * dt;
    upTimer += dt;
    if (upSpeed <= 0 || a.yPos > height) {
      // The cruise height becomes the y she really reached, which can be a little past the target.
      // As the wave starts at sin(0) = 0, there is no jump between climb and cruise.
      height = a.yPos;
      step = 1;
      startX = a.xPos;
      a.moveSpeed = a.birdFlySpeed;
    } else {
      // Speeds up from half to full flying speed along with the climb; halfway through upTime the
      // factor is 0.75.
      a.moveSpeed = a.birdFlySpeed * (0.5 + 0.5 * upTimer / upTime);
    }
  } else {
    // 3.
    a.yPos = height + kSwanWaveAmplitude * std::sin(kSwanWavePhase * (a.xPos - startX));
  }
  // 4.
  if (auto* fx = engine::EffectOf(trail); fx && swan) {
    if (auto* model = swan->GetComponent<engine::SkinnedModel>()) {
      auto tail = [&](const char* name, int bone) {
        // A bone that was not found has a negative index and gets no trail. For the others the
        // trail is a strip from the bone down to 0.7 below it, taken from the pose of this tick.
        if (bone < 0) return;
        engine::Vec3 from = model->BoneWorldMatrix(bone).GetTranslation();
        fx->SetTrail(name, from, from - engine::Vec3{0, 0.7, 0});
      };
      tail("swantail", swanBone1);
      tail("swantail2", swanBone2);
    }
  }
  // 5.
  if (swan) engine::DefaultRenderView().DrawObject(swan);
}

void Actor_BirdFlyState::Exit() {
  Actor& a = *actor();
  if (swan) {
    if (auto* model = swan->GetComponent<engine::SkinnedModel>()) model->Stop();
    a.DetachChild(swan.get());
    engine::Vec3 local = swan->GetLocalTranslation();
    local.x = 0;
    swan->SetLocalTranslation(local);
  }
  // Returns to the configured distance and not to a saved one, unlike the collider radius and the
  // move speed.
  if (MainCamera* cam = RunCamera()) cam->distToActor = Config.camera.distToActor;
  if (SphereCollider* c = a.collider.get()) c->radius = orig_collider_size;
  runnerfx::Stop(trail);
  a.IsSpawnFollowEffect = true;
  SendCamera("BirdFlyFinished");
  a.moveSpeed = a.oldMoveSpeed;
  if (g_gameScene && g_gameScene->gameMode == 3) a.RestartSpeedLevelParticles();
  UIManager.SnapButton.Show(false);
  ShowInGameActionUI(true);
}

void Actor_BirdFlyState::Destroy() {
  runnerfx::Destroy(actor(), swan);
  runnerfx::Destroy(actor(), trail);
}

// ---------------------------------------------------------------- spawn

void Actor_SpawnState::Create() {
  // A landing in DropProc sends Run, which ends the spawn drop; Jump and Attack can end it sooner.
  AddTransition("Run", kActorRunningState);
  AddTransition("Jump", kActorJumpState);
  AddTransition("Attack", kActorAttackState);
  AddTransition("Die", kActorDieState);
  AddTransition("BirdFly", kActorBirdFlyState);
}

void Actor_SpawnState::Enter(const std::any& arg) {
  Actor& a = *actor();
  a.g = kSpawnGravity;
  // True skips the spawn drop and its animation.
  if (engine::ArgOr<bool>(arg, false)) {
    a.SendCommand("Run");  // the exit puts the gravity back
    return;
  }
  a.PlayAnimation(aniName, true);
}

void Actor_SpawnState::Tick() {
  Actor& a = *actor();
  // Set again before each step, so a change of g made elsewhere since the last tick does not alter
  // the drop.
  a.g = kSpawnGravity;
  DropProc(a);
}

// Runs however the spawn ends, whether by landing, jump, dash or the skip in Enter, so
// kSpawnGravity does not leak into the run.
void Actor_SpawnState::Exit() { actor()->g = actor()->normal_g; }

// ---------------------------------------------------------------- super jump (the rabbit's rescue)

Actor_SuperJumpState::Actor_SuperJumpState() : aniName(Config.RabbitVelraAni) {}

void Actor_SuperJumpState::Create() {
  // Neither Jump nor Attack is answered, so the rescue rises to its top undisturbed; the fall that
  // follows still grants the second jump.
  AddTransition("Drop", kActorDropState);
  AddTransition("Die", kActorDieState);
  rabbit = engine::NewEmptyObject("Rabbit");
  if (rabbit) {
    auto* model = rabbit->AddComponent<engine::SkinnedModel>();
    model->AttachMesh(Config.RabbitRes);
    rabbit->SetLocalTranslation({0, Config.RabbitOffsetY, Config.RabbitOffsetX});
    rabbit->SetScale(Config.RabbitScale);
  }
}

void Actor_SuperJumpState::Enter(const std::any&) {
  Actor& a = *actor();
  if (MainCamera* cam = RunCamera()) {
    // Both values are kept for Exit before being replaced, as they are the camera's own and would
    // otherwise stay changed after the jump.
    camerafollowFactorY = cam->camerafollowFactorY;
    cameradistY = cam->cameradistY;
    cam->camerafollowFactorY = 15;
    cam->cameradistY = 0;
  }
  a.PlayAnimation(aniName, true);
  a.curYSpeed = a.superJumpSpeed;
  // The rescue refills the power completely, so she can fly again on the way down.
  a.power = a.maxPower;
  if (g_gameScene) g_gameScene->enableAttack = false;
  PlaySoundEffect(Config.RabbitSound);
  if (rabbit) {
    if (auto* model = rabbit->GetComponent<engine::SkinnedModel>()) model->PlaySequence(Config.RabbitAni, 1, 1);
    a.AttachChild(rabbit.get());
  }
  PlaySoundEffect(Config.RabbitVelraSound);
  // Releases an effect still held from before; loading over it would lose the only handle to it.
  runnerfx::Destroy(&a, itemEffect);
  itemEffect = runnerfx::LoadLooping(Config.RabbitEffect, kLoops, engine::Follow::Always, &a, true);
}

void Actor_SuperJumpState::Tick() {
  JumpProc(*actor());
  // Drawn by hand, and only while it hangs on her; Exit detaches it and so ends the drawing.
  if (rabbit && rabbit->Parent() == actor()) engine::DefaultRenderView().DrawObject(rabbit);
}

void Actor_SuperJumpState::Exit() {
  Actor& a = *actor();
  engine::LaunchEffect(Config.RabbitLeaveEffect, a.GetWorldTranslation() + engine::Vec3{1, 0, 0});
  if (rabbit) {
    if (auto* model = rabbit->GetComponent<engine::SkinnedModel>()) model->Stop();
    a.DetachChild(rabbit.get());
  }
  if (MainCamera* cam = RunCamera()) {
    cam->camerafollowFactorY = camerafollowFactorY;
    cam->cameradistY = cameradistY;
  }
  // Nothing here slows time, but a slow motion begun before the rescue must not outlast it.
  engine::time::SetFrameTimeMultiplier(1);
  runnerfx::Destroy(&a, itemEffect);
}

void Actor_SuperJumpState::Destroy() {
  runnerfx::Destroy(actor(), rabbit);
  runnerfx::Destroy(actor(), itemEffect);
}

// ---------------------------------------------------------------- dream jump and drop

void Actor_DreamJumpState::Create() {
  AddTransition("Drop", kActorDreamDropState);
  AddTransition("Die", kActorDieState);
}

void Actor_DreamJumpState::Enter(const std::any&) {
  Actor& a = *actor();
  // A dead runner must not start dream time or have the course cleared, so the test comes before
  // any change.
  if (a.IsDropDead() || a.IsInState(kActorDieState)) return;
  a.EnterDreamTime();
  a.PlayAnimation(aniName, true);
  // Height grows with the square of the speed, so 1.5 times the speed rises about 2.25 times as
  // high as a normal jump.
  a.curYSpeed = 1.5 * a.initYSpeed;
  PlaySoundEffect(Config.VelraJump2);
  // The course is cleared on the way up, so she comes down to reset platforms without the old
  // obstacles, stars and items.
  GetRunnerCourse().ResetPlatforms();
  if (g_gameScene) {
    if (ObstacleManager* m = g_gameScene->obstacleManager.get()) m->RemoveAllObstacle();
    if (StarManager* m = g_gameScene->starManager.get()) m->RemoveAllStars();
    if (ItemManager* m = g_gameScene->itemManager.get()) m->RemoveAllItems();
  }
  if (g_gameScene && g_gameScene->bgManager) g_gameScene->bgManager->SetColor(DreamTimeBackgroundColor(a.starColor));
}

void Actor_DreamJumpState::Tick() { JumpProc(*actor()); }

void Actor_DreamDropState::Create() {
  AddTransition("Run", kActorRunningState);
  // Coming down from the dream jump counts like a fall after the first jump: the second jump and
  // then flight are still open.
  AddTransition("Jump", kActorJumpState2);
  AddTransition("Attack", kActorAttackState);
  AddTransition("Die", kActorDieState);
}

void Actor_DreamDropState::Enter(const std::any&) {
  actor()->PlayAnimation("Velra_2jump_fall.vsa", true);
  // Starts from rest, like EnterFall, so the end speed of the dream jump is not carried into the
  // fall.
  actor()->curYSpeed = 0;
}

void Actor_DreamDropState::Tick() { DropProc(*actor()); }
