#pragma once
// The one scene object: owns the heroine, the camera, the course generator
// and the managers, keeps the play mode and the pause, and runs the frame clock.
#include <engine/engine.h>

#include <string>

class Actor;
class MainCamera;
class PlatformManager;
class CoinManager;
class ItemManager;
class StarManager;
class ObstacleManager;
class BackgroundManager;
class TeachingMode;

// UI design size and the letterboxed render size (set by Wex's Create).
extern double g_UIResolutionWidth;
extern double g_UIResolutionHeight;
extern double g_RenderScreenWidth;
extern double g_RenderScreenHeight;
// Game step and real step of the current frame, in seconds.
extern double g_deltaTime;
extern double g_ActualDeltaTime;
extern engine::RenderView* g_renderView;

class GameScene : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "GameScene";

  void Create() override;
  void Tick() override;
  void Destroy() override;

  void Pause();
  void Resume();
  bool IsGamePause() const { return bGamePause; }
  void EnableDreamTime(bool on) { dreamTimeFlag = on; }
  bool IsInDreamTime() const { return dreamTimeFlag; }
  engine::Handle<MainCamera> getCamera() const { return camera; }
  engine::Handle<PlatformManager> GetPlatformManager() const { return platformManager; }

  // The run's life cycle.
  void GameModeReset();
  void UpdateCurrentLevel();
  void LoadCurrentLevel();
  // The run's objects go: the course empties itself and stays; the camera,
  // the managers and the backdrop manager are destroyed.
  void DestroyObjects();
  // One spawn roll: coins (a pattern or single coins), an item, a gem or an
  // obstacle, by the play mode's staged table. Nothing in the tutorial.
  void SpawnNewItem();
  // Leaves a run before its end and returns to the lobby.
  void ForceReturnToMainUI();
  // The photo frame over the lobby; a name the frame catalogue does not
  // know counts as none.
  void AttachRahmen(const std::string& name);
  void DetachRahmen();

  engine::Handle<MainCamera> camera;
  engine::DirectionalLight dirLight;
  engine::RenderView* defaultRV = nullptr;
  engine::Handle<PlatformManager> platformManager;
  engine::Handle<Actor> actor;
  engine::Handle<CoinManager> coinManager;
  engine::Handle<ItemManager> itemManager;
  engine::Handle<StarManager> starManager;
  engine::Handle<ObstacleManager> obstacleManager;
  engine::Handle<BackgroundManager> bgManager;
  bool enableAttack = true;
  double accumCDTime = 0;
  engine::Font font;
  bool jumpKeyReleased = true;
  int currentLevel = 1;
  engine::Handle<TeachingMode> teachingMode;
  bool bGamePause = false;
  bool isGenPattern = false;
  double genPatternLastTime = 1;
  double genPatternAccumTime = 0;
  int gameMode = 1;
  double countDown = 0;
  int countDownNumber = 0;
  int timeModeStage = 0;
  double waitToSettlementTime = 0;
  engine::Handle<engine::GameObject> bgRahmen;
  bool fastRelife = false;
  bool dreamTimeFlag = false;
};

extern GameScene* g_gameScene;

// The player has passed the title screen.
extern bool g_bStartGame;
// A new run in place, from the result or pause screen; the scene stays in the run.
void RestartGame();
// Ticks the lobby background and draws a frame at once (the loading screen).
void TickLoadingUI();
// True for a frame name that may be put into a mesh path.
bool IsKnownRahmenName(const std::string& name);
