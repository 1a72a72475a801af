#pragma once
// Course module Coin: its classes are registered by name at start-up.
#include <engine/engine.h>

class Coin : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "Coin";
};

class CoinSet : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "CoinSet";
};

class CoinManager : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "CoinManager";
};

