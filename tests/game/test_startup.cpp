// Start-up, the letterbox, the frame clock, the memory policy and the app life cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "course/Platform.h"
#include "loop/Config.h"
#include "runner/Actor.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "loop/InitScript.h"
#include "progress/DailyTaskUI.h"
#include "progress/PlayerInfo.h"
#include "support/game_fixture.h"

namespace {

using hvtest::GameTest;

std::vector<std::string> StatValues(const std::string& name) {
  std::vector<std::string> out;
  for (const auto& e : engine::services::StatsLog())
    if (e.name == name) out.push_back(e.value.value_or("<none>"));
  return out;
}

void AdvanceWallClock(double seconds) {
  auto* sim = dynamic_cast<engine::time::SimulatedClock*>(&engine::time::Clock());
  ASSERT_NE(sim, nullptr);
  sim->Jump(seconds);
}

TEST(Letterbox, ScreensOfEveryShape) {
  struct Case {
    double w, h, renderW, renderH, top;
  };
  const Case cases[] = {
      {1024, 768, 1024, 1024 * 640.0 / 960, (768 - 1024 * 640.0 / 960) / 2},  // 682.666.. with bars of 42.666..
      {2048, 1536, 2048, 2048 * 640.0 / 960, (1536 - 2048 * 640.0 / 960) / 2},
      {1136, 640, 1136, 640, 0},  // the 3:2 height would exceed the screen
      {480, 320, 480, 320, 0},    // narrower than the design width
      {960, 640, 960, 640, 0},
  };
  for (const Case& c : cases) {
    Letterbox lb = ComputeLetterbox(c.w, c.h);
    EXPECT_DOUBLE_EQ(lb.renderWidth, c.renderW) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(lb.renderHeight, c.renderH) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(lb.viewport.top, c.top) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(lb.viewport.left, 0);
    EXPECT_DOUBLE_EQ(lb.viewport.width, c.renderW);
    EXPECT_DOUBLE_EQ(lb.viewport.height, c.renderH);
  }
  EXPECT_NEAR(ComputeLetterbox(1024, 768).viewport.top, 42.6666667, 1e-6);
  EXPECT_NEAR(ComputeLetterbox(2048, 1536).renderHeight, 1365.3333333, 1e-6);
}

TEST(DeviceLabelTest, ModelWords) {
  struct Case {
    const char* identity;
    const char* label;
  };
  for (const Case& c : {Case{"iPad3,1", "iPad"}, Case{"iPhone5,2", "iPhone"}, Case{"iPod touch", "iPhone"},
                        Case{"Android SM-G900", "渠道"}, Case{"Linux", "渠道"}, Case{"iPad iPhone", "iPad"}})
    EXPECT_EQ(DeviceLabel(c.identity), c.label) << c.identity;
}

class StartUp : public GameTest {};

TEST_F(StartUp, AResizedViewMovesTheScreenSidesWithIt) {
  Start();
  ASSERT_DOUBLE_EQ(g_RenderScreenWidth, 960);
  EXPECT_TRUE(IsOnAttackSide(700));
  engine::DefaultRenderView().SetSize(1920, 1280);  // as the desktop backend does on a resize
  Frames(1);
  EXPECT_DOUBLE_EQ(g_RenderScreenWidth, 1920);
  EXPECT_DOUBLE_EQ(g_RenderScreenHeight, 1280);
  // A tap at 700 of 1920 is now on the left, the jump side.
  EXPECT_FALSE(IsOnAttackSide(700));
  EXPECT_TRUE(IsOnAttackSide(1000));

  // Narrower than 3:2, the picture fills the window and the cameras follow its shape.
  auto eye = engine::NewEmptyObject("eye");
  auto* cam = eye->AddComponent<engine::Camera>();
  cam->SetPerspective(0.7, 1.5, 0.1, 100);
  engine::DefaultRenderView().SetSize(800, 800);
  Frames(1);
  EXPECT_DOUBLE_EQ(cam->Aspect(), 1.0);
  EXPECT_DOUBLE_EQ(cam->FovY(), 0.7);
}

TEST_F(StartUp, CreateSetsTheViewAndTheScene) {
  engine::headless::Options o;
  o.width = 1024;
  o.height = 768;
  Start(o);
  EXPECT_DOUBLE_EQ(g_RenderScreenWidth, 1024);
  EXPECT_NEAR(g_RenderScreenHeight, 682.6666667, 1e-6);
  EXPECT_EQ(engine::DefaultRenderView().GetViewport(), ComputeLetterbox(1024, 768).viewport);
  EXPECT_TRUE(engine::DefaultRenderView().ClearsColor());
  EXPECT_EQ(engine::DefaultRenderView().ClearColor(), (engine::Color{0, 0, 0, 1}));
  EXPECT_DOUBLE_EQ(engine::render::UIDesignWidth(), 960);
  ASSERT_NE(g_gameScene, nullptr);
  EXPECT_EQ(g_gameScene->States().CurrentStateName(), "GameScene_ShowLogoState");
  EXPECT_EQ(g_gameScene->States().StateCount(), 4u);
  EXPECT_TRUE(g_gameScene->actor);
  EXPECT_TRUE(g_gameScene->platformManager);
  ASSERT_NE(g_playinfo, nullptr);
  EXPECT_FALSE(engine::memory::AutoCollect());
  EXPECT_EQ(StatValues("VersionStat"), std::vector<std::string>{"ver:1.7"});
  EXPECT_EQ(StatValues("Gaming"), std::vector<std::string>{"Device:Linux"});
  EXPECT_EQ(engine::services::StatsLabel(), "渠道");
  // The light of the scene.
  EXPECT_DOUBLE_EQ(g_gameScene->dirLight.Intensity(), 2);
  EXPECT_NEAR(g_gameScene->dirLight.Direction().x, 1 / std::sqrt(3.0), 1e-12);
  // Classes made by name are registered in start-up order.
  auto classes = engine::RegisteredScriptClasses();
  auto at = [&](const char* n) { return std::find(classes.begin(), classes.end(), n) - classes.begin(); };
  EXPECT_LT(at("SphereCollider"), at("GameScene"));
  EXPECT_LT(at("GameScene"), at("PlayerInfo"));
  EXPECT_LT(at("PlatformManager"), at("Actor"));
  // The sharing key is given to the service but never written to the log.
  EXPECT_TRUE(engine::services::ShareAppKeySet());
  for (const auto& line : engine::LogLines()) EXPECT_EQ(line.find(hv::build::kShareAppKey), std::string::npos);
}

TEST_F(StartUp, DeviceRewrites) {
  struct Case {
    const char* identity;
    const char* language;
    double distToActor;
    double threshold;
    const char* expectLanguage;
    const char* expectBundle;
  };
  const Case cases[] = {
      {"iPad4,1", "en", 2.5, 1224, "en", "com.test.bundle"},
      {"iPhone6,1", "cnt", 3.5, 1224, "cnt", "com.test.bundle"},
      {"Android Nexus", "en", 3.5, 1624, "cns", "HoppingVelraCN"},
      {"Windows PC", "en", 3.5, 1224, "cns", "HoppingVelraCN"},
  };
  for (const Case& c : cases) {
    Stop();
    engine::ResetAll();
    ResetConfig();
    gcThreshold = 1224;
    engine::services::DeviceFacts d;
    d.identity = c.identity;
    d.language = c.language;
    d.bundleId = "com.test.bundle";
    d.channel = 7;
    engine::services::SetDevice(d);
    Start();
    EXPECT_DOUBLE_EQ(Config.camera.distToActor, c.distToActor) << c.identity;
    EXPECT_DOUBLE_EQ(gcThreshold, c.threshold) << c.identity;
    EXPECT_EQ(Config.Language, c.expectLanguage) << c.identity;
    EXPECT_EQ(Config.AppBundleID, c.expectBundle) << c.identity;
    EXPECT_EQ(Config.AgentPathIndex, 7) << c.identity;
  }
}

TEST_F(StartUp, LongFrameIsCappedAndRealTimeIsNot) {
  Config.ShowLogo = false;  // the logo sequence lowers the game step to 1/60 for its own frames
  Start();
  Frames(1, 0.1);
  EXPECT_DOUBLE_EQ(g_deltaTime, 1.0 / 30.0);
  EXPECT_DOUBLE_EQ(g_ActualDeltaTime, 0.1);
  Frames(1, 0.02);
  EXPECT_DOUBLE_EQ(g_deltaTime, 0.02);
}

TEST_F(StartUp, FlagOnlyPauseStopsGameTimeOneFrameLater) {
  Start();
  Frames(3);
  g_gameScene->bGamePause = true;  // set during frame N, e.g. by a tip
  EXPECT_TRUE(g_gameScene->IsGamePause());
  Frames(1);  // frame N+1 keeps its step and turns the flag into a real pause
  EXPECT_DOUBLE_EQ(g_deltaTime, 1.0 / 60.0);
  EXPECT_FALSE(engine::time::IsGameTimeEnabled());
  Frames(1);
  EXPECT_DOUBLE_EQ(g_deltaTime, 0);
  EXPECT_DOUBLE_EQ(g_ActualDeltaTime, 1.0 / 60.0);  // real time runs on
  g_gameScene->Resume();
  Frames(1);
  EXPECT_DOUBLE_EQ(g_deltaTime, 1.0 / 60.0);
  EXPECT_FALSE(g_gameScene->IsGamePause());
}

TEST_F(StartUp, PauseStopsGameTimeAtOnceAndResumeRestoresIt) {
  Start();
  g_gameScene->Pause();
  EXPECT_TRUE(g_gameScene->IsGamePause());
  EXPECT_FALSE(engine::time::IsGameTimeEnabled());
  Frames(2);
  EXPECT_DOUBLE_EQ(g_deltaTime, 0);
  g_gameScene->Resume();
  Frames(1);
  EXPECT_DOUBLE_EQ(g_deltaTime, 1.0 / 60.0);
}

TEST_F(StartUp, MemoryPolicyThresholdSequence) {
  Start();
  struct Step {
    double inUseKB;
    bool collects;
    double thresholdAfter;
  };
  // The threshold climbs 5 KB a frame while every frame collects, stops when
  // one does not, and drops to 1524 once a collecting frame leaves it above 1724.
  std::vector<Step> steps = {
      {1000, false, 1224}, {1300, true, 1224}, {1300, true, 1229}, {1300, true, 1234},
      {1000, false, 1239}, {1000, false, 1239}, {1300, true, 1239}, {1000, false, 1244},
  };
  auto before = engine::memory::FullCollectCount();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    engine::memory::SetScriptedInUseKB(steps[i].inUseKB);
    Frames(1);
    auto now = engine::memory::FullCollectCount();
    EXPECT_EQ(now - before, steps[i].collects ? 1u : 0u) << "step " << i;
    EXPECT_DOUBLE_EQ(gcThreshold, steps[i].thresholdAfter) << "step " << i;
    EXPECT_FALSE(engine::memory::AutoCollect());
    before = now;
  }
  // Climb to the ceiling: the collecting frame that passes 1724 resets to 1524.
  gcThreshold = 1720;
  engine::memory::SetScriptedInUseKB(5000);
  Frames(1);  // collects; 1720 is not above 1724
  EXPECT_DOUBLE_EQ(gcThreshold, 1720);
  Frames(1);  // +5 = 1725, collects, above 1724
  EXPECT_DOUBLE_EQ(gcThreshold, 1524);
}

TEST_F(StartUp, CollectionReclaimsDestroyedObjects) {
  Start();
  // Start-up itself may leave some (the heroine's start aura goes at her first idle).
  const std::size_t before = engine::World::PendingReclaimCount();
  auto o = engine::NewEmptyObject();
  engine::DestroyObject(o);
  engine::memory::SetScriptedInUseKB(100000);
  EXPECT_EQ(engine::World::PendingReclaimCount(), before + 1);
  Frames(1);
  EXPECT_EQ(engine::World::PendingReclaimCount(), 0u);
}

TEST_F(StartUp, RetentionStatisticCountsForegroundSeconds) {
  Start();
  struct Case {
    double seconds;
    const char* value;
  };
  for (const Case& c : {Case{30, "<=60<cns>"}, Case{75, "61 - 180<cns>"}, Case{900, "> 900<cns>"}}) {
    app_.OnWillEnterForeground();  // restarts the foreground clock
    AdvanceWallClock(c.seconds);
    app_.OnWillResignActive();
    auto values = StatValues("RetentionTimeInGame");
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), c.value) << c.seconds;
  }
}

TEST_F(StartUp, ForegroundRestoresMusicAndTheDailyCountDown) {
  Start();
  int cancels = engine::services::NotificationCancelCount();
  // An accepted task whose expiry passed while the game was away.
  g_playinfo->dailyMileage = 0;
  g_playinfo->dailyTaskEndTime = engine::time::LocalFromEpoch(engine::time::EpochSeconds() - 1);
  engine::audio::SetMusic("Resources/Sounds/lobby.mp3", true);
  g_playinfo->EnableMusic = true;
  app_.OnWillEnterForeground();
  EXPECT_TRUE(engine::audio::MusicPlaying());
  EXPECT_EQ(g_playinfo->dailyMileage, -1) << "the count-down ran and cleared the expired task";
  g_playinfo->EnableMusic = false;
  app_.OnWillEnterForeground();
  EXPECT_FALSE(engine::audio::MusicPlaying());
  app_.OnDidBecomeActive();
  EXPECT_EQ(engine::services::NotificationCancelCount(), cancels + 3);
  app_.OnDidEnterBackground();
  app_.OnWillTerminate();
}

TEST_F(StartUp, LifeCycleBeforeAndAfterTheRecordIsSafe) {
  // Before Create: no scene, no record.
  app_.OnWillEnterForeground();
  app_.OnDidBecomeActive();
  app_.OnWillResignActive();
  EXPECT_EQ(engine::services::NotificationCancelCount(), 2);
  Start();
  Stop();
  EXPECT_EQ(g_playinfo, nullptr);
  EXPECT_EQ(g_gameScene, nullptr);
  app_.OnWillEnterForeground();
  app_.OnWillResignActive();
}

TEST_F(StartUp, ShutDownDestroysEverythingAndSavesNothing) {
  Start();
  Frames(2);
  auto saves = engine::store::SaveCount();
  Stop();
  EXPECT_EQ(engine::store::SaveCount(), saves);
  EXPECT_EQ(engine::World::LiveCount(), 0u);
}

}  // namespace
