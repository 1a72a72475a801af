/*
 * Spawns the run's items, shows the first-time tips and removes items that leave the screen.
 * AddItem rolls whether an item comes and which kind, and gives way to a coin when that kind would
 * be of no use; otherwise it builds, queues, places and attaches the item. The manager's tick
 * looks for a tip to show and then ticks a copy of the queue, from which an item takes itself out
 * once it is off screen. RemoveItem leaves the queue alone, so its callers must take the item out
 * themselves.
 */
#include "course/Item.h"

#include <cmath>

#include "course/Coin.h"
#include "course/ItemConfig.h"
#include "course/Object.h"
#include "course/Platform.h"
#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "ui/UIManager.h"

namespace {

const std::vector<int>& RowInForce(const StagedTable& table, const char* name) {
  return Config.GetProbTableByCondition(0, table, name);
}

ItemManager* Manager() { return g_gameScene ? g_gameScene->itemManager.get() : nullptr; }

// A weighted draw over real weights, the same rule as Roulette: the first
// entry whose running sum reaches the roll (truncated down), else entry 1.
int RouletteReal(int roll, const std::vector<double>& weights) {
  const double r = std::floor(static_cast<double>(roll));
  double sum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    // A roll equal to the sum still belongs to the entry: with weights of 20 each, 20 gives entry
    // 1, 21 gives entry 2 and 45 gives entry 3.
    if (r <= sum) return static_cast<int>(i) + 1;
  }
  return 1;
}

bool StartItemInUse(const char* name) {
  if (!g_playinfo) return false;
  auto it = g_playinfo->StartItemState.find(name);
  // A name that is not in the record counts as not in use.
  return it != g_playinfo->StartItemState.end() && it->second;
}

// An entry the record does not hold counts as shown, so that a short list
// never raises the same tip again and again.
bool ItemTipShown(int kind) {
  // With no record nothing counts as new, so the tip code in Tick never reaches for a missing
  // record.
  if (!g_playinfo) return true;
  const auto& flags = g_playinfo->ItemTipsFlag;
  if (kind < 1 || kind > static_cast<int>(flags.size())) return true;
  return flags[static_cast<std::size_t>(kind - 1)];
}

}  // namespace

// ---------------------------------------------------------------- Item

engine::Handle<Item> CreateItem(const ObjectItemRow& row) {
  return engine::SpawnNew<Item>([&row](Item& item) {
    item.SetName(row.name);
    engine::Handle<engine::GameObject> fx = engine::LoadEffect(row.effect4);
    if (engine::ParticleEffect* p = engine::EffectOf(fx)) {
      p->SetLoopCount(100000);
      p->Play();
      item.AttachChild(fx.get());
      item.effect = fx;
    }
    if (SphereCollider* col = AddSphereCollider(&item).get()) {
      col->radius = 0.5;
      col->objType = ITEM;
    }
    item.AddComponent<engine::StaticMesh>()->Load(row.res);
  });
}

void Item::Create() {
  if (collider) return;
  for (engine::GameObject* child : Children()) {
    if (auto* c = dynamic_cast<SphereCollider*>(child)) {
      collider = c->Self<SphereCollider>();
      return;
    }
  }
}

void Item::Move(double x, double y, double z) {
  SetLocalTranslation({x, y, z});
  if (SphereCollider* c = collider.get()) c->Tick();
}

void Item::Tick() {
  if (pickup::LeftOfScreen(GetLocalTranslation().x + 1)) {
    if (ItemManager* m = Manager()) {
      // Erasing is possible here because the manager ticks a copy of its queue.
      EraseItem(m->itemQueue, static_cast<engine::GameObject*>(this));
      m->RemoveItem(this);
    }
    // The item has been removed, so it is not turned any more.
    return;
  }
  curRotateAngle += -100 * g_deltaTime;
  SetLocalRotation({curRotateAngle, 0, 0});
}

// Follows itemType, not realItemType, so a random item flashes as kind 6.
const std::string& Item::GetFlashEffectName() const { return Object.Item[itemType].effect1; }

// ---------------------------------------------------------------- ItemManager

void ItemManager::Create() {
  itemQueue.clear();
  UpdateHasNewItem();
}

void ItemManager::UpdateHasNewItem() {
  hasNewItem = false;
  // Kinds above 5 do not keep the tip search going.
  for (int kind = 1; kind <= 5; ++kind)
    if (!ItemTipShown(kind)) hasNewItem = true;
}

void ItemManager::Tick() {
  pickup::ScreenTestScope screen;
  Actor* a = pickup::Runner();
  if (hasNewItem && a && !pickup::TutorialRunning() && !a->IsInState("Actor_BirdFlyState") &&
      pickup::PlayMode() == 1) {
    for (const auto& h : itemQueue) {
      Item* item = h.get();
      if (!item) continue;
      SphereCollider* c = item->collider.get();
      if (!c) continue;
      const double dx = c->center.x - a->xPos;
      const double dy = c->center.y - a->yPos;
      // Only items ahead of her count. The setting is compared with the squared distance, so a
      // value of 25 reaches 5 units.
      if (!(dx > 0) || !(dx * dx + dy * dy < Config.NewGoodsAlertDistance)) continue;
      // Only the first item in reach is looked at this frame.
      if (!ItemTipShown(item->itemType)) {
        // Neither the record nor the index needs a check here: ItemTipShown returns false only
        // when the record exists and holds this kind.
        g_playinfo->ItemTipsFlag[static_cast<std::size_t>(item->itemType - 1)] = true;
        SavePlayerInfo();
        UIManager.SetTipsPause(pickup::ScreenPoint(c->center.x, c->center.y + c->radius), item->itemType);
      }
      break;
    }
    // After the last tip has been shown this clears hasNewItem, and later ticks skip the search.
    UpdateHasNewItem();
  }
  const auto snapshot = itemQueue;
  for (const auto& h : snapshot) pickup::TickEntry(h.get());
}

void ItemManager::Destroy() {
  DestroyObjectList(this, itemQueue);
  itemQueue.clear();
}

void ItemManager::RemoveItem(engine::GameObject* obj) {
  auto* item = dynamic_cast<Item*>(obj);
  // An item that is already dead is ignored, so a second removal does nothing.
  if (!item || !item->IsAlive()) return;
  DetachChild(item);
  if (SphereCollider* c = item->collider.get()) c->Enable(false);
  engine::DestroyObject(item->effect);
  engine::DestroyObject(item);
}

void ItemManager::RemoveAllItems() {
  while (!itemQueue.empty()) {
    engine::Handle<Item> last = itemQueue.back();
    // Taken off before the removal, so the loop also ends when a handle is empty.
    itemQueue.pop_back();
    RemoveItem(last.get());
  }
}

bool ItemManager::IsExistInItemQueue(int kind) const {
  for (const auto& h : itemQueue) {
    const Item* item = h.get();
    // Compares the visible kind: a random item that holds kind 3 does not count as a queued 3.
    if (item && item->itemType == kind) return true;
  }
  return false;
}

int ItemManager::RollRandomItemKind(int roll) {
  const double r = Config.rolledBear;
  if (pickup::PlayMode() == 1) {
    // The weights add up to 100: with rolledBear 0.2 the first four kinds and kind 5 get 20 each.
    const double each = 100.0 * (1.0 - r) / 4.0;
    return RouletteReal(roll, {each, each, each, each, 100.0 * r});
  }
  const double each = 100.0 * (1.0 - r) / 5.0;
  // With rolledBear 0.2 the weights are 16 four times, then 20, 0 and 16; a roll of 90 passes 84
  // and gives kind 7. The zero keeps a random item from turning into kind 6 itself.
  return RouletteReal(roll, {each, each, each, each, 100.0 * r, 0.0, each});
}

void ItemManager::AddItem() {
  const ItemConfigTable& t = ItemTablesForMode(pickup::PlayMode());
  if (pickup::Roll(RowInForce(t.genProbTable, "genProbTable")) != 1) return;
  const int k = pickup::Roll(RowInForce(t.itemProbTable, "itemProbTable"));

  const Actor* a = pickup::Runner();
  // Slot 0 is a filler so that the kind can be the index; without a runner nothing is held.
  const bool held[6] = {
      false,
      a && a->SpeedUpItem.holding,
      a && a->GreedyItem.holding,
      a && a->PolarItem.holding,
      a && a->BirdItem.holding,
      a && a->WeightItem.holding,
  };
  bool suppressed = false;
  if (k >= 1 && k <= 5) {
    suppressed = held[k] || IsExistInItemQueue(k);
  } else if (k == 6) {
    // A random item needs all five kinds to be free, since its content could be any of them.
    suppressed = held[1] || held[2] || held[3] || held[4] || held[5] || IsExistInItemQueue(6);
  }
  // Drawn on every attempt that gets this far; only a random item keeps it.
  const int realKind = RollRandomItemKind(engine::random::Roll());
  if (suppressed) {
    if (g_gameScene) {
      // AddCoin makes its own rolls, so this attempt may still lay nothing.
      if (CoinManager* coins = g_gameScene->coinManager.get()) coins->AddCoin();
    }
    return;
  }

  if (k == 1) {
    // Writes to the shared table before CreateItem reads it. Both outcomes are written, so a
    // golden mesh does not stay behind after its start item is no longer in use.
    Object.Item[1].res =
        StartItemInUse("GoldenSpeedUp") ? "Resources/item/item_goldenspeed.vsm" : "Resources/item/item_speed.vsm";
  } else if (k == 3) {
    Object.Item[3].res =
        StartItemInUse("StarPolar") ? "Resources/item/item_goldeninhale.vsm" : "Resources/item/item_inhale.vsm";
  }
  engine::Handle<Item> item = CreateItem(Object.Item[k]);
  if (!item) return;
  item->itemType = k;
  item->realItemType = k == 6 ? realKind : k;
  itemQueue.push_back(item);

  const int h = pickup::Roll(RowInForce(t.heightProbTable, "heightProbTable"));
  const double x0 = pickup::SpawnX();
  const engine::Handle<Platform> p = pickup::PlatformUnder(x0);
  item->Move(x0, (p ? p->yPos : 0.0) + h, 0);
  if (SphereCollider* c = item->collider.get()) c->Enable(true);
  AttachChild(item.get());
  // Move set the centre before the item had a parent; this brings it into the manager's frame.
  if (SphereCollider* c = item->collider.get()) c->Tick();
}
