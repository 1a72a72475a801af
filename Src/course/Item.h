#pragma once
// Items on the course: seven kinds (1 speed-up, 2 double coins, 3 magnet,
// 4 swan, 5 weight, 6 random, 7 sandglass), laid ahead of the runner from
// the per-mode tables, spinning until taken or passed, with a pause tip the
// first time the player meets each kind in classic mode.
#include <engine/engine.h>

#include <string>
#include <vector>

#include "loop/CollisionComponent.h"

struct ObjectItemRow;

class Item : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "Item";

  // Takes the sphere collider that CreateItem attached.
  void Create() override;
  // Removal once passed on the left, else spin.
  void Tick() override;
  void Destroy() override {}

  // Sets the local position; the collider follows at once.
  void Move(double x, double y, double z);
  // The particle launched where it is taken; "" for none.
  const std::string& GetFlashEffectName() const;

  engine::Handle<SphereCollider> collider;
  int itemType = 0;      // the kind shown
  int realItemType = 0;  // the kind it gives: drawn for the random item
  double curRotateAngle = 0;
  engine::Handle<engine::GameObject> effect;  // looping idle particle
};

// One item of a catalogue row, with its idle particle, collider (disabled)
// and mesh: not typed, placed nor attached.
engine::Handle<Item> CreateItem(const ObjectItemRow& row);

class ItemManager : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "ItemManager";

  void Create() override;
  // First-sight tips, then the items' own ticks.
  void Tick() override;
  // Removes every queued item with its particle and empties the queue.
  void Destroy() override;

  // One item attempt; a kind the runner holds or that is already queued
  // becomes one coin attempt instead.
  void AddItem();
  // Detaches, disables and destroys an item (callers take it out of the
  // queue first). Nothing given, nothing done.
  void RemoveItem(engine::GameObject* item);
  void RemoveAllItems();
  bool IsExistInItemQueue(int kind) const;

  // The real kind of a random item for a roll, in the current play mode
  // with the current bear weight (classic: kinds 1 to 5; timed modes: 1 to 5
  // and 7).
  static int RollRandomItemKind(int roll);

  std::vector<engine::Handle<Item>> itemQueue;
  bool hasNewItem = true;

 private:
  void UpdateHasNewItem();
};
