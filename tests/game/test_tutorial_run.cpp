// A new player's first start, played through the game binary: the script
// (tutorial_run.json beside this file) skips the logos, starts a classic run
// from the lobby and touches where the tutorial asks for it: the lesson's
// "b_next" button once each lesson's pause may be answered, the jump side
// for the jumps and the flight over the gap, the attack side at the attack
// pause. The run goes from the opening hint to the award and the free run;
// a second start on the same folder plays an ordinary run and pays nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "loop/TeachingMode.h"
#include "progress/PlayerInfo.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

using hvtest::RunResult;

RunResult RunGame(const std::string& args) { return hvtest::RunHeadlessGame(args); }

// The frames the script's run lasts: its "frames" (the game reads only its
// events), else a little past its last event.
int FramesOf(const std::string& scriptPath) {
  std::ifstream in(scriptPath);
  const nlohmann::json script = nlohmann::json::parse(in, nullptr, false);
  if (!script.is_object()) return 0;
  if (script.contains("frames") && script["frames"].is_number_integer()) return script["frames"].get<int>();
  int last = 0;
  if (script.contains("events"))
    for (const auto& e : script["events"]) last = std::max(last, e.value("frame", 0));
  return last + 20;
}

nlohmann::json SavedRecord(const std::string& folder) {
  engine::storage::SetRoot(folder, true);
  engine::storage::SetPrivateFolder("/HoppingVelra/");
  auto saved = engine::store::LoadRecord(kPlayerInfoFile);
  return saved.status == engine::store::LoadStatus::Loaded ? saved.value : nlohmann::json();
}

TEST(TutorialRun, AFirstStartPlaysTheTutorialToTheFreeRunAndASecondStartPaysNothing) {
  const std::string script = (fs::path(HV_TESTS_DIR) / "game" / "tutorial_run.json").string();
  ASSERT_TRUE(fs::exists(script)) << script;
  hvtest::TempDir d;
  const int coins = PlayerInfoFields::kDefaultCoinNumber;

  const RunResult first = RunGame("--frames " + std::to_string(FramesOf(script)) +
                                  " --dt 0.03125 --seed 7 --save-dir " + d.path() + " --script " + script);
  ASSERT_EQ(first.exitCode, 0) << first.out;
  ASSERT_TRUE(first.report.is_object()) << first.out;
  EXPECT_EQ(first.report["sceneState"], "GameScene_IngameState") << "the same run goes on";
  EXPECT_EQ(first.report["tutorial"]["stage"], TMS_START) << first.out;
  EXPECT_EQ(first.report["tutorial"]["awardPaid"], true);
  EXPECT_EQ(first.report["teachingMode"], false);
  EXPECT_EQ(first.report["purse"]["coinNumber"], coins + kTeachingAwardCoins);
  const nlohmann::json saved = SavedRecord(d.path());
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["teachingMode"], false);
  EXPECT_EQ(saved["teachingAwardPaid"], true);
  EXPECT_EQ(saved["coinNumber"], coins + kTeachingAwardCoins);

  // The second start: through the logos (a touch skips each) to the lobby,
  // where F starts a classic run; the key is ignored everywhere else.
  hvtest::TempDir s;
  const std::string again = s.file("second.json");
  {
    nlohmann::json events = nlohmann::json::array();
    // No touch after the logos: one on a screen after a death would open
    // the result screen, which pays the run's coins.
    for (int f = 0; f < 48; f += 8) events.push_back({{"frame", f}, {"tap", {{"x", 20}, {"y", 20}}}});
    for (int f = 4; f < 600; f += 8) events.push_back({{"frame", f}, {"keyTap", "F"}});
    std::ofstream(again) << nlohmann::json{{"events", events}}.dump();
  }
  const RunResult second =
      RunGame("--frames 900 --dt 0.03125 --seed 8 --save-dir " + d.path() + " --script " + again);
  ASSERT_EQ(second.exitCode, 0) << second.out;
  ASSERT_TRUE(second.report.is_object()) << second.out;
  EXPECT_EQ(second.report["sceneState"], "GameScene_IngameState");
  EXPECT_EQ(second.report["teachingMode"], false);
  EXPECT_GT(second.report["mileage"].get<double>(), 0) << "an ordinary run, not a tutorial";
  EXPECT_EQ(second.report["tutorial"]["stage"], TMS_JUMP) << "the tutorial never stepped";
  EXPECT_EQ(second.report["purse"]["coinNumber"], coins + kTeachingAwardCoins);
  EXPECT_EQ(SavedRecord(d.path())["coinNumber"], coins + kTeachingAwardCoins);
}

}  // namespace
