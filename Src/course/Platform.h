#pragma once
// The course: an endless row of floating platforms along x. The manager
// keeps the live platforms from left to right, adds one ahead when the last
// one's left end comes near the right edge of the screen, drops the oldest
// once it has passed out of view on the left, and rolls gaps and steps from
// staged tables per play mode and distance.
#include <engine/engine.h>

#include <map>
#include <vector>

#include "loop/CollisionComponent.h"
#include "loop/Config.h"

class Platform : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "Platform";

  void Create() override {}
  void Tick() override {}
  void Destroy() override {}

  // Sets the local position; the collider follows at once.
  void Move(double x, double y, double z);

  double length = 0;  // bounds width along x
  double height = 0;  // bounds height
  double yPos = 0;    // resting height (the dip moves the object, not this)
  engine::Handle<BoxCollider> collider;
  engine::StaticMesh* mesh = nullptr;
};

// One platform of the current theme: mesh, size, states and collider; not
// placed, queued nor attached.
engine::Handle<Platform> CreatePlatform();

class Platform_IdleState : public engine::State {
 public:
  void Create() override;
};

// The landing dip: down and back up in about 0.3 s.
class Platform_ShakingState : public engine::State {
 public:
  Platform_ShakingState();
  void Create() override;
  void Enter(const std::any& arg) override;
  void Tick() override;
  double initSpeed = -3;
  double g = -20;
  double v = 0;
};

// Three staged tables per play mode: contiguous or gap; gap width in
// half-lengths of the new platform (index 1 counts as 2); height level in
// half-heights of the new platform above or below 0 (index j: level j - 1).
struct PlatformConfig {
  StagedTable spaceProbTable;
  StagedTable xSpaceProbTable;
  StagedTable ySpaceProbTable;
};

extern const PlatformConfig ClassicPlatformConfig;
extern const PlatformConfig TimeModePlatformConfig;
extern const PlatformConfig RushModePlatformConfig;
// Play mode 1, 2, 3 to its tables.
extern const std::map<int, const PlatformConfig*> PlatformProbTable;
// The tables of a play mode (classic for an unknown mode).
const PlatformConfig& PlatformTablesForMode(int mode);

class PlatformManager : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "PlatformManager";

  void Create() override;
  void Tick() override;
  // Destroys every queued platform and empties the queue; the manager stays.
  void Destroy() override;

  void Init();
  void LoadPlatforms();
  void ResetPlatforms();

  // The first queued platform whose x range, widened by 0.28 at its right
  // end, holds x; empty over a gap and beyond either end.
  engine::Handle<Platform> getItemByXPos(double x) const;
  // The same without the widening.
  engine::Handle<Platform> getItemByXPos2(double x) const;
  static bool IsOnThePlatform(double x, double left, double length);

  // The landing dip at x.
  void Shaking(double x);
  // 1-based queue positions: first (1), the last of the touching run that
  // starts at the platform under x, and the platform under x; all 0 when no
  // platform holds x.
  struct ShakingRange {
    int first = 0, last = 0, under = 0;
  };
  ShakingRange GetShakingPlatforms(double x) const;

  std::vector<engine::Handle<Platform>> platformQueue;
  bool startGenerating = false;

 private:
  void Append(const engine::Handle<Platform>& p, double x, double y);
  void Grow();
  void Recycle();
};

void RegisterPlatformStates();
