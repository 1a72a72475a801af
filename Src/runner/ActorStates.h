/*
 * Gives each way the heroine can move a name and a class, and keeps the data of that movement in
 * its class rather than in Actor. The hooks override engine::State and reach the shared heroine
 * through ActorState. Other code refers to a state by its name constant, as AutoPlayer does with
 * IsInState, and needs no knowledge of the class. Member defaults apply when a state object is
 * constructed, not when the state is entered, so a value that must start afresh on each visit has
 * to be set in Enter.
 */
#pragma once
// The heroine's sixteen movement states. Each declares its commands in
// Create; the runner adds them in the order of kActorStateNames, the first
// (idle) being the initial state.
#include <engine/engine.h>

#include <string>

// A forward declaration is enough, since only a pointer to her is used here; code that reads her
// members needs runner/Actor.h.
class Actor;

// Each text below is spelled exactly like its class. Renaming one means changing both, because the
// compiler does not tie the string to the type.
inline constexpr const char* kActorIdleState = "Actor_IdleState";
inline constexpr const char* kActorRunningState = "Actor_RunningState";
inline constexpr const char* kActorJumpState = "Actor_JumpState";
inline constexpr const char* kActorJumpState2 = "Actor_JumpState2";
inline constexpr const char* kActorFlyState = "Actor_FlyState";
inline constexpr const char* kActorDropState = "Actor_DropState";
inline constexpr const char* kActorDropState2 = "Actor_DropState2";
inline constexpr const char* kActorAttackState = "Actor_AttackState";
inline constexpr const char* kActorNoPowerDropState = "Actor_NoPowerDropState";
inline constexpr const char* kActorDieState = "Actor_DieState";
inline constexpr const char* kActorBirdFlyState = "Actor_BirdFlyState";
inline constexpr const char* kActorSpawnState = "Actor_SpawnState";
inline constexpr const char* kActorRunToDropState = "Actor_RunToDropState";
inline constexpr const char* kActorSuperJumpState = "Actor_SuperJumpState";
inline constexpr const char* kActorDreamJumpState = "Actor_DreamJumpState";
inline constexpr const char* kActorDreamDropState = "Actor_DreamDropState";

// The length is deduced from the list, so a constant left out here compiles without complaint.
// Positions count from 0: idle is 0, die is 9, dream drop is 15.
inline constexpr const char* kActorStateNames[] = {
    kActorIdleState,        kActorRunningState,    kActorJumpState,      kActorJumpState2,
    kActorFlyState,         kActorDropState,       kActorDropState2,     kActorAttackState,
    kActorNoPowerDropState, kActorDieState,        kActorBirdFlyState,   kActorSpawnState,
    kActorRunToDropState,   kActorSuperJumpState,  kActorDreamJumpState, kActorDreamDropState,
};

// Registers the state classes and the two animation-event handlers.
void RegisterActorStates();

// Base of the heroine's states: reaches her as the owning object.
class ActorState : public engine::State {
 protected:
  // The pointer is non-const even though the method is const, so a const state can still change
  // her.
  Actor* actor() const;
};

class Actor_IdleState : public ActorState {
 public:
  void Create() override;
  // The argument is type-erased: std::any_cast to a type other than the one stored, or on an empty
  // value, throws, while the pointer form gives null.
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Exit() override;
  double play_idle_time = 0;
  bool default_idle = false;
  int animIdx = 2;
};

class Actor_RunningState : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Exit() override;
  // Destroy is overridden in just the classes that hold GameObject handles: this one, attack, bird
  // flight and super jump.
  void Destroy() override;
  void SetRunAnimEvent();
  std::string aniName = "Velra_run.vsa";
  engine::Handle<engine::GameObject> effect_dust;
  engine::Handle<engine::GameObject> effect_line;
};

class Actor_JumpState : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  std::string aniName = "Velra_1jump_jump.vsa";
};

// From here or from the second drop, AutoPlayer treats the next jump touch as the third and holds
// it to fly if her power is above 5: with 6 it holds, with 5 it only taps.
class Actor_JumpState2 : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  std::string aniName = "Velra_2jump_jump.vsa";
};

// Flight depends on a held touch: AutoPlayer lets go once this state has ended or there is ground
// to run onto a tenth of a second ahead.
class Actor_FlyState : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Exit() override;
  void ChangePower(double delta);
  std::string aniName = "Velra_JumpFLY_fly.vsa";
  double accumTime = 0;
  double flySoundAccumTime = 0.3;
};

// The falls: after a first jump (or a dash, a super jump), after a second
// jump, off an edge, and out of power.
class Actor_DropState : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  std::string aniName = "Velra_1jump_fall.vsa";
};

class Actor_DropState2 : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  std::string aniName = "Velra_2jump_fall.vsa";
};

// Starts with the same clip as Actor_DropState, so the two can be told apart by state name but not
// by animation.
class Actor_RunToDropState : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  std::string aniName = "Velra_1jump_fall.vsa";
};

// Shares its clip with Actor_DropState2, but AutoPlayer does not count it as airborne and so tries
// neither a jump nor a rush from it.
class Actor_NoPowerDropState : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  std::string aniName = "Velra_2jump_fall.vsa";
};

// AutoPlayer rushes only if the scene enables attacks, her power covers attackCostPower and the
// current state declares the "Attack" command; a state without that command gets a jump at thorns
// instead, where one is possible.
class Actor_AttackState : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Exit() override;
  void Destroy() override;
  void RevertAttribute();
  // The rescue dash through an obstacle (argument 1).
  void EnterRescueDash();
  void ExitRescueDash();
  std::string aniName = "Velra_dush.vsa";
  std::string normalAttackAni = "Velra_dush.vsa";
  double accumTime = 0;
  double BulletTimeTickTime = 0;
  engine::Handle<engine::GameObject> effect_dush;
  int attackType = 0;  // 0 ordinary, 1 rescue
  engine::Handle<engine::GameObject> rabbit;
  engine::Handle<engine::GameObject> itemEffect;
};

// The death: its entry by reason, an obstacle death's save-me window in
// slow motion, and the end screen one game second after the entry.
class Actor_DieState : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Exit() override;
  std::string aniName = "velra_blowfly.vsa";
  double accumTime = 0;
  double bulletTime = 3;
  double accumBulletTime = 0;
  double dieAniLastTime = 0;
  bool enableShowObjectiveUI = false;
  bool enableShowDailyTaskUI = false;
  bool dailyTaskIsFinished = true;
  // The reason read at entry: a later write (a repeated time-out) changes
  // nothing that this death does.
  int reason = 0;
  bool teachingResetAsked = false;
};

class Actor_BirdFlyState : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Exit() override;
  void Destroy() override;
  void SetFlyAnimEvent();
  std::string aniName = "Velra_driveswan.vsa";
  int step = 0;  // 0 climbing, 1 cruising
  double height = 0;
  double upTime = 0.5;
  double upSpeed = 0;
  double upTimer = 0;
  double startX = 0;
  engine::Handle<engine::GameObject> swan;
  engine::Handle<engine::GameObject> trail;
  // Both indices start at -1, so an unset bone is not mistaken for bone 0.
  int swanBone1 = -1;
  int swanBone2 = -1;
  double orig_collider_size = 0.5;
};

class Actor_SpawnState : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Exit() override;
  std::string aniName = "velra_falldown.vsa";
};

// The one state with a declared constructor: its aniName has no default here, so it is empty
// unless the constructor fills it.
class Actor_SuperJumpState : public ActorState {
 public:
  Actor_SuperJumpState();
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Exit() override;
  void Destroy() override;
  std::string aniName;
  engine::Handle<engine::GameObject> rabbit;
  double camerafollowFactorY = 0;
  double cameradistY = 0;
  engine::Handle<engine::GameObject> itemEffect;
};

// Starts with the clip of Actor_JumpState2, yet it is a separate state that name checks for the
// second jump do not match.
class Actor_DreamJumpState : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  std::string aniName = "Velra_2jump_jump.vsa";
};

// Has no data members of its own, so nothing is carried here from one visit to the next.
class Actor_DreamDropState : public ActorState {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
};
