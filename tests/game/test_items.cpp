// Items and gems: the attempts and their rolls, the held or queued kinds
// that turn into a coin, the random item's real kind, placement, removal,
// the gem magnet and the first-sight tips.
#include <cmath>
#include <string>
#include <vector>

#include "course/ItemConfig.h"
#include "course/StarConfig.h"
#include "test_coins_fixture.h"

namespace {

// Each test fixes the mode and the runner's mileage, queues the exact rolls with Script, makes one
// attempt through AddItem or AddStar and reads what landed in the manager's queue. Removal, magnet
// and tip tests skip the rolls: LayItemAt and LayStarAt put a pickup straight into the same
// queues, and Tick or Polaring then acts on it. The rolls are used up in a fixed order, so a
// script must list every draw an attempt makes. SetUp silences the tips, so a tip test sets the
// flags itself, and for items spawns the manager again before it ticks.
class ItemTest : public hvtest::PickupTest {
 protected:
  void SetUp() override {
    PickupTest::SetUp();
    info_.ItemTipsFlag.assign(6, true);  // tips are tested on their own
    // The two flags have opposite senses: an item flag is true once its kind has been introduced,
    // while StarTipsFlag is true as long as the gem tip is still to come.
    info_.StarTipsFlag = false;
  }

  // Gives null for an empty queue and also for two or more items, so one null check in a test
  // proves that exactly one was made. The pointer is good only until the queue is cleared.
  Item* OnlyItem() {
    if (items()->itemQueue.size() != 1) return nullptr;
    return items()->itemQueue[0].get();
  }

  // An item put straight into the queue at a world point.
  Item* LayItemAt(int kind, double x, double y) {
    engine::Handle<Item> it = CreateItem(Object.Item[kind]);
    it->itemType = kind;
    // A random item (6) laid this way has 6 as its real kind too, since no random-kind roll is
    // drawn here.
    it->realItemType = kind;
    items()->itemQueue.push_back(it);
    items()->AttachChild(it.get());
    it->Move(x, y, 0);
    it->collider->Enable(true);
    return it.get();
  }

  // The gem counterpart of LayItemAt: it uses up no rolls, and the returned pointer lasts only
  // until the gem is removed.
  Star* LayStarAt(int colour, double x, double y) {
    engine::Handle<Star> s = CreateStar(Object.Star[colour]);
    s->color = colour;
    stars()->starQueue.push_back(s);
    stars()->AttachChild(s.get());
    s->Move(x, y, 0);
    s->collider->Enable(true);
    return s.get();
  }

  // Reads the stored record back instead of looking at info_, so a test can tell a flag that was
  // saved from one changed only in memory.
  static nlohmann::json SavedRecord() { return engine::store::LoadRecord(kPlayerInfoFile).value; }
};

// ---------------------------------------------------------------- attempts

TEST_F(ItemTest, ItemStandsAtItsDrawnHeightAboveThePlatformAhead) {
  runner()->mileage = 500;  // classic kinds at 400 m: {60, 0, 30, 0, 10, 0}
  const double x0 = SpawnX();
  // The arguments are left end, width and top: this one runs from x0 - 2 to x0 + 2, with the spawn
  // point in its middle.
  AddPlatform(x0 - 2, 4, 0.5);
  Script({1, 61, 50, 80});  // made; magnet; (random kind); height 3 of {30, 30, 40}
  items()->AddItem();
  // The random-kind roll is drawn even for a magnet. Leave it out of a script and the height roll
  // is taken in its place.
  EXPECT_EQ(DrawsLeft(), 0u);
  Item* it = OnlyItem();
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->itemType, 3);
  EXPECT_EQ(it->realItemType, 3);
  EXPECT_DOUBLE_EQ(it->GetWorldTranslation().x, x0);
  EXPECT_DOUBLE_EQ(it->GetWorldTranslation().y, 0.5 + 3);
  EXPECT_TRUE(it->collider->IsEnable());
  EXPECT_EQ(it->collider->objType, ITEM);
  EXPECT_DOUBLE_EQ(it->collider->radius, 0.5);
  // The collider's centre has to be at the item's world height, 0.5 + 3, which shows that it was
  // moved along with the item.
  EXPECT_DOUBLE_EQ(it->collider->center.y, 3.5);
  EXPECT_EQ(it->Parent(), items());
  EXPECT_TRUE(it->effect);
  EXPECT_EQ(it->GetFlashEffectName(), "") << "the magnet has no flash";
}

TEST_F(ItemTest, ItemOverAGapFloatsAboveZeroAndUsesTheWidenedPlatformTest) {
  runner()->mileage = 500;
  // Kind roll 1 gives a speed-up and height roll 1 gives height 1. With no platform below, that
  // height counts from zero.
  Script({1, 1, 50, 1});
  items()->AddItem();
  ASSERT_NE(OnlyItem(), nullptr);
  EXPECT_DOUBLE_EQ(OnlyItem()->GetWorldTranslation().y, 1);

  // A platform ending 0.2 before the spawn point still holds the item.
  items()->Destroy();
  const double x0 = SpawnX();
  // Runs from x0 - 4.2 to x0 - 0.2 with its top at 2. The item must stand at 2 + 1 = 3; a test
  // without the widening would see a gap and give 1.
  AddPlatform(x0 - 4.2, 4, 2);
  Script({1, 1, 50, 1});
  items()->AddItem();
  ASSERT_NE(OnlyItem(), nullptr);
  EXPECT_DOUBLE_EQ(OnlyItem()->GetWorldTranslation().y, 3);
}

TEST_F(ItemTest, ClassicItemsBelow50MetresAreMadeOnThirtyPerCentOfAttempts) {
  runner()->mileage = 10;
  Script({31});
  items()->AddItem();
  EXPECT_TRUE(items()->itemQueue.empty());
  EXPECT_EQ(DrawsLeft(), 0u) << "a refused attempt draws only its spawn roll";
  // 30 is the last roll that passes and 31 the first that is refused, so the two attempts pin the
  // bound from both sides.
  Script({30, 1, 1, 1});
  items()->AddItem();
  EXPECT_EQ(items()->itemQueue.size(), 1u);
}

struct SuppressCase {
  const char* name;
  int kind;       // rolled kind
  int heldKind;   // 0 none
  int queuedKind; // 0 none
  bool suppressed;
};

class ItemSuppressionTest : public ItemTest, public ::testing::WithParamInterface<SuppressCase> {};

TEST_P(ItemSuppressionTest, HeldOrQueuedKindBecomesACoinAttempt) {
  const SuppressCase& c = GetParam();
  runner()->mileage = 2300;  // classic kinds at 2200 m: {20, 25, 10, 5, 20, 20}
  Actor* a = runner();
  // Cleared first so that the swan counts as held only when the case asks for it.
  a->BirdItem.holding = false;
  // Kinds 1 to 5 each have their own holding flag on the runner. The random item has none, so it
  // can only be set up as queued.
  switch (c.heldKind) {
    case 1: a->SpeedUpItem.holding = true; break;
    case 2: a->GreedyItem.holding = true; break;
    case 3: a->PolarItem.holding = true; break;
    case 4: a->BirdItem.holding = true; break;
    case 5: a->WeightItem.holding = true; break;
    default: break;
  }
  if (c.queuedKind) LayItemAt(c.queuedKind, 30, 1);
  // Counted after the queued item is laid, so it is 1 in the cases that queue a kind and 0 in the
  // others.
  const std::size_t before = items()->itemQueue.size();
  // Rolls of 1 to 100 that give each kind at 2200 m.
  const int kindRoll[] = {0, 1, 21, 46, 56, 61, 81};
  // Spawn, kind, random kind; then a coin attempt's spawn, kind and height.
  Script({1, kindRoll[c.kind], 50, 1, 50, 1});
  items()->AddItem();
  if (c.suppressed) {
    EXPECT_EQ(items()->itemQueue.size(), before);
    EXPECT_EQ(coins()->coinQueue.size(), 1u) << "one coin attempt instead";
    EXPECT_EQ(DrawsLeft(), 0u);
  } else {
    // An item that is made uses only four of the six rolls: spawn, kind, random kind and height.
    // The last two stay unused, so the draws left are not checked here.
    EXPECT_EQ(items()->itemQueue.size(), before + 1);
    EXPECT_EQ(items()->itemQueue.back()->itemType, c.kind);
    EXPECT_TRUE(coins()->coinQueue.empty());
  }
}

// A kind from 1 to 5 is blocked by itself: SpeedUpFree holds 3 and queues 2, and kind 1 is still
// made. The random item is blocked by a different held kind (5) and by another queued random item,
// but not by a queued kind 2.
INSTANTIATE_TEST_SUITE_P(
    Matrix, ItemSuppressionTest,
    ::testing::Values(SuppressCase{"SpeedUpHeld", 1, 1, 0, true}, SuppressCase{"SpeedUpQueued", 1, 0, 1, true},
                      SuppressCase{"SpeedUpFree", 1, 3, 2, false}, SuppressCase{"GreedyHeld", 2, 2, 0, true},
                      SuppressCase{"MagnetQueued", 3, 0, 3, true}, SuppressCase{"SwanHeld", 4, 4, 0, true},
                      SuppressCase{"WeightQueued", 5, 0, 5, true},
                      SuppressCase{"RandomWhileAnyHeld", 6, 5, 0, true},
                      SuppressCase{"RandomWhileRandomQueued", 6, 0, 6, true},
                      SuppressCase{"RandomNotStoppedByAQueuedKind", 6, 0, 2, false},
                      SuppressCase{"RandomFree", 6, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemTest, SandglassIsMadeEvenWhenOneIsQueued) {
  scene_.gameMode = 2;
  runner()->mileage = 100;  // time-mode kinds {40, 0, 40, 0, 0, 0, 20}
  LayItemAt(7, 30, 1);
  // The weights put kind 1 on rolls 1 to 40, kind 3 on 41 to 80 and kind 7 on 81 to 100, so a roll
  // of 100 gives the sandglass.
  Script({1, 100, 50, 1});
  items()->AddItem();
  ASSERT_EQ(items()->itemQueue.size(), 2u);
  EXPECT_EQ(items()->itemQueue[1]->itemType, 7);
  EXPECT_TRUE(coins()->coinQueue.empty());
}

TEST_F(ItemTest, RandomItemKeepsTheRealKindDrawnWhenItWasMade) {
  runner()->mileage = 6900;  // every classic item is a random item
  Script({1, 50, 62, 1});    // random; its real kind 4 at grade 0 (20 each)
  items()->AddItem();
  ASSERT_NE(OnlyItem(), nullptr);
  EXPECT_EQ(OnlyItem()->itemType, 6);
  // Roll 62 falls in the fourth band of 20, 61 to 80. The kind is settled at creation and stored
  // beside the shown kind 6.
  EXPECT_EQ(OnlyItem()->realItemType, 4);
}

struct RandomKindCase {
  int mode;
  double bear;
  int roll;
  int kind;
};

class RandomKindTest : public ItemTest, public ::testing::WithParamInterface<RandomKindCase> {};

// The expected kinds fit a bear weight of 100 times rolledBear, with the rest shared evenly. In
// classic, 0.18 leaves 82 for four kinds, 20.5 each, so roll 20 is kind 1 and 21 is kind 2. In the
// timed modes, 0.2 leaves 80 for five kinds, 16 each. A roll equal to a band's upper end still
// belongs to that band.
TEST_P(RandomKindTest, WeightsFollowTheBearChanceAndTheMode) {
  const RandomKindCase& c = GetParam();
  scene_.gameMode = c.mode;
  Config.rolledBear = c.bear;
  EXPECT_EQ(ItemManager::RollRandomItemKind(c.roll), c.kind) << "roll " << c.roll;
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, RandomKindTest,
    ::testing::Values(
        // Classic at grade 0: kinds 1 to 5, 20 each.
        RandomKindCase{1, 0.2, 20, 1}, RandomKindCase{1, 0.2, 21, 2}, RandomKindCase{1, 0.2, 80, 4},
        RandomKindCase{1, 0.2, 81, 5}, RandomKindCase{1, 0.2, 100, 5},
        // Classic at grade 1 (0.18): 20.5 each, then the bear.
        RandomKindCase{1, 0.18, 20, 1}, RandomKindCase{1, 0.18, 21, 2}, RandomKindCase{1, 0.18, 41, 2},
        RandomKindCase{1, 0.18, 82, 4}, RandomKindCase{1, 0.18, 83, 5},
        // Timed modes at grade 0: 16, 16, 16, 16, bear 20, random 0, sandglass 16.
        RandomKindCase{2, 0.2, 16, 1}, RandomKindCase{2, 0.2, 64, 4}, RandomKindCase{2, 0.2, 65, 5},
        RandomKindCase{2, 0.2, 84, 5}, RandomKindCase{2, 0.2, 85, 7}, RandomKindCase{3, 0.2, 100, 7}));

TEST_F(ItemTest, SpeedUpAndMagnetMeshesFollowTheStartItems) {
  runner()->mileage = 10;  // classic kinds {60, 0, 40, ...}
  info_.StartItemState["GoldenSpeedUp"] = true;
  Script({1, 1, 50, 1});
  items()->AddItem();
  // Making the item writes the chosen mesh into the shared Object.Item table, so the choice
  // outlives the item and stays until the next one of that kind is made.
  EXPECT_EQ(Object.Item[1].res, "Resources/item/item_goldenspeed.vsm");
  ASSERT_NE(OnlyItem(), nullptr);
  auto* mesh = OnlyItem()->GetComponent<engine::StaticMesh>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->Path(), "Resources/item/item_goldenspeed.vsm");

  items()->Destroy();
  info_.StartItemState["GoldenSpeedUp"] = false;
  info_.StartItemState["StarPolar"] = true;
  // Two attempts in one script: the first four rolls make a magnet (61 is past the speed-up's 60),
  // the last four a speed-up.
  Script({1, 61, 50, 1, 1, 1, 50, 1});
  items()->AddItem();
  EXPECT_EQ(Object.Item[3].res, "Resources/item/item_goldeninhale.vsm");
  EXPECT_EQ(Object.Item[1].res, "Resources/item/item_goldenspeed.vsm") << "kept until a speed-up is made";
  items()->Destroy();
  items()->AddItem();
  EXPECT_EQ(Object.Item[1].res, "Resources/item/item_speed.vsm");
}

// ---------------------------------------------------------------- removal

TEST_F(ItemTest, PickupsLeaveOnceTheirPointOneToTheRightPassesTheLeftEdge) {
  // A pickup goes once x + 1 is less than this edge. The 1e-6 offsets put one pickup just on each
  // side, so the test does not hang on rounding at the exact bound.
  const double edge = WorldXAtScreen(0);
  // Handles are kept because they turn false when their object is destroyed, which a raw pointer
  // cannot show.
  engine::Handle<Item> stays = LayItemAt(1, edge - 1 + 1e-6, 1)->Self<Item>();
  engine::Handle<Item> goes = LayItemAt(2, edge - 1 - 1e-6, 1)->Self<Item>();
  engine::Handle<Star> gemStays = LayStarAt(1, edge - 1 + 1e-6, 1)->Self<Star>();
  engine::Handle<Star> gemGoes = LayStarAt(2, edge - 1 - 1e-6, 1)->Self<Star>();
  items()->Tick();
  stars()->Tick();
  EXPECT_TRUE(stays);
  EXPECT_FALSE(goes);
  EXPECT_TRUE(gemStays);
  EXPECT_FALSE(gemGoes);
  EXPECT_EQ(items()->itemQueue.size(), 1u);
  EXPECT_EQ(stars()->starQueue.size(), 1u);
  EXPECT_DOUBLE_EQ(stays->curRotateAngle, -100 * kDt) << "the one that stays spins";
  EXPECT_DOUBLE_EQ(gemStays->GetLocalRotation().x, -100 * kDt);
}

TEST_F(ItemTest, ClearingAndRemovingTwiceIsSafe) {
  Item* a = LayItemAt(1, 5, 1);
  LayItemAt(3, 6, 1);
  // Both handles must be taken before the clear, while the item can still be read.
  engine::Handle<Item> ah = a->Self<Item>();
  engine::Handle<engine::GameObject> fx = a->effect;
  EXPECT_TRUE(items()->IsExistInItemQueue(3));
  EXPECT_FALSE(items()->IsExistInItemQueue(2));
  items()->RemoveAllItems();
  EXPECT_TRUE(items()->itemQueue.empty());
  EXPECT_FALSE(ah);
  EXPECT_FALSE(fx) << "the idle particle goes with it";
  items()->RemoveItem(a);  // already gone: nothing happens
  items()->RemoveItem(nullptr);

  // The gem that starts dream time: the dream jump clears every gem, then
  // the gem handler removes its own gem again.
  Star* g = LayStarAt(1, 5, 1);
  LayStarAt(3, 6, 1);
  stars()->RemoveAllStars();
  EXPECT_TRUE(stars()->starQueue.empty());
  stars()->RemoveStar(g);
  stars()->RemoveStar(nullptr);
}

// ---------------------------------------------------------------- gems

struct GemCase {
  const char* name;
  int mode;
  double mileage;
  std::vector<int> draws;
  // When this is false, the attempt stops after its spawn roll, and colour and height below are
  // not read.
  bool made;
  int colour;
  int height;
};

class GemAttemptTest : public ItemTest, public ::testing::WithParamInterface<GemCase> {};

TEST_P(GemAttemptTest, RollsSpawnColourAndHeight) {
  const GemCase& c = GetParam();
  scene_.gameMode = c.mode;
  runner()->mileage = c.mileage;
  const double x0 = SpawnX();
  // The top lies below zero, so a height counted from zero instead of from the platform would
  // show: height 3 must give 2.5.
  AddPlatform(x0 - 1, 3, -0.5);
  Script(c.draws);
  stars()->AddStar();
  EXPECT_EQ(DrawsLeft(), 0u);
  if (!c.made) {
    EXPECT_TRUE(stars()->starQueue.empty());
    return;
  }
  ASSERT_EQ(stars()->starQueue.size(), 1u);
  Star* s = stars()->starQueue[0].get();
  EXPECT_EQ(s->color, c.colour);
  EXPECT_DOUBLE_EQ(s->GetWorldTranslation().x, x0);
  EXPECT_DOUBLE_EQ(s->GetWorldTranslation().y, -0.5 + c.height);
  EXPECT_EQ(s->collider->objType, STAR);
  EXPECT_TRUE(s->collider->IsEnable());
  EXPECT_EQ(s->GetFlashEffectName(), Object.Star[c.colour].effect2);
  auto* mesh = s->GetComponent<engine::StaticMesh>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->Path(), Object.Star[c.colour].res);
}

// The extreme rolls show the limits. Spawn roll 100 still makes a classic gem, roll 1 is refused
// in time mode at 20 m, and colour roll 100 gives colour 1 at 420 m, so the other colours have no
// share there.
INSTANTIATE_TEST_SUITE_P(
    Modes, GemAttemptTest,
    ::testing::Values(GemCase{"ClassicYellow", 1, 100, {100, 60, 61}, true, 2, 3},
                      GemCase{"ClassicAllRedAt400", 1, 420, {1, 100, 1}, true, 1, 1},
                      GemCase{"TimeModeNoneBelow30", 2, 20, {1}, false, 0, 0},
                      GemCase{"TimeModeBlue", 2, 40, {90, 71, 100}, true, 3, 3},
                      GemCase{"RushModeRefused", 3, 40, {91}, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemTest, GemMagnetPullsOnlyStrictlyInsideTheRange) {
  PlaceRunner(2, 1);
  runner()->PolarItem.range = 8;
  // The pull aims at the runner's mid-height. Gems laid at that height are pulled only sideways,
  // so the whole step shows up in x.
  const double ty = 1 + Config.VelraHeight * 0.5;
  Star* near = LayStarAt(1, 2 + 6, ty);
  // Exactly 8 away, equal to the range, so it must stay where it is.
  Star* far = LayStarAt(2, 2 + 8, ty);
  Star* on = LayStarAt(3, 2, ty);
  for (Star* s : {near, far, on}) s->Polaring(runner());
  const double step = Object.Item[3].xiSpeed * g_deltaTime;
  EXPECT_DOUBLE_EQ(near->GetWorldTranslation().x, 8 - step);
  EXPECT_DOUBLE_EQ(far->GetWorldTranslation().x, 10);
  EXPECT_DOUBLE_EQ(on->GetWorldTranslation().x, 2);
  // A gem already at the target has a zero-length direction. Dividing by that length would give
  // NaN, so this case must leave the position finite.
  EXPECT_TRUE(std::isfinite(on->GetWorldTranslation().y));
  EXPECT_DOUBLE_EQ(near->collider->center.x, 8 - step);
}

// ---------------------------------------------------------------- tips

TEST_F(ItemTest, FirstSightTipOfAnItemKindIsRaisedAndSavedOnce) {
  // A kind's flag is at index kind - 1, so only the magnet (3) is still new.
  info_.ItemTipsFlag = {true, true, false, true, true, true};
  // Must come after the flags are set: SetUp marked every kind as introduced, and Tick raises no
  // item tip while hasNewItem is false.
  engine::Spawn<ItemManager>(scene_.itemManager);  // hasNewItem from the record
  EXPECT_TRUE(items()->hasNewItem);
  PlaceRunner(0, 1);
  // It also stands first in the queue. If items behind her counted, the look would end here and
  // the magnet would get no tip.
  LayItemAt(1, -1, 1);  // behind her: not looked at
  // The squared distance to the runner at (0, 1) is 5 * 5 + 2 * 2 = 29, inside the reach of 7 * 7
  // = 49.
  LayItemAt(3, 5, 3);   // 25 + 4 < 49
  items()->Tick();
  EXPECT_TRUE(info_.ItemTipsFlag[2]);
  EXPECT_FALSE(items()->hasNewItem);
  const nlohmann::json saved = SavedRecord();
  ASSERT_TRUE(saved.contains("ItemTipsFlag"));
  EXPECT_EQ(saved["ItemTipsFlag"][2], true) << "saved at once";
}

TEST_F(ItemTest, OnlyTheFirstItemInReachIsLookedAt) {
  info_.ItemTipsFlag = {false, true, false, true, true, true};
  engine::Spawn<ItemManager>(scene_.itemManager);
  PlaceRunner(0, 1);
  LayItemAt(2, 4, 1);  // already introduced, and first in the queue
  LayItemAt(3, 5, 1);
  items()->Tick();
  // The scan stops at the first item in reach even when that kind needs no tip, so the magnet
  // behind it has to wait.
  EXPECT_FALSE(info_.ItemTipsFlag[2]) << "this frame looks at the first item only";
  EXPECT_FALSE(info_.ItemTipsFlag[0]);
}

struct TipGateCase {
  const char* name;
  int mode;
  bool tutorial;
  bool birdFlight;
  double distance;  // ahead of the runner, at her height
  bool raised;
};

class ItemTipGateTest : public ItemTest, public ::testing::WithParamInterface<TipGateCase> {};

TEST_P(ItemTipGateTest, TipOnlyInClassicOutsideTheTutorialAndTheSwanFlight) {
  const TipGateCase& c = GetParam();
  info_.ItemTipsFlag.assign(6, false);
  engine::Spawn<ItemManager>(scene_.itemManager);
  scene_.gameMode = c.mode;
  info_.teachingMode = c.tutorial;
  // A plain State is enough, since the gate goes by the name it is registered under.
  if (c.birdFlight) runner()->States().AddState("Actor_BirdFlyState", std::make_unique<engine::State>());
  PlaceRunner(0, 1);
  // Laid at the runner's own height, so the distance is purely horizontal: 6.9 is in reach, and
  // exactly 7 is not.
  LayItemAt(1, c.distance, 1);
  items()->Tick();
  EXPECT_EQ(info_.ItemTipsFlag[0], c.raised);
}

INSTANTIATE_TEST_SUITE_P(
    Gates, ItemTipGateTest,
    ::testing::Values(TipGateCase{"Classic", 1, false, false, 6.9, true},
                      TipGateCase{"ExactlySevenAway", 1, false, false, 7, false},
                      TipGateCase{"TimeMode", 2, false, false, 3, false},
                      TipGateCase{"RushMode", 3, false, false, 3, false},
                      TipGateCase{"Tutorial", 1, true, false, 3, false},
                      TipGateCase{"SwanFlight", 1, false, true, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemTest, RandomItemTipWaitsForAnUnintroducedKind) {
  info_.ItemTipsFlag = {true, true, true, true, true, false};
  engine::Spawn<ItemManager>(scene_.itemManager);
  // The unset sixth flag does not count: hasNewItem depends on kinds 1 to 5, and without it the
  // random item raises no tip of its own.
  EXPECT_FALSE(items()->hasNewItem);
  LayItemAt(6, 3, 1);
  items()->Tick();
  EXPECT_FALSE(info_.ItemTipsFlag[5]);
}

TEST_F(ItemTest, ShortTipListNeverRaisesATipOverAndOver) {
  info_.ItemTipsFlag = {false, false};  // a record that kept a short list
  engine::Spawn<ItemManager>(scene_.itemManager);
  // Kind 4 would need index 3, which is past the end of the two-entry list.
  LayItemAt(4, 3, 1);
  items()->Tick();
  // The second frame matters: a tip whose flag cannot be stored would otherwise be raised again on
  // every tick.
  items()->Tick();
  EXPECT_EQ(info_.ItemTipsFlag.size(), 2u) << "the stored list is kept as it is";
  EXPECT_NE(engine::store::LoadRecord(kPlayerInfoFile).status, engine::store::LoadStatus::Loaded)
      << "nothing to save: no tip was raised";
}

TEST_F(ItemTest, GemTipInEveryModeAndDuringTheSwanFlight) {
  for (int mode : {1, 2, 3}) {
    // Set again on each pass, because the tip of the pass before has cleared it.
    info_.StarTipsFlag = true;
    scene_.gameMode = mode;
    // Cleared first, as each pass registers a state under the same name.
    runner()->States().Clear();
    runner()->States().AddState("Actor_BirdFlyState", std::make_unique<engine::State>());
    stars()->Destroy();
    LayStarAt(1, 6.9, 1);
    stars()->Tick();
    EXPECT_FALSE(info_.StarTipsFlag) << "mode " << mode;
  }
  EXPECT_EQ(SavedRecord()["StarTipsFlag"], false);
  // Once shown, never again.
  stars()->Destroy();
  LayStarAt(2, 3, 1);
  stars()->Tick();
  EXPECT_FALSE(info_.StarTipsFlag);
}

TEST(ItemTables, RowsAddUpAndHaveTheirModesWidth) {
  for (const ItemConfigTable* t : {&ClassicItemConfig, &TimeModeItemConfig, &RushModeItemConfig}) {
    // The timed modes have a seventh column for the sandglass, which classic lacks.
    const std::size_t width = t == &ClassicItemConfig ? 6u : 7u;
    for (const auto& r : t->itemProbTable) {
      int sum = 0;
      for (int w : r.prob) sum += w;
      // Kinds are picked by a roll of 1 to 100 against running sums, so a row that added up to
      // less would leave the top rolls without a kind.
      EXPECT_EQ(sum, 100) << r.dist;
      EXPECT_EQ(r.prob.size(), width) << r.dist;
    }
  }
  EXPECT_EQ(ClassicItemConfig.itemProbTable.size(), 37u);
  EXPECT_EQ(ClassicItemConfig.heightProbTable.size(), 13u);
  EXPECT_EQ(ClassicStarConfig.heightProbTable.size(), 15u);
  // Addresses are compared, so the mode must lead to that very table and not to one with equal
  // contents.
  EXPECT_EQ(&ItemTablesForMode(3), &RushModeItemConfig);
  EXPECT_EQ(&StarTablesForMode(2), &TimeModeStarConfig);
}

}  // namespace
