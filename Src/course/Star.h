#pragma once
// Gems on the course: three colours (1 red, 2 yellow, 3 blue) that fill the
// dream-time bar, laid ahead of the runner from the per-mode tables and
// pulled by the magnet when it works on gems.
#include <engine/engine.h>

#include <string>
#include <vector>

#include "loop/CollisionComponent.h"

class Actor;
struct StarRow;

class Star : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "Star";

  // Takes the sphere collider that CreateStar attached.
  void Create() override;
  // Removal once passed on the left, else spin.
  void Tick() override;
  void Destroy() override {}

  // Sets the local position; the collider follows at once.
  void Move(double x, double y, double z);
  // The particle launched where it is taken; "" for none.
  const std::string& GetFlashEffectName() const;
  // One step of the magnet's pull toward the runner.
  void Polaring(const Actor* actor);

  engine::Handle<SphereCollider> collider;
  int color = 0;
  double curRotateAngle = 0;
  engine::Handle<engine::GameObject> effect;  // looping idle particle
};

// One gem of a colour's catalogue row, with its idle particle, collider
// (disabled) and mesh: not coloured, placed nor attached.
engine::Handle<Star> CreateStar(const StarRow& row);

class StarManager : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "StarManager";

  void Create() override {}
  // The gem tip, then the gems' own ticks.
  void Tick() override;
  // Removes every queued gem with its particle and empties the queue.
  void Destroy() override;

  // One gem attempt.
  void AddStar();
  // Detaches, disables and destroys a gem (callers take it out of the queue
  // first). Nothing given, or a gem already removed, nothing done.
  void RemoveStar(engine::GameObject* star);
  void RemoveAllStars();

  std::vector<engine::Handle<Star>> starQueue;
};
