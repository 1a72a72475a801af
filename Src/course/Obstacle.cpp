/*
 * Lays obstacles ahead of the runner, runs their behaviour and removes them once passed. The
 * manager rolls whether to make one and of which type, builds it from its catalogue row, sizes and
 * places it, then queues it for ticking. Bats, soldiers and dandelions act through state machines
 * that move the obstacle, and its collider with it, while thorns have no states. The queue is the
 * shared record of live obstacles, and whoever removes one takes it out of the queue before
 * destroying it.
 */
#include "course/Obstacle.h"

#include <cmath>

#include "course/Coin.h"
#include "course/Object.h"
#include "course/ObstacleConfig.h"
#include "course/Platform.h"
#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "ui/UIManager.h"

namespace {

constexpr const char* kBatWarningEffect = "effect/velra/eff_o_bat4.ded";
constexpr const char* kSoldierStrikeEffect = "effect/velra/eff_o_soldier_2.ded";
constexpr const char* kDandelionEffect = "effect/velra/eff_item_dandelion.ded";
constexpr std::uint32_t kForever = engine::kRepeatForever;

const std::vector<int>& RowInForce(const StagedTable& table, const char* name) {
  return Config.GetProbTableByCondition(0, table, name);
}

// Null while there is no game scene, so callers must test it.
ObstacleManager* Manager() { return g_gameScene ? g_gameScene->obstacleManager.get() : nullptr; }

// Attaches the row's skinned mesh once (idle states are entered again and
// again) and plays a sequence on it.
void ShowSkinned(Obstacle* o, int type, const std::string& sequence, std::uint32_t repeat) {
  if (!o || !o->skinAnimComp) return;
  const std::string& res = Object.Obstacle[type].res;
  // Compared by path: a soldier goes back and forth between idle and attack, and attaching at each
  // entry would pile up copies of the same mesh.
  bool attached = false;
  for (int i = 0; i < o->skinAnimComp->MeshCount(); ++i)
    if (const engine::SkinnedMeshPart* part = o->skinAnimComp->Mesh(i); part && part->path == res) attached = true;
  if (!attached) o->skinAnimComp->AttachMesh(res);
  o->skinAnimComp->PlaySequence(sequence, repeat);
}

// A looping particle that follows the obstacle, attached at an offset.
engine::Handle<engine::GameObject> AttachLoopingEffect(engine::GameObject* owner, const char* path,
                                                       engine::Vec3 offset) {
  engine::Handle<engine::GameObject> fx = engine::LoadEffect(path);
  engine::ParticleEffect* p = engine::EffectOf(fx);
  // Without a particle or an owner the object comes back unattached and not playing. The caller
  // keeps the handle either way and has to destroy it.
  if (!p || !owner) return fx;
  p->SetLoopCount(kForever);
  p->SetFollow(engine::Follow::Always);
  owner->AttachChild(fx.get());
  fx->SetLocalTranslation(offset);
  p->Play();
  return fx;
}

// A missing entry of the record's list counts as shown, so that a short
// list never raises the same tip again and again.
bool ObstacleTipShown(int type) {
  // With no player record every tip counts as shown. A false result therefore also proves that the
  // record exists and that the type is in range, which the manager's tick relies on when it writes
  // the flag.
  if (!g_playinfo) return true;
  const auto& flags = g_playinfo->ObstacleTipsFlag;
  if (type < 1 || type > static_cast<int>(flags.size())) return true;
  return flags[static_cast<std::size_t>(type - 1)];
}

// The soldiers ride their platform's landing dip.
void StandOnPlatform(Obstacle* o) {
  if (!o) return;
  // The height comes from the platform's current world position, not from yPos, which keeps the
  // value set at placement. If the platform is gone the soldier stays where it was.
  if (Platform* p = o->curPlatform.get()) o->Move(o->xPos, pickup::WorldPos(p).y, -0.8);
}

}  // namespace

// ---------------------------------------------------------------- Obstacle

void RegisterObstacleStates() {
  // The names must match the strings used in AddState and AddTransition, as states are looked up
  // by name.
  engine::RegisterStateClass<Bat_IdleState>("Bat_IdleState");
  engine::RegisterStateClass<Bat_TriggerState>("Bat_TriggerState");
  engine::RegisterStateClass<Bat_FinishState>("Bat_FinishState");
  engine::RegisterStateClass<ChessRook_IdleState>("ChessRook_IdleState");
  engine::RegisterStateClass<ChessRook_AttackState>("ChessRook_AttackState");
  engine::RegisterStateClass<ChessSoldier_IdleState>("ChessSoldier_IdleState");
  engine::RegisterStateClass<ChessSoldier_AttackState>("ChessSoldier_AttackState");
  engine::RegisterStateClass<Dandelion_IdleState>("Dandelion_IdleState");
}

engine::Handle<Obstacle> CreateObstacle(const ObstacleRow& row) {
  // One name stands for all of them, since they are registered together.
  if (!engine::IsStateClassRegistered("Dandelion_IdleState")) RegisterObstacleStates();
  return engine::SpawnNew<Obstacle>([&row](Obstacle& o) {
    o.SetName(row.name);
    o.name = row.name;
    o.Type = row.Type;
    o.attackEffectName = row.effect1;
    o.destroyEffectName = row.effect2;
    o.DoubleExpEffect = row.DoubleExpEffect;
    o.BehitObstacle = row.BehitObstacle;
    o.BrokenObstacle = row.BrokenObstacle;
    // The collider has no size yet. Place derives it from the mesh bounds, and AddObstacle enables
    // it after that.
    o.collider = AddBoxCollider(&o);
    if (BoxCollider* c = o.collider.get()) c->objType = OBSTACLE;
    // The first state's Enter attaches the skinned mesh, so its bounds are
    // there as soon as the obstacle is made.
    switch (row.Type) {
      case 1:
        o.mesh = o.AddComponent<engine::StaticMesh>();
        o.mesh->Load(row.res);
        break;
      case 2:
        o.skinAnimComp = o.AddComponent<engine::SkinnedModel>();
        o.States().AddState("Bat_IdleState");
        o.States().AddState("Bat_TriggerState");
        o.States().AddState("Bat_FinishState");
        o.SetScale(0.7);
        break;
      case 3:
        o.skinAnimComp = o.AddComponent<engine::SkinnedModel>();
        o.States().AddState("ChessRook_IdleState");
        o.States().AddState("ChessRook_AttackState");
        o.SetScale(1.5);
        break;
      case 4:
        o.skinAnimComp = o.AddComponent<engine::SkinnedModel>();
        o.States().AddState("ChessSoldier_IdleState");
        o.States().AddState("ChessSoldier_AttackState");
        o.SetScale(1.5);
        break;
      case 5:
        o.skinAnimComp = o.AddComponent<engine::SkinnedModel>();
        o.States().AddState("Dandelion_IdleState");
        o.SetScale(1.5);
        break;
      default:
        break;
    }
  });
}

// Sets the node and then refreshes the collider from it, in that order. xPos and yPos are not
// written here, so a caller that wants them to agree must update them itself.
void Obstacle::Move(double x, double y, double z) {
  SetLocalTranslation({x, y, z});
  pickup::UpdateCollider(collider.get());
}

void Obstacle::Tick() {
  // Testing a point one unit to the right keeps the obstacle until that point too has left the
  // screen.
  if (pickup::LeftOfScreen(pickup::WorldPos(this).x + 1)) {
    if (ObstacleManager* m = Manager()) {
      // Out of the queue first, then destroyed. The return below keeps the rest of the tick from
      // drawing an obstacle that was just removed.
      EraseItem(m->obstacleQueue, static_cast<engine::GameObject*>(this));
      m->RemoveObstacle(this);
    }
    return;
  }
  // Skinned obstacles are drawn by their own tick; the thorns' static mesh
  // is drawn with the scene.
  if (skinAnimComp && visible) engine::DefaultRenderView().DrawObject(Self());
}

// ---------------------------------------------------------------- ObstacleManager

void ObstacleManager::Create() {
  RegisterObstacleStates();
  obstacleQueue.clear();
}

void ObstacleManager::Destroy() {
  for (const auto& h : obstacleQueue) {
    if (Obstacle* o = h.get()) {
      DetachChild(o);
      engine::DestroyObject(o);
    }
  }
  obstacleQueue.clear();
}

void ObstacleManager::RemoveObstacle(engine::GameObject* obj) {
  auto* o = dynamic_cast<Obstacle*>(obj);
  // The cast gives null for a null pointer or another class, and the alive test makes a second
  // removal do nothing. The queue is not touched here.
  if (!o || !o->IsAlive()) return;
  DetachChild(o);
  if (BoxCollider* c = o->collider.get()) c->Enable(false);
  engine::DestroyObject(o);
}

void ObstacleManager::RemoveAllObstacle() {
  while (!obstacleQueue.empty()) {
    // The handle is copied before the pop, since the queue's own entry is gone by the time the
    // obstacle is removed.
    engine::Handle<Obstacle> last = obstacleQueue.back();
    obstacleQueue.pop_back();
    RemoveObstacle(last.get());
  }
}

void ObstacleManager::Tick() {
  pickup::ScreenTestScope screen;
  Actor* a = pickup::Runner();
  // Tips are for classic mode only, outside the tutorial and bird flight. The flag spares the scan
  // once every type's tip has been shown.
  if (hasNewObstacle && a && !pickup::TutorialRunning() && !a->IsInState("Actor_BirdFlyState") &&
      pickup::PlayMode() == 1) {
    for (const auto& h : obstacleQueue) {
      Obstacle* o = h.get();
      if (!o) continue;
      BoxCollider* c = o->collider.get();
      if (!c) continue;
      const double dx = c->center.x - a->xPos;
      const double dy = c->center.y - a->yPos;
      // The squared distance is compared, so the setting is a squared length: a value of 25 would
      // reach 5 units. Obstacles level with or behind the runner are skipped.
      if (!(dx > 0) || !(dx * dx + dy * dy < Config.NewGoodsAlertDistance)) continue;
      // Only the first obstacle in reach is looked at this frame.
      if (!ObstacleTipShown(o->Type)) {
        // The flag is set and saved before the tip is raised, so the same type does not raise it
        // again on a later frame.
        g_playinfo->ObstacleTipsFlag[static_cast<std::size_t>(o->Type - 1)] = true;
        SavePlayerInfo();
        // The tip points at the top of the collider, as size holds half extents. Obstacle types 1
        // to 5 use tip numbers 7 to 11.
        UIManager.SetTipsPause(pickup::ScreenPoint(c->center.x, c->center.y + c->size.y), o->Type + 6);
      }
      break;
    }
    hasNewObstacle = false;
    for (int type = 1; type <= 5; ++type)
      if (!ObstacleTipShown(type)) hasNewObstacle = true;
  }
  // Ticks run over a copy because an obstacle that has left the screen erases itself from the real
  // queue, which would upset a loop over it.
  const auto snapshot = obstacleQueue;
  for (const auto& h : snapshot) pickup::TickEntry(h.get());
}

void ObstacleManager::AddObstacle() {
  const ObstacleConfigTable& t = ObstacleTablesForMode(pickup::PlayMode());
  // A roll of 1 makes an obstacle and any other result ends the attempt. This also holds in the
  // tutorial, where only the type is fixed.
  if (pickup::Roll(RowInForce(t.genProbTable, "genProbTable")) != 1) return;
  int type = pickup::TutorialRunning() ? 1 : pickup::Roll(RowInForce(t.obstacleProbTable, "obstacleProbTable"));
  // An out-of-range roll falls back to thorns, so the catalogue lookup below gets a real row.
  if (type < 1 || type > 5) type = 1;
  const double x0 = pickup::SpawnX();
  const engine::Handle<Platform> p = pickup::PlatformUnderExact(x0);
  // Soldiers need a platform to stand on.
  if (!p) {
    // Type 3 becomes thorns and type 4 a dandelion. The other types may hang over a gap, with
    // their height measured from 0.
    if (type == 3) type = 1;
    if (type == 4) type = 5;
  }
  engine::Handle<Obstacle> o = CreateObstacle(Object.Obstacle[type]);
  if (!o) return;
  obstacleQueue.push_back(o);
  o->xPos = x0;
  o->curPlatform = p;
  // Place needs the mesh bounds, so it follows creation. It may also shift xPos, which is why
  // later steps read o->xPos and not x0.
  Place(*o, p, x0);
  AttachChild(o.get());
  if (BoxCollider* c = o->collider.get()) c->Enable(true);
  // Place only writes xPos and yPos; this call carries them to the node and the collider. The bat
  // flies at depth 1, and soldiers go to -0.8 on their first idle tick.
  o->Move(o->xPos, o->yPos, type == 2 ? 1 : 0);
}

// Fits the collider to the mesh and works out xPos and yPos without moving the node. The caller
// must have set xPos already, as only the soldiers get a new one here.
void ObstacleManager::Place(Obstacle& o, const engine::Handle<Platform>& p, double x0) {
  const engine::assets::Bounds b = o.mesh ? o.mesh->LocalBounds()
                                   : o.skinAnimComp ? o.skinAnimComp->LocalBounds()
                                                    : engine::assets::Bounds{};
  // Factors on the half extents: bounds 2 wide give 2 / 2 * 0.5 = 0.5, a collider covering the
  // middle half of the thorns. The node's scale is not multiplied in here.
  double fx = 0.5, fy = 0.9;  // thorns and the bat
  if (o.Type == 3 || o.Type == 4) {
    fx = 0.8;
    fy = 1.2;
  } else if (o.Type == 5) {
    fx = 0.9;
    fy = 1.0;
  }
  if (BoxCollider* c = o.collider.get()) {
    c->offset = {(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2};
    c->size = {std::fabs(b.max.x - b.min.x) / 2 * fx, std::fabs(b.max.y - b.min.y) / 2 * fy};
  }
  const double base = p ? p->yPos : 0.0;
  switch (o.Type) {
    case 1: {
      double h = 1;
      if (!pickup::TutorialRunning()) {
        // A roll n gives (n + 1) / 2, so 1 is a height of 1 and 3 is a height of 2. A roll of 4
        // gives 2.5, which is raised to 2.8. The classic height table serves every play mode.
        h = (pickup::Roll(RowInForce(ClassicObstacleConfig.heightProbTable, "heightProbTable")) + 1) * 0.5;
        if (h >= 2.5 && h < 2.8) h = 2.8;
      }
      o.yPos = base + h;
      break;
    }
    case 2:
      o.yPos = base + Object.Obstacle[2].initYPos;
      break;
    case 3:
    case 4: {
      o.yPos = base;
      o.xPos = x0 - 1;
      if (const Platform* pf = p.get()) {
        // Keeps the soldier's feet on the platform. With x0 = 10 he starts at 9; bounds from -1 to
        // 1 span 7.8 to 10.2, so a platform ending at 10 pulls him back to 8.8. The right edge is
        // tested first and wins when both sides stick out.
        const double spanLeft = b.min.x * 1.2 + o.xPos;
        const double spanRight = b.max.x * 1.2 + o.xPos;
        const double left = pf->GetWorldTranslation().x;
        const double right = left + pf->length;
        if (spanRight > right) {
          o.xPos -= spanRight - right;
        } else if (spanLeft < left) {
          o.xPos += left - spanLeft;
        }
      }
      break;
    }
    case 5: {
      // Same height formula as the thorns, but always from the time mode table and without the
      // lift at 2.5.
      const double h =
          (pickup::Roll(RowInForce(TimeModeObstacleConfig.heightProbTable, "heightProbTable")) + 1) * 0.5;
      o.yPos = base + h;
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------- the bat

void Bat_IdleState::Create() { AddTransition("Triggered", "Bat_TriggerState"); }

void Bat_IdleState::Enter(const std::any&) {
  auto* o = OwnerAs<Obstacle>();
  if (!o) return;
  ShowSkinned(o, 2, Object.Obstacle[2].ani, kForever);
  // The warning particle is attached on the first entry only, so entering again cannot add a
  // second one.
  if (firstEntry) {
    firstEntry = false;
    warning = AttachLoopingEffect(o, kBatWarningEffect, {-0.5, -1, 0});
  }
}

void Bat_IdleState::Tick() {
  auto* o = OwnerAs<Obstacle>();
  Actor* a = pickup::Runner();
  if (!o || !a) return;
  // Only the horizontal gap counts, on either side of the bat. The radius is read from the
  // catalogue on each tick.
  if (std::fabs(a->xPos - o->xPos) < Object.Obstacle[2].visionRadius && Machine())
    Machine()->SendCommand("Triggered");
}

void Bat_IdleState::Exit() {
  // Leaving the state only stops the particle; the object itself lives until the state is
  // destroyed.
  if (engine::ParticleEffect* p = engine::EffectOf(warning)) p->Stop();
}

void Bat_IdleState::Destroy() { engine::DestroyObject(warning); }

void Bat_TriggerState::Create() { AddTransition("Stop", "Bat_FinishState"); }

void Bat_TriggerState::Enter(const std::any&) {
  const ObstacleRow& row = Object.Obstacle[2];
  const int i = pickup::Roll(row.targetProb);
  // The roll is 1-based. An index outside the list leaves a drop of 0, which ends the dive on its
  // first tick.
  remaining = (i >= 1 && i <= static_cast<int>(row.targetDist.size())) ? row.targetDist[static_cast<std::size_t>(i - 1)]
                                                                        : 0.0;
  fallSpeed = row.flySpeed;
  xa = row.xa;
  xSpeed = 0;
  PlaySoundEffect(row.flysound);
}

void Bat_TriggerState::Tick() {
  auto* o = OwnerAs<Obstacle>();
  if (!o) return;
  const double dt = g_deltaTime;
  // The drop left and the height shrink by the same step. At speed 15 a drop of 3 takes 0.2 s and
  // takes a bat laid 4 above its base down to about 1. The last step is not clamped, so it can end
  // slightly lower.
  remaining -= fallSpeed * dt;
  o->yPos -= fallSpeed * dt;
  // Constant acceleration to the left: the position uses the speed from before this frame, so
  // xSpeed must be updated afterwards. With xa = 50, a dive of 0.2 s covers 0.5 * 50 * 0.04 = 1
  // unit, whatever the frame rate.
  o->xPos -= xSpeed * dt + 0.5 * xa * dt * dt;
  xSpeed += xa * dt;
  o->Move(o->xPos, o->yPos, o->GetLocalTranslation().z);
  if (remaining <= 0 && Machine()) Machine()->SendCommand("Stop");
}

// ---------------------------------------------------------------- the soldiers

void SoldierIdleState::Create() { AddTransition("Attack", type == 3 ? "ChessRook_AttackState" : "ChessSoldier_AttackState"); }

void SoldierIdleState::Enter(const std::any&) {
  ShowSkinned(OwnerAs<Obstacle>(), type, Object.Obstacle[type].IdelAni, kForever);
  // Without restartTimer the timer keeps its value, so once it has passed 1 every return to idle
  // attacks again on the next tick.
  if (restartTimer) timer = 0;
}

void SoldierIdleState::Tick() {
  auto* o = OwnerAs<Obstacle>();
  if (!o) return;
  timer += g_deltaTime;
  if (timer > 1 && Machine()) Machine()->SendCommand("Attack");
  // Done in both the idle and the attack tick, so the soldier follows the platform without a break
  // when the state changes.
  StandOnPlatform(o);
}

void SoldierAttackState::Create() { AddTransition("Idle", type == 3 ? "ChessRook_IdleState" : "ChessSoldier_IdleState"); }

void SoldierAttackState::Enter(const std::any&) {
  auto* o = OwnerAs<Obstacle>();
  if (!o) return;
  // Played once, not looped, because the tick waits for the sequence to stop before going back to
  // idle.
  ShowSkinned(o, type, Object.Obstacle[type].AttackAni, 1);
  const engine::Vec3 at = o->GetWorldTranslation();
  engine::LaunchEffect(kSoldierStrikeEffect, {at.x - 0.5, at.y + 0.5, at.z});
}

void SoldierAttackState::Tick() {
  auto* o = OwnerAs<Obstacle>();
  if (!o) return;
  // A soldier without a skinned model counts as finished, so it cannot get stuck in the attack.
  if ((!o->skinAnimComp || o->skinAnimComp->IsStopped()) && Machine()) Machine()->SendCommand("Idle");
  StandOnPlatform(o);
}

// ---------------------------------------------------------------- the dandelion

void Dandelion_IdleState::Create() { particle = AttachLoopingEffect(Owner(), kDandelionEffect, {0, 0, 0}); }

// The particle is made when the state is created, so entering only has to show the mesh and its
// idle loop.
void Dandelion_IdleState::Enter(const std::any&) {
  ShowSkinned(OwnerAs<Obstacle>(), type, Object.Obstacle[type].IdelAni, kForever);
}

void Dandelion_IdleState::Tick() {
  auto* o = OwnerAs<Obstacle>();
  if (!o) return;
  const double dt = g_deltaTime;
  // Here a gathers frame time, and the sway moves only once more than 0.0167 s has built up, so a
  // high frame rate does not speed it up.
  if (a > 0.0167) {
    // t runs at half speed, so the sine repeats about every 2.5 s. Each value is a step added to
    // the current position, at most 0.01 up or down and twice that sideways. xPos and yPos stay at
    // the placed values.
    const double s = std::sin(5 * t) * 0.01;
    engine::Vec3 p = o->GetLocalTranslation();
    p.y += s;
    p.x += 2 * s;
    o->Move(p.x, p.y, p.z);
    a = 0;
  }
  t += 0.5 * dt;
  a += dt;
}

// The state made the particle, so the state destroys it.
void Dandelion_IdleState::Destroy() { engine::DestroyObject(particle); }
