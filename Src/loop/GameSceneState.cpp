#include "loop/GameSceneState.h"

void RegisterGameSceneStates() {
  engine::RegisterStateClass<GameScene_ShowLogoState>("GameScene_ShowLogoState");
  engine::RegisterStateClass<GameScene_LoadingState>("GameScene_LoadingState");
  engine::RegisterStateClass<GameScene_PrepareState>("GameScene_PrepareState");
  engine::RegisterStateClass<GameScene_IngameState>("GameScene_IngameState");
}
