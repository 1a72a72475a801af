#pragma once
// A run's course without the run loop: the scene's camera, a hand-made row
// of platforms, a heroine who only holds her fields, and the four pickup and
// obstacle managers, driven tick by tick with a fixed step and scripted rolls.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "course/Coin.h"
#include "course/Item.h"
#include "course/Object.h"
#include "course/Obstacle.h"
#include "course/Platform.h"
#include "course/Star.h"
#include "hv/BuildSettings.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "support/game_fixture.h"

namespace hvtest {

// A heroine for the collision tests: takes every hit it is handed.
class HitRecorder : public engine::GameObject, public CollisionListener {
 public:
  void OnCollide(Collider* hit) override {
    hits.push_back(hit ? hit->Self<Collider>() : engine::Handle<Collider>());
    if (hit) hit->Enable(false);
  }
  std::vector<engine::Handle<Collider>> hits;
};

class PickupTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 30.0;

  void SetUp() override {
    engine::ResetAll();
    ResetConfig();
    ResetObject();
    engine::resources::SetRoots({hv::build::kSourceResources, hv::build::kGeneratedResources});
    engine::storage::SetRoot(dir_.path(), true);
    engine::storage::SetPrivateFolder("/HoppingVelra/");
    savedInfo_ = g_playinfo;
    savedVersion_ = g_versionInfo;
    savedScene_ = g_gameScene;
    savedDt_ = g_deltaTime;
    savedW_ = g_RenderScreenWidth;
    savedH_ = g_RenderScreenHeight;
    g_playinfo = &info_;
    g_versionInfo = &version_;
    info_.teachingMode = false;
    g_gameScene = &scene_;
    g_deltaTime = kDt;
    g_RenderScreenWidth = 960;
    g_RenderScreenHeight = 640;
    engine::DefaultRenderView().SetViewport({0, 0, 960, 640});

    engine::Spawn<MainCamera>(scene_.camera);
    engine::Spawn<PlatformManager>(scene_.platformManager);
    engine::GameObject* a = engine::World::Adopt(std::make_unique<Actor>(), "Actor");
    scene_.actor = engine::Handle<Actor>(a->Ref());
    PlaceRunner(0, 1);
    runner()->BirdItem.holding = false;  // as her run set-up leaves it
    engine::Spawn<CoinManager>(scene_.coinManager);
    engine::Spawn<ItemManager>(scene_.itemManager);
    engine::Spawn<StarManager>(scene_.starManager);
    engine::Spawn<ObstacleManager>(scene_.obstacleManager);
  }

  void TearDown() override {
    engine::ResetAll();
    ResetConfig();
    ResetObject();
    g_playinfo = savedInfo_;
    g_versionInfo = savedVersion_;
    g_gameScene = savedScene_;
    g_deltaTime = savedDt_;
    g_RenderScreenWidth = savedW_;
    g_RenderScreenHeight = savedH_;
  }

  Actor* runner() { return scene_.actor.get(); }
  MainCamera* camera() { return scene_.camera.get(); }
  CoinManager* coins() { return scene_.coinManager.get(); }
  ItemManager* items() { return scene_.itemManager.get(); }
  StarManager* stars() { return scene_.starManager.get(); }
  ObstacleManager* obstacles() { return scene_.obstacleManager.get(); }

  void PlaceRunner(double x, double y) {
    runner()->xPos = x;
    runner()->yPos = y;
    runner()->SetLocalTranslation({x, y, 0});
  }

  // Moves the camera so that its eye (and so the spawn point) follows x.
  void PlaceCamera(double x) {
    MainCamera* c = camera();
    c->eyePos.x = x;
    c->lookPos.x = x;
    engine::Vec3 p = c->GetLocalTranslation();
    p.x = x;
    c->SetCameraPosition(p);
  }

  double SpawnX() { return camera()->GetEyePos().x + 10; }
  double ScreenX(double worldX) { return camera()->ProjectToScreen({worldX, 0, 0}).x; }

  // The world x that projects to the given screen x on the line y = 0, z = 0.
  double WorldXAtScreen(double screenX) {
    double lo = camera()->GetEyePos().x - 100, hi = camera()->GetEyePos().x + 100;
    for (int i = 0; i < 200; ++i) {
      const double mid = (lo + hi) / 2;
      (ScreenX(mid) < screenX ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
  }

  engine::Handle<Platform> AddPlatform(double x, double length, double yPos) {
    engine::Handle<Platform> p = engine::SpawnNew<Platform>([length](Platform& pf) {
      pf.length = length;
      pf.height = 1;
    });
    PlatformManager* pm = scene_.platformManager.get();
    pm->platformQueue.push_back(p);
    pm->AttachChild(p.get());
    p->Move(x, yPos, 0);
    p->yPos = yPos;
    return p;
  }

  // The next draws of the generator, replacing any left from earlier.
  void Script(std::vector<int> draws) {
    engine::random::ClearScript();
    engine::random::ScriptDraws(std::move(draws));
  }
  // Frames of a fixed step until more than `seconds` have added up.
  static int FramesToPass(double seconds, double dt) {
    double t = 0;
    int n = 0;
    while (!(t > seconds)) {
      t += dt;
      ++n;
    }
    return n;
  }
  std::size_t DrawsLeft() { return engine::random::ScriptedLeft(); }

  template <class T>
  static std::size_t LiveCount(const std::vector<engine::Handle<T>>& q) {
    std::size_t n = 0;
    for (const auto& h : q)
      if (h) ++n;
    return n;
  }

  static bool Near(double a, double b) { return std::fabs(a - b) < 1e-9; }

  TempDir dir_;
  PlayerInfo info_;
  GameData version_;
  GameScene scene_;

 private:
  PlayerInfo* savedInfo_ = nullptr;
  GameData* savedVersion_ = nullptr;
  GameScene* savedScene_ = nullptr;
  double savedDt_ = 0, savedW_ = 0, savedH_ = 0;
};

}  // namespace hvtest
