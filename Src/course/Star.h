#pragma once
// Course module Star: its classes are registered by name at start-up.
#include <engine/engine.h>

class Star : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "Star";
};

class StarManager : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "StarManager";
};

