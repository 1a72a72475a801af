#pragma once
// The in-run camera.
#include <engine/engine.h>

class MainCamera : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "MainCamera";
};
