// The game binary's headless run: the report, the records it leaves, the
// start record and repeatability.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

using hvtest::RunResult;

RunResult RunGame(const std::string& args) { return hvtest::RunHeadlessGame(args); }

TEST(HeadlessRun, FirstRunOnAnEmptyFolderAndASecondRun) {
  hvtest::TempDir d;
  auto first = RunGame("--frames 10 --save-dir " + d.path());
  ASSERT_EQ(first.exitCode, 0) << first.out;
  ASSERT_TRUE(first.report.is_object()) << first.out;
  EXPECT_EQ(first.report["frames"], 10);
  EXPECT_EQ(first.report["purse"]["coinNumber"], 1200);
  EXPECT_EQ(first.report["sceneState"], "GameScene_ShowLogoState");
  EXPECT_TRUE(fs::exists(d.file("PlayerInfo.bin")));
  EXPECT_TRUE(fs::exists(d.file("GameData.plist")));

  // The second run loads what the first left: change the saved purse through
  // the store and see it come back.
  engine::storage::SetRoot(d.path(), true);
  engine::storage::SetPrivateFolder("/HoppingVelra/");
  auto saved = engine::store::LoadRecord("PlayerInfo.bin");
  ASSERT_EQ(saved.status, engine::store::LoadStatus::Loaded);
  saved.value["coinNumber"] = 4321;
  ASSERT_TRUE(engine::store::SaveRecord("PlayerInfo.bin", saved.value));
  auto second = RunGame("--frames 3 --save-dir " + d.path());
  ASSERT_EQ(second.exitCode, 0) << second.out;
  EXPECT_EQ(second.report["frames"], 3);
  EXPECT_EQ(second.report["purse"]["coinNumber"], 4321);
}

TEST(HeadlessRun, StartRecordIsLaidOverTheDefaults) {
  hvtest::TempDir d;
  std::string rec = d.file("start.json");
  std::ofstream(rec) << R"({"teachingMode": false, "diamondNumber": 5})";
  auto r = RunGame("--frames 2 --save-dir " + d.path() + " --record " + rec);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.report["teachingMode"], false);
  EXPECT_EQ(r.report["purse"]["diamondNumber"], 5);
  EXPECT_EQ(r.report["purse"]["coinNumber"], 1200);
}

TEST(HeadlessRun, SameOptionsSameReport) {
  hvtest::TempDir a, b;
  auto one = RunGame("--frames 30 --seed 5 --save-dir " + a.path());
  auto two = RunGame("--frames 30 --seed 5 --save-dir " + b.path());
  ASSERT_EQ(one.exitCode, 0);
  ASSERT_EQ(two.exitCode, 0);
  one.report.erase("saveFolder");
  two.report.erase("saveFolder");
  EXPECT_EQ(one.report, two.report);
}

TEST(HeadlessRun, BadOptionsAndScriptsAreRefused) {
  hvtest::TempDir d;
  EXPECT_EQ(RunGame("--frames").exitCode, 2);
  EXPECT_EQ(RunGame("--bogus").exitCode, 2);
  std::string bad = d.file("bad.json");
  std::ofstream(bad) << R"({"events":[{"touch":{}}]})";
  EXPECT_EQ(RunGame("--frames 2 --save-dir " + d.path() + " --script " + bad).exitCode, 1);
  std::string good = d.file("good.json");
  std::ofstream(good) << R"({"events":[{"frame":1,"tap":{"x":100,"y":100}},{"frame":2,"keyTap":"J"},)"
                         R"({"frame":3,"lifecycle":"WillResignActive"},{"frame":4,"memoryKB":2000}]})";
  EXPECT_EQ(RunGame("--frames 6 --save-dir " + d.path() + " --script " + good).exitCode, 0);
}

}  // namespace
