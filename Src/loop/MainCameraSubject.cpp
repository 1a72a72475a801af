/*
 * Copies the heroine's position, speeds and dash state into a plain struct, so the camera states
 * never touch Actor; without a scene or an actor the defaults come back with present false.
 */
#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "runner/Actor.h"

CameraSubject ReadCameraSubject() {
  CameraSubject s;
  Actor* a = g_gameScene ? g_gameScene->actor.get() : nullptr;
  if (!a) return s;
  s.present = true;
  s.xPos = a->xPos;
  s.yPos = a->yPos;
  s.moveSpeed = a->moveSpeed;
  s.oldMoveSpeed = a->oldMoveSpeed;
  s.runningSpeed = a->runningSpeed;
  s.attacking = a->HasStates() && a->IsInState("Actor_AttackState");
  s.birdTotalTime = a->BirdItem.totalTime;
  return s;
}
