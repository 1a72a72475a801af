#pragma once
// The in-run camera: keeps a point ahead of the heroine in view, follows her
// up and down with a dead zone, and has five named states driven by commands:
// following (the initial state), a short shake, drifting on without her,
// holding still, and the tilted close view of the swan flight.
//
// The camera's own position is its local translation; besides it the camera
// keeps an eye point that the states move and from which they set the
// translation. Ticking the camera object runs its current state's Tick.
#include <engine/engine.h>

class MainCamera : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "MainCamera";

  void Create() override;
  void Tick() override {}
  void Destroy() override;

  // lookPos and eyePos back to their start values; neither the translation
  // nor the state changes.
  void Init();

  // World point to render pixels (x right from the left edge, y down).
  engine::Vec3 ProjectToScreen(engine::Vec3 world) const;
  engine::Vec3 GetEyePos() const { return eyePos; }
  // Puts the camera's translation (and its yaw, degrees) into the view.
  void SetCameraPosition(engine::Vec3 p);
  void SetCameraRotation(engine::Vec3 degrees);
  engine::Camera* GetCameraComponent() const { return cam; }

  engine::Vec3 lookPos{0, 1, 0};
  engine::Vec3 eyePos{0, 1, 10};
  double maxHeight = 7;
  double minHeight = -5;
  double distToActor = 3.5;
  double camerafollowFactorX = 2.5;
  double camerafollowFactorY = 2;
  double cameradistX = 3;
  double cameradistY = 0.5;
  double cameraoffsetY = 1;

 private:
  void SyncView();
  engine::Camera* cam = nullptr;
};

// What the camera reads of the heroine each frame.
struct CameraSubject {
  bool present = false;
  double xPos = 0, yPos = 0;
  double moveSpeed = 0, oldMoveSpeed = 0, runningSpeed = 0;
  bool attacking = false;     // in her dash state
  double birdTotalTime = 5;   // length of the swan flight
};
CameraSubject ReadCameraSubject();

class MainCamera_NormalState : public engine::State {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  bool enableFollow = false;
};

class MainCamera_ShakingState : public engine::State {
 public:
  MainCamera_ShakingState();
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  double totalTime = 0.2;
  double frequence = 1000;
  engine::Vec3 direction{1, 0, 0};
  double accumTime = 0;
  engine::Vec3 curPos{};
};

class MainCamera_StopState : public engine::State {
 public:
  void Create() override;
  void Tick() override;
};

class MainCamera_FrozenState : public engine::State {
 public:
  void Create() override;
};

class MainCamera_BirdFlyState : public engine::State {
 public:
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  void Exit() override;
  double OrigZ = 0;
  double TickTime = 0;
  double TotalTickTime = 2;
  double RotateSpeed = 0;
  double TransSpeed = 0;
};

void RegisterMainCameraStates();
