#pragma once
// The scene's four states: logo, loading, lobby and run.
#include <engine/engine.h>

class GameScene_ShowLogoState : public engine::State {};
class GameScene_LoadingState : public engine::State {};
class GameScene_PrepareState : public engine::State {};
class GameScene_IngameState : public engine::State {};

void RegisterGameSceneStates();
