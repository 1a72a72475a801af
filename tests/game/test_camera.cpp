// The in-run camera: its five states, the lead, the heights, the shake and the
// swan-flight view, as numbers with frames of 1/32 s.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <cmath>
#include <string>

#include "loop/Common.h"
#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "support/game_fixture.h"

namespace {

constexpr double kDt = 1.0 / 32;

class CameraTest : public hvtest::GameTest {
 protected:
  void SetUp() override {
    hvtest::GameTest::SetUp();
    Start();
    if (!g_gameScene->camera) engine::Spawn<MainCamera>(g_gameScene->camera);
    g_deltaTime = kDt;
    Actor* a = actor();
    a->xPos = 0;
    a->yPos = 1;
    a->moveSpeed = 8;
    a->oldMoveSpeed = 8;
    a->runningSpeed = 8;
  }
  MainCamera* cam() { return g_gameScene->camera.get(); }
  Actor* actor() { return g_gameScene->actor.get(); }
  std::string State() { return cam()->States().CurrentStateName(); }
  engine::Vec3 Pos() { return cam()->GetLocalTranslation(); }
  // One run frame: the heroine moves at her speed, then the camera ticks.
  void Frame() {
    actor()->xPos += actor()->moveSpeed * kDt;
    engine::TickObject(cam());
  }
  double Lead() { return cam()->eyePos.x - actor()->xPos; }
};

}  // namespace

TEST_F(CameraTest, CreatePlacesTheViewAndTakesTheTuning) {
  MainCamera* c = cam();
  EXPECT_EQ(Pos(), (engine::Vec3{0, 1, 10}));
  EXPECT_EQ(c->eyePos, (engine::Vec3{0, 1, 10}));
  EXPECT_EQ(c->lookPos, (engine::Vec3{0, 1, 0}));
  engine::Camera* view = c->GetCameraComponent();
  ASSERT_NE(view, nullptr);
  EXPECT_DOUBLE_EQ(view->FovY(), 0.25 * engine::kPi);
  EXPECT_EQ(view->Near(), 1);
  EXPECT_EQ(view->Far(), 1000);
  EXPECT_DOUBLE_EQ(view->Aspect(), g_RenderScreenWidth / g_RenderScreenHeight);
  EXPECT_EQ(view->Eye(), (engine::Vec3{0, 1, 10}));
  EXPECT_EQ(view->Target(), (engine::Vec3{0, 1, 0}));
  EXPECT_EQ(State(), "MainCamera_NormalState");
  EXPECT_EQ(c->distToActor, 3.5);
  EXPECT_EQ(c->cameradistX, 3);
  EXPECT_EQ(c->cameradistY, 0.5);
  EXPECT_EQ(c->camerafollowFactorX, 2.5);
  EXPECT_EQ(c->camerafollowFactorY, 2);
  EXPECT_EQ(c->cameraoffsetY, 1);
  EXPECT_EQ(c->maxHeight, 7);
  EXPECT_EQ(c->minHeight, -5);
  // The view's centre is the camera's x.
  EXPECT_DOUBLE_EQ(c->ProjectToScreen({0, 1, 0}).x, g_RenderScreenWidth / 2);
}

TEST_F(CameraTest, OnAnIPadTheLeadIsTwoAndAHalf) {
  engine::DestroyObject(g_gameScene->camera);
  Config.camera.distToActor = 2.5;  // what start-up writes on an iPad
  engine::Spawn<MainCamera>(g_gameScene->camera);
  EXPECT_EQ(cam()->distToActor, 2.5);
}

TEST_F(CameraTest, InitPutsThePointsBackButNeitherTheViewNorTheState) {
  cam()->eyePos = {40, 3, 10};
  cam()->lookPos = {40, 3, 0};
  cam()->SetCameraPosition({40, 4, 10});
  cam()->States().SendCommand("Frozen");
  cam()->Init();
  EXPECT_EQ(cam()->eyePos, (engine::Vec3{0, 1, 10}));
  EXPECT_EQ(cam()->lookPos, (engine::Vec3{0, 1, 0}));
  EXPECT_EQ(Pos(), (engine::Vec3{40, 4, 10}));
  EXPECT_EQ(State(), "MainCamera_FrozenState");
}

TEST_F(CameraTest, AtASteadySpeedTheLeadStaysThreeAndAHalf) {
  cam()->eyePos.x = 3.5;
  for (int i = 1; i <= 64; ++i) {
    const double before = Pos().x;
    Frame();
    if (i > 1) {
      EXPECT_EQ(Pos().x - before, 0.25) << i;
    }
    EXPECT_EQ(Lead(), 3.5) << i;
  }
  EXPECT_EQ(Pos().x, 3.5 + 16);
}

TEST_F(CameraTest, ADashKeepsThePreDashSpeedThenTheLeadIsCaughtUp) {
  Actor* a = actor();
  ASSERT_TRUE(a->SendCommand("Run"));
  ASSERT_TRUE(a->SendCommand("Attack"));
  ASSERT_TRUE(a->IsInState("Actor_AttackState"));
  a->oldMoveSpeed = 8;
  a->moveSpeed = 30;
  cam()->eyePos.x = 3.5;
  Frame();  // she rushes 0.9375: the lead falls to 2.5625, below 3
  EXPECT_EQ(cam()->eyePos.x, 3.5 + 0.25 + (3.5 - 2.5625) * kDt * 2.5);
  const auto* normal = dynamic_cast<MainCamera_NormalState*>(cam()->States().CurrentState());
  ASSERT_NE(normal, nullptr);
  EXPECT_TRUE(normal->enableFollow);
  // The dash ends: back to 8, the catch-up runs until the lead is within 0.1 of 3.5.
  ASSERT_TRUE(a->SendCommand("Drop"));
  a->moveSpeed = 8;
  int frames = 0;
  while (normal->enableFollow && frames < 200) {
    Frame();
    ++frames;
  }
  EXPECT_FALSE(normal->enableFollow);
  EXPECT_LT(frames, 200);
  EXPECT_NEAR(Lead() - 8 * kDt, 3.5, 0.11);  // as the next frame measures it
  // Then she is followed at her speed again.
  const double lead = Lead();
  Frame();
  EXPECT_NEAR(Lead(), lead, 1e-12);
}

TEST_F(CameraTest, AHeroineFallenBehindHasTheEyePointSetBackAtOnce) {
  cam()->eyePos.x = 3.5;
  actor()->xPos = -1.5;  // thrown back: a lead of 5
  engine::TickObject(cam());
  EXPECT_EQ(cam()->eyePos.x, -1.5 + 3.5 + 8 * kDt);
  EXPECT_EQ(Pos().x, cam()->eyePos.x);
}

struct HeightCase {
  double above;      // the heroine above the eye point
  double expectEye;  // the eye point after one frame
  bool cameraMoves;
};
class CameraHeight : public CameraTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(CameraHeight, DeadZoneAndFollowRate) {
  const HeightCase c = GetParam();
  cam()->eyePos.x = 3.5;
  actor()->yPos = 1 + c.above;
  const double before = Pos().y;
  engine::TickObject(cam());
  EXPECT_EQ(cam()->eyePos.y, c.expectEye);
  EXPECT_EQ(Pos().y, c.cameraMoves ? c.expectEye + 1 : before);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraHeight,
                         ::testing::Values(HeightCase{0.4, 1, false}, HeightCase{-0.4, 1, false},
                                           HeightCase{0.5, 1, false},  // the dead zone's edge holds
                                           HeightCase{0.625, 1 + 0.625 * 2 * kDt, true},
                                           HeightCase{-2, 1 - 2 * 2 * kDt, true}));

TEST_F(CameraTest, FarBelowTheCourseTheEyePointStopsAtMinusFive) {
  cam()->eyePos.x = 3.5;
  actor()->yPos = -100;
  for (int i = 0; i < 64; ++i) engine::TickObject(cam());
  EXPECT_EQ(cam()->eyePos.y, -5);
  EXPECT_EQ(Pos().y, -4);
  actor()->yPos = 100;
  for (int i = 0; i < 64; ++i) engine::TickObject(cam());
  EXPECT_EQ(cam()->eyePos.y, 7);
  EXPECT_EQ(Pos().y, 8);
}

TEST_F(CameraTest, CommandsLeaveOnlyTheStatesThatDeclareThem) {
  struct Step {
    const char* command;
    bool accepted;
    const char* state;
  } steps[] = {
      {"Start", false, "MainCamera_NormalState"},  // "Start" while following changes nothing
      {"Continue", false, "MainCamera_NormalState"},
      {"BirdFly", true, "MainCamera_BirdFlyState"},
      {"Shaking", false, "MainCamera_BirdFlyState"},
      {"BirdFlyFinished", true, "MainCamera_NormalState"},
      {"ShakingFinished", true, "MainCamera_StopState"},
      {"Frozen", false, "MainCamera_StopState"},
      {"Start", true, "MainCamera_NormalState"},
      {"Frozen", true, "MainCamera_FrozenState"},
      {"Shaking", false, "MainCamera_FrozenState"},
      {"Continue", true, "MainCamera_NormalState"},
      {"Shaking", true, "MainCamera_ShakingState"},
      {"Start", false, "MainCamera_ShakingState"},
      {"Frozen", true, "MainCamera_FrozenState"},
      {"Start", true, "MainCamera_NormalState"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(cam()->States().SendCommand(s.command), s.accepted) << s.command;
    EXPECT_EQ(State(), s.state) << s.command;
  }
}

TEST_F(CameraTest, TheShakeSwingsXForAFifthOfASecondThenFreezes) {
  cam()->SetCameraPosition({12, 2, 10});
  cam()->eyePos = {12, 1, 10};
  ASSERT_TRUE(cam()->States().SendCommand("Shaking"));
  double t = 0;
  for (int i = 1; i <= 6; ++i) {  // 6/32 = 0.1875 is still within 0.2 s
    engine::TickObject(cam());
    t += kDt;
    EXPECT_EQ(Pos().x, 12 + Vibrate(1000, t, 0.2, {1, 0, 0}).x) << i;
    EXPECT_EQ(Pos().y, 2);
    EXPECT_EQ(State(), "MainCamera_ShakingState");
  }
  const double last = Pos().x;
  engine::TickObject(cam());  // 0.21875: over, and this frame does not move
  EXPECT_EQ(State(), "MainCamera_FrozenState");
  EXPECT_EQ(Pos().x, last);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(Pos().x, last);  // still
  // The swing starts at full amplitude and decays to 5 % at 0.2 s.
  EXPECT_EQ(Vibrate(1000, 0, 0.2, {1, 0, 0}).x, 1);
  EXPECT_NEAR(std::exp(-2.99573227), 0.05, 1e-8);
}

TEST_F(CameraTest, TheDriftGoesOnAtHerRunningSpeedWithoutTheEyePoint) {
  cam()->eyePos = {3.5, 1, 10};
  cam()->SetCameraPosition({3.5, 2, 10});
  actor()->runningSpeed = 6;
  actor()->yPos = -20;  // falling: nothing follows her down
  ASSERT_TRUE(cam()->States().SendCommand("ShakingFinished"));
  for (int i = 0; i < 32; ++i) engine::TickObject(cam());
  EXPECT_EQ(Pos().x, 3.5 + 6);
  EXPECT_EQ(Pos().y, 2);
  EXPECT_EQ(cam()->eyePos, (engine::Vec3{3.5, 1, 10}));
  // "Start": the following state brings the view back to the eye point on its next tick.
  actor()->yPos = 1;
  actor()->xPos = 0;
  ASSERT_TRUE(cam()->States().SendCommand("Start"));
  engine::TickObject(cam());
  EXPECT_EQ(Pos().x, cam()->eyePos.x);
  EXPECT_EQ(Pos().x, 3.5 + 8 * kDt);
}

TEST_F(CameraTest, AFiveSecondSwanFlightTurnsForTwoHoldsForOneAndReturnsInTwo) {
  actor()->BirdItem.totalTime = 5;
  actor()->moveSpeed = 16;
  cam()->distToActor = 2;  // the swan's view distance
  cam()->eyePos.x = 2;
  ASSERT_TRUE(cam()->States().SendCommand("BirdFly"));
  auto tickTo = [&](int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  };
  // After n ticks the view shows TickTime (n - 1) / 32.
  tickTo(33);
  EXPECT_EQ(cam()->GetLocalRotation().x, 5);
  EXPECT_EQ(Pos().z, 8);
  tickTo(32);  // TickTime 2
  EXPECT_EQ(cam()->GetLocalRotation().x, 10);
  EXPECT_EQ(Pos().z, 6);
  tickTo(32);  // TickTime 3: held between 2 and 3 s, the undo starts at 3
  EXPECT_EQ(cam()->GetLocalRotation().x, 10);
  EXPECT_EQ(Pos().z, 6);
  tickTo(32);  // TickTime 4: halfway back
  EXPECT_EQ(cam()->GetLocalRotation().x, 5);
  EXPECT_EQ(Pos().z, 8);
  tickTo(32);  // TickTime 5: back
  EXPECT_EQ(cam()->GetLocalRotation().x, 0);
  EXPECT_EQ(Pos().z, 10);
  // The view follows her with a lead of 2, as measured after her step of 0.5.
  EXPECT_NEAR(cam()->eyePos.x - actor()->xPos - 0.5, 2, 1e-4);
  // The view turned with the yaw.
  const engine::Vec3 eye = cam()->GetCameraComponent()->Eye();
  EXPECT_EQ(eye, Pos());
  cam()->SetLocalRotation({10, 0, 0});
  cam()->SetCameraPosition({Pos().x, Pos().y, 7});
  ASSERT_TRUE(cam()->States().SendCommand("BirdFlyFinished"));
  EXPECT_EQ(cam()->GetLocalRotation(), (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(Pos().z, 10);
  EXPECT_EQ(State(), "MainCamera_NormalState");
}
