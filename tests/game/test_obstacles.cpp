// Obstacles: the staged spawn per mode, the substitutions over a gap, the
// heights, collider sizes and the soldiers' clamp, each type's behaviour,
// removal and the first-sight tips.
#include <cmath>
#include <string>
#include <vector>

#include "course/ObstacleConfig.h"
#include "test_coins_fixture.h"

namespace {

// Fixture for spawning through scripted random draws and stepping frames by hand. It marks all
// five tips as already given and clears hasNewObstacle, so a Tick in a spawn or behaviour test
// does not also bring up a first-sight tip. The tip tests put both values back themselves.
class ObstacleTest : public hvtest::PickupTest {
 protected:
  void SetUp() override {
    PickupTest::SetUp();
    info_.ObstacleTipsFlag.assign(5, true);  // tips are tested on their own
    obstacles()->hasNewObstacle = false;
  }

  // Null unless exactly one obstacle is queued, so a test that asserts on it also catches a double
  // spawn. The queue keeps ownership: the pointer must not be used after a Destroy or a removal.
  Obstacle* Only() {
    if (obstacles()->obstacleQueue.size() != 1) return nullptr;
    return obstacles()->obstacleQueue[0].get();
  }

  // One frame of the course as the run loop runs it, then the animations.
  void Frame() {
    // States tick before the animations advance, so a state that waits for its clip to end sees
    // the clip's time as the previous frame left it.
    obstacles()->Tick();
    engine::AdvanceAnimations(g_deltaTime);
  }

  // Obstacles without a state machine give an empty string, so States() is not called on them.
  static std::string StateOf(Obstacle* o) { return o->HasStates() ? o->States().CurrentStateName() : ""; }
};

// ---------------------------------------------------------------- spawn

struct SpawnCase {
  const char* name;
  int mode;
  double mileage;
  bool platform;
  // Random values in the order they are used: spawn roll, type roll, then a height roll for thorns
  // and dandelions. A substitution over a gap adds the height roll of the type that takes over.
  std::vector<int> draws;
  int type;  // 0: nothing made
};

class ObstacleSpawnTest : public ObstacleTest, public ::testing::WithParamInterface<SpawnCase> {};

// Runs one spawn per row and compares the obstacle with the entry of its type in Object.Obstacle.
// The platform, when wanted, starts 5 before the spawn point and is 10 long, so the point lies
// well inside it.
TEST_P(ObstacleSpawnTest, ModeTablesAndGapSubstitutions) {
  const SpawnCase& c = GetParam();
  scene_.gameMode = c.mode;
  runner()->mileage = c.mileage;
  if (c.platform) AddPlatform(SpawnX() - 5, 10, 0);
  Script(c.draws);
  obstacles()->AddObstacle();
  // Checked for refused spawns too: a roll that fails must not go on to draw a type or a height,
  // and a row that scripts too many values is caught here.
  EXPECT_EQ(DrawsLeft(), 0u);
  if (c.type == 0) {
    EXPECT_TRUE(obstacles()->obstacleQueue.empty());
    return;
  }
  ASSERT_NE(Only(), nullptr);
  EXPECT_EQ(Only()->Type, c.type);
  EXPECT_EQ(Only()->name, Object.Obstacle[c.type].name);
  EXPECT_EQ(Only()->Parent(), obstacles());
  EXPECT_TRUE(Only()->collider->IsEnable());
  EXPECT_EQ(Only()->collider->objType, OBSTACLE);
}

// The rolls sit on the edges of the weights. In classic mode 35 is still thorns, 36 a bat and 71
// an axe soldier; time mode spawns on 30 but not on 31, rush mode on 60 but not on 61. An axe
// soldier without ground becomes thorns and a spearman a dandelion, each with one more draw, as in
// {1, 71, 1}.
INSTANTIATE_TEST_SUITE_P(
    Modes, ObstacleSpawnTest,
    ::testing::Values(SpawnCase{"ClassicNoneBelow100", 1, 99, true, {1}, 0},
                      SpawnCase{"ClassicThorns", 1, 100, true, {100, 35, 1}, 1},
                      SpawnCase{"ClassicBat", 1, 100, true, {1, 36}, 2},
                      SpawnCase{"ClassicAxeSoldier", 1, 100, true, {1, 71}, 3},
                      SpawnCase{"ClassicAxeSoldierOverAGapIsThorns", 1, 100, false, {1, 71, 1}, 1},
                      SpawnCase{"TimeModeThirtyPerCent", 2, 0, true, {31}, 0},
                      SpawnCase{"TimeModeSpearman", 2, 0, true, {30, 50}, 4},
                      SpawnCase{"TimeModeSpearmanOverAGapIsADandelion", 2, 0, false, {30, 50, 1}, 5},
                      SpawnCase{"TimeModeDandelion", 2, 0, true, {1, 51, 1}, 5},
                      SpawnCase{"RushModeSixtyPerCent", 3, 0, true, {61}, 0},
                      SpawnCase{"RushModeSpearman", 3, 0, true, {60, 1}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// The tutorial fixes type and height but not the spawn roll or the 100 m limit. The height is 1
// above the base: 0.5 + 1 = 1.5 on the platform, and 0 + 1 = 1 when the platforms are gone.
TEST_F(ObstacleTest, TutorialAlwaysGetsThornsOneAboveThePlatform) {
  info_.teachingMode = true;
  runner()->mileage = 50;
  AddPlatform(SpawnX() - 5, 10, 0.5);
  Script({1});
  obstacles()->AddObstacle();
  EXPECT_TRUE(obstacles()->obstacleQueue.empty()) << "the classic row refuses below 100 m";
  runner()->mileage = 150;
  Script({1});  // the spawn roll only: no type or height roll
  obstacles()->AddObstacle();
  EXPECT_EQ(DrawsLeft(), 0u);
  ASSERT_NE(Only(), nullptr);
  EXPECT_EQ(Only()->Type, 1);
  EXPECT_DOUBLE_EQ(Only()->yPos, 1.5);
  obstacles()->Destroy();
  PlatformManager* pm = scene_.platformManager.get();
  pm->Destroy();
  Script({1});
  obstacles()->AddObstacle();
  ASSERT_NE(Only(), nullptr);
  EXPECT_DOUBLE_EQ(Only()->yPos, 1) << "over a gap at height 1";
}

// ---------------------------------------------------------------- placement

struct ThornCase {
  double mileage;
  int roll;
  // Height above the platform, not above the world's zero.
  double height;
};

class ThornHeightTest : public ObstacleTest, public ::testing::WithParamInterface<ThornCase> {};

// With the platform at -0.5 the base and the table value can be told apart: roll 81 at 700 m gives
// -0.5 + 3 = 2.5. The same value must show in yPos and in the node's world position.
TEST_P(ThornHeightTest, HeightComesFromTheClassicTableWithTwoPointEight) {
  const ThornCase& c = GetParam();
  runner()->mileage = c.mileage;
  const double x0 = SpawnX();
  AddPlatform(x0 - 5, 10, -0.5);
  Script({1, 1, c.roll});
  obstacles()->AddObstacle();
  ASSERT_NE(Only(), nullptr);
  ASSERT_EQ(Only()->Type, 1);
  EXPECT_DOUBLE_EQ(Only()->yPos, -0.5 + c.height);
  EXPECT_DOUBLE_EQ(Only()->xPos, x0);
  EXPECT_DOUBLE_EQ(Only()->GetWorldTranslation().y, -0.5 + c.height);
  EXPECT_DOUBLE_EQ(Only()->GetWorldTranslation().z, 0);
}

// Pairs on either side of a weight's edge: at 120 m roll 20 gives 1 and 21 gives 1.5; at 700 m 80
// gives 2.8 and 81 gives 3. At 3900 m both 51 and 100 give 1.5, so nothing higher comes up in the
// top half of the rolls.
INSTANTIATE_TEST_SUITE_P(Rows, ThornHeightTest,
                         ::testing::Values(ThornCase{120, 20, 1}, ThornCase{120, 21, 1.5}, ThornCase{700, 45, 2}, ThornCase{700, 51, 2.8},
                                           ThornCase{700, 80, 2.8}, ThornCase{700, 81, 3},
                                           ThornCase{3900, 51, 1.5}, ThornCase{3900, 100, 1.5}));

// The collider's size is half the mesh's extent times a factor per type: bounds from -1 to 1 in x
// give thorns 1 * 0.5 = 0.5 and an axe soldier 1 * 0.8 = 0.8. The node's own scale (0.7 for bats,
// 1.5 for types 3 to 5) does not enter the size or the offset.
TEST_F(ObstacleTest, CollidersAreSizedFromTheMeshBoundsByType) {
  struct Factor {
    int type;
    double fx, fy;
  };
  for (Factor f : {Factor{1, 0.5, 0.9}, Factor{2, 0.5, 0.9}, Factor{3, 0.8, 1.2}, Factor{4, 0.8, 1.2},
                   Factor{5, 0.9, 1.0}}) {
    obstacles()->Destroy();
    scene_.platformManager->Destroy();
    const double x0 = SpawnX();
    AddPlatform(x0 - 10, 20, 0);
    // Types 4 and 5 come from time mode, 1 to 3 from classic mode, which also needs the mileage of
    // at least 100.
    scene_.gameMode = f.type >= 4 ? 2 : 1;
    runner()->mileage = 200;
    // Spawn; type; height (thorns and dandelions).
    const int typeRoll = f.type == 1 ? 1 : f.type == 2 ? 50 : f.type == 3 ? 90 : f.type == 4 ? 1 : 100;
    // Bats and soldiers leave the third value undrawn, which is why this test does not check
    // DrawsLeft.
    Script({1, typeRoll, 1});
    obstacles()->AddObstacle();
    Obstacle* o = Only();
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->Type, f.type);
    const engine::assets::Bounds b = f.type == 1 ? o->mesh->LocalBounds() : o->skinAnimComp->LocalBounds();
    BoxCollider* c = o->collider.get();
    EXPECT_DOUBLE_EQ(c->offset.x, (b.min.x + b.max.x) / 2) << f.type;
    EXPECT_DOUBLE_EQ(c->offset.y, (b.min.y + b.max.y) / 2) << f.type;
    EXPECT_DOUBLE_EQ(c->size.x, std::fabs(b.max.x - b.min.x) / 2 * f.fx) << f.type;
    EXPECT_DOUBLE_EQ(c->size.y, std::fabs(b.max.y - b.min.y) / 2 * f.fy) << f.type;
    EXPECT_DOUBLE_EQ(c->center.x, o->GetWorldTranslation().x + c->offset.x) << f.type;
    const double scale = f.type == 1 ? 1 : f.type == 2 ? 0.7 : 1.5;
    EXPECT_DOUBLE_EQ(o->GetLocalScale().x, scale) << f.type;
  }
}

// A soldier is first put 1 left of the spawn point, then shifted by as much as its scaled span
// hangs over the platform's left end. With b.min.x = -0.5 the span starts at x0 - 1.6, the shift
// is 1.59 and xPos becomes x0 + 0.59, so the span starts exactly at x0 - 0.01. The platform begins
// just before the spawn point, so no gap substitution takes place.
TEST_F(ObstacleTest, SoldierNearItsPlatformsLeftEndIsPushedRight) {
  const double x0 = SpawnX();
  AddPlatform(x0 - 0.01, 30, 0.5);
  runner()->mileage = 200;
  Script({1, 100});
  obstacles()->AddObstacle();
  Obstacle* o = Only();
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->Type, 3);
  const engine::assets::Bounds b = o->skinAnimComp->LocalBounds();
  const double spanLeft = b.min.x * 1.2 + x0 - 1;
  // Without an overhang the clamp would have nothing to do and the expected position below would
  // be wrong.
  ASSERT_LT(spanLeft, x0 - 0.01);
  EXPECT_DOUBLE_EQ(o->xPos, x0 - 1 + ((x0 - 0.01) - spanLeft));
  EXPECT_DOUBLE_EQ(o->yPos, 0.5);
  EXPECT_DOUBLE_EQ(o->GetWorldTranslation().x, o->xPos);
  EXPECT_DOUBLE_EQ(o->GetWorldTranslation().z, 0) << "placed at depth 0";
}

TEST_F(ObstacleTest, SoldierNearItsPlatformsRightEndIsPulledLeft) {
  // A wide mesh, so that the scaled span can reach past the right end of a
  // platform that still holds the spawn point.
  Object.Obstacle[3].res = "Resources/Scene/level1_forest/pf_poker_01.vsm";
  const engine::assets::Bounds b = CreateObstacle(Object.Obstacle[3])->skinAnimComp->LocalBounds();
  // The platform's right end is x0 - 1 + b.max.x * 1.2 - 0.1, which lies beyond x0 only when
  // b.max.x * 1.2 is above 1.1. Otherwise the spawn point is over a gap and thorns replace the
  // soldier.
  if (!(b.max.x * 1.2 > 1.1)) GTEST_SKIP() << "the wide mesh is not there";
  const double x0 = SpawnX();
  const double right = x0 - 1 + b.max.x * 1.2 - 0.1;
  AddPlatform(right - 30, 30, 0);
  runner()->mileage = 200;
  Script({1, 100});
  obstacles()->AddObstacle();
  Obstacle* o = Only();
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->Type, 3);
  // The span was made to overhang by 0.1, so the soldier moves left by just that much.
  EXPECT_NEAR(o->xPos, x0 - 1 - 0.1, 1e-9);
  EXPECT_NEAR(b.max.x * 1.2 + o->xPos, right, 1e-9) << "its span ends at the platform's end";
}

// ---------------------------------------------------------------- the bat

TEST_F(ObstacleTest, BatSwoopsWhenSheComesWithinVisionAlongX) {
  const double x0 = SpawnX();
  AddPlatform(x0 - 5, 10, 0.5);
  runner()->mileage = 200;
  Script({1, 50});
  obstacles()->AddObstacle();
  Obstacle* bat = Only();
  ASSERT_NE(bat, nullptr);
  ASSERT_EQ(bat->Type, 2);
  EXPECT_DOUBLE_EQ(bat->yPos, 0.5 + 4);
  EXPECT_DOUBLE_EQ(bat->GetWorldTranslation().z, 1);
  EXPECT_EQ(StateOf(bat), "Bat_IdleState");
  ASSERT_EQ(bat->skinAnimComp->MeshCount(), 1);
  EXPECT_EQ(bat->skinAnimComp->Mesh(0)->path, Object.Obstacle[2].res);
  EXPECT_EQ(bat->skinAnimComp->CurrentSequence(), Object.Obstacle[2].ani);
  // The warning particle loops on the bat, below and behind it.
  engine::ParticleEffect* warning = nullptr;
  for (engine::GameObject* ch : bat->Children())
    if (auto* p = ch->GetComponent<engine::ParticleEffect>()) {
      warning = p;
      EXPECT_DOUBLE_EQ(ch->GetLocalTranslation().x, -0.5);
      EXPECT_DOUBLE_EQ(ch->GetLocalTranslation().y, -1);
    }
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->IsPlaying());

  // The distance must be strictly below 4.5, hence one step on the limit and one just inside it.
  PlaceRunner(x0 - 4.5, 1);  // exactly 4.5 away: not yet
  Frame();
  EXPECT_EQ(StateOf(bat), "Bat_IdleState");
  PlaceRunner(x0 - 4.49, 1);
  // The drop is drawn when the swoop begins, so it is scripted right before that frame. The
  // weights add up to 30, 70, 100 and 100, and 31 falls into the second band.
  Script({31});  // drop 3 of {2, 3, 4, 5} with {30, 40, 30, 0}
  Frame();
  ASSERT_EQ(StateOf(bat), "Bat_TriggerState");
  EXPECT_FALSE(warning->IsPlaying());

  // The swoop, step by step.
  double remaining = 3, y = bat->yPos, x = bat->xPos, v = 0;
  int frames = 0;
  // A copy of the swoop's arithmetic: a steady fall of 15 per second and a leftward acceleration
  // of 50 from rest. Frames of 0.05 s would take 0.75 off y each, and 0.0625 off x in the first.
  // Speed is raised after the move, and the exact comparisons depend on this order of operations.
  while (StateOf(bat) == "Bat_TriggerState" && frames < 100) {
    Frame();
    ++frames;
    const double dt = g_deltaTime;
    remaining -= 15 * dt;
    y -= 15 * dt;
    x -= v * dt + 0.5 * 50 * dt * dt;
    v += 50 * dt;
    EXPECT_EQ(bat->yPos, y) << frames;
    EXPECT_EQ(bat->xPos, x) << frames;
    EXPECT_EQ(bat->GetWorldTranslation().x, x);
    EXPECT_EQ(bat->GetWorldTranslation().z, 1);
    // The swoop ends in the frame that brings the remaining drop to zero or below; the last step
    // is not shortened, so the bat may stop slightly lower than the drawn drop.
    EXPECT_EQ(StateOf(bat) == "Bat_FinishState", remaining <= 0) << frames;
  }
  EXPECT_EQ(StateOf(bat), "Bat_FinishState");
  const engine::Vec3 hang = bat->GetWorldTranslation();
  Frame();
  EXPECT_EQ(bat->GetWorldTranslation(), hang) << "it hangs where it stopped";
}

// Rolls on both edges of each band: 1 to 30 drop 2, 31 to 70 drop 3, 71 to 100 drop 4. The weight
// of 0 leaves no roll for 5. No platform is needed, since a bat is not replaced over a gap.
TEST_F(ObstacleTest, BatNeverDropsFive) {
  for (int roll : {1, 30, 31, 70, 71, 100}) {
    obstacles()->Destroy();
    runner()->mileage = 200;
    Script({1, 50});
    obstacles()->AddObstacle();
    Obstacle* bat = Only();
    ASSERT_NE(bat, nullptr);
    PlaceRunner(bat->xPos, 1);
    Script({roll});
    Frame();
    auto* s = dynamic_cast<Bat_TriggerState*>(bat->States().CurrentState());
    ASSERT_NE(s, nullptr);
    const double drop = s->remaining;  // entered this frame, not yet ticked
    EXPECT_DOUBLE_EQ(drop, roll <= 30 ? 2 : roll <= 70 ? 3 : 4) << roll;
  }
}

// ---------------------------------------------------------------- the soldiers

TEST_F(ObstacleTest, AxeSoldierStrikesBackToBackAfterItsFirstSecond) {
  const double x0 = SpawnX();
  engine::Handle<Platform> p = AddPlatform(x0 - 10, 20, 0.5);
  runner()->mileage = 200;
  Script({1, 100});
  obstacles()->AddObstacle();
  Obstacle* s = Only();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Type, 3);
  EXPECT_EQ(StateOf(s), "ChessRook_IdleState");
  EXPECT_EQ(s->skinAnimComp->CurrentSequence(), Object.Obstacle[3].IdelAni);

  int frames = 0;
  while (StateOf(s) == "ChessRook_IdleState" && frames < 100) {
    Frame();
    ++frames;
  }
  // The idle time has to exceed one second, so a frame that lands exactly on it does not strike
  // yet.
  EXPECT_EQ(frames, FramesToPass(1, g_deltaTime)) << "strikes once more than 1 s has passed";
  EXPECT_EQ(s->skinAnimComp->CurrentSequence(), Object.Obstacle[3].AttackAni);
  // The spawn leaves a soldier at depth 0; its states move it to -0.8 once they are ticked.
  EXPECT_DOUBLE_EQ(s->GetWorldTranslation().z, -0.8);

  // Back to idle when the strike ends, and at once into the next strike.
  while (StateOf(s) == "ChessRook_AttackState" && frames < 1000) {
    Frame();
    ++frames;
  }
  ASSERT_EQ(StateOf(s), "ChessRook_IdleState");
  // A single idle frame is enough here: the second of waiting applies to the first strike and is
  // not served again, unlike the spearman's.
  Frame();
  EXPECT_EQ(StateOf(s), "ChessRook_AttackState");
  EXPECT_EQ(s->skinAnimComp->MeshCount(), 1) << "its mesh is attached once";

  // It rides its platform's landing dip.
  p->Move(p->GetLocalTranslation().x, 0.2, 0);
  // The soldier takes its height from the platform on each tick, so it and its collider follow the
  // move one Frame later, without being told.
  Frame();
  EXPECT_DOUBLE_EQ(s->GetWorldTranslation().y, 0.2);
  EXPECT_DOUBLE_EQ(s->collider->center.y, 0.2 + s->collider->offset.y);
}

// Both rounds expect the same idle count, so the wait must start from zero again after a strike.
// Carried-over time would make the second count shorter.
TEST_F(ObstacleTest, SpearmanWaitsASecondBeforeEveryStrike) {
  scene_.gameMode = 2;
  const double x0 = SpawnX();
  AddPlatform(x0 - 10, 20, 0);
  Script({1, 1});
  obstacles()->AddObstacle();
  Obstacle* s = Only();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Type, 4);
  for (int strike = 0; strike < 2; ++strike) {
    int idle = 0;
    while (StateOf(s) == "ChessSoldier_IdleState" && idle < 100) {
      Frame();
      ++idle;
    }
    EXPECT_EQ(idle, FramesToPass(1, g_deltaTime)) << "strike " << strike;
    int attack = 0;
    while (StateOf(s) == "ChessSoldier_AttackState" && attack < 1000) {
      Frame();
      ++attack;
    }
    ASSERT_EQ(StateOf(s), "ChessSoldier_IdleState");
  }
}

// ---------------------------------------------------------------- the dandelion

TEST_F(ObstacleTest, DandelionDriftsWhileItsPlacementStays) {
  scene_.gameMode = 3;
  Script({1, 100, 100});  // dandelion; height 3 over a gap
  obstacles()->AddObstacle();
  Obstacle* d = Only();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->Type, 5);
  EXPECT_DOUBLE_EQ(d->yPos, 3);
  bool hasParticle = false;
  for (engine::GameObject* ch : d->Children())
    if (auto* p = ch->GetComponent<engine::ParticleEffect>()) hasParticle = p->IsPlaying();
  EXPECT_TRUE(hasParticle);

  double t = 0, a = 0;
  engine::Vec3 at = d->GetLocalTranslation();
  g_deltaTime = 0.01;
  // The drift moves only when more than 0.0167 s has gathered, tested before the frame's time is
  // added. At 0.01 s a frame the first step comes at i = 2, then at every second frame. The phase
  // 5 * t runs from 0 to about 5 over the loop; the sine's positive half outweighs the rest, so
  // the sum ends to the right, with x moving twice as far as y.
  for (int i = 0; i < 200; ++i) {
    Frame();
    if (a > 0.0167) {
      const double s = std::sin(5 * t) * 0.01;
      at.y += s;
      at.x += 2 * s;
      a = 0;
    }
    t += 0.5 * g_deltaTime;
    a += g_deltaTime;
    ASSERT_EQ(d->GetLocalTranslation().x, at.x) << i;
    ASSERT_EQ(d->GetLocalTranslation().y, at.y) << i;
  }
  EXPECT_GT(at.x, d->xPos) << "it has drifted";
  EXPECT_DOUBLE_EQ(d->yPos, 3);
  // The collider follows the drifting node, while yPos keeps the height given at the spawn.
  EXPECT_DOUBLE_EQ(d->collider->center.x, at.x + d->collider->offset.x);
}

// ---------------------------------------------------------------- removal and drawing

TEST_F(ObstacleTest, ObstacleLeavesOnceItsPointOneToTheRightPassesTheLeftEdge) {
  runner()->mileage = 200;
  Script({1, 50});
  obstacles()->AddObstacle();
  // A handle, because it turns false when the obstacle is destroyed; a raw pointer could not show
  // that.
  engine::Handle<Obstacle> bat = obstacles()->obstacleQueue.at(0);
  const double x = bat->GetWorldTranslation().x;
  // Shifts the camera so that the screen's left edge lands a hair before x + 1, where the bat must
  // stay. The second shift puts the edge a hair past it.
  PlaceCamera(camera()->GetEyePos().x + (x + 1 - WorldXAtScreen(0)) - 1e-6);
  Frame();
  ASSERT_TRUE(bat);
  PlaceCamera(camera()->GetEyePos().x + (x + 1 - WorldXAtScreen(0)) + 1e-6);
  PlaceRunner(x, 1);  // would trigger it, were its state still ticked
  Frame();
  EXPECT_FALSE(bat);
  EXPECT_TRUE(obstacles()->obstacleQueue.empty());
}

// Requests are made anew each frame, so the list is emptied before each frame that is judged. The
// hidden bat is still queued and ticked, it just asks for nothing.
TEST_F(ObstacleTest, OnlyVisibleSkinnedObstaclesAskToBeDrawn) {
  runner()->mileage = 200;
  Script({1, 50});
  obstacles()->AddObstacle();
  engine::RenderView& view = engine::DefaultRenderView();
  view.ClearDrawRequests();
  Frame();
  ASSERT_EQ(view.DrawRequests().size(), 1u);
  EXPECT_EQ(view.DrawRequests()[0].get(), static_cast<engine::GameObject*>(Only()));
  view.ClearDrawRequests();
  Only()->visible = false;  // a bat that has hit her
  Frame();
  EXPECT_TRUE(view.DrawRequests().empty());
  obstacles()->Destroy();
  Script({1, 1, 1});
  obstacles()->AddObstacle();
  Frame();
  EXPECT_TRUE(view.DrawRequests().empty()) << "the thorns' static mesh is drawn with the scene";
}

TEST_F(ObstacleTest, ClearingRemovesEveryObstacle) {
  runner()->mileage = 200;
  // Two spawns in a row: thorns take spawn, type and height, the bat takes spawn and type.
  Script({1, 1, 1, 1, 50});
  obstacles()->AddObstacle();
  obstacles()->AddObstacle();
  // A copy of the handles, so they can still be tested after the queue has been emptied.
  std::vector<engine::Handle<Obstacle>> all = obstacles()->obstacleQueue;
  ASSERT_EQ(all.size(), 2u);
  BoxCollider* c = all[0]->collider.get();
  obstacles()->RemoveAllObstacle();
  EXPECT_TRUE(obstacles()->obstacleQueue.empty());
  for (const auto& h : all) EXPECT_FALSE(h);
  (void)c;
  // Removing null and clearing an already empty queue must both be harmless.
  obstacles()->RemoveObstacle(nullptr);
  obstacles()->RemoveAllObstacle();
  obstacles()->Destroy();
}

// ---------------------------------------------------------------- tips

TEST_F(ObstacleTest, FirstSightTipPerTypeInClassicMode) {
  // Entries are indexed by type minus one: thorns are at 0, and the bat at 1 counts as seen.
  info_.ObstacleTipsFlag = {false, true, false, false, false};
  obstacles()->hasNewObstacle = true;
  runner()->mileage = 200;
  PlaceRunner(SpawnX() - 6, 1);
  Script({1, 1, 1});  // thorns, 1 up, over a gap
  obstacles()->AddObstacle();
  obstacles()->Tick();
  EXPECT_TRUE(info_.ObstacleTipsFlag[0]);
  EXPECT_TRUE(obstacles()->hasNewObstacle) << "the spearman and dandelion tips are never asked for";
  // Reads the stored record back, since the tip must be saved in the same Tick; otherwise it would
  // show again after a restart.
  const nlohmann::json saved = engine::store::LoadRecord(kPlayerInfoFile).value;
  EXPECT_EQ(saved["ObstacleTipsFlag"][0], true);
}

TEST_F(ObstacleTest, NoTipOutsideClassicInTheTutorialOrInTheSwanFlight) {
  info_.ObstacleTipsFlag.assign(5, false);
  struct Gate {
    int mode;
    bool tutorial, bird;
  };
  for (Gate g : {Gate{2, false, false}, Gate{3, false, false}, Gate{1, true, false}, Gate{1, false, true}}) {
    obstacles()->Destroy();
    obstacles()->hasNewObstacle = true;
    // The thorns are spawned under plain classic rules and the gate is set afterwards, so each
    // case has the same obstacle and the same draws.
    scene_.gameMode = 1;
    info_.teachingMode = false;
    runner()->mileage = 200;
    Script({1, 1, 1});
    obstacles()->AddObstacle();
    scene_.gameMode = g.mode;
    info_.teachingMode = g.tutorial;
    runner()->States().Clear();
    // An empty state under this name is enough to stand for the flight.
    if (g.bird) runner()->States().AddState("Actor_BirdFlyState", std::make_unique<engine::State>());
    // Closer than the 6 at which the tip does show in the test above, so distance cannot be what
    // holds it back.
    PlaceRunner(SpawnX() - 3, 1);
    obstacles()->Tick();
    EXPECT_FALSE(info_.ObstacleTipsFlag[0]) << g.mode << g.tutorial << g.bird;
  }
}

TEST(ObstacleTables, RowsAsTuned) {
  EXPECT_EQ(ClassicObstacleConfig.heightProbTable.size(), 13u);
  // Rolls run from 1 to 100, so a row that sums to less would leave some rolls without a height,
  // and one that sums to more would have weight no roll reaches.
  for (const auto& r : ClassicObstacleConfig.heightProbTable) {
    int sum = 0;
    for (int w : r.prob) sum += w;
    EXPECT_EQ(sum, 100) << r.dist;
  }
  // The first weight is the chance to spawn, the second the chance of nothing.
  EXPECT_EQ(TimeModeObstacleConfig.genProbTable[0].prob, (std::vector<int>{30, 70}));
  EXPECT_EQ(RushModeObstacleConfig.genProbTable[0].prob, (std::vector<int>{60, 40}));
  // Compares addresses: the lookup must return the shared table itself, not a copy.
  EXPECT_EQ(&ObstacleTablesForMode(2), &TimeModeObstacleConfig);
}

}  // namespace
