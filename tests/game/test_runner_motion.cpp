// The heroine's movement machine and motion, stepped by hand at a binary-exact
// 1/32 s over a fixed course of our own: jumps, flight on power, the dash,
// landing and falling off, the swan flight, the spawn and the run set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "loop/CollisionComponent.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "runner/ActorStates.h"
#include "runner/RunnerCourse.h"
#include "runner/RunnerFx.h"
#include "support/game_fixture.h"

namespace {

// Steps the heroine by hand over platforms the tests lay out themselves and compares her position,
// speed, power and state with values worked out on paper. The fixture starts the game, waits for
// the lobby, puts its own course in place, and only then sends her running, so each fixture test
// begins on a flat top at height 0. From there a test sends commands and ticks her alone. Since
// 1/32 is a power of two, sums of steps carry no rounding error and many checks can demand exact
// equality; results built on decimal factors such as 0.7 or 0.18 get a tolerance.
constexpr double kDt = 1.0 / 32;

// Platforms as boxes over x ranges, a head that is on screen unless told
// otherwise, and a record of the dips asked for.
class FixedCourse : public RunnerCourse {
 public:
  // The top is centerY + halfHeight and the bottom centerY - halfHeight, so centre -0.5 with half
  // height 0.5 spans -1 to 0.
  struct Box {
    double left, right, centerY, halfHeight;
  };
  std::vector<Box> boxes;
  bool camera = true;
  // Given back for whatever point is asked about. It is measured against the render height of 640,
  // so 100 is on screen and 641 is past the bottom edge.
  double headScreenY = 100;
  // The x of each dip in the order asked for, so a test can check how many there were as well as
  // where.
  std::vector<double> shakes;
  int resets = 0;

  bool HasCamera() const override { return camera; }
  double ScreenY(engine::Vec3) const override { return headScreenY; }
  // The first box in the list that covers x wins, so overlapping boxes are decided by their order.
  // The right end reaches 0.28 further than the box: one that ends at 2 still answers at 2.1875
  // but no longer at 2.34375. No box gives an empty result, which she takes as nothing under her
  // feet.
  std::optional<PlatformBox> PlatformUnder(double x) const override {
    for (const auto& b : boxes)
      if (x >= b.left && x <= b.right + 0.28) return PlatformBox{b.centerY, b.halfHeight};
    return std::nullopt;
  }
  void Shaking(double x) override { shakes.push_back(x); }
  void ResetPlatforms() override { ++resets; }
  double RenderHeight() const override { return 640; }
};

// Searches the whole log, so a hit tells that the sound was played at some time before the call,
// not that the last command played it.
bool Played(const std::string& sound) {
  for (const auto& s : engine::audio::SoundLog())
    if (s == "Resources/Sounds/" + sound) return true;
  return false;
}

class RunnerMotion : public hvtest::GameTest {
 protected:
  void SetUp() override {
    hvtest::GameTest::SetUp();
    // Has to be set before Start: with the logos on, three frames would not be enough to reach the
    // lobby.
    Config.ShowLogo = false;
    Start();
    Frames(3);
    ASSERT_EQ(g_gameScene->States().CurrentStateName(), kScenePrepareState);
    // One long platform whose top is at 0.
    course.boxes = {{-100, 1000, -0.5, 0.5}};
    // The course must be in place before she runs, because each running frame asks it for the
    // platform under her.
    SetRunnerCourse(&course);
    a = g_gameScene->actor.get();
    ASSERT_NE(a, nullptr);
    // As the run's start does it: "Run", then the set-up.
    ASSERT_TRUE(a->SendCommand("Run"));
    a->Init();
    // Init puts her at the configured start height. Height 0 is the top of the platform, so the
    // first frame has nothing to correct.
    a->yPos = 0;
    ASSERT_EQ(a->CurrentStateName(), kActorRunningState);
  }
  void TearDown() override {
    // The game holds a bare pointer to a member of this fixture, so it is withdrawn before the
    // game is torn down and the member goes.
    SetRunnerCourse(nullptr);
    hvtest::GameTest::TearDown();
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // Written before each tick, so a test that used another frame time, such as 1/30, leaves no
      // trace in later steps.
      g_deltaTime = kDt;
      engine::TickObject(a);
    }
  }
  const std::string& State() const { return a->CurrentStateName(); }
  // y after t seconds of a rise from 0 at speed v under gravity g.
  static double Rise(double v, double g, double t) { return v * t - 0.5 * g * t * t; }

  FixedCourse course;
  // Borrowed from the scene, which keeps ownership; the fixture must not delete it.
  Actor* a = nullptr;
};

// The states themselves count her jumps. After the first jump, Jump leads to the second from the
// rise and from the fall alike; after the second it leads to flight; a fall off an edge still has
// the first jump to give. The fall without power declares neither Jump nor Attack, which is what
// keeps her helpless until she lands.
TEST_F(RunnerMotion, TheTransitionTableIsWhole) {
  const std::map<std::string, std::map<std::string, std::string>> table = {
      {kActorIdleState, {{"Run", kActorRunningState}}},
      {kActorSpawnState,
       {{"Run", kActorRunningState}, {"Jump", kActorJumpState}, {"Attack", kActorAttackState},
        {"Die", kActorDieState}, {"BirdFly", kActorBirdFlyState}}},
      {kActorRunningState,
       {{"Jump", kActorJumpState}, {"Attack", kActorAttackState}, {"RunToDrop", kActorRunToDropState},
        {"Die", kActorDieState}, {"BirdFly", kActorBirdFlyState}, {"Relive", kActorSpawnState},
        {"DreamJump", kActorDreamJumpState}}},
      {kActorJumpState,
       {{"Jump", kActorJumpState2}, {"Drop", kActorDropState}, {"Attack", kActorAttackState},
        {"Die", kActorDieState}, {"BirdFly", kActorBirdFlyState}, {"Relive", kActorSpawnState},
        {"DreamJump", kActorDreamJumpState}}},
      {kActorJumpState2,
       {{"Jump", kActorFlyState}, {"Drop", kActorDropState2}, {"Attack", kActorAttackState},
        {"Die", kActorDieState}, {"BirdFly", kActorBirdFlyState}, {"Relive", kActorSpawnState},
        {"DreamJump", kActorDreamJumpState}}},
      {kActorFlyState,
       {{"StopFly", kActorDropState2}, {"NoPower", kActorNoPowerDropState}, {"Attack", kActorAttackState},
        {"Die", kActorDieState}, {"BirdFly", kActorBirdFlyState}, {"Relive", kActorSpawnState},
        {"DreamJump", kActorDreamJumpState}}},
      {kActorDropState,
       {{"Run", kActorRunningState}, {"Jump", kActorJumpState2}, {"Attack", kActorAttackState},
        {"Die", kActorDieState}, {"BirdFly", kActorBirdFlyState}, {"Relive", kActorSpawnState},
        {"SuperJump", kActorSuperJumpState}, {"DreamJump", kActorDreamJumpState}}},
      {kActorDropState2,
       {{"Run", kActorRunningState}, {"Jump", kActorFlyState}, {"Attack", kActorAttackState},
        {"Die", kActorDieState}, {"BirdFly", kActorBirdFlyState}, {"Relive", kActorSpawnState},
        {"SuperJump", kActorSuperJumpState}, {"DreamJump", kActorDreamJumpState}}},
      {kActorRunToDropState,
       {{"Run", kActorRunningState}, {"Jump", kActorJumpState}, {"Attack", kActorAttackState},
        {"Die", kActorDieState}, {"BirdFly", kActorBirdFlyState}, {"Relive", kActorSpawnState},
        {"SuperJump", kActorSuperJumpState}, {"DreamJump", kActorDreamJumpState}}},
      {kActorNoPowerDropState,
       {{"Run", kActorRunningState}, {"Die", kActorDieState}, {"BirdFly", kActorBirdFlyState},
        {"Relive", kActorSpawnState}, {"SuperJump", kActorSuperJumpState}, {"DreamJump", kActorDreamJumpState}}},
      {kActorAttackState,
       {{"Run", kActorRunningState}, {"Drop", kActorDropState}, {"BirdFly", kActorBirdFlyState},
        {"Relive", kActorSpawnState}, {"Die", kActorDieState}, {"DreamJump", kActorDreamJumpState}}},
      {kActorDieState, {{"Relive", kActorSpawnState}, {"Idle", kActorIdleState}, {"Attack", kActorAttackState}}},
      {kActorBirdFlyState,
       {{"BirdFlyFinished", kActorJumpState}, {"Die", kActorDieState}, {"Relive", kActorSpawnState}}},
      {kActorSuperJumpState, {{"Drop", kActorDropState}, {"Die", kActorDieState}}},
      {kActorDreamJumpState, {{"Drop", kActorDreamDropState}, {"Die", kActorDieState}}},
      {kActorDreamDropState,
       {{"Run", kActorRunningState}, {"Jump", kActorJumpState2}, {"Attack", kActorAttackState},
        {"Die", kActorDieState}}},
  };
  // The table has 16 rows, so a state added to the machine fails here, although the loop below
  // looks up only the names it knows.
  ASSERT_EQ(a->States().StateCount(), 16u);
  for (const auto& [name, expected] : table) {
    engine::State* s = a->States().FindState(name);
    ASSERT_NE(s, nullptr) << name;
    // Copied into a sorted map so that the order of declaration does not matter. Comparing whole
    // maps catches an extra command as well as a missing one.
    std::map<std::string, std::string> got(s->Transitions().begin(), s->Transitions().end());
    EXPECT_EQ(got, expected) << name;
  }
}

TEST_F(RunnerMotion, AJumpRisesToItsApexThenFallsBackOntoThePlatform) {
  const double x0 = a->xPos;
  ASSERT_TRUE(a->SendCommand("Jump"));
  EXPECT_EQ(State(), kActorJumpState);
  EXPECT_DOUBLE_EQ(a->curYSpeed, a->initYSpeed);
  EXPECT_TRUE(Played("character/jump.wav"));
  Step(10);
  EXPECT_EQ(State(), kActorJumpState);
  // With speed 10 and gravity 30 the apex comes at 10/30 s. Ten frames are 0.3125 s, still short
  // of it, at 3.125 - 1.46484375 = 1.66015625.
  EXPECT_EQ(a->yPos, Rise(10, 30, 10 * kDt));
  // "Drop" on the first frame at or after 1/3 s, just past 5/3 units.
  Step(1);
  EXPECT_EQ(State(), kActorDropState);
  // Eleven frames are 0.34375 s: 3.4375 - 1.7724609375. The frame that ends the rise still moves
  // her, and the fall then begins from this height with speed 0.
  EXPECT_EQ(a->yPos, 1.6650390625);
  EXPECT_EQ(a->curYSpeed, 0);
  EXPECT_EQ(a->xPos, x0 + 11 * 5 * kDt);
  // The fall from rest lands on the 11th frame, on the top.
  const double xBefore = a->xPos;
  Step(10);
  EXPECT_EQ(State(), kActorDropState);
  // Ten frames of falling leave her about 0.2 above the top. The eleventh would bring her to about
  // -0.107, which is inside the landing window, so she is set on the top instead.
  EXPECT_EQ(a->yPos, 1.6650390625 - 0.5 * 30 * (10 * kDt) * (10 * kDt));
  Step(1);
  EXPECT_EQ(State(), kActorRunningState);
  EXPECT_EQ(a->yPos, 0);
  EXPECT_EQ(a->platformHeight, 0);
  ASSERT_EQ(course.shakes.size(), 1u);
  EXPECT_EQ(course.shakes[0], xBefore + 10 * 5 * kDt);  // the dip where she landed, before the step
  EXPECT_EQ(a->xPos, xBefore + 11 * 5 * kDt);
  EXPECT_TRUE(Played("character/land.wav"));
}

TEST_F(RunnerMotion, TheSecondJumpStartsAgainWithTheFullSpeedAndTheThirdTouchFlies) {
  ASSERT_TRUE(a->SendCommand("Jump"));
  Step(4);
  // 1.25 - 0.234375 = 1.015625, a height in the middle of the first rise.
  const double y0 = Rise(10, 30, 4 * kDt);
  ASSERT_EQ(a->yPos, y0);
  ASSERT_TRUE(a->SendCommand("Jump"));
  EXPECT_EQ(State(), kActorJumpState2);
  EXPECT_EQ(a->curYSpeed, 10);
  EXPECT_TRUE(Played("character/jump2.wav"));
  Step(11);
  EXPECT_EQ(State(), kActorDropState2);
  // The second rise keeps its own time from zero, so it takes the same 11 frames and adds the same
  // height to 1.015625, whatever was left of the first.
  EXPECT_EQ(a->yPos, y0 + 1.6650390625);
  ASSERT_TRUE(a->SendCommand("Jump"));
  EXPECT_EQ(State(), kActorFlyState);
  EXPECT_EQ(a->power, 99);  // the entry cost
}

TEST_F(RunnerMotion, FlightClimbsOnPowerAndPaysItsCostEveryOtherFrame) {
  a->secondRestorePower = 0;  // no regeneration in the way
  g_playinfo->teachingMode = false;
  // No frame passes between the three touches, so the flight starts at the height of the platform
  // and only the entry cost of 1 has been paid.
  ASSERT_TRUE(a->SendCommand("Jump"));
  ASSERT_TRUE(a->SendCommand("Jump"));
  ASSERT_TRUE(a->SendCommand("Jump"));
  ASSERT_EQ(State(), kActorFlyState);
  ASSERT_EQ(a->power, 99);
  ASSERT_DOUBLE_EQ(a->secondFlyCostPower, 7);  // grade 0
  ASSERT_DOUBLE_EQ(Config.flyUpSpeedFactor, 0.18);
  const double y0 = a->yPos;
  const double x0 = a->xPos;
  Step(2);
  EXPECT_EQ(a->power, 99);  // the timer runs at twice the frame time: first cost on frame 3
  Step(1);
  EXPECT_NEAR(a->power, 98.3, 1e-12);
  // One second: frames 3, 5, ..., 31 pay, 15 steps of 0.7.
  Step(29);
  // One payment is a tenth of the cost of a second, 0.7, so 15 of them leave 99 - 10.5 = 88.5.
  // Repeated subtraction of 0.7 is not exact in binary, hence the tolerance.
  EXPECT_NEAR(a->power, 99 - 15 * 0.7, 1e-9);
  // The pull of gravity does not build up in flight: each frame takes off the same half g dt
  // squared. That makes 0.05625 - 0.0146484375 = 0.0416015625 a frame, a straight climb of 1.33125
  // in the second.
  EXPECT_NEAR(a->yPos - y0, 32 * (10 * 0.18 * kDt - 0.5 * 30 * kDt * kDt), 1e-12);
  EXPECT_EQ(a->xPos, x0 + 32 * 5 * kDt);
  EXPECT_TRUE(Played("character/fly.wav"));
  EXPECT_NEAR(g_playinfo->totalFlyMileage, 32 * 5 * kDt, 1e-12);

  // Lifting the finger drops her; a new touch flies again, with a new entry cost.
  EXPECT_FALSE(a->SendCommand("NoPowerPlease"));
  // Flight ends in the second fall, not the first, so the next touch leads back to flight and not
  // to another second jump.
  ASSERT_TRUE(a->SendCommand("StopFly"));
  EXPECT_EQ(State(), kActorDropState2);
  EXPECT_FALSE(a->SendCommand("StopFly"));
  const double p = a->power;
  ASSERT_TRUE(a->SendCommand("Jump"));
  EXPECT_EQ(State(), kActorFlyState);
  EXPECT_NEAR(a->power, p - 1, 1e-12);
}

TEST_F(RunnerMotion, FlightStopsWhenPowerRunsOutUnlessACakeIsEaten) {
  a->secondRestorePower = 0;
  g_playinfo->teachingMode = false;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(a->SendCommand("Jump"));
  ASSERT_EQ(State(), kActorFlyState);
  // Exactly the cost of a second goes on.
  a->power = a->secondFlyCostPower;
  // The limit itself is enough: at exactly 7 she flies on, and 6.99 below ends the flight.
  Step(1);
  EXPECT_EQ(State(), kActorFlyState);
  // Below it, with no cake: out of power, and she stands still this frame.
  a->power = a->secondFlyCostPower - 0.01;
  const double x = a->xPos, y = a->yPos;
  Step(1);
  EXPECT_EQ(State(), kActorNoPowerDropState);
  EXPECT_EQ(a->xPos, x);
  EXPECT_EQ(a->yPos, y);
  // No jump and no dash until she lands.
  EXPECT_FALSE(a->SendCommand("Jump"));
  EXPECT_FALSE(a->SendCommand("Attack"));
  EXPECT_EQ(State(), kActorNoPowerDropState);

  // With a cake owned, ready and auto-use on: half the power back, flight goes on.
  ASSERT_TRUE(a->SendCommand("Run"));
  // Run brought her back without a landing, and the three touches start a new flight. Its entry
  // cost does not matter, as the power is set by hand afterwards.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(a->SendCommand("Jump"));
  g_playinfo->restorePower = 1;
  a->power = 1;
  Step(1);
  EXPECT_EQ(State(), kActorFlyState);
  // 1 + 50, with no flight cost taken on this frame.
  EXPECT_EQ(a->power, 51);
  EXPECT_EQ(g_playinfo->restorePower, 0);
  EXPECT_FALSE(a->restorePowerReady);
  // The cake cools down: the next shortage ends the flight.
  a->power = 1;
  Step(1);
  EXPECT_EQ(State(), kActorNoPowerDropState);
}

TEST_F(RunnerMotion, TheDashRushesAtItsSpeedForItsLengthAndThenFallsFromRest) {
  // The frame counts and the power below rest on these two values. If the configuration changes,
  // the test stops here rather than at a puzzling count.
  ASSERT_DOUBLE_EQ(Config.attack.lastTime, 0.15);
  ASSERT_DOUBLE_EQ(a->attackCostPower, 22);
  const double x0 = a->xPos, y0 = a->yPos;
  ASSERT_TRUE(a->SendCommand("Attack"));
  EXPECT_EQ(State(), kActorAttackState);
  EXPECT_EQ(a->moveSpeed, 30);
  // The whole cost is taken when the dash starts: 100 - 22.
  EXPECT_EQ(a->power, 78);
  EXPECT_FALSE(g_gameScene->enableAttack);
  EXPECT_TRUE(Played("character/action.wav"));
  EXPECT_TRUE(Played("character/rushing.wav"));
  EXPECT_FALSE(a->SendCommand("Attack"));  // not while one is under way
  Step(5);
  EXPECT_EQ(State(), kActorAttackState);
  EXPECT_EQ(a->xPos, x0 + 5 * 30 * kDt);
  EXPECT_EQ(a->yPos, y0);
  // The sixth frame (0.15 s reached) reverts the speed and drops, then still steps.
  Step(1);
  EXPECT_EQ(State(), kActorDropState);
  EXPECT_EQ(a->moveSpeed, 5);
  // Five frames at 30 cover 4.6875, and the sixth, already back at 5, adds 0.15625.
  EXPECT_EQ(a->xPos - x0, 4.84375);
  EXPECT_EQ(a->curYSpeed, 0);

  // The next dash starts with one frame already on its timer: five frames.
  ASSERT_TRUE(a->SendCommand("Attack"));
  // The frame carried over and these four make 5/32 = 0.15625 s, past the 0.15, and the frame
  // after them ends the dash.
  Step(4);
  EXPECT_EQ(State(), kActorAttackState);
  Step(1);
  EXPECT_EQ(State(), kActorDropState);
}

TEST_F(RunnerMotion, ADashWithTheSpeedUpHeldEndsAtTheRushingSpeed) {
  // Flag and speed are both set by hand, since no item is picked up here. The plain dash above
  // ends at 5; with the item held the end must not take the rushing speed or its animation away.
  a->SpeedUpItem.holding = true;
  a->moveSpeed = a->rushingSpeed;
  ASSERT_TRUE(a->SendCommand("Attack"));
  Step(6);
  EXPECT_EQ(State(), kActorDropState);
  EXPECT_EQ(a->moveSpeed, a->rushingSpeed);
  EXPECT_EQ(a->curRunningAniName, a->rushingAniName);
}

TEST_F(RunnerMotion, TheLandingWindow) {
  // A box centred at 0 with half height 1: top 1, window (-2, 1].
  course.boxes = {{-100, 1000, 0, 1}};
  struct Case {
    double y;
    bool lands;
  };
  // Both edges are tried from either side: the top belongs to the window, the lower limit does
  // not.
  const Case cases[] = {{1, true}, {0.5, true}, {-1.999, true}, {-2, false}, {1.0001, false}, {-5, false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(a->SendCommand("RunToDrop"));
    a->g = 0;  // no step: the test is on y itself
    a->yPos = c.y;
    Step(1);
    EXPECT_EQ(State() == kActorRunningState, c.lands) << c.y;
    // She is lifted onto the top from anywhere in the window, by almost 3 units when she comes in
    // at -1.999.
    if (c.lands) EXPECT_EQ(a->yPos, 1) << c.y;
    if (!c.lands) EXPECT_EQ(a->yPos, c.y) << c.y;
    a->g = a->normal_g;
    // A missed landing leaves her falling, where RunToDrop is not declared, so the next case needs
    // her running again.
    if (State() != kActorRunningState) ASSERT_TRUE(a->SendCommand("Run"));
  }
}

// While she runs, the window reaches further up and less far down than the one for landing. With
// the top at 0 and the bottom at -1 it is (-1, 1]: at 1 she is pulled down to 0, at 1.0001 she
// falls, and at exactly -1 the platform no longer holds her.
TEST_F(RunnerMotion, RunningHoldsHerOnThePlatformWithinItsEdges) {
  struct Case {
    double y;
    bool held;
  };
  // Top 0, bottom -1.
  const Case cases[] = {{1, true}, {0.25, true}, {-0.99, true}, {1.0001, false}, {-1, false}};
  for (const auto& c : cases) {
    a->yPos = c.y;
    Step(1);
    EXPECT_EQ(State() == kActorRunningState, c.held) << c.y;
    if (c.held) EXPECT_EQ(a->yPos, 0) << c.y;
    if (State() != kActorRunningState) ASSERT_TRUE(a->SendCommand("Run"));
  }
}

TEST_F(RunnerMotion, RunningOffTheEndOfAPlatformFalls) {
  course.boxes = {{-10, 2, -0.5, 0.5}};
  a->xPos = 0;
  // Held up to 0.28 past the right end: x = 15 * 5/32 = 2.34375 is the first beyond.
  Step(15);
  EXPECT_EQ(State(), kActorRunningState);
  Step(1);
  EXPECT_EQ(State(), kActorRunToDropState);
  Step(8);
  EXPECT_LT(a->yPos, 0);
  EXPECT_EQ(State(), kActorRunToDropState);
  // A new first jump is still hers.
  EXPECT_TRUE(a->SendCommand("Jump"));
}

TEST_F(RunnerMotion, BelowTheScreenSheHangsWhileHerSpeedGrows) {
  ASSERT_TRUE(a->SendCommand("RunToDrop"));
  // With no box left there is nothing to land on, so whatever holds her height still comes from
  // the screen test alone.
  course.boxes.clear();
  course.headScreenY = 641;  // her head is below the bottom edge
  a->yPos = -3;
  a->xPos = 0;
  const double x = a->xPos;
  Step(4);
  EXPECT_EQ(a->yPos, -3);
  // Only the height is frozen. In four frames the speed reaches -3.75 and x moves on by 0.625.
  EXPECT_EQ(a->curYSpeed, -30 * 4 * kDt);
  EXPECT_EQ(a->xPos, x + 4 * 5 * kDt);
  // Between runs there is no camera: nothing moves.
  course.camera = false;
  Step(2);
  EXPECT_EQ(a->xPos, x + 4 * 5 * kDt);
}

TEST_F(RunnerMotion, TheSwanClimbsToItsHeightThenCruisesOnAWave) {
  a->BirdItem.height = 6;
  // Kept for the end of the test: the flight widens the collider to 1.5 and has to give the old
  // radius back.
  const double radius = a->collider->radius;
  ASSERT_TRUE(a->SendCommand("BirdFly"));
  EXPECT_EQ(State(), kActorBirdFlyState);
  EXPECT_EQ(a->collider->radius, 1.5);
  EXPECT_FALSE(a->SendCommand("Attack"));
  EXPECT_FALSE(a->SendCommand("Jump"));
  Step(1);
  EXPECT_EQ(a->yPos, 0.375);  // (6 - 0) / 0.5 s a second
  // The speed grows with the climb from half of 30 to the full 30 over the half second; one frame
  // in, it is 15.9375.
  EXPECT_EQ(a->moveSpeed, 30 * (0.5 + 0.5 * kDt / 0.5));
  Step(15);
  EXPECT_EQ(a->yPos, 6);  // at the height, not above it: still climbing
  Step(1);
  auto* swan = dynamic_cast<Actor_BirdFlyState*>(a->States().CurrentState());
  ASSERT_NE(swan, nullptr);
  EXPECT_EQ(swan->step, 1);
  // The cruise keeps the height of the frame that passed the target, 6 + 0.375, and not the target
  // itself.
  EXPECT_EQ(swan->height, 6.375);
  EXPECT_EQ(a->moveSpeed, 30);
  const double startX = swan->startX;
  Step(10);
  // The wave depends on the distance flown since the cruise began, not on time. Ten frames are
  // 9.375 units, so she is about 0.226 above the cruise height.
  EXPECT_NEAR(a->yPos, 6.375 + 0.5 * std::sin(0.05 * (a->xPos - startX)), 1e-12);
  EXPECT_EQ(a->xPos, startX + 10 * 30 * kDt);

  ASSERT_TRUE(a->SendCommand("BirdFlyFinished"));
  EXPECT_EQ(State(), kActorJumpState);  // an ordinary first jump from the cruise
  EXPECT_EQ(a->collider->radius, radius);
  EXPECT_EQ(a->moveSpeed, 5);
}

// A target reached by climbing takes one more frame to be passed. Starting exactly on it the
// climbing rate is 0 and she could never pass it, so here the cruise has to begin on the first
// frame.
TEST_F(RunnerMotion, ASwanFlightWithNothingToClimbCruisesAtOnce) {
  struct Case {
    double startY, target, cruise;
  };
  const Case cases[] = {
      {0, 0, 0},            // exactly at the height
      {2, 0, 2 - 4 * kDt},  // above it: one step down, then the cruise
  };
  for (const auto& c : cases) {
    ASSERT_EQ(State(), kActorRunningState);
    a->BirdItem.height = c.target;
    a->yPos = c.startY;
    ASSERT_TRUE(a->SendCommand("BirdFly"));
    // From 2 down to 0 the rate is -2 / 0.5 = -4 a second, so one frame takes her to 1.875, and
    // the cruise holds that height instead of sinking on to the target.
    Step(1);
    auto* swan = dynamic_cast<Actor_BirdFlyState*>(a->States().CurrentState());
    ASSERT_NE(swan, nullptr);
    EXPECT_EQ(swan->step, 1) << c.startY;
    EXPECT_EQ(swan->height, c.cruise) << c.startY;
    EXPECT_EQ(a->moveSpeed, 30) << c.startY;
    Step(31);
    EXPECT_EQ(a->moveSpeed, 30) << c.startY;
    // The wave swings by 0.5 to either side, so the bound allows the wave and nothing more.
    EXPECT_NEAR(a->yPos, c.cruise, 0.5 + 1e-12) << c.startY;
    ASSERT_TRUE(a->SendCommand("BirdFlyFinished"));
    // The end of the flight leaves her in a first jump, and Relive with true brings her back to
    // running, as the next case demands at its start.
    ASSERT_TRUE(a->SendCommand("Relive", true));
  }
}

TEST_F(RunnerMotion, ReliveRunsAtOnceOrSinksSlowlyFromTheSpawn) {
  a->ForceDead();
  ASSERT_EQ(State(), kActorDieState);
  // The table leads Relive to the spawn. With true she has already passed through it and is
  // running when the command returns; with false she stays there under a gravity of 1.
  ASSERT_TRUE(a->SendCommand("Relive", true));
  EXPECT_EQ(State(), kActorRunningState);
  EXPECT_EQ(a->g, a->normal_g);

  a->ForceDead();
  ASSERT_TRUE(a->SendCommand("Relive", false));
  EXPECT_EQ(State(), kActorSpawnState);
  EXPECT_EQ(a->g, 1);
  EXPECT_EQ(a->cur_animName, "velra_falldown.vsa");
  a->yPos = 1;
  a->curYSpeed = 0;
  Step(4);
  // 1 - 0.0078125 = 0.9921875. Under the normal gravity of 30 she would already be at 0.765625.
  EXPECT_EQ(a->yPos, 1 - 0.5 * 1 * (4 * kDt) * (4 * kDt));
  EXPECT_EQ(State(), kActorSpawnState);
  // From the spawn a first jump is allowed.
  EXPECT_TRUE(a->States().Declares("Jump"));
  a->yPos = 0;
  Step(1);
  EXPECT_EQ(State(), kActorRunningState);
  // The slow gravity belongs to the spawn alone; if it outlived the landing, her next jump would
  // hardly come down.
  EXPECT_EQ(a->g, a->normal_g);
}

TEST_F(RunnerMotion, RefusedCommandsChangeNothing) {
  struct Case {
    std::vector<const char*> into;
    const char* refused;
  };
  const Case cases[] = {
      {{"Jump", "Jump", "Jump", "StopFly"}, "StopFly"},
      {{"RunToDrop", "SuperJump"}, "Attack"},
      {{"DreamJump"}, "Attack"},
      {{"BirdFly"}, "Attack"},
      {{"Attack"}, "Attack"},
      {{"RunToDrop", "SuperJump"}, "Relive"},
      {{"RunToDrop"}, "StopFly"},
  };
  for (const auto& c : cases) {
    // Gives each case full power, so the dash and the flight on the way in can pay their costs.
    a->Init();
    a->yPos = 0;
    if (State() != kActorRunningState) {
      // The case before may have left her in the super jump, which declares neither Run nor
      // Relive. Going through death works there too.
      a->ForceDead();
      ASSERT_TRUE(a->SendCommand("Relive", true));
    }
    for (const char* cmd : c.into) ASSERT_TRUE(a->SendCommand(cmd)) << cmd;
    const std::string before = State();
    // Taken after the way in, so a refused dash that still took its 22 power or set the speed to
    // 30 would show.
    const double speed = a->moveSpeed, power = a->power;
    EXPECT_FALSE(a->SendCommand(c.refused)) << before << " " << c.refused;
    EXPECT_EQ(State(), before);
    EXPECT_EQ(a->moveSpeed, speed);
    EXPECT_EQ(a->power, power);
    // Dream time belongs to the scene and not to her state, so it is ended here or it would reach
    // into the next case.
    if (g_gameScene->IsInDreamTime()) a->ExitDreamTime();
  }
}

// ---------------------------------------------------------------- run set-up

TEST_F(RunnerMotion, PowerRegeneratesOnEveryFourthFrameAtThirtyFrames) {
  ASSERT_DOUBLE_EQ(a->secondRestorePower, 1.5);  // grade 0
  a->power = 50;
  // Cleared so that the first payment falls on the fourth frame, whatever time the set-up had
  // gathered.
  a->powerAccumTime = 0;
  for (int i = 0; i < 30; ++i) {
    g_deltaTime = 1.0 / 30;
    engine::TickObject(a);
  }
  // Frames 4, 8, ..., 28 pay, seven times a tenth of 1.5, which gives 51.05.
  EXPECT_NEAR(a->power, 50 + 7 * 0.15, 1e-12);
  a->SpeedUpItem.holding = true;
  a->power = 50;
  a->powerAccumTime = 0;
  for (int i = 0; i < 4; ++i) {
    g_deltaTime = 1.0 / 30;
    engine::TickObject(a);
  }
  // Four frames hold one payment; the held item adds 0.7 to it.
  EXPECT_NEAR(a->power, 50 + 0.15 + 0.7, 1e-12);
}

TEST_F(RunnerMotion, PowerStaysWithinItsBounds) {
  struct Case {
    double power, delta, expected;
  };
  // A change that would pass a bound stops on it and is not refused: 50 + 60 gives 100 and 10 - 20
  // gives 0.
  const Case cases[] = {{50, 60, 100}, {10, -20, 0}, {30, 0, 30}, {99.5, 0.5, 100}, {0, -1, 0}, {40, -10.5, 29.5}};
  for (const auto& c : cases) {
    a->power = c.power;
    a->ChangePower(c.delta);
    EXPECT_EQ(a->power, c.expected) << c.power << " " << c.delta;
  }
}

TEST_F(RunnerMotion, StartInvincibilityLastsThreeSeconds) {
  ASSERT_TRUE(a->invincible);
  // 95 frames are 2.96875 s, and the next one completes the three seconds.
  Step(95);
  EXPECT_TRUE(a->invincible);
  Step(1);
  EXPECT_FALSE(a->invincible);
  EXPECT_FALSE(a->invincibleEffect);
}

TEST_F(RunnerMotion, AJumpGradeBoughtInTheLobbyReachesTheNextRun) {
  // Back in the lobby, as a run's end leaves her.
  a->ForceDead();
  ASSERT_TRUE(a->SendCommand("Idle"));
  ASSERT_EQ(State(), kActorIdleState);
  g_playinfo->SkillGradeInfo["JumpHeight"] = 3;
  // The start of the run sets her up anew and reads the grade then, so a purchase made while she
  // is idle needs no other step to take effect.
  ASSERT_TRUE(g_gameScene->States().SendCommand("GameStart"));
  EXPECT_EQ(a->normal_g, 26);
  EXPECT_EQ(a->g, 26);
  // And the jump is higher: it rises with the new gravity.
  a->yPos = 0;
  ASSERT_TRUE(a->SendCommand("Jump"));
  Step(1);
  // 0.3125 - 0.0126953125 = 0.2998046875; with the old gravity of 30 it would be 0.2978515625.
  EXPECT_EQ(a->yPos, Rise(10, 26, kDt));
}

TEST_F(RunnerMotion, StartItemsSetTheDreamTimeAndTheDoubleCoins) {
  struct Case {
    bool doubleItem, charge, lastLong;
    double length, time;
  };
  const Case cases[] = {
      {false, false, false, 50, 6},
      {true, true, false, 40, 6},
      {false, false, true, 50, 11},
      {true, true, true, 40, 11},
  };
  for (const auto& c : cases) {
    g_playinfo->StartItemState["DoubleItem"] = c.doubleItem;
    g_playinfo->StartItemState["DreamTimeChargeSpeedUp"] = c.charge;
    g_playinfo->StartItemState["DreamTimeLastLong"] = c.lastLong;
    // Init is what reads the start items, so they have to be set before it.
    a->Init();
    EXPECT_DOUBLE_EQ(a->dream_time_length, c.length);
    EXPECT_DOUBLE_EQ(a->dream_time, c.time);
    EXPECT_EQ(a->DoubleItem.holding, c.doubleItem);
    // One start item switches on two: the greedy item follows the double one.
    EXPECT_EQ(a->GreedyItem.holding, c.doubleItem);
    if (c.doubleItem) EXPECT_EQ(a->GreedyItem.totalTime, 9999);
  }
}

TEST_F(RunnerMotion, InitResetsTheRunButLeavesTheShrinkUsed) {
  // These values cannot come from a fresh set-up, so a field that Init skips shows up.
  a->curScore = 77;
  a->dreamPoint = 12;
  a->readyToDie = true;
  a->littleVelra = 2;
  a->oneGameStarNum = 4;
  g_playinfo->dailyMileage = 250;
  g_gameScene->EnableDreamTime(true);
  a->Init();
  EXPECT_FALSE(g_gameScene->IsInDreamTime());
  EXPECT_EQ(a->curScore, 0);
  EXPECT_EQ(a->dreamPoint, 0);
  EXPECT_FALSE(a->readyToDie);
  EXPECT_EQ(a->littleVelra, 2);
  EXPECT_EQ(a->oneGameStarNum, 0);
  // The daily distance is taken over from the saved progress and not started at 0.
  EXPECT_EQ(a->dailyMileage, 250);
  EXPECT_EQ(a->yPos, Config.startHeight);
  EXPECT_EQ(a->power, 100);
  EXPECT_EQ(a->moveSpeed, a->runningSpeed);
  EXPECT_EQ(a->speedUpLevel, 1);
}

TEST(RunnerFx, RotationOfUndoesTheEngineRotation) {
  const engine::Vec3 cases[] = {{0, 0, 0}, {90, 0, 0}, {15, 0, 0}, {-120, 30, 10}, {45, -20, 170}};
  for (const auto& d : cases) {
    // The same three angles must come back, not just other angles for an equal rotation. x and z
    // are tried beyond a quarter turn, with -120 and 170, and y only between -20 and 30.
    engine::Vec3 back = runnerfx::RotationOf(engine::Mat4::RotationYXZ(d));
    EXPECT_NEAR(back.x, d.x, 1e-9);
    EXPECT_NEAR(back.y, d.y, 1e-9);
    EXPECT_NEAR(back.z, d.z, 1e-9);
  }
}

}  // namespace
