// The game binary's headless report carries what the run display shows:
// its distance and coin numbers and the state of its buttons.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "support/game_fixture.h"

namespace {

nlohmann::json RunGame(const std::string& args, int& exitCode) {
  hvtest::RunResult r = hvtest::RunHeadlessGame(args);
  exitCode = r.exitCode;
  return r.report;
}

TEST(InGameDisplayReport, TheHeadlessReportCarriesTheRunDisplay) {
  hvtest::TempDir d;
  const std::string record = d.file("record.json");
  // A later start out of the tutorial that has seen every first-sight tip.
  std::ofstream(record) << R"({"teachingMode": false, "FirstTime": false, "forceShowStoryBoard": false,
      "StarTipsFlag": false, "ItemTipsFlag": [true, true, true, true, true, true],
      "ObstacleTipsFlag": [true, true, true, true, true], "mileageRecord": 250})";
  // Past the three logos (15 s at the logo state's 1/60 s per frame), the
  // title's start button, then the desktop key of a classic run.
  const std::string script = d.file("script.json");
  std::ofstream(script) << R"({"events": [{"frame": 960, "tap": {"element": "b_start"}},
      {"frame": 1000, "keyTap": "F"}]})";
  const std::string args = "--frames 1090 --dt 0.03125 --seed 5 --save-dir " + d.path() + " --record " + record +
                           " --script " + script;
  int code = -1;
  const nlohmann::json r = RunGame(args, code);
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(r.is_object());
  ASSERT_EQ(r["sceneState"], "GameScene_IngameState");
  const nlohmann::json& ui = r["runDisplay"];
  ASSERT_TRUE(ui.is_object()) << r.dump(1);
  EXPECT_EQ(ui["shown"], true);
  EXPECT_GT(r["mileage"].get<double>(), 5);
  EXPECT_EQ(ui["distance"], r["mileage"]);
  EXPECT_EQ(ui["coins"], r["curScore"]);
  EXPECT_EQ(ui["record"], 250);
  EXPECT_EQ(ui["jump"]["name"], "b_jump");
  EXPECT_EQ(ui["jump"]["shown"], true);
  EXPECT_EQ(ui["action"]["name"], "b_action");
  EXPECT_EQ(ui["action"]["state"], r["power"].get<double>() < 26 ? "disabled" : "default");
  EXPECT_EQ(ui["pause"]["shown"], true);
  EXPECT_EQ(ui["snap"]["shown"], false);
  EXPECT_EQ(ui["saveMe"]["b_saveme"], false);
  EXPECT_TRUE(ui["countDown"].is_null()) << "a classic run shows no count-down";
}

}  // namespace
