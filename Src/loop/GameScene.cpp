/*
 * Runs a play session from scene creation to teardown: it spawns the heroine and the course, caps
 * the frame step, picks the level, sets the mode timers and spawns pickups by weighted draw.
 * Create publishes the scene in g_gameScene, through which the staged lookups and RestartGame
 * reach it. LoadCurrentLevel spawns the camera and the managers that are not there yet,
 * RestartGame empties and refills them for another run, and DestroyObjects releases them. The
 * platform manager and the heroine live as long as the scene itself.
 */
#include "loop/GameScene.h"

#include <algorithm>

#include "course/Background.h"
#include "course/Coin.h"
#include "course/Item.h"
#include "course/Obstacle.h"
#include "course/Platform.h"
#include "course/CoinConfig.h"
#include "course/SpawnConfig.h"
#include "course/Star.h"
#include "runner/ActorStates.h"
#include "loop/MainCamera.h"
#include "loop/Config.h"
#include "loop/GameSceneState.h"
#include "loop/TeachingMode.h"
#include "progress/ObjectiveConfig.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "runner/Actor.h"
#include "screens/DailyChallenge.h"
#include "screens/PlayModeUI.h"
#include "ui/UIManager.h"

double g_UIResolutionWidth = 960;
double g_UIResolutionHeight = 640;
double g_RenderScreenWidth = 0;
double g_RenderScreenHeight = 0;
// Game step of the current frame, capped in Tick; g_ActualDeltaTime is the real-time step and is
// not capped.
double g_deltaTime = 0;
double g_ActualDeltaTime = 0;
engine::RenderView* g_renderView = nullptr;
// Set by Create and cleared by Destroy, so it is null outside that span and readers test it first.
GameScene* g_gameScene = nullptr;
bool g_bStartGame = false;

namespace {
// Longest step the game may take in one frame: after a 0.2 s hitch it advances by 1/30 s, slowing
// down instead of jumping ahead.
constexpr double kMaxGameStep = 1.0 / 30.0;
}

void GameScene::Create() {
  // Published before anything is spawned, so that code reached from the spawns below can already
  // find the scene.
  g_gameScene = this;
  g_bStartGame = false;
  defaultRV = &engine::DefaultRenderView();
  g_renderView = defaultRV;
  dirLight.SetDirection(engine::Vec3{1, 1, 1}.Normalized());
  dirLight.SetIntensity(2);
  dirLight.SetColor(engine::Color{1, 1, 1, 1});
  engine::Spawn<PlatformManager>(platformManager);
  font = engine::LoadFont("MiniHei.TTF");
  // Comes ahead of the AddState calls, which refer to these states by name.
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
  // Ticked after both steps are written, so the UI works with this frame's times; it is ticked
  // during a pause too.
  UIManager.Tick();
}

void GameScene::Destroy() {
  defaultRV = nullptr;
  g_renderView = nullptr;
  DestroyObjects();
  // DestroyObjects only empties the course; the manager spawned in Create is destroyed here.
  engine::DestroyObject(platformManager);
  engine::DestroyObject(actor);
  engine::DestroyObject(teachingMode);
  DestroyPlayerRecords();
  engine::DestroyObject(bgRahmen);
  // If another scene has published itself in the meantime, its pointer must survive this one's
  // teardown.
  if (g_gameScene == this) g_gameScene = nullptr;
}

void GameScene::Pause() {
  // The clock and the flag change together here and in Resume. Setting bGamePause alone stops
  // nothing until the next Tick sees it.
  engine::time::SetGameTimeEnabled(false);
  bGamePause = true;
}

void GameScene::Resume() {
  engine::time::SetGameTimeEnabled(true);
  bGamePause = false;
}

// ---------------------------------------------------------------- run life cycle

void GameScene::GameModeReset() {
  Actor* a = actor.get();
  // Mode 1 only sets the heroine's speed-up interval; modes 2 and 3 also restart the countdown.
  // Any other mode leaves the timers as they were.
  switch (gameMode) {
    case 1:
      if (a) a->speedUpInterval = Config.speed.speedUpInterval;
      break;
    case 2:
    case 3: {
      const double length = gameMode == 2 ? Config.timeMode.countDown : Config.timeModeEx.countDown;
      countDown = length;
      // Whole-number copy of countDown for the UI: the configured 120 gives 120.0 in one and 120
      // in the other.
      countDownNumber = static_cast<int>(length);
      if (a) a->speedUpInterval = gameMode == 2 ? Config.timeMode.speedUpInterval : Config.timeModeEx.speedUpInterval;
      UIManager.SetTimeModeUI(countDownNumber);
      timeModeStage = 1;
      waitToSettlementTime = 1.5;
      break;
    }
    default:
      break;
  }
}

void GameScene::UpdateCurrentLevel() {
  // 0 means that no scene was picked, which leads to the random draw below.
  const int chosen = SceneSelectUI.curScene;
  if (chosen != 0) {
    currentLevel = chosen;
    engine::services::StatsEvent("SS_SCENE_SELECT_COUNT", "Scene:" + std::to_string(chosen));
    return;
  }
  const std::vector<int> levels = (g_playinfo ? g_playinfo->GetAllUnLockedLevel() : std::vector<int>{});
  // With no player record or nothing unlocked, currentLevel keeps its value.
  if (levels.empty()) return;
  const int n = static_cast<int>(levels.size());
  // The draw is 1-based. On a repeat it moves to the next entry and wraps: with n = 3, index 2
  // becomes 3 and index 3 becomes 3 % 3 + 1 = 1; with n = 1 it stays 1.
  int index = engine::random::Int(1, n);
  // Not the same scene twice in a row, unless only one is open.
  if (levels[static_cast<std::size_t>(index - 1)] == currentLevel) index = index % n + 1;
  currentLevel = levels[static_cast<std::size_t>(index - 1)];
}

// Can be called again: the camera and managers are spawned only while their handles are empty,
// whereas the background and platforms are loaded on each call.
void GameScene::LoadCurrentLevel() {
  // 1.
  accumCDTime = 0;
  enableAttack = true;
  // 2.
  if (!camera) engine::Spawn<MainCamera>(camera);
  // 3.
  if (Actor* a = actor.get()) a->SendCommand("Run");
  // 4.
  if (!bgManager) engine::Spawn<BackgroundManager>(bgManager);
  // 5.
  if (BackgroundManager* m = bgManager.get()) m->Load();
  // 6.
  if (PlatformManager* course = platformManager.get()) {
    course->Init();
    course->LoadPlatforms();
  }
  // 7.
  if (!coinManager) engine::Spawn<CoinManager>(coinManager);
  if (!itemManager) engine::Spawn<ItemManager>(itemManager);
  if (!starManager) engine::Spawn<StarManager>(starManager);
  if (!obstacleManager) engine::Spawn<ObstacleManager>(obstacleManager);
}

void GameScene::DestroyObjects() {
  // Emptied but not destroyed, because LoadCurrentLevel does not spawn the platform manager again.
  if (PlatformManager* course = platformManager.get()) course->Destroy();
  engine::DestroyObject(obstacleManager);
  engine::DestroyObject(starManager);
  engine::DestroyObject(itemManager);
  engine::DestroyObject(coinManager);
  engine::DestroyObject(camera);
  engine::DestroyObject(bgManager);
  // Empty handles are what makes LoadCurrentLevel spawn new objects the next time.
  obstacleManager.Reset();
  starManager.Reset();
  itemManager.Reset();
  coinManager.Reset();
  camera.Reset();
  bgManager.Reset();
}

// The order matters. Game time is resumed before GameOver, so the lobby's entry does not start
// with a stopped clock, and the objectives are cleared only after the run's exit has finished
// inside that command.
void GameScene::ForceReturnToMainUI() {
  // 1.
  engine::Log("ForceReturnToMainUI");
  UIManager.ShowLeaveConfirmUI(false);
  // 2.
  Resume();
  // 3.
  if (Actor* a = actor.get()) a->ForceDead();
  // 4. The run's exit and the lobby's entry run inside this call.
  States().SendCommand("GameOver");
  // 5.
  TeachingMode* tm = g_playinfo && g_playinfo->teachingMode ? GetTeachingMode() : nullptr;
  if (tm) tm->Exit();
  // 6.
  UIManager.HideSaveMeButtons();
  // Drops any time scaling left over from the run, which would otherwise carry on into the lobby.
  engine::time::SetFrameTimeMultiplier(1);
  // 7.
  ClearObjectives();
  ResetObjectives();
  // 8.
  UIManager.ShowInGamePauseUI(false);
}

// ---------------------------------------------------------------- spawning

namespace {
// Each play mode's staged table of spawn categories.
const SpawnConfig& GenProbTalbe(int mode) {
  switch (mode) {
    case 2: return TimeModeSpawnConfig;
    case 3: return RushModeSpawnConfig;
    default: return ClassicSpawnConfig;
  }
}
}  // namespace

void GameScene::SpawnNewItem() {
  // Leaves before the draw, so the tutorial consumes no rolls here.
  if (g_playinfo && g_playinfo->teachingMode) return;
  Actor* a = actor.get();
  const double mileage = a ? a->mileage : 0;
  // 1. The draw is made in dream time too, so the sequence of rolls stays the same.
  int category = Roulette(engine::random::Roll(),
                          Config.GetProbTableByCondition(mileage, GenProbTalbe(gameMode).genProbTable, "genProbTable"));
  // Whatever was rolled, a spawn in dream time is made of coins.
  if (IsInDreamTime()) category = 1;
  switch (category) {
    case 1: {
      // 2.
      CoinManager* coins = coinManager.get();
      // Only mode 1 draws a second time: a result of 1 gives a whole pattern, anything else a
      // single coin. An empty weight row makes Roulette return 1, hence a pattern.
      if (gameMode == 1) {
        const auto& weights = Config.GetProbTableByCondition(mileage, ClassicCoinConfig.patternProb, "patternProb");
        if (Roulette(engine::random::Roll(), weights) == 1) {
          // Drawn even when there is no coin manager, so the random sequence does not depend on
          // it.
          const int pattern = engine::random::Int(1, kCoinPatternCount);
          if (coins) coins->AddCoinPattern(pattern);
        } else if (coins) {
          coins->AddCoin();
        }
      } else if (coins) {
        coins->AddCoin();
      }
      break;
    }
    case 2:
      if (ItemManager* m = itemManager.get()) m->AddItem();
      break;
    case 3:
      if (StarManager* m = starManager.get()) m->AddStar();
      break;
    case 4: {
      // 5. One obstacle at a time, and none in the swan flight.
      ObstacleManager* m = obstacleManager.get();
      if (m && m->obstacleQueue.empty() && !(a && a->IsInState(kActorBirdFlyState))) m->AddObstacle();
      break;
    }
    default:
      break;
  }
}

bool IsKnownRahmenName(const std::string& name) { return IsKnownDecorationName(name, Rahmen); }

void GameScene::AttachRahmen(const std::string& name) {
  // Done before the name is checked, so an unknown name removes the old frame and repeated calls
  // never stack two.
  DetachRahmen();
  // The name comes from the saved record: only a frame the catalogue sells
  // may reach a path; anything else counts as no frame.
  if (!IsKnownRahmenName(name)) return;
  // The limit is 960 / 640 = 1.5. A screen of 1136 x 640 gives 1.775 and takes the "_i5" mesh,
  // while 960 x 640 is not above the limit and takes the plain one. A height of 0, the initial
  // value, counts as not wide.
  const bool wide = g_RenderScreenHeight > 0 && g_RenderScreenWidth / g_RenderScreenHeight > 960.0 / 640.0;
  const std::string path = "Resources/photo/" + name + (wide ? "_i5.vsm" : ".vsm");
  bgRahmen = engine::NewEmptyObject("Rahmen");
  if (!bgRahmen) return;
  bgRahmen->AddComponent<engine::StaticMesh>()->Load(path);
  AttachChild(bgRahmen.get());
}

void GameScene::DetachRahmen() {
  if (bgRahmen) engine::DestroyObject(bgRahmen);
  bgRahmen.Reset();
}

namespace {
// A state that takes "Relive": the run's restart must not begin mid-jump.
void BringToReliveState(Actor& a) {
  // Drop is tried first and Run only when Drop is refused. The loop ends once the current state
  // declares "Relive" or both commands are refused; the limit of three keeps states that lead back
  // to each other from cycling forever.
  for (int i = 0; i < 3 && a.HasStates() && !a.States().Declares("Relive"); ++i) {
    if (!a.SendCommand("Drop") && !a.SendCommand("Run")) break;
  }
}
}  // namespace

void RestartGame() {
  GameScene* scene = g_gameScene;
  if (!scene) return;
  // 1.
  engine::render::ReleaseUnreferencedResources();
  // 2.
  scene->UpdateCurrentLevel();
  // 3.
  if (PlatformManager* course = scene->platformManager.get()) {
    // Follows UpdateCurrentLevel, so the old platforms go and the new ones are built with
    // currentLevel already chosen.
    course->Destroy();
    course->Init();
    course->LoadPlatforms();
  }
  // 4. Each manager empties itself and stays.
  if (auto* m = scene->itemManager.get()) m->Destroy();
  if (auto* m = scene->coinManager.get()) m->Destroy();
  if (auto* m = scene->obstacleManager.get()) m->Destroy();
  if (auto* m = scene->starManager.get()) m->Destroy();
  // 5.
  if (Actor* a = scene->actor.get()) {
    BringToReliveState(*a);
    // Init, the scale and littleVelra are all put back before "Relive" is sent, so the state it
    // enters finds the heroine already reset.
    a->Init();
    a->Scale(1);
    a->littleVelra = 0;
    a->SendCommand("Relive", true);
  }
  // 6.
  if (MainCamera* cam = scene->camera.get()) cam->Init();
  // Runs after the heroine's Init because it writes her speedUpInterval, which an Init coming
  // later could overwrite.
  scene->GameModeReset();
  // 7.
  if (BackgroundManager* m = scene->bgManager.get()) {
    m->Destroy();
    m->Load();
  }
  // 8.
  if (MainCamera* cam = scene->camera.get(); cam && cam->HasStates()) cam->States().SendCommand("Start");
  // 9.
  TeachingMode* tm = g_playinfo && g_playinfo->teachingMode ? GetTeachingMode() : nullptr;
  if (tm) tm->Init();
  // 10.
  UIManager.ResetInGameUI();
  UIManager.ShowInGameUI(true);
  // Hidden after ShowInGameUI, so that showing the in-game UI cannot bring them back.
  UIManager.dailyChallegeNumberUI.Show(false);
  UIManager.dailyChallegeIconUI.Show(false);
  ResetDailyChallange();
  // 11.
  engine::services::StatsEvent("GameModeCount", "Mode " + std::to_string(scene->gameMode));
}

// Renders a frame on the spot, so a long load can keep the screen moving. The lobby background is
// ticked first so that this frame shows its new state; without one, only the rendering happens.
void TickLoadingUI() {
  if (lobby::bg) engine::TickObject(lobby::bg.get());
  engine::render::RenderFrameNow();
}
