#include "runner/Actor.h"

#include "loop/GameScene.h"

void Actor::Create() {
  // The heroine reaches herself through the scene, which stored her handle before Create.
  if (!g_gameScene || g_gameScene->actor.get() != this) engine::Log("Actor created outside the scene");
}

void RegisterActorClasses() { engine::RegisterScriptClass<Actor>("Actor"); }
