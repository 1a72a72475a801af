// The tutorial run: its creation, the opening hint and the waits, each
// lesson's entry, work and end, the awaited touch, the attack lesson's
// distance hint and pause, the put-back after a death, the award paid once
// (also across a restart), the hand-over to a free run, and the statistics.
//
// The game runs headless; the tutorial's steps are driven by hand, one
// `Tick` per step, as the run loop makes them every 0.5 s of game time.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "course/Coin.h"
#include "course/Object.h"
#include "course/Obstacle.h"
#include "course/Platform.h"
#include "course/SpawnConfig.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "loop/MainCamera.h"
#include "loop/TeachingMode.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "runner/ActorStates.h"
#include "support/game_fixture.h"
#include "ui/UIEffect.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;

// Exact in binary, and below the 1/30 s cap on the game step, so game time and real time advance
// alike: 16 frames are exactly 0.5 s.
constexpr double kDt = 1.0 / 32;

// Without a value every entry of that name counts. An entry that has no value is compared as an
// empty text.
int StatCount(const std::string& name, const std::optional<std::string>& value = std::nullopt) {
  int n = 0;
  for (const auto& e : engine::services::StatsLog())
    if (e.name == name && (!value || e.value.value_or("") == *value)) ++n;
  return n;
}

// Matches just the start of the value, so a lesson's entry is counted whatever time bucket follows
// it.
int StageStats(int stage) {
  int n = 0;
  const std::string prefix = "Stage " + std::to_string(stage) + " - time:";
  for (const auto& e : engine::services::StatsLog())
    if (e.name == "TeachingModeTimeStat" && e.value.value_or("").rfind(prefix, 0) == 0) ++n;
  return n;
}

// Reads the record back from the store, so a test sees what was really saved and not the state in
// memory.
engine::store::LoadResult SavedRecord() { return engine::store::LoadRecord(kPlayerInfoFile); }

class Tutorial : public hvtest::GameTest {
 protected:
  // Leaves the game in the prepare state with a new record. `t` points to an object the scene
  // holds, so it must be fetched again when the game is restarted.
  void SetUp() override {
    hvtest::GameTest::SetUp();
    Config.ShowLogo = false;
    Start();
    Frames(3, kDt);
    ASSERT_EQ(g_gameScene->States().CurrentStateName(), kScenePrepareState);
    ASSERT_TRUE(g_playinfo->teachingMode) << "a new record starts with the tutorial";
    t = g_gameScene->teachingMode.get();
    ASSERT_NE(t, nullptr);
  }

  // A tutorial run of the mode, one frame in.
  void StartRun(int mode = 1) {
    // The mode is set before the command, so that it is in place when the run state is entered.
    // The actor is fetched afterwards and is the one this run uses.
    g_gameScene->gameMode = mode;
    ASSERT_TRUE(g_gameScene->States().SendCommand("GameStart"));
    a = g_gameScene->actor.get();
    ASSERT_NE(a, nullptr);
    RunFrames(1);
  }
  // Frames of the game, with the run loop's own tutorial steps held back
  // (its step timer kept at 0), so that the steps are the test's alone.
  void RunFrames(int n) {
    // The timer is cleared before every frame. One frame adds 1/32 s at most, so it never reaches
    // the 0.5 s at which the run loop would make a step. Outside a run the cast gives null and
    // there is nothing to hold back.
    for (int i = 0; i < n; ++i) {
      if (auto* run = dynamic_cast<GameScene_IngameState*>(g_gameScene->States().CurrentState()))
        run->spawnAccumTime = 0;
      Frames(1, kDt);
    }
  }
  void Ticks(int n) {
    // No frame runs between these steps: the tutorial's own timers advance, while the clock, the
    // fades and the runner stand still.
    for (int i = 0; i < n; ++i) t->Tick();
  }
  // From the end of the stage before `stage` through the 3 s wait, so that
  // `stage` has just opened (a lesson then stands paused on its pre-tip).
  void OpenStage(int stage) {
    // The stage numbered just before the obstacle lesson is the gem stage, which never opens, so
    // the gap lesson is taken as the one before it.
    t->teachingStage = stage == TMS_OBS ? TMS_FLY2 : stage - 1;
    t->bIsPreTeachingStage = false;
    t->waitingToNextStage = true;
    t->waitingAccumTime = 0;
    t->isCurrentUIHide = true;
    // The wait grows by the spawn interval at her distance. Six steps make the 3 s only while that
    // interval is 0.5, so a caller with a large mileage must lower it first.
    ASSERT_EQ(ItemSpawnTimeConfig.GetSpawnTimeByCondition(a->mileage), 0.5);
    Ticks(6);
    ASSERT_EQ(t->teachingStage, stage);
    ASSERT_FALSE(t->waitingToNextStage);
  }
  // The awaited touch as the run loop hands it over (it resumes the run),
  // then a second of frames for the pre-tip's fade-out, and the lesson tip.
  void Touch() {
    // The 34 frames are 1.0625 s, just past the 1 s fade. `CheckDistance` then finds the fade over
    // and moves on to the lesson tip; with fewer frames the two assertions below would fail.
    g_gameScene->Resume();
    t->DeferredTouchInput();
    RunFrames(34);
    t->CheckDistance();
    ASSERT_FALSE(t->bWaittingForTouch);
    ASSERT_FALSE(t->isWaittingForDeferred);
  }
  // Places an obstacle `dx` ahead of her without the manager's random rolls. It goes into the
  // manager's queue because that is where the lesson looks for it. A negative `dx` puts it behind
  // her.
  Obstacle* LayObstacle(double dx) {
    ObstacleManager* m = g_gameScene->obstacleManager.get();
    engine::Handle<Obstacle> o = CreateObstacle(Object.Obstacle[1]);
    m->AttachChild(o.get());
    o->xPos = a->xPos + dx;
    o->Move(o->xPos, a->yPos, 0);
    m->obstacleQueue.push_back(o);
    return o.get();
  }
  engine::ParticleEffect* Out() const { return engine::EffectOf(t->dhEffectOut); }
  engine::ParticleEffect* In() const { return engine::EffectOf(t->dhEffectIn); }
  HLEffect* Hand() const { return UIManager.EffectAs<HLEffect>(UI_ACTION_PAUSE_EFFECT); }

  TeachingMode* t = nullptr;
  Actor* a = nullptr;
};

// ---------------------------------------------------------------- creation

TEST_F(Tutorial, CreationStartsBeforeTheFirstLessonWithItsParticlesAndEffects) {
  // Stage 0 comes before the first lesson, so the opening hint and the first wait still lie ahead.
  EXPECT_EQ(t->teachingStage, 0);
  EXPECT_FALSE(t->bIsFinished);
  Actor* heroine = g_gameScene->actor.get();
  // Both particles hang on the heroine one unit below her origin and go where she goes. They exist
  // from the start but stay silent until the obstacle lesson plays them.
  for (const auto& [h, path] : {std::pair{t->dhEffectOut, kTooFarEffect}, std::pair{t->dhEffectIn, kItsTimeEffect}}) {
    engine::ParticleEffect* fx = engine::EffectOf(h);
    ASSERT_NE(fx, nullptr) << path;
    EXPECT_EQ(fx->Path(), path);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_EQ(fx->GetFollow(), engine::Follow::Always);
    EXPECT_EQ(h->Parent(), heroine);
    EXPECT_EQ(h->GetLocalTranslation().y, -1);
  }
  struct Pulse {
    int slot;
    double time;
  } pulses[] = {{UI_ACTION_PAUSE_EFFECT, 0.5}, {UI_LEFT_HAND_EFFECT, 0.6}, {UI_RIGHT_HAND_EFFECT, 0.6},
                {UI_GEM_HAND_EFFECT, 0.6}};
  for (const Pulse& p : pulses) {
    HLEffect* e = UIManager.EffectAs<HLEffect>(p.slot);
    ASSERT_NE(e, nullptr) << p.slot;
    EXPECT_EQ(e->Time, p.time) << p.slot;
    EXPECT_EQ(e->EndTime, p.time) << p.slot;
    EXPECT_EQ(e->ScaleRate, 0.1) << p.slot;
    EXPECT_TRUE(e->Loop) << p.slot;
    EXPECT_FALSE(e->IsPlay()) << p.slot;
  }
  FadeEffect* fade = UIManager.EffectAs<FadeEffect>(UI_FADE_EFFECT);
  ASSERT_NE(fade, nullptr);
  // The fade lasts 1 s; the number of frames in `Touch` depends on it.
  EXPECT_EQ(fade->lasttime, 1);
}

// With a finished record the object starts at the first lesson and not at stage 0, so the start
// stage depends on the record at the time of creation.
TEST_F(Tutorial, ATutorialObjectMadeForAFinishedRecordKeepsTheFirstLesson) {
  g_playinfo->teachingMode = false;
  engine::Handle<TeachingMode> other = engine::SpawnNew<TeachingMode>();
  ASSERT_TRUE(other);
  EXPECT_EQ(other->teachingStage, TMS_JUMP);
  engine::DestroyObject(other);
}

// ---------------------------------------------------------------- hint and waits

TEST_F(Tutorial, TheHintLastsEightStepsAndTheFirstLessonOpensAtTheFourteenth) {
  // Eight steps of 0.5 s fill the 4 s of the hint. The ninth ends it and already counts 0.5 s of
  // the wait, the thirteenth brings the wait to 2.5 s, and the fourteenth reaches 3 s and opens
  // the lesson.
  StartRun();
  EXPECT_EQ(t->teachingStage, 0);
  Ticks(8);
  EXPECT_TRUE(t->bIsPreTeachingStage);
  EXPECT_EQ(t->preStageTime, 4);
  EXPECT_TRUE(t->isCurrentUIHide);
  EXPECT_EQ(t->stageTimer, 0);
  Ticks(1);  // the hint goes, and the wait starts in the same step
  EXPECT_FALSE(t->bIsPreTeachingStage);
  EXPECT_EQ(t->waitingAccumTime, 0.5);
  Ticks(4);
  EXPECT_EQ(t->teachingStage, 0);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  Ticks(1);
  EXPECT_EQ(t->teachingStage, TMS_JUMP);
  EXPECT_FALSE(t->waitingToNextStage);
  EXPECT_TRUE(t->bWaittingForTouch);
  EXPECT_EQ(t->stageStatus, 1);
  EXPECT_EQ(t->stageTimer, 0);
  EXPECT_TRUE(g_gameScene->IsGamePause());
  EXPECT_FALSE(engine::time::IsGameTimeEnabled()) << "a lesson pauses at once";
}

// `steps` is the number of steps from the start of the wait to the opening of the first lesson.
struct WaitCase {
  int mode;
  double mileage;
  int steps;
};

class TutorialWait : public Tutorial, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(TutorialWait, TheWaitAddsTheClassicSpawnIntervalAtHerDistance) {
  const WaitCase c = GetParam();
  StartRun(c.mode);
  // Skips the hint, so that the steps counted here belong to the wait alone.
  t->bIsPreTeachingStage = false;
  t->isCurrentUIHide = true;
  a->mileage = c.mileage;
  // One step fewer must not be enough, so the pair of checks fixes the number of steps exactly.
  Ticks(c.steps - 1);
  EXPECT_EQ(t->teachingStage, 0);
  Ticks(1);
  EXPECT_EQ(t->teachingStage, TMS_JUMP);
}

// In mode 1 the interval shrinks with distance: at 2500 the wait takes twelve steps, as 0.25 s a
// step would give. Modes 2 and 3 keep six steps at the same distance.
INSTANTIATE_TEST_SUITE_P(Modes, TutorialWait,
                         ::testing::Values(WaitCase{1, 0, 6}, WaitCase{1, 2500, 12}, WaitCase{2, 2500, 6},
                                           WaitCase{3, 2500, 6}));

// `pauses` tells whether opening the stage stops the run. The lessons do, while the award and the
// free run open with the game running.
struct NextCase {
  int from, to;
  bool pauses;
};

class TutorialNextStage : public Tutorial, public ::testing::WithParamInterface<NextCase> {};

TEST_P(TutorialNextStage, LessonsOpenPausedTheGemStageIsSkippedAndTheLastStageStays) {
  const NextCase c = GetParam();
  StartRun();
  t->teachingStage = c.from;
  // Called directly, without the wait before it, so the result depends on `from` alone.
  t->GotoNextTeachingStage();
  EXPECT_EQ(t->teachingStage, c.to);
  EXPECT_EQ(g_gameScene->IsGamePause(), c.pauses);
}

INSTANTIATE_TEST_SUITE_P(Stages, TutorialNextStage,
                         ::testing::Values(NextCase{0, TMS_JUMP, true}, NextCase{TMS_JUMP2, TMS_FLY2, true},
                                           NextCase{TMS_FLY2, TMS_OBS, true}, NextCase{TMS_OBS, TMS_HINT, false},
                                           NextCase{TMS_HINT, TMS_START, false}, NextCase{8, 8, false}));

// ---------------------------------------------------------------- the awaited touch

TEST_F(Tutorial, ATouchBeforeTheFirstLessonDoesNothing) {
  StartRun();
  // Below the maximum, so that a refill by mistake would show.
  a->power = 10;
  t->DeferredTouchInput();
  t->DeferredTouchInputTick();
  EXPECT_FALSE(t->isWaittingForDeferred);
  EXPECT_EQ(t->stageStatus, 1);
  EXPECT_EQ(a->power, 10);
}

// Power is refilled in the touch itself, but the lesson tip has to wait. The pre-tip must fade out
// first, so `isWaittingForDeferred` holds the lesson back in between.
TEST_F(Tutorial, TheTouchRestoresPowerAndTheLessonTipFollowsThePreTipsFade) {
  StartRun();
  Ticks(14);
  ASSERT_EQ(t->teachingStage, TMS_JUMP);
  FadeEffect* fade = UIManager.EffectAs<FadeEffect>(UI_FADE_EFFECT);
  a->power = 10;
  a->powerAccumTime = 0.07;
  g_gameScene->Resume();
  t->DeferredTouchInput();
  EXPECT_EQ(a->power, a->maxPower);
  EXPECT_EQ(a->powerAccumTime, 0);
  EXPECT_FALSE(t->bWaittingForTouch);
  EXPECT_TRUE(t->isWaittingForDeferred);
  EXPECT_TRUE(fade->IsPlay()) << "the pre-tip fades out";
  // Half a second, the middle of the fade: checking now must change nothing.
  RunFrames(16);
  t->CheckDistance();  // its first step follows the fade
  EXPECT_TRUE(t->isWaittingForDeferred);
  EXPECT_EQ(t->stageStatus, 1);
  RunFrames(18);  // past 1 s of real time: the pre-tip's fade is over
  t->CheckDistance();
  EXPECT_FALSE(t->isWaittingForDeferred);
  EXPECT_EQ(t->stageStatus, 2);
  EXPECT_FALSE(t->isCurrentUIHide) << "the lesson tip shows, so the next wait fades it";
  EXPECT_TRUE(fade->IsPlay()) << "the lesson tip fades in";
}

// Four steps make 2.0 s, which is not yet enough; the fifth makes 2.5 s. The lesson's own work
// still waits for the touch, even after its time has become valid.
TEST_F(Tutorial, AnUnpausedTouchCountsOnlyOnceTheLessonHasRunTwoSeconds) {
  StartRun();
  Ticks(14);
  g_gameScene->Resume();  // say the pause was lifted another way
  Ticks(4);
  EXPECT_FALSE(t->StageValid());
  Ticks(1);
  EXPECT_TRUE(t->StageValid());
  EXPECT_TRUE(t->bWaittingForTouch) << "no lesson work before the touch";
}

// ---------------------------------------------------------------- the jump lessons

struct JumpCase {
  // Coin heights of the lesson: a base above the platform plus a whole number of steps.
  int stage;
  double base, step;
};

class TutorialJumpLesson : public Tutorial, public ::testing::WithParamInterface<JumpCase> {};

// Coins are counted when they are touched, but the end of the lesson is decided in the next step.
// That is why each group of coins below is followed by a `Ticks`.
TEST_P(TutorialJumpLesson, CoinsAreLaidAtTheLessonsHeightAndFiveTakenEndIt) {
  const JumpCase c = GetParam();
  StartRun();
  a->mileage = 0;
  OpenStage(c.stage);
  Touch();
  // Taken before the lesson's first step: not counted.
  t->OnCollideCoin();
  EXPECT_EQ(t->teachingModeCoinNumber, 0);

  CoinManager* coins = g_gameScene->coinManager.get();
  const std::size_t before = coins->coinQueue.size();
  // Whether a step lays a coin is left to chance, so up to 60 steps are tried and the loop stops
  // at the first coin.
  for (int i = 0; i < 60 && coins->coinQueue.size() == before; ++i) Ticks(1);
  ASSERT_GT(coins->coinQueue.size(), before) << "no coin in 60 attempts";
  CoinEntry* coin = coins->coinQueue.back().get();
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->type, 2) << "silver";
  const engine::Vec3 p = coin->GetLocalTranslation();
  EXPECT_DOUBLE_EQ(p.x, g_gameScene->camera->GetEyePos().x + 10);
  auto under = g_gameScene->platformManager->getItemByXPos(p.x);
  // Takes the platform and the base off the height, which leaves whole steps of at least one. The
  // first jump lesson can thus lay coins 2.3 or 2.6 above the platform, the second 4.2 or 4.4. The
  // tolerance is there because 0.3 and 0.2 are not exact in binary.
  const double rise = p.y - (under ? under->yPos : 0) - c.base;
  const double steps = rise / c.step;
  EXPECT_NEAR(steps, std::round(steps), 1e-9) << "height " << p.y;
  EXPECT_GE(std::round(steps), 1);

  EXPECT_TRUE(t->bCollectionValid);
  // Four coins are one too few, so the step after them must leave the lesson open.
  for (int i = 0; i < 4; ++i) t->OnCollideCoin();
  Ticks(1);
  EXPECT_FALSE(t->waitingToNextStage);
  t->OnCollideCoin();
  EXPECT_EQ(t->teachingModeCoinNumber, 5);
  EXPECT_EQ(StageStats(c.stage), 0);
  Ticks(1);
  EXPECT_TRUE(t->waitingToNextStage);
  // The count is cleared as the lesson ends, so the second jump lesson needs five coins of its
  // own.
  EXPECT_EQ(t->teachingModeCoinNumber, 0);
  EXPECT_FALSE(t->bCollectionValid);
  EXPECT_EQ(StatCount("TeachingModeTimeStat", "Stage " + std::to_string(c.stage) + " - time:<=15"), 1);
  // The next stage opens after the wait.
  Ticks(6);
  EXPECT_EQ(t->teachingStage, c.stage + 1);
}

// The second lesson lays its coins higher and closer together in height.
INSTANTIATE_TEST_SUITE_P(Lessons, TutorialJumpLesson,
                         ::testing::Values(JumpCase{TMS_JUMP, 2, 0.3}, JumpCase{TMS_JUMP2, 4, 0.2}));

TEST_F(Tutorial, CoinsOutsideTheJumpLessonsDoNotCount) {
  StartRun();
  OpenStage(TMS_FLY2);
  Touch();
  // Switched on by hand, so that the stage is the only thing left that can refuse the coin.
  t->bCollectionValid = true;
  t->OnCollideCoin();
  EXPECT_EQ(t->teachingModeCoinNumber, 0);
}

// ---------------------------------------------------------------- the gap lesson

TEST_F(Tutorial, TheGapComesAfterItsWaitAndTheLessonEndsOnceSheFlewOverItAndRuns) {
  // `gapStage` goes from 1 (waiting) to 2 (gap due), 3 (gap laid) and 4 (done). Steps make the
  // first and last of these moves; the platform table makes the middle one when it is asked for.
  StartRun();
  OpenStage(TMS_FLY2);
  Touch();
  Ticks(1);
  EXPECT_EQ(t->gapStage, 1);
  EXPECT_EQ(t->gapTime, 0.5);
  Ticks(3);
  EXPECT_EQ(t->gapStage, 1);
  // The two weights stand for no gap and for a gap before the next platform. All the weight on one
  // entry makes the choice certain.
  EXPECT_EQ(t->UpdatePlatformFactorTable(), (std::vector<int>{100, 0}));
  Ticks(1);  // the fifth step
  EXPECT_EQ(t->gapStage, 2);
  EXPECT_EQ(t->gapTime, 0);

  // Flight before the gap is laid teaches nothing.
  const double x = a->xPos;
  // Far beyond the last platform, so nothing lies under her. The assertion makes sure of that
  // before the check relies on it.
  a->xPos = 1e7;
  ASSERT_FALSE(g_gameScene->platformManager->getItemByXPos(a->xPos));
  t->NotifyFlyState();
  EXPECT_FALSE(t->bHasFly);
  a->xPos = x;

  // The next platform made is preceded by the gap, once.
  EXPECT_EQ(t->UpdatePlatformFactorTable(), (std::vector<int>{0, 100}));
  EXPECT_EQ(t->gapStage, 3);
  EXPECT_EQ(t->UpdatePlatformFactorTable(), (std::vector<int>{100, 0}));
  // All the weight lies on the last of ten entries, so the width of the gap is not left to chance
  // either.
  EXPECT_EQ(t->GenFlySpaceFactorXTable(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 100}));

  // Flying over a platform is not flying over the gap.
  ASSERT_TRUE(g_gameScene->platformManager->getItemByXPos(a->xPos));
  t->NotifyFlyState();
  EXPECT_FALSE(t->bHasFly);
  a->xPos = 1e7;
  t->NotifyFlyState();
  EXPECT_TRUE(t->bHasFly);
  a->xPos = x;

  // Still in the air: the lesson goes on.
  ASSERT_TRUE(a->SendCommand("Jump"));
  Ticks(1);
  EXPECT_EQ(t->gapStage, 3);
  EXPECT_FALSE(t->waitingToNextStage);
  ASSERT_TRUE(a->SendCommand("Drop"));
  ASSERT_TRUE(a->SendCommand("Run"));
  Ticks(1);
  EXPECT_EQ(t->gapStage, 4);
  EXPECT_TRUE(t->waitingToNextStage);
  EXPECT_EQ(StageStats(TMS_FLY2), 1);
  // The gem stage is never shown: the obstacle lesson follows.
  Ticks(6);
  EXPECT_EQ(t->teachingStage, TMS_OBS);
  EXPECT_TRUE(t->bWaittingForTouch);
}

// `gapStage` is set to 2, the value that gives a gap inside the gap lesson. Here it must neither
// give one nor be used up.
TEST_F(Tutorial, OutsideTheGapLessonEveryPlatformFollowsWithoutAGap) {
  StartRun();
  for (int stage : {0, TMS_JUMP, TMS_JUMP2, TMS_OBS, TMS_HINT, TMS_START}) {
    t->teachingStage = stage;
    t->gapStage = 2;
    EXPECT_EQ(t->UpdatePlatformFactorTable(), (std::vector<int>{100, 0})) << stage;
    EXPECT_EQ(t->gapStage, 2) << stage;
  }
}

// ---------------------------------------------------------------- the obstacle lesson

TEST_F(Tutorial, TheObstacleLessonAsksForAThornBlockOnTheLastQuarterOfRollsWhenNoneIsQueued) {
  StartRun();
  OpenStage(TMS_OBS);
  Touch();
  ObstacleManager* m = g_gameScene->obstacleManager.get();
  ASSERT_TRUE(m->obstacleQueue.empty());
  // Runs one step with the given rolls and returns how many draws it used. The script is cleared
  // afterwards, so that leftover values do not steer later steps.
  auto drawsOf = [&](std::vector<int> draws) {
    const std::uint64_t before = engine::random::DrawCount();
    engine::random::ScriptDraws(std::move(draws));
    Ticks(1);
    engine::random::ClearScript();
    return engine::random::DrawCount() - before;
  };
  EXPECT_EQ(drawsOf({75, 1, 1, 1}), 1u) << "entries 1 and 2: nothing asked";
  EXPECT_GT(drawsOf({76, 1, 1, 1}), 1u) << "entry 3: the obstacle manager makes its own roll";
  LayObstacle(20);
  // A roll of 100 would ask for an obstacle, so the single draw shows that the one already queued
  // stopped the request.
  EXPECT_EQ(drawsOf({100, 1, 1, 1}), 1u) << "one obstacle at a time";
  m->RemoveAllObstacle();
  // Puts her in the spawn state, in which the lesson returns before it rolls at all.
  ASSERT_TRUE(a->SendCommand("Relive", false));
  ASSERT_EQ(a->CurrentStateName(), kActorSpawnState);
  EXPECT_EQ(drawsOf({100, 1, 1, 1}), 0u) << "no roll while she spawns";
}

// `d` is the distance from her to the obstacle; the flags tell which particle plays and whether
// the run is stopped.
struct DistanceCase {
  double d;
  bool outPlaying, inPlaying, pauses;
};

class TutorialDistance : public Tutorial, public ::testing::WithParamInterface<DistanceCase> {};

// Only the pause flag is set here, so the checks before the frame look at the flag and the one
// after it looks at the game clock.
TEST_P(TutorialDistance, TheParticlesTellTheDistanceAndUnderThreeUnitsTheRunPausesForTheDash) {
  const DistanceCase c = GetParam();
  StartRun();
  OpenStage(TMS_OBS);
  Touch();
  LayObstacle(c.d);
  t->CheckDistance();
  EXPECT_EQ(Out()->IsPlaying(), c.outPlaying);
  EXPECT_EQ(In()->IsPlaying(), c.inPlaying);
  EXPECT_EQ(t->bWaittingForRush, c.pauses);
  EXPECT_EQ(t->isAttackPaused, c.pauses);
  EXPECT_EQ(g_gameScene->bGamePause, c.pauses);
  EXPECT_EQ(Hand()->IsPlay(), c.pauses);
  EXPECT_TRUE(engine::time::IsGameTimeEnabled()) << "the flag alone; the scene pauses at its next tick";
  if (c.pauses) {
    RunFrames(1);
    EXPECT_FALSE(engine::time::IsGameTimeEnabled());
  }
}

// These are the edges: at exactly 3 the near particle plays but the run goes on, at 2 it pauses,
// at 0 she is level with the obstacle and no pause is made, and behind her both particles are off.
INSTANTIATE_TEST_SUITE_P(Distances, TutorialDistance,
                         ::testing::Values(DistanceCase{5, true, false, false}, DistanceCase{3, false, true, false},
                                           DistanceCase{2, false, true, true}, DistanceCase{0, false, true, false},
                                           DistanceCase{-1, false, false, false}));

// `isAttackPaused` remembers that this obstacle has had its pause. Without it the run would stop
// again at the next check after the dash lifted the pause.
TEST_F(Tutorial, TheAttackPauseComesOncePerObstacleAndIsLiftedByTheDash) {
  StartRun();
  OpenStage(TMS_OBS);
  Touch();
  Obstacle* first = LayObstacle(2);
  t->CheckDistance();
  ASSERT_TRUE(t->bWaittingForRush);
  // Lets the scene turn the flag into a real pause, so that lifting it below also has the game
  // clock to restart.
  RunFrames(1);
  ASSERT_TRUE(g_gameScene->IsGamePause());

  t->DetachAttackPause();
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_TRUE(engine::time::IsGameTimeEnabled());
  EXPECT_FALSE(t->bWaittingForRush);
  EXPECT_FALSE(Hand()->IsPlay());
  EXPECT_FALSE(t->enableAttack) << "the run loop's input gives the permission";

  t->CheckDistance();
  EXPECT_FALSE(g_gameScene->bGamePause) << "the same obstacle pauses once";
  // Once she is past it the pause is armed again; the next obstacle ahead
  // (queued behind the one she passed) pauses the run.
  first->xPos = a->xPos - 1;
  t->CheckDistance();
  EXPECT_FALSE(t->isAttackPaused);
  // At 2.5 the new obstacle is close enough to pause the run, although the passed one still stands
  // in front of it in the queue.
  LayObstacle(2.5);
  t->CheckDistance();
  EXPECT_TRUE(t->isAttackPaused);
  EXPECT_TRUE(g_gameScene->bGamePause);
}

// Ending the lesson starts the wait for the next stage. While that wait runs, a second break must
// not send the statistic twice.
TEST_F(Tutorial, ABrokenObstacleEndsTheLessonOnceAndStopsTheParticles) {
  StartRun();
  OpenStage(TMS_OBS);
  Touch();
  LayObstacle(2);
  t->CheckDistance();
  ASSERT_TRUE(In()->IsPlaying());
  // Lifts the attack pause first, as the dash does in play before it can break anything.
  t->DetachAttackPause();
  t->OnCollideObstacle();
  EXPECT_TRUE(t->waitingToNextStage);
  EXPECT_FALSE(In()->IsPlaying());
  EXPECT_FALSE(Out()->IsPlaying());
  EXPECT_EQ(StatCount("TeachingModeTimeStat", "Stage 5 - time:<=15"), 1);
  t->OnCollideObstacle();
  EXPECT_EQ(StageStats(TMS_OBS), 1);
  // Between stages the particles stay off and nothing pauses.
  LayObstacle(2);
  t->CheckDistance();
  EXPECT_FALSE(In()->IsPlaying());
  EXPECT_FALSE(g_gameScene->bGamePause);
}

// The jump lesson is ended by coins alone, so a break in it must neither start the wait nor send a
// time.
TEST_F(Tutorial, ABreakOutsideTheObstacleLessonEndsNothing) {
  StartRun();
  OpenStage(TMS_JUMP2);
  Touch();
  t->OnCollideObstacle();
  EXPECT_FALSE(t->waitingToNextStage);
  EXPECT_EQ(StageStats(TMS_JUMP2), 0);
}

// ---------------------------------------------------------------- put back after a death

struct ResetCase {
  int stage;
  double ahead;
};

class TutorialReset : public Tutorial, public ::testing::WithParamInterface<ResetCase> {};

// First makes everything that the reset should clear differ from its cleared value, then lets her
// die and checks each part. Progress that she earned, the stage and the coins, has to survive.
TEST_P(TutorialReset, SheIsPutBackAtTheCameraAndTheLessonGoesOn) {
  const ResetCase c = GetParam();
  StartRun();
  OpenStage(c.stage);
  Touch();
  // In the gap lesson five steps make the gap due, and the table call below then lays it, so the
  // reset has a gap in progress to undo.
  Ticks(5);
  t->teachingModeCoinNumber = 3;
  t->UpdatePlatformFactorTable();
  t->bHasFly = true;
  LayObstacle(2);
  t->CheckDistance();
  t->isAttackPaused = true;
  t->bWaittingForRush = true;
  // In the obstacle lesson the distance check has just raised the pause flag; without this call
  // the frames after her death would stand still.
  g_gameScene->Resume();

  a->dieReason = c.stage == TMS_OBS ? DR_TMOBS : DR_TMFLY;
  ASSERT_TRUE(a->SendCommand("Die"));
  RunFrames(2);
  a->power = 5;
  t->ResetTeaching();

  EXPECT_EQ(a->CurrentStateName(), kActorSpawnState);
  EXPECT_EQ(g_gameScene->camera->States().CurrentStateName(), "MainCamera_NormalState");
  EXPECT_EQ(a->power, a->maxPower);
  EXPECT_TRUE(a->invincible);
  EXPECT_EQ(a->yPos, Config.startHeight);
  const double eye = g_gameScene->camera->GetEyePos().x;
  // She may already have run one frame's distance since she was put back, so that much is allowed
  // for.
  const double moved = a->particle ? a->moveSpeed * g_deltaTime : 0;
  EXPECT_NEAR(a->xPos, eye + c.ahead + moved, 1e-9);
  EXPECT_TRUE(g_gameScene->obstacleManager->obstacleQueue.empty());
  EXPECT_EQ(t->gapStage, 0);
  EXPECT_FALSE(t->bHasFly);
  EXPECT_FALSE(t->isAttackPaused);
  EXPECT_FALSE(t->bWaittingForRush);
  EXPECT_EQ(t->stageTimer, 0);
  EXPECT_EQ(t->teachingStage, c.stage);
  EXPECT_FALSE(t->waitingToNextStage);
  // Coins taken before the death still count, so in a jump lesson with three taken two more are
  // enough.
  if (c.stage == TMS_JUMP || c.stage == TMS_JUMP2) EXPECT_EQ(t->teachingModeCoinNumber, 3);
  if (c.stage == TMS_FLY2) {
    // The gap lesson starts again from its wait.
    Ticks(1);
    EXPECT_EQ(t->gapStage, 1);
    EXPECT_EQ(t->UpdatePlatformFactorTable(), (std::vector<int>{100, 0}));
  }
}

// The gap lesson puts her 6 units ahead of the camera's eye, the others right at it.
INSTANTIATE_TEST_SUITE_P(Lessons, TutorialReset,
                         ::testing::Values(ResetCase{TMS_JUMP, 0}, ResetCase{TMS_JUMP2, 0}, ResetCase{TMS_FLY2, 6},
                                           ResetCase{TMS_OBS, 0}));

// ---------------------------------------------------------------- award and free run

TEST_F(Tutorial, TheAwardStageOpensWithoutAPausePaysOnceAndEndsAtItsFifthStep) {
  // The award is paid in the first step and the stage then stays open for its text: after four
  // steps, 2.0 s, it is still open, and the fifth ends it.
  StartRun();
  OpenStage(TMS_HINT);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_FALSE(t->bWaittingForTouch);
  EXPECT_FALSE(t->isCurrentUIHide);
  // Read after the stage has opened and before its first step, so the difference is the award
  // alone.
  const int coins = g_playinfo->coinNumber;
  Ticks(1);
  EXPECT_EQ(g_playinfo->coinNumber, coins + kTeachingAwardCoins);
  EXPECT_TRUE(t->bIsFinished);
  auto saved = SavedRecord();
  ASSERT_EQ(saved.status, engine::store::LoadStatus::Loaded);
  EXPECT_EQ(saved.value["coinNumber"], coins + kTeachingAwardCoins);
  EXPECT_EQ(saved.value["teachingAwardPaid"], true) << "the guard is saved with the coins";
  Ticks(3);
  EXPECT_FALSE(t->waitingToNextStage);
  Ticks(1);
  EXPECT_TRUE(t->waitingToNextStage);
  EXPECT_EQ(StatCount("TeachingModeTimeStat", "Stage 6 - time:<=15"), 1);

  // The award stage reached again pays nothing more.
  t->postStageTime = 0;
  OpenStage(TMS_HINT);
  Ticks(5);
  EXPECT_EQ(g_playinfo->coinNumber, coins + kTeachingAwardCoins);
  t->bIsFinished = false;  // even a fresh tutorial object reads the saved guard
  t->Achievement();
  EXPECT_EQ(g_playinfo->coinNumber, coins + kTeachingAwardCoins);
}

// Five steps make 2.5 s and leave the tutorial on; the sixth reaches 3 s and ends it. Her distance
// goes back to the start point, so the tutorial's metres do not count in the run that follows.
TEST_F(Tutorial, TheFreeRunEndsTheTutorialAfterThreeSecondsAndTheRunGoesOn) {
  StartRun();
  OpenStage(TMS_START);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  // Values that differ from the reset ones, so that each reset can be seen.
  a->power = 40;
  a->mileage = 321;
  Ticks(5);
  EXPECT_TRUE(g_playinfo->teachingMode);
  EXPECT_EQ(StatCount("PassTrainingCount"), 0);
  Ticks(1);
  EXPECT_FALSE(g_playinfo->teachingMode);
  auto saved = SavedRecord();
  ASSERT_EQ(saved.status, engine::store::LoadStatus::Loaded);
  EXPECT_EQ(saved.value["teachingMode"], false);
  EXPECT_EQ(StatCount("PassTrainingCount"), 1);
  EXPECT_EQ(StageStats(TMS_START), 0) << "the free run sends no lesson time";
  EXPECT_EQ(a->power, a->maxPower);
  EXPECT_EQ(a->powerAccumTime, 0);
  EXPECT_FALSE(a->shieldReady);
  EXPECT_EQ(a->shieldAccumTime, 0);
  EXPECT_EQ(a->mileage, Config.startPoint);
  EXPECT_EQ(g_gameScene->States().CurrentStateName(), kSceneIngameState) << "the same run goes on";
}

// ---------------------------------------------------------------- runs, leaving and the end

TEST_F(Tutorial, ARunLeftDuringALessonResumesAfterTheHintAndTheWaitWithTheNextStage) {
  // Leaving keeps what she has learned, such as `enableAttack` and `bHasFly`, and drops the
  // counters of the lesson in progress.
  StartRun();
  OpenStage(TMS_JUMP2);
  Touch();
  Ticks(2);
  t->enableAttack = true;
  t->bHasFly = true;
  t->teachingModeCoinNumber = 3;
  LayObstacle(2);
  t->CheckDistance();  // not the obstacle lesson: nothing plays
  // Started by hand, because in this lesson the distance check plays nothing and leaving would
  // have nothing to stop.
  Out()->Play();
  g_gameScene->ForceReturnToMainUI();
  ASSERT_EQ(g_gameScene->States().CurrentStateName(), kScenePrepareState);
  EXPECT_FALSE(Out()->IsPlaying()) << "leaving stops the distance particles";

  StartRun();
  EXPECT_EQ(t->teachingStage, TMS_JUMP2);
  EXPECT_TRUE(t->enableAttack) << "the dash stays allowed in later tutorial runs";
  EXPECT_TRUE(t->bHasFly);
  EXPECT_TRUE(t->bIsPreTeachingStage);
  EXPECT_TRUE(t->waitingToNextStage);
  EXPECT_EQ(t->teachingModeCoinNumber, 0);
  EXPECT_EQ(t->stageTimer, 0);
  EXPECT_EQ(t->stageStatus, 1);
  EXPECT_TRUE(g_playinfo->teachingMode);
  // The same count as in a first run: eight steps of hint and six of waiting. Thirteen are one too
  // few.
  Ticks(13);
  EXPECT_EQ(t->teachingStage, TMS_JUMP2);
  Ticks(1);
  EXPECT_EQ(t->teachingStage, TMS_FLY2) << "the lesson left is not repeated";
  EXPECT_TRUE(t->bWaittingForTouch);
}

// Leaving after the award does not end the tutorial by itself. The start of the next run notices
// that the award was paid, switches the tutorial off and saves that.
TEST_F(Tutorial, ARunLeftAfterTheAwardIsAnOrdinaryRunNextTime) {
  StartRun();
  OpenStage(TMS_HINT);
  Ticks(1);
  g_gameScene->ForceReturnToMainUI();
  EXPECT_TRUE(g_playinfo->teachingMode);
  StartRun();
  EXPECT_FALSE(g_playinfo->teachingMode);
  EXPECT_EQ(SavedRecord().value["teachingMode"], false);
}

// `bIsFinished` is the condition: the first call comes before the award and must change nothing,
// or a player could lose the tutorial without having been paid.
TEST_F(Tutorial, MarkFinishedEndsTheTutorialOnlyAfterTheAward) {
  t->MarkFinished();
  EXPECT_TRUE(g_playinfo->teachingMode);
  t->bIsFinished = true;
  t->MarkFinished();
  EXPECT_FALSE(g_playinfo->teachingMode);
  EXPECT_EQ(SavedRecord().value["teachingMode"], false);
}

// Destruction after the award has the same effect as `MarkFinished`, including the save, so no run
// has to be started for it.
TEST_F(Tutorial, DestroyingTheTutorialAfterTheAwardEndsItForGood) {
  t->bIsFinished = true;
  engine::DestroyObject(g_gameScene->teachingMode);
  EXPECT_FALSE(g_playinfo->teachingMode);
  EXPECT_EQ(SavedRecord().value["teachingMode"], false);
}

TEST_F(Tutorial, AGameClosedAfterTheAwardNeitherPaysAgainNorReplaysTheTutorial) {
  StartRun();
  OpenStage(TMS_HINT);
  const int coins = g_playinfo->coinNumber;
  Ticks(1);
  ASSERT_EQ(g_playinfo->coinNumber, coins + kTeachingAwardCoins);
  // The folder as a game killed now leaves it (its writer done with the
  // award's save): the tutorial still pending.
  engine::store::Flush();
  // The copy is made before `Stop`, so that nothing the shut-down does can reach it. The iterator
  // gives a directory before its contents, so the target folder exists when its files are copied.
  hvtest::TempDir killed;
  for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
    const fs::path to = fs::path(killed.path()) / fs::relative(entry.path(), dir_.path());
    if (entry.is_directory()) fs::create_directories(to);
    else fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
  }
  Stop();

  // The base set-up is called, not the one of this class, which would start a game at once and
  // without the copied folder.
  hvtest::GameTest::SetUp();
  Config.ShowLogo = false;
  engine::headless::Options o;
  o.saveDir = killed.path();
  Start(o);
  Frames(3, kDt);
  ASSERT_TRUE(g_playinfo->teachingMode);
  ASSERT_EQ(g_playinfo->coinNumber, coins + kTeachingAwardCoins);
  // The old pointer belonged to the stopped game. `StartRun` fetches the actor again in the same
  // way.
  t = g_gameScene->teachingMode.get();
  ASSERT_NE(t, nullptr);
  // The new object takes this from the saved guard, which is how it knows about an award paid
  // before the restart.
  EXPECT_TRUE(t->bIsFinished);
  StartRun();
  EXPECT_FALSE(g_playinfo->teachingMode) << "the next run is an ordinary run";
  // Even forced through the award stage again, nothing more is paid.
  g_playinfo->teachingMode = true;
  OpenStage(TMS_HINT);
  Ticks(5);
  EXPECT_EQ(g_playinfo->coinNumber, coins + kTeachingAwardCoins);
}

// ---------------------------------------------------------------- statistics

struct TimeCase {
  // Seconds to move the clock on during the lesson, and the bucket expected in the statistic.
  double seconds;
  const char* label;
};

class TutorialTimeStat : public Tutorial, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TutorialTimeStat, ALessonsEndSendsItsStageAndTheBucketOfItsWholeSeconds) {
  const TimeCase c = GetParam();
  StartRun();
  OpenStage(TMS_JUMP);
  auto* clock = dynamic_cast<engine::time::SimulatedClock*>(&engine::time::Clock());
  ASSERT_NE(clock, nullptr);
  // Moves the clock without running a frame, so the lesson's length comes from the jump and not
  // from steps or frames.
  clock->Jump(c.seconds);
  // Ends the stage directly, without the lesson's own condition, since just the statistic matters
  // here.
  t->BeginNextTeachingStage();
  EXPECT_EQ(StatCount("TeachingModeTimeStat", std::string("Stage 1 - time:") + c.label), 1);
}

// 15.9 s still falls in "<=15", because the fraction is cut off before the bucket is chosen;
// rounding would give 16 and the next bucket.
INSTANTIATE_TEST_SUITE_P(Buckets, TutorialTimeStat,
                         ::testing::Values(TimeCase{3, "<=15"}, TimeCase{15.9, "<=15"}, TimeCase{20, "16 - 30"},
                                           TimeCase{45, "31 - 60"}, TimeCase{75, "> 60"}));

}  // namespace
