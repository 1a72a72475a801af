// The game binary's headless run along the road of a player: the main menu,
// the play-mode screen, the daily challenge's pop-up and the start items,
// a run lost without input, the objective screen, a tap to the result
// screen and its main-menu button back to the lobby.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(RunRoad, FromTheMainMenuToALostRunsResultAndBack) {
  hvtest::TempDir d;
  const std::string record = d.file("record.json");
  // No rabbit, every first-sight tip seen and the gift taken: nothing holds
  // the road but its screens.
  std::ofstream(record) << R"({"teachingMode": false, "relife": 0, "hasGivenItems": true, "coinNumber": 1500,
    "ItemTipsFlag": [true, true, true, true, true, true], "ObstacleTipsFlag": [true, true, true, true, true],
    "StarTipsFlag": false})";
  const fs::path script = fs::path(HV_TESTS_DIR) / "scripts" / "road_playmode_to_result.json";
  ASSERT_TRUE(fs::exists(script)) << script;
  const std::string args = "--dt 0.03125 --seed 11 --save-dir " + d.path() + " --record " + record + " --script " +
                           script.string();
  const auto atFrame = [&](int frames) {
    auto r = hvtest::RunHeadlessGame("--frames " + std::to_string(frames) + " " + args);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return r.report;
  };
  const auto shown = [](const nlohmann::json& r, const std::string& layout) {
    for (const auto& s : r["screens"])
      if (s["layout"].get<std::string>().ends_with("/" + layout)) return true;
    return false;
  };
  // Each screen of the road in turn.
  EXPECT_TRUE(shown(atFrame(360), "ui_dailychallege_pop.vui"));
  EXPECT_TRUE(shown(atFrame(410), "ui_item_select.vui"));
  const auto run = atFrame(450);
  EXPECT_EQ(run["sceneState"], "GameScene_IngameState");
  EXPECT_EQ(run["actorState"], "Actor_RunningState");
  const auto dead = atFrame(990);
  EXPECT_EQ(dead["actorState"], "Actor_DieState");
  EXPECT_TRUE(shown(dead, "ui_objective.vui"));
  EXPECT_TRUE(dead["lastResult"].is_null()) << "nothing paid before the result screen";

  const auto result = atFrame(1090);
  ASSERT_TRUE(shown(result, "ui_settlement.vui"));
  const auto& paid = result["lastResult"];
  ASSERT_TRUE(paid.is_object()) << result.dump();
  EXPECT_EQ(paid["purseBefore"], 1500);
  EXPECT_EQ(paid["coinsPaid"], result["curScore"]);
  EXPECT_EQ(paid["purseAfter"], 1500 + paid["coinsPaid"].get<int>());
  EXPECT_EQ(result["purse"]["coinNumber"], paid["purseAfter"]);

  const auto lobby = atFrame(1200);
  EXPECT_EQ(lobby["sceneState"], "GameScene_PrepareState");
  EXPECT_TRUE(shown(lobby, "ui_main.vui"));
  EXPECT_FALSE(shown(lobby, "ui_settlement.vui"));
  EXPECT_EQ(lobby["purse"]["coinNumber"], paid["purseAfter"]) << "paid once";
}

}  // namespace
