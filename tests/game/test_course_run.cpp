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
    g_gameScene->gameMode = 1;
  }
  static constexpr double kDt = 1.0 / 32;
};

}  // namespace

TEST_F(CourseRun, TheHeroineRunsAContiguousCourseThatGrowsAndRecycles) {
  ASSERT_TRUE(g_gameScene->States().SendCommand("GameStart"));
  MainCamera* cam = g_gameScene->camera.get();
  PlatformManager* course = g_gameScene->platformManager.get();
  Actor* heroine = g_gameScene->actor.get();
  ASSERT_TRUE(cam && course && heroine);
  EXPECT_EQ(engine::DefaultRenderView().CameraObject(), g_gameScene->camera);
  ASSERT_FALSE(course->platformQueue.empty());
  EXPECT_FALSE(course->startGenerating);

  std::size_t maxQueue = 0;
  double lastX = heroine->xPos;
  const double startX = heroine->xPos;
  for (int frame = 0; frame < 32 * 60; ++frame) {  // a minute
    Frames(1, kDt);
    if (BackgroundManager* bg = g_gameScene->bgManager.get()) bg->Tick();
    maxQueue = std::max(maxQueue, course->platformQueue.size());
    if (frame > 32 * 5) {
      // Running on the course: never over a hole while it is unbroken.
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
    lastX = heroine->xPos;
  }
  EXPECT_GT(lastX - startX, 200);  // she got somewhere: 5 units a second or more
  // The opening course is long gone: the course holds only what is near the view.
  EXPECT_LE(maxQueue, 40u);
  Platform* first = course->platformQueue.front().get();
  EXPECT_GT(first->GetWorldTranslation().x, startX + 100);
}
