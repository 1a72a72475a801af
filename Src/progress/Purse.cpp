// The player record's money and goods: the two currencies, the consumables
// the runner spends, outfit parts, scenes, item packs, store credits and the
// photo studio's frames and poses.
#include <engine/engine.h>

#include <algorithm>

#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/ObjectiveConfig.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "runner/Actor.h"
#include "ui/UIManager.h"

namespace {

// Yields null both without a game scene and for a scene that has no actor, so callers test the
// result before touching the per-run counters.
Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

// ---- currencies and consumables ------------------------------------------------

bool PlayerInfo::DecCoin(int n) {
  // The test comes before the subtraction, so a refused payment leaves the balance as it was. With
  // 500 coins, a price of 500 passes and leaves 0, while 501 is refused.
  if (coinNumber < n) return false;
  coinNumber -= n;
  return true;
}

bool PlayerInfo::DecDiamond(int n) {
  if (diamondNumber < n) return false;
  diamondNumber -= n;
  return true;
}

void PlayerInfo::DecRabbit(int n) {
  // The stock stops at zero, and the use is counted below whatever the stock was. The shield and
  // cake versions count a use only if the stock covered it.
  relife = std::max(0, relife - n);
  Actor* runner = Runner();
  if (runner) runner->curUseRabbitCount += 1;
  // This counter grows by one per call, not by n, and needs a live runner at or past the
  // configured distance.
  if (runner && GetOtherIndex() == 5 && runner->mileage >= Config.StartItemConfig.DoubleItem.distance)
    accumRabbitCost += 1;
}

void PlayerInfo::DecShield(int n) {
  shield -= n;
  // With one shield left, spending 1 gives 0 and counts as a use. Spending 2 gives -1, which is
  // reset to 0 and returns before the counter moves.
  if (shield < 0) {
    shield = 0;
    return;
  }
  if (Actor* runner = Runner()) runner->curUseShieldCount += 1;
}

void PlayerInfo::DecCake(int n) {
  // Same rule as DecShield: a shortfall empties the stock and leaves the runner's use counter
  // alone.
  restorePower -= n;
  if (restorePower < 0) {
    restorePower = 0;
    return;
  }
  if (Actor* runner = Runner()) runner->curUseCakeCount += 1;
}

// The flag tells which currency the balance is in. Buyers hand it on to Pay, so the purse that was
// tested is also the one charged.
std::pair<int, bool> PlayerInfo::GetRestMoneyInfo(const std::optional<int>& moneyType) const {
  if (IsCoinPrice(moneyType)) return {coinNumber, true};
  return {diamondNumber, false};
}

namespace {
// The buy methods ignore the result, because they have already compared the price with the balance
// of the same currency.
bool Pay(PlayerInfo& p, int price, bool inCoins) { return inCoins ? p.DecCoin(price) : p.DecDiamond(price); }

// Points into the record itself, so a caller changes the worn part by writing through it. Types
// that are not worn, such as Rahmen and Pose, give null.
std::string* WornField(PlayerInfo& p, int type) {
  switch (type) {
    case Hair:
      return &p.hair;
    case Face:
      return &p.face;
    case Body:
      return &p.body;
    default:
      return nullptr;
  }
}
}  // namespace

// ---- outfit parts ---------------------------------------------------------------

bool PlayerInfo::HasBuyCloth(const std::string& key) const { return Contains(buy_avatars, key); }

// An unknown key counts as locked even when UnlockAllCloth is set, because the row is looked up
// first.
bool PlayerInfo::IsUnLock(const std::string& key) const {
  const ClothInfoRow* row = ClothInfo.Find(key);
  if (!row) return false;
  return UnlockAllCloth || totalMileage >= row->UnLockCondition;
}

int PlayerInfo::ClothType(const std::string& key) const {
  const ClothInfoRow* row = ClothInfo.Find(key);
  // -1 cannot be mistaken for a part kind, whereas 0 would mean Hair.
  return row ? row->type : -1;
}

bool PlayerInfo::BuyCloth(const std::string& key) {
  const ClothInfoRow* row = ClothInfo.Find(key);
  if (!row) return false;
  const int price = ClothPrice(*row);
  // Counted on every attempt, refused or owned ones too.
  engine::services::StatsEvent("BuyCount", "CLOTH:" + key);
  // An owned part succeeds without a second charge and without being put on; ChangeCloth does the
  // wearing.
  if (HasBuyCloth(key)) return true;
  const auto [balance, inCoins] = GetRestMoneyInfo(row->MoneyType);
  if (price > balance) return false;
  // A bought part is worn at once in the record, but the runner's model is not refreshed here as
  // it is in ChangeCloth.
  if (std::string* worn = WornField(*this, row->type)) *worn = ClothMeshPath(*row);
  buy_avatars.push_back(key);
  Pay(*this, price, inCoins);
  return true;
}

void PlayerInfo::BonusCloth(const std::string& key) {
  // Refusing unknown and owned keys keeps the list free of duplicates. A bonus part is neither
  // charged nor worn.
  if (!ClothInfo.Find(key) || HasBuyCloth(key)) return;
  buy_avatars.push_back(key);
}

void PlayerInfo::ChangeCloth(const std::string& key) {
  const ClothInfoRow* row = ClothInfo.Find(key);
  if (!row) return;
  // The record is written first because UpdateAvatar takes no argument that would tell it about
  // the new part. Without a runner the change still stays in the record.
  if (std::string* worn = WornField(*this, row->type)) *worn = ClothMeshPath(*row);
  if (Actor* runner = Runner()) {
    runner->UpdateAvatar();
    runner->PlayTempAnimation(Config.ChangeClothAnimation);
  }
  PlaySoundEffect(Config.ChangeCloth);
}

// ---- scenes and item packs ------------------------------------------------------

bool PlayerInfo::BuyScene(int n) {
  // Scenes count from 1. Without the lower test, 0 would pass the size check and index far outside
  // the table; with 16 rows, 17 is refused.
  if (n < 1 || static_cast<std::size_t>(n) > SceneInfo.size()) return false;
  const SceneInfoRow& row = SceneInfo[static_cast<std::size_t>(n) - 1];
  const auto [balance, inCoins] = GetRestMoneyInfo(row.MoneyType);
  if (row.price > balance) return false;
  // A short list from an old or damaged file grows to hold the bought scene.
  if (LevelState.size() < static_cast<std::size_t>(n)) LevelState.resize(static_cast<std::size_t>(n), false);
  LevelState[static_cast<std::size_t>(n) - 1] = true;
  Pay(*this, row.price, inCoins);
  // Saving comes after both the ownership mark and the payment, so one save holds the two
  // together.
  SavePlayerInfo();
  return true;
}

bool PlayerInfo::HasBuyScene(const std::string& itemName) const {
  const ItemInfoNameRow* row = GetItemInfoByName(itemName);
  // A name without a row in ItemInfoNameSet counts as not owned.
  return row && IsLevelOwned(row->item.index);
}

std::vector<int> PlayerInfo::GetAllUnLockedLevel() const {
  std::vector<int> owned;
  // The bound matches the 16 rows of SceneInfo; a further scene must raise it too. The result is
  // in ascending order.
  for (int n = 1; n <= 16; ++n)
    if (IsLevelOwned(n)) owned.push_back(n);
  return owned;
}

bool PlayerInfo::BuyItem(const std::string& key) {
  const ItemInfoRow* row = ItemInfo.Find(key);
  if (!row) return false;
  // Sent before the balance test, so refused attempts are counted as well, but unknown keys are
  // not.
  engine::services::StatsEvent("BuyCount", "Item:" + key);
  const auto [balance, inCoins] = GetRestMoneyInfo(row->MoneyType);
  if (row->price > balance) return false;
  // Goods are credited before the payment, which is sound only because the balance was tested
  // above. For li_shield10 this adds 10 shields, and 5 diamonds are then taken.
  switch (row->type) {
    case ItemKind::RestorePower:
      IncCake(row->count);
      break;
    case ItemKind::Relife:
      IncRabbit(row->count);
      break;
    case ItemKind::Shield:
      IncShield(row->count);
      break;
    case ItemKind::Scene:
      // A scene sold here is owned from now on, as one bought on the scene
      // screen is.
      if (const ItemInfoNameRow* named = GetItemInfoByName(key); named && named->item.index >= 1) {
        // The index counts from 1 while the list counts from 0: index 3 needs at least three
        // entries and sets entry 2.
        const auto n = static_cast<std::size_t>(named->item.index);
        if (LevelState.size() < n) LevelState.resize(n, false);
        LevelState[n - 1] = true;
      }
      break;
  }
  Pay(*this, row->price, inCoins);
  SavePlayerInfo();
  return true;
}

void PlayerInfo::BuyCoin(const std::string& productId) {
  // Only packs of the configuration in use are ever reported; anything else
  // credits nothing.
  auto found = GetCoinInfo(productId);
  if (!found) return;
  const auto& [key, pack] = *found;
  // Here MoneyType names the currency credited, not the one paid: li_diamond2 adds 30 diamonds. No
  // purse is charged in this method.
  if (IsCoinPrice(pack.MoneyType)) {
    IncCoin(pack.coin);
    UIManager.statisticEventList.emplace_back("BuyCount", "Coin:" + key);
  } else {
    IncDiamond(pack.coin);
    UIManager.statisticEventList.emplace_back("BuyCount", "Diamond:" + key);
  }
  // The save is requested through a flag, and the statistics through a queue, instead of being
  // carried out here as BuyItem does.
  UIManager.DeferredSavePlayinfo = true;
}

// ---- photo studio ---------------------------------------------------------------

bool PlayerInfo::HasBuyRahmen(const std::string& name) const { return name.empty() || Contains(buy_rahmen, name); }

// An empty name passes as owned without a search of the list.
bool PlayerInfo::HasBuyPose(const std::string& name) const { return name.empty() || Contains(buy_pose, name); }

bool PlayerInfo::HasBuyDecoration(const std::string& key) const {
  const DecorationInfoRow* row = DecorationInfo.Find(key);
  if (!row) return false;
  // Ownership is kept under the row's name, not its key: li_pose4 is looked up as "posedefault".
  return row->type == Rahmen ? Contains(buy_rahmen, row->name) : Contains(buy_pose, row->name);
}

bool PlayerInfo::BuyDecoration(const std::string& key) {
  const DecorationInfoRow* row = DecorationInfo.Find(key);
  if (!row) return false;
  // What the player owns stays usable whatever the purse holds now.
  if (HasBuyDecoration(key)) return true;
  const auto [balance, inCoins] = GetRestMoneyInfo(std::nullopt);  // decorations are priced in coins
  if (row->price > balance) return false;
  if (row->type == Rahmen) {
    // The record and UIManager's copy are set together, since InitDecoration later copies
    // UIManager's values back over the record.
    rahmen = row->name;
    UIManager.dec_rahmen = row->name;
    buy_rahmen.push_back(row->name);
  } else {
    pose = row->name;
    UIManager.dec_pose = row->name;
    pose_attach = row->attachment.mesh0;
    UIManager.dec_pose_attach = row->attachment.mesh0;
    buy_pose.push_back(row->name);
  }
  Pay(*this, row->price, inCoins);
  // Counted for completed purchases only, unlike the BuyCount events.
  engine::services::StatsEvent("PhotoWallpaperCount", key);
  SavePlayerInfo();
  return true;
}

void PlayerInfo::ChangeDecoration(const std::string& key) {
  const DecorationInfoRow* row = DecorationInfo.Find(key);
  if (!row) return;
  if (row->type == Rahmen) {
    rahmen = row->name;
    UIManager.dec_rahmen = row->name;
    // The choice is already recorded, so without a scene only the display step is skipped.
    if (g_gameScene) g_gameScene->AttachRahmen(row->name);
  } else {
    pose = row->name;
    pose_attach = row->attachment.mesh0;
    UIManager.dec_pose = row->name;
    UIManager.dec_pose_attach = row->attachment.mesh0;
    if (Actor* runner = Runner()) {
      runner->AttachPoseAttachment(row->attachment.mesh0);
      runner->PlayPoseAnimation(row->name);
    }
  }
  PlaySoundEffect(Config.ChangeCloth);
}

void PlayerInfo::InitDecoration() {
  // The three choices are independent: an empty one leaves the record's own value in place and is
  // not applied to the scene or the runner.
  const bool hasRahmen = !UIManager.dec_rahmen.empty();
  const bool hasPose = !UIManager.dec_pose.empty();
  const bool hasAttach = !UIManager.dec_pose_attach.empty();
  if (hasRahmen) rahmen = UIManager.dec_rahmen;
  if (hasPose) pose = UIManager.dec_pose;
  if (hasAttach) pose_attach = UIManager.dec_pose_attach;
  if (hasRahmen && g_gameScene) g_gameScene->AttachRahmen(rahmen);
  if (Actor* runner = Runner()) {
    if (hasPose) runner->PlayPoseAnimation(pose);
    if (hasAttach) runner->AttachPoseAttachment(pose_attach);
  }
  PlaySoundEffect(Config.ChangeCloth);
}

void PlayerInfo::RevertDecoration() {
  // Only the display is reverted. This method does not clear the chosen frame and pose in the
  // record or UIManager, so InitDecoration can apply them again.
  SavePlayerInfo();
  Actor* runner = Runner();
  if (runner) {
    runner->UpdateAvatar();
    runner->PlayTempAnimation(Config.ChangeClothAnimation);
  }
  PlaySoundEffect(Config.ChangeCloth);
  if (runner) runner->DetachPoseAttachment();
  if (g_gameScene) g_gameScene->DetachRahmen();
}
