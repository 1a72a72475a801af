#pragma once
// Colliders of the runner, pickups and obstacles.
#include <engine/engine.h>

// Kind tag of every collider.
enum OBJ_TYPE { PLATFORM = 0, COIN = 1, ACTOR = 2, ITEM = 3, STAR = 4, OBSTACLE = 5, COIN_SET = 6 };

class SphereCollider : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "SphereCollider";
};

class BoxCollider : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "BoxCollider";
};
