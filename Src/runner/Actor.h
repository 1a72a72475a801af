#pragma once
// The heroine: one object, made with the scene, reachable as g_gameScene->actor.
// She holds every piece of per-run state: position and speeds, power, items and
// start items, dream time, score, the death reason, the speed levels of the
// timed modes and the run counters that feed objectives and achievements.
#include <engine/engine.h>

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "loop/CollisionComponent.h"

class CoinEntry;
class Star;

// Why a run ended; stored in dieReason before "Die" is sent. Compared as
// numbers: below DR_FORCE_DIE means a fall or an obstacle.
enum DieReason : int {
  DR_FALL_OFF = 1,
  DR_OBSTACLE = 2,
  DR_FORCE_DIE = 3,
  DR_TIMEOUT_DIE = 4,
  DR_TMFLY = 10,
  DR_TMOBS = 11,
};

// Price of a start item as the start-item screen shows it.
struct PriceRow {
  int priceType = 0;  // TypeCoin 0, TypeDiamond 1
  int price = 0;
  std::string desc;
};

struct SpeedUpItemRecord {
  bool holding = false;
  double totalTime = 0;
  double accumTime = 0;
  int priceType = 1;
  int price = 4;
  std::string desc = "加速道具增加无敌效果";
};
struct GreedyItemRecord {
  bool holding = false;
  double totalTime = 0;
  double accumTime = 0;
  bool fromSU = false;
};
struct DoubleItemRecord {
  bool holding = false;
  int priceType = 0;
  int price = 400;
  std::string desc = "前1000米获得银币翻倍";
};
struct PolarItemRecord {
  bool holding = false;
  double totalTime = 0;
  double accumTime = 0;
  double range = 0;
  int type = 0;  // 1 also pulls gems
  bool fromSU = false;
  int priceType = 0;
  int price = 300;
  std::string desc = "磁铁道具增加吸附宝石效果";
};
struct WeightItemRecord {
  bool holding = false;
  double totalTime = 0;
  double accumTime = 0;
};
struct ShieldItemRecord {
  bool active = false;
  double obstacleXPos = 0;  // right edge of the obstacle being passed
};
struct BirdItemRecord {
  bool holding = true;  // Init clears it
  double totalTime = 0;
  double accumTime = 0;
  double height = 0;  // flight height
};
struct ItemEffectRecord {
  int itemType = 0;  // 2 double coins, 3 magnet, 0 none
  engine::Handle<engine::GameObject> effect;
  engine::Handle<engine::GameObject> effectBear;  // the weight item's stone mesh
};
struct PoseEffectRecord {
  engine::Handle<engine::GameObject> attachModel;
};
struct ObjectiveRecord {
  int seriesIndex = 1;
  double value = 0;
};
// Per rush speed level: which speed effects play and the run animation.
struct SpeedLevelRow {
  bool midPlaying = false;
  bool senPlaying = false;
  bool maxPlaying = false;
  std::string runAniName;
};

class Actor : public engine::GameObject, public CollisionListener {
 public:
  static constexpr const char* kClassName = "Actor";

  Actor();

  // ---- Script hooks
  void Create() override;
  void Tick() override;
  void Destroy() override;

  // ---- Per-run reset chain
  void Init();
  void ResetActor();
  void ResetGameItem();
  void ResetSpeedUpItem();
  void ResetGreedyItem();
  void ResetPolarItem();
  void ResetWeightItem();
  void ResetBirdItem();
  void DetachItemEffect();
  void DetachBearEffect();
  void DetachInvincibleEffect();
  void RemoveGoldenShieldEffect();
  void ResetShopItem();
  void ResetActorAttribute();
  void ResetActorSpeed();
  void ResetMileage() { mileage = 0; }
  void ResetTimeModeEffect();
  void UseStartItems();

  // ---- Power and score
  double GetPower() const { return power; }
  double GetMaxPower() const { return maxPower; }
  void ChangePower(double delta);
  void AddScore(double n);

  // ---- Animation
  double GetAnimationSpeed() const;
  void PlayAnimation(const std::string& name, bool loop);
  void PlayTempAnimation(const std::string& name);
  void PlayInsertTempAnimation(const std::string& name);
  void RestoreOrigAnimation();
  void RestoreDefaultIdelAnimation();
  void PlayPoseAnimation(const std::string& pose);
  bool IsAnimationStop() const;
  void SetAnimSrcFolder(std::string folder) { animSrcFolder = std::move(folder); }
  void ResetAnimSrcFolder() { animSrcFolder = "Resources/character/"; }

  // ---- Outfit, wings, prop, scale
  void UpdateAvatar();
  void EquipSpritAvatarWings(bool on);
  void TickWings();
  void UpdateTailEffect();
  void UpdateInvincibleEffect();
  void AttachPoseAttachment(const std::string& name);
  void DetachPoseAttachment();
  void Scale(double f);

  // ---- Movement machine
  const std::string& CurrentStateName() const;
  bool IsInState(std::string_view stateName) const { return CurrentStateName() == stateName; }
  bool SendCommand(std::string_view command, std::any arg = {});

  // ---- Pickups, items and dream time (ActorPickups.cpp)
  void OnCollide(Collider* hit) override;
  bool OnCollideCoin(Collider* c);
  bool OnCollideItem(Collider* c);
  bool OnCollideStar(Collider* c);
  bool OnCollideObstacle(Collider* c);
  void OnGetSpeedUpItem(int itemType, bool golden);
  void OnGetGreedyItem(int itemType, bool withEffect);
  void OnGetPolarItem(int itemType, int gemsToo);
  void OnGetBirdItem(int itemType);
  void OnGetBearItem(int itemType);
  void OnGetTimeItem(int itemType);
  int OnGetRandomItem(Collider* c);
  void AttachItemEffect(int itemType);
  void OnHoldSpeedUpItem();
  void OnHoldGreedyItem();
  void OnHoldPolarItem();
  void OnHoldWeightItem();
  void OnHoldBirdItem();
  void OnActiveShieldItem();
  void Polaring(std::vector<engine::Handle<CoinEntry>>& queue);
  void Polaring(std::vector<engine::Handle<Star>>& queue);
  void OnRemoveBearEffect();
  void DestroyObstacle(Collider* c);
  void EnterDreamTime();
  void ExitDreamTime();

  // ---- Distance, speed levels and mode bonus (ActorDistance.cpp)
  void Move();
  void IncreaseSpeed(double delta, bool banner);
  void SwitchSpeedUpLevel(bool up = false, bool combo = false);
  void UpdateSpeedUp();
  void PlaySpeedupEffect();
  void StopSpeedupEffect();
  double GetSpeedupTimeProgress() const;
  void CalculateExtraModeBonusAndRates();
  void CalculateTimeModeBounsAndRates();
  void CalculateTimeModeExBonusAndRates();
  double GetTimeModeBonus() const { return timeModeBonus; }
  int GetTimeModeRate() const { return timeModeRate; }
  double GetTimeModeExBonus() const { return timeModeExBonus; }
  int GetTimeModeExRate() const { return timeModeExRate; }
  // The swan flight's entry and exit in rush mode.
  void StopSpeedLevelParticles() { StopSpeedupEffect(); }
  void RestartSpeedLevelParticles() { PlaySpeedupEffect(); }

  // ---- Death, save-me and relive (ActorDeath.cpp)
  bool IsDropDead();
  void SaveMeProc();
  void ForceDead();
  void TimeoutDead();
  // Closes an open fall window without a relive: buttons, pop-up and red
  // edge go, the rabbit tip's pause is lifted and her input comes back.
  void CloseFallWindow();

  // ---- Forwards to the progress modules
  void UpdateAttr();                        // rewrites the upgraded values from the skill grades
  void ResetObjectiveParams();              // the per-run objective counters
  int AchievementProc(int group, double value);  // > 0 when a step was awarded

  // ---- Position and motion
  double xPos = 0;
  double yPos = 5;
  double zPos = 1;
  double moveSpeed = 5;
  double oldMoveSpeed = 0;
  double beforeDTSpeed = 0;
  double initYSpeed = 10;
  double superJumpSpeed = 29;
  double curYSpeed = 0;
  double g = 30;
  double normal_g = 30;
  double platformHeight = 0;

  // ---- Speeds and speed levels
  double runningSpeed = 5;
  double rushingSpeed = 10;
  double attackSpeed = 30;
  double birdFlySpeed = 30;
  double speedUpInterval = 20;
  double speedUpAccumTime = 0;
  double speedUpAccum = 0;
  int speedUpLevel = 1;
  double speedUpTimer = 0;
  int speedUpMaxCounter = 0;
  std::vector<double> speedupTimeEpsilon;
  std::vector<SpeedLevelRow> SpeedLevelState;

  // ---- Power
  double maxPower = 100;
  double power = 100;
  double powerAccumTime = 0;
  double secondRestorePower = 1;
  double secondSpeedupRestorePower = 7;
  double secondFlyCostPower = 8;
  double secondFlyCostPowerWithBear = 17;
  double attackCostPower = 26;
  double attackRestorePower = 25;

  // ---- Invincibility and consumables
  bool invincible = false;
  double invincibleAccumTime = 0;
  double invincibleTotalTime = 3;
  engine::Handle<engine::GameObject> invincibleEffect;
  bool shieldReady = true;
  double shieldAccumTime = 0;
  bool restorePowerReady = true;
  double restorePowerAccumTime = 0;
  engine::Handle<engine::GameObject> shieldEffect;
  engine::Handle<engine::GameObject> goldenShieldEffect;

  // ---- Items and start items
  SpeedUpItemRecord SpeedUpItem;
  GreedyItemRecord GreedyItem;
  DoubleItemRecord DoubleItem;
  PolarItemRecord PolarItem;
  WeightItemRecord WeightItem;
  ShieldItemRecord ShieldItem;
  BirdItemRecord BirdItem;
  double coinMultiple = 1;
  ItemEffectRecord itemEffect;
  int littleVelra = 0;  // 0 unused, 1 shrunk and passing the thorns, 2 used
  PriceRow DreamTimeChargeSpeedUpItem{1, 4, "DreamTime充能速度+20%"};
  PriceRow DreamTimeLastLongItem{0, 300, "DreamTime持续时间+5秒"};
  PriceRow LittleVelraItem{1, 5, "撞到荆棘后薇拉变小"};

  // ---- Score, gems and dream time
  double curScore = 0;
  double dreamPoint = 0;
  double dream_time_length = 50;
  double dream_time = 6;
  double dream_tick_time = 0;
  int starColor = 0;  // 1 red, 2 yellow, 3 blue
  int starNumber = 0;
  int curRedStar = 0;
  int curYellowStar = 0;
  int curBlueStar = 0;
  int curUseCakeCount = 0;
  int curUseShieldCount = 0;
  int curUseRabbitCount = 0;
  std::vector<double> oneGameEnterDreamTimeMileage;
  // Kept from dream time's entry to its exit.
  std::string dreamTimeRunAniName;
  engine::Handle<engine::GameObject> dreamTimeSpeedEffect;

  // ---- Distance
  double mileage = 0;
  double lastAddItemMileage = 0;
  double mileageWithoutCoin = 0;
  double dailyMileage = -1;
  double CurDailyChallageDist = 0;

  // ---- Mode bonus
  double timeModeBonus = 0;
  int timeModeRate = 0;
  double timeModeExBonus = 0;
  int timeModeExRate = 0;

  // ---- Death and save-me
  int dieReason = 0;
  bool readyToDie = false;
  bool enableCallForHelp = false;
  double callForHelpAccumTime = 0;

  // ---- Objectives, achievements and options
  ObjectiveRecord curOneGameObjective;
  ObjectiveRecord curAccumObjective;
  ObjectiveRecord curOtherObjective;
  double oneGameMileage = 0;
  double oneGameCoinCount = 0;
  int oneGameDreamTimeNum = 0;
  int oneGameStarNum = 0;
  int oneGameObstacleNum = 0;
  double oneGameCollectCoinInDreamTime = 0;
  int oneGame3Combo = 0;
  int oneGameCollectClock = 0;
  int oneGameCollectPolar = 0;
  int oneGameDestroyAx = 0;
  std::vector<std::string> achievementList;
  bool autoUseItem = true;

  // ---- Model, animation and effects
  engine::SkinnedModel* skinAnimComp = nullptr;
  std::string hair;
  std::string face;
  std::string body;
  int bone1 = -1;  // right hand
  int bone2 = -1;  // left hand
  int bipSpineBone = -1;
  int bipRoot = -1;
  engine::Handle<engine::GameObject> WingMeshComp1;
  engine::Handle<engine::GameObject> WingMeshComp2;
  bool visible = true;
  bool IsSpawnFollowEffect = true;
  engine::Handle<engine::GameObject> particle;
  engine::Handle<engine::GameObject> stormEffect;
  engine::Handle<engine::GameObject> midSpeedEffect;
  engine::Handle<engine::GameObject> senSpeedEffect;
  engine::Handle<engine::GameObject> maxSpeedEffect;
  engine::Handle<engine::GameObject> DTYellowSpeedEffect;
  PoseEffectRecord poseEffect;
  std::string animSrcFolder = "Resources/character/";
  std::string runningAniName = "Velra_run.vsa";
  std::string runningWithBearAniName = "velra_run_bear.vsa";
  std::string rushingAniName = "Velra_fastrun.vsa";
  std::string curRunningAniName;
  std::string cur_animName;
  std::string orig_animName;
  engine::Handle<SphereCollider> collider;
  double raw_collider_size = 0.5;
};

// The two relives, run by the save-me screen once it has closed the window:
// the rabbit's dash through the obstacle after an obstacle death, and its
// super jump after a fall.
void ActorAttackRelive();
void ActorSuperJumpRelive();

// Registers the heroine and her sixteen movement states.
void RegisterActorClasses();

// One rising step of an airborne state: "Drop" at the apex.
void JumpProc(Actor& actor);
// One falling step with the landing test: "Run" on landing.
void DropProc(Actor& actor);
// Animation-event handlers.
void PlayRunSoundEffect();
void PlayBirdFlySoundEffect();
