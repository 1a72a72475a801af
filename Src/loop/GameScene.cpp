#include "loop/GameScene.h"

#include <algorithm>

#include "course/Background.h"
#include "course/Coin.h"
#include "course/Item.h"
#include "course/Obstacle.h"
#include "course/Platform.h"
#include "course/Star.h"
#include "loop/MainCamera.h"
#include "loop/Config.h"
#include "loop/GameSceneState.h"
#include "loop/TeachingMode.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "ui/UIManager.h"

double g_UIResolutionWidth = 960;
double g_UIResolutionHeight = 640;
double g_RenderScreenWidth = 0;
double g_RenderScreenHeight = 0;
double g_deltaTime = 0;
double g_ActualDeltaTime = 0;
engine::RenderView* g_renderView = nullptr;
GameScene* g_gameScene = nullptr;

namespace {
constexpr double kMaxGameStep = 1.0 / 30.0;
}

void GameScene::Create() {
  g_gameScene = this;
  defaultRV = &engine::DefaultRenderView();
  g_renderView = defaultRV;
  dirLight.SetDirection(engine::Vec3{1, 1, 1}.Normalized());
  dirLight.SetIntensity(2);
  dirLight.SetColor(engine::Color{1, 1, 1, 1});
  engine::Spawn<PlatformManager>(platformManager);
  font = engine::LoadFont("MiniHei.TTF");
  RegisterGameSceneStates();
  LoadPlayerInfo();
  if (g_playinfo) engine::services::StatsEvent("VersionStat", "ver:" + FormatVersion(g_playinfo->Version));
  States().AddState("GameScene_ShowLogoState");
  States().AddState("GameScene_LoadingState");
  States().AddState("GameScene_PrepareState");
  States().AddState("GameScene_IngameState");
  engine::Spawn<Actor>(actor);
  if (Config.ProgressiveLoadingResource) UIManager.CreateWithStage(0);
}

void GameScene::Tick() {
  g_deltaTime = engine::time::GameFrameTime();
  // A pause asked for by the flag alone becomes a real pause here; this
  // frame keeps the step it was given.
  if (bGamePause && g_deltaTime > 0) Pause();
  g_deltaTime = std::min(g_deltaTime, kMaxGameStep);
  g_ActualDeltaTime = engine::time::RealFrameTime();
  UIManager.Tick();
}

void GameScene::Destroy() {
  defaultRV = nullptr;
  g_renderView = nullptr;
  // The run's objects (camera, managers) go with the run's clean-up.
  engine::DestroyObject(camera);
  engine::DestroyObject(coinManager);
  engine::DestroyObject(itemManager);
  engine::DestroyObject(starManager);
  engine::DestroyObject(obstacleManager);
  engine::DestroyObject(bgManager);
  engine::DestroyObject(platformManager);
  engine::DestroyObject(actor);
  engine::DestroyObject(teachingMode);
  DestroyPlayerRecords();
  engine::DestroyObject(bgRahmen);
  if (g_gameScene == this) g_gameScene = nullptr;
}

void GameScene::Pause() {
  engine::time::SetGameTimeEnabled(false);
  bGamePause = true;
}

void GameScene::Resume() {
  engine::time::SetGameTimeEnabled(true);
  bGamePause = false;
}
