/*
 * Moves the view through a run with one state object per way of moving: following, shaking,
 * drifting, frozen and the swan flight. On a tick the following and flight states read a fresh
 * CameraSubject, advance eyePos and copy it into the translation; the shake and the drift move the
 * translation alone. Position changes go through SetCameraPosition, whose SyncView rebuilds the
 * view from translation and rotation. The state classes must be registered before Create adds them
 * by name.
 */
#include "loop/MainCamera.h"

#include <algorithm>
#include <cmath>

#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"

namespace {
constexpr double kFovY = 0.25 * engine::kPi;
constexpr double kNear = 1;
constexpr double kFar = 1000;

MainCamera* CameraOf(const engine::State& s) { return s.OwnerAs<MainCamera>(); }

// Moves the eye point toward the heroine's height outside the dead zone and
// puts the camera above it.
void FollowHeight(MainCamera& c, double heroY, double dt, double deadZone, double factor, double offsetY) {
  const double dy = heroY - c.eyePos.y;
  if (std::fabs(dy) > deadZone) {
    c.eyePos.y += dy * dt * factor;
    c.eyePos.y = std::clamp(c.eyePos.y, c.minHeight, c.maxHeight);
    engine::Vec3 p = c.GetLocalTranslation();
    p.y = c.eyePos.y + offsetY;
    c.SetCameraPosition(p);
  }
}

void SetCameraX(MainCamera& c, double x) {
  // The translation is read back first so that the height and depth set by other steps of the same
  // frame survive.
  engine::Vec3 p = c.GetLocalTranslation();
  p.x = x;
  c.SetCameraPosition(p);
}
}  // namespace

void RegisterMainCameraStates() {
  engine::RegisterStateClass<MainCamera_NormalState>("MainCamera_NormalState");
  engine::RegisterStateClass<MainCamera_ShakingState>("MainCamera_ShakingState");
  engine::RegisterStateClass<MainCamera_StopState>("MainCamera_StopState");
  engine::RegisterStateClass<MainCamera_FrozenState>("MainCamera_FrozenState");
  engine::RegisterStateClass<MainCamera_BirdFlyState>("MainCamera_BirdFlyState");
}

void MainCamera::Init() {
  lookPos = {Config.startPoint, 1, 0};
  eyePos = {Config.startPoint, 1, 10};
}

void MainCamera::Create() {
  Init();
  cam = GetComponent<engine::Camera>();
  if (!cam) cam = AddComponent<engine::Camera>();
  // Before the render size is known the height is zero; 1.5 then stands in for the aspect and
  // avoids a division by zero.
  const double aspect = g_RenderScreenHeight > 0 ? g_RenderScreenWidth / g_RenderScreenHeight : 1.5;
  cam->SetPerspective(kFovY, aspect, kNear, kFar);
  SetLocalTranslation(eyePos);
  SetLocalRotation({0, 0, 0});
  cam->LookAt(eyePos, lookPos);
  engine::RenderView& view = (g_gameScene && g_gameScene->defaultRV) ? *g_gameScene->defaultRV : engine::DefaultRenderView();
  view.SetCamera(Self());
  RegisterMainCameraStates();
  // A second Create on the same object finds its states in place and does not add them twice.
  if (States().StateCount() == 0) {
    States().AddState("MainCamera_NormalState");
    States().AddState("MainCamera_ShakingState");
    States().AddState("MainCamera_StopState");
    States().AddState("MainCamera_FrozenState");
    States().AddState("MainCamera_BirdFlyState");
  }
  // The tuning values from Config replace the defaults of the class. Init leaves them alone, so
  // they last until the next Create.
  distToActor = Config.camera.distToActor;
  camerafollowFactorX = Config.camera.followFactorX;
  camerafollowFactorY = Config.camera.followFactorY;
  cameradistX = Config.camera.distX;
  cameradistY = Config.camera.distY;
  cameraoffsetY = Config.camera.offsetY;
}

void MainCamera::Destroy() {
  engine::RenderView& view = engine::DefaultRenderView();
  // The view is released when it still shows this camera; a camera that has since taken over is
  // left in place.
  if (view.CameraObject() == Self()) view.SetCamera({});
}

engine::Vec3 MainCamera::ProjectToScreen(engine::Vec3 world) const {
  if (!cam) return {};
  return cam->ProjectToScreen(world);
}

void MainCamera::SetCameraPosition(engine::Vec3 p) {
  // Setting the translation alone would leave the engine camera looking from the old place until
  // the next SyncView.
  SetLocalTranslation(p);
  SyncView();
}

void MainCamera::SetCameraRotation(engine::Vec3 degrees) {
  SetLocalRotation(degrees);
  SyncView();
}

void MainCamera::SyncView() {
  if (!cam) return;
  const engine::Vec3 eye = GetLocalTranslation();
  // The unrotated camera looks along negative z: with no rotation and the eye at (0, 1, 10), the
  // target becomes (0, 1, 9). One unit ahead is enough, as LookAt needs just the direction.
  const engine::Vec3 forward = engine::Mat4::RotationYXZ(GetLocalRotation()).TransformVector({0, 0, -1});
  cam->LookAt(eye, eye + forward);
}

// ---------------------------------------------------------------- following

void MainCamera_NormalState::Create() {
  AddTransition("Shaking", "MainCamera_ShakingState");
  AddTransition("ShakingFinished", "MainCamera_StopState");
  AddTransition("Frozen", "MainCamera_FrozenState");
  AddTransition("BirdFly", "MainCamera_BirdFlyState");
}

void MainCamera_NormalState::Enter(const std::any&) {}

void MainCamera_NormalState::Tick() {
  MainCamera* c = CameraOf(*this);
  if (!c) return;
  const CameraSubject h = ReadCameraSubject();
  if (!h.present) return;
  const double dt = g_deltaTime;
  FollowHeight(*c, h.yPos, dt, c->cameradistY, c->camerafollowFactorY, c->cameraoffsetY);
  // The lead is measured once, before this frame changes anything.
  const double lead = c->eyePos.x - h.xPos;
  // Two limits keep the catch-up from flickering. With distX 3 and distToActor 3.5, a lead of 2.8
  // starts it, and it runs on until the lead is within 0.1 of 3.5.
  if (lead < c->cameradistX) enableFollow = true;
  // Too long a lead is cut at once, without smoothing: a lead of 5 puts the eye 3.5 ahead of her,
  // and this frame's movement is added after that.
  if (lead > c->distToActor) c->eyePos.x = h.xPos + c->distToActor;
  // During a dash the view keeps the speed she had before it.
  const double v = h.attacking ? h.oldMoveSpeed : h.moveSpeed;
  if (enableFollow) {
    // Her own movement plus a pull towards the wanted lead: at a lead of 2.8, a factor of 2.5 and
    // a dt of 0.02, the pull adds 0.7 * 0.02 * 2.5 = 0.035.
    c->eyePos.x += v * dt + (c->distToActor - lead) * dt * c->camerafollowFactorX;
    if (std::fabs(lead - c->distToActor) < 0.1) enableFollow = false;
  } else {
    c->eyePos.x += v * dt;
  }
  SetCameraX(*c, c->eyePos.x);
}

// ---------------------------------------------------------------- shake

MainCamera_ShakingState::MainCamera_ShakingState()
    : totalTime(Config.camera.totalTime), frequence(Config.camera.frequence), direction(Config.camera.direction) {}

void MainCamera_ShakingState::Create() { AddTransition("Frozen", "MainCamera_FrozenState"); }

void MainCamera_ShakingState::Enter(const std::any&) {
  accumTime = 0;
  // The x position at the start is the base of the whole shake. Offsets are added to it and not to
  // the last shaken position, so they do not pile up.
  if (MainCamera* c = CameraOf(*this)) curPos.x = c->GetLocalTranslation().x;
}

void MainCamera_ShakingState::Tick() {
  MainCamera* c = CameraOf(*this);
  if (!c) return;
  accumTime += g_deltaTime;
  if (accumTime > totalTime) {
    // The camera stays where the last shake frame left it.
    if (Machine()) Machine()->SendCommand("Frozen");
    return;
  }
  SetCameraX(*c, curPos.x + Vibrate(frequence, accumTime, totalTime, direction).x);
}

// ---------------------------------------------------------------- drift, still

void MainCamera_StopState::Create() { AddTransition("Start", "MainCamera_NormalState"); }

void MainCamera_StopState::Tick() {
  MainCamera* c = CameraOf(*this);
  if (!c) return;
  const CameraSubject h = ReadCameraSubject();
  if (!h.present) return;
  // The translation drifts while eyePos stays behind; the following state works from eyePos again
  // once "Start" arrives.
  SetCameraX(*c, c->GetLocalTranslation().x + h.runningSpeed * g_deltaTime);
}

void MainCamera_FrozenState::Create() {
  AddTransition("Continue", "MainCamera_NormalState");
  AddTransition("Start", "MainCamera_NormalState");
}

// ---------------------------------------------------------------- swan flight

void MainCamera_BirdFlyState::Create() {
  AddTransition("BirdFlyFinished", "MainCamera_NormalState");
  // Rates for a tilt of 10 degrees and an approach of 4 units over TotalTickTime: with 2 seconds,
  // 5 degrees and 2 units per second.
  RotateSpeed = 10 / TotalTickTime;
  TransSpeed = 4 / TotalTickTime;
}

void MainCamera_BirdFlyState::Enter(const std::any&) {
  if (MainCamera* c = CameraOf(*this)) OrigZ = c->GetLocalTranslation().z;
  TickTime = 0;
}

void MainCamera_BirdFlyState::Tick() {
  MainCamera* c = CameraOf(*this);
  if (!c) return;
  const CameraSubject h = ReadCameraSubject();
  if (!h.present) return;
  const double dt = g_deltaTime;
  const double T = h.birdTotalTime;
  // Turn and approach over the first seconds, undo them over the last two.
  if (TickTime <= TotalTickTime) {
    // The rotation is set without a sync, because SetCameraPosition below syncs the view for both.
    c->SetLocalRotation({RotateSpeed * TickTime, 0, 0});
    engine::Vec3 p = c->GetLocalTranslation();
    p.z = OrigZ - TransSpeed * TickTime;
    c->SetCameraPosition(p);
  } else if (TickTime >= T - 2) {
    // Seconds of turn still left. With T = 5 it is 2 at second 3 and 1 at second 4, where the tilt
    // is 5 degrees and the approach 2 units. The 2 has to equal TotalTickTime, or the way back
    // would not begin where the way in ended. A flight shorter than 4 seconds makes the two phases
    // overlap, and the view jumps.
    const double back = 2 - (TickTime - (T - 2));
    c->SetLocalRotation({RotateSpeed * back, 0, 0});
    engine::Vec3 p = c->GetLocalTranslation();
    p.z = OrigZ - TransSpeed * back;
    c->SetCameraPosition(p);
  }
  FollowHeight(*c, h.yPos, dt, Config.camera.distY, Config.camera.followFactorY, Config.camera.offsetY);
  // Negative while the eye is ahead of her, hence the fabs: a gap of -3 with a wanted lead of 3.5
  // gives a pull of 0.5 forward.
  const double gap = h.xPos - c->eyePos.x;
  c->eyePos.x += h.moveSpeed * dt + (c->distToActor - std::fabs(gap)) * dt * Config.camera.followFactorX;
  SetCameraX(*c, c->eyePos.x);
  TickTime += dt;
}

void MainCamera_BirdFlyState::Exit() {
  MainCamera* c = CameraOf(*this);
  if (!c) return;
  engine::Vec3 p = c->GetLocalTranslation();
  // Frame times rarely land exactly on the end of the flight, so depth and tilt are put back to
  // exact values here.
  p.z = OrigZ;
  c->SetLocalRotation({0, 0, 0});
  c->SetCameraPosition(p);
}
