/*
 * Spawns the course's stars, spins them and takes them away once passed. AddStar rolls whether to
 * spawn, the colour and the height, then places the star at the spawn point and queues it. Each
 * frame the manager ticks the queue; a star left of the screen takes itself out of the queue and
 * then has the manager destroy it. RemoveStar doesn't touch the queue, so its callers must dequeue
 * the star first.
 */
#include "course/Star.h"

#include "course/Coin.h"
#include "course/Object.h"
#include "course/Platform.h"
#include "course/StarConfig.h"
#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "ui/UIManager.h"

namespace {

const std::vector<int>& RowInForce(const StagedTable& table, const char* name) {
  return Config.GetProbTableByCondition(0, table, name);
}

StarManager* Manager() { return g_gameScene ? g_gameScene->starManager.get() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- Star

engine::Handle<Star> CreateStar(const StarRow& row) {
  return engine::SpawnNew<Star>([&row](Star& star) {
    star.SetName(row.name);
    engine::Handle<engine::GameObject> fx = engine::LoadEffect(row.effect1);
    if (engine::ParticleEffect* p = engine::EffectOf(fx)) {
      p->SetLoopCount(100000);
      p->Play();
      star.AttachChild(fx.get());
      star.effect = fx;
    }
    if (SphereCollider* col = AddSphereCollider(&star).get()) {
      col->radius = 0.5;
      col->objType = STAR;
    }
    star.AddComponent<engine::StaticMesh>()->Load(row.res);
  });
}

// Picks up the SphereCollider found among the star's children; a handle already set is kept.
void Star::Create() {
  if (collider) return;
  for (engine::GameObject* child : Children()) {
    if (auto* c = dynamic_cast<SphereCollider*>(child)) {
      collider = c->Self<SphereCollider>();
      return;
    }
  }
}

void Star::Move(double x, double y, double z) {
  SetLocalTranslation({x, y, z});
  if (SphereCollider* c = collider.get()) c->Tick();
}

void Star::Tick() {
  if (pickup::LeftOfScreen(GetLocalTranslation().x + 1)) {
    if (StarManager* m = Manager()) {
      EraseItem(m->starQueue, static_cast<engine::GameObject*>(this));
      m->RemoveStar(this);
    }
    // The star has been handed over for destruction, so the spin below must not run.
    return;
  }
  curRotateAngle += -100 * g_deltaTime;
  SetLocalRotation({curRotateAngle, 0, 0});
}

const std::string& Star::GetFlashEffectName() const { return Object.Star[color].effect2; }

void Star::Polaring(const Actor* actor) {
  if (!actor) return;
  engine::Vec3 to;
  if (pickup::PullTowardRunner(*actor, pickup::WorldPos(this), to)) {
    // The pull gives a world position, but the star is placed relative to its parent, so the
    // parent's position is subtracted.
    const engine::Vec3 origin = pickup::WorldPos(Parent());
    SetLocalTranslation({to.x - origin.x, to.y - origin.y, 0});
    pickup::UpdateCollider(collider.get());
  }
}

// ---------------------------------------------------------------- StarManager

void StarManager::Tick() {
  pickup::ScreenTestScope screen;
  Actor* a = pickup::Runner();
  if (g_playinfo && g_playinfo->StarTipsFlag && a) {
    for (const auto& h : starQueue) {
      Star* star = h.get();
      if (!star) continue;
      SphereCollider* c = star->collider.get();
      if (!c) continue;
      const double dx = c->center.x - a->xPos;
      const double dy = c->center.y - a->yPos;
      // Only stars ahead of the runner count. The distance is compared squared, so
      // Config.NewGoodsAlertDistance acts in squared units: a star 3 ahead and 4 up needs it to be
      // above 25.
      if (!(dx > 0) || !(dx * dx + dy * dy < Config.NewGoodsAlertDistance)) continue;
      // Cleared and saved at once, so the tip comes up for one star and not again each frame.
      g_playinfo->StarTipsFlag = false;
      SavePlayerInfo();
      UIManager.SetTipsPause(pickup::ScreenPoint(c->center.x, c->center.y + c->radius), 13);
      break;
    }
  }
  // Stars can erase themselves from starQueue while ticking, so the loop needs its own copy.
  const auto snapshot = starQueue;
  for (const auto& h : snapshot) pickup::TickEntry(h.get());
}

void StarManager::Destroy() {
  DestroyObjectList(this, starQueue);
  starQueue.clear();
}

void StarManager::RemoveStar(engine::GameObject* obj) {
  auto* star = dynamic_cast<Star*>(obj);
  if (!star || !star->IsAlive()) return;
  DetachChild(star);
  if (SphereCollider* c = star->collider.get()) c->Enable(false);
  engine::DestroyObject(star->effect);
  engine::DestroyObject(star);
}

void StarManager::RemoveAllStars() {
  while (!starQueue.empty()) {
    engine::Handle<Star> last = starQueue.back();
    starQueue.pop_back();
    RemoveStar(last.get());
  }
}

void StarManager::AddStar() {
  const StarConfigTable& t = StarTablesForMode(pickup::PlayMode());
  if (pickup::Roll(RowInForce(t.genProbTable, "genProbTable")) != 1) return;
  int colour = pickup::Roll(RowInForce(t.starProbTable, "starProbTable"));
  // A roll outside the three colours falls back to colour 1.
  if (colour < 1 || colour > 3) colour = 1;
  engine::Handle<Star> star = CreateStar(Object.Star[colour]);
  if (!star) return;
  star->color = colour;
  starQueue.push_back(star);
  const int h = pickup::Roll(RowInForce(t.heightProbTable, "heightProbTable"));
  const double x0 = pickup::SpawnX();
  const engine::Handle<Platform> p = pickup::PlatformUnder(x0);
  // The rolled index is the height itself, above the platform's resting height, or above 0 over a
  // gap: index 3 over a platform at 0.5 gives 3.5.
  star->Move(x0, (p ? p->yPos : 0.0) + h, 0);
  if (SphereCollider* c = star->collider.get()) c->Enable(true);
  AttachChild(star.get());
  if (SphereCollider* c = star->collider.get()) c->Tick();
}
