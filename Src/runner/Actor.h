#pragma once
// The heroine. Only the fields and the operations other modules need before
// the runner lands are here.
#include <engine/engine.h>

class Actor : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "Actor";

  void Create() override;
  void Tick() override {}

  double mileage = 0;
  double curScore = 0;
  double power = 100;
};

void RegisterActorClasses();
