#pragma once
// The scene's four states: logo, loading, lobby and run.
#include <engine/engine.h>

inline constexpr const char* kSceneLogoState = "GameScene_ShowLogoState";
inline constexpr const char* kSceneLoadingState = "GameScene_LoadingState";
inline constexpr const char* kScenePrepareState = "GameScene_PrepareState";
inline constexpr const char* kSceneIngameState = "GameScene_IngameState";

class GameScene_ShowLogoState : public engine::State {
 public:
  void Create() override;
  void Tick() override;
  void Exit() override;
  bool IsLogoShown = false;
};

class GameScene_LoadingState : public engine::State {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Exit() override;
};

// The lobby: the heroine on a turntable behind the menus.
class GameScene_PrepareState : public engine::State {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Exit() override;
  void Destroy() override;
  bool bFirstPrepare = true;

 private:
  void Input();
};

// The run: its Tick is the game loop of a run.
class GameScene_IngameState : public engine::State {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Exit() override;
  // A rush, with the automatic cake when power is short: true when started.
  bool DoAttack();
  double spawnAccumTime = 0;
  double accumTime = 0;

 private:
  void UpdateGameMode();
  void ClassicTick();
  void TimedModeTick(bool speedRises);
  void UpdateItemCD();
  void ProcessInput();
  void UpdateItemTime();
  void UpdateManagers();
  void UpdateCollision();
  void UpdateAttackCD();
  void CheckDropDead();
};

// Which half of the screen a point in render pixels is on: the attack side
// follows the player's EnableDefaultButton; the exact middle always jumps.
bool IsOnAttackSide(double x);

// The swan-flight snapshot: the snapshot button, the flash's end, and its
// follow-up at the end of every run frame.
void StartFlash();
void OnFlashFinished();
void TickFlash();
// Tests: the snapshot's stage (0 idle or flashing, 1 follow-up due, 2 done).
int FlashStage();
void ResetFlash();

// The lobby's own objects and settings, kept from one lobby visit to the next.
namespace lobby {
extern engine::Handle<engine::GameObject> camera;    // the lobby camera (not the in-run one)
extern engine::Handle<engine::GameObject> bg;        // background, made at the first lobby entry
extern engine::Handle<engine::GameObject> bgEffect;  // looping light effect, likewise
extern double turntableAngle;                        // the heroine's yaw, degrees
extern bool resultDebugSwitch;                       // Q: true shows the result screen next
}  // namespace lobby

void RegisterGameSceneStates();
