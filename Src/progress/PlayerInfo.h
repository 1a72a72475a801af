#pragma once
// The two saved records: the player record `PlayerInfo` and the version
// record `GameData`, their defaults, and the store that loads them at
// start-up and writes them whole after every change that must persist.
#include <engine/engine.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hv/BuildSettings.h"
#include "progress/ShopInfo.h"

// One point of the daily-task road.
struct DailyTaskPoint {
  int mileage = 0;  // cumulative, in units of DailyTaskConfig.MileageUnit
  int count = 0;
  std::string item;  // "coin", "cake", "shell", "rabbit" or "diamond"
  int state = 0;     // 0 unpaid, 1 paid
  nlohmann::json extras = nlohmann::json::object();  // keys we do not know, written back
  bool operator==(const DailyTaskPoint&) const = default;
};

struct AchievementLevel {
  std::string name;
  double num = 0;  // target
  bool achieved = false;
  std::optional<int> sceneIndex;  // only the scene-unlock group carries one
  nlohmann::json extras = nlohmann::json::object();
  bool operator==(const AchievementLevel&) const = default;
};

struct AchievementGroup {
  bool active = true;
  std::vector<AchievementLevel> detail;
  nlohmann::json extras = nlohmann::json::object();
  bool operator==(const AchievementGroup&) const = default;
};

// The twenty default achievement groups of a new record.
std::vector<AchievementGroup> DefaultAchievements();

// Every field of the player record with its default. Kept apart from the
// engine object so that the defaults can be built (and compared with) without
// spawning anything; PlayerInfo inherits them as its own public members.
struct PlayerInfoFields {
  static constexpr double kClassVersion = 1.7;
  static constexpr int kDefaultCoinNumber = 1200;

  // Save bookkeeping
  double Version = kClassVersion;
  std::string UDID = hv::build::kMagicString;
  bool hasPreferential = false;

  // Settings
  bool EnableSoundEffect = true;
  bool EnableMusic = true;
  bool EnableShake = true;
  bool EnableDefaultButton = true;
  bool HasRateApp = false;

  // First-time and one-time flags
  bool FirstTime = true;
  bool forceShowStoryBoard = true;
  bool bStoryBookSeen = false;  // the menu story was opened: its button's "!" is gone
  bool teachingMode = true;
  // The tutorial's award has been paid; saved with the coins it paid.
  bool teachingAwardPaid = false;
  bool bFirstPlayTimeMode = true;
  bool bFirstPlayTimeModeEx = true;
  bool bFirstTimeTakePhoto = true;
  bool bFirstTimeSceneKey = true;
  bool bFirstTimeNewCloth = true;
  bool bFirstTimeNewSkill = true;
  bool hasGivenItems = false;
  bool hasGetPresent = false;
  bool bFirstShareSina = true;
  bool bFirstShareTencent = true;
  bool bFirstShareRenren = true;
  bool bFirstShareTwitter = true;
  bool bFirstShareFacebook = true;
  bool bFirstShareWeChat = true;
  bool firstUseDailyTask = true;
  std::vector<bool> ObstacleTipsFlag = std::vector<bool>(5, false);
  std::vector<bool> ItemTipsFlag = std::vector<bool>(6, false);
  bool StarTipsFlag = true;

  // Start items
  std::map<std::string, bool> StartItemState = {
      {"DoubleItem", false},        {"DreamTimeChargeSpeedUp", false}, {"StarPolar", false},
      {"DreamTimeLastLong", false}, {"GoldenSpeedUp", false},          {"LittleVelra", false},
  };
  int FirstUseDoubleItem = 3;
  int FirstUseDreamTimeChargeSpeedUp = 3;
  int FirstUseStarPolar = 3;
  int FirstUseDreamTimeLastLong = 3;
  int FirstUseGoldenSpeedUp = 3;
  int FirstUseLittleVelra = 3;
  bool unlockDreamTimeChargeSpeedUp = false;
  bool unlockStarPolar = false;
  bool unlockDreamTimeLastLong = false;
  bool unlockLittleVelra = false;

  // Purse, consumables, outfit and decorations
  int coinNumber = kDefaultCoinNumber;
  int diamondNumber = 0;
  int relife = 1;
  int restorePower = 0;
  int shield = 0;
  bool UnlockAllCloth = false;
  std::string hair = "Resources/character/velra_hair_0101.vsk";
  std::string face = "Resources/character/velra_face_0101.vsk";
  std::string body = "Resources/character/velra_cloth_0101.vsk";
  std::vector<std::string> buy_avatars = {"li_velra_hair_0101", "li_velra_cloth_0101", "li_velra_face_0101"};
  std::string rahmen;
  std::string pose;
  std::string pose_attach;
  std::vector<std::string> buy_rahmen;
  std::vector<std::string> buy_pose;

  // Ownership of scenes and skills
  std::vector<bool> LevelState = {true,  false, false, false, false, false, false, false,
                                  false, false, false, false, false, false, false, false};
  std::map<std::string, int> SkillGradeInfo;

  // Run totals and records
  int playCount = 0;
  double totalMileage = 0;
  double totalFlyMileage = 0;
  double totalMileageWithWeight = 0;
  double totalMileageWithBird = 0;
  double totalMileageWithSpeedUp = 0;
  int totalGoldCoinNum = 0;
  int totalObstacle = 0;
  double mileageRecord = 0;
  double timeModeMileageRecored = 0;
  double timeModeExMileageRecord = 0;
  int fiveStarRatingCount = 0;
  int exFiveStarRatingCount = 0;
  bool useReliveItemYet = false;
  bool useNewRabbitItemYet = false;
  bool useShieldItemYet = false;
  bool useCakeItemYet = false;
  bool jumpYet = false;
  bool jump2Yet = false;
  bool flyYet = false;
  bool attackYet = false;
  bool unlockedTimeMode = false;
  bool unlockedRushMode = false;

  // Daily task and daily challenge
  double dailyMileage = -1;
  std::vector<DailyTaskPoint> dailyTask;
  std::optional<engine::LocalDateTime> dailyTaskEndTime;
  int progressIndex = 1;
  double progressNum = 0;
  int progressLastIndex = 1;
  double progressLastNum = 0;
  bool dailyTaskFinished = true;
  std::optional<engine::LocalDateTime> dailyFirstGameFlag;
  double dailyChallageDist = 0;

  // Objectives
  int OneGameSeriesIndex = 1;
  int AccumSeriesIndex = 1;
  int OtherSeriesIndex = 1;
  int BonusIndex = 1;
  int StarNum = 0;
  double accumDistance = 0;
  int accumCollectStar = 0;
  int accumCollectSilverCoin = 0;
  int accumDestroyObstacle = 0;
  int accumEnterDreamTime = 0;
  int accumRabbitCost = 0;
  int accumCollectBear = 0;
  int accumBirdFly = 0;
  int accumDestroyBat = 0;
  int accumDestroyRose = 0;
  int accumDestroySpear = 0;
  int accumDestroyDandelion = 0;

  // Achievements: twenty groups, kept as stored (never extended by a load).
  std::vector<AchievementGroup> Achievement = DefaultAchievements();

  // Fields a later (or other) build wrote that this one does not know.
  nlohmann::json extras = nlohmann::json::object();

  // Safe reads of the fixed-position tables: an entry the stored table lacks
  // reads as not owned / not shown / no group. Positions count from 1.
  bool IsLevelOwned(int n) const { return FlagAt(LevelState, n); }
  static bool FlagAt(const std::vector<bool>& flags, int n) {
    return n >= 1 && static_cast<std::size_t>(n) <= flags.size() && flags[static_cast<std::size_t>(n) - 1];
  }
  AchievementGroup* GetAchievementGroup(int group);
  const AchievementGroup* GetAchievementGroup(int group) const;

  nlohmann::json ToJson() const;
  // Replaces every field from a loaded tree: the default-field fill first,
  // then the shape rules (see PlayerInfo.cpp). Never fails: what cannot be
  // trusted takes its default.
  void LoadFromJson(const nlohmann::json& loaded);
  static const nlohmann::json& DefaultJson();
};

class PlayerInfo : public engine::GameObject, public PlayerInfoFields {
 public:
  static constexpr const char* kClassName = "PlayerInfo";

  // Nothing is saved at shut-down.
  void Destroy() override {}

  // The one-time bonus for records of older versions.
  void Preferential();
  // One more entry into the run state; saves.
  void IncPlayCount();
  // Asks for the store-rating window when the player qualifies.
  void ShowRateAppWindow();

  // ---- Purse and consumables (none of these saves)
  int GetCoin() const { return coinNumber; }
  int GetDiamond() const { return diamondNumber; }
  void IncCoin(int n) { coinNumber += n; }
  void IncDiamond(int n) { diamondNumber += n; }
  // False, with nothing changed, when the balance is below n.
  bool DecCoin(int n);
  bool DecDiamond(int n);
  int GetRabbitCount() const { return relife; }
  int GetCakeCount() const { return restorePower; }
  int GetShieldCount() const { return shield; }
  void IncRabbit(int n) { relife += n; }
  void IncCake(int n) { restorePower += n; }
  void IncShield(int n) { shield += n; }
  // Spent by the runner in a run; never below zero.
  void DecRabbit(int n);
  void DecShield(int n);
  void DecCake(int n);
  // The balance of a row's currency, and whether that currency is coins.
  std::pair<int, bool> GetRestMoneyInfo(const std::optional<int>& moneyType) const;

  // ---- Outfit parts, by ClothInfo key
  bool BuyCloth(const std::string& key);
  void BonusCloth(const std::string& key);
  void ChangeCloth(const std::string& key);
  int ClothType(const std::string& key) const;  // -1 for an unknown key
  bool HasBuyCloth(const std::string& key) const;
  bool IsUnLock(const std::string& key) const;

  // ---- Scenes and item packs
  bool BuyScene(int n);
  bool HasBuyScene(const std::string& itemName) const;
  std::vector<int> GetAllUnLockedLevel() const;
  bool BuyItem(const std::string& key);
  // Credits a pack the store reports bought.
  void BuyCoin(const std::string& productId);

  // ---- Photo studio, by DecorationInfo key or decoration name
  bool BuyDecoration(const std::string& key);
  void ChangeDecoration(const std::string& key);
  void InitDecoration();
  void RevertDecoration();
  bool HasBuyDecoration(const std::string& key) const;
  bool HasBuyRahmen(const std::string& name) const;
  bool HasBuyPose(const std::string& name) const;

  // ---- Skill grades and outfit bonuses
  void UpdateAllClothAttributes();
  std::string GetClothUINameByResName(const std::string& meshPath) const;
  static std::string GetClothAttribute(const std::optional<ClothBonus>& bonus);
  static int GetClothAttributeValule(const std::optional<ClothBonus>& bonus);
  int GetSkillShopGrade(const std::string& attribute) const;
  int GetSkillGrade(const std::string& attribute) const;
  int GetSkillGradeFromUIName(const std::string& key) const;
  int GetSkillMaxGradeFromUIName(const std::string& key) const;
  int GetSkillPriceFromUIName(const std::string& key) const;
  // Buys the next grade: true when bought or none is left, false when short.
  bool UpGrade(const std::string& key);

  // ---- Achievements
  bool IsAchievementAwarded(const std::string& name) const;

  // Grade bonuses of the worn parts, rebuilt by UpdateAllClothAttributes;
  // kept while the game runs, never saved.
  std::map<std::string, int> clothAttributes;
};

struct GameDataFields {
  double LastUpdateVersion = 1;
  nlohmann::json extras = nlohmann::json::object();

  nlohmann::json ToJson() const;
  void LoadFromJson(const nlohmann::json& loaded);
  static const nlohmann::json& DefaultJson();
};

class GameData : public engine::GameObject, public GameDataFields {
 public:
  static constexpr const char* kClassName = "GameData";
};

extern PlayerInfo* g_playinfo;
extern GameData* g_versionInfo;
extern bool g_bRateApp;
// The UDID of a record that was never saved; no device identity equals it.
extern const char* MAGIC_STRING;

inline constexpr const char* kGameDataFile = "GameData.plist";
inline constexpr const char* kPlayerInfoFile = "PlayerInfo.bin";

// Completes a loaded record against its class defaults: a field that is
// missing, or holds another kind (number, text, flag, table), gets a copy of
// the default. Tables that are there stay as stored; unknown fields stay.
nlohmann::json SetDefaultField(nlohmann::json loaded, const nlohmann::json& defaults);

// Reads both records (or makes new ones) and sets g_versionInfo and g_playinfo.
void LoadPlayerInfo();
// Writes both records whole: encodes them and hands them to the engine's
// writer, which puts them on the disk behind the frame. False when they could
// not be handed over; the save is then pending. A write that fails on the disk
// makes it pending when its answer comes back (at the next UI tick), and
// RetryPendingSave tries it again.
bool SavePlayerInfo();
bool IsSavePending();
// Called by the UI tick every frame: takes the writer's answers, repeats a
// save that failed.
void RetryPendingSave();
// Waits for the writer and takes its answers: true when nothing is pending.
bool FinishSaves();
// After shut-down: a save asked for never reached the disk, and why.
bool SavesLostAtExit();
const std::string& SaveProblem();
// The rating window's answer (also registered by name).
void OnAppScoreResult(int result);
void RegisterPlayerInfoCallbacks();
// Shut-down: destroys both records and empties the globals.
void DestroyPlayerRecords();

// Shortest text that reads back as the same number ("1.7", "1.5").
std::string FormatVersion(double version);
