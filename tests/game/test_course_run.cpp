// The course inside a real run: the heroine runs the generated platforms of a
// classic run (a record out of the tutorial), followed by the camera, while
// the course grows ahead and recycles behind and the backdrop leapfrogs.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <cmath>

#include "course/Background.h"
#include "course/Platform.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "loop/GameSceneState.h"
#include "loop/MainCamera.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "support/game_fixture.h"

namespace {

class CourseRun : public hvtest::GameTest {
 protected:
  void SetUp() override {
    hvtest::GameTest::SetUp();
    Config.ShowLogo = false;
    Start();
    Frames(3, kDt);  // logos off: in the lobby
    ASSERT_NE(g_playinfo, nullptr);
    g_playinfo->teachingMode = false;  // a new record would run the tutorial's course
    // The first gem, item or obstacle of a new record pauses the run for its
    // tip until a touch; these runs are not about the tips.
    g_playinfo->StarTipsFlag = false;
    g_playinfo->ItemTipsFlag.assign(6, true);
    g_playinfo->ObstacleTipsFlag.assign(5, true);
    g_gameScene->gameMode = 1;
  }
  static constexpr double kDt = 1.0 / 32;
};

}  // namespace

TEST_F(CourseRun, TheHeroineRunsTheCourseWhileItGrowsAndRecycles) {
  ASSERT_TRUE(g_gameScene->States().SendCommand("GameStart"));
  MainCamera* cam = g_gameScene->camera.get();
  PlatformManager* course = g_gameScene->platformManager.get();
  Actor* heroine = g_gameScene->actor.get();
  ASSERT_TRUE(cam && course && heroine);
  EXPECT_EQ(engine::DefaultRenderView().CameraObject(), g_gameScene->camera);
  ASSERT_FALSE(course->platformQueue.empty());
  EXPECT_FALSE(course->startGenerating);

  std::size_t maxQueue = 0;
  const double startX = heroine->xPos;
  auto* run = dynamic_cast<GameScene_IngameState*>(g_gameScene->States().CurrentState());
  ASSERT_NE(run, nullptr);
  for (int frame = 0; frame < 32 * 60; ++frame) {  // a minute
    // Gaps held off by keeping the run in its first seconds: nobody jumps for her.
    run->accumTime = 0;
    Frames(1, kDt);
    if (BackgroundManager* bg = g_gameScene->bgManager.get()) bg->Tick();
    maxQueue = std::max(maxQueue, course->platformQueue.size());
    if (frame > 32 * 5) {
      ASSERT_TRUE(course->getItemByXPos(heroine->xPos)) << frame;
      ASSERT_EQ(heroine->CurrentStateName(), "Actor_RunningState") << frame;
      // The view leads her and keeps her in the picture.
      const double lead = cam->eyePos.x - heroine->xPos;
      ASSERT_GT(lead, 0) << frame;
      ASSERT_LE(lead, cam->distToActor + 1) << frame;
      const engine::Vec3 s = cam->ProjectToScreen({heroine->xPos, heroine->yPos, heroine->zPos});
      ASSERT_GT(s.x, 0);
      ASSERT_LT(s.x, g_RenderScreenWidth);
    }
  }
  EXPECT_GT(heroine->xPos - startX, 200);  // she got somewhere: 5 units a second or more
  // The opening course is long gone: the course holds only what is near the view.
  EXPECT_LE(maxQueue, 40u);
  Platform* first = course->platformQueue.front().get();
  EXPECT_GT(first->GetWorldTranslation().x, startX + 100);
}

TEST_F(CourseRun, GapsComeOnlyAfterTheFirstThreeSeconds) {
  ASSERT_TRUE(g_gameScene->States().SendCommand("GameStart"));
  PlatformManager* course = g_gameScene->platformManager.get();
  ASSERT_TRUE(course);
  engine::Handle<Platform> seen = course->platformQueue.back();
  int firstGapFrame = -1;
  for (int frame = 1; frame <= 32 * 30 && firstGapFrame < 0; ++frame) {
    Frames(1, kDt);
    const auto& q = course->platformQueue;
    if (q.size() < 2 || q.back() == seen) continue;
    seen = q.back();
    const Platform* l = q[q.size() - 2].get();
    const Platform* n = q.back().get();
    const bool gap = n->GetWorldTranslation().x > l->GetWorldTranslation().x + l->length || n->yPos != l->yPos;
    if (gap) firstGapFrame = frame;
  }
  ASSERT_GT(firstGapFrame, 0) << "no gap in 30 s";
  EXPECT_GT(firstGapFrame, 3 * 32);
}
