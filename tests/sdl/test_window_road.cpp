// The road into a run and out of it in a real window under a private Xvfb
// display, driven by real clicks (xdotool) as a new player would: from the
// main menu through the play-mode screen, the daily challenge's pop-up and
// the start items to a run that is lost, a tap from the objective screen to
// the result screen and its main-menu button. Each screen is checked by its
// own pixels against the one before it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sdl/window_plan_fixture.h"

namespace {

using hvtest::Box;
using hvtest::Compare;
using hvtest::Image;

std::optional<Box> Place(const std::string& file, const std::string& name) { return hvtest::LayoutPlace(file, name); }

class WindowRoadTest : public hvtest::WindowPlanTest {
 protected:
  // No rabbit to save her and every first-sight tip seen: the run ends by
  // itself.
  void SetUp() override {
    SetUpRecord(R"({"teachingMode": false, "relife": 0, "hasGivenItems": true,
      "ItemTipsFlag": [true, true, true, true, true, true], "ObstacleTipsFlag": [true, true, true, true, true],
      "StarTipsFlag": false})");
  }
  // A tap off every button (the objective screen takes any tap).
  void Tap() { plan_ << "click 480 625\nwait 0\n"; }
};

TEST_F(WindowRoadTest, AClickedRoadThroughALostRunLeadsBackToTheMainMenu) {
  // Each screen once it shows and has settled.
  Await("=ui_main+40", "menu.png");
  Click("ui_main.vui", "b_play", 0);
  Await("=ui_playmode+30", "playmode.png");
  Click("ui_playmode.vui", "b_start", 0);
  Await("=ui_dailychallege_pop+30", "challenge.png");
  Click("ui_dailychallege_pop.vui", "b_yes", 0);
  Await("=ui_item_select+30", "items.png");
  Click("ui_item_select.vui", "b_start", 0);
  // The bare heroine loses the run in the course's first gaps or obstacles.
  Await("=ui_objective+30", "objective.png", 120);
  Tap();
  Await("=ui_settlement+120", "result.png");  // the drop-in, then distance and coins
  Click("ui_settlement.vui", "b_ach_mainmenu", 0);
  Await("=ui_main+40", "menu-again.png");
  Drive();
  if (!ran_) return;

  const Image menu = Load("menu.png"), playmode = Load("playmode.png"), challenge = Load("challenge.png"),
              items = Load("items.png"), objective = Load("objective.png"), result = Load("result.png"),
              menuAgain = Load("menu-again.png");
  const auto b = [](const std::string& file, const std::string& name) {
    auto box = Place(file, name);
    EXPECT_TRUE(box) << name;
    return box.value_or(Box{});
  };
  // The challenge pop-up with its distance over the play-mode screen.
  ExpectChanged(playmode, challenge, b("ui_dailychallege_pop.vui", "b_yes"), 0.5, "the challenge's yes");
  ExpectChanged(playmode, challenge, b("ui_dailychallege_pop.vui", "n_distance"), 0.02, "the challenge's distance");
  // The start items: six slots and the totals.
  for (int k = 1; k <= 6; ++k) {
    const Box slot = b("ui_item_select.vui", "s_item" + std::to_string(k));
    ExpectChanged(challenge, items, slot, 0.3, "start-item slot " + std::to_string(k));
  }
  ExpectChanged(challenge, items, b("ui_item_select.vui", "n_cost_coin"), 0.05, "the coin total");
  // The result screen over the objective screen, distance and coins shown.
  for (const char* n : {"n_run_dis2", "n_player_price"}) ExpectChanged(objective, result, b("ui_settlement.vui", n), 0.05, n);
  ExpectChanged(objective, result, b("ui_settlement.vui", "b_ach_continue"), 0.5, "the result screen's continue");
  // And the main menu as it was.
  const Box play = b("ui_main.vui", "b_play");
  EXPECT_LT(Compare(menu, menuAgain, play).pixels, play.w() * play.h() / 10);
  ExpectChanged(result, menuAgain, play, 0.5, "the main menu's play button");

  // The run was paid through its result screen, once.
  const std::string stats = Statistics();
  std::size_t paid = 0;
  for (std::size_t at = stats.find("\tCollectCoinCount\t"); at != std::string::npos;
       at = stats.find("\tCollectCoinCount\t", at + 1))
    ++paid;
  EXPECT_EQ(paid, 1u) << stats;
  EXPECT_NE(stats.find("\tDC_Accept\t"), std::string::npos) << stats;
}

}  // namespace
