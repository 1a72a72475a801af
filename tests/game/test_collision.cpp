// Circles and boxes in the course plane, and the heroine's scan over a list.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <vector>

#include "loop/CollisionComponent.h"
#include "loop/Config.h"

namespace {

// Resets the engine before and after each test, so objects spawned by one test are not left for
// the next. The reset of Config comes in SetUp alone, which is enough for the tests built on this
// fixture.
class CollisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    ResetConfig();
  }
  void TearDown() override { engine::ResetAll(); }
};

// A bare pickup: an object with a circle, kept in a list like the managers keep theirs.
class Pickup : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "TestPickup";
  engine::Handle<SphereCollider> collider;
};

// The box counterpart of Pickup. Both keep their shape in a field called collider, so the same
// CheckCollision call can be made over a list of either type.
class Block : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "TestBlock";
  engine::Handle<BoxCollider> collider;
};

// A bare heroine: records every hit and, like a collected coin, may
// take the hit object out of the list at once.
class Heroine : public engine::GameObject, public CollisionListener {
 public:
  static constexpr const char* kClassName = "TestHeroine";
  // Runs inside the scan. It reads hit without a null check, so the scan must pass a live
  // collider. With removeFrom set it shortens the very list being scanned, so the scan has to cope
  // with entries moving down during the call.
  void OnCollide(Collider* hit) override {
    hits.push_back(hit->OwnerObject() ? hit->OwnerObject()->Id() : 0);
    if (!removeFrom) return;
    for (auto it = removeFrom->begin(); it != removeFrom->end(); ++it) {
      if (it->get() == hit->OwnerObject()) {
        hit->Enable(false);
        removeFrom->erase(it);
        // Leaving at once is required: erase has just invalidated the iterator.
        break;
      }
    }
  }
  std::vector<engine::ObjectId> hits;
  // Null means hits are only recorded and the list stays as it is. Otherwise it points to a list
  // owned by the test, which must outlive the scans.
  std::vector<engine::Handle<Pickup>>* removeFrom = nullptr;
  engine::Handle<SphereCollider> collider;
};

// Position and Enable alone are not enough for a hit: the closing Tick carries the object's
// position into the collider's centre, and so has to come after SetLocalTranslation.
engine::Handle<Pickup> MakePickup(double x, double y, double radius = 0.5) {
  auto p = engine::SpawnNew<Pickup>();
  p->SetLocalTranslation({x, y, 0});
  p->collider = AddSphereCollider(p.get());
  p->collider->radius = radius;
  p->collider->objType = COIN;
  p->collider->Enable(true);
  p->collider->Tick();
  return p;
}

// The radius is fixed at 0.5, so against a pickup of default radius she touches up to a centre
// distance of exactly 1.
engine::Handle<Heroine> MakeHeroine(double x, double y) {
  auto h = engine::SpawnNew<Heroine>();
  h->SetLocalTranslation({x, y, 0});
  h->collider = AddSphereCollider(h.get());
  h->collider->radius = 0.5;
  h->collider->objType = ACTOR;
  h->collider->Enable(true);
  h->collider->Tick();
  return h;
}

// Plain shapes for the primitive tests: centres set directly, never ticked.
struct Circle {
  Circle(double x, double y, double r) {
    c.center = {x, y};
    c.radius = r;
  }
  // Lets a temporary Circle be passed where the primitives expect a collider. The collider inside
  // stays disabled, which does not matter there: the primitives compare shapes and ignore the
  // enabled flag.
  operator const SphereCollider&() const { return c; }
  SphereCollider c;
};

struct Box {
  // hx and hy are half sizes, measured from the centre: Box(1, 0.5, 1, 0.5) covers x 0 to 2 and y
  // 0 to 1.
  Box(double cx, double cy, double hx, double hy) {
    b.center = {cx, cy};
    b.size = {hx, hy};
  }
  operator const BoxCollider&() const { return b; }
  BoxCollider b;
};

}  // namespace

TEST_F(CollisionTest, ColliderDefaultsAreDisabledCirclesAndHalfUnitBoxes) {
  SphereCollider s;
  BoxCollider b;
  EXPECT_EQ(s.colliderType, 0);
  EXPECT_EQ(s.radius, 1);
  EXPECT_FALSE(s.IsEnable());
  EXPECT_EQ(s.objType, PLATFORM);
  EXPECT_EQ(b.colliderType, 1);
  EXPECT_EQ(b.size, (engine::Vec2{0.5, 0.5}));
  EXPECT_FALSE(b.IsEnable());
  EXPECT_EQ(static_cast<int>(COIN_SET), 6);
}

// Neither a move nor a new offset shows in the centre until the next Tick. Then x is 10 - 0.5 =
// 9.5 and y is 4 + 1 = 5, while the object's z of 7 plays no part.
TEST_F(CollisionTest, CentreFollowsTheObjectPlusOffsetOnTick) {
  auto h = MakeHeroine(2, 3);
  h->collider->offset = {-0.5, 1};
  h->SetLocalTranslation({10, 4, 7});
  EXPECT_EQ(h->collider->center, (engine::Vec2{2, 3}));  // as last ticked
  h->collider->Tick();
  EXPECT_EQ(h->collider->center, (engine::Vec2{9.5, 5}));
}

struct CircleCase {
  double dx, dy;
  bool hit;
};
class CircleCircle : public CollisionTest, public ::testing::WithParamInterface<CircleCase> {};

// Two radii of 0.5 reach a distance of 1, and the limit itself is a hit: 1 touches, 1.0001 does
// not.
TEST_P(CircleCircle, TouchingCounts) {
  const CircleCase c = GetParam();
  EXPECT_EQ(CollisionManager::SphereAndSphereCollideTest(Circle(0, 0, 0.5), Circle(c.dx, c.dy, 0.5)), c.hit);
}

INSTANTIATE_TEST_SUITE_P(Cases, CircleCircle,
                         ::testing::Values(CircleCase{1, 0, true}, CircleCase{1.0001, 0, false}, CircleCase{0, -1, true},
                                           CircleCase{0.75, 0.5, true},  // 0.8125 <= 1
                                           CircleCase{0.75, 0.75, false},  // 1.125 > 1
                                           CircleCase{0, 0, true}));

// x and y are the circle's centre, and sq is the expected squared distance from it to the nearest
// point of the box, 0 when inside. With a radius of 0.5, a hit needs sq of at most 0.25.
struct BoxCase {
  double x, y;
  double sq;
  bool hit;
};
class CircleBox : public CollisionTest, public ::testing::WithParamInterface<BoxCase> {};

// Box from (0, 0) to (2, 1): centre (1, 0.5), half size (1, 0.5).
TEST_P(CircleBox, SquaredDistanceAndTouching) {
  const BoxCase c = GetParam();
  const Box box(1, 0.5, 1, 0.5);
  EXPECT_DOUBLE_EQ(CollisionManager::SqDistancePointToAABB({c.x, c.y}, box), c.sq);
  EXPECT_EQ(CollisionManager::SphereIntersectBox(box, Circle(c.x, c.y, 0.5)), c.hit);
}

// The corner rows show that both axes count together: at (-0.4, -0.4) each gap is below the
// radius, yet 0.16 + 0.16 = 0.32 exceeds 0.25 and misses.
INSTANTIATE_TEST_SUITE_P(Cases, CircleBox,
                         ::testing::Values(BoxCase{-0.5, 0.5, 0.25, true},     // level with it, touching the left edge
                                           BoxCase{-0.5, 0.25, 0.25, true},
                                           BoxCase{-0.4, -0.4, 0.32, false},   // off the lower left corner
                                           BoxCase{-0.25, -0.25, 0.125, true},
                                           BoxCase{1, 0.5, 0, true},           // inside
                                           BoxCase{2.5, 1.5, 0.5, false},      // off the upper right corner
                                           BoxCase{1.5, 1.5, 0.25, true},      // touching the top
                                           BoxCase{3, 0.5, 1, false}));

// Pickups at x 0.5 and -1 are in reach and x 5 is not. The disabled one would overlap if it
// counted, and an empty handle or an object without a collider must be passed over without a
// crash. Hits arrive in list order.
TEST_F(CollisionTest, ScanReportsEveryHitOfCirclesAndBoxesAndSkipsTheRest) {
  auto h = MakeHeroine(0, 0);
  std::vector<engine::Handle<Pickup>> list = {MakePickup(0.5, 0), MakePickup(5, 0), MakePickup(-1, 0)};
  auto disabled = MakePickup(0, 0.5);
  disabled->collider->Enable(false);
  list.push_back(disabled);
  list.push_back({});                      // an empty place
  auto bare = engine::SpawnNew<Pickup>();  // no collider
  list.push_back(bare);

  CollisionManager::CheckCollision(h->collider, list);
  ASSERT_EQ(h->hits.size(), 2u);
  EXPECT_EQ(h->hits[0], list[0]->Id());
  EXPECT_EQ(h->hits[1], list[2]->Id());

  auto b = engine::SpawnNew<Block>();
  b->SetLocalTranslation({1, 0, 0});
  b->collider = AddBoxCollider(b.get());
  b->collider->size = {0.5, 0.5};
  b->collider->offset = {0.5, 0};  // box from x 1 to 2: touching the heroine's circle at x 0.5
  b->collider->Enable(true);
  b->collider->Tick();
  std::vector<engine::Handle<Block>> blocks = {b};
  h->hits.clear();
  CollisionManager::CheckCollision(h->collider, blocks);
  ASSERT_EQ(h->hits.size(), 0u);
  h->SetLocalTranslation({0.5, 0, 0});
  // Without this Tick her centre would still be at x 0, a full 1 from the box, and the second scan
  // would miss as the first did. From x 0.5 the gap is 0.5, just her radius.
  h->collider->Tick();
  CollisionManager::CheckCollision(h->collider, blocks);
  EXPECT_EQ(h->hits.size(), 1u);
}

TEST_F(CollisionTest, TwoCoinsUnderTheHeroineTheSecondIsTakenOnTheNextFrame) {
  auto h = MakeHeroine(0, 0);
  std::vector<engine::Handle<Pickup>> coins = {MakePickup(0, 0), MakePickup(0.25, 0), MakePickup(9, 0)};
  // The ids are read before scanning, because removal shifts the entries and coins[0] then names
  // another pickup.
  const engine::ObjectId first = coins[0]->Id(), second = coins[1]->Id();
  h->removeFrom = &coins;

  CollisionManager::CheckCollision(h->collider, coins);
  ASSERT_EQ(h->hits, (std::vector<engine::ObjectId>{first}));
  ASSERT_EQ(coins.size(), 2u);  // the second closed up into the first place, untested

  // The scan starts again from the front, where the coin at x 0.25 now stands, so the skipped coin
  // is late by one call and not lost.
  CollisionManager::CheckCollision(h->collider, coins);
  EXPECT_EQ(h->hits, (std::vector<engine::ObjectId>{first, second}));
  EXPECT_EQ(coins.size(), 1u);
}

TEST_F(CollisionTest, ADestroyedColliderIsNeverHitAgainWhileItsObjectStaysListed) {
  auto h = MakeHeroine(0, 0);
  std::vector<engine::Handle<Pickup>> list = {MakePickup(0, 0)};
  engine::DestroyObject(list[0]->collider);
  CollisionManager::CheckCollision(h->collider, list);
  EXPECT_TRUE(h->hits.empty());
  // Destroying the object takes its collider with it.
  auto p = MakePickup(0, 0);
  // A copy of the handle is needed, since the field inside p cannot be read once p is destroyed.
  engine::Handle<SphereCollider> c = p->collider;
  engine::DestroyObject(p);
  EXPECT_FALSE(c);
}
