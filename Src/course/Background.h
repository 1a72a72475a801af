#pragma once
// Course module Background: its classes are registered by name at start-up.
#include <engine/engine.h>

class Background : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "Background";
};

class BackgroundManager : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "BackgroundManager";
};

