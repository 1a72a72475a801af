// The tuning record, the staged tables and the weighted draw, the statistics
// buckets and the shared helpers.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hv/BuildSettings.h"
#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/StatConfig.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"

namespace {

// A pickup-like entry: an object with a particle effect of its own.
class Pickup : public engine::GameObject {
 public:
  // May be a child of the pickup or sit elsewhere in the tree; DestroyObjectList has to destroy it
  // in both cases.
  engine::Handle<engine::GameObject> effect;
};

// Points the global record at info_, so a test can flip its switches directly, and leaves the
// scene null until SetMileage installs scene_. The old pointers are kept in the saved fields.
class ConfigCommonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    ResetConfig();
    savedInfo_ = g_playinfo;
    savedScene_ = g_gameScene;
    g_playinfo = &info_;
    g_gameScene = nullptr;
  }
  // The globals must be put back because info_ and scene_ die with the fixture and would leave
  // them dangling. ResetConfig also hands default values to the tests further down that read
  // Config without this fixture.
  void TearDown() override {
    g_playinfo = savedInfo_;
    g_gameScene = savedScene_;
    engine::ResetAll();
    ResetConfig();
  }

  // Puts the heroine at a distance, through the scene as the game reaches her.
  void SetMileage(double mileage) {
    // The heroine is made on the first call and reused afterwards. A destroyed one reads as an
    // empty handle, so a later call would make a new one.
    if (!scene_.actor) {
      // Only her fields are needed: no Create.
      engine::GameObject* o = engine::World::Adopt(std::make_unique<Actor>(), "Actor");
      scene_.actor = engine::Handle<Actor>(o->Ref());
    }
    scene_.actor->mileage = mileage;
    // Installing the scene here, and not in SetUp, lets a test that never calls this run with no
    // scene at all.
    g_gameScene = &scene_;
  }

  // With an effect, it is attached as a child of the pickup; without one, the effect handle stays
  // empty.
  engine::Handle<Pickup> NewPickup(bool withEffect) {
    auto h = engine::SpawnNew<Pickup>();
    if (withEffect) {
      h->effect = engine::NewEmptyObject("effect");
      h->AttachChild(h->effect.get());
    }
    return h;
  }

  PlayerInfo info_;
  GameScene scene_;
  PlayerInfo* savedInfo_ = nullptr;
  GameScene* savedScene_ = nullptr;
};

// ---------------------------------------------------------------- Roulette

TEST(RouletteTest, FirstRunningSumThatReachesTheRoll) {
  struct Case {
    double roll;
    std::vector<int> weights;
    int expected;
  };
  // Results count from 1. For a roll of 56 over {55, 45} the sums run 55, then 100, and 100 is the
  // first to reach 56, giving 2. When no sum reaches the roll the answer is 1: {50, 30, 30} ends
  // at 110, so 105 gives 3 but 111 gives 1.
  const Case cases[] = {
      {37, {80, 20}, 1},
      {80, {80, 20}, 1},  // touching the running sum counts
      {81, {80, 20}, 2},
      {100, {80, 20}, 2},
      {95, {50, 40}, 1},  // beyond a total below 100: entry 1, not the last
      {91, {50, 40}, 1},
      {90, {50, 40}, 2},
      {50, {}, 1},
      {1, {0, 100}, 2},  // a leading 0 is never drawn for rolls of 1 and up
      {55.9, {55, 45}, 1},  // the roll counts as 55
      {56, {55, 45}, 2},
      {100, {0, 0, 100, 0}, 3},
      {1, {0, 0, 100, 0}, 3},
      {100, {25, 25, 25, 25}, 4},  // the last non-zero share takes 100
      {100, {50, 50, 0}, 2},
      {26, {25, 25, 25, 25}, 2},
      {105, {50, 30, 30}, 3},  // coin-pattern rows sum past 100
      {111, {50, 30, 30}, 1},
  };
  for (const Case& c : cases) {
    // Spells the weights out for the failure message, as the vector alone would not identify the
    // case.
    std::string w;
    for (int x : c.weights) w += std::to_string(x) + " ";
    EXPECT_EQ(Roulette(c.roll, c.weights), c.expected) << "roll " << c.roll << " over {" << w << "}";
  }
}

// ---------------------------------------------------------------- Row in force

TEST_F(ConfigCommonTest, RowInForceFollowsTheHeroinesMileage) {
  const StagedTable table = {{0, {100, 0}}, {200, {50, 50}}, {500, {0, 100}}};
  struct Case {
    double mileage;
    int row;
  };
  // A row takes over exactly at its start: 199.9 is still row 0 and 200 is row 1. The last row has
  // no end, so 10000 stays on row 2.
  const Case cases[] = {{0, 0}, {199.9, 0}, {200, 1}, {499.99, 1}, {500, 2}, {10000, 2}};
  for (const Case& c : cases) {
    SetMileage(c.mileage);
    // The distance argument is not what decides the row.
    const std::vector<int>& got = Config.GetProbTableByCondition(123456, table, "test");
    // Comparing addresses shows that the result refers to the table's own list and is not a copy,
    // so the table has to outlive the reference.
    EXPECT_EQ(&got, &table[c.row].prob) << "at " << c.mileage << " m";
  }
}

// At 99.5 the first row, starting at 100, is not yet reached. The argument of 500 lies beyond both
// rows and still changes nothing. Callers may pass the empty list straight to Roulette, which then
// gives entry 1.
TEST_F(ConfigCommonTest, NoRowReachedGivesAnEmptyListAndRouletteOne) {
  const StagedTable late = {{100, {0, 100}}, {300, {0, 0, 100}}};
  SetMileage(99.5);
  const std::vector<int>& w = Config.GetProbTableByCondition(500, late, "late");
  EXPECT_TRUE(w.empty());
  EXPECT_EQ(Roulette(100, w), 1);

  SetMileage(1000);
  EXPECT_TRUE(Config.GetProbTableByCondition(0, StagedTable{}, "empty").empty());
}

TEST_F(ConfigCommonTest, MissingSceneOrHeroineCountsAsMileageZero) {
  const StagedTable table = {{0, {10, 90}}, {50, {90, 10}}};
  // With no scene the mileage counts as 0 and row 0 applies, even though the argument of 1000 is
  // past the second row's start.
  g_gameScene = nullptr;
  EXPECT_EQ(&Config.GetProbTableByCondition(1000, table, "t"), &table[0].prob);

  SetMileage(60);
  EXPECT_EQ(&Config.GetProbTableByCondition(0, table, "t"), &table[1].prob);
  // The scene stays installed here, so this checks a missing heroine apart from a missing scene.
  // Her mileage of 60 no longer counts and the row falls back from 1 to 0.
  engine::DestroyObject(scene_.actor);  // a dead handle reads as no heroine
  EXPECT_EQ(&Config.GetProbTableByCondition(1000, table, "t"), &table[0].prob);
}

// ---------------------------------------------------------------- StatConfig

TEST(StatConfigTest, LabelsOfBucketsIncludingOverlaps) {
  struct Case {
    const StatTable* table;
    const char* tableName;
    double value;
    const char* label;
  };
  // Fractions are dropped before the lookup: 10000.9 counts as 10000 and 0.99 as 0. A negative
  // mileage lands in the first bucket. Label texts do not settle the shared edges, so the cases
  // pin them: 60 reads "> 60", while 5000.5 reads "4501 - 5000" although another label starts at
  // 5000.
  const Case cases[] = {
      {&StatConfig.GemCollectStat, "Gem", 10, "> 10"},  // "7 - 10" and "> 10" both hold 10
      {&StatConfig.GemCollectStat, "Gem", 7, "7 - 10"},
      {&StatConfig.GemCollectStat, "Gem", 0, "<=0"},
      {&StatConfig.GemCollectStat, "Gem", 0.99, "<=0"},
      {&StatConfig.TeachingTimeStat, "Teaching", 45, "31 - 60"},
      {&StatConfig.TeachingTimeStat, "Teaching", 20, "16 - 30"},
      {&StatConfig.TeachingTimeStat, "Teaching", 100, "> 60"},
      {&StatConfig.TeachingTimeStat, "Teaching", 60, "> 60"},
      {&StatConfig.MileageStat, "Mileage", 10000.9, "9001 - 10000"},
      {&StatConfig.MileageStat, "Mileage", -3, "0 - 1000"},
      {&StatConfig.MileageStat, "Mileage", 1000.5, "0 - 1000"},
      {&StatConfig.MileageStat, "Mileage", 1001, "1001 - 2000"},
      {&StatConfig.MileageStat, "Mileage", 10001, "> 10000"},
      {&StatConfig.MileageStat, "Mileage", 1e9, "> 10000"},
      {&StatConfig.UseItemStat, "UseItem", 20, "20 - 50"},
      {&StatConfig.UseItemStat, "UseItem", 50, "> 50"},
      {&StatConfig.UseItemStat, "UseItem", 10, "10 - 20"},
      {&StatConfig.RetentionTimeStat, "Retention", 900, "> 900"},
      {&StatConfig.RetentionTimeStat, "Retention", 899.9, "601 - 900"},
      {&StatConfig.RetentionTimeStat, "Retention", 60.5, "<=60"},
      {&StatConfig.CollectCoinStat, "Coin", 100.99, "<=100"},
      {&StatConfig.CollectCoinStat, "Coin", 5001, "> 5000"},
      {&StatConfig.UseRabbitMileageStat, "Rabbit", 5000.5, "4501 - 5000"},
      {&StatConfig.UseRabbitMileageStat, "Rabbit", 10000, "5000 - 10000"},
      {&StatConfig.UseRabbitMileageStat, "Rabbit", 10001, "> 10000"},
  };
  for (const Case& c : cases) {
    // Comparing whole optionals makes a missing label a plain test failure; nothing is read from
    // an empty result.
    EXPECT_EQ(GetStatDescIndex(*c.table, c.value), std::optional<std::string>(c.label))
        << c.tableName << " " << c.value;
  }
}

// Tables may have holes, and callers must expect an empty result: 15 falls between the rows and 31
// beyond them. 30.7 still matches, because it counts as 30.
TEST(StatConfigTest, ValueOutsideEveryRowGivesNothing) {
  const StatTable gappy = {{0, 10, "0 - 10"}, {20, 30, "20 - 30"}};
  EXPECT_EQ(GetStatDescIndex(gappy, 15), std::nullopt);
  EXPECT_EQ(GetStatDescIndex(gappy, 30.7), std::optional<std::string>("20 - 30"));
  EXPECT_EQ(GetStatDescIndex(gappy, 31), std::nullopt);
  EXPECT_EQ(GetStatDescIndex(StatTable{}, 1), std::nullopt);
  // An open low end only counts with a high end of at least 0.
  const StatTable negative = {{-1, -1, "minus one"}};
  EXPECT_EQ(GetStatDescIndex(negative, -5), std::nullopt);
  // Here -1 is found as an ordinary value, since the row's low and high ends are both -1.
  EXPECT_EQ(GetStatDescIndex(negative, -1), std::optional<std::string>("minus one"));
}

// ---------------------------------------------------------------- Vibrate

TEST(VibrateTest, DecayingCosine) {
  // w is the angular speed, t the time passed, T the full duration and dir the starting swing. The
  // result is dir scaled by a falling exponential and by the cosine of w times t.
  struct Case {
    double w, t, T;
    engine::Vec3 dir, expected;
  };
  const double env = std::exp(-2.99573227 * 0.1 / 0.2);  // sqrt(0.05) halfway
  // Rows with w at 0 hold the cosine at 1 and so show the decay alone. With w at 10 pi and t at
  // 0.1 the angle is pi and the cosine -1. At t 0 the result is dir itself, whatever w is.
  const Case cases[] = {
      {1000, 0, 0.2, {1, 0, 0}, {1, 0, 0}},
      {0, 0.2, 0.2, {1, 0, 0}, {0.05, 0, 0}},  // 5 % at the end time
      {0, 0.2, 0.2, {0, 2, -1}, {0, 0.1, -0.05}},
      {0, 0.1, 0.2, {1, 0, 0}, {env, 0, 0}},
      {10 * engine::kPi, 0.1, 0.2, {1, 0, 0}, {-env, 0, 0}},  // half a turn: the sign flips
      {1000, 0.2, 0.2, {1, 0, 0}, {0.05 * std::cos(200.0), 0, 0}},
  };
  for (const Case& c : cases) {
    // The tolerance is needed because the decay constant is a rounded logarithm of 20, so the end
    // value is only very nearly 0.05.
    engine::Vec3 v = Vibrate(c.w, c.t, c.T, c.dir);
    EXPECT_NEAR(v.x, c.expected.x, 1e-6) << "w " << c.w << " t " << c.t;
    EXPECT_NEAR(v.y, c.expected.y, 1e-6) << "w " << c.w << " t " << c.t;
    EXPECT_NEAR(v.z, c.expected.z, 1e-6) << "w " << c.w << " t " << c.t;
  }
}

// ---------------------------------------------------------------- Sound, music, vibration

TEST_F(ConfigCommonTest, SoundEffectsFollowTheRecord) {
  info_.EnableSoundEffect = false;
  PlaySoundEffect(Config.ButtonPress);
  EXPECT_TRUE(engine::audio::SoundLog().empty());

  // The log keeps only sounds that were really played, in order. The request made while the switch
  // was off is not caught up later.
  info_.EnableSoundEffect = true;
  PlaySoundEffect(Config.ButtonPress);
  PlaySoundEffect(Config.GetSilver);
  EXPECT_EQ(engine::audio::SoundLog(),
            (std::vector<std::string>{"Resources/Sounds/ui/click.wav", "Resources/Sounds/complete.wav"}));

  // Looping effects are never played.
  EXPECT_EQ(PlaySoundEffectLoop("ui/loop.wav"), 0);
  EXPECT_EQ(engine::audio::SoundLog().size(), 2u);

  // A missing record counts as sound switched off, so the log stays at two entries.
  g_playinfo = nullptr;
  PlaySoundEffect(Config.ButtonPress);
  EXPECT_EQ(engine::audio::SoundLog().size(), 2u);
}

TEST_F(ConfigCommonTest, BackgroundMusicIsSetEvenWhenMusicIsOff) {
  struct Case {
    bool haveRecord;
    bool musicOn;
    bool playing;
  };
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    // Clears the track left by the previous case; otherwise the track check could pass without
    // PlayBGMusic having done anything.
    engine::audio::Reset();
    info_.EnableMusic = c.musicOn;
    // Playing needs both a record and its music switch. The track and its looping are set in all
    // three cases, which is what lets music start later without choosing a track again.
    g_playinfo = c.haveRecord ? &info_ : nullptr;
    PlayBGMusic(Config.timeMode.music);
    EXPECT_EQ(engine::audio::MusicTrack(), "Resources/Sounds/time_mode.mp3");
    EXPECT_TRUE(engine::audio::MusicLoops());
    EXPECT_EQ(engine::audio::MusicPlaying(), c.playing) << "record " << c.haveRecord << " music " << c.musicOn;
  }
  // Music switched on later plays the track of the current place.
  engine::audio::SetMusicPlaying(true);
  EXPECT_TRUE(engine::audio::MusicPlaying());
  EXPECT_EQ(engine::audio::MusicTrack(), "Resources/Sounds/time_mode.mp3");
}

// The count adds up over the test: 0 while off, 1 after the switch goes on, and still 1 once the
// record is missing, which counts as off.
TEST_F(ConfigCommonTest, ShakeDeviceFollowsEnableShake) {
  info_.EnableShake = false;
  ShakeDevice();
  EXPECT_EQ(engine::services::VibrateCount(), 0);
  info_.EnableShake = true;
  ShakeDevice();
  EXPECT_EQ(engine::services::VibrateCount(), 1);
  g_playinfo = nullptr;
  ShakeDevice();
  EXPECT_EQ(engine::services::VibrateCount(), 1);
}

// ---------------------------------------------------------------- Object lists

TEST_F(ConfigCommonTest, EraseItemRemovesTheFirstEntryOfThatObjectOnly) {
  auto a = NewPickup(false), b = NewPickup(false), c = NewPickup(false), absent = NewPickup(false);
  // The same object is listed twice on purpose: one call removes only the first entry, and the
  // order of the rest is kept.
  std::vector<engine::Handle<Pickup>> list = {a, b, a, c};

  EraseItem(list, a);
  EXPECT_EQ(list, (std::vector<engine::Handle<Pickup>>{b, a, c}));

  // An object not in the list, an empty handle and a null pointer must each leave the list
  // untouched.
  EraseItem(list, absent);
  EraseItem(list, engine::Handle<Pickup>{});
  EraseItem(list, static_cast<const engine::GameObject*>(nullptr));
  EXPECT_EQ(list, (std::vector<engine::Handle<Pickup>>{b, a, c}));

  // The object itself, as a handler that holds `this` passes it.
  EraseItem(list, static_cast<const engine::GameObject*>(c.get()));
  EXPECT_EQ(list, (std::vector<engine::Handle<Pickup>>{b, a}));

  // A base-class handle names the same object.
  engine::Handle<engine::GameObject> asBase = b;
  EraseItem(list, asBase);
  EXPECT_EQ(list, (std::vector<engine::Handle<Pickup>>{a}));
}

TEST_F(ConfigCommonTest, EraseItemFindsAnEntryDestroyedThisFrame) {
  // A collected pickup is often destroyed by its collision handler before its
  // manager takes it off the queue.
  auto a = NewPickup(false), b = NewPickup(false);
  std::vector<engine::Handle<Pickup>> list = {a, b};
  // The raw pointer has to be taken before the destroy, since the handle no longer gives the
  // object afterwards.
  Pickup* raw = b.get();
  engine::DestroyObject(b);
  // The handle is dead by now, and so is the entry in the list, yet the two must still match while
  // the live entry a stays.
  EraseItem(list, b);
  EXPECT_EQ(list, (std::vector<engine::Handle<Pickup>>{a}));

  // Puts the dead entry back, so the lookup by raw pointer is tried under the same conditions.
  list = {a, b};
  EraseItem(list, static_cast<const engine::GameObject*>(raw));
  EXPECT_EQ(list, (std::vector<engine::Handle<Pickup>>{a}));
}

// The list mixes a pickup with an attached effect, one with an effect outside its own tree, and
// one already destroyed, which must not disturb the others.
TEST_F(ConfigCommonTest, DestroyObjectListDestroysEntriesAndEffectsAndKeepsTheList) {
  auto owner = engine::NewEmptyObject("manager");
  auto withEffect = NewPickup(true);
  auto plain = NewPickup(false);
  auto gone = NewPickup(true);
  auto keep = NewPickup(false);  // another child of the owner, not in the list
  // An effect parked elsewhere in the tree goes too.
  auto looseEffect = engine::NewEmptyObject("loose effect");
  plain->effect = looseEffect;
  for (auto h : {withEffect, plain, gone, keep}) owner->AttachChild(h.get());
  // Copied before the destroy because gone->effect cannot be reached afterwards. The effect of
  // withEffect is copied below for the same reason.
  auto goneEffect = gone->effect;
  engine::DestroyObject(gone);

  std::vector<engine::Handle<Pickup>> list = {withEffect, plain, gone};
  const auto effect = withEffect->effect;
  DestroyObjectList(owner.get(), list);

  // The three handles remain but are dead: the function takes the objects and leaves clearing the
  // list to its caller.
  EXPECT_EQ(list.size(), 3u);
  EXPECT_FALSE(withEffect);
  EXPECT_FALSE(plain);
  EXPECT_FALSE(effect);
  EXPECT_FALSE(looseEffect);
  EXPECT_FALSE(goneEffect);
  ASSERT_TRUE(owner);
  ASSERT_TRUE(keep);
  // The owner survives and keeps just the child that was not listed, so destroyed entries have
  // also left its child list.
  std::vector<engine::GameObject*> children = owner->Children();
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0], keep.get());

  // No owner: the entries still go.
  auto orphan = NewPickup(true);
  DestroyObjectList(nullptr, std::vector<engine::Handle<Pickup>>{orphan});
  EXPECT_FALSE(orphan);
}

// ---------------------------------------------------------------- UI tree log

TEST_F(ConfigCommonTest, GetUILevelLogsTheTreeWithIndents) {
  engine::UIElement root("root");
  engine::UIElement* a = root.AddChild("a");
  a->AddChild("a1");
  root.AddChild("b");
  // Empties the log after the tree is built, so the comparison sees only the lines from
  // GetUILevel.
  engine::ClearLog();
  // A parent is logged before its children, and each level adds four dashes after the given
  // prefix: a1, two levels down, gets eight. The null element that follows logs nothing.
  GetUILevel(&root, ">");
  GetUILevel(nullptr, ">");
  EXPECT_EQ(engine::LogLines(), (std::vector<std::string>{">root", ">----a", ">--------a1", ">----b"}));
}

// ---------------------------------------------------------------- Config record

TEST_F(ConfigCommonTest, RewrittenNumbersAreReachableByName) {
  struct Case {
    const char* name;
    double* field;
  };
  // Several fields answer to two names, such as AttackCDTime and ActionCDReduce, so a write
  // through one is seen through the other. Nested fields need their dotted path: the bare
  // runningSpeed is among the unknown names below. Names are case-sensitive, and an unknown one
  // gives null, which a caller must check before writing.
  const Case cases[] = {
      {"AttackCDTime", &Config.AttackCDTime},
      {"ActionCDReduce", &Config.AttackCDTime},
      {"rolledBear", &Config.rolledBear},
      {"GoodLuck", &Config.rolledBear},
      {"flyUpSpeedFactor", &Config.flyUpSpeedFactor},
      {"FlyUpSpeed", &Config.flyUpSpeedFactor},
      {"gemExtraFactor", &Config.gemExtraFactor},
      {"GemValueInc", &Config.gemExtraFactor},
      {"speed.runningSpeed", &Config.speed.runningSpeed},
      {"RunSpeed", &Config.speed.runningSpeed},
      {"attack.lastTime", &Config.attack.lastTime},
      {"AttackDist", &Config.attack.lastTime},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfigNumberByName(c.name), c.field) << c.name;
  // Attributes that write the runner or the catalogue, and names that are not keys.
  for (const char* unknown : {"RestorePower", "BirdTime", "lastTime", "runningSpeed", "attackcdtime", ""})
    EXPECT_EQ(ConfigNumberByName(unknown), nullptr) << unknown;
}

TEST_F(ConfigCommonTest, ResetConfigRestoresEveryRewrittenValue) {
  // A first run at grade 0 writes the upgrade table's bases.
  *ConfigNumberByName("ActionCDReduce") = 2.5;
  *ConfigNumberByName("AttackDist") = 0.15 + 0.07;
  *ConfigNumberByName("RunSpeed") = 7.5;
  *ConfigNumberByName("GoodLuck") = 0.08;
  *ConfigNumberByName("FlyUpSpeed") = 0.26;
  *ConfigNumberByName("GemValueInc") = 1.75;
  // Reads two of the values through the fields themselves, proving that the writes by name reached
  // Config before the reset is tested.
  EXPECT_DOUBLE_EQ(Config.AttackCDTime, 2.5);
  EXPECT_DOUBLE_EQ(Config.speed.runningSpeed, 7.5);
  // Start-up, the sound switch and the swapped buttons rewrite others.
  Config.camera.distToActor = 2.5;
  Config.EnableSounds = false;
  Config.Language = "en";
  Config.AgentPathIndex = 7;
  Config.CD_Effect_Config[1].CDUIName = "s_action_cooling2";
  Config.HL_Effect_Config[13].HLUIName = "s_energyshort02(3)";
  // A key added at run time must vanish as well, so the reset has to replace the map's contents
  // and not merely rewrite the known entries.
  Config.PauseTipName[99] = "stray";

  ResetConfig();

  // The defaults differ from what was written above, for example 2.8 against 2.5, so a field the
  // reset passed over would show up here.
  EXPECT_DOUBLE_EQ(Config.AttackCDTime, 2.8);
  EXPECT_DOUBLE_EQ(Config.attack.lastTime, 0.15);
  EXPECT_DOUBLE_EQ(Config.speed.runningSpeed, 5);
  EXPECT_DOUBLE_EQ(Config.rolledBear, 0.2);
  EXPECT_DOUBLE_EQ(Config.flyUpSpeedFactor, 0.2);
  EXPECT_DOUBLE_EQ(Config.gemExtraFactor, 1);
  EXPECT_DOUBLE_EQ(Config.camera.distToActor, 3.5);
  EXPECT_TRUE(Config.EnableSounds);
  EXPECT_EQ(Config.Language, "cns");
  EXPECT_EQ(Config.AgentPathIndex, 32);
  EXPECT_EQ(Config.CD_Effect_Config[1].CDUIName, "s_action_cooling");
  EXPECT_EQ(Config.HL_Effect_Config[13].HLUIName, "s_energyshort(3)");
  // Uses count because indexing with 99 could itself add the key being looked for.
  EXPECT_EQ(Config.PauseTipName.count(99), 0u);
  // The pointers stay valid across a reset.
  EXPECT_EQ(ConfigNumberByName("AttackCDTime"), &Config.AttackCDTime);
}

TEST(ConfigRecordTest, ChineseShareTextsEndWithTheBuildsLinks) {
  const std::string download = std::string("\n下载地址: ") + hv::build::kDownloadLink;
  const std::string forum = std::string("\n官方贴吧: ") + hv::build::kForumLink;
  const auto& t = Config.ShareText;
  // Guards the substr below: with a shorter text the unsigned subtraction would wrap round to a
  // huge start position and substr would throw.
  ASSERT_GE(t.textCN.size(), download.size());
  EXPECT_EQ(t.textCN.substr(t.textCN.size() - download.size()), download);
  // This text carries both lines, download first and forum last, so the joined string is compared
  // as one ending.
  EXPECT_EQ(t.textBirdFlyCN.substr(t.textBirdFlyCN.size() - (download + forum).size()), download + forum);
  // The appended lines each begin with a line break, so a text without any break has none of them.
  EXPECT_EQ(t.textEN.find('\n'), std::string::npos);
}

TEST(ConfigRecordTest, TutorialRowsOutsideTheStagesReadEmpty) {
  EXPECT_DOUBLE_EQ(Config.TeachingMode[1].minHeight, 2);
  EXPECT_EQ(Config.TeachingMode[5].itemRandTable, (std::vector<int>{50, 25, 25}));
  // The stages lie below, between and above the two rows just read. Stage 4 is the gap next to row
  // 5, so a hole has to read as empty just like an index off either end, negative ones included.
  for (int stage : {-1, 0, 4, 8, 1000}) {
    const auto& row = Config.TeachingMode[stage];
    EXPECT_DOUBLE_EQ(row.minHeight, 0) << stage;
    EXPECT_EQ(row.maxTeachingModeCoinNumber, 0) << stage;
    EXPECT_TRUE(row.itemRandTable.empty()) << stage;
    // An empty draw table falls back to entry 1.
    EXPECT_EQ(Roulette(50, row.itemRandTable), 1) << stage;
  }
}

}  // namespace
