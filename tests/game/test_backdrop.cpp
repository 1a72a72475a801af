// The scrolling backdrop: two copies leapfrogging, the run's music and bloom,
// the dream-time tint.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <string>
#include <vector>

#include "course/Background.h"
#include "course/Level.h"
#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "progress/PlayerInfo.h"
#include "support/game_fixture.h"
#include "test_course_meshes.h"

namespace {

// Fixture for the backdrop tests. A test writes box models into its own folder, spawns the
// manager, calls Load, then moves the camera and calls Tick by hand, reading the result from the
// manager's handles, the audio state and the default view's bloom. The manager and the camera live
// in g_gameScene, so both must exist before bg() or cam() is dereferenced.
class BackdropTest : public hvtest::GameTest {
 protected:
  void SetUp() override {
    hvtest::GameTest::SetUp();
    Start();
    engine::resources::SetRoots({meshes_.path()});
    // Tests write different boxes under the same model name (120 wide or 5 wide), so a mesh cached
    // by an earlier test must not answer for this one.
    engine::assets::ClearCache();
    loader_ = coursetest::LoaderReadsBoxes(meshes_.path());
    g_gameScene->gameMode = 1;
    g_gameScene->currentLevel = 1;
    if (!g_gameScene->camera) engine::Spawn<MainCamera>(g_gameScene->camera);
    LookAt(0);
  }
  // Theme 1's backdrop: `length` wide, reaching back to z -20, with two submeshes.
  void WriteForest(double length) {
    // The corners give the numbers checked later: height is 30 - (-10) = 40, and thick is the
    // lowest z, -20.
    coursetest::WriteBox(meshes_.path(), Level[1].background[0], {0, -10, -20}, {length, 30, 0}, 2);
  }
  // Spawning does not load anything; each test calls Load itself after choosing the level and
  // mode.
  void MakeManager() { engine::Spawn<BackgroundManager>(g_gameScene->bgManager); }
  BackgroundManager* bg() { return g_gameScene->bgManager.get(); }
  MainCamera* cam() { return g_gameScene->camera.get(); }
  void LookAt(double x) { cam()->SetCameraPosition({x, 1, 10}); }
  // Screen x of the copy's right edge, measured at its far plane (z = thick). A value below
  // winWidth means that the edge is inside the picture.
  double ProjRight(const Background* b) {
    return cam()->ProjectToScreen({b->GetWorldTranslation().x + b->length, 0, b->thick}).x;
  }
  static bool Tinted(const Background* b, engine::Color c) {
    // A copy with no submeshes counts as untinted, otherwise the loop below would pass without
    // checking anything.
    if (!b->mesh || b->mesh->SubmeshCount() == 0) return false;
    for (int i = 0; i < b->mesh->SubmeshCount(); ++i)
      if (b->mesh->SubmeshMaterialColor(i) != c) return false;
    return true;
  }

  hvtest::TempDir meshes_;
  bool loader_ = false;
};

// A macro rather than a method, because GTEST_SKIP returns from the function it stands in and has
// to leave the test body itself.
#define REQUIRE_LOADER() \
  if (!loader_) GTEST_SKIP() << "the model loader is not in this build"

const engine::Color kWhite{1, 1, 1, 1};

}  // namespace

TEST_F(BackdropTest, LoadPutsTheFirstCopyInFrontAndSetsMusicAndBloom) {
  REQUIRE_LOADER();
  WriteForest(120);
  MakeManager();
  EXPECT_EQ(bg()->winWidth, g_RenderScreenWidth);
  EXPECT_EQ(bg()->winHeight, g_RenderScreenHeight);
  bg()->Load();
  ASSERT_EQ(bg()->Backgrounds.size(), 2u);
  Background* a = bg()->Backgrounds[0].scene.get();
  Background* b = bg()->Backgrounds[1].scene.get();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(bg()->currentBackground.get(), a);
  EXPECT_FALSE(bg()->lastBackground);
  EXPECT_TRUE(bg()->Backgrounds[0].active);
  EXPECT_FALSE(bg()->Backgrounds[1].active);
  EXPECT_EQ(a->GetWorldTranslation(), (engine::Vec3{-100, 0, 0}));
  EXPECT_EQ(a->Parent(), g_gameScene);
  // A null parent means the copy is out of the scene graph: loaded, but waiting for its turn.
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_FALSE(a->GroupMesh);
  EXPECT_EQ(a->length, 120);
  EXPECT_EQ(a->height, 40);
  EXPECT_EQ(a->thick, -20);
  EXPECT_TRUE(Tinted(a, kWhite));
  EXPECT_EQ(engine::audio::MusicTrack(), "Resources/Sounds/forest.mp3");
  EXPECT_TRUE(engine::audio::MusicLoops());
  const engine::Bloom& bloom = engine::DefaultRenderView().GetBloom();
  EXPECT_TRUE(bloom.on);
  EXPECT_EQ(bloom.strength, 1.8);
  EXPECT_EQ(bloom.brightness, 0.5);
  EXPECT_EQ(bloom.tint, (engine::Color{0.5, 0.8, 1.2, 1}));
  // A second Create takes the view again and leaves the copies alone.
  bg()->Create();
  EXPECT_EQ(bg()->Backgrounds.size(), 2u);
  EXPECT_EQ(bg()->currentBackground.get(), a);
}

TEST_F(BackdropTest, TheCountDownModesPlayTheirOwnMusicWithTheThemesBloom) {
  struct Case {
    int mode;
    const char* track;
  } cases[] = {{1, "Resources/Sounds/forest.mp3"}, {2, "Resources/Sounds/time_mode.mp3"},
               {3, "Resources/Sounds/rush_mode.mp3"}};
  MakeManager();
  for (const Case& c : cases) {
    g_gameScene->gameMode = c.mode;
    // Destroy empties the manager before each Load; on the first pass it runs with nothing loaded
    // and must cope with that.
    bg()->Destroy();
    bg()->Load();
    EXPECT_EQ(engine::audio::MusicTrack(), c.track);
    // The level stays 1 in all three cases, so only the track may change with the mode.
    EXPECT_EQ(engine::DefaultRenderView().GetBloom().strength, 1.8);
  }
}

TEST_F(BackdropTest, AMissingBackdropIsNotPlacedButMusicAndBloomStillCome) {
  g_gameScene->currentLevel = 2;  // nothing written for the mushroom backdrop
  MakeManager();
  bg()->Load();
  EXPECT_TRUE(bg()->Backgrounds.empty());
  EXPECT_FALSE(bg()->currentBackground);
  // Ticks with no copy in front, while the view moves from 0 to 49, must neither fail nor create
  // one.
  for (double x = 0; x < 50; x += 1) {
    LookAt(x);
    bg()->Tick();
  }
  EXPECT_TRUE(bg()->Backgrounds.empty());
  EXPECT_EQ(engine::audio::MusicTrack(), "Resources/Sounds/mushroom.mp3");
  EXPECT_EQ(engine::DefaultRenderView().GetBloom().brightness, 0.52);
}

TEST_F(BackdropTest, TwoWideCopiesAlternateAndCoverTheScreen) {
  REQUIRE_LOADER();
  WriteForest(120);
  MakeManager();
  bg()->Load();
  Background* a = bg()->Backgrounds[0].scene.get();
  Background* b = bg()->Backgrounds[1].scene.get();
  std::vector<Background*> fronts = {a};
  // The first copy spans -100 to 20, so the second goes to 20 - 1.2 = 18.8, the next to 137.6, and
  // so on in steps of 118.8.
  std::vector<double> placed = {-100};
  for (double x = 0; x <= 1000; x += 0.5) {
    LookAt(x);
    Background* before = bg()->currentBackground.get();
    // The right edge is read before Tick, since Tick may put another copy in front.
    const double r = before->GetWorldTranslation().x + before->length;
    bg()->Tick();
    Background* now = bg()->currentBackground.get();
    if (now != before) {
      fronts.push_back(now);
      placed.push_back(now->GetWorldTranslation().x);
      EXPECT_EQ(now->GetWorldTranslation().x, r - 1.2);  // overlapping the one before by 1.2
      EXPECT_EQ(bg()->lastBackground.get(), before);
      EXPECT_EQ(now->Parent(), g_gameScene);
    }
    // The right edge is always covered, and the left edge too while the copy behind shows.
    EXPECT_GE(ProjRight(now), bg()->winWidth + 1) << x;
    // The handle is empty before the first swap and again once the copy behind has left the
    // picture on the left.
    if (Background* last = bg()->lastBackground.get()) {
      EXPECT_EQ(last->Parent(), g_gameScene);
      EXPECT_GE(ProjRight(last), -1) << x;
    }
    // A copy neither in front nor behind is not drawn.
    for (Background* c : {a, b}) {
      if (c != now && c != bg()->lastBackground.get()) {
        EXPECT_EQ(c->Parent(), nullptr) << x;
      }
    }
  }
  ASSERT_GE(fronts.size(), 8u);
  for (std::size_t i = 0; i < fronts.size(); ++i) EXPECT_EQ(fronts[i], i % 2 ? b : a) << i;
  // Exact comparison works because the sum is taken in the same order as the placement: add the
  // length, then subtract the overlap.
  for (std::size_t i = 1; i < placed.size(); ++i) EXPECT_EQ(placed[i], placed[i - 1] + 120 - 1.2);
  // An odd number of fronts ends on an even index, which is the first copy.
  EXPECT_TRUE(bg()->Backgrounds[fronts.size() % 2 ? 0 : 1].active);
}

TEST_F(BackdropTest, ANarrowBackdropHopsForwardOneCopyPerFrame) {
  REQUIRE_LOADER();
  WriteForest(5);
  MakeManager();
  bg()->Load();
  Background* a = bg()->Backgrounds[0].scene.get();
  int frames = 0;
  double x = -100;  // where the copy in front stands
  // The limit of 100 keeps a copy that stops advancing from hanging the test.
  while (ProjRight(bg()->currentBackground.get()) < bg()->winWidth + 1 && frames < 100) {
    Background* before = bg()->currentBackground.get();
    // Empty on the first pass, as Load puts nothing behind the front copy.
    Background* behind = bg()->lastBackground.get();
    bg()->Tick();
    ++frames;
    x = x + 5 - 1.2;
    Background* now = bg()->currentBackground.get();
    ASSERT_NE(now, before) << frames;
    EXPECT_NEAR(now->GetWorldTranslation().x, x, 1e-9) << frames;
    // The copy that was behind is taken from the picture and moved to the front,
    // even while still in view.
    if (behind) {
      EXPECT_EQ(now, behind);
    }
  }
  // Each hop gains 5 - 1.2 = 3.8, so after 20 hops the copy stands at -24 and ends at -19, still
  // left of the view's centre at 0.
  EXPECT_GT(frames, 20);
  EXPECT_LT(frames, 100);
  // Once beyond the right edge, no more hops until the view moves on.
  Background* front = bg()->currentBackground.get();
  bg()->Tick();
  EXPECT_EQ(bg()->currentBackground.get(), front);
  (void)a;
}

TEST_F(BackdropTest, DreamTimeTintsEveryCopyAndAReloadStartsWhite) {
  REQUIRE_LOADER();
  WriteForest(120);
  MakeManager();
  bg()->Load();
  LookAt(10);
  bg()->Tick();  // the second copy in front, the first behind
  Background* a = bg()->Backgrounds[0].scene.get();
  Background* b = bg()->Backgrounds[1].scene.get();
  struct Case {
    int star;
    engine::Color tint;
  } cases[] = {{1, {0.5, 0.4, 0.4, 1}}, {2, {0.5, 0.5, 0.4, 1}}, {3, {0.4, 0.4, 0.5, 1}}, {0, kWhite}};
  // The last case, star 0, ends dream time and must bring both copies back to white.
  for (const Case& c : cases) {
    EXPECT_EQ(DreamTimeBackgroundColor(c.star), c.tint);
    g_gameScene->EnableDreamTime(c.star != 0);
    bg()->SetColor(DreamTimeBackgroundColor(c.star));
    EXPECT_TRUE(Tinted(a, c.tint)) << c.star;
    EXPECT_TRUE(Tinted(b, c.tint)) << c.star;
  }
  // A copy detached at the moment of the tint is tinted too, and keeps it when moved.
  bg()->SetColor(DreamTimeBackgroundColor(2));
  // The walk is long enough to move both copies again: the first to 137.6, then the second to
  // 256.4.
  for (double x = 10; x < 300; x += 0.5) {
    LookAt(x);
    bg()->Tick();
  }
  EXPECT_TRUE(Tinted(a, DreamTimeBackgroundColor(2)));
  EXPECT_TRUE(Tinted(b, DreamTimeBackgroundColor(2)));
  // The same manager is reused, so the white after the next Load shows that the tint does not
  // outlive Destroy.
  bg()->Destroy();
  EXPECT_TRUE(bg()->Backgrounds.empty());
  EXPECT_FALSE(bg()->currentBackground);
  EXPECT_FALSE(bg()->lastBackground);
  bg()->Load();
  for (auto& e : bg()->Backgrounds) EXPECT_TRUE(Tinted(e.scene.get(), kWhite));
  EXPECT_EQ(bg()->currentBackground->GetWorldTranslation().x, -100);
}

TEST_F(BackdropTest, UnLoadDestroysTheCopies) {
  REQUIRE_LOADER();
  WriteForest(120);
  MakeManager();
  bg()->Load();
  // Handles are kept outside the manager because UnLoad empties its list; they test false once
  // their objects are destroyed.
  std::vector<engine::Handle<Background>> copies;
  for (auto& e : bg()->Backgrounds) copies.push_back(e.scene);
  bg()->UnLoad();
  EXPECT_TRUE(bg()->Backgrounds.empty());
  for (auto& h : copies) EXPECT_FALSE(h);
  EXPECT_FALSE(bg()->currentBackground);
  bg()->Tick();  // nothing in front any more
}

TEST_F(BackdropTest, AFireBalloonBackdropIsAMeshGroup) {
  REQUIRE_LOADER();
  g_gameScene->currentLevel = 13;
  coursetest::WriteBox(meshes_.path(), Level[13].background[0], {0, -5, -30}, {90, 40, 2});
  MakeManager();
  bg()->Load();
  ASSERT_EQ(bg()->Backgrounds.size(), 2u);
  EXPECT_TRUE(bg()->Backgrounds[0].scene->GroupMesh);
  // The box runs from z -30 to 2, so thick is the lowest z and not the depth of 32.
  EXPECT_EQ(bg()->Backgrounds[0].scene->thick, -30);
  EXPECT_EQ(engine::audio::MusicTrack(), "Resources/Sounds/Balloon.mp3");
  EXPECT_EQ(engine::DefaultRenderView().GetBloom().tint, (engine::Color{1.2, 0.8, 1.2, 1}));
}
