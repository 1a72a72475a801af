// The game binary plays a classic run headless from the lobby's start key to
// a death, driven by a script of taps, and its report carries the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json RunGame(const std::string& args, int& exitCode) {
  hvtest::RunResult r = hvtest::RunHeadlessGame(args);
  exitCode = r.exitCode;
  return r.report;
}

fs::path ScriptPath(const char* name) { return fs::path(HV_TESTS_DIR) / "scripts" / name; }

TEST(RunHeadless, AScriptedClassicRunGoesFromTheStartKeyToAFallDeath) {
  hvtest::TempDir d;
  const std::string record = d.file("record.json");
  // No rabbit: the fall's window runs out and the run ends.
  std::ofstream(record) << R"({"teachingMode": false, "relife": 0})";
  const fs::path script = ScriptPath("run_classic_to_death.json");
  ASSERT_TRUE(fs::exists(script)) << script;
  const std::string args = "--frames 2000 --dt 0.03125 --seed 11 --save-dir " + d.path() + " --record " + record +
                           " --script " + script.string();
  int code = -1;
  const nlohmann::json r = RunGame(args, code);
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["sceneState"], "GameScene_IngameState");
  EXPECT_EQ(r["gameMode"], 1);
  EXPECT_EQ(r["playCount"], 1);
  EXPECT_EQ(r["actorState"], "Actor_DieState");
  EXPECT_EQ(r["run"]["dieReason"], 1);
  EXPECT_GT(r["mileage"].get<double>(), 20);
  // The objective screen holds the run after its death.
  EXPECT_EQ(r["paused"], true);
  EXPECT_FALSE(r["run"]["saveMeWindowOpen"].get<bool>());

  // The same options play the same run.
  int code2 = -1;
  const nlohmann::json again = RunGame(args, code2);
  ASSERT_EQ(code2, 0);
  EXPECT_EQ(again["mileage"], r["mileage"]);
  EXPECT_EQ(again["curScore"], r["curScore"]);
}

}  // namespace
