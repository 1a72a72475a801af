#pragma once
// The tutorial run.
#include <engine/engine.h>

class TeachingMode : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "TeachingMode";
};
