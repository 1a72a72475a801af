// Long runs on the generated course, played by the autoplayer through the
// screen halves: a classic run of five minutes of game time, a time-mode run
// to its time-up, and a fall saved by a rabbit as the save-me button does it.
#include "test_run_fixture.h"

#include <set>

#include "runner/AutoPlay.h"

namespace {

using runtest::kDt;
using runtest::Release;

class RunAutoplay : public hvtest::GameTest {
 protected:
  void SetUp() override {
    hvtest::GameTest::SetUp();
    Config.ShowLogo = false;
    Start();
    Frames(3, kDt);
    ASSERT_EQ(g_gameScene->States().CurrentStateName(), kScenePrepareState);
    g_playinfo->teachingMode = false;
  }
  void StartRun(int mode) {
    g_gameScene->gameMode = mode;
    ASSERT_TRUE(g_gameScene->States().SendCommand("GameStart"));
    a = g_gameScene->actor.get();
  }
  // One autoplayed frame; notes the obstacle types on the course.
  void Play() {
    player.BeforeFrame();
    Frames(1, kDt);
    if (ObstacleManager* m = g_gameScene->obstacleManager.get())
      for (const auto& h : m->obstacleQueue)
        if (const Obstacle* o = h.get()) met.insert(o->Type);
  }
  AutoPlayer player;
  Actor* a = nullptr;
  std::set<int> met;
};

TEST_F(RunAutoplay, AClassicRunOfFiveMinutesGoesBeyond1500Metres) {
  g_playinfo->relife = 0;
  StartRun(1);
  const int frames = 5 * 60 * 32;
  int frame = 0;
  for (; frame < frames && !a->IsInState(kActorDieState); ++frame) Play();
  EXPECT_EQ(frame, frames) << "died at " << a->mileage << " m, reason " << a->dieReason;
  EXPECT_GT(a->mileage, 1500);
  EXPECT_GT(a->curScore, 0);
  EXPECT_EQ(met, (std::set<int>{1, 2, 3}));
  EXPECT_GT(player.jumps, 0u);
  // The first-sight tips held the run and were closed by a tap.
  EXPECT_GT(player.tipsClosed, 0u);
}

TEST_F(RunAutoplay, ATimeModeRunEndsInTheTimeUpAfter121Seconds) {
  g_playinfo->relife = 0;
  StartRun(2);
  int frame = 0;
  double countedDown = 0;
  for (; frame < 32 * 200 && !a->IsInState(kActorDieState); ++frame) {
    const double before = g_gameScene->countDown;
    Play();
    countedDown += before - g_gameScene->countDown;
  }
  ASSERT_TRUE(a->IsInState(kActorDieState)) << a->mileage;
  EXPECT_EQ(a->dieReason, DR_TIMEOUT_DIE) << "died at " << a->mileage << " m, reason " << a->dieReason;
  EXPECT_GE(countedDown, 121);
  EXPECT_GE(a->GetTimeModeBonus(), 0);
  EXPECT_GE(a->GetTimeModeRate(), 0);
}

TEST_F(RunAutoplay, ARabbitSavedFallRunsOnOverLaterGaps) {
  g_playinfo->relife = 1;
  g_playinfo->useNewRabbitItemYet = true;
  StartRun(1);
  // Play until the first gap, then let her fall into it.
  int frame = 0;
  for (; frame < 32 * 20; ++frame) Play();
  for (frame = 0; frame < 32 * 30 && !a->enableCallForHelp; ++frame) Frames(1, kDt);
  ASSERT_TRUE(a->enableCallForHelp) << "no fall";
  // The save-me button: window closed, tip lifted, then the jump relive.
  Release("b_saveme");
  ASSERT_EQ(a->CurrentStateName(), kActorSuperJumpState);
  EXPECT_EQ(g_playinfo->relife, 0);
  const double x = a->xPos;
  const std::uint64_t jumps = player.jumps;
  for (frame = 0; frame < 32 * 60 && !a->IsInState(kActorDieState); ++frame) Play();
  EXPECT_FALSE(a->IsInState(kActorDieState)) << "died at " << a->mileage << " m, reason " << a->dieReason;
  EXPECT_GT(a->xPos, x + 200);
  EXPECT_GT(player.jumps, jumps + 3);
}

}  // namespace
