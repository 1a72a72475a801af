#pragma once
// Course module Platform: its classes are registered by name at start-up.
#include <engine/engine.h>

class Platform : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "Platform";
};

class PlatformManager : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "PlatformManager";
};

