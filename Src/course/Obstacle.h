#pragma once
// Obstacles in the runner's way: thorns (1), a bat that swoops at her (2),
// an axe soldier (3) and a spearman (4) that strike again and again from
// their platform, and a drifting dandelion (5). One is placed at a time just
// beyond the right edge of the screen; each runs its own small state
// machine; the manager raises a pause tip the first time the player meets
// each kind in classic mode.
#include <engine/engine.h>

#include <string>
#include <vector>

#include "loop/CollisionComponent.h"

class Platform;
struct ObstacleRow;

class Obstacle : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "Obstacle";

  void Create() override {}
  // Removal once passed on the left, else the skinned mesh is drawn.
  void Tick() override;
  void Destroy() override {}

  // Sets the local position; the collider follows at once.
  void Move(double x, double y, double z);

  // Copied from the catalogue row.
  std::string name;
  int Type = 0;
  std::string attackEffectName;   // the row's effect1
  std::string destroyEffectName;  // the row's effect2
  std::string DoubleExpEffect;
  std::string BehitObstacle;
  std::string BrokenObstacle;

  double xPos = 0;
  double yPos = 0;
  engine::Handle<Platform> curPlatform;  // under the placement point, or none
  bool visible = true;                   // a skinned obstacle is drawn only while true
  engine::Handle<BoxCollider> collider;
  engine::StaticMesh* mesh = nullptr;          // thorns
  engine::SkinnedModel* skinAnimComp = nullptr;  // the others
};

// An obstacle of a catalogue row with its collider (disabled), mesh and
// states: not placed, queued nor attached.
engine::Handle<Obstacle> CreateObstacle(const ObstacleRow& row);

class ObstacleManager : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "ObstacleManager";

  void Create() override;
  // First-sight tips, then the obstacles' own ticks.
  void Tick() override;
  // Removes every queued obstacle and empties the queue.
  void Destroy() override;

  // One staged spawn.
  void AddObstacle();
  // Detaches, disables and destroys an obstacle (callers take it out of the
  // queue first). Nothing given, nothing done.
  void RemoveObstacle(engine::GameObject* obstacle);
  void RemoveAllObstacle();

  std::vector<engine::Handle<Obstacle>> obstacleQueue;
  bool hasNewObstacle = true;

 private:
  void Place(Obstacle& o, const engine::Handle<Platform>& p, double x0);
};

void RegisterObstacleStates();

// ---- the bat
class Bat_IdleState : public engine::State {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Exit() override;
  void Destroy() override;
  bool firstEntry = true;
  engine::Handle<engine::GameObject> warning;
};

class Bat_TriggerState : public engine::State {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  double remaining = 0;  // drop still to go
  double fallSpeed = 0;
  double xa = 0;
  double xSpeed = 0;
};

class Bat_FinishState : public engine::State {};

// ---- the two soldiers: an idle stand and a strike
class SoldierIdleState : public engine::State {
 public:
  explicit SoldierIdleState(int type, bool restartTimer) : type(type), restartTimer(restartTimer) {}
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  const int type;
  const bool restartTimer;  // the spearman waits anew on every entry
  double timer = 0;
};

class SoldierAttackState : public engine::State {
 public:
  explicit SoldierAttackState(int type) : type(type) {}
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  const int type;
};

// The axe soldier (type 3).
class ChessRook_IdleState : public SoldierIdleState {
 public:
  ChessRook_IdleState() : SoldierIdleState(3, false) {}
};
class ChessRook_AttackState : public SoldierAttackState {
 public:
  ChessRook_AttackState() : SoldierAttackState(3) {}
};
// The spearman (type 4).
class ChessSoldier_IdleState : public SoldierIdleState {
 public:
  ChessSoldier_IdleState() : SoldierIdleState(4, true) {}
};
class ChessSoldier_AttackState : public SoldierAttackState {
 public:
  ChessSoldier_AttackState() : SoldierAttackState(4) {}
};

// ---- the dandelion
class Dandelion_IdleState : public engine::State {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Destroy() override;
  const int type = 5;
  double t = 0;  // phase, radians
  double a = 0;  // seconds since the last nudge
  engine::Handle<engine::GameObject> particle;
};
