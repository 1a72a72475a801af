#pragma once
// Course module Item: its classes are registered by name at start-up.
#include <engine/engine.h>

class Item : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "Item";
};

class ItemManager : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "ItemManager";
};

