/*
 * Lays coins ahead of the runner, moves them under the magnet and removes them, and supplies the
 * pickup helpers for spawn position, platform lookup, screen tests and collider updates. A spawn
 * call rolls against the staged tables, builds a coin or a set of coins and appends it to the
 * manager's queue. Each manager tick first drops what has left the screen, then ticks a copy of
 * the queue, and a set does the same for its own coins. A coin's parent handle names the queue
 * that holds it, so removal has to go through that owner. Colliders do not follow by themselves:
 * after a move or a change of parent their centre must be brought up to date.
 */
#include "course/Coin.h"

#include <cmath>

#include "course/CoinConfig.h"
#include "course/Object.h"
#include "course/Platform.h"
#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"

// ---------------------------------------------------------------- shared

namespace pickup {

namespace {
MainCamera* Camera() { return g_gameScene ? g_gameScene->getCamera().get() : nullptr; }
}  // namespace

// Without a camera the eye counts as 0, so the result is 10.
double SpawnX() {
  MainCamera* cam = Camera();
  return (cam ? cam->GetEyePos().x : 0.0) + 10;
}

// Without a platform manager the handle is empty, which the callers take as a gap.
engine::Handle<Platform> PlatformUnder(double x) {
  PlatformManager* pm = g_gameScene ? g_gameScene->GetPlatformManager().get() : nullptr;
  return pm ? pm->getItemByXPos(x) : engine::Handle<Platform>();
}

engine::Handle<Platform> PlatformUnderExact(double x) {
  PlatformManager* pm = g_gameScene ? g_gameScene->GetPlatformManager().get() : nullptr;
  return pm ? pm->getItemByXPos2(x) : engine::Handle<Platform>();
}

namespace {
// The camera's combined transform, built once for a manager's tick. The
// projection repeats the camera's own arithmetic term by term, so a point
// lands on the same pixel either way.
struct ScreenTest {
  bool active = false;
  engine::Mat4 m;
  double width = 0;
};
ScreenTest& Active() {
  static ScreenTest t;
  return t;
}
double ProjectX(const ScreenTest& t, engine::Vec3 world) {
  // The matrix is indexed column first. Only the rows for x and w are worked out, as the test
  // needs no height or depth.
  const auto& m = t.m.m;
  const double x = m[0][0] * world.x + m[1][0] * world.y + m[2][0] * world.z + m[3][0];
  double w = m[0][3] * world.x + m[1][3] * world.y + m[2][3] * world.z + m[3][3];
  // Keeps the division below defined for a point in the camera's own plane.
  if (w == 0) w = 1e-12;
  const double nx = x / w;
  // Maps -1..1 to 0..width: nx = -0.5 on a width of 800 gives 0.25 * 800 = 200.
  return (nx + 1) * 0.5 * t.width;
}
}  // namespace

ScreenTestScope::ScreenTestScope() {
  ScreenTest& t = Active();
  if (t.active) return;  // an outer scope already holds it
  MainCamera* cam = Camera();
  engine::Camera* c = cam ? cam->GetCameraComponent() : nullptr;
  // The shared transform stays inactive here, and LeftOfScreen asks the camera itself for each
  // test.
  if (!c) return;
  // The transform is fixed until the scope ends, so the camera must not move while a manager ticks
  // its entries.
  t.m = c->Projection() * c->View();
  t.width = engine::DefaultRenderView().GetViewport().width;
  t.active = true;
  owner_ = true;
}

ScreenTestScope::~ScreenTestScope() {
  // A nested scope leaves the flag alone; clearing it there would end sharing for the rest of the
  // outer tick.
  if (owner_) Active().active = false;
}

bool LeftOfScreen(double x) {
  const ScreenTest& t = Active();
  if (t.active) return ProjectX(t, {x, 0, 0}) < 0;
  MainCamera* cam = Camera();
  // With no camera nothing counts as off screen, so nothing is removed.
  if (!cam) return false;
  return cam->ProjectToScreen({x, 0, 0}).x < 0;
}

engine::Vec3 WorldPos(const engine::GameObject* o) {
  if (!o) return {};
  // Each parent turns the child's offset a into R S a + t: exactly a + t for
  // a plain offset, and exactly t for a child at its origin.
  engine::Vec3 acc = o->GetLocalTranslation();
  int guard = 0;
  // The count ends the walk after 256 parents, even if the chain should loop.
  for (const engine::GameObject* p = o->Parent(); p && guard++ < 256; p = p->Parent()) {
    const engine::Vec3 t = p->GetLocalTranslation();
    // Rotation and scale cannot move a point at the origin. A collider at (0, 0, 0) under a
    // spinning coin at (3, 1, 0) therefore takes the coin's position, without any matrix.
    if (acc.x == 0 && acc.y == 0 && acc.z == 0) {
      acc = t;
    } else if (p->GetLocalRotation() == engine::Vec3{} && p->GetLocalScale() == engine::Vec3{1, 1, 1}) {
      acc = {acc.x + t.x, acc.y + t.y, acc.z + t.z};
    } else {
      // A turned or scaled parent with a non-zero offset needs the full matrices, so the partial
      // sum is dropped.
      return o->GetWorldTranslation();
    }
  }
  return acc;
}

void UpdateCollider(Collider* c) {
  if (!c) return;
  const engine::Vec3 p = WorldPos(c);
  c->center = {p.x + c->offset.x, p.y + c->offset.y};
}

engine::Vec2 ScreenPoint(double x, double y) {
  MainCamera* cam = Camera();
  if (!cam) return {};
  const engine::Vec3 p = cam->ProjectToScreen({x, y, 0});
  return {p.x, p.y};
}

Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }

bool TutorialRunning() { return g_playinfo && g_playinfo->teachingMode; }

int PlayMode() { return g_gameScene ? g_gameScene->gameMode : 1; }

// The result is a 1-based entry number, which callers use directly as a yes/no answer, a kind or a
// height.
int Roll(const std::vector<int>& weights) { return Roulette(engine::random::Roll(), weights); }

bool PullTowardRunner(const Actor& actor, engine::Vec3 at, engine::Vec3& out) {
  const engine::Vec3 a = WorldPos(&actor);
  const double tx = a.x;
  // The target is half of VelraHeight above her position, not the position itself.
  const double ty = a.y + Config.VelraHeight * 0.5;
  const double dx = tx - at.x;
  const double dy = ty - at.y;
  const double d2 = dx * dx + dy * dy;
  const double range = actor.PolarItem.range;
  // The squares are compared first, so the root is taken only for a pickup in range.
  if (!(d2 < range * range)) return false;
  // A pickup already on the target has no direction to move in; its
  // collision takes it.
  if (!(d2 > 0)) return false;
  const double len = std::sqrt(d2);
  const double step = Object.Item[3].xiSpeed * g_deltaTime;
  // The offset is scaled to unit length and then to the step: an offset of (3, 4) has length 5, so
  // a step of 0.5 moves the point by (0.3, 0.4).
  out = {at.x + dx / len * step, at.y + dy / len * step, 0};
  return true;
}

}  // namespace pickup

namespace {

const CoinConfigTable& ModeTables() { return CoinTablesForMode(pickup::PlayMode()); }

const std::vector<int>& RowInForce(const StagedTable& table, const char* name) {
  return Config.GetProbTableByCondition(0, table, name);
}

// The platform's resting height under the spawn point, or 0 over a gap.
double BaseHeight(const engine::Handle<Platform>& p) { return p ? p->yPos : 0.0; }

CoinManager* Manager() { return g_gameScene ? g_gameScene->coinManager.get() : nullptr; }

void DisableCollider(CoinEntry* e) {
  if (SphereCollider* c = e->collider.get()) c->Enable(false);
}

void EnableCollider(CoinEntry* e) {
  if (SphereCollider* c = e->collider.get()) {
    c->Enable(true);
    c->Tick();
  }
}

}  // namespace

// ---------------------------------------------------------------- CoinEntry

void CoinEntry::Move(double x, double y, double z) {
  SetLocalTranslation({x, y, z});
  TickCollider();
}

void CoinEntry::TakeCollider() {
  if (collider) return;
  for (engine::GameObject* child : Children()) {
    // The cast passes over other children, such as the idle effect, which CreateCoin attaches
    // before the collider.
    if (auto* c = dynamic_cast<SphereCollider*>(child)) {
      collider = c->Self<SphereCollider>();
      return;
    }
  }
}

void CoinEntry::TickCollider() {
  pickup::UpdateCollider(collider.get());
}

// ---------------------------------------------------------------- Coin

engine::Handle<Coin> CreateCoin(const CoinRow& row, bool withEffect) {
  return engine::SpawnNew<Coin>([&row, withEffect](Coin& c) {
    c.SetName(row.name);
    c.value = row.value;
    if (withEffect) {
      engine::Handle<engine::GameObject> fx = engine::LoadEffect(row.effect1);
      if (engine::ParticleEffect* p = engine::EffectOf(fx)) {
        // A count this high keeps the idle particle looping for as long as a coin is in play.
        p->SetLoopCount(100000);
        p->Play();
        c.AttachChild(fx.get());
        c.effect = fx;
      }
    }
    if (SphereCollider* col = AddSphereCollider(&c).get()) {
      col->radius = 0.5;
      col->objType = COIN;
    }
    c.AddComponent<engine::StaticMesh>()->Load(row.res);
    // The manager is the default owner; AddCoinSet replaces it for the coins of a set.
    if (CoinManager* m = Manager()) c.parent = m->Self();
  });
}

void Coin::Tick() {
  curRotateAngle += g_deltaTime * -100;
  SetLocalRotation({curRotateAngle, 0, 0});
}

// Needs type to be set: CreateCoin leaves it at 0 and the spawn methods fill it in.
const std::string& Coin::GetFlashEffectName() const { return Object.Coin[type].effect2; }

const std::string& Coin::GetFlashDoubleEffectName() const { return Object.Coin[type].effect3; }

void Coin::Polaring(const Actor* actor) {
  if (!actor) return;
  engine::Vec3 to;
  if (pickup::PullTowardRunner(*actor, pickup::WorldPos(this), to)) {
    const engine::Vec3 origin = pickup::WorldPos(Parent());
    // The pull works in world space, so the parent's position is taken off again: a target x of
    // 23.5 under a parent at 20 becomes 3.5.
    SetLocalTranslation({to.x - origin.x, to.y - origin.y, 0});
    TickCollider();
  }
}

void Coin::RemoveFromParent() {
  engine::GameObject* p = parent.get();
  // The parent is held as a plain game object, so the cast finds its CoinOwner side. With no owner
  // nothing happens; otherwise the coin is destroyed and must not be used after this call.
  if (auto* owner = dynamic_cast<CoinOwner*>(p)) owner->RemoveCoin(this);
}

// ---------------------------------------------------------------- CoinSet

void CoinSet::Tick() {
  RemoveOutScreenCoin(this);
  // A copy is walked so that a change to the queue during a coin's tick cannot disturb the loop.
  const auto snapshot = coinQueue;
  for (const auto& h : snapshot) pickup::TickEntry(h.get());
}

void CoinSet::Destroy() {
  // Leaves the manager's queue first, so that the queue does not keep a handle to a set being
  // destroyed.
  if (auto* m = dynamic_cast<CoinManager*>(parent.get())) EraseItem(m->coinQueue, static_cast<engine::GameObject*>(this));
  const auto snapshot = coinQueue;
  // RemoveCoin erases from coinQueue, hence the walk over a copy. Handles that are already empty
  // are ignored by it and go with the clear below.
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) RemoveCoin(it->get());
  coinQueue.clear();
}

void CoinSet::RemoveCoin(engine::GameObject* entry) {
  auto* coin = dynamic_cast<Coin*>(entry);
  if (!coin) return;
  EraseItem(coinQueue, entry);
  DetachChild(coin);
  // CheckCollision skips disabled colliders, so a removed coin cannot be reported again.
  DisableCollider(coin);
  engine::DestroyObject(coin->effect);
  engine::DestroyObject(coin);
}

void CoinSet::CheckCollision(SphereCollider* actorCollider) {
  if (!actorCollider) return;
  for (const auto& h : coinQueue) {
    Coin* coin = h.get();
    if (!coin) continue;
    SphereCollider* c = coin->collider.get();
    if (!c || !c->IsEnable() || c->colliderType != 0) continue;
    if (CollisionManager::SphereAndSphereCollideTest(*actorCollider, *c)) {
      CollisionManager::Report(*actorCollider, c);
      // The report may lead to RemoveCoin, which edits the queue being walked, so the loop ends
      // here.
      return;
    }
  }
}

void CoinSet::Polaring(const Actor* actor) {
  if (!actor) return;
  // One origin serves the whole loop, because only the coins move and not the set.
  const engine::Vec3 origin = pickup::WorldPos(this);
  for (const auto& h : coinQueue) {
    Coin* coin = h.get();
    if (!coin) continue;
    engine::Vec3 to;
    if (pickup::PullTowardRunner(*actor, pickup::WorldPos(coin), to)) {
      coin->SetLocalTranslation({to.x - origin.x, to.y - origin.y, 0});
      coin->TickCollider();
    }
  }
}

// ---------------------------------------------------------------- removal

namespace {

template <class Owner, class Entry>
void RemoveOutScreen(Owner* owner, std::vector<engine::Handle<Entry>>& queue) {
  // Going backwards keeps the indices still to be visited valid when an entry is erased. The check
  // below covers a removal that shortens the queue by more than one.
  for (std::size_t i = queue.size(); i-- > 0;) {
    if (i >= queue.size()) continue;
    Entry* e = queue[i].get();
    if (!e) {
      queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    double x = pickup::WorldPos(e).x;
    if (auto* set = dynamic_cast<CoinSet*>(static_cast<CoinEntry*>(e)); set && set->type == 3) {
      x += static_cast<double>(set->coinQueue.size()) / 2 + 2;
    } else {
      // One unit right of the centre lies beyond the coin's collider radius of 0.5, so a coin goes
      // only after it is wholly past the edge.
      x += 1;
    }
    if (pickup::LeftOfScreen(x)) owner->RemoveCoin(e);
  }
}

}  // namespace

void RemoveOutScreenCoin(CoinManager* owner) {
  if (owner) RemoveOutScreen(owner, owner->coinQueue);
}

void RemoveOutScreenCoin(CoinSet* owner) {
  if (owner) RemoveOutScreen(owner, owner->coinQueue);
}

// ---------------------------------------------------------------- CoinManager

void CoinManager::Create() { coinQueue.clear(); }

void CoinManager::Tick() {
  // Covers the sets' ticks below as well, which run their own off-screen tests.
  pickup::ScreenTestScope screen;
  if (!enableGenPattern) {
    patternAccumTime += g_deltaTime;
    // The time must exceed the interval, and it counts only while patterns are blocked.
    if (patternAccumTime > patternGenInterval) enableGenPattern = true;
  }
  RemoveOutScreenCoin(this);
  // Dream time is fed by the run loop's timed spawns alone: the manager lays
  // no blocks of its own between them.
  const auto snapshot = coinQueue;
  for (const auto& h : snapshot) pickup::TickEntry(h.get());
}

void CoinManager::Destroy() {
  // A set's own Destroy takes it out of the queue, so walk a copy.
  const auto snapshot = coinQueue;
  // Emptied before anything is destroyed, so a set that looks for itself in the queue finds
  // nothing to erase.
  coinQueue.clear();
  for (const auto& h : snapshot) {
    CoinEntry* e = h.get();
    if (!e) continue;
    DetachChild(e);
    engine::DestroyObject(e->effect);
    engine::DestroyObject(e);
  }
  coinQueue.clear();
}

void CoinManager::RemoveCoin(engine::GameObject* entry) {
  auto* e = dynamic_cast<CoinEntry*>(entry);
  if (!e) return;
  EraseItem(coinQueue, entry);
  DetachChild(e);
  DisableCollider(e);
  engine::DestroyObject(e->effect);
  // For a set this also ends its coins, through CoinSet::Destroy.
  engine::DestroyObject(e);
}

void CoinManager::RemoveOutWindowCoins() {
  MainCamera* cam = g_gameScene ? g_gameScene->getCamera().get() : nullptr;
  if (!cam) return;
  for (std::size_t i = coinQueue.size(); i-- > 0;) {
    if (i >= coinQueue.size()) continue;
    CoinEntry* e = coinQueue[i].get();
    if (!e) {
      coinQueue.erase(coinQueue.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const double x = pickup::WorldPos(e).x + 1;
    // The early return relies on the queue running from left to right, which holds because entries
    // are appended as the spawn point advances.
    if (cam->ProjectToScreen({x, 0, 0}).x < g_RenderScreenWidth) return;  // on screen: the older ones are too
    RemoveCoin(e);
  }
}

void CoinManager::Append(CoinEntry* e, double x, double y) {
  // Adding at the back keeps the newest last, the order RemoveOutWindowCoins depends on.
  coinQueue.push_back(e->Self<CoinEntry>());
  e->Move(x, y, 0);
  EnableCollider(e);
  AttachChild(e);
  e->TickCollider();  // the centre in the manager's frame
}

void CoinManager::AddCoin() {
  const bool dream = g_gameScene && g_gameScene->IsInDreamTime();
  const CoinConfigTable& t = dream ? DTCoinConfig : ModeTables();
  // The first roll decides whether anything is laid at all; the second picks the kind, 1 or 2.
  if (pickup::Roll(RowInForce(t.genProbTable, "genProbTable")) != 1) return;
  const int kind = pickup::Roll(RowInForce(t.coinProbTable, "coinProbTable")) == 1 ? 1 : 2;
  if (dream) {
    AddCoinSet(kind);
  } else {
    AddSingleCoin(kind);
  }
}

void CoinManager::AddSingleCoin(int kind) {
  engine::Handle<Coin> coin = CreateCoin(Object.Coin[kind], true);
  if (!coin) return;
  coin->type = kind;
  const int h = pickup::Roll(RowInForce(ModeTables().heightProbTable, "heightProbTable"));
  const double x0 = pickup::SpawnX();
  // The drawn entry is itself the height: entry 3 over a platform at 2 gives y = 5, and over a gap
  // y = 3.
  Append(coin.get(), x0, BaseHeight(pickup::PlatformUnder(x0)) + h);
}

void CoinManager::AddCoinSet(int kind) {
  engine::Handle<CoinSet> set = engine::SpawnNew<CoinSet>([](CoinSet& s) {
    s.SetName("CoinSet");
    if (SphereCollider* col = AddSphereCollider(&s).get()) col->objType = COIN_SET;
  });
  if (!set) return;
  set->parent = Self();
  // This is the number of columns; with two rows the set holds 2n coins.
  const int n = engine::random::Int(Config.DreamTime.minCoinNum, Config.DreamTime.maxCoinNum);
  const double x0 = pickup::SpawnX();
  const double base = BaseHeight(pickup::PlatformUnder(x0));
  const int h = pickup::Roll(RowInForce(DTCoinConfig.heightProbTable, "heightProbTable"));
  const double half = n / 2.0;
  // Reaches the ends of the rows: with n = 4 the outer coins sit 1.5 from the centre and have
  // radius 0.5, which makes 2.
  if (SphereCollider* col = set->collider.get()) col->radius = half;
  Append(set.get(), x0 + half, base + h + 1);
  const CoinRow& row = Object.Coin[kind];
  for (int i = 1; i <= n; ++i) {
    for (double y : {0.5, -0.5}) {
      engine::Handle<Coin> coin = CreateCoin(row, false);
      if (!coin) continue;
      coin->type = kind;
      set->coinQueue.push_back(coin);
      // Positions are relative to the set's centre. With n = 4 the columns are at -1.5, -0.5, 0.5
      // and 1.5, and since the centre is at x0 + 2 the first coin stands at x0 + 0.5.
      coin->Move(i - half - 0.5, y, 0);
      EnableCollider(coin.get());
      set->AttachChild(coin.get());
      // Replaces the manager set by CreateCoin. Otherwise a collected coin would be looked for in
      // the manager's queue and stay in the set's.
      coin->parent = set->Self();
      coin->TickCollider();  // the centre in the set's frame
    }
  }
}

void CoinManager::AddCoinPattern(int patternNumber) { AddCoinPattern(CoinPatternAt(patternNumber)); }

void CoinManager::AddCoinPattern(const CoinPattern& pattern) {
  // Tested before any roll. A failed roll below leaves the flag set, so the next call may try
  // again at once.
  if (!enableGenPattern) return;
  // Patterns follow the mode's own tables, in dream time too.
  const CoinConfigTable& t = ModeTables();
  if (pickup::Roll(RowInForce(t.genProbTable, "genProbTable")) != 1) return;
  if (pickup::Roll(RowInForce(t.coinProbTable, "coinProbTable")) == 1) return;  // patterns are silver only
  const double x0 = pickup::SpawnX();
  const engine::Handle<Platform> p = pickup::PlatformUnder(x0);
  double base = 0;
  if (p) {
    base = p->yPos;
  } else if (Actor* a = pickup::Runner()) {
    // Over a gap the pattern takes the runner's platform height, unlike single coins, which count
    // from 0.
    base = a->platformHeight;
  }
  // The bottom row ends up one row spacing above the base: with base 2, five rows and spacing 1
  // the rows run from 7 down to 3.
  const double top = base + pattern.h * pattern.scaleY;
  const CoinRow& row = Object.Coin[2];
  const int cells = pattern.w * pattern.h;
  for (int k = 1; k <= cells; ++k) {
    if (!pattern.HasCoin(k)) continue;
    engine::Handle<Coin> coin = CreateCoin(row, false);
    if (!coin) continue;
    coin->type = 2;
    // Cells count from 1, so k - 1 gives column and row: with w = 5, k = 7 lies in column 1 of row
    // 1, at x0 + scaleX and one row below the top.
    const double x = x0 + ((k - 1) % pattern.w) * pattern.scaleX;
    const double y = top - ((k - 1) / pattern.w) * pattern.scaleY;
    Append(coin.get(), x, y);
  }
  if (g_gameScene) {
    g_gameScene->isGenPattern = true;
    g_gameScene->genPatternAccumTime = 0;
  }
  // The cool-down starts only here, once the rolls have passed.
  enableGenPattern = false;
  patternAccumTime = 0;
}

void CoinManager::AddCoinHeight(int kind, double base, double step) {
  const CoinConfigTable& t = ModeTables();
  if (pickup::Roll(RowInForce(t.genProbTable, "genProbTable")) != 1) return;
  engine::Handle<Coin> coin = CreateCoin(Object.Coin[kind], true);
  if (!coin) return;
  coin->type = kind;
  // Entry 3 with step 0.5 and base 1 gives 2.5 above the platform.
  const double height = pickup::Roll(RowInForce(t.heightProbTable, "heightProbTable")) * step + base;
  const double x0 = pickup::SpawnX();
  Append(coin.get(), x0, BaseHeight(pickup::PlatformUnder(x0)) + height);
}

void CoinManager::AddCoinGap(int kind, double base, double step) {
  const CoinConfigTable& t = ModeTables();
  if (pickup::Roll(RowInForce(t.genProbTable, "genProbTable")) != 1) return;
  const double height = pickup::Roll(RowInForce(t.heightProbTable, "heightProbTable")) * step + base;
  const double x0 = pickup::SpawnX();
  // Both rolls are already spent at this point. The test comes before CreateCoin, so no coin is
  // built only to be thrown away.
  if (pickup::PlatformUnder(x0)) return;  // a gap coin only over a gap
  engine::Handle<Coin> coin = CreateCoin(Object.Coin[kind], true);
  if (!coin) return;
  coin->type = kind;
  // Here the height is absolute, as there is no platform to add.
  Append(coin.get(), x0, height);
}
