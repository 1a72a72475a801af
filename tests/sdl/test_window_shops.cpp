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

#include <engine/ui.h>

#include "hv/BuildSettings.h"
#include "sdl/sdl_support.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using hvtest::Box;
using hvtest::Compare;
using hvtest::Image;
using hvtest::Quote;
using hvtest::ReadAll;
using hvtest::Shell;

const std::string kHere = std::string(HV_TESTS_DIR) + "/sdl";
constexpr int kW = 960, kH = 640;

// Where an element of a built layout stands (the Chinese copy, the game's
// language here): design units are window pixels in a 960 x 640 window.
// `within` names an element to look under first.
std::optional<Box> Place(const std::string& file, const std::string& name, const std::string& within = {}) {
  const fs::path p = fs::path(hv::build::kGeneratedResources) / "ui_cn" / file;
  auto root = engine::ui::ParseLayout(ReadAll(p.string()));
  if (!root) return std::nullopt;
  engine::UIElement* e = root.get();
  if (!within.empty() && !(e = e->Find(within))) return std::nullopt;
  if (!(e = e->Find(name))) return std::nullopt;
  return Box{int(e->place.x), int(e->place.y), int(e->place.x + e->size.x), int(e->place.y + e->size.y)};
}

class WindowShopsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = dir_.file("record.json");
    std::ofstream(record_) << R"({"teachingMode": false, "coinNumber": 5000, "diamondNumber": 0})";
    save_ = dir_.file("save");
    shots_ = dir_.file("shots");
    fs::create_directories(shots_);
  }
  // A click on an element's centre, then a wait for what it opens.
  void Click(const std::string& file, const std::string& name, double wait, const std::string& within = {}) {
    auto b = Place(file, name, within);
    ASSERT_TRUE(b) << name << " in " << file;
    plan_ << "click " << (b->x0 + b->x1) / 2 << " " << (b->y0 + b->y1) / 2 << "\nwait " << wait << "\n";
  }
  void Shot(const std::string& name) { plan_ << "shot " << name << "\n"; }
  Image Load(const std::string& name) const {
    Image img;
    EXPECT_TRUE(img.Load((fs::path(shots_) / name).string())) << "no picture " << name;
    if (img.w) {
      EXPECT_EQ(img.w, kW) << name;
      EXPECT_EQ(img.h, kH) << name;
      EXPECT_GT(img.MeanLuma(), 20) << name << " is black";
      EXPECT_GE(img.CommonColours(), 8) << name << " is blank";
    }
    return img;
  }
  // Most of the box changed between the two pictures.
  static void ExpectChanged(const Image& a, const Image& b, const Box& in, double share, const std::string& what) {
    const int pixels = Compare(a, b, in).pixels;
    EXPECT_GT(pixels, share * in.w() * in.h()) << what << " at " << in;
  }

  hvtest::TempDir dir_;
  std::string record_, save_, shots_;
  std::ostringstream plan_;
};

TEST_F(WindowShopsTest, RealClicksBuyInEachShopAndLeadBackToTheMainMenu) {
  const auto start = Place("ui_start.vui", "b_start");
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
  const std::string plan = dir_.file("plan.txt");
  std::ofstream(plan) << plan_.str();

  std::string startAt = start ? std::to_string((start->x0 + start->x1) / 2) + " " + std::to_string((start->y0 + start->y1) / 2)
                              : std::string("- -");
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 HV_PLAN=" + Quote(plan) + " bash " + Quote(kHere + "/with_xvfb.sh") +
                    " bash " + Quote(kHere + "/drive_game.sh") + " " + Quote(shots_) + " " + startAt + " " +
                    Quote(HV_GAME_BINARY) + " --save-dir " + Quote(save_) + " --record " + Quote(record_) +
                    " --store-answer ok";
  // The driver follows the start screens by the pictures the game saves.
  for (const char* at : {"logo+60:logo.png", "title+30:title.png", "lobby+60:lobby.png"})
    cmd += " --screenshot-at " + Quote(std::string(at).replace(std::string(at).find(':') + 1, 0, shots_ + "/"));
  const int rc = Shell(cmd + " >" + Quote(dir_.file("driver.out")) + " 2>&1");
  if (rc == 77) GTEST_SKIP() << "no Xvfb or xdotool on this machine";
  const std::string err = ReadAll(shots_ + "/stderr");
  if (err.find("built without the desktop backend") != std::string::npos) GTEST_SKIP() << "no desktop backend";
  if (const char* keep = std::getenv("HV_WINDOW_SHOTS"); keep && *keep) {
    std::error_code ec;
    fs::create_directories(keep, ec);
    fs::copy(shots_, keep, fs::copy_options::overwrite_existing | fs::copy_options::recursive, ec);
  }
  const std::string trail = ReadAll(dir_.file("driver.out")) + ReadAll(shots_ + "/drive.log") + err;
  ASSERT_EQ(rc, 0) << trail;
  ASSERT_EQ(err.find("running headless"), std::string::npos) << "the window did not open:\n" << err;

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

  const std::string stats = ReadAll((fs::path(save_) / "statistics.log").string());
  for (const char* bought : {"\tUpgradeSkillCount\tSkill:BirdTime", "\tBuyCount\tItem:li_buttercake",
                             "\tBuyCount\tCoin:li_coin1"})
    EXPECT_NE(stats.find(bought), std::string::npos) << bought << " in\n" << stats;
}

}  // namespace
