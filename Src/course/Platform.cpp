/*
 * Keeps an endless course of platforms alive around the camera. Each frame the manager ticks the
 * queued platforms, drops the front one once it has left the screen, and appends at most one at
 * the back, rolling its gap and height from weighted tables. The queue runs from left to right and
 * its order matters: growth reads the back, recycling the front, and lookups by x return the first
 * match. Tick does nothing on an empty queue, so LoadPlatforms or ResetPlatforms must seed it.
 * Shaking sends platforms into a state that moves them off their resting height yPos and back.
 */
#include "course/Platform.h"

#include <algorithm>
#include <cmath>

#include "course/Level.h"
#include "loop/TeachingMode.h"
#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "progress/PlayerInfo.h"

namespace {

// How far past its right end a platform still holds the runner.
constexpr double kEdgeTolerance = 0.28;
// Screen margin, in render pixels, beyond which the course grows or recycles.
constexpr double kScreenMargin = 100;
// Platforms closer than this end to end count as one touching run.
constexpr double kTouching = 1;
constexpr int kResetPlatformCount = 6;

bool TutorialRunning() { return g_playinfo && g_playinfo->teachingMode; }

// A platform's origin is its left end, so its right end is this value plus length.
double WorldX(const Platform& p) { return p.GetWorldTranslation().x; }

}  // namespace

// ---------------------------------------------------------------- Platform

void Platform::Move(double x, double y, double z) {
  SetLocalTranslation({x, y, z});
  if (BoxCollider* c = collider.get()) c->Tick();
}

void RegisterPlatformStates() {
  engine::RegisterStateClass<Platform_IdleState>("Platform_IdleState");
  engine::RegisterStateClass<Platform_ShakingState>("Platform_ShakingState");
}

engine::Handle<Platform> CreatePlatform() {
  if (!engine::IsStateClassRegistered("Platform_ShakingState")) RegisterPlatformStates();
  const int level = g_gameScene ? g_gameScene->currentLevel : 1;
  const LevelTheme& theme = Level[level];
  // The theme's two mesh indices may come in either order; the random pick gets them sorted.
  const int lo = std::min(theme.platform.index[0], theme.platform.index[1]);
  const int hi = std::max(theme.platform.index[0], theme.platform.index[1]);
  const std::string path = PlatformMeshPath(theme, engine::random::Int(lo, hi));
  return engine::SpawnNew<Platform>([&path](Platform& p) {
    p.SetName("Platform");
    p.mesh = p.AddComponent<engine::StaticMesh>();
    p.mesh->Load(path);  // a missing mesh measures as a one-unit box
    const engine::assets::Bounds b = p.mesh->LocalBounds();
    p.length = b.max.x - b.min.x;
    p.height = b.max.y - b.min.y;
    // LoadPlatforms and ResetPlatforms step along x by this length, so a zero would stack
    // platforms on one spot and keep LoadPlatforms looping forever. The negated test also catches
    // NaN.
    if (!(p.length > 0)) p.length = 1;
    if (!(p.height > 0)) p.height = 1;
    p.States().AddState("Platform_IdleState");
    p.States().AddState("Platform_ShakingState");
    p.collider = AddBoxCollider(&p);
    if (BoxCollider* c = p.collider.get()) {
      c->size = {p.length / 2, p.height / 2};
      c->offset = {p.length / 2, 0};
      c->objType = PLATFORM;
      c->Enable(true);
      c->Tick();
    }
  });
}

void Platform_IdleState::Create() { AddTransition("Shaking", "Platform_ShakingState"); }

Platform_ShakingState::Platform_ShakingState()
    : initSpeed(Config.platformShaking.initSpeed), g(Config.platformShaking.g) {}

void Platform_ShakingState::Create() { AddTransition("ShakingFinished", "Platform_IdleState"); }

// Every dip restarts from the full downward speed, since v still holds the final speed of the dip
// before.
void Platform_ShakingState::Enter(const std::any&) { v = initSpeed; }

// Moves the platform like a body thrown downward against a pull back up, until its speed has
// reversed. With the header's defaults, -3 and -20, v rises from -3 by 20 per second and reaches 3
// after 6 / 20 = 0.3 s; the lowest point comes about halfway, when v passes 0.
void Platform_ShakingState::Tick() {
  auto* p = OwnerAs<Platform>();
  if (!p) return;
  const double dt = g_deltaTime;
  // The full g dt^2 (not half) keeps the dip's depth as tuned.
  const double d = v * dt - g * dt * dt;
  v = v - g * dt;
  const engine::Vec3 at = p->GetLocalTranslation();
  // The last step snaps to yPos instead of adding d, so rounding and uneven frame times leave no
  // lasting offset in height.
  if (v >= -initSpeed) {
    p->Move(at.x, p->yPos, 0);
    if (Machine()) Machine()->SendCommand("ShakingFinished");
  } else {
    p->Move(at.x, at.y + d, 0);
  }
}

// ---------------------------------------------------------------- tables

const PlatformConfig ClassicPlatformConfig{
    // spaceProbTable: {contiguous, gap}
    {
        {0, {80, 20}},
        {30, {85, 15}},
        {150, {70, 30}},
        {400, {65, 35}},
        {650, {60, 40}},
        {1000, {0, 100}},
        {1200, {20, 80}},
        {1400, {30, 70}},
        {1600, {20, 80}},
        {1800, {60, 40}},
        {2000, {10, 90}},
        {2200, {50, 50}},
        {3000, {60, 40}},
        {3800, {70, 30}},
        {4000, {70, 30}},
        {4600, {30, 70}},
        {5200, {0, 100}},
        {6000, {70, 30}},
        {6800, {50, 50}},
        {7500, {30, 70}},
        {8100, {40, 60}},
        {8300, {50, 50}},
        {9800, {70, 30}},
        {10000, {50, 50}},
        {11000, {40, 60}},
        {12000, {30, 70}},
        {13000, {0, 100}},
        {14000, {50, 50}},
        {15000, {40, 60}},
        {16000, {30, 70}},
        {17000, {40, 60}},
        {18000, {0, 100}},
        {19000, {70, 30}},
        {20000, {20, 80}},
        {21000, {40, 60}},
        {22000, {30, 70}},
        {23000, {50, 50}},
        {24000, {30, 70}},
        {25000, {70, 30}},
        {26000, {0, 100}},
        {27000, {70, 30}},
        {28000, {50, 50}},
        {29000, {30, 70}},
        {30000, {50, 50}},
        {31000, {20, 80}},
        {32000, {40, 60}},
        {33000, {30, 70}},
        {34000, {50, 50}},
        {35000, {70, 30}},
        {36000, {20, 80}},
        {37000, {70, 30}},
        {38000, {0, 100}},
        {39000, {50, 50}},
        {40000, {40, 60}},
    },
    // xSpaceProbTable: gaps of 1 (index 1 counts as 2), 1, 1.5 and 2 platform lengths
    {
        {0, {100, 0, 0, 0}},
        {1000, {50, 40, 10, 0}},
        {2200, {40, 40, 20, 0}},
        {4000, {30, 40, 25, 5}},
        {6000, {25, 35, 30, 10}},
        {10000, {20, 30, 35, 15}},
        {20000, {15, 25, 40, 20}},
        {30000, {10, 20, 45, 25}},
    },
    // ySpaceProbTable: levels 0, 1/2 and 1 platform height above or below 0
    {
        {0, {100, 0, 0}},
        {150, {80, 20, 0}},
        {1000, {60, 35, 5}},
        {3000, {50, 40, 10}},
        {6000, {40, 45, 15}},
        {10000, {30, 50, 20}},
        {20000, {25, 50, 25}},
    },
};

// The count-down modes run a couple of kilometres at most, so their tables
// harden over a shorter distance.
const PlatformConfig TimeModePlatformConfig{
    {
        {0, {80, 20}},
        {200, {70, 30}},
        {500, {60, 40}},
        {900, {50, 50}},
        {1400, {40, 60}},
    },
    {
        {0, {100, 0, 0, 0}},
        {300, {50, 35, 15, 0}},
        {800, {40, 35, 20, 5}},
        {1400, {30, 35, 25, 10}},
    },
    {
        {0, {100, 0, 0}},
        {200, {70, 30, 0}},
        {600, {50, 40, 10}},
        {1000, {40, 45, 15}},
    },
};

// In each row the first number is a distance and the rest are weights. In the rows at 0 a gap has
// a weight of 25 in 100, is one platform length wide, and has a weight of 10 in 100 for a
// half-height step.
const PlatformConfig RushModePlatformConfig{
    {
        {0, {75, 25}},
        {200, {65, 35}},
        {500, {55, 45}},
        {900, {45, 55}},
        {1400, {35, 65}},
    },
    {
        {0, {100, 0, 0, 0}},
        {200, {50, 30, 20, 0}},
        {600, {40, 30, 25, 5}},
        {1200, {30, 30, 25, 15}},
    },
    {
        {0, {90, 10, 0}},
        {200, {60, 35, 5}},
        {600, {45, 40, 15}},
        {1000, {35, 45, 20}},
    },
};

const std::map<int, const PlatformConfig*> PlatformProbTable = {
    {1, &ClassicPlatformConfig},
    {2, &TimeModePlatformConfig},
    {3, &RushModePlatformConfig},
};

const PlatformConfig& PlatformTablesForMode(int mode) {
  auto it = PlatformProbTable.find(mode);
  return it != PlatformProbTable.end() ? *it->second : ClassicPlatformConfig;
}

// ---------------------------------------------------------------- manager

void PlatformManager::Create() {
  RegisterPlatformStates();
  platformQueue.clear();
  Init();
}

// While startGenerating is false, Grow lays every platform flush with the last and at the same
// height, whatever it rolled.
void PlatformManager::Init() { startGenerating = false; }

void PlatformManager::Destroy() {
  for (const auto& h : platformQueue) {
    if (Platform* p = h.get()) {
      DetachChild(p);
      engine::DestroyObject(p);
    }
  }
  platformQueue.clear();
}

// Sets x as a local coordinate, while Grow and ResetPlatforms derive it from world positions, so
// the manager itself must sit at the world origin.
void PlatformManager::Append(const engine::Handle<Platform>& h, double x, double y) {
  Platform* p = h.get();
  if (!p) return;
  platformQueue.push_back(h);
  AttachChild(p);
  p->Move(x, y, 0);
  p->yPos = y;
}

// Lays a flat row from 40 units before the start point to beyond 40 after it. The test is on the
// left end, so with platforms 8 long it places eleven, the last one starting at start + 40.
void PlatformManager::LoadPlatforms() {
  const double start = Config.startPoint;
  double x = start - 40;
  while (x <= start + 40) {
    engine::Handle<Platform> p = CreatePlatform();
    if (!p) break;
    Append(p, x, 0);
    x += p->length;
  }
}

// Rebuilds a flat row from where the oldest platform stood. Its x has to be read before Destroy
// empties the queue; with an empty queue or a dead front handle the row starts at
// Config.startPoint.
void PlatformManager::ResetPlatforms() {
  double x = Config.startPoint;
  if (!platformQueue.empty()) {
    if (Platform* first = platformQueue.front().get()) x = WorldX(*first);
  }
  Destroy();
  for (int i = 0; i < kResetPlatformCount; ++i) {
    engine::Handle<Platform> p = CreatePlatform();
    if (!p) break;
    Append(p, x, 0);
    x += p->length;
  }
}

void PlatformManager::Tick() {
  if (platformQueue.empty()) return;
  // The platforms' own states (the landing dip) run with the course.
  const auto snapshot = platformQueue;
  for (const auto& h : snapshot) engine::TickObject(h.get());
  Recycle();
  Grow();
}

// Drops at most one platform a frame, judged by its right end so that no visible part vanishes. A
// front entry whose platform is already gone is just dequeued, otherwise it would block all later
// recycling.
void PlatformManager::Recycle() {
  if (platformQueue.empty() || !g_gameScene) return;
  MainCamera* cam = g_gameScene->getCamera().get();
  if (!cam) return;
  Platform* first = platformQueue.front().get();
  if (!first) {
    platformQueue.erase(platformQueue.begin());
    return;
  }
  const double px = cam->ProjectToScreen({WorldX(*first) + first->length, 0, 0}).x;
  if (px < -kScreenMargin) {
    platformQueue.erase(platformQueue.begin());
    DetachChild(first);
    engine::DestroyObject(first);
  }
}

void PlatformManager::Grow() {
  if (platformQueue.empty() || !g_gameScene) return;
  MainCamera* cam = g_gameScene->getCamera().get();
  if (!cam) return;
  Platform* last = platformQueue.back().get();
  if (!last) return;
  // Judged at the resting height, not where a dip has it this frame. A left
  // end already past the left edge grows the course too, so it never ends.
  const double px = cam->ProjectToScreen({WorldX(*last), last->yPos, 0}).x;
  if (px > g_RenderScreenWidth + kScreenMargin) return;

  const double lastX = WorldX(*last);
  const double lastLength = last->length;
  const double lastY = last->yPos;
  // Created before the tables are asked for, so a failed creation returns without using up a step
  // of the tutorial, which expects one table call for each new platform.
  engine::Handle<Platform> n = CreatePlatform();
  if (!n) return;

  TeachingMode* teaching = TutorialRunning() ? GetTeachingMode() : nullptr;
  const bool tutorial = teaching != nullptr;
  const int mode = g_gameScene->gameMode;
  const PlatformConfig& tables = PlatformTablesForMode(mode);
  std::vector<int> spaceWeights =
      tutorial ? teaching->UpdatePlatformFactorTable()
               : Config.GetProbTableByCondition(0, tables.spaceProbTable, "spaceProbTable");
  int kind = Roulette(engine::random::Roll(), spaceWeights);
  // Dream time overrides the roll instead of skipping it, so the table call above still happens
  // for each platform.
  if (g_gameScene->IsInDreamTime()) kind = 1;

  // A new platform starts where the last one ends, whatever their lengths.
  double x = lastX + lastLength;
  double y = lastY;
  if (startGenerating && kind != 1) {
    std::vector<int> xWeights = tutorial ? teaching->GenFlySpaceFactorXTable()
                                         : Config.GetProbTableByCondition(0, tables.xSpaceProbTable, "xSpaceProbTable");
    std::vector<int> yWeights = tutorial ? std::vector<int>{0, 0, 0, 0, 0, 0, 0, 100}
                                         : Config.GetProbTableByCondition(0, tables.ySpaceProbTable, "ySpaceProbTable");
    int xi = Roulette(engine::random::Roll(), xWeights);
    // Gaps are counted in half lengths. Index 1 is raised to 2, a full length; index 4 with a new
    // platform 8 long gives 4 * 8 / 2 = 16.
    if (xi == 1) xi = 2;
    // Roulette counts from 1, so index 1 becomes level 0. In the tutorial the single weight sits
    // at index 8, which gives level 7, or 3.5 platform heights above 0, and is not mirrored below.
    int yi = Roulette(engine::random::Roll(), yWeights) - 1;
    if (!tutorial && engine::random::Int(1, 2) == 1) yi = -yi;
    x += xi * n->length / 2;
    y = yi * n->height / 2;  // measured from height 0, not from the last platform
  }
  Append(n, x, y);
}

// ---------------------------------------------------------------- queries

bool PlatformManager::IsOnThePlatform(double x, double left, double length) {
  return left <= x && x <= left + length + kEdgeTolerance;
}

// Where two platforms touch, the tolerance makes their ranges overlap and the earlier one wins:
// with platforms 8 long at 0 and 8, x = 8.2 still finds the first, while getItemByXPos2 finds the
// second.
engine::Handle<Platform> PlatformManager::getItemByXPos(double x) const {
  for (const auto& h : platformQueue) {
    const Platform* p = h.get();
    if (p && IsOnThePlatform(x, WorldX(*p), p->length)) return h;
  }
  return {};
}

engine::Handle<Platform> PlatformManager::getItemByXPos2(double x) const {
  for (const auto& h : platformQueue) {
    const Platform* p = h.get();
    if (!p) continue;
    const double left = WorldX(*p);
    if (left <= x && x <= left + p->length) return h;
  }
  return {};
}

// Finds the platform under x, then walks right while each next one starts within 1 unit of the
// current right end; height plays no part. With platforms 8 long at 0, 8, 16 and 28, x = 10 gives
// first 1, under 2 and last 3, since the gap from 24 to 28 breaks the run.
PlatformManager::ShakingRange PlatformManager::GetShakingPlatforms(double x) const {
  ShakingRange r;
  const int n = static_cast<int>(platformQueue.size());
  int p = -1;
  for (int i = 0; i < n; ++i) {
    const Platform* pf = platformQueue[static_cast<std::size_t>(i)].get();
    if (pf && IsOnThePlatform(x, WorldX(*pf), pf->length)) {
      p = i;
      break;
    }
  }
  if (p < 0) return r;
  int q = p;
  while (q + 1 < n) {
    const Platform* cur = platformQueue[static_cast<std::size_t>(q)].get();
    const Platform* next = platformQueue[static_cast<std::size_t>(q + 1)].get();
    if (!cur || !next) break;
    if (!(std::fabs(WorldX(*cur) + cur->length - WorldX(*next)) < kTouching)) break;
    ++q;
  }
  r.first = 1;
  r.last = q + 1;
  r.under = p + 1;
  return r;
}

void PlatformManager::Shaking(double x) {
  const ShakingRange r = GetShakingPlatforms(x);
  if (r.under == 0) return;
  // Every queued platform up to the end of the landing run dips, including
  // the ones already passed; one already dipping finishes its own dip.
  const auto snapshot = platformQueue;
  // r.last is a 1-based position, so as an exclusive 0-based bound it still includes the last
  // platform of the run.
  for (int i = 0; i < r.last && i < static_cast<int>(snapshot.size()); ++i) {
    if (Platform* p = snapshot[static_cast<std::size_t>(i)].get()) p->States().SendCommand("Shaking");
  }
}
