#pragma once
// The compiled-in shop catalogues: outfit parts, photo decorations, item
// packs, skills, coin packs, scene prices, named item rows, redeem codes and
// the listed achievements. Rows keep the order they are written in: lookups
// that take "the first row" walk them in that order.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Outfit part kinds and photo decoration kinds.
inline constexpr int Hair = 0;
inline constexpr int Face = 1;
inline constexpr int Body = 2;
inline constexpr int Rahmen = 3;
inline constexpr int Pose = 4;

// Price currencies; a row without one is priced in coins.
inline constexpr int TypeCoin = 0;
inline constexpr int TypeDiamond = 1;

// Kinds of an item-shop row. An enum class, because "RestorePower" is also the
// name of an upgrade attribute.
enum class ItemKind { RestorePower = 1, Relife = 2, Shield = 3, Scene = 4 };

// Seconds of the rise and the fade of the photo studio's flash.
inline constexpr double SnapshotShineBloomTime = 0.05;
inline constexpr double SnapshotShineFadeTime = 0.7;

// A key-ordered table: a vector of (key, row) pairs, looked up by key.
template <class Row>
class ShopCatalogue {
 public:
  using Entry = std::pair<std::string, Row>;
  ShopCatalogue(std::initializer_list<Entry> rows) : rows_(rows) {}
  const Row* Find(std::string_view key) const {
    for (const auto& [k, row] : rows_)
      if (k == key) return &row;
    return nullptr;
  }
  Row* Find(std::string_view key) {
    for (auto& [k, row] : rows_)
      if (k == key) return &row;
    return nullptr;
  }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }
  auto begin() { return rows_.begin(); }
  auto end() { return rows_.end(); }
  std::size_t size() const { return rows_.size(); }
  // Appends a row (fixture catalogues).
  void Add(std::string key, Row row) { rows_.emplace_back(std::move(key), std::move(row)); }

 private:
  std::vector<Entry> rows_;
};

// A one-entry bonus map {attribute name = grade bonus}.
struct ClothBonus {
  std::string attribute;
  int grade = 0;
};

struct ClothInfoRow {
  std::string name;  // mesh "Resources/character/" + name + ".vsk"
  int price = 0;
  int type = Hair;
  double UnLockCondition = 0;  // total metres from which it can be bought
  std::optional<ClothBonus> MainAddation;
  std::optional<ClothBonus> SubAddation;
  int index = 0;                    // wardrobe sort key
  std::optional<double> discount;   // price factor
  std::optional<int> MoneyType;     // absent: coins
  std::optional<std::string> ImageUIName;
  std::string ItemUIName;           // set by the outfit shop when it builds the row
};

struct DecorationAttachment {
  std::string mesh0;  // prop attached for a pose, "" for none
};
struct DecorationInfoRow {
  std::string name;
  int type = Rahmen;
  int price = 0;  // coins
  DecorationAttachment attachment;
};

struct ItemInfoRow {
  int price = 0;
  std::optional<int> MoneyType;
  ItemKind type = ItemKind::RestorePower;
  int count = 0;
};

struct SkillInfoRow {
  std::string skillName;       // an UpgradeConfig key
  int maxGrade = 0;
  std::vector<int> Price;      // entry g (from 1) is the price of grade g
  std::vector<int> PriceType;  // entry g: 0 coins, 1 diamonds
  std::string wordUI;
};

struct CoinInfoPack {
  std::string ID;  // the pack's part of the store product identifier
  int coin = 0;    // amount credited
  std::optional<int> MoneyType;  // TypeCoin: coins, TypeDiamond: diamonds
};

struct SceneInfoRow {
  int price = 0;
  std::optional<int> MoneyType;
};

struct ItemInfoNamedItem {
  ItemKind type = ItemKind::Scene;
  int index = 0;        // the LevelState entry owning it means
  std::string preview;  // the item shop's preview element
};
struct ItemInfoNameRow {
  std::string name;  // an item-shop list-item name
  ItemInfoNamedItem item;
};

struct ExchangeInfoRow {
  int coin = 0;
  int diamond = 0;  // credited when coin is 0
};

struct AchievementConfigRow {
  std::string achieveName;
  std::string UIName;
  std::string BannerUIName;
};

// Rows of the currency a row names: coins for an absent MoneyType or
// TypeCoin, diamonds for any other.
inline bool IsCoinPrice(const std::optional<int>& moneyType) { return !moneyType || *moneyType == TypeCoin; }

extern ShopCatalogue<ClothInfoRow> ClothInfo;
extern const ShopCatalogue<DecorationInfoRow> DecorationInfo;
extern ShopCatalogue<ItemInfoRow> ItemInfo;
extern const ShopCatalogue<SkillInfoRow> SkillInfo;
// Pack configurations, numbered from 1 (coinSopUIResConfig of UIManager).
extern const std::vector<ShopCatalogue<CoinInfoPack>> CoinInfo;
// Scene prices by scene number: SceneInfo[n - 1] is scene n.
extern const std::vector<SceneInfoRow> SceneInfo;
extern std::vector<ItemInfoNameRow> ItemInfoNameSet;
// Row n (from 1) belongs to redeem code n + 99.
extern const std::vector<ExchangeInfoRow> ExchangeInfo;
extern const std::vector<AchievementConfigRow> AchievementConfig;

// The price paid and shown for an outfit part: the whole part of its price
// times its discount, or the plain price without one.
int ClothPrice(const ClothInfoRow& row);
// The worn mesh path of a part.
std::string ClothMeshPath(const ClothInfoRow& row);

// The pack configuration in use; nullptr when the number names none.
const ShopCatalogue<CoinInfoPack>* CoinConfigInUse();
// The store product identifier of a pack of the configuration in use:
// bundle identifier, a point, the pack's ID. "" for an unknown pack.
std::string GetCoinID(std::string_view packKey);
// The pack whose product identifier this is: its key and row.
std::optional<std::pair<std::string, CoinInfoPack>> GetCoinInfo(std::string_view productId);

const ItemInfoNameRow* GetItemInfoByName(std::string_view name);
bool ItemIsKindOf(std::string_view name, ItemKind kind);

// ShopCatalogue lookups for what a saved record may hold.
bool IsKnownClothMesh(const std::string& path, int type);
bool IsKnownDecorationName(const std::string& name, int type);
bool IsKnownPoseAttachment(const std::string& mesh);
