#include "screens/UIGlobalFunction.h"

#include "loop/GameScene.h"

void PauseGame() {
  // Only a run can be paused; the pause screen itself comes with the screens.
  if (!g_gameScene || !g_gameScene->HasStates()) return;
  if (g_gameScene->States().CurrentStateName() != "GameScene_IngameState") return;
  if (g_gameScene->IsGamePause()) return;
  g_gameScene->Pause();
}
