/*
 * Runs the tutorial as a stage machine that Tick advances in fixed steps: an opening hint, then
 * for each lesson a wait, a pause with a pre-tip, a touch and the lesson's own work. The touch
 * arrives in DeferredTouchInput and is completed by DeferredTouchInputTick, which CheckDistance
 * calls, so the tips depend on CheckDistance running. BeginNextTeachingStage ends a stage and
 * starts the wait; GotoNextTeachingStage changes the stage number when the wait is over. The gap
 * lesson shares gapStage with the course tables, and two flags in the player record outlive the
 * object.
 */
#include "loop/TeachingMode.h"

#include <cmath>
#include <string>

#include "course/Coin.h"
#include "course/Obstacle.h"
#include "course/Platform.h"
#include "course/SpawnConfig.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "loop/StatConfig.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "runner/ActorStates.h"
#include "ui/UIEffect.h"
#include "ui/UIManager.h"

namespace {

// Each tutorial step stands for half a second, whatever time has passed.
constexpr double kStep = 0.5;
// Pre-tips per stage (index = stage); every stage has one.
constexpr int kPreTipCount[TMS_START + 1] = {0, 1, 1, 1, 1, 1, 1, 1};
// The coin kinds of the lessons: silver for the jumps, gold over the gap.
constexpr int kSilverCoin = 2;
constexpr int kGoldCoin = 1;
constexpr double kJumpCoinStep = 0.3;
constexpr double kJump2CoinStep = 0.2;
constexpr double kGapCoinStep = 0.2;
// The gap lesson waits this long before its gap, and puts her back this far
// ahead of the camera after a fall.
constexpr double kGapWait = 2;
// With the camera's eye at x 50 she comes back at 56 in the gap lesson, and at 50 in the others.
constexpr double kGapRespawnAhead = 6;

// Null without a scene or an actor. A non-null result also proves that g_gameScene is set, and
// some callers use the scene unchecked on that ground.
Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }

bool InState(const Actor* a, const char* state) { return a && a->IsInState(state); }

// The classic spawn interval at her distance: the step of the waits.
double SpawnInterval() {
  const Actor* a = Runner();
  // Without a runner the interval for mileage 0 is used, so the waits still move on.
  return ItemSpawnTimeConfig.GetSpawnTimeByCondition(a ? a->mileage : 0);
}

FadeEffect* Fade() { return UIManager.EffectAs<FadeEffect>(UI_FADE_EFFECT); }

// The hand is created hidden; the lesson that needs it shows it later. When the slot yields no
// effect nothing is set up, and the code that shows a hand checks for that.
void SetUpHand(int slot, const char* name, double time, double endTime) {
  HLEffect* e = UIManager.MakeEffect<HLEffect>(slot);
  if (!e) return;
  e->Init(UIManager.InGameUI, name, time, endTime, 0.1, true);
  e->ShowUI(false);
}

engine::ParticleEffect* Fx(const engine::Handle<engine::GameObject>& h) { return engine::EffectOf(h); }

}  // namespace

TeachingMode* GetTeachingMode() { return g_gameScene ? g_gameScene->teachingMode.get() : nullptr; }

// ---------------------------------------------------------------- life cycle

void TeachingMode::Create() {
  // 1.
  if (g_playinfo && g_playinfo->teachingMode) teachingStage = 0;
  // The award guard lives in the record, so a game closed after the award
  // neither pays again nor replays the tutorial.
  if (g_playinfo && g_playinfo->teachingAwardPaid) bIsFinished = true;
  // 2.
  Actor* a = Runner();
  for (auto* slot : {&dhEffectOut, &dhEffectIn}) {
    *slot = engine::LoadEffect(slot == &dhEffectOut ? kTooFarEffect : kItsTimeEffect);
    engine::GameObject* o = slot->get();
    if (!o) continue;
    if (auto* fx = Fx(*slot)) {
      fx->SetFollow(engine::Follow::Always);
      // Loaded but silent: SetDistanceEffects starts them when an obstacle comes into play.
      fx->Stop();
    }
    // As children of the runner they move with her and may be destroyed with her, which is why
    // Destroy works through handles.
    if (a) a->AttachChild(o);
    o->SetLocalTranslation({0, -1, 0});
  }
  // 3. The jump arrow goes last, so it is drawn above the others.
  UIRef display = UIManager.InGameUI;
  for (const std::string& name : {UIManager.bArrowAction, std::string("s_tutorial_arrow3"),
                                  std::string("s_tutorial_hand"), std::string("s_tutorial_arrow5"),
                                  UIManager.bArrowJump}) {
    UIRef e = display.Find(name);
    // A name that the layout lacks is skipped, so a reduced layout does not stop the tutorial.
    if (!e || e == display) continue;
    e.Attach(display);
    e.Show(false);
  }
  // 4.
  SetUpHand(UI_ACTION_PAUSE_EFFECT, "s_tutorial_hand", 0.5, 0.5);
  SetUpHand(UI_LEFT_HAND_EFFECT, "s_tutorial_arrow2", 0.6, 0.6);
  SetUpHand(UI_RIGHT_HAND_EFFECT, "s_tutorial_arrow", 0.6, 0.6);
  SetUpHand(UI_GEM_HAND_EFFECT, "s_tutorial_arrow5", 0.6, 0.6);
  if (FadeEffect* fade = UIManager.MakeEffect<FadeEffect>(UI_FADE_EFFECT)) fade->Init(1);
}

void TeachingMode::Destroy() {
  // Has an effect just when the award stage was reached. Leaving in the middle of a lesson keeps
  // teachingMode set in the record.
  MarkFinished();
  // The heroine may have gone first and taken them with her: the handles
  // are then empty and this does nothing.
  engine::DestroyObject(dhEffectOut);
  engine::DestroyObject(dhEffectIn);
  dhEffectOut.Reset();
  dhEffectIn.Reset();
}

// Prepares a fresh pass through the steps but leaves teachingStage and bIsFinished alone, so
// neither the reached stage nor the award guard is lost.
void TeachingMode::Init() {
  teachingModeCoinNumber = 0;
  // Starting in the wait means that the first real action after the opening hint is
  // GotoNextTeachingStage, which leads from stage 0 to the first lesson.
  waitingToNextStage = true;
  waitingAccumTime = 0;
  stage5AccumTime = 0;
  bIsPreTeachingStage = true;
  preStageTime = 0;
  postStageTime = 0;
  gapStage = 0;
  gapTime = 0;
  stageStatus = 1;
  bWaittingForTouch = false;
  isAttackPaused = false;
  bWaittingForRush = false;
  isDefferedFinished = false;
  isWaittingForDeferred = false;
  isCurrentUIHide = false;
  stageTimer = 0;
  if (FadeEffect* fade = Fade()) fade->Reset();
  for (int stage = TMS_JUMP; stage <= TMS_START; ++stage) {
    UIManager.ShowTutorialTips(stage, false, false);
    // Pre-tips are counted from 1, as stageStatus is.
    for (int i = 1; i <= kPreTipCount[stage]; ++i) UIManager.ShowTutorialPreTips(stage, i, false, false);
  }
  UIManager.ShowPreTutorialHint(false, false);
}

void TeachingMode::MarkFinished() {
  // Nothing to write when the flag is clear already (the free run ended).
  if (!bIsFinished || !g_playinfo || !g_playinfo->teachingMode) return;
  // The flag is changed and saved together, so the record on disk agrees with the one in memory.
  g_playinfo->teachingMode = false;
  SavePlayerInfo();
}

void TeachingMode::Exit() { StopDistanceEffects(); }

// ---------------------------------------------------------------- stage step

void TeachingMode::Tick() {
  const auto& tuning = Config.TeachingMode;
  // 1. The opening hint.
  if (bIsPreTeachingStage) {
    // With a preHintTime of 2 the hint is shown in the first step, the time reaches 2.5 in the
    // fifth, and the sixth hides it. That sixth step does not return but goes straight on to the
    // wait below.
    if (preStageTime > tuning.preHintTime) {
      UIManager.ShowPreTutorialHint(false, true);
      bIsPreTeachingStage = false;
    } else {
      // The flag makes a UI change happen once. Here it marks the hint as shown; in the wait below
      // it marks the old stage's tips as hidden.
      if (!isCurrentUIHide) {
        UIManager.ShowPreTutorialHint(true, true);
        isCurrentUIHide = true;
      }
      preStageTime += kStep;
      return;
    }
  }
  // 2.
  stageTimer += kStep;
  // 3. Between stages.
  if (waitingToNextStage) {
    if (!isCurrentUIHide) {
      UIManager.ShowTutorialTips(teachingStage, false, true);
      isCurrentUIHide = true;
    }
    // This wait grows by the spawn interval at her mileage, not by kStep, so its length in steps
    // depends on how far she has run.
    waitingAccumTime += SpawnInterval();
    if (waitingAccumTime >= tuning.waitingTime) {
      GotoNextTeachingStage();
      waitingToNextStage = false;
      waitingAccumTime = 0;
      // These two stages need no touch: their tip appears at once. A lesson shows its first
      // pre-tip instead and does no work until the touch has come.
      if (teachingStage == TMS_HINT || teachingStage == TMS_START) {
        UIManager.ShowTutorialTips(teachingStage, true, true);
        isCurrentUIHide = false;
      } else {
        stageTimer = 0;
        bWaittingForTouch = true;
        stageStatus = 1;
        UIManager.ShowTutorialPreTips(teachingStage, stageStatus, true, true);
      }
    }
    return;
  }
  // 4. The stage's own work; a lesson waits for its touch first.
  if (bWaittingForTouch) return;
  Actor* a = Runner();
  CoinManager* coins = g_gameScene ? g_gameScene->coinManager.get() : nullptr;
  const auto& row = tuning[teachingStage];
  switch (teachingStage) {
    case TMS_JUMP:
    case TMS_JUMP2:
      // Coins keep coming until enough have been collected, not until enough have been placed, so
      // missed coins just prolong the lesson.
      if (teachingModeCoinNumber < row.maxTeachingModeCoinNumber) {
        if (coins)
          coins->AddCoinHeight(kSilverCoin, row.minHeight,
                               teachingStage == TMS_JUMP ? kJumpCoinStep : kJump2CoinStep);
        bCollectionValid = true;
      } else {
        BeginNextTeachingStage();
        // The count and the valid flag are cleared together, so coins left on the course from this
        // lesson do not count towards the next.
        teachingModeCoinNumber = 0;
        bCollectionValid = false;
      }
      break;
    case TMS_FLY2:
      // gapStage runs 0 to 4: start, waiting, gap requested, gap handed to the course, crossed.
      // This line falls through to the next test, so the first step already counts towards the
      // wait.
      if (gapStage == 0) gapStage = 1;
      if (gapStage == 1) {
        gapTime += kStep;
        // Steps of 0.5 pass 2 at 2.5, so the gap is requested in the fifth step.
        // UpdatePlatformFactorTable makes the move from 2 to 3.
        if (gapTime > kGapWait) {
          gapStage = 2;
          gapTime = 0;
        }
      } else if (gapStage == 3) {
        if (coins) coins->AddCoinGap(kGoldCoin, row.minHeight, kGapCoinStep);
        // Having been over the gap is not enough: she must be running again, so a fall does not
        // finish the lesson.
        if (bHasFly && InState(a, kActorRunningState)) {
          gapStage = 4;
          BeginNextTeachingStage();
        }
      }
      break;
    case TMS_OBS:
      if (a && !a->IsInState(kActorSpawnState) && !a->IsInState(kActorDieState)) {
        const int entry = Roulette(engine::random::Roll(), row.itemRandTable);
        ObstacleManager* obstacles = g_gameScene->obstacleManager.get();
        // One obstacle at a time: a new one is added when the queue is empty and the draw gives
        // entry 3. The lesson ends in OnCollideObstacle, not here.
        if (entry == 3 && obstacles && obstacles->obstacleQueue.empty()) obstacles->AddObstacle();
      }
      break;
    case TMS_HINT:
      // Must come before bIsFinished is set, since Achievement pays nothing once that flag is
      // true. Later steps of this stage call it again without effect.
      Achievement();
      bIsFinished = true;
      if (postStageTime > row.totalTime) BeginNextTeachingStage();
      else postStageTime += kStep;
      break;
    case TMS_START:
      stage5AccumTime += SpawnInterval();
      if (stage5AccumTime >= row.totalTime) {
        // The end of the tutorial: the mode is cleared and saved, and the runner gets full power,
        // reset shop items and a fresh mileage for the run that follows.
        if (g_playinfo) g_playinfo->teachingMode = false;
        engine::services::StatsEvent("PassTrainingCount");
        if (a) {
          a->power = a->maxPower;
          a->powerAccumTime = 0;
        }
        SavePlayerInfo();
        if (a) {
          a->ResetShopItem();
          // The shield starts on its cool-down; the run frame makes it ready.
          a->shieldReady = false;
          a->shieldAccumTime = 0;
        }
        UIManager.PlayCDUIEffect(SHIELD_CD_EFFECT);
        UIManager.ShowTutorialTips(TMS_START, false, true);
        // Distance covered during the lessons does not count: mileage starts again from the start
        // point.
        if (a) a->mileage = Config.startPoint;
      }
      break;
    default:
      break;
  }
}

void TeachingMode::GotoNextTeachingStage() {
  // At the last stage nothing changes: neither the number nor the lesson clock, and the scene is
  // not paused.
  if (teachingStage >= maxTeachingStage) return;
  teachingStage += 1;
  if (teachingStage == TMS_JEW) teachingStage = TMS_OBS;
  // BeginNextTeachingStage measures the stage's time from here, so the time spent reading the tips
  // is part of it.
  lessonStartTime = engine::time::WallClock();
  if (teachingStage < TMS_HINT && g_gameScene) g_gameScene->Pause();
}

void TeachingMode::BeginNextTeachingStage() {
  // teachingStage still names the stage that just ended, so the time is reported under it; the
  // number changes when the wait is over. A stage of 45.7 seconds is reported as "31 - 60".
  waitingToNextStage = true;
  // Whole seconds: the buckets are whole numbers with gaps between them.
  const double seconds = std::floor(engine::time::WallClock() - lessonStartTime);
  const std::string label = GetStatDescIndex(StatConfig.TeachingTimeStat, seconds).value_or("");
  engine::services::StatsEvent("TeachingModeTimeStat",
                               "Stage " + std::to_string(teachingStage) + " - time" + ":" + label);
}

void TeachingMode::Achievement() {
  // Two guards: bIsFinished covers this object, teachingAwardPaid covers earlier sessions. Without
  // a record there is nowhere to pay the coins.
  if (bIsFinished || !g_playinfo || g_playinfo->teachingAwardPaid) return;
  g_playinfo->IncCoin(kTeachingAwardCoins);
  // Saved with the coins: closing the game now cannot pay them twice.
  g_playinfo->teachingAwardPaid = true;
  SavePlayerInfo();
}

void TeachingMode::RestoreActorProperties() {
  Actor* a = Runner();
  if (!a) return;
  // Clearing the accumulated time along with the refill lets the power count start from zero.
  a->power = a->maxPower;
  a->powerAccumTime = 0;
}

// ---------------------------------------------------------------- the awaited touch

void TeachingMode::DeferredTouchInput() {
  // In stage 0 no lesson is open, so there is no pre-tip to answer.
  if (teachingStage == 0) return;
  // The button stays disabled until DeferredTouchInputTick has finished this touch, so a second
  // press cannot start the step again.
  UIManager.InGameUI.Find("b_next").SetState(engine::UIState::Disabled);
  RestoreActorProperties();
  bWaittingForTouch = false;
  isDefferedFinished = false;
  isWaittingForDeferred = true;
  UIManager.ShowTutorialPreTips(teachingStage, stageStatus, false, true);
}

void TeachingMode::DeferredTouchInputTick() {
  if (!isWaittingForDeferred) return;
  // The tips wait until the fade has ended. A missing fade effect counts as ended, so the lesson
  // cannot hang on it.
  if (FadeEffect* fade = Fade(); fade && fade->IsPlay()) return;
  UIManager.InGameUI.Find("b_next").SetState(engine::UIState::Default);
  isDefferedFinished = false;
  isWaittingForDeferred = false;
  if (teachingStage == 0) return;
  stageStatus += 1;
  // The range check keeps a stage number outside the table from reading past it; such a stage
  // counts as having no pre-tips.
  const int preTips = teachingStage >= 0 && teachingStage <= TMS_START ? kPreTipCount[teachingStage] : 0;
  // With one pre-tip, stageStatus goes from 1 to 2, exceeds the count, and the lesson's own tips
  // appear.
  if (stageStatus > preTips) {
    UIManager.ShowTutorialTips(teachingStage, true, true);
    isCurrentUIHide = false;
    bWaittingForTouch = false;
  } else {
    UIManager.ShowTutorialPreTips(teachingStage, stageStatus, true, true);
  }
}

// ---------------------------------------------------------------- lesson events

void TeachingMode::OnCollideCoin() {
  // Counts while the lesson is placing its coins; bCollectionValid is off before the first
  // placement and after the goal is reached.
  if (bCollectionValid && (teachingStage == TMS_JUMP || teachingStage == TMS_JUMP2)) teachingModeCoinNumber += 1;
}

void TeachingMode::OnCollideObstacle() {
  // A second break before the next lesson opens ends nothing more.
  if (teachingStage != TMS_OBS || waitingToNextStage) return;
  StopDistanceEffects();
  BeginNextTeachingStage();
}

void TeachingMode::NotifyFlyState() {
  if (teachingStage != TMS_FLY2 || gapStage != 3 || bHasFly) return;
  Actor* a = Runner();
  PlatformManager* course = g_gameScene ? g_gameScene->platformManager.get() : nullptr;
  // No platform at her x means she is over the gap. The mark stays set once made, and Tick waits
  // for her to be running before it ends the lesson.
  if (a && course && !course->getItemByXPos(a->xPos)) bHasFly = true;
}

// ---------------------------------------------------------------- the obstacle lesson

void TeachingMode::CheckDistance() {
  // 1.
  DeferredTouchInputTick();
  // 2.
  Actor* a = Runner();
  ObstacleManager* obstacles = g_gameScene ? g_gameScene->obstacleManager.get() : nullptr;
  const double near = Config.TeachingMode[TMS_OBS].attackPauseDistance;
  bool found = false;
  double d = 0;
  if (!waitingToNextStage && teachingStage == TMS_OBS && obstacles && a && !a->IsInState(kActorDieState)) {
    // Finds the first obstacle ahead in queue order. With her at 12 and obstacles at 10 and 25, d
    // is first -2, then 13, and the loop stops. If all are behind her, d keeps the negative
    // distance of the last one.
    for (const auto& h : obstacles->obstacleQueue) {
      const Obstacle* o = h.get();
      if (!o) continue;
      found = true;
      d = o->xPos - a->xPos;
      if (d > 0) break;
    }
  }
  if (!found) {
    // 3.
    StopDistanceEffects();
    return;
  }
  // All obstacles are behind her: the signals stop, and the pause is armed again for the next
  // obstacle.
  if (d < 0) {
    StopDistanceEffects();
    isAttackPaused = false;
  } else if (d > near) {
    SetDistanceEffects(true, false);
  } else {
    SetDistanceEffects(false, true);
  }
  // Both limits are strict: exactly at the pause distance the near signal plays but the game runs
  // on. isAttackPaused limits this to one pause per approach; otherwise the game would stop again
  // right after resuming.
  if (d > 0 && d < near && !g_gameScene->bGamePause && !isAttackPaused) {
    if (HLEffect* hand = UIManager.EffectAs<HLEffect>(UI_ACTION_PAUSE_EFFECT)) hand->ShowUI(true);
    // The scene turns the flag into a pause at its next tick.
    g_gameScene->bGamePause = true;
    bWaittingForRush = true;
    isAttackPaused = true;
  }
}

void TeachingMode::DetachAttackPause() {
  // isAttackPaused is left set on purpose of the check in CheckDistance: the same obstacle is
  // still close and must not pause the game again.
  if (g_gameScene) g_gameScene->Resume();
  bWaittingForRush = false;
  if (HLEffect* hand = UIManager.EffectAs<HLEffect>(UI_ACTION_PAUSE_EFFECT)) {
    hand->Reset();
    hand->ShowUI(false);
  }
}

void TeachingMode::StopDistanceEffects() { SetDistanceEffects(false, false); }

void TeachingMode::SetDistanceEffects(bool outPlaying, bool inPlaying) {
  const std::pair<engine::Handle<engine::GameObject>*, bool> wanted[] = {{&dhEffectOut, outPlaying},
                                                                        {&dhEffectIn, inPlaying}};
  // Callers state which effects should be playing, and just the differences are acted on, so this
  // can be called again and again. An effect destroyed along with the heroine gives a null pointer
  // and is skipped.
  for (const auto& [h, on] : wanted) {
    engine::ParticleEffect* fx = Fx(*h);
    if (!fx) continue;
    // Play restarts an effect: only a stopped one is started.
    if (on && !fx->IsPlaying()) fx->Play();
    if (!on && fx->IsPlaying()) fx->Stop();
  }
}

// ---------------------------------------------------------------- after a death

void TeachingMode::ResetTeaching() {
  // 1.
  gapStage = 0;
  gapTime = 0;
  // She was over the gap when she fell, so the mark may be set; clearing it and gapStage makes the
  // lesson wait and build a new gap.
  bHasFly = false;
  isAttackPaused = false;
  bWaittingForRush = false;
  stageTimer = 0;
  Actor* a = Runner();
  if (!a) return;
  MainCamera* cam = g_gameScene->camera.get();
  // 2.
  a->SendCommand("Relive", false);
  // "Start" leads back to following from both the drifting and the frozen camera.
  if (cam && cam->HasStates()) cam->States().SendCommand("Start");
  // 3.
  a->ResetActorAttribute();
  // 4.
  a->xPos = (cam ? cam->GetEyePos().x : a->xPos) + (teachingStage == TMS_FLY2 ? kGapRespawnAhead : 0);
  // 5. Moved while hidden and the trail restarted, so no trail is drawn
  // from her old place.
  if (engine::ParticleEffect* trail = Fx(a->particle)) {
    a->visible = false;
    a->Move();
    trail->ResetToStart();
    a->visible = true;
  }
  // 6.
  if (ObstacleManager* obstacles = g_gameScene->obstacleManager.get()) obstacles->RemoveAllObstacle();
}

// ---------------------------------------------------------------- course tables

std::vector<int> TeachingMode::UpdatePlatformFactorTable() {
  // The request is used up by the first call that sees it: gapStage becomes 3, and the next call
  // returns {100, 0} again. That gives one gap per request, and stage 3 is also what lets Tick
  // place the coins over it.
  if (teachingStage == TMS_FLY2 && gapStage == 2) {
    gapStage = 3;
    return {0, 100};
  }
  return {100, 0};
}

// The whole weight lies on the last of ten entries, so a weighted draw from this table has a
// single outcome.
std::vector<int> TeachingMode::GenFlySpaceFactorXTable() const { return {0, 0, 0, 0, 0, 0, 0, 0, 0, 100}; }
