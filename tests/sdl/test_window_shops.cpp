// The shops in a real window under a private Xvfb display, driven by real
// clicks (xdotool): from the main menu to the hub, a skill grade, an item
// pack and a coin pack bought (the local store answering yes), and back to
// the main menu. Each screen is checked by its own pixels against the one
// before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

#include "sdl/window_plan_fixture.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using hvtest::Box;
using hvtest::Compare;
using hvtest::Image;
using hvtest::Quote;
using hvtest::ReadAll;

std::optional<Box> Place(const std::string& file, const std::string& name, const std::string& within = {}) {
  return hvtest::LayoutPlace(file, name, within);
}

class WindowShopsTest : public hvtest::WindowPlanTest {
 protected:
  void SetUp() override { SetUpRecord(R"({"teachingMode": false, "coinNumber": 5000, "diamondNumber": 0})"); }
};

TEST_F(WindowShopsTest, RealClicksBuyInEachShopAndLeadBackToTheMainMenu) {
  ASSERT_TRUE(Place("ui_shop_skill.vui", "li_skill_birdtime"));
  plan_ << "wait 3\n";
  Shot("menu.png");
  Click("ui_main.vui", "b_button_shop", 3);
  Shot("hub.png");
  // Each shop from the hub: its screen, a row bought, and back to the hub.
  struct Visit {
    const char *hubButton, *layout, *row, *shot;
  };
  for (const Visit& v : {Visit{"b_skillshop", "ui_shop_skill.vui", "li_skill_birdtime", "skill"},
                         Visit{"b_clothshop01", "ui_shop_item.vui", "li_buttercake", "item"},
                         Visit{"b_clothshop02", "ui_shop_goldcoin.vui", "li_coin1", "gold"}}) {
    Click("ui_shop.vui", v.hubButton, 1.5);
    Shot(std::string(v.shot) + ".png");
    Click(v.layout, v.row, 0.8);
    Shot(std::string(v.shot) + "-chosen.png");
    Click(v.layout, "b_buy", 2);
    Shot(std::string(v.shot) + "-bought.png");
    Click(v.layout, "b_back", 3);
  }
  Shot("hub-again.png");
  Click("ui_shop.vui", "b_back", 3);
  Shot("menu-again.png");
  Drive("--store-answer ok");
  if (!ran_) return;

  const Image menu = Load("menu.png"), hub = Load("hub.png"), skill = Load("skill.png"),
              skillChosen = Load("skill-chosen.png"), skillBought = Load("skill-bought.png"), item = Load("item.png"),
              itemChosen = Load("item-chosen.png"), itemBought = Load("item-bought.png"), gold = Load("gold.png"),
              goldChosen = Load("gold-chosen.png"), goldBought = Load("gold-bought.png"), hubAgain = Load("hub-again.png"),
              menuAgain = Load("menu-again.png");
  const auto b = [](const std::string& file, const std::string& name, const std::string& within = {}) {
    auto box = Place(file, name, within);
    EXPECT_TRUE(box) << name;
    return box.value_or(Box{});
  };
  // Each screen draws its own elements over the one before.
  ExpectChanged(menu, hub, b("ui_shop.vui", "b_skillshop"), 0.5, "the hub's skill button");
  ExpectChanged(hub, skill, b("ui_shop_skill.vui", "li_skill_birdtime"), 0.3, "the skill row");
  ExpectChanged(hub, item, b("ui_shop_item.vui", "li_buttercake"), 0.3, "the item row");
  ExpectChanged(hub, gold, b("ui_shop_goldcoin.vui", "li_coin1"), 0.3, "the coin pack row");
  // The chosen row shows, then what was bought: the first star, and the
  // bar's new balances.
  for (const auto& [before, after, file, row] :
       {std::tuple{&skill, &skillChosen, "ui_shop_skill.vui", "li_skill_birdtime"},
        std::tuple{&item, &itemChosen, "ui_shop_item.vui", "li_buttercake"},
        std::tuple{&gold, &goldChosen, "ui_shop_goldcoin.vui", "li_coin1"}})
    ExpectChanged(*before, *after, b(file, row), 0.3, std::string("the chosen row ") + row);
  ExpectChanged(skillChosen, skillBought, b("ui_shop_skill.vui", "s_skillstar1", "li_skill_birdtime"), 0.1,
                "the first star of the bought grade");
  const Box cakes = b("ui_shop_static.vui", "n_buttercake"), coins = b("ui_shop_static.vui", "n_player_price");
  EXPECT_GT(Compare(itemChosen, itemBought, cakes).pixels, 10) << "the cakes on the bar at " << cakes;
  EXPECT_GT(Compare(goldChosen, goldBought, coins).pixels, 10) << "the coins on the bar at " << coins;
  // And the ways back: the hub, then the main menu as it was.
  const Box hubButton = b("ui_shop.vui", "b_skillshop"), play = b("ui_main.vui", "b_play");
  EXPECT_LT(Compare(hub, hubAgain, hubButton).pixels, hubButton.w() * hubButton.h() / 10);
  EXPECT_LT(Compare(menu, menuAgain, play).pixels, play.w() * play.h() / 10);
  ExpectChanged(hubAgain, menuAgain, play, 0.5, "the main menu's play button");

  const std::string stats = Statistics();
  for (const char* bought : {"\tUpgradeSkillCount\tSkill:BirdTime", "\tBuyCount\tItem:li_buttercake",
                             "\tBuyCount\tCoin:li_coin1"})
    EXPECT_NE(stats.find(bought), std::string::npos) << bought << " in\n" << stats;
}

}  // namespace
