#pragma once
// The tutorial run: a new player's first run. While the player record's
// `teachingMode` is set, the run loop ticks this object in place of the play
// mode's spawning. It opens with a hint, then teaches the jump, the double
// jump, the flight over a gap and the dash through an obstacle, each opened
// by a pause that waits for a touch; it lays the lessons' coins, the gap and
// the obstacles; it puts the heroine back after a death; it pays the award
// and, after a short free run, hands the run over to the chosen play mode.
//
// One object, made at the first lobby entry and kept by the scene as its
// `teachingMode` until the scene goes.
#include <engine/engine.h>

#include <vector>

// Tutorial stages. 0 is the time before the first lesson; 4 is never
// entered (the stage after 3 is 5).
inline constexpr int TMS_JUMP = 1;
inline constexpr int TMS_JUMP2 = 2;
inline constexpr int TMS_FLY2 = 3;
inline constexpr int TMS_JEW = 4;
inline constexpr int TMS_OBS = 5;
inline constexpr int TMS_HINT = 6;
inline constexpr int TMS_START = 7;

// The two distance particles hung under the heroine in the obstacle lesson.
inline constexpr const char* kTooFarEffect = "effect/velra/toofar.ded";
inline constexpr const char* kItsTimeEffect = "effect/velra/itstime.ded";
// Coins the award pays.
inline constexpr int kTeachingAwardCoins = 1000;

class TeachingMode : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "TeachingMode";

  void Create() override;
  // Ends the tutorial for good if the award was paid, and drops the particles.
  void Destroy() override;

  // Per-run reset; the stage, the award flag, the attack permission and the
  // lesson flags stay, so a tutorial left early resumes after the one reached.
  void Init();
  // After the award: clears the record's flag and saves it.
  void MarkFinished();
  // One tutorial step, counted as 0.5 s whatever time passed.
  void Tick() override;
  // Every frame of a tutorial run, paused or not.
  void CheckDistance();
  // The player leaves a tutorial run for the lobby.
  void Exit();
  bool StageValid() const { return stageTimer > 2; }
  // The awaited touch has come; the tip fades and the lesson follows.
  void DeferredTouchInput();
  void DeferredTouchInputTick();
  // The attack pause is answered.
  void DetachAttackPause();
  void OnCollideCoin();
  void OnCollideObstacle();
  void NotifyFlyState();
  // Puts the heroine back one second after a tutorial death.
  void ResetTeaching();
  // The course's weights for the next platform {contiguous, gap}, and the
  // ten gap-width weights. The first may open the gap lesson's gap, so the
  // course calls it once per new platform.
  std::vector<int> UpdatePlatformFactorTable();
  std::vector<int> GenFlySpaceFactorXTable() const;

  void GotoNextTeachingStage();
  void BeginNextTeachingStage();
  // The 1000-coin award, paid once per record.
  void Achievement();
  // Full power for the lesson that starts.
  void RestoreActorProperties();

  int teachingStage = TMS_JUMP;
  int maxTeachingStage = TMS_START + 1;
  bool bIsPreTeachingStage = true;
  double preStageTime = 0;
  bool waitingToNextStage = true;
  double waitingAccumTime = 0;
  double stageTimer = 0;
  bool bWaittingForTouch = false;
  int stageStatus = 1;
  bool isWaittingForDeferred = false;
  bool isDefferedFinished = false;
  bool isCurrentUIHide = false;
  int teachingModeCoinNumber = 0;
  bool bCollectionValid = false;
  int gapStage = 0;
  double gapTime = 0;
  bool bHasFly = false;
  bool enableAttack = false;
  bool bWaittingForRush = false;
  bool isAttackPaused = false;
  double postStageTime = 0;
  double stage5AccumTime = 0;
  bool bIsFinished = false;
  double lessonStartTime = 0;
  engine::Handle<engine::GameObject> dhEffectOut;  // the obstacle is still far
  engine::Handle<engine::GameObject> dhEffectIn;   // dash now

 private:
  void StopDistanceEffects();
  void SetDistanceEffects(bool outPlaying, bool inPlaying);
};

// The scene's tutorial object, or nullptr when there is none.
TeachingMode* GetTeachingMode();
