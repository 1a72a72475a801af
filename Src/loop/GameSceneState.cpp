/*
 * Runs the game scene as a state machine: logo, loading and lobby follow each other once, then
 * lobby and run alternate through the GameStart and GameOver commands. The states find the shared
 * objects through g_gameScene, and the lobby's own objects live in a namespace so that they last
 * from one visit to the next. A run is prepared whole in its Enter, with the loading screen drawn
 * by hand between the steps. Its Tick then advances mode rules, cooldowns and input first, the
 * heroine, camera and managers next, and collisions and death after them. The swan-flight snapshot
 * spans several frames, so a small stage counter carries it from the button through the flash to
 * its follow-up.
 */
#include "loop/GameSceneState.h"

#include <algorithm>
#include <string>

#include <cmath>

#include "course/Background.h"
#include "course/Coin.h"
#include "course/CoinConfig.h"
#include "course/Item.h"
#include "course/Object.h"
#include "course/Obstacle.h"
#include "course/SpawnConfig.h"
#include "course/Star.h"
#include "loop/CollisionComponent.h"
#include "runner/ActorStates.h"
#include "screens/UIGlobalFunction.h"
#include "course/Level.h"
#include "course/Platform.h"
#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "loop/TeachingMode.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "screens/DailyChallenge.h"
#include "screens/PauseSaveMe.h"
#include "screens/PlayModeUI.h"
#include "screens/SettlementUI.h"
#include "ui/UIManager.h"

namespace lobby {
// Made in the lobby state's Create, unlike the other two objects, which wait for the first Enter.
// Enter hands it to the view on each visit.
engine::Handle<engine::GameObject> camera;
engine::Handle<engine::GameObject> bg;
engine::Handle<engine::GameObject> bgEffect;
double turntableAngle = 30;
bool resultDebugSwitch = true;
}  // namespace lobby

namespace {
// Real seconds the tutorial has waited for a touch while paused.
double tutorialWaitTimer = 0;
// Longest step the logo may advance in one frame: a frame that took 0.5 s counts as about 0.017 s,
// so a slow load does not jump over part of the logo.
constexpr double kLogoStepCap = 1.0 / 60.0;
// Degrees of turn per unit of mouse movement: a drag of 100 units turns the heroine by 30 degrees.
constexpr double kTurntableFactor = 0.3;
constexpr double kLobbyAngle = 30;
constexpr std::uint32_t kLobbyEffectLoops = 100000;

// True for the left mouse button or for one finger lifted in this frame; which finger it was, or
// where, does not matter.
bool ReleasedThisFrame() {
  if (engine::input::Mouse().released[0]) return true;
  for (const auto& t : engine::input::Touches())
    if (t.phase == engine::TouchPhase::Released) return true;
  return false;
}

// A mouse that moves without its button held does not count as a drag.
bool DraggedThisFrame() {
  const auto& mouse = engine::input::Mouse();
  if (mouse.held[0] && mouse.moved) return true;
  for (const auto& t : engine::input::Touches())
    if (t.phase == engine::TouchPhase::Moved) return true;
  return false;
}

GameScene* Scene() { return g_gameScene; }
}  // namespace

// ---------------------------------------------------------------- logo

void GameScene_ShowLogoState::Create() {
  AddTransition("GameLoading", kSceneLoadingState);
  // FirstTime is still set here, because Exit clears it only when the logo is left.
  if (g_playinfo && g_playinfo->FirstTime) engine::services::StatsEvent("FirstGame");
}

void GameScene_ShowLogoState::Tick() {
  // The first tick only puts the logo up. Skipping and advancing begin one frame later.
  if (!IsLogoShown) {
    UIManager.ShowLogo();
    IsLogoShown = true;
    return;
  }
  // Without a logo the title screen is skipped as well: g_bStartGame is set here, so the lobby's
  // Enter opens the main menu at once.
  if (!Config.ShowLogo) {
    g_bStartGame = true;
    Machine()->SendCommand("GameLoading");
  } else if (ReleasedThisFrame()) {
    // A release skips the current logo stage only, and the logo is not ticked in that frame.
    UIManager.IgnoreCurLogoStage();
  } else {
    // This writes the global step, so whatever reads g_deltaTime later in the frame sees the
    // capped value too.
    g_deltaTime = std::min(g_deltaTime, kLogoStepCap);
    if (UIManager.TickLogo()) Machine()->SendCommand("GameLoading");
  }
}

// The first-time flags are cleared and saved on leaving, so a game closed during the logo still
// counts as not yet started.
void GameScene_ShowLogoState::Exit() {
  if (!g_playinfo) return;
  g_playinfo->FirstTime = false;
  g_playinfo->forceShowStoryBoard = false;
  SavePlayerInfo();
}

// ---------------------------------------------------------------- loading

void GameScene_LoadingState::Create() { AddTransition("GamePrepare", kScenePrepareState); }

void GameScene_LoadingState::Enter(const std::any&) { UIManager.ShowLoadingUI(true); }

// The loading state asks to leave on its first tick. Enter and Exit do the visible work by showing
// and hiding the loading screen.
void GameScene_LoadingState::Tick() { Machine()->SendCommand("GamePrepare"); }

void GameScene_LoadingState::Exit() {
  UIManager.ShowLoadingUI(false);
  UIManager.ShowGameTitleUI(Config.ShowLogo);
}

// ---------------------------------------------------------------- lobby

void GameScene_PrepareState::Create() {
  AddTransition("GameStart", kSceneIngameState);
  // A new scene starts a new lobby.
  lobby::bg.Reset();
  // Empty handles are what make the next Enter load the background and the effect. Later visits
  // find them set and reuse them.
  lobby::bgEffect.Reset();
  lobby::turntableAngle = kLobbyAngle;
  lobby::resultDebugSwitch = true;
  lobby::camera = engine::NewEmptyObject("LobbyCamera");
  auto* cam = lobby::camera->AddComponent<engine::Camera>();
  // A render height of zero, before the size is known, falls back to 3:2 instead of dividing by
  // zero. 960 by 640 gives the same 1.5.
  const double aspect = g_RenderScreenHeight > 0 ? g_RenderScreenWidth / g_RenderScreenHeight : 1.5;
  cam->SetPerspective(0.25 * engine::kPi, aspect, 0.1, 1000);
  cam->LookAt({0, 1, 6}, {0, 1, 0});
  // Repeats the eye point given to LookAt. Change the two together.
  lobby::camera->SetLocalTranslation({0, 1, 6});
}

void GameScene_PrepareState::Enter(const std::any&) {
  GameScene* scene = Scene();
  if (!scene) return;
  // 1.
  if (bFirstPrepare) {
    // Done once per state object, at the first lobby entry, and before the later steps show any
    // menu. TeachingMode is put into the scene's handle, where the run looks for it.
    UIManager.Create();
    UIManager.CreateWithStage(0);
    UIManager.CreateWithStage(1);
    engine::Spawn<TeachingMode>(scene->teachingMode);
    bFirstPrepare = false;
  }
  // A run started from the lobby by any way that does not arm the challenge
  // (the desktop's start keys) gets no award.
  g_dailyChallengeArmed = false;
  // 2.
  scene->DestroyObjects();
  // The run's camera has just gone with DestroyObjects, so this view must be given the lobby
  // camera further down.
  engine::RenderView& view = engine::DefaultRenderView();
  // 3.
  if (!lobby::bg) {
    // Only a ratio strictly above 1.5 takes the wide mesh, so exactly 3:2 gets the normal one. The
    // height test guards the division.
    const bool wide = view.Height() > 0 && view.Width() / view.Height() > 960.0 / 640.0;
    lobby::bg = engine::NewEmptyObject("LobbyBackground");
    lobby::bg->AddComponent<engine::StaticMesh>()->Load(wide ? "Resources/Scene/ui_scence/ui_scencebk_i5.vsm"
                                                             : "Resources/Scene/ui_scence/ui_scencebk.vsm");
  }
  // 4.
  if (!lobby::bgEffect) {
    lobby::bgEffect = engine::LoadEffect(Config.LobbyEffect);
    // The effect is placed and started only when it is first loaded. An object without an effect
    // component is left as it is.
    if (auto* fx = engine::EffectOf(lobby::bgEffect)) {
      lobby::bgEffect->SetLocalTranslation(Config.LobbyEffectPos);
      fx->SetLoopCount(kLobbyEffectLoops);
      fx->Play();
    }
  }
  // 5.
  if (lobby::bg) scene->AttachChild(lobby::bg.get());
  // Exit detaches both objects but keeps the handles, so each lobby entry has to attach them
  // again.
  if (lobby::bgEffect) scene->AttachChild(lobby::bgEffect.get());
  if (Actor* actor = scene->actor.get()) {
    actor->visible = true;
    actor->SetVisible(true);
  }
  lobby::turntableAngle = kLobbyAngle;
  // The lobby is drawn through its own camera.
  if (lobby::camera) view.SetCamera(lobby::camera);
  // 6.
  PlayBGMusic(Level.LobbyConfig.Music);
  // 7.
  if (g_bStartGame) {
    // Before the title screen is passed the heroine gets no Idle command and the main menu stays
    // closed; Tick holds her still under the same condition.
    if (Actor* actor = scene->actor.get()) actor->SendCommand("Idle");
    UIManager.ShowMainUI(true);
  }
  // 8.
  if (g_playinfo) g_playinfo->ShowRateAppWindow();
  // 9.
  const BloomConfig& b = Level.LobbyConfig.bloom;
  view.SetBloom(engine::Bloom{b.Enable, b.Strength, b.Brightness, {b.TintColor.x, b.TintColor.y, b.TintColor.z, 1}});
  // This is a setting of the shared default view. The run's Enter turns it off, so it must be
  // turned on again at each lobby entry.
  view.SetAlphaSorting(true);
}

void GameScene_PrepareState::Tick() {
  GameScene* scene = Scene();
  if (!scene) return;
  // 1.
  if (g_bStartGame) {
    if (Actor* actor = scene->actor.get()) {
      // The angle is applied before Input changes it, so a drag shows on the heroine one frame
      // later.
      actor->SetLocalRotation({lobby::turntableAngle, 0, 0});
      engine::TickObject(actor);
    }
  }
  // 2.
  Input();
  // 3.
  if (lobby::camera) engine::TickObject(lobby::camera.get());
  // 4.
  UIManager.TickOutGameUI();
}

void GameScene_PrepareState::Input() {
  GameScene* scene = Scene();
  // 1. Desktop keys: a run of each mode at once.
  const std::pair<engine::Key, int> modeKeys[] = {{engine::Key::F, 1}, {engine::Key::T, 2}, {engine::Key::E, 3}};
  // The first key found wins: with F and T pressed in the same frame, mode 1 starts.
  for (const auto& [key, mode] : modeKeys) {
    if (engine::input::KeyPressed(key)) {
      // Set before the command, because the run's Enter reports gameMode and prepares the run from
      // it.
      scene->gameMode = mode;
      Machine()->SendCommand("GameStart");
      break;
    }
  }
  // 2.
  if (DraggedThisFrame() && !UIManager.IsPreviewing())
    lobby::turntableAngle += engine::input::Mouse().dx * kTurntableFactor;
  // 3.
  if (ReleasedThisFrame()) {
    // The end of a turntable drag is a release too, so it also reaches both calls.
    PlayModeUI.ShowModeHelpUI();
    UIManager.ShowNextStoryBoard();
  }
  // 4. A view of the result screen: the last run's coins were paid when it
  // was first shown, so this view pays nothing.
  if (engine::input::KeyReleased(engine::Key::Q)) {
    if (lobby::resultDebugSwitch) {
      UIManager.ShowSettlementView(true);
      UIManager.ShowMainUI(false);
    } else {
      UIManager.ShowSettlementView(false);
      UIManager.ShowMainUI(true);
    }
    lobby::resultDebugSwitch = !lobby::resultDebugSwitch;
  }
}

void GameScene_PrepareState::Exit() {
  if (GameScene* scene = Scene()) {
    if (lobby::bg) scene->DetachChild(lobby::bg.get());
    if (lobby::bgEffect) scene->DetachChild(lobby::bgEffect.get());
  }
  UIManager.ShowMainUI(false);
}

// The lobby objects are namespace globals and outlive this state object, so it has to destroy them
// itself and put the angle and the switch back to their starting values.
void GameScene_PrepareState::Destroy() {
  engine::DestroyObject(lobby::bg);
  engine::DestroyObject(lobby::bgEffect);
  engine::DestroyObject(lobby::camera);
  lobby::bg.Reset();
  lobby::bgEffect.Reset();
  lobby::camera.Reset();
  lobby::turntableAngle = kLobbyAngle;
  lobby::resultDebugSwitch = true;
}

// ---------------------------------------------------------------- run

void GameScene_IngameState::Create() { AddTransition("GameOver", kScenePrepareState); }

void GameScene_IngameState::Enter(const std::any&) {
  GameScene* scene = Scene();
  if (!scene) return;
  // 1.
  engine::DefaultRenderView().SetAlphaSorting(false);
  // Runs before the new level loads, so resources that nothing refers to any more do not take up
  // memory beside the new ones.
  engine::render::ReleaseUnreferencedResources();
  // 2.
  engine::services::StatsEvent("GameModeCount", "Mode " + std::to_string(scene->gameMode));
  // 3.
  scene->GameModeReset();
  scene->UpdateCurrentLevel();
  // 4.
  BeginLoadingProcess();
  // Enter does not return to the frame loop while it loads, so the loading screen moves only when
  // it is drawn explicitly, here and after the later steps.
  TickLoadingUI();
  // 5.
  scene->LoadCurrentLevel();
  TickLoadingUI();
  // 6.
  spawnAccumTime = 0;
  // Restarted for each run, so the delay before the course starts generating is measured from this
  // run's start.
  accumTime = 0;
  // A wait left half-done by an earlier run must not answer this run's first.
  tutorialWaitTimer = 0;
  // 7.
  if (Actor* actor = scene->actor.get()) {
    actor->Init();
    // Replaces the yaw left by the lobby turntable, and comes after Init so that Init cannot undo
    // it.
    actor->SetLocalRotation({90, 0, 0});
  }
  // 8.
  if (MainCamera* cam = scene->camera.get()) cam->Init();
  // 9.
  if (g_playinfo && g_playinfo->teachingMode) {
    if (TeachingMode* tm = GetTeachingMode()) {
      tm->Init();
      tm->MarkFinished();
    }
  }
  // 10.
  for (int i = 0; i < 3; ++i) TickLoadingUI();
  EndLoadingProcess();
  // 11.
  UIManager.ResetInGameUI();
  UIManager.ShowInGameUI(true);
  // 12.
  if (g_playinfo) g_playinfo->IncPlayCount();
  // 13.
  scene->fastRelife = false;
}

// ---------------------------------------------------------------- the run frame

namespace {
// Asked afresh on each call, so the rules follow the flag if it changes during a run. Without
// player data there is no tutorial.
bool TutorialOn() { return g_playinfo && g_playinfo->teachingMode; }

bool KeyDown(engine::Key k) { return engine::input::KeyPressed(k); }

// Also counts touches that a UI target took, unlike the game controls in ProcessInput.
bool AnyTouchPressOrMove() {
  for (const auto& t : engine::input::Touches())
    if (t.phase == engine::TouchPhase::Pressed || t.phase == engine::TouchPhase::Moved) return true;
  return false;
}

bool InDieState(const Actor& a) { return a.IsInState(kActorDieState); }
}  // namespace

// Both comparisons are strict. At a width of 960, x = 600 attacks with the default button and x =
// 300 with the swapped one, while 480 attacks with neither. Missing player data counts as the
// default.
bool IsOnAttackSide(double x) {
  const double half = g_RenderScreenWidth * 0.5;
  const bool defaultButton = !g_playinfo || g_playinfo->EnableDefaultButton;
  return defaultButton ? x > half : x < half;
}

void GameScene_IngameState::Tick() {
  GameScene* scene = Scene();
  if (!scene) return;
  // 1.
  if (Actor* a = scene->actor.get(); a && a->IsAnimationStop()) a->RestoreOrigAnimation();
  // 2.
  UpdateGameMode();
  // 3.
  accumTime += g_deltaTime;
  // During the first three seconds of a run the course is not told to generate. After that the
  // flag is set on every frame.
  if (accumTime > 3)
    if (PlatformManager* course = scene->platformManager.get()) course->startGenerating = true;
  // 4.
  UpdateItemCD();
  // 5.
  ProcessInput();
  // 6.
  engine::DefaultRenderView().AttachLight(&scene->dirLight);
  // 7.
  UpdateItemTime();
  // 8.
  spawnAccumTime += g_deltaTime;
  // 9.
  if (Actor* a = scene->actor.get()) engine::TickObject(a);
  // 10.
  if (MainCamera* cam = scene->camera.get()) engine::TickObject(cam);
  // 11.
  UpdateManagers();
  // 12.
  UpdateCollision();
  // 13.
  UpdateAttackCD();
  // 14.
  CheckDropDead();
  // 15.
  UIManager.TickInGameUI();
  // 16.
  if (scene->fastRelife) {
    // This comes after the death check and the UI tick. The flag is cleared before RelifeNow, so
    // one purchase revives once.
    engine::Log("fastRelife: the bought relive takes effect");
    scene->Resume();
    scene->fastRelife = false;
    RelifeNow();
  }
  // 17.
  TickFlash();
}

void GameScene_IngameState::UpdateGameMode() {
  GameScene* scene = Scene();
  // The tutorial replaces the play mode's rules completely, so none of the timed spawns or
  // speed-ups below happen in it.
  if (TutorialOn()) {
    // Tick adds to spawnAccumTime after this call, so the value here is the sum up to the previous
    // frame. In the tutorial it paces TeachingMode's Tick to about twice a second, while
    // CheckDistance runs each frame.
    if (spawnAccumTime > 0.5) {
      if (TeachingMode* t = GetTeachingMode()) t->Tick();
      spawnAccumTime = 0;
    }
    if (TeachingMode* t = GetTeachingMode()) t->CheckDistance();
    return;
  }
  // A gameMode other than 1, 2 or 3 gets no mode rules at all.
  switch (scene->gameMode) {
    case 1: ClassicTick(); break;
    case 2: TimedModeTick(true); break;
    case 3: TimedModeTick(false); break;
    default: break;
  }
}

void GameScene_IngameState::ClassicTick() {
  GameScene* scene = Scene();
  Actor* a = scene->actor.get();
  if (!a) return;
  const double dt = g_deltaTime;
  // 1.
  if (a->speedUpAccum <= Config.speed.intervalSpeedUpMaxValue) {
    a->speedUpAccumTime += dt;
    if (a->speedUpAccumTime > a->speedUpInterval) {
      // The remainder is dropped: with an interval of 10 s, a timer that reaches 10.02 starts
      // again from 0.
      a->speedUpAccumTime = 0;
      a->IncreaseSpeed(Config.speed.intervalSpeedUpValue, true);
    }
  }
  // 2.
  if (!scene->isGenPattern) {
    // Dream time uses one fixed interval; otherwise the interval depends on the distance run.
    const double interval = scene->IsInDreamTime() ? DTCoinConfig.spawnTime
                                                   : ItemSpawnTimeConfig.GetSpawnTimeByCondition(a->mileage);
    if (spawnAccumTime > interval) {
      scene->SpawnNewItem();
      spawnAccumTime = 0;
    }
  }
  // 3. The wait after a coin pattern; spawnAccumTime goes on growing meanwhile.
  if (scene->isGenPattern) {
    // This is a separate test, not an else, so a pattern begun by the spawn above starts its wait
    // in the same frame. If the wait is 1 s and the spawn interval 0.8 s, spawnAccumTime is
    // already past the interval when the wait ends, and the next frame spawns at once.
    scene->genPatternAccumTime += dt;
    if (scene->genPatternAccumTime >= scene->genPatternLastTime) {
      scene->genPatternAccumTime = 0;
      scene->isGenPattern = false;
    }
  }
}

// Works through timeModeStage: 1 counts down, 2 waits for the result and 3 is finished; other
// values do nothing. Mode 2 passes true and speeds up over time, mode 3 passes false. Dream time
// stops both the speed-up and the clock, and dying stops the clock.
void GameScene_IngameState::TimedModeTick(bool speedRises) {
  GameScene* scene = Scene();
  Actor* a = scene->actor.get();
  if (!a) return;
  const double dt = g_deltaTime;
  const bool dream = scene->IsInDreamTime();
  if (scene->timeModeStage == 1) {
    // 1.
    if (speedRises && a->speedUpAccum <= Config.timeMode.intervalSpeedUpMaxValue && !dream) {
      a->speedUpAccumTime += dt;
      if (a->speedUpAccumTime > a->speedUpInterval) {
        a->speedUpAccumTime = 0;
        a->IncreaseSpeed(Config.timeMode.intervalSpeedUpValue, false);
      }
    }
    // 2.
    if (!InDieState(*a) && !dream) scene->countDown -= dt;
    // 3.
    if (scene->countDown <= -1) {
      // Time is up at -1, not at 0, so that the displayed 0 stays for a second: 0.4 shows as 1,
      // -0.3 as 0, and -1 ends the stage.
      UIManager.OnTimeOut();
      scene->timeModeStage = 2;
    } else {
      // Whole seconds, so that -0.1 shows as 0, never "-0".
      const int shown = static_cast<int>(std::ceil(scene->countDown));
      // The display is only ever lowered here. If countDown is raised elsewhere, countDownNumber
      // has to be raised with it, or the UI stays unchanged until the clock falls below the old
      // number.
      if (shown < scene->countDownNumber) {
        scene->countDownNumber = shown;
        UIManager.SetTimeModeUI(shown);
      }
    }
    // 4. Outside dream time the timed modes spawn by distance.
    if (dream && spawnAccumTime > DTCoinConfig.spawnTime) {
      scene->SpawnNewItem();
      spawnAccumTime = 0;
    }
  } else if (scene->timeModeStage == 2) {
    // Counted in real time, so a changed game speed does not stretch or shorten the wait.
    scene->waitToSettlementTime -= g_ActualDeltaTime;
    if (scene->waitToSettlementTime <= 0) {
      // Once per time-up: repeating it would resume game time under the
      // screens that follow the death.
      scene->timeModeStage = 3;
      UIManager.FinishTimeMode();
    }
  }
}

// Recharges the cake and the shield. Each timer runs only while its ready flag is false, and both
// stand still while the heroine is dying.
void GameScene_IngameState::UpdateItemCD() {
  Actor* a = Scene()->actor.get();
  if (!a) return;
  const double dt = g_deltaTime;
  const bool dying = InDieState(*a);
  // 1.
  if (!a->restorePowerReady && !dying) {
    a->restorePowerAccumTime += dt;
    if (a->restorePowerAccumTime > Config.ItemCDTime) {
      a->restorePowerReady = true;
      a->restorePowerAccumTime = 0;
    }
  }
  // 2.
  if (!a->shieldReady && !dying) {
    a->shieldAccumTime += dt;
    if (a->shieldAccumTime > Config.ItemCDTime) {
      a->shieldReady = true;
      a->shieldAccumTime = 0;
      const EquipItemRow& shield = Object.EquipItem[1];
      if (!shield.effect1.empty()) engine::LaunchEffect(shield.effect1, a->GetWorldTranslation() + engine::Vec3{0.2, 0, 0});
      // The lasting effect means that a shield will be used automatically, so it needs at least
      // one in stock and autoUseItem on. The test for an existing shieldEffect keeps a second one
      // from being attached over the first.
      if (g_playinfo && g_playinfo->GetShieldCount() >= 1 && a->autoUseItem && !a->shieldEffect && !shield.effect2.empty()) {
        a->shieldEffect = engine::LoadEffect(shield.effect2);
        if (auto* fx = engine::EffectOf(a->shieldEffect)) {
          fx->SetLoopCount(100000);
          fx->SetFollow(engine::Follow::Always);
          a->AttachChild(a->shieldEffect.get());
          fx->Play();
        }
      }
    }
  }
}

// All the refusals come before the cake is spent, so a rush that cannot start costs nothing. The
// caller uses the result to decide whether a jump may take the rush's place.
bool GameScene_IngameState::DoAttack() {
  GameScene* scene = Scene();
  Actor* a = scene->actor.get();
  if (!a) return false;
  const bool tutorial = TutorialOn();
  // 1.
  if (tutorial && !(GetTeachingMode() && GetTeachingMode()->enableAttack)) return false;
  if (!scene->enableAttack) return false;
  if (InDieState(*a)) return false;
  // A state that takes no rush (the swan flight, a fall without power, the
  // dream jump) spends no cake and starts nothing.
  if (!a->HasStates() || !a->States().Declares("Attack")) return false;
  // 2.
  if (a->GetPower() < a->attackCostPower && g_playinfo && g_playinfo->GetCakeCount() >= 1 && a->autoUseItem &&
      a->restorePowerReady && !tutorial) {
    // The flag is set only when AchievementProc reports more than zero; until then each cake tries
    // again.
    if (!g_playinfo->useCakeItemYet && a->AchievementProc(9, 1) > 0) g_playinfo->useCakeItemYet = true;
    a->ChangePower(a->GetMaxPower() / 2);
    // Starts the cooldown that UpdateItemCD counts, so the next automatic cake has to wait for
    // Config.ItemCDTime.
    a->restorePowerReady = false;
    g_playinfo->DecCake(1);
    const std::string& fx = Object.EquipItem[2].effect1;
    if (!fx.empty()) engine::LaunchEffect(fx, a->GetWorldTranslation() + engine::Vec3{0.2, 0, 0});
    UIManager.PlayCDUIEffect(REPOWER_CD_EFFECT);
  }
  // 3.
  if (a->GetPower() >= a->attackCostPower) return a->SendCommand("Attack");
  // Reached when power is still below the cost, with or without a cake: the power is compared
  // again after the refill.
  return false;
}

void GameScene_IngameState::ProcessInput() {
  GameScene* scene = Scene();
  Actor* a = scene->actor.get();
  if (!a) return;
  const bool tutorial = TutorialOn();
  // 1.
  if (UIManager.isTipPause && UIManager.CanDetachTipsPause() &&
      (AnyTouchPressOrMove() || KeyDown(engine::Key::J) || KeyDown(engine::Key::D))) {
    UIManager.DetachTipsPause();
    // The touch that closes a tip is used up here, so it does not make the heroine jump as well.
    return;
  }
  // 2.
  TeachingMode* tm = GetTeachingMode();
  // While the game is paused, only the tutorial's two waits listen to input, and the return below
  // keeps everything else from acting.
  if (scene->IsGamePause()) {
    if (tm && tm->bWaittingForTouch) {
      // Real time is used because the game is paused. A touch at 1.5 s is ignored and one at 2.1 s
      // resumes, so the hint stays up for at least two seconds.
      tutorialWaitTimer += g_ActualDeltaTime;
      if (tutorialWaitTimer >= 2 && (KeyDown(engine::Key::D) || AnyTouchPressOrMove())) {
        scene->Resume();
        tutorialWaitTimer = 0;
        tm->DeferredTouchInput();
      }
    } else if (tm && tm->bWaittingForRush) {
      // Only the rush key or a finger on the attack side that no UI target took ends this wait; a
      // touch on the jump side leaves the game paused.
      bool rush = KeyDown(engine::Key::J);
      for (const auto& t : engine::input::Touches())
        if ((t.phase == engine::TouchPhase::Pressed || t.phase == engine::TouchPhase::Moved) && !t.takenByUI &&
            IsOnAttackSide(t.x))
          rush = true;
      if (rush) {
        // The pause must go and enableAttack must be set before DoAttack, which refuses a tutorial
        // rush while that flag is false.
        tm->DetachAttackPause();
        tm->enableAttack = true;
        DoAttack();
      }
    }
    return;
  }
  // 3.
  if (a->readyToDie) return;
  const bool tutorialTouch = tutorial && tm && tm->bWaittingForTouch;
  // 4. Touches that a UI target took (the pause button) are not the game's.
  bool anyPress = false, attackSide = false, jumpSide = false;
  // All new touches are gathered first, so several fingers landing in one frame lead to a single
  // decision.
  for (const auto& t : engine::input::Touches()) {
    if (t.phase != engine::TouchPhase::Pressed || t.takenByUI) continue;
    anyPress = true;
    (IsOnAttackSide(t.x) ? attackSide : jumpSide) = true;
  }
  if (anyPress) {
    // A tutorial step that waits for a touch takes the press for itself, whichever side it is on.
    if (tutorialTouch && tm->StageValid()) {
      tm->DeferredTouchInput();
    } else if (attackSide) {
      // The rush goes first. With fingers on both sides the jump follows only if the rush was
      // refused; a refused rush on its own does nothing.
      if (!DoAttack() && jumpSide) a->SendCommand("Jump");
    } else {
      a->SendCommand("Jump");
    }
  }
  // 5. Lifting an attack-side finger does not stop a flight.
  for (const auto& t : engine::input::Touches()) {
    if (t.phase == engine::TouchPhase::Released && !t.takenByUI && !IsOnAttackSide(t.x)) {
      a->SendCommand("StopFly");
      // One StopFly is enough, even if several fingers are lifted in the same frame.
      break;
    }
  }
  // 6. Desktop keys.
  if (KeyDown(engine::Key::D)) {
    if (tutorialTouch && tm->StageValid()) {
      tm->DeferredTouchInput();
    } else if (scene->jumpKeyReleased) {
      // Blocks further jumps until D is released, so a press that repeats while the key is held
      // gives one jump.
      scene->jumpKeyReleased = false;
      a->SendCommand("Jump");
    }
  }
  if (engine::input::KeyReleased(engine::Key::D)) {
    scene->jumpKeyReleased = true;
    a->SendCommand("StopFly");
  }
  if (KeyDown(engine::Key::J)) {
    if (tutorialTouch && tm->StageValid()) tm->DeferredTouchInput();
    else DoAttack();
  }
  if (KeyDown(engine::Key::R)) {
    scene->ForceReturnToMainUI();
    // The run is being left, so the pause keys below must not act on it any more.
    return;
  }
  if (KeyDown(engine::Key::P)) scene->Pause();
  if (KeyDown(engine::Key::C)) scene->Resume();
}

void GameScene_IngameState::UpdateItemTime() {
  Actor* a = Scene()->actor.get();
  if (!a) return;
  if (a->SpeedUpItem.holding) a->OnHoldSpeedUpItem();
  if (a->GreedyItem.holding) a->OnHoldGreedyItem();
  if (a->PolarItem.holding) a->OnHoldPolarItem();
  if (a->WeightItem.holding) a->OnHoldWeightItem();
  // The shield is tested by active instead of holding, and also needs autoUseItem or a littleVelra
  // of 1.
  if (a->ShieldItem.active && (a->autoUseItem || a->littleVelra == 1)) a->OnActiveShieldItem();
  if (a->BirdItem.holding) a->OnHoldBirdItem();
}

void GameScene_IngameState::UpdateManagers() {
  GameScene* scene = Scene();
  // A missing coin manager stands for all the managers being gone after DestroyObjects. The course
  // survives that call, so this test is what keeps it from being ticked then.
  if (!scene->coinManager) return;
  if (PlatformManager* course = scene->platformManager.get()) engine::TickObject(course);
  if (CoinManager* m = scene->coinManager.get()) engine::TickObject(m);
  if (ItemManager* m = scene->itemManager.get()) engine::TickObject(m);
  if (StarManager* m = scene->starManager.get()) engine::TickObject(m);
  if (ObstacleManager* m = scene->obstacleManager.get()) engine::TickObject(m);
  if (BackgroundManager* m = scene->bgManager.get()) engine::TickObject(m);
}

void GameScene_IngameState::UpdateCollision() {
  GameScene* scene = Scene();
  Actor* a = scene->actor.get();
  if (!a || !scene->coinManager) return;
  // Coins and items are tested in every case. Stars and obstacles are left out while BirdItem is
  // held, and obstacles also while the heroine is invincible, except in the attack state, so that
  // a rush can still hit them.
  engine::Handle<SphereCollider> self = a->collider;
  if (!self) return;
  // 1.
  if (CoinManager* m = scene->coinManager.get()) CollisionManager::CheckCollision(self, m->coinQueue);
  // 2.
  if (ItemManager* m = scene->itemManager.get()) CollisionManager::CheckCollision(self, m->itemQueue);
  // 3.
  if (!a->BirdItem.holding)
    if (StarManager* m = scene->starManager.get()) CollisionManager::CheckCollision(self, m->starQueue);
  // 4.
  if (!a->BirdItem.holding && (!a->invincible || a->IsInState(kActorAttackState)))
    if (ObstacleManager* m = scene->obstacleManager.get()) CollisionManager::CheckCollision(self, m->obstacleQueue);
}

void GameScene_IngameState::UpdateAttackCD() {
  GameScene* scene = Scene();
  if (scene->enableAttack) return;
  // accumCDTime keeps its value when the cooldown ends. Code that sets enableAttack to false must
  // also zero it, or the next cooldown ends at once.
  scene->accumCDTime += g_deltaTime;
  if (scene->accumCDTime >= Config.AttackCDTime) {
    scene->enableAttack = true;
    UIManager.PlayRushCDUIEffect(false);
  }
}

void GameScene_IngameState::CheckDropDead() {
  GameScene* scene = Scene();
  Actor* a = scene->actor.get();
  if (!a) return;
  if (!a->IsDropDead()) return;
  MainCamera* cam = scene->camera.get();
  // Once the camera has reached its stop state, no further Die command is sent for the same fall.
  if (cam && cam->HasStates() && cam->States().CurrentStateName() == "MainCamera_StopState") return;
  // Written before the command, so that the death it starts can already read the reason.
  a->dieReason = TutorialOn() ? DR_TMFLY : DR_FALL_OFF;
  a->SendCommand("Die");
}

// ---------------------------------------------------------------- the swan-flight snapshot

namespace {
HLFadeEffect& FlashEffect() {
  // Built at first use and not at program start, so Init does not run before the engine is up.
  static HLFadeEffect effect = [] {
    HLFadeEffect e;
    e.Init(engine::UIRef(), "", 0.8, 0);
    return e;
  }();
  return effect;
}
// Starts at 2, the value for nothing pending: TickFlash acts only on 1.
int flashStage = 2;
}  // namespace

int FlashStage() { return flashStage; }

void ResetFlash() {
  FlashEffect().bPlay = false;
  // With the callback cleared, a flash that was cut short cannot take a picture later.
  FlashEffect().cb = nullptr;
  flashStage = 2;
}

void StartFlash() {
  GameScene* scene = Scene();
  if (!scene) return;
  Actor* a = scene->actor.get();
  if (!a || !a->IsInState(kActorBirdFlyState)) return;
  HLFadeEffect& flash = FlashEffect();
  flash.Play(LoadUIResource("ui_flash.vui"), false);
  PlaySoundEffect(Config.SnapshotSound);
  flash.cb = OnFlashFinished;
  // The run is paused and its UI hidden while the flash plays, so the picture taken at its end
  // shows the flight without buttons. The flash itself goes on, because the run's Tick calls
  // TickFlash during a pause too.
  scene->Pause();
  UIManager.ShowInGameUI(false);
  flashStage = 0;
}

// Takes the picture and leaves pause and UI alone; stage 1 hands those to TickFlash. The result of
// the save picks the message shown to the player.
void OnFlashFinished() {
  if (IsSP()) {
    engine::services::SetTipText("保存中，请稍候。");
    const bool saved = engine::services::SaveScreenImageToAlbum();
    engine::services::SetTipText(saved ? "保存成功！照片保存在文件目录下 HoppingVelra 目录中！" : "保存失败！");
  } else {
    const std::string& text =
        Config.AppBundleID == "HoppingVelraCN" ? Config.ShareText.textBirdFlyCN : Config.ShareText.textEN;
    // A snapshot share earns no first-share diamonds.
    g_bShareScore = false;
    engine::services::ShareScreenImage(text, "");
    engine::services::StatsEvent("SharePhotoCount", "飞鸟");
  }
  flashStage = 1;
}

void TickFlash() {
  // Tested before the effect is ticked, so a flash that ends in the call below gets its follow-up
  // in the next frame. One branch returns straight to the run, the other goes to PauseGame.
  if (flashStage == 1) {
    if (IsSP()) {
      if (g_gameScene) g_gameScene->Resume();
      UIManager.ShowInGameUI(true);
    } else {
      PauseGame();
    }
    flashStage = 2;
  }
  FlashEffect().Tick();
}

// Only the backdrop is unloaded here. The other run objects remain until the lobby's Enter calls
// DestroyObjects.
void GameScene_IngameState::Exit() {
  if (GameScene* scene = Scene(); scene && scene->bgManager) scene->bgManager->UnLoad();
  UIManager.ShowInGameUI(false);
  UIManager.HideSaveMeButtons();
}

// The names must be the same constants that the AddTransition calls use as targets, since the
// states are looked up by name.
void RegisterGameSceneStates() {
  engine::RegisterStateClass<GameScene_ShowLogoState>(kSceneLogoState);
  engine::RegisterStateClass<GameScene_LoadingState>(kSceneLoadingState);
  engine::RegisterStateClass<GameScene_PrepareState>(kScenePrepareState);
  engine::RegisterStateClass<GameScene_IngameState>(kSceneIngameState);
}
