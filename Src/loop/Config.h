#pragma once
// The tuning record: one global table of the game's compiled-in values, in
// named groups. A few values are rewritten while the game runs (device facts
// at start-up, the skill grades at every run start, the platform's sound
// switch); ResetConfig puts every value back.
//
// The same module holds the UI effect slot ids, the UI-name tables of the
// effects and the pause-tip sprite names.
#include <engine/math.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Staged probability table: rows in ascending `dist` (metres run), each with
// whole-number weights meant to add up to 100.
struct StagedRow {
  double dist;
  std::vector<int> prob;
};
using StagedTable = std::vector<StagedRow>;

// Weighted draw: the 1-based index of the first weight whose running sum
// reaches the roll (truncated down); 1 when none does.
int Roulette(double roll, const std::vector<int>& weights);

// UI effect slot ids.
inline constexpr int ACTION_CD_EFFECT = 1;
inline constexpr int RELEFE_CD_EFFECT = 2;
inline constexpr int SHIELD_CD_EFFECT = 3;
inline constexpr int REPOWER_CD_EFFECT = 4;
inline constexpr int GEMS_HL_EFFECT = 5;
inline constexpr int UI_MOVEMENT_EFFECT = 6;
inline constexpr int UI_HORI_MOVE_EFFECT = 7;
inline constexpr int UI_BREAK_RECORD_HL_EFFECT = 8;
inline constexpr int UI_ACCUMULATE_COIN_HL_EFFECT = 9;
inline constexpr int UI_SHOP_NEW_HL_EFFECT = 10;
inline constexpr int UI_TIME_MODE_HL_EFFECT = 11;
inline constexpr int UI_ADD_TIME_HL_EFFECT = 12;
inline constexpr int UI_NO_ENERGY_HL_EFFECT = 13;
inline constexpr int UI_RATE_STAR_HL_EFFECT = 14;
inline constexpr int UI_SHOP_HL_EFFECT = 15;
inline constexpr int UI_PHOTOSHOP_NEW_HL_EFFECT = 16;
inline constexpr int UI_ITEM_NEW_HL_EFFECT = 17;
inline constexpr int UI_ITEM_NEW_SCENE_GD_HL_EFFECT = 18;
inline constexpr int UI_ITEM_NEW_SCENE_GN_HL_EFFECT = 19;
inline constexpr int UI_CLOTH_NEW_HL_EFFECT = 20;
inline constexpr int UI_SKILL_NEW_HL_EFFECT = 21;
inline constexpr int UI_ACTION_PAUSE_EFFECT = 22;
inline constexpr int UI_LEFT_HAND_EFFECT = 23;
inline constexpr int UI_RIGHT_HAND_EFFECT = 24;
inline constexpr int UI_FADE_EFFECT = 25;
inline constexpr int UI_CD_HL_EFFECT = 26;
inline constexpr int UI_GET_COIN_HL_EFFECT = 27;
inline constexpr int UI_BLOOD_EDGE_HL_EFFECT = 28;
inline constexpr int RED_GEMS_BREAK_EFFECT = 29;
inline constexpr int BLUE_GEMS_BREAK_EFFECT = 30;
inline constexpr int YELLOW_GEMS_BREAK_EFFECT = 31;
inline constexpr int UI_GEM_HAND_EFFECT = 32;
inline constexpr int UI_FREE_PRESENT = 33;
inline constexpr int UI_DRAWER_EFFECT = 34;
inline constexpr int UI_DAILYTASK_TIP_HL_EFFECT = 35;
inline constexpr int UI_DAILY_CHALLENGE_COMPLETE_EFFECT = 36;
inline constexpr int UI_DAILY_CHALLENGE_COMPLETE_SEAL_EFFECT = 37;
inline constexpr int DREAM_TIME_FLASH_EFFECT = 38;
inline constexpr int UI_HL_EFFECT_NUMS = 39;  // last id plus one: bounds the slot tick

struct ConfigTable {
  // The slot ids, also reachable through the record (Config.UI_FADE_EFFECT).
  static constexpr int ACTION_CD_EFFECT = ::ACTION_CD_EFFECT;
  static constexpr int RELEFE_CD_EFFECT = ::RELEFE_CD_EFFECT;
  static constexpr int SHIELD_CD_EFFECT = ::SHIELD_CD_EFFECT;
  static constexpr int REPOWER_CD_EFFECT = ::REPOWER_CD_EFFECT;
  static constexpr int GEMS_HL_EFFECT = ::GEMS_HL_EFFECT;
  static constexpr int UI_MOVEMENT_EFFECT = ::UI_MOVEMENT_EFFECT;
  static constexpr int UI_HORI_MOVE_EFFECT = ::UI_HORI_MOVE_EFFECT;
  static constexpr int UI_BREAK_RECORD_HL_EFFECT = ::UI_BREAK_RECORD_HL_EFFECT;
  static constexpr int UI_ACCUMULATE_COIN_HL_EFFECT = ::UI_ACCUMULATE_COIN_HL_EFFECT;
  static constexpr int UI_SHOP_NEW_HL_EFFECT = ::UI_SHOP_NEW_HL_EFFECT;
  static constexpr int UI_TIME_MODE_HL_EFFECT = ::UI_TIME_MODE_HL_EFFECT;
  static constexpr int UI_ADD_TIME_HL_EFFECT = ::UI_ADD_TIME_HL_EFFECT;
  static constexpr int UI_NO_ENERGY_HL_EFFECT = ::UI_NO_ENERGY_HL_EFFECT;
  static constexpr int UI_RATE_STAR_HL_EFFECT = ::UI_RATE_STAR_HL_EFFECT;
  static constexpr int UI_SHOP_HL_EFFECT = ::UI_SHOP_HL_EFFECT;
  static constexpr int UI_PHOTOSHOP_NEW_HL_EFFECT = ::UI_PHOTOSHOP_NEW_HL_EFFECT;
  static constexpr int UI_ITEM_NEW_HL_EFFECT = ::UI_ITEM_NEW_HL_EFFECT;
  static constexpr int UI_ITEM_NEW_SCENE_GD_HL_EFFECT = ::UI_ITEM_NEW_SCENE_GD_HL_EFFECT;
  static constexpr int UI_ITEM_NEW_SCENE_GN_HL_EFFECT = ::UI_ITEM_NEW_SCENE_GN_HL_EFFECT;
  static constexpr int UI_CLOTH_NEW_HL_EFFECT = ::UI_CLOTH_NEW_HL_EFFECT;
  static constexpr int UI_SKILL_NEW_HL_EFFECT = ::UI_SKILL_NEW_HL_EFFECT;
  static constexpr int UI_ACTION_PAUSE_EFFECT = ::UI_ACTION_PAUSE_EFFECT;
  static constexpr int UI_LEFT_HAND_EFFECT = ::UI_LEFT_HAND_EFFECT;
  static constexpr int UI_RIGHT_HAND_EFFECT = ::UI_RIGHT_HAND_EFFECT;
  static constexpr int UI_FADE_EFFECT = ::UI_FADE_EFFECT;
  static constexpr int UI_CD_HL_EFFECT = ::UI_CD_HL_EFFECT;
  static constexpr int UI_GET_COIN_HL_EFFECT = ::UI_GET_COIN_HL_EFFECT;
  static constexpr int UI_BLOOD_EDGE_HL_EFFECT = ::UI_BLOOD_EDGE_HL_EFFECT;
  static constexpr int RED_GEMS_BREAK_EFFECT = ::RED_GEMS_BREAK_EFFECT;
  static constexpr int BLUE_GEMS_BREAK_EFFECT = ::BLUE_GEMS_BREAK_EFFECT;
  static constexpr int YELLOW_GEMS_BREAK_EFFECT = ::YELLOW_GEMS_BREAK_EFFECT;
  static constexpr int UI_GEM_HAND_EFFECT = ::UI_GEM_HAND_EFFECT;
  static constexpr int UI_FREE_PRESENT = ::UI_FREE_PRESENT;
  static constexpr int UI_DRAWER_EFFECT = ::UI_DRAWER_EFFECT;
  static constexpr int UI_DAILYTASK_TIP_HL_EFFECT = ::UI_DAILYTASK_TIP_HL_EFFECT;
  static constexpr int UI_DAILY_CHALLENGE_COMPLETE_EFFECT = ::UI_DAILY_CHALLENGE_COMPLETE_EFFECT;
  static constexpr int UI_DAILY_CHALLENGE_COMPLETE_SEAL_EFFECT = ::UI_DAILY_CHALLENGE_COMPLETE_SEAL_EFFECT;
  static constexpr int DREAM_TIME_FLASH_EFFECT = ::DREAM_TIME_FLASH_EFFECT;
  static constexpr int UI_HL_EFFECT_NUMS = ::UI_HL_EFFECT_NUMS;

  // ---- Build, platform and switches
  bool ShowLogo = true;
  bool EnableSounds = true;
  int FPS = 0;  // frame-rate cap, applied when above 0
  std::string Language = "cns";
  std::string AppBundleID = "HoppingVelraCN";
  int AgentPathIndex = 32;
  bool ProgressiveLoadingResource = false;

  // ---- Lobby and outfit
  std::vector<std::string> DefaultIdelAnimations = {"velra_lobby_idle.vsa", "velra_lobby_idle5.vsa",
                                                    "velra_lobby_idle.vsa", "velra_lobby_idle2.vsa"};
  std::string BuyClothAnimation = "velra_lobby_idle4.vsa";
  std::string ChangeClothAnimation = "velra_lobby_idle3.vsa";
  engine::Vec3 ActorLobbyPos{0.85, 0.08, 3};
  std::string LobbyEffect = "effect/velra/eff_scence_light_.ded";
  engine::Vec3 LobbyEffectPos{3, 4, -10};

  // ---- In-run display and UI
  double InGameTipsX = 0.44;
  double InGameTipsY = 0.8;
  double GemsHLTime = 0.5;
  double GemsHLEndTime = 1;
  double GemsHLScale = 0.5;
  double BloodEdgeFadeInTime = 0.5;
  double BloodEdgeFadeOutTime = 0.5;
  double MinPowerWarning = 30;
  double NewGoodsAlertDistance = 49;
  struct PlayModeUIGroup {
    double leaderBoardFont = 28;
  } PlayModeUI;

  // ---- Run tuning, top level
  double startPoint = 0;
  double startHeight = 3;
  double VelraHeight = 1.6;
  double AttackCDTime = 2.8;  // rewritten at run start
  double ItemCDTime = 5;
  double CallForHelpTime = 3;
  engine::Vec2 NewRabbitIntroPos{100, 100};  // where the first-rabbit tip points
  double rolledBear = 0.2;        // rewritten at run start
  double flyUpSpeedFactor = 0.2;  // rewritten at run start
  double gemExtraFactor = 1;      // rewritten at run start; nothing reads it

  struct PowerGroup {
    double secondFlyCostPower = 8;
    double secondFlyCostPowerWithBear = 17;
    double attackCostPower = 26;
    double attackRestorePower = 25;
    double secondRestorePower = 1;
    double secondSpeedupRestorePower = 7;
  } power;

  struct SpeedGroup {
    double runningSpeed = 5;  // rewritten at run start
    double rushingSpeed = 10;
    double birdFlySpeed = 30;
    double attackSpeed = 30;
    double speedUpInterval = 20;
    double intervalSpeedUpValue = 0.4;
    double intervalSpeedUpMaxValue = 7;
  } speed;

  struct JumpGroup {
    double initYSpeed = 10;
    double normal_g = 30;
    double superJumpYSpeed = 29;
  } jump;

  struct AttackGroup {
    double lastTime = 0.15;  // rewritten at run start
  } attack;

  struct PlatformShakingGroup {
    double initSpeed = -3;
    double g = -20;
  } platformShaking;

  struct CameraGroup {
    double maxHeight = 7;
    double minHeight = -5;
    double distToActor = 3.5;  // 2.5 on an iPad
    double distX = 3;
    double distY = 0.5;
    double offsetY = 1;
    double followFactorX = 2.5;
    double followFactorY = 2;
    double totalTime = 0.2;
    double frequence = 1000;
    engine::Vec3 direction{1, 0, 0};
  } camera;

  struct DreamTimeGroup {
    double lastTime = 6;
    double maxLength = 50;
    double dtSpeed = 20;
    double redScore = 1;
    double blueScore = 2;
    double yellowScore = 3;
    int minCoinNum = 6;
    int maxCoinNum = 9;
  } DreamTime;

  struct StartItemGroup {
    struct DoubleItemRow {
      double distance = 1000;
    } DoubleItem;
    struct DreamTimeChargeSpeedUpRow {
      double extra = 0.2;
    } DreamTimeChargeSpeedUp;
    struct DreamTimeLastLongRow {
      double extra = 5;
    } DreamTimeLastLong;
    struct LittleVelraRow {
      double scale = 0.7;
    } LittleVelra;
  } StartItemConfig;

  // {metres beyond standardScore, bonus factor}
  struct RateRow {
    double threshold;
    double factor;
  };
  static std::vector<RateRow> DefaultRate() { return {{100, 1}, {300, 1.25}, {600, 1.5}, {1200, 1.75}, {1600, 2}}; }

  struct TimeModeGroup {
    std::string music = "time_mode.mp3";
    double accumMileage = 5;
    double speedUpInterval = 1;
    double intervalSpeedUpValue = 0.5;
    double intervalSpeedUpMaxValue = 10;
    double countDown = 120;
    double standardScore = 1400;
    std::vector<RateRow> Rate = DefaultRate();
  } timeMode;

  struct SpeedUpLevelRow {
    double speedDelta;
    double lastTime;
    std::string entrySound;
    bool coinBonus;
    bool polarBonus;
    bool birdFly;
  };
  struct TimeModeExGroup {
    std::string music = "rush_mode.mp3";
    double accumMileage = 5;
    double speedUpInterval = 1;
    double countDown = 120;
    double standardScore = 1400;
    std::vector<RateRow> Rate = DefaultRate();
    std::string SpeedDownSound = "character/speed_down.wav";
    int MaxSpeedCombo = 3;
    double SpeedupTimeWarningThreshold = 0.4;
    engine::Vec3 ComboEffectPositionDelta{-2, -4, 0};
    // Rush-mode speed levels 1 to 5 at indexes 0 to 4.
    std::vector<SpeedUpLevelRow> SpeedUpLevel = {
        {0, 0, "", false, false, false},
        {4, 9, "character/speed_level.wav", false, false, false},
        {6, 7, "character/speed_level.wav", false, false, false},
        {8, 5, "character/speed_level.wav", false, false, false},
        {12, 4, "character/max_speedup.wav", true, false, false},
    };
  } timeModeEx;

  // Tutorial tuning by stage; a key a stage does not use reads as 0 or empty.
  struct TeachingModeRow {
    double minHeight = 0;
    int maxTeachingModeCoinNumber = 0;
    std::vector<int> itemRandTable;
    double attackPauseDistance = 0;
    double totalTime = 0;
  };
  struct TeachingModeGroup {
    std::array<TeachingModeRow, 8> stages = [] {
      std::array<TeachingModeRow, 8> s{};
      s[1].minHeight = 2;
      s[1].maxTeachingModeCoinNumber = 5;
      s[2].minHeight = 4;
      s[2].maxTeachingModeCoinNumber = 5;
      s[3].minHeight = 5.2;
      s[5].itemRandTable = {50, 25, 25};
      s[5].attackPauseDistance = 3;
      s[6].totalTime = 1.5;
      s[7].totalTime = 3;
      return s;
    }();
    double preHintTime = 3.5;
    double waitingTime = 3;
    // Row of a stage (1 to 7); any other stage reads as an empty row.
    const TeachingModeRow& operator[](int stage) const;
  } TeachingMode;

  // ---- Rescue rabbits: the super jump after a fall, and the dash through an obstacle
  std::string RabbitRes = "Resources/item/rabbit.vsk";
  std::string RabbitAni = "Resources/item/rabbit_save.vsa";
  double RabbitScale = 1.5;
  double RabbitOffsetX = -0.5;
  double RabbitOffsetY = -0.7;
  std::string RabbitSound = "character/revival.wav";
  std::string RabbitVelraSound = "character/revival_end.wav";
  std::string RabbitVelraAni = "Velra_rabbitsave.vsa";
  std::string RabbitEffect = "effect/velra/eff_item_rabbitrush.ded";
  std::string RabbitLeaveEffect = "effect/velra/eff_item_rabbitdie.ded";
  std::string AttackRabbitRes = "Resources/item/rabbit.vsk";
  std::string AttackRabbitAni = "Resources/item/rabbit_save2.vsa";
  double AttackRabbitScale = 1.5;
  double AttackRabbitOffsetX = -0.2;
  double AttackRabbitOffsetY = -0.5;
  std::string AttackRabbitVelraSound = "character/revival2.wav";
  std::string AttackRabbitVelraAni = "Velra_rabbitsave2.vsa";
  std::string AttackRabbitEffect = "effect/velra/eff_item_rabbitrush2.ded";
  std::string AttackRabbitLeaveEffect = "effect/velra/eff_item_rabbitdie2.ded";
  std::string VelraTimeOutEffect = "effect/velra/timeout.ded";

  // ---- Sounds, relative to "Resources/Sounds/"
  std::string ButtonPress = "ui/click.wav";
  std::string UIMovement = "ui/move.wav";
  std::string VelraRun = "character/run.wav";
  std::string VelraJump = "character/jump.wav";
  std::string VelraJump2 = "character/jump2.wav";
  std::string VelraFly = "character/fly.wav";
  std::string VelraLand = "character/land.wav";
  std::string VelraRush = "character/action.wav";
  std::string Rushing = "character/rushing.wav";
  std::string VelraDie = "character/die.wav";
  std::string GetSilver = "complete.wav";
  std::string GetGold = "get_gold.wav";
  std::string GetGem = "ui/get_gem.wav";
  std::string GetAllGems = "ui/get_all_gems.wav";
  std::string GetItem = "character/get_item.wav";
  std::string BreakRecord = "ui/break_record.wav";
  std::string Speedup = "character/speed_level.wav";
  std::string MaxSpeedup = "character/max_speedup.wav";
  std::string UseShield = "character/use_shield.wav";
  std::string UsePower = "character/use_relive.wav";
  std::string CDOver = "ui/cd_over.wav";
  std::string GetAchievement = "character/use_relive.wav";
  std::string TimeOutEffect = "ui/timeout.wav";
  std::string TimeOutCountdownEffect = "ui/no_time.wav";
  std::string SettleCoin = "ui/Coin.wav";
  std::string SettleUIEffect = "ui/settle_effect.wav";
  std::string RankStarEffect = "ui/rank_star.wav";
  std::string DailyChallengeComplete = "ui/daily_challege_complete.wav";
  std::string ChangeCloth = "character/change_cloth.wav";
  std::string Buy = "character/buy_cloth.wav";
  std::string SnapshotSound = "ui/photo.wav";

  // ---- Sharing
  struct ShareTextGroup {
    std::string textEN;
    std::string textCN;
    std::string textBirdFlyCN;
    ShareTextGroup();  // the Chinese texts end with the build's links
  } ShareText;
  int FristShareDiamondBunes = 2;

  // ---- UI effect name tables, by slot id
  struct CDEffectRow {
    std::string CDUIName;  // sweep sprite
    std::string HLUIName;  // ready sprite
    double HLTime;         // ready pulse rise
    double HLEndTime;      // ready pulse fall
  };
  std::map<int, CDEffectRow> CD_Effect_Config = {
      {1, {"s_action_cooling", "s_action_light", 0.05, 0.5}},
      {2, {"s_rabet_icon_cooling", "s_rabet_icon_light", 0.05, 0.5}},
      {3, {"s_shield_icon_cooling", "s_shield_icon_light", 0.05, 0.5}},
      {4, {"s_cake_icon_cooling", "s_cake_icon_light", 0.05, 0.5}},
  };
  struct HLEffectRow {
    std::string HLUIName;
  };
  std::map<int, HLEffectRow> HL_Effect_Config = {
      {13, {"s_energyshort(3)"}},
      {26, {"s_cdsign1(5)"}},
  };
  // Gem tray light sprites by gem colour: 1 red, 2 yellow, 3 blue.
  struct GemHighLightRow {
    std::string effect;
  };
  std::map<int, GemHighLightRow> GemsHighLightUI = {
      {1, {"s_rgem_light"}},
      {2, {"s_ygem_light"}},
      {3, {"s_bgem_light"}},
  };
  // Pause-tip sprite by tip kind; kind 12 pauses without a sprite.
  std::map<int, std::string> PauseTipName = {
      {1, "s_tutor_item1"}, {2, "s_tutor_item2"},  {3, "s_tutor_item3"},   {4, "s_tutor_item4"},
      {5, "s_tutor_item5"}, {6, "s_tutor_item6"},  {7, "s_tutor_item9"},   {8, "s_tutor_item8"},
      {9, "s_tutor_item7"}, {10, "s_tutor_item7"}, {11, "s_tutor_item10"}, {12, ""},
      {13, "s_tutor_star"},
  };

  // ---- Staged tables
  // Weights of the row in force for the heroine's current mileage (the
  // distance argument is not used); an empty list when no row is reached.
  const std::vector<int>& GetProbTableByCondition(double dist, const StagedTable& table, std::string_view name) const;
  // Load-time hook of the table modules; checks nothing.
  void Check(const StagedTable&, std::string_view) const {}
};

extern ConfigTable Config;

// Puts every compiled-in value back.
void ResetConfig();

// The numbers that the skill upgrades rewrite at run start, by key
// ("AttackCDTime", "rolledBear", "flyUpSpeedFactor", "gemExtraFactor",
// "speed.runningSpeed", "attack.lastTime") or by the upgrade attribute that
// writes them ("ActionCDReduce", "GoodLuck", "FlyUpSpeed", "GemValueInc",
// "RunSpeed", "AttackDist"). nullptr for any other name.
double* ConfigNumberByName(std::string_view name);
