#pragma once
// A run of the started game, out of the tutorial, stepped at a binary-exact
// 1/32 s. The heroine runs on one long platform of our own (the generated
// course still runs and places the pickups); pickups and obstacles can be
// laid right on her.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "course/Coin.h"
#include "course/Item.h"
#include "course/Object.h"
#include "course/Obstacle.h"
#include "course/Platform.h"
#include "course/SpawnConfig.h"
#include "course/Star.h"
#include "loop/CollisionComponent.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "loop/MainCamera.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "runner/ActorStates.h"
#include "runner/RunnerCourse.h"
#include "runner/RunnerFx.h"
#include "support/game_fixture.h"
#include "ui/UIManager.h"

namespace runtest {

inline constexpr double kDt = 1.0 / 32;

// One platform under every x (or none past `holeFrom`), and a head that is
// on screen unless told otherwise.
class FlatCourse : public RunnerCourse {
 public:
  double holeFrom = 1e18;
  double holeTo = 1e18;
  double headScreenY = 100;
  bool HasCamera() const override { return true; }
  double ScreenY(engine::Vec3) const override { return headScreenY; }
  std::optional<PlatformBox> PlatformUnder(double x) const override {
    if (x >= holeFrom && x < holeTo) return std::nullopt;
    return PlatformBox{-0.5, 0.5};
  }
  void Shaking(double) override {}
  void ResetPlatforms() override {}
  double RenderHeight() const override { return 640; }
};

inline bool Played(const std::string& sound) {
  for (const auto& s : engine::audio::SoundLog())
    if (s == "Resources/Sounds/" + sound) return true;
  return false;
}

inline int SoundCount(const std::string& sound) {
  int n = 0;
  for (const auto& s : engine::audio::SoundLog()) n += s == "Resources/Sounds/" + sound;
  return n;
}

// Releases a button of the run display as a finger ending on it does:
// through the handler its layout binds for the release.
inline void Release(const char* button) {
  const engine::UIRef b = UIManager.InGameUI.Find(button);
  ASSERT_TRUE(b) << button;
  ASSERT_TRUE(engine::ui::CallHandler(b.Handler(engine::UIEvent::Release), button, true)) << button;
}

inline int StatCount(const std::string& name, const std::string& value) {
  int n = 0;
  for (const auto& e : engine::services::StatsLog())
    if (e.name == name && e.value.value_or("") == value) ++n;
  return n;
}

class RunTest : public hvtest::GameTest {
 protected:
  void SetUp() override {
    hvtest::GameTest::SetUp();
    Config.ShowLogo = false;
    Start();
    Frames(3, kDt);
    ASSERT_EQ(g_gameScene->States().CurrentStateName(), kScenePrepareState);
    g_playinfo->teachingMode = false;
    // Every first-sight tip already seen: these runs are not about the tips.
    std::fill(g_playinfo->ItemTipsFlag.begin(), g_playinfo->ItemTipsFlag.end(), true);
    std::fill(g_playinfo->ObstacleTipsFlag.begin(), g_playinfo->ObstacleTipsFlag.end(), true);
    g_playinfo->StarTipsFlag = false;
    ResetFlash();
    SetRunnerCourse(&course);
  }
  void TearDown() override {
    SetRunnerCourse(nullptr);
    hvtest::GameTest::TearDown();
  }
  // Starts a run of the mode, on her feet on the platform; `settle` spends one
  // frame so that she and her collider stand there (timing tests count from
  // the run's first frame and skip it).
  void StartRun(int mode = 1, bool settle = true) {
    g_gameScene->gameMode = mode;
    ASSERT_TRUE(g_gameScene->States().SendCommand("GameStart"));
    a = g_gameScene->actor.get();
    run = dynamic_cast<GameScene_IngameState*>(g_gameScene->States().CurrentState());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(run, nullptr);
    a->yPos = 0;
    ASSERT_EQ(a->CurrentStateName(), kActorRunningState);
    if (!settle) return;
    StepQuiet(1);
    ASSERT_EQ(a->CurrentStateName(), kActorRunningState);
  }
  void Step(int n = 1) { Frames(n, kDt); }
  // Keeps the course's own spawns by time out of the way for n frames, and
  // the obstacles that the timed modes spawn by distance.
  void StepQuiet(int n = 1) {
    for (int i = 0; i < n; ++i) {
      run->spawnAccumTime = 0;
      if (ObstacleManager* m = g_gameScene->obstacleManager.get()) m->Destroy();
      Frames(1, kDt);
    }
  }
  const std::string& State() const { return a->CurrentStateName(); }
  // Off the platform and below the screen: the fall window opens on the
  // next frame.
  void FallBelowScreen() {
    course.holeFrom = -1e18;
    StepQuiet(1);
    ASSERT_EQ(State(), kActorRunToDropState);
    course.headScreenY = 700;
    StepQuiet(1);
  }
  void Touch(engine::TouchPhase phase, double x, double y = 300, int id = 0) {
    engine::Touch t;
    t.id = id;
    t.phase = phase;
    t.x = x;
    t.y = y;
    engine::input::PushTouch(t);
  }
  double Width() const { return g_RenderScreenWidth; }

  // Pickups laid on her, in the managers' queues.
  Coin* LayCoin(int kind) {
    CoinManager* m = g_gameScene->coinManager.get();
    engine::Handle<Coin> c = CreateCoin(Object.Coin[kind], false);
    c->type = kind;
    c->value = Object.Coin[kind].value;
    c->parent = m->Self();
    m->AttachChild(c.get());
    c->Move(a->xPos, a->yPos + 1, 0);
    if (auto* col = c->collider.get()) {
      col->Enable(true);
      col->objType = COIN;
    }
    m->coinQueue.push_back(c);
    return c.get();
  }
  Item* LayItem(int kind, int real = 0) {
    ItemManager* m = g_gameScene->itemManager.get();
    engine::Handle<Item> it = CreateItem(Object.Item[kind]);
    it->itemType = kind;
    it->realItemType = real ? real : kind;
    m->AttachChild(it.get());
    it->Move(a->xPos, a->yPos + 1, 0);
    if (auto* col = it->collider.get()) {
      col->Enable(true);
      col->objType = ITEM;
    }
    m->itemQueue.push_back(it);
    return it.get();
  }
  Star* LayStar(int color) {
    StarManager* m = g_gameScene->starManager.get();
    engine::Handle<Star> s = CreateStar(Object.Star[color]);
    s->color = color;
    m->AttachChild(s.get());
    s->Move(a->xPos, a->yPos + 1, 0);
    if (auto* col = s->collider.get()) {
      col->Enable(true);
      col->objType = STAR;
    }
    m->starQueue.push_back(s);
    return s.get();
  }
  Obstacle* LayObstacle(int type, double dx = 0) {
    ObstacleManager* m = g_gameScene->obstacleManager.get();
    engine::Handle<Obstacle> o = CreateObstacle(Object.Obstacle[type]);
    m->AttachChild(o.get());
    o->Move(a->xPos + dx, a->yPos + 0.5, 0);
    if (auto* col = o->collider.get()) {
      col->Enable(true);
      col->objType = OBSTACLE;
      col->size = {0.5, 0.5};
      col->center = {a->xPos + dx, a->yPos + 0.5};
    }
    m->obstacleQueue.push_back(o);
    return o.get();
  }
  // Hands one collider to the heroine as the collision test would.
  void Hit(Collider* c) { a->OnCollide(c); }

  FlatCourse course;
  Actor* a = nullptr;
  GameScene_IngameState* run = nullptr;
};

}  // namespace runtest
