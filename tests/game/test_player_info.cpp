// The player record and the version record: defaults, load, save, the
// one-time bonus, the rating prompt and what a damaged or odd file turns into.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "loop/Config.h"
#include "progress/PlayerInfo.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every successful save writes the device identity into UDID, so finding this text in a record
// shows it was saved in this test rather than put there as an older file.
constexpr const char* kIdentity = "TestPhone 7,1";

// Runs the record code against real files in a directory made for each test. The records, Config
// and the rating switch are global to the process, so they are set to known values here and put
// back afterwards. Most tests place files with Put() or WriteRaw(), load them with Reload(), and
// read the result in g_playinfo or back from disk with Stored().
class PlayerRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Records left by an earlier test go first, before the engine is reset and the storage root
    // moves to the new directory.
    DestroyPlayerRecords();
    engine::ResetAll();
    std::string tmpl = (fs::temp_directory_path() / "hv_player_info_XXXXXX").string();
    // mkdtemp replaces the six X's in the string's own buffer, so the path is only valid after
    // this call and is copied into dir_ afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    engine::storage::SetRoot(dir_.string(), true);
    engine::store::SetFailSaves(false);
    engine::services::DeviceFacts facts;
    facts.identity = kIdentity;
    engine::services::SetDevice(facts);
    savedSounds_ = Config.EnableSounds;
    savedBundle_ = Config.AppBundleID;
    savedRateApp_ = g_bRateApp;
    // Known values for the load and the rating prompt: sounds on, and a bundle id for which the
    // prompt is allowed.
    Config.EnableSounds = true;
    Config.AppBundleID = "HoppingVelraCN";
    g_bRateApp = true;
  }

  void TearDown() override {
    // Must come before the directory is removed: destroying the records waits for the store's
    // writer, so no write is still on its way when the files go.
    DestroyPlayerRecords();
    engine::store::SetFailSaves(false);
    engine::ClearCallbacks();
    Config.EnableSounds = savedSounds_;
    Config.AppBundleID = savedBundle_;
    g_bRateApp = savedRateApp_;
    std::error_code ec;
    // The overload with an error code does not throw, so a directory that cannot be removed does
    // not disturb the test's result.
    fs::remove_all(dir_, ec);
  }

  // Puts a record file in place as an earlier run of the game would have.
  static void Put(const char* file, const json& value) { ASSERT_TRUE(engine::store::SaveRecord(file, value)); }

  // Reads through the store and not from the raw file, so it sees what the next start of the game
  // would load. EXPECT is used because an ASSERT cannot leave a function that returns a value.
  static json Stored(const char* file) {
    auto r = engine::store::LoadRecord(file);
    EXPECT_EQ(r.status, engine::store::LoadStatus::Loaded) << file;
    return r.value;
  }

  // A record as this build writes it, with a few fields changed.
  static json RecordWith(const json& patch) {
    json j = PlayerInfoFields::DefaultJson();
    j["UDID"] = "earlier-device";
    j["hasPreferential"] = true;
    for (auto it = patch.begin(); it != patch.end(); ++it) {
      if (it.value().is_null()) j.erase(it.key());
      else j[it.key()] = it.value();
    }
    return j;
  }

  // Stands for a restart of the game: the records in memory are dropped and built anew from what
  // the store holds.
  void Reload() {
    DestroyPlayerRecords();
    LoadPlayerInfo();
    ASSERT_NE(g_playinfo, nullptr);
    ASSERT_NE(g_versionInfo, nullptr);
  }

  // Compares whole file contents byte for byte and returns the names that match. This finds a
  // damaged file wherever the store has moved it, without knowing its naming scheme. The flush
  // comes first so that files still being written or renamed have settled.
  std::vector<std::string> FilesHolding(const std::string& bytes) const {
    engine::store::Flush();
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (content == bytes) out.push_back(e.path().filename().string());
    }
    return out;
  }

  // Both look at the disk as the game left it once its writer is done.
  void WriteRaw(const char* file, const std::string& bytes) const {
    // Without the flush a save still queued could land after the raw bytes and replace the damage
    // the test wants to load.
    engine::store::Flush();
    std::ofstream out(dir_ / file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  fs::path dir_;
  bool savedSounds_ = true;
  std::string savedBundle_;
  bool savedRateApp_ = true;
};

// A record with every field away from its default and every kind of value.
PlayerInfoFields Unusual() {
  PlayerInfoFields p;
  p.Version = 1.7;
  p.UDID = "device-äö";
  p.hasPreferential = true;
  p.EnableShake = false;
  p.EnableDefaultButton = false;
  p.HasRateApp = true;
  p.FirstTime = false;
  p.teachingMode = false;
  p.bFirstShareWeChat = false;
  p.ObstacleTipsFlag = {true, false, true, false, true};
  p.ItemTipsFlag = {false, false, false, false, false, true};
  p.StartItemState["StarPolar"] = true;
  p.FirstUseLittleVelra = 1;
  p.unlockStarPolar = true;
  p.coinNumber = 98765;
  p.diamondNumber = 12;
  p.relife = 4;
  p.hair = "Resources/character/velra_hair_0201.vsk";
  p.buy_avatars.push_back("li_velra_hair_0201");
  p.rahmen = "rahmen2";
  p.pose = "pose5";
  p.pose_attach = "pose5_bear";
  // The same name twice on purpose: the list has to come back as stored, with nothing merged.
  p.buy_rahmen = {"rahmen2", "rahmen2"};
  p.buy_pose = {"pose5"};
  p.LevelState[4] = true;
  // A grade of 0 is kept as an entry of its own, so the map must come back with two keys and not
  // one.
  p.SkillGradeInfo = {{"RunSpeed", 3}, {"FlyCost", 0}};
  p.playCount = 17;
  p.totalMileage = 1234.5678;
  p.totalFlyMileage = 0.1;
  p.mileageRecord = 987.25;
  p.timeModeExMileageRecord = 1e-3;
  p.jump2Yet = true;
  p.dailyMileage = 6000.5;
  // The last task carries a field in its free-form part, which has to survive along with the known
  // ones.
  p.dailyTask = {{2, 60, "coin", 1, json::object()},
                 {5, 1, "cake", 0, json::object()},
                 {8, 2, "shell", 0, json{{"note", "kept"}}}};
  // Only this date is set. dailyFirstGameFlag stays empty, so one round trip covers a date that is
  // present and one that is absent.
  p.dailyTaskEndTime = engine::LocalDateTime{2031, 12, 31, 23, 59, 58};
  p.progressIndex = 3;
  // A third has no short decimal form, so it comes back equal only if all the bits of the double
  // are kept.
  p.progressNum = 1.0 / 3.0;
  p.dailyTaskFinished = false;
  p.dailyChallageDist = 2500;
  p.BonusIndex = 4;
  p.StarNum = 2;
  p.accumDistance = 1500.75;
  p.accumDestroyDandelion = 42;
  // Touches the first and the last of the 20 groups, one in a level and one in the group's own
  // flag.
  p.Achievement[0].detail[0].achieved = true;
  p.Achievement[19].active = false;
  p.extras = {{"futureCounter", 3}, {"futureTable", {{"a", json::array({1, "two", false})}}}};
  return p;
}

// ---- the record's own encoding ------------------------------------------------

TEST(PlayerRecordDefaults, AchievementGroupsAsTheGameShipsThem) {
  const auto a = DefaultAchievements();
  ASSERT_EQ(a.size(), 20u);
  // Levels per group in order, 57 in all. Group numbers count from 1, so the seven levels of group
  // 16 are found at index 15.
  const std::vector<std::size_t> levels = {5, 4, 7, 7, 3, 3, 1, 1, 1, 2, 2, 2, 2, 3, 3, 7, 1, 1, 1, 1};
  for (std::size_t g = 0; g < a.size(); ++g) {
    EXPECT_TRUE(a[g].active) << g + 1;
    EXPECT_EQ(a[g].detail.size(), levels[g]) << "group " << g + 1;
    for (const auto& l : a[g].detail) EXPECT_FALSE(l.achieved) << l.name;
  }
  EXPECT_EQ(a[2].detail[0].name, "GoinLv1");  // the shipped name, typo and all
  EXPECT_EQ(a[3].detail[6].num, 100000);
  EXPECT_EQ(a[9].detail[0].num, 0);
  EXPECT_EQ(a[9].detail[1].num, 10);
  ASSERT_EQ(a[15].detail.size(), 7u);
  // The seven levels of group 16 stand for scenes 2 to 8: index 0 gives 2 and index 6 gives 8.
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(a[15].detail[i].sceneIndex, static_cast<int>(i) + 2);
  // Two levels share one name, so a name alone does not identify a level; sceneIndex tells these
  // two apart.
  EXPECT_EQ(a[15].detail[5].name, a[15].detail[6].name);
  EXPECT_EQ(a[19].detail[0].name, "FirstAttack");
  for (std::size_t g = 0; g < a.size(); ++g) {
    // Group 16 is the only one whose levels name a scene; in the others sceneIndex has to stay
    // empty.
    if (g == 15) continue;
    for (const auto& l : a[g].detail) EXPECT_FALSE(l.sceneIndex) << l.name;
  }
}

TEST(PlayerRecordDefaults, NestedTablesAreNotShared) {
  PlayerInfoFields a, b;
  // Changes one record in a list, in a nested list and in a map, and then looks at the same places
  // in the other. A default table shared between records would show the change in both.
  a.LevelState[3] = true;
  a.Achievement[0].detail[0].achieved = true;
  a.StartItemState["DoubleItem"] = true;
  EXPECT_FALSE(b.LevelState[3]);
  EXPECT_FALSE(b.Achievement[0].detail[0].achieved);
  EXPECT_FALSE(b.StartItemState["DoubleItem"]);
  // Compared after record a was changed, so it also shows that the source of the defaults was left
  // alone.
  EXPECT_EQ(PlayerInfoFields::DefaultJson(), PlayerInfoFields{}.ToJson());
}

TEST(PlayerRecordEncoding, EveryFieldKindSurvivesTheStore) {
  const PlayerInfoFields original = Unusual();
  const json written = original.ToJson();
  // Goes through the store's byte format and not just through JSON, so a loss in either step shows
  // up in the comparisons below.
  auto decoded = engine::store::Decode(engine::store::Encode(written));
  ASSERT_TRUE(decoded);
  PlayerInfoFields back;
  back.LoadFromJson(*decoded);
  EXPECT_EQ(back.ToJson(), written);
  // EXPECT_EQ and not EXPECT_DOUBLE_EQ, which would let a value a few steps away pass.
  EXPECT_EQ(back.Version, 1.7);  // exactly, not a float's neighbour
  EXPECT_EQ(back.totalMileage, 1234.5678);
  EXPECT_EQ(back.progressNum, 1.0 / 3.0);
  EXPECT_EQ(back.dailyTask, original.dailyTask);
  EXPECT_EQ(back.dailyTaskEndTime, original.dailyTaskEndTime);
  EXPECT_FALSE(back.dailyFirstGameFlag);
  EXPECT_EQ(back.Achievement, original.Achievement);
  EXPECT_EQ(back.SkillGradeInfo, original.SkillGradeInfo);
  EXPECT_EQ(back.extras, original.extras);
  EXPECT_EQ(back.UDID, "device-äö");
}

TEST(PlayerRecordEncoding, EveryFieldIsWrittenAndAbsentDatesAreNot) {
  const json j = PlayerInfoFields{}.ToJson();
  for (const char* name : {"Version", "UDID", "coinNumber", "LevelState", "SkillGradeInfo", "dailyTask",
                           "StartItemState", "Achievement", "accumDestroyDandelion", "rahmen", "dailyMileage"})
    EXPECT_TRUE(j.contains(name)) << name;
  EXPECT_EQ(j["coinNumber"], 1200);
  // Before the first save there is no device identity in the record, only this placeholder.
  EXPECT_EQ(j["UDID"], MAGIC_STRING);
  // An empty date is left out instead of being written as null. The extras have no key of their
  // own either: unknown fields are written back at the top level, where they were found.
  EXPECT_FALSE(j.contains("dailyTaskEndTime"));
  EXPECT_FALSE(j.contains("dailyFirstGameFlag"));
  EXPECT_FALSE(j.contains("extras"));
}

TEST(PlayerRecordEncoding, DefaultFieldFill) {
  const json defaults = {{"n", 1}, {"t", "x"}, {"f", true}, {"list", {1, 2}}, {"map", {{"a", 1}}}};
  struct Case {
    const char* what;
    json loaded;
    json expected;
  };
  // What counts is the kind of value, not its exact type. A stored 2.5 is kept where the default
  // is 1, since both are numbers, but "1" is text and gives way to the default. Lists and maps
  // count as one kind, so a map stored where a list belongs stays at this stage; loading the field
  // itself sorts that out later. An empty text or false is a value and is not replaced.
  const Case cases[] = {
      {"missing fields get the default", json::object(), defaults},
      {"another kind gets the default",
       {{"n", "1"}, {"t", 5}, {"f", 0}, {"list", true}, {"map", nullptr}},
       defaults},
      {"a stored table stays as stored",
       {{"n", 2.5}, {"t", ""}, {"f", false}, {"list", {{"k", 9}}}, {"map", json::array()}},
       {{"n", 2.5}, {"t", ""}, {"f", false}, {"list", {{"k", 9}}}, {"map", json::array()}}},
      {"unknown fields stay", {{"extra", {1}}}, [&] {
         json e = defaults;
         e["extra"] = {1};
         return e;
       }()},
      {"not a record at all", json::array({1, 2}), defaults},
  };
  for (const Case& c : cases) EXPECT_EQ(SetDefaultField(c.loaded, defaults), c.expected) << c.what;
}

TEST(PlayerRecordEncoding, VersionText) {
  struct Case {
    double v;
    const char* text;
  };
  // The text is the shortest one that reads back as the same double: 1 has no ".0", 1.7 shows no
  // stray digits, and 0.1 + 0.2 needs all seventeen because it is not the double nearest to 0.3.
  for (const Case& c : {Case{1.7, "1.7"}, Case{1.5, "1.5"}, Case{1, "1"}, Case{1.75, "1.75"}, Case{0.1 + 0.2, "0.30000000000000004"}})
    EXPECT_EQ(FormatVersion(c.v), c.text);
}

// ---- load -------------------------------------------------------------------------

TEST_F(PlayerRecordTest, FirstStartMakesBothRecordsAndSavesThem) {
  const auto saves = engine::store::SaveCount();
  LoadPlayerInfo();
  ASSERT_NE(g_playinfo, nullptr);
  ASSERT_NE(g_versionInfo, nullptr);
  EXPECT_EQ(g_versionInfo->LastUpdateVersion, 1.7);
  EXPECT_EQ(g_playinfo->Version, 1.7);
  EXPECT_EQ(g_playinfo->UDID, kIdentity);
  EXPECT_EQ(g_playinfo->coinNumber, 1200);  // a new record gets no bonus
  EXPECT_TRUE(g_playinfo->hasPreferential);
  // One write for each of the two records.
  EXPECT_EQ(engine::store::SaveCount(), saves + 2);
  EXPECT_FALSE(IsSavePending());

  const json player = Stored(kPlayerInfoFile);
  EXPECT_EQ(player["UDID"], kIdentity);
  EXPECT_EQ(player["coinNumber"], 1200);
  EXPECT_EQ(player["Version"], 1.7);
  // Written before the forced settings of the load.
  EXPECT_EQ(player["UnlockAllCloth"], false);
  EXPECT_EQ(Stored(kGameDataFile)["LastUpdateVersion"], 1.7);
}

TEST_F(PlayerRecordTest, OlderRecordGetsTheBonusOnce) {
  Put(kGameDataFile, {{"LastUpdateVersion", 1}});
  // Removing hasPreferential leaves the bonus undecided, and with the old version this earns 1200
  // coins: 300 + 1200 = 1500. The load also raises the version and sets the flag.
  Put(kPlayerInfoFile, RecordWith({{"Version", 1.5}, {"hasPreferential", nullptr}, {"coinNumber", 300}}));
  Reload();
  EXPECT_EQ(g_playinfo->coinNumber, 1500);
  EXPECT_EQ(g_playinfo->Version, 1.7);
  EXPECT_TRUE(g_playinfo->hasPreferential);
  ASSERT_TRUE(SavePlayerInfo());

  // The second load reads the flag and the new version from the saved file. The coins must still
  // be 1500 and not 2700.
  Reload();
  EXPECT_EQ(g_playinfo->coinNumber, 1500);
}

TEST_F(PlayerRecordTest, BonusAlreadyDecidedKeepsTheOldVersion) {
  Put(kGameDataFile, {{"LastUpdateVersion", 1.7}});
  Put(kPlayerInfoFile, RecordWith({{"Version", 1.5}, {"hasPreferential", true}, {"coinNumber", 300}}));
  Reload();
  EXPECT_EQ(g_playinfo->coinNumber, 300);
  // With the bonus already decided the load leaves the whole step out, including the raising of
  // the version. A stored 1.5 therefore stays 1.5, unlike in the test above.
  EXPECT_EQ(FormatVersion(g_playinfo->Version), "1.5");
}

TEST_F(PlayerRecordTest, SavedRecordWithOldVersionRecordIsRaisedWithoutSaving) {
  struct Case {
    const char* what;
    bool versionFile;
  };
  for (const Case& c : {Case{"version record at 1", true}, Case{"no version record", false}}) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // The second case needs the version file to be absent, and the first has just put one there.
    fs::remove(dir_ / kGameDataFile, ec);
    if (c.versionFile) Put(kGameDataFile, {{"LastUpdateVersion", 1}});
    Put(kPlayerInfoFile, RecordWith({{"Version", 1.7}}));
    // Read after the files are placed, because Put() goes through the store and counts as a save
    // too.
    const auto saves = engine::store::SaveCount();
    Reload();
    EXPECT_EQ(g_versionInfo->LastUpdateVersion, 1.7);
    EXPECT_EQ(g_playinfo->Version, 1.7);
    EXPECT_EQ(g_playinfo->UDID, "earlier-device");
    // Both version numbers are raised in memory only. The load writes nothing, and the last check
    // shows that it does not create a missing version record either.
    EXPECT_EQ(engine::store::SaveCount(), saves);
    EXPECT_EQ(fs::exists(dir_ / kGameDataFile), c.versionFile);
  }
}

TEST_F(PlayerRecordTest, OutfitAndModesAreUnlockedByEveryLoad) {
  Put(kGameDataFile, {{"LastUpdateVersion", 1.7}});
  // All three are stored as false, so the true values below can only come from the load. It
  // overrides the file each time, and a stored false has no effect.
  Put(kPlayerInfoFile,
      RecordWith({{"UnlockAllCloth", false}, {"unlockedTimeMode", false}, {"unlockedRushMode", false}}));
  Reload();
  EXPECT_TRUE(g_playinfo->UnlockAllCloth);
  EXPECT_TRUE(g_playinfo->unlockedTimeMode);
  EXPECT_TRUE(g_playinfo->unlockedRushMode);
}

TEST_F(PlayerRecordTest, SoundSwitchOverridesTheStoredOptions) {
  struct Case {
    bool platformSounds, stored;
  };
  // All four combinations, to show that the result follows the switch alone: with the switch on,
  // even options stored as off come back on.
  for (const Case& c : {Case{false, true}, Case{true, false}, Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << "switch " << c.platformSounds << " stored " << c.stored);
    Put(kGameDataFile, {{"LastUpdateVersion", 1.7}});
    Put(kPlayerInfoFile, RecordWith({{"EnableSoundEffect", c.stored}, {"EnableMusic", c.stored}}));
    engine::audio::SetMusic("Resources/Sounds/music/lobby.mp3", true);
    // The music begins in the opposite of the expected state, so the load has to change it in
    // every case and cannot pass by leaving it alone.
    engine::audio::SetMusicPlaying(!c.platformSounds);
    Config.EnableSounds = c.platformSounds;
    Reload();
    EXPECT_EQ(g_playinfo->EnableSoundEffect, c.platformSounds);
    EXPECT_EQ(g_playinfo->EnableMusic, c.platformSounds);
    EXPECT_EQ(engine::audio::MusicPlaying(), c.platformSounds);
  }
}

TEST_F(PlayerRecordTest, FullRoundTripThroughTheFiles) {
  LoadPlayerInfo();
  // Assigning through the base class replaces just the stored fields and leaves the rest of the
  // live PlayerInfo object as it is.
  static_cast<PlayerInfoFields&>(*g_playinfo) = Unusual();
  ASSERT_TRUE(SavePlayerInfo());
  Reload();
  // The file cannot come back exactly as Unusual(): the save puts in the device identity, and the
  // load turns on the outfit and mode unlocks. Everything else has to match.
  PlayerInfoFields expected = Unusual();
  expected.UDID = kIdentity;  // rewritten by every save
  expected.UnlockAllCloth = expected.unlockedTimeMode = expected.unlockedRushMode = true;
  EXPECT_EQ(g_playinfo->ToJson(), expected.ToJson());
}

TEST_F(PlayerRecordTest, UnknownFieldsAreWrittenBack) {
  Put(kGameDataFile, {{"LastUpdateVersion", 1.7}, {"channelNote", "x"}});
  Put(kPlayerInfoFile, RecordWith({{"newCurrency", 77}, {"futureList", {1, 2, 3}}}));
  Reload();
  // A known field is changed as well, so the check further down shows that the file was really
  // rewritten and the unknown fields went through a save instead of just lying in the old file.
  g_playinfo->coinNumber = 5;
  ASSERT_TRUE(SavePlayerInfo());
  const json player = Stored(kPlayerInfoFile);
  EXPECT_EQ(player["newCurrency"], 77);
  EXPECT_EQ(player["futureList"], json({1, 2, 3}));
  EXPECT_EQ(player["coinNumber"], 5);
  EXPECT_EQ(Stored(kGameDataFile)["channelNote"], "x");
}

TEST_F(PlayerRecordTest, StoredAchievementsAreNotExtended) {
  // Two groups instead of twenty, and two levels in a group that ships with five. Stored lists are
  // taken as they are and not filled up from the defaults.
  json groups = json::array();
  groups.push_back({{"active", true},
                    {"detail", {{{"name", "RunLv1"}, {"num", 500}, {"achieved", true}},
                                {{"name", "RunLv2"}, {"num", 1000}, {"achieved", false}}}}});
  groups.push_back({{"active", false}, {"detail", json::array()}});
  Put(kGameDataFile, {{"LastUpdateVersion", 1.7}});
  Put(kPlayerInfoFile, RecordWith({{"Achievement", groups}}));
  Reload();
  ASSERT_EQ(g_playinfo->Achievement.size(), 2u);
  ASSERT_EQ(g_playinfo->Achievement[0].detail.size(), 2u);
  EXPECT_TRUE(g_playinfo->Achievement[0].detail[0].achieved);
  // Group numbers count from 1. With two groups stored, 3 and 20 lie past the end and 0 before the
  // start; each gives a null pointer, which a caller has to expect even for a group the game
  // ships.
  EXPECT_EQ(g_playinfo->GetAchievementGroup(3), nullptr);
  EXPECT_EQ(g_playinfo->GetAchievementGroup(20), nullptr);
  EXPECT_EQ(g_playinfo->GetAchievementGroup(0), nullptr);
  ASSERT_TRUE(SavePlayerInfo());
  const json stored = Stored(kPlayerInfoFile)["Achievement"];
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0]["detail"].size(), 2u);
}

// A file from another build, a bug or a hand edit: every odd value ends in a
// record the game can read safely, and the record stays stable when saved.
TEST_F(PlayerRecordTest, WrongShapesEndInASafeRecord) {
  const PlayerInfoFields d;
  // The patch goes over an otherwise sound record, and check looks at what the load made of it.
  // The cases show three ways out: a single value falls back to its default, an entry in a list or
  // map read by position or name stays with a neutral value, and a broken entry in a plain list is
  // dropped.
  struct Case {
    const char* what;
    json patch;
    std::function<void(const PlayerInfo&)> check;
  };
  const Case cases[] = {
      {"counts of the wrong kind", {{"coinNumber", "lots"}, {"diamondNumber", true}, {"relife", 2.5}},
       [](const PlayerInfo& p) {
         // Text, a flag and a fraction are all refused for a count, and each field gets its own
         // default rather than a common zero. The 2.5 is not rounded either.
         EXPECT_EQ(p.coinNumber, 1200);
         EXPECT_EQ(p.diamondNumber, 0);
         EXPECT_EQ(p.relife, 1);
       }},
      {"a count past the whole numbers", {{"shield", 1e12}, {"playCount", -4.0}},
       [](const PlayerInfo& p) {
         // 1e12 does not fit a 32-bit int and falls back to 0. -4.0 has no fraction, so it is
         // taken as the whole number -4: negative counts are not refused at load.
         EXPECT_EQ(p.shield, 0);
         EXPECT_EQ(p.playCount, -4);
       }},
      {"metres as whole numbers", {{"totalMileage", 300}, {"dailyMileage", -1}},
       [](const PlayerInfo& p) {
         // Distances are doubles, and a whole number in the file is accepted for them. Negative
         // values stay here too.
         EXPECT_EQ(p.totalMileage, 300);
         EXPECT_EQ(p.dailyMileage, -1);
       }},
      {"flags and texts of the wrong kind", {{"EnableShake", 0}, {"UDID", 5}, {"teachingMode", "no"}},
       [&](const PlayerInfo& p) {
         EXPECT_TRUE(p.EnableShake);
         EXPECT_TRUE(p.teachingMode);
       }},
      {"a short scene list", {{"LevelState", {true, false}}},
       [](const PlayerInfo& p) {
         // The list stays at two entries and is not padded to the full number of scenes.
         // IsLevelOwned therefore has to answer false for numbers beyond the end, and for 0, which
         // lies before the first scene.
         EXPECT_EQ(p.LevelState.size(), 2u);
         EXPECT_TRUE(p.IsLevelOwned(1));
         EXPECT_FALSE(p.IsLevelOwned(3));
         EXPECT_FALSE(p.IsLevelOwned(16));
         EXPECT_FALSE(p.IsLevelOwned(0));
       }},
      {"scene entries that are not flags", {{"LevelState", {true, "x", 1, nullptr, true}}},
       [](const PlayerInfo& p) { EXPECT_EQ(p.LevelState, (std::vector<bool>{true, false, false, false, true})); }},
      {"a map where the scene list belongs", {{"LevelState", {{"1", true}}}},
       [&](const PlayerInfo& p) { EXPECT_EQ(p.LevelState, d.LevelState); }},
      {"short tip lists", {{"ObstacleTipsFlag", {true}}, {"ItemTipsFlag", json::array()}},
       [](const PlayerInfo& p) {
         // FlagAt counts from 1 and gives false past the end, so the tip lists can be short or
         // empty without the reader checking their length.
         EXPECT_TRUE(PlayerInfoFields::FlagAt(p.ObstacleTipsFlag, 1));
         EXPECT_FALSE(PlayerInfoFields::FlagAt(p.ObstacleTipsFlag, 5));
         EXPECT_FALSE(PlayerInfoFields::FlagAt(p.ItemTipsFlag, 6));
       }},
      {"skill grades that no shop sells",
       {{"SkillGradeInfo",
         {{"RunSpeed", -3}, {"FlyCost", 2.5}, {"AttackCost", "2"}, {"RestorePower", 3}, {"FlyUpSpeed", 99},
          {"WeakenBat", 6.0}}}},
       [](const PlayerInfo& p) {
         // A bad grade becomes 0 but keeps its key. 2.5 and "2" are not whole numbers, -3 is below
         // the range and 99 above it, while 6.0 is accepted as 6.
         EXPECT_EQ(p.SkillGradeInfo, (std::map<std::string, int>{{"RunSpeed", 0},
                                                                {"FlyCost", 0},
                                                                {"AttackCost", 0},
                                                                {"RestorePower", 3},
                                                                {"FlyUpSpeed", 0},
                                                                {"WeakenBat", 6}}));
       }},
      {"a list where the skill map belongs", {{"SkillGradeInfo", {1, 2}}},
       [](const PlayerInfo& p) { EXPECT_TRUE(p.SkillGradeInfo.empty()); }},
      {"road points without their fields",
       {{"dailyTask",
         {{{"mileage", 2}, {"count", 60}, {"item", "coin"}, {"state", 0}},
          {{"mileage", 5}},
          "junk",
          {{"mileage", "8"}, {"count", 1}, {"item", "cake"}, {"state", 0}},
          {{"mileage", 11}, {"count", 1}, {"item", 3}, {"state", 0}},
          {{"mileage", 14.0}, {"count", 3}, {"item", "diamond"}, {"state", 1}}}}},
       [](const PlayerInfo& p) {
         // Of six entries the first and the last survive. A road point needs every field in the
         // right kind, so the others are dropped and not repaired; 14.0 passes as the whole number
         // 14.
         ASSERT_EQ(p.dailyTask.size(), 2u);
         EXPECT_EQ(p.dailyTask[0].item, "coin");
         EXPECT_EQ(p.dailyTask[1].mileage, 14);
         EXPECT_EQ(p.dailyTask[1].state, 1);
       }},
      {"dates that do not parse",
       {{"dailyTaskEndTime", "tomorrow"},
        {"dailyFirstGameFlag", {{"year", 2030}, {"month", 13}, {"day", 1}, {"hour", 0}, {"min", 0}, {"sec", 0}}}},
       [](const PlayerInfo& p) {
         // A date is taken whole or not at all: plain text and a month of 13 both leave it empty,
         // with no attempt to correct the value.
         EXPECT_FALSE(p.dailyTaskEndTime);
         EXPECT_FALSE(p.dailyFirstGameFlag);
       }},
      {"a date missing a field", {{"dailyTaskEndTime", {{"year", 2030}, {"month", 1}, {"day", 1}}}},
       [](const PlayerInfo& p) { EXPECT_FALSE(p.dailyTaskEndTime); }},
      {"a date with extra keys",
       {{"dailyTaskEndTime",
         {{"year", 2030}, {"month", 2}, {"day", 3}, {"hour", 4}, {"min", 5}, {"sec", 6}, {"isdst", false}}}},
       [](const PlayerInfo& p) {
         // Keys the date does not know are ignored, as long as the six it needs are there.
         EXPECT_EQ(p.dailyTaskEndTime, (engine::LocalDateTime{2030, 2, 3, 4, 5, 6}));
       }},
      {"broken achievement groups and levels",
       {{"Achievement",
         {"junk",
          {{"active", "yes"},
           {"detail", {{{"name", "RunLv1"}, {"num", 500}, {"achieved", "yes"}}, {{"num", 3}}, 7,
                       {{"name", "RunLv2"}, {"num", "1000"}}}}},
          {{"active", true}}}}},
       [](const PlayerInfo& p) {
         // Groups are looked up by number, so a broken one must keep its place: "junk" becomes an
         // inactive group without levels, and the group after it stays number 2. Levels are
         // treated differently, as the three that lack a name or a proper number are dropped.
         // "yes" is no flag, so the level that remains counts as not achieved.
         ASSERT_EQ(p.Achievement.size(), 3u);
         EXPECT_FALSE(p.Achievement[0].active);
         EXPECT_TRUE(p.Achievement[0].detail.empty());
         ASSERT_EQ(p.Achievement[1].detail.size(), 1u);
         EXPECT_EQ(p.Achievement[1].detail[0].name, "RunLv1");
         EXPECT_FALSE(p.Achievement[1].detail[0].achieved);
         EXPECT_FALSE(p.Achievement[2].active);
         EXPECT_TRUE(p.Achievement[2].detail.empty());
       }},
      {"achievements that are no list", {{"Achievement", "none"}},
       [](const PlayerInfo& p) { EXPECT_EQ(p.Achievement, DefaultAchievements()); }},
      {"start items and owned names of the wrong kind",
       {{"StartItemState", {{"DoubleItem", 1}, {"StarPolar", true}}}, {"buy_avatars", {"li_velra_hair_0101", 5, nullptr}}},
       [](const PlayerInfo& p) {
         // A map entry of the wrong kind keeps its key and reads as false, while list entries that
         // are not text are left out.
         EXPECT_EQ(p.StartItemState, (std::map<std::string, bool>{{"DoubleItem", false}, {"StarPolar", true}}));
         EXPECT_EQ(p.buy_avatars, std::vector<std::string>{"li_velra_hair_0101"});
       }},
      {"a whole number stored with a fraction part", {{"coinNumber", 2400.0}},
       [](const PlayerInfo& p) { EXPECT_EQ(p.coinNumber, 2400); }},
  };
  Put(kGameDataFile, {{"LastUpdateVersion", 1.7}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(kPlayerInfoFile, RecordWith(c.patch));
    Reload();
    c.check(*g_playinfo);
    // What was made of the file is what is written and read back.
    ASSERT_TRUE(SavePlayerInfo());
    // Taken after the save, because saving rewrites the UDID. Loading the saved record must give
    // the same result again, so the clean-up is finished after one pass and does not alter the
    // record bit by bit on each start.
    const json once = g_playinfo->ToJson();
    Reload();
    EXPECT_EQ(g_playinfo->ToJson(), once);
  }
}

TEST_F(PlayerRecordTest, OnlyKnownOutfitPathsAndPlainNamesAreKept) {
  const PlayerInfoFields d;
  // Two rules are tried. Hair, face and body need a .vsk path under "Resources/character/",
  // matched with case, with a file name and no "..", and otherwise get their default. The frame,
  // the pose and its attachment are plain names: a slash or ".." turns them into an empty text.
  struct Case {
    const char* field;
    json stored;
    std::string expected;
  };
  const Case cases[] = {
      {"hair", "Resources/character/velra_hair_0201.vsk", "Resources/character/velra_hair_0201.vsk"},
      {"hair", "/etc/passwd", d.hair},
      {"hair", "Resources/character/../../../home/x.vsk", d.hair},
      {"face", "Resources/character/velra_face_3001.png", d.face},
      {"face", "Resources/effect/velra_face_3001.vsk", d.face},
      {"face", "Resources/character/.vsk", d.face},
      {"body", 5, d.body},
      {"body", "resources/character/velra_cloth_0105.vsk", d.body},
      {"body", "Resources/character/velra_cloth_0105.vsk", "Resources/character/velra_cloth_0105.vsk"},
      {"rahmen", "rahmen3", "rahmen3"},
      {"rahmen", "../../save", ""},
      {"pose", "ui/pose1", ""},
      {"pose", "pose..1", ""},
      {"pose_attach", "pose3_rabbit", "pose3_rabbit"},
      {"pose_attach", "/abs/prop.vsm", ""},
  };
  Put(kGameDataFile, {{"LastUpdateVersion", 1.7}});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " = " << c.stored.dump());
    Put(kPlayerInfoFile, RecordWith({{c.field, c.stored}}));
    Reload();
    // Picks the member by its field name, so one comparison serves all six fields. A name in the
    // table without a line here leaves the pointer null, and the assert below stops before it is
    // used.
    const std::string PlayerInfoFields::*member = nullptr;
    const std::string f = c.field;
    if (f == "hair") member = &PlayerInfoFields::hair;
    if (f == "face") member = &PlayerInfoFields::face;
    if (f == "body") member = &PlayerInfoFields::body;
    if (f == "rahmen") member = &PlayerInfoFields::rahmen;
    if (f == "pose") member = &PlayerInfoFields::pose;
    if (f == "pose_attach") member = &PlayerInfoFields::pose_attach;
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(static_cast<const PlayerInfoFields&>(*g_playinfo).*member, c.expected);
  }
}

TEST_F(PlayerRecordTest, RecordThatIsNoTableIsANewRecord) {
  // The store can read both files, but neither holds a table at the top level. Each is then
  // treated as if it were absent, and the player record goes through the first-start path, as the
  // device identity in UDID shows.
  Put(kGameDataFile, json::array({1, 2}));
  Put(kPlayerInfoFile, "just text");
  Reload();
  EXPECT_EQ(g_versionInfo->LastUpdateVersion, 1.7);
  EXPECT_EQ(g_playinfo->coinNumber, 1200);
  EXPECT_EQ(g_playinfo->UDID, kIdentity);
}

// ---- play count and rating ----------------------------------------------------

TEST_F(PlayerRecordTest, PlayCountIsSavedAtOnce) {
  LoadPlayerInfo();
  g_playinfo->IncPlayCount();
  g_playinfo->IncPlayCount();
  EXPECT_EQ(g_playinfo->playCount, 2);
  // Read back from the store without a call to SavePlayerInfo() here: each increment saves by
  // itself.
  EXPECT_EQ(Stored(kPlayerInfoFile)["playCount"], 2);
}

TEST_F(PlayerRecordTest, RatingPromptConditions) {
  struct Case {
    double mileage;
    int plays;
    bool rated;
    bool rateSwitch;
    const char* bundle;
    const char* request;  // nullptr: none
  };
  // The first three rows prompt and each later row breaks one condition. The limit is 300 metres,
  // with 299.999 not rounded up; 0, 2 and 10 plays prompt while 3 do not. The bundle id is
  // compared exactly, so "ipatest" gets no prompt, and it also decides which store id is asked
  // for.
  const Case cases[] = {
      {300, 2, false, true, "HoppingVelraCN", hv::build::kRateStoreIdRelease},
      {300, 0, false, true, "HoppingVelraCN", hv::build::kRateStoreIdRelease},
      {5000.5, 10, false, true, "IPATest", hv::build::kRateStoreIdTest},
      {300, 3, false, true, "HoppingVelraCN", nullptr},
      {299, 2, false, true, "HoppingVelraCN", nullptr},
      {299.999, 2, false, true, "HoppingVelraCN", nullptr},
      {300, 2, true, true, "HoppingVelraCN", nullptr},
      {300, 2, false, false, "HoppingVelraCN", nullptr},
      {300, 2, false, true, "HoppingVelra", nullptr},
      {300, 2, false, true, "ipatest", nullptr},
  };
  LoadPlayerInfo();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mileage << " m, " << c.plays << " plays, " << c.bundle);
    // Clears the request left by the case before, which would otherwise be counted for this one.
    engine::services::Reset();
    g_playinfo->totalMileage = c.mileage;
    g_playinfo->playCount = c.plays;
    g_playinfo->HasRateApp = c.rated;
    g_bRateApp = c.rateSwitch;
    Config.AppBundleID = c.bundle;
    g_playinfo->ShowRateAppWindow();
    if (c.request) EXPECT_EQ(engine::services::RatingRequests(), std::vector<std::string>{c.request});
    else EXPECT_TRUE(engine::services::RatingRequests().empty());
  }
}

TEST_F(PlayerRecordTest, RatingResultByName) {
  struct Case {
    json args;
    bool rated;
  };
  // Results 0 and 2 count as rated. Other numbers, a text and a call without arguments leave the
  // flag off, and none of them may make the callback fail.
  const Case cases[] = {{{0}, true}, {{2}, true}, {{1}, false}, {{3}, false}, {{"x"}, false}, {json::array(), false}};
  RegisterPlayerInfoCallbacks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    std::error_code ec;
    // An empty directory makes the load below a first start, so HasRateApp begins as false and
    // does not carry over from the previous case.
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_);
    LoadPlayerInfo();
    // With 300 metres and no plays the other conditions of the prompt are met, so the last check
    // depends on HasRateApp alone.
    g_playinfo->totalMileage = 300;
    const auto saves = engine::store::SaveCount();
    ASSERT_TRUE(engine::InvokeCallback("OnAppScoreResult", c.args));
    EXPECT_EQ(g_playinfo->HasRateApp, c.rated);
    EXPECT_EQ(engine::store::SaveCount(), saves + 2);  // saved in every case
    EXPECT_EQ(Stored(kPlayerInfoFile)["HasRateApp"], c.rated);

    engine::services::Reset();
    // The reset above also drops the device facts, so the identity has to be set again before the
    // next case saves.
    engine::services::DeviceFacts facts;
    facts.identity = kIdentity;
    engine::services::SetDevice(facts);
    g_playinfo->ShowRateAppWindow();
    EXPECT_EQ(engine::services::RatingRequests().empty(), c.rated);
  }
}

TEST_F(PlayerRecordTest, RatingResultAfterShutDownIsIgnored) {
  RegisterPlayerInfoCallbacks();
  LoadPlayerInfo();
  DestroyPlayerRecords();
  EXPECT_EQ(g_playinfo, nullptr);
  EXPECT_EQ(g_versionInfo, nullptr);
  const auto saves = engine::store::SaveCount();
  // The platform can answer after the game has shut its records down. The callback is tried
  // directly and by name; by name it still returns true, because it remains registered and simply
  // finds no record to change.
  OnAppScoreResult(0);
  EXPECT_TRUE(engine::InvokeCallback("OnAppScoreResult", json::array({2})));
  // With no records there is nothing to save: the call reports failure but leaves no save pending,
  // so a later retry has nothing to do.
  EXPECT_FALSE(SavePlayerInfo());
  EXPECT_FALSE(IsSavePending());
  EXPECT_EQ(engine::store::SaveCount(), saves);
}

// ---- save failures and damaged files ---------------------------------------------

TEST_F(PlayerRecordTest, FailedSaveIsPendingUntilARetryWorks) {
  Put(kGameDataFile, {{"LastUpdateVersion", 1.7}});
  Put(kPlayerInfoFile, RecordWith({{"coinNumber", 100}}));
  Reload();
  // The log is emptied so that the failure lines counted below come from this test's saves alone.
  engine::ClearLog();

  // Here the store refuses at once, so SavePlayerInfo() itself returns false. The next test covers
  // the other kind of failure, where the store accepts the data and the disk fails later.
  engine::store::SetFailSaves(true);
  g_playinfo->coinNumber = 5000;
  EXPECT_FALSE(SavePlayerInfo());
  EXPECT_TRUE(IsSavePending());
  EXPECT_EQ(g_playinfo->UDID, "earlier-device");  // no writer, nothing touched
  EXPECT_EQ(g_playinfo->coinNumber, 5000);
  for (int frame = 0; frame < 3; ++frame) RetryPendingSave();
  EXPECT_TRUE(IsSavePending());
  int failLines = 0;
  for (const auto& line : engine::LogLines()) failLines += line.find("could not write") != std::string::npos;
  EXPECT_EQ(failLines, 1);  // logged once, not every frame
  // The file still holds the last good save; a refused one must not damage it.
  EXPECT_EQ(Stored(kPlayerInfoFile)["coinNumber"], 100);

  engine::store::SetFailSaves(false);
  RetryPendingSave();
  EXPECT_FALSE(IsSavePending());
  EXPECT_EQ(Stored(kPlayerInfoFile)["coinNumber"], 5000);

  const auto saves = engine::store::SaveCount();
  RetryPendingSave();  // nothing pending: nothing written
  EXPECT_EQ(engine::store::SaveCount(), saves);
}

// The disk refuses the write behind the frame: the answer comes back at the
// next UI tick, the save is pending (one line), retried every tick, and
// written once the disk takes it; a save still lost at shut-down is told.
TEST_F(PlayerRecordTest, AWriteTheDiskRefusesIsPendingUntilARetryIsWritten) {
  Put(kGameDataFile, {{"LastUpdateVersion", 1.7}});
  Put(kPlayerInfoFile, RecordWith({{"coinNumber", 100}}));
  Reload();
  engine::ClearLog();
  // Moves the directory away and puts a plain file under its name, so the writer can no longer
  // create anything below that path.
  const fs::path moved = dir_.string() + ".moved";
  fs::rename(dir_, moved);
  std::ofstream(dir_) << "in the way";

  g_playinfo->coinNumber = 5000;
  EXPECT_TRUE(SavePlayerInfo()) << "handed to the writer";
  EXPECT_FALSE(IsSavePending()) << "the disk has not answered yet";
  // Waits until the writer has failed. Its answer is only picked up by the next
  // RetryPendingSave(), which is why the loop alternates the two calls: each turn collects one
  // failure and hands the save over again.
  engine::store::Flush();
  for (int frame = 0; frame < 3; ++frame) {
    RetryPendingSave();
    engine::store::Flush();
  }
  EXPECT_TRUE(IsSavePending());
  int failLines = 0;
  for (const auto& line : engine::LogLines()) failLines += line.find("could not write") != std::string::npos;
  // Several attempts have failed by now, but the failure is logged when the save becomes pending
  // and not on each retry.
  EXPECT_EQ(failLines, 1);
  EXPECT_FALSE(SaveProblem().empty());

  fs::remove(dir_);
  fs::rename(moved, dir_);
  // Two retries are needed once the disk is back. The first collects the last failure and hands
  // the save over again, and the second, after the flush, learns that it was written.
  RetryPendingSave();  // asks again; the writer now succeeds
  engine::store::Flush();
  RetryPendingSave();  // and its answer comes back
  EXPECT_FALSE(IsSavePending());
  EXPECT_TRUE(engine::LogContains("the pending save is written"));
  EXPECT_EQ(Stored(kPlayerInfoFile)["coinNumber"], 5000);
  // SavesLostAtExit() tells about the last shut-down, so the records are destroyed before it is
  // asked. This is the good case, against the lost save below.
  DestroyPlayerRecords();
  EXPECT_FALSE(SavesLostAtExit());

  LoadPlayerInfo();
  fs::rename(dir_, moved);
  std::ofstream(dir_) << "in the way";
  g_playinfo->coinNumber = 6000;
  EXPECT_TRUE(SavePlayerInfo());
  DestroyPlayerRecords();  // shut-down waits for the writer and hears the failure
  EXPECT_TRUE(SavesLostAtExit());
  // The real directory goes back under its own name so that TearDown can remove it.
  fs::remove(dir_);
  fs::rename(moved, dir_);
}

TEST_F(PlayerRecordTest, FirstStartSaveThatFailsIsRetried) {
  engine::store::SetFailSaves(true);
  // The records must be usable in memory even though neither could be written, so the game can
  // start with a store that refuses saves.
  LoadPlayerInfo();
  ASSERT_NE(g_playinfo, nullptr);
  EXPECT_TRUE(IsSavePending());
  EXPECT_FALSE(fs::exists(dir_ / kPlayerInfoFile));
  engine::store::SetFailSaves(false);
  RetryPendingSave();
  EXPECT_FALSE(IsSavePending());
  EXPECT_EQ(Stored(kPlayerInfoFile)["UDID"], kIdentity);
}

TEST_F(PlayerRecordTest, DamagedFileIsKeptAndTheBackupServes) {
  LoadPlayerInfo();  // first start: written once
  g_playinfo->coinNumber = 4321;
  ASSERT_TRUE(SavePlayerInfo());
  // Without this wait the two saves could be joined, and the backup would not be the one with 4321
  // coins.
  engine::store::Flush();  // on the disk before the next, so it becomes the backup
  g_playinfo->coinNumber = 9999;
  ASSERT_TRUE(SavePlayerInfo());

  const std::string damage = "HVREC\x01 torn write";
  WriteRaw(kPlayerInfoFile, damage);
  Reload();
  // The file with 9999 coins is the one overwritten with damage, so the backup from the save
  // before it answers with 4321. One save is lost, not the whole record.
  EXPECT_EQ(g_playinfo->coinNumber, 4321);
  EXPECT_EQ(g_playinfo->UDID, kIdentity);
  ASSERT_TRUE(SavePlayerInfo());
  // The damaged bytes are still there under another name.
  auto holders = FilesHolding(damage);
  // Exactly one copy of the damaged bytes is left, and it no longer sits under the record's own
  // name, where the save above has put a good file.
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_NE(holders[0], kPlayerInfoFile);
  EXPECT_EQ(Stored(kPlayerInfoFile)["coinNumber"], 4321);
}

TEST_F(PlayerRecordTest, DamagedFileWithoutBackupIsNeverOverwritten) {
  // Only the version record is written through the store. The player record has no earlier save
  // and so no backup to fall back on.
  Put(kGameDataFile, {{"LastUpdateVersion", 1}});
  const std::string damage = "not a record at all";
  WriteRaw(kPlayerInfoFile, damage);
  Reload();  // a new record, saved at once as on a first start
  // The player starts over with the default 1200 coins. The unreadable file must survive both the
  // save made by the load and the one below, so its bytes are looked for under another name.
  EXPECT_EQ(g_playinfo->coinNumber, 1200);
  ASSERT_TRUE(SavePlayerInfo());
  auto holders = FilesHolding(damage);
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_NE(holders[0], kPlayerInfoFile);
}

}  // namespace
