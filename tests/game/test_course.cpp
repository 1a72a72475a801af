// The course: the opening platforms, growth and recycling, gaps and steps by
// table and distance, the platform under an x, the landing dip.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "course/Level.h"
#include "course/Object.h"
#include "course/Platform.h"
#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "support/game_fixture.h"
#include "test_course_meshes.h"

namespace {

// Theme 1's three platform meshes, binary-exact: lengths 2, 3.5 and 1.25, height 1.
constexpr double kLen[4] = {0, 2, 3.5, 1.25};

class CourseTest : public hvtest::GameTest {
 protected:
  void SetUp() override {
    hvtest::GameTest::SetUp();
    ResetObject();
    Start();
    engine::resources::SetRoots({meshes_.path()});
    engine::assets::ClearCache();
    loader_ = coursetest::LoaderReadsBoxes(meshes_.path());
    const LevelTheme& t = Level[1];
    for (int n = 1; n <= 3; ++n)
      coursetest::WriteBox(meshes_.path(), PlatformMeshPath(t, n), {0, -0.5, -1}, {kLen[n], 0.5, 1});
    g_playinfo->teachingMode = false;
    g_gameScene->gameMode = 1;
    g_gameScene->currentLevel = 1;
    g_gameScene->EnableDreamTime(false);
    if (!g_gameScene->camera) engine::Spawn<MainCamera>(g_gameScene->camera);
    actor()->mileage = 0;
    g_deltaTime = 1.0 / 32;
    pm()->Destroy();
    pm()->Init();
    LookAt(0);
  }
  void TearDown() override {
    engine::random::ClearScript();
    ResetObject();
    hvtest::GameTest::TearDown();
  }

  PlatformManager* pm() { return g_gameScene->platformManager.get(); }
  MainCamera* cam() { return g_gameScene->camera.get(); }
  Actor* actor() { return g_gameScene->actor.get(); }
  void LookAt(double x) { cam()->SetCameraPosition({x, 1, 10}); }
  double ProjX(double x, double y = 0) { return cam()->ProjectToScreen({x, y, 0}).x; }
  std::vector<Platform*> Queue() {
    std::vector<Platform*> out;
    for (auto& h : pm()->platformQueue) out.push_back(h.get());
    return out;
  }
  static double X(const Platform* p) { return p->GetWorldTranslation().x; }
  static double Y(const Platform* p) { return p->GetWorldTranslation().y; }
  // Puts the camera where the last platform's left end is just inside the growth margin.
  void ViewToGrow() { LookAt(X(Queue().back()) - 7); }
  // One platform at x, resting at y, appended by hand (for the queries and the dip).
  Platform* Put(double x, double y, int mesh) {
    engine::random::ScriptDraws({mesh});
    engine::Handle<Platform> p = CreatePlatform();
    pm()->platformQueue.push_back(p);
    pm()->AttachChild(p.get());
    p->Move(x, y, 0);
    p->yPos = y;
    return p.get();
  }

  hvtest::TempDir meshes_;
  bool loader_ = false;
};

#define REQUIRE_LOADER() \
  if (!loader_) GTEST_SKIP() << "the model loader is not in this build"

}  // namespace

TEST_F(CourseTest, CreatePlatformMeasuresItsMeshAndCarriesItsBox) {
  REQUIRE_LOADER();
  engine::random::ScriptDraws({2});
  engine::Handle<Platform> p = CreatePlatform();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->mesh->Path(), "Resources/Scene/level1_forest/pf_poker_02.vsm");
  EXPECT_EQ(p->length, 3.5);
  EXPECT_EQ(p->height, 1);
  EXPECT_EQ(p->yPos, 0);
  EXPECT_EQ(p->Parent(), nullptr);
  EXPECT_EQ(p->States().CurrentStateName(), "Platform_IdleState");
  ASSERT_TRUE(p->collider);
  EXPECT_EQ(p->collider->size, (engine::Vec2{1.75, 0.5}));
  EXPECT_EQ(p->collider->offset, (engine::Vec2{1.75, 0}));
  EXPECT_TRUE(p->collider->IsEnable());
  EXPECT_EQ(p->collider->objType, PLATFORM);
  p->Move(10, 2, 0);
  EXPECT_EQ(p->collider->center, (engine::Vec2{11.75, 2}));  // current at once
}

TEST_F(CourseTest, AMissingPlatformMeshMeasuresAsAOneUnitBox) {
  g_gameScene->currentLevel = 2;  // nothing written for theme 2 in the test root
  engine::Handle<Platform> p = CreatePlatform();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->length, 1);
  EXPECT_EQ(p->height, 1);
}

TEST_F(CourseTest, EveryThemeDrawsItsPlatformMeshFromItsRange) {
  struct Case {
    int theme, draw;
    const char* path;
  } cases[] = {
      {1, 3, "Resources/Scene/level1_forest/pf_poker_03.vsm"},
      {3, 1, "Resources/Scene/stairs/stairpf01.vsm"},
      {9, 1, "Resources/Scene/christmas/christmas_platform2.vsm"},  // {2, 2}: always mesh 2
      {10, 2, "Resources/Scene/christmas/christmas_platform1.vsm"},
      {16, 3, "Resources/Scene/watch/pf_watch_02.vsm"},  // 1 to 2 of theme 15's prefix
  };
  for (const Case& c : cases) {
    g_gameScene->currentLevel = c.theme;
    engine::random::ScriptDraws({c.draw});  // clamped into the theme's range
    engine::Handle<Platform> p = CreatePlatform();
    EXPECT_EQ(p->mesh->Path(), c.path) << c.theme;
  }
}

TEST_F(CourseTest, TheOpeningCourseTouchesEndToEndFromMinus40To40) {
  REQUIRE_LOADER();
  std::vector<int> draws;
  for (int i = 0; i < 60; ++i) draws.push_back(i % 3 + 1);
  engine::random::ScriptDraws(draws);
  pm()->LoadPlatforms();
  const auto q = Queue();
  ASSERT_GE(q.size(), 2u);
  EXPECT_EQ(X(q.front()), -40);
  for (std::size_t i = 1; i < q.size(); ++i) {
    EXPECT_EQ(X(q[i]), X(q[i - 1]) + q[i - 1]->length) << i;
    EXPECT_EQ(Y(q[i]), 0);
    EXPECT_EQ(q[i]->yPos, 0);
    EXPECT_EQ(q[i]->Parent(), pm());
  }
  EXPECT_LE(X(q.back()), 40);
  EXPECT_GT(X(q.back()) + q.back()->length, 40);
}

TEST_F(CourseTest, GrowthAddsOnePlatformWhenTheLastLeftEndIsWithin100PixelsOfTheRightEdge) {
  pm()->LoadPlatforms();
  Platform* last = Queue().back();
  const double edge = g_RenderScreenWidth + 100;
  // The camera position at which the last left end comes within the margin.
  double cx = X(last) - 20;
  while (ProjX(X(last)) > edge) LookAt(cx += 0.01);
  const double inside = cx;
  LookAt(inside - 0.02);
  ASSERT_GT(ProjX(X(last)), edge);
  pm()->Tick();
  EXPECT_EQ(Queue().back(), last);
  LookAt(inside);
  pm()->Tick();
  Platform* added = Queue().back();
  EXPECT_NE(added, last);
  EXPECT_EQ(Queue()[Queue().size() - 2], last);  // one per frame
  pm()->Tick();
  EXPECT_EQ(Queue().back(), added);  // the new last one is farther right
}

TEST_F(CourseTest, TheCourseGrowsEvenWhenTheLastPlatformHasPassedTheLeftEdge) {
  pm()->LoadPlatforms();
  Platform* last = Queue().back();
  LookAt(X(last) + 60);  // a far jump of the view: the last left end is off the left edge
  ASSERT_LE(ProjX(X(last)), 0);
  pm()->Tick();
  EXPECT_NE(Queue().back(), last);
  EXPECT_EQ(Queue()[Queue().size() - 2], last);
}

TEST_F(CourseTest, AnEmptyCourseDoesNothing) {
  pm()->Tick();
  EXPECT_TRUE(pm()->platformQueue.empty());
}

namespace {
struct GrowCase {
  const char* name;
  int mode;
  double mileage;
  bool generating;
  bool dream;
  std::vector<int> draws;  // mesh, space, then for a gap x, y and sign
  bool gap;
  int gapHalfLengths;  // of the new platform
  int level;           // in half heights of the new platform
};

class GrowthTable : public CourseTest, public ::testing::WithParamInterface<GrowCase> {};
}  // namespace

TEST_P(GrowthTable, RowInForceAndDraws) {
  const GrowCase& c = GetParam();
  g_gameScene->gameMode = c.mode;
  g_gameScene->EnableDreamTime(c.dream);
  pm()->startGenerating = c.generating;
  Put(0, 0.5, 1);  // the last platform, resting half a unit up
  actor()->mileage = c.mileage;
  ViewToGrow();
  engine::random::ScriptDraws(c.draws);
  pm()->Tick();
  EXPECT_EQ(engine::random::ScriptedLeft(), 0u) << "draws not all taken";
  const auto q = Queue();
  ASSERT_EQ(q.size(), 2u);
  const Platform* l = q[0];
  const Platform* n = q[1];
  if (!c.gap) {
    EXPECT_EQ(X(n), X(l) + l->length);
    EXPECT_EQ(n->yPos, 0.5);
  } else {
    EXPECT_EQ(X(n), X(l) + l->length + c.gapHalfLengths * n->length / 2);
    EXPECT_EQ(n->yPos, c.level * n->height / 2);
  }
  EXPECT_EQ(Y(n), n->yPos);
  EXPECT_EQ(n->Parent(), pm());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GrowthTable,
    ::testing::Values(
        // Before the first seconds are over every platform continues the last one.
        GrowCase{"notYet", 1, 1000, false, false, {1, 1}, false, 0, 0},
        // Dream time: contiguous whatever the space roll, and no further draws.
        GrowCase{"dream", 1, 1000, true, true, {1, 1}, false, 0, 0},
        // Classic 999 m, row 650 {60, 40}: 60 continues, 61 leaves a gap.
        GrowCase{"classic999cont", 1, 999, true, false, {1, 60}, false, 0, 0},
        GrowCase{"classic999gap", 1, 999, true, false, {1, 61, 100, 80, 2}, true, 2, 0},
        // Classic 1000 m, row {0, 100}: always a gap; x row {50, 40, 10, 0}; y row {60, 35, 5}.
        GrowCase{"idx1CountsAs2", 1, 1000, true, false, {1, 1, 50, 60, 1}, true, 2, 0},
        GrowCase{"idx2", 1, 1000, true, false, {1, 100, 51, 60, 2}, true, 2, 0},
        GrowCase{"idx3", 1, 1000, true, false, {1, 100, 91, 60, 2}, true, 3, 0},
        GrowCase{"stepDown", 1, 1000, true, false, {1, 100, 1, 61, 1}, true, 2, -1},
        GrowCase{"stepUp", 1, 1000, true, false, {1, 100, 1, 95, 2}, true, 2, 1},
        GrowCase{"twoUp", 1, 1000, true, false, {1, 100, 1, 96, 2}, true, 2, 2},
        // Level index 1 is height 0 whichever sign is drawn.
        GrowCase{"level0neg", 1, 1000, true, false, {1, 100, 1, 1, 1}, true, 2, 0},
        // Time mode 0 m: space {80, 20}, x {100, 0, 0, 0}, y {100, 0, 0}.
        GrowCase{"time0cont", 2, 0, true, false, {1, 80}, false, 0, 0},
        GrowCase{"time0gap", 2, 0, true, false, {1, 81, 100, 100, 1}, true, 2, 0},
        // Time mode 1400 m: x {30, 35, 25, 10}, y {40, 45, 15}.
        GrowCase{"time1400", 2, 1400, true, false, {1, 100, 91, 86, 1}, true, 4, -2},
        // Rush mode 0 m: space {75, 25}; y {90, 10, 0}.
        GrowCase{"rush0gap", 3, 0, true, false, {1, 76, 1, 91, 2}, true, 2, 1},
        // Rush mode 1200 m: x {30, 30, 25, 15}: 85 is index 3.
        GrowCase{"rush1200", 3, 1200, true, false, {1, 100, 85, 100, 2}, true, 3, 2}),
    [](const ::testing::TestParamInfo<GrowCase>& i) { return std::string(i.param.name); });

TEST_F(CourseTest, FromOneToTwelveHundredMetresEveryNewPlatformFollowsAGap) {
  pm()->LoadPlatforms();
  pm()->startGenerating = true;
  for (double m : {1000.0, 1100.0, 1199.0}) {
    actor()->mileage = m;
    for (int i = 0; i < 10; ++i) {
      Platform* l = Queue().back();
      const double lEnd = X(l) + l->length;
      ViewToGrow();
      pm()->Tick();
      Platform* n = Queue().back();
      ASSERT_NE(n, l);
      EXPECT_GE(X(n) - lEnd, n->length) << m;  // the narrowest gap is one length
    }
  }
}

TEST_F(CourseTest, ContiguousPlatformsMeetExactlyWhatTheirLengths) {
  REQUIRE_LOADER();
  pm()->LoadPlatforms();
  actor()->mileage = 1000;  // a row of gaps only: not drawn while not generating
  for (int i = 0; i < 200; ++i) {
    Platform* l = Queue().back();
    ViewToGrow();
    pm()->Tick();
    Platform* n = Queue().back();
    ASSERT_NE(n, l);
    EXPECT_EQ(X(n), X(l) + l->length) << i;
    EXPECT_EQ(n->yPos, l->yPos);
  }
  // Lengths really differed along the way.
  std::vector<double> lengths;
  for (Platform* p : Queue()) lengths.push_back(p->length);
  EXPECT_GT(std::count(lengths.begin(), lengths.end(), 3.5), 0);
  EXPECT_GT(std::count(lengths.begin(), lengths.end(), 1.25), 0);

  // Once generating, gaps start from the last platform's own right end.
  pm()->startGenerating = true;
  for (int i = 0; i < 50; ++i) {
    Platform* l = Queue().back();
    ViewToGrow();
    pm()->Tick();
    Platform* n = Queue().back();
    const double gap = X(n) - (X(l) + l->length);
    const double halves = gap / (n->length / 2);
    EXPECT_EQ(halves, std::round(halves));
    EXPECT_GE(halves, 2);
    EXPECT_LE(halves, 3);  // the row in force at 1000 m draws up to index 3
  }
}

TEST_F(CourseTest, RecyclingKeepsTheCourseBoundedOver50000Metres) {
  engine::random::Seed(7);
  pm()->LoadPlatforms();
  pm()->startGenerating = true;
  const double step = 0.25;  // a heroine at 8 units per second, 1/32 s frames
  std::size_t maxQueue = 0, minLive = SIZE_MAX, maxLive = 0;
  double minLength = 1e9;
  int gaps = 0, steps = 0, made = 0;
  Platform* lastSeen = nullptr;
  for (double x = 0; x <= 50000; x += step) {
    LookAt(x);
    actor()->mileage = x;
    pm()->Tick();
    const auto q = Queue();
    ASSERT_FALSE(q.empty());
    Platform* last = q.back();
    if (last != lastSeen && q.size() >= 2) {
      const Platform* l = q[q.size() - 2];
      const double gap = X(last) - (X(l) + l->length);
      EXPECT_GE(gap, 0);
      if (gap > 0) ++gaps;
      if (last->yPos != l->yPos) ++steps;
      minLength = std::min(minLength, last->length);
      ++made;
      lastSeen = last;
    }
    // The course reaches the right edge and begins at most a platform beyond the left.
    ASSERT_GE(ProjX(X(last) + last->length, last->yPos), g_RenderScreenWidth) << x;
    if (x > 100) {
      // Nothing is kept that has been out of view for more than a frame.
      ASSERT_GE(ProjX(X(q.front()) + q.front()->length), -100 - 25) << x;
      maxQueue = std::max(maxQueue, q.size());
      const std::size_t live = engine::World::LiveCount();
      minLive = std::min(minLive, live);
      maxLive = std::max(maxLive, live);
    }
    if (static_cast<long>(x / step) % 512 == 0) engine::World::Collect();
  }
  // From 100 pixels left of the view to 100 right of it: about 15 units.
  EXPECT_LE(static_cast<double>(maxQueue), std::ceil(15.1 / minLength) + 3);
  EXPECT_LE(maxLive - minLive, 40u);
  EXPECT_GT(made, 10000);
  EXPECT_GT(gaps, made / 5);
  EXPECT_GT(steps, 0);
}

TEST_F(CourseTest, AtMostOnePlatformIsRecycledPerFrame) {
  pm()->LoadPlatforms();
  std::vector<engine::Handle<Platform>> before = pm()->platformQueue;
  LookAt(200);  // everything far behind the view
  pm()->Tick();
  EXPECT_FALSE(before[0]);
  EXPECT_TRUE(before[1]);
  EXPECT_EQ(pm()->platformQueue.front(), before[1]);
  pm()->Tick();
  EXPECT_FALSE(before[1]);
  EXPECT_TRUE(before[2]);
}

TEST_F(CourseTest, ThePlatformUnderXAtEndsAndGaps) {
  REQUIRE_LOADER();
  Platform* a = Put(0, 0, 1);    // 0 to 2
  Platform* b = Put(2, 0, 1);    // 2 to 4, touching
  Platform* c = Put(6, 0.5, 1);  // after a gap of 2
  auto& m = *pm();
  EXPECT_EQ(m.getItemByXPos(-0.01).get(), nullptr);  // before the course
  EXPECT_EQ(m.getItemByXPos(0).get(), a);
  EXPECT_EQ(m.getItemByXPos(2).get(), a);  // the seam: the older one first
  EXPECT_EQ(m.getItemByXPos(2.25).get(), a);  // within the tolerance
  EXPECT_EQ(m.getItemByXPos2(2.25).get(), b);
  EXPECT_EQ(m.getItemByXPos(4 + 0.28).get(), b);
  EXPECT_EQ(m.getItemByXPos(4.29).get(), nullptr);  // over the gap
  EXPECT_EQ(m.getItemByXPos2(4.01).get(), nullptr);
  EXPECT_EQ(m.getItemByXPos(6).get(), c);
  EXPECT_EQ(m.getItemByXPos(8.28).get(), c);
  EXPECT_EQ(m.getItemByXPos(8.29).get(), nullptr);  // beyond the last
  EXPECT_TRUE(PlatformManager::IsOnThePlatform(2.28, 0, 2));
  EXPECT_FALSE(PlatformManager::IsOnThePlatform(2.29, 0, 2));
  EXPECT_FALSE(PlatformManager::IsOnThePlatform(-0.01, 0, 2));
}

TEST_F(CourseTest, TheLandingDipGoesDownAndBackInTenFramesOf1Over32) {
  Platform* p = Put(0, 1, 1);
  pm()->Shaking(1);
  ASSERT_EQ(p->States().CurrentStateName(), "Platform_ShakingState");
  double v = -3, y = 1, lowest = 1;
  const double dt = 1.0 / 32;
  for (int frame = 1; frame <= 9; ++frame) {
    if (frame == 4) pm()->Shaking(1);  // a second landing while dipping changes nothing
    pm()->Tick();
    y += v * dt + 20 * dt * dt;
    v += 20 * dt;
    lowest = std::min(lowest, y);
    ASSERT_EQ(Y(p), y) << frame;
    EXPECT_EQ(p->collider->center.y, y);
    EXPECT_EQ(p->yPos, 1);
    ASSERT_EQ(p->States().CurrentStateName(), "Platform_ShakingState") << frame;
  }
  pm()->Tick();  // the speed reaches 3: back at rest
  EXPECT_EQ(Y(p), 1);
  EXPECT_EQ(p->States().CurrentStateName(), "Platform_IdleState");
  EXPECT_NEAR(1 - lowest, 0.2, 0.05);
  // Paused game time holds the dip where it is.
  pm()->Shaking(1);
  g_deltaTime = 0;
  for (int i = 0; i < 5; ++i) pm()->Tick();
  EXPECT_EQ(Y(p), 1);
  EXPECT_EQ(p->States().CurrentStateName(), "Platform_ShakingState");
}

TEST_F(CourseTest, ALandingDipsEveryQueuedPlatformUpToTheEndOfTheTouchingRun) {
  REQUIRE_LOADER();
  Platform* a = Put(0, 0, 1);
  Platform* b = Put(4, 0, 1);  // a gap before it
  Platform* c = Put(6, 0, 1);
  Platform* d = Put(8.5, 0, 1);  // 0.5 apart: still touching (< 1)
  Platform* e = Put(11.5, 0, 1);  // 1 apart: the run ends before it
  const auto r = pm()->GetShakingPlatforms(6.5);
  EXPECT_EQ(r.first, 1);
  EXPECT_EQ(r.under, 3);
  EXPECT_EQ(r.last, 4);
  pm()->Shaking(6.5);
  for (Platform* p : {a, b, c, d}) EXPECT_EQ(p->States().CurrentStateName(), "Platform_ShakingState");
  EXPECT_EQ(e->States().CurrentStateName(), "Platform_IdleState");
  // Over nothing: nothing dips.
  pm()->Shaking(20);
  EXPECT_EQ(e->States().CurrentStateName(), "Platform_IdleState");
  EXPECT_EQ(pm()->GetShakingPlatforms(20).under, 0);
  // A platform recycled in the middle of its dip simply goes.
  pm()->Tick();
  LookAt(200);
  pm()->Tick();
  EXPECT_NE(Queue().front(), a);
  engine::World::Collect();
  for (int i = 0; i < 12; ++i) pm()->Tick();
}

TEST_F(CourseTest, ResetPlatformsLaysSixFlatPlatformsFromTheFirstOne) {
  Put(-3, 0, 1);
  Put(1, 1, 2);
  Put(6, -0.5, 3);
  std::vector<engine::Handle<Platform>> old = pm()->platformQueue;
  engine::random::ScriptDraws({2, 1, 3, 2, 1, 3});
  pm()->ResetPlatforms();
  for (auto& h : old) EXPECT_FALSE(h);
  const auto q = Queue();
  ASSERT_EQ(q.size(), 6u);
  double x = -3;
  for (Platform* p : q) {
    EXPECT_EQ(X(p), x);
    EXPECT_EQ(p->yPos, 0);
    x += p->length;
  }
}

TEST_F(CourseTest, DestroyEmptiesTheCourseAndTheManagerStays) {
  pm()->LoadPlatforms();
  std::vector<engine::Handle<Platform>> old = pm()->platformQueue;
  pm()->Destroy();
  EXPECT_TRUE(pm()->platformQueue.empty());
  for (auto& h : old) EXPECT_FALSE(h);
  EXPECT_TRUE(g_gameScene->platformManager);
  pm()->Tick();
  EXPECT_TRUE(pm()->platformQueue.empty());
}
