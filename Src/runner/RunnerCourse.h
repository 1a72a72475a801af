#pragma once
// What the heroine's motion asks of the course and the in-run camera: the
// platform under her, the screen height of her head, the landing dip and the
// contiguous course of dream time. The game's own course answers by default;
// tests put a fixed course of their own in its place.
#include <engine/math.h>

#include <optional>

// The platform's box collider: centre height and half height.
struct PlatformBox {
  double centerY = 0;
  double halfHeight = 0;
  double Top() const { return centerY + halfHeight; }
};

class RunnerCourse {
 public:
  virtual ~RunnerCourse() = default;
  // False between runs: there is no in-run camera to project with.
  virtual bool HasCamera() const;
  // Render pixels, y down.
  virtual double ScreenY(engine::Vec3 world) const;
  // The first platform whose x range, widened by 0.28 at its right end, holds x.
  virtual std::optional<PlatformBox> PlatformUnder(double x) const;
  virtual void Shaking(double x);
  virtual void ResetPlatforms();
  virtual double RenderHeight() const;
};

// The course in force; nullptr puts the game's own back.
RunnerCourse& GetRunnerCourse();
void SetRunnerCourse(RunnerCourse* course);
