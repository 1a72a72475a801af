#pragma once
// Course module Obstacle: its classes are registered by name at start-up.
#include <engine/engine.h>

class Obstacle : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "Obstacle";
};

class ObstacleManager : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "ObstacleManager";
};

