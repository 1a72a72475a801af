// The main menu tried as a new player would, in a real window under a
// private Xvfb display with real clicks (xdotool): every button of the menu
// and of its bar opens its screen, and that screen's own way back leads to
// the main menu again, with no dead end. The game saves each screen once it
// shows; the pictures are checked by their pixels. (The road through a run
// to its result screen and back is WindowRoadTest's.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/window_plan_fixture.h"

namespace {

using hvtest::Box;
using hvtest::Compare;
using hvtest::Image;

// A screen of the visit: the button that opens it, the layout that shows
// and an element of it that must be drawn.
struct Screen {
  const char *button, *layout, *root, *mark, *shot;
};

class WindowMenuTest : public hvtest::WindowPlanTest {
 protected:
  void SetUp() override { SetUpRecord(R"({"teachingMode": false, "hasGivenItems": true})"); }
  void Press(const std::string& file, const std::string& name) { Click(file, name, 0); }
  void PressAt(int x, int y) { plan_ << "click " << x << " " << y << "\nwait 0\n"; }
  // The main menu once more, settled after its slide-in.
  void BackToMenu(const std::string& shot) { Await("=ui_main+40", shot); }
  // The screen drew its own element over the menu, and the menu came back as
  // it was.
  void ExpectVisited(const Image& menu, const Screen& s, const std::string& backShot) {
    const Image screen = Load(s.shot), back = Load(backShot);
    if (!screen.w || !back.w) return;
    ExpectChanged(menu, screen, Where(s.layout, s.mark), 0.2, std::string(s.shot) + ": " + s.mark);
    const Box play = Where("ui_main.vui", "b_play");
    EXPECT_LT(Compare(menu, back, play).pixels, play.w() * play.h() / 10) << backShot << ": no main menu";
  }
};

TEST_F(WindowMenuTest, EachButtonOfTheMenuOpensItsScreenWhoseWayBackLeadsToTheMenu) {
  // Each with its own way back.
  const Screen screens[] = {
      {"b_add_coin", "ui_shop_goldcoin.vui", "ui_shop_goldcoin", "li_coin1", "coins.png"},
      {"b_add_diamon", "ui_shop_goldcoin.vui", "ui_shop_goldcoin", "li_coin1", "diamonds.png"},
      {"b_play", "ui_playmode.vui", "ui_playmode", "b_start", "playmode.png"},
      {"b_button_shop", "ui_shop.vui", "ui_shop", "b_skillshop", "shop.png"},
      {"b_mycloth", "ui_allbag.vui", "ui_allbag", "b_all1", "wardrobe.png"},
      {"b_achievement", "ui_ach_list.vui", "ui_ach_list", "b_ach_mainmenu", "achievements.png"},
      {"b_camera", "ui_photoshop.vui", "ui_photoshop", "l_photolist", "studio.png"},
  };
  const char* back[] = {"b_back", "b_back", "b_back", "b_back", "b_back", "b_ach_mainmenu", "b_back"};
  BackToMenu("menu.png");
  for (std::size_t i = 0; i < std::size(screens); ++i) {
    const Screen& s = screens[i];
    Press("ui_main.vui", s.button);
    Await(std::string("=") + s.root + "+20", s.shot);
    Press(s.layout, back[i]);
    // The coin shop's way back is the shop hub's, whoever opened it.
    if (std::string(s.layout) == "ui_shop_goldcoin.vui") {
      Await("=ui_shop+20", std::string("hub-") + s.shot);
      Press("ui_shop.vui", "b_back");
    }
    BackToMenu(std::string("menu-") + s.shot);
  }
  // The daily tasks: their help first (a new player has not used them), a
  // tap on to the panel, and its close button.
  const Screen help{"b_daymission", "daytask_help.vui", "daytask_help", "s_help_frame", "help.png"};
  const Screen daily{"", "ui_daymission.vui", "ui_daymission", "b_accept", "daily.png"};
  Press("ui_main.vui", help.button);
  Await("=daytask_help+20", help.shot);
  PressAt(480, 320);
  Await("=ui_daymission+30", daily.shot);
  Press("ui_daymission.vui", "b_close");
  BackToMenu("menu-daily.png");
  Drive();
  if (!ran_) return;

  const Image menu = Load("menu.png");
  if (HasFailure()) return;
  for (const Screen& s : screens) ExpectVisited(menu, s, std::string("menu-") + s.shot);
  for (const char* shot : {"hub-coins.png", "hub-diamonds.png"})
    ExpectChanged(menu, Load(shot), Where("ui_shop.vui", "b_skillshop"), 0.3, shot);
  // The help is a storyboard page: not among the built layouts' places.
  const Image helpShot = Load(help.shot);
  EXPECT_GT(Compare(menu, helpShot, {0, 0, kW, kH}).pixels, kW * kH / 3) << "no daily-task help";
  ExpectVisited(menu, daily, "menu-daily.png");
}

TEST_F(WindowMenuTest, EachButtonOfTheBarOpensItsScreenOrAsksThePlatformAndExitEndsTheGame) {
  BackToMenu("menu.png");
  // The options, closed by their yes over the menu.
  Press("ui_main_static.vui", "b_option");
  Await("=ui_setting+20", "options.png");
  Press("ui_setting.vui", "b_yes");
  Await("!ui_setting+1", "options-closed.png");
  BackToMenu("menu-options.png");  // after the menu's slide-in
  // The story book: three pages, each a tap on, then the menu.
  Press("ui_main_static.vui", "b_booK");
  Await("=ui_storyboard+20", "story1.png");
  PressAt(480, 320);
  Await("=ui_storyboard.s_stroy1/pressed+20", "story2.png");
  PressAt(480, 320);
  Await("=ui_storyboard.s_stroy1/highlighted+20", "story3.png");
  PressAt(480, 320);
  BackToMenu("menu-story.png");
  // A carrier's build (the desktop's channel): the about pop-up first, its
  // yes on to the credits, and their way back.
  Press("ui_main_static.vui", "b_creators");
  Await("=ui_about+20", "about.png");
  Press("ui_about.vui", "b_yes");
  Await("=ui_credits+20", "credits.png");
  Press("ui_credits.vui", "b_ach_mainmenu");
  Await("!ui_credits+1", "credits-closed.png");
  BackToMenu("menu-credits.png");
  // The drawer slides in from the right by 1.75 of its width.
  Press("ui_main_static.vui", "b_btn_panel");
  Await("=s_slidebutton+40", "drawer.png");
  const auto slid = [](const char* name) {
    Box b = Where("ui_main_static.vui", name);
    const Box drawer = Where("ui_main_static.vui", "s_slidebutton");
    const int by = drawer.w() * 7 / 4;
    return Box{b.x0 - by, b.y0, b.x1 - by, b.y1};
  };
  // What the platform answers: the feedback page, the redeem dialog
  // (answered from the command line) and the carrier's portal; the social
  // buttons of this build only click.
  for (const char* asks : {"b_gamecenter", "b_change", "b_moregame(-1)", "b_facebook", "b_twitter"}) {
    const Box b = slid(asks);
    PressAt((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    Wait(0.3);  // one click a frame
  }
  // The carrier's page, and its way back.
  const Box relief = slid("b_reliefw");
  PressAt((relief.x0 + relief.x1) / 2, (relief.y0 + relief.y1) / 2);
  Await("=ui_relief+20", "relief.png");
  Press("ui_relief.vui", "b_ach_mainmenu");
  BackToMenu("menu-relief.png");
  const Box exit = slid("b_exit");
  PressAt((exit.x0 + exit.x1) / 2, (exit.y0 + exit.y1) / 2);
  plan_ << "gone 30\n";
  Drive("--redeem-code 100");
  if (!ran_) return;

  const Image menu = Load("menu.png");
  if (HasFailure()) return;
  const Screen visits[] = {
      {"b_option", "ui_setting.vui", "ui_setting", "b_sound", "options.png"},
      {"b_creators", "ui_about.vui", "ui_about", "b_yes", "about.png"},
      {"b_creators", "ui_credits.vui", "ui_credits", "b_ach_mainmenu", "credits.png"},
      {"b_reliefw", "ui_relief.vui", "ui_relief", "b_ach_mainmenu", "relief.png"},
  };
  const char* backs[] = {"menu-options.png", "menu-credits.png", "menu-credits.png", "menu-relief.png"};
  for (std::size_t i = 0; i < std::size(visits); ++i) ExpectVisited(menu, visits[i], backs[i]);
  // The story's pages differ from one another, and the menu comes back.
  const Image story1 = Load("story1.png"), story2 = Load("story2.png"), story3 = Load("story3.png"),
              afterStory = Load("menu-story.png");
  EXPECT_GT(Compare(menu, story1, {0, 0, kW, kH}).pixels, kW * kH / 3) << "no story page";
  EXPECT_GT(Compare(story1, story2, {0, 0, kW, kH}).pixels, kW * kH / 50) << "page 2 is page 1";
  EXPECT_GT(Compare(story2, story3, {0, 0, kW, kH}).pixels, kW * kH / 50) << "page 3 is page 2";
  const Box play = Where("ui_main.vui", "b_play");
  EXPECT_LT(Compare(menu, afterStory, play).pixels, play.w() * play.h() / 10) << "no main menu after the story";
  // The drawer's buttons in sight.
  const Image drawer = Load("drawer.png");
  for (const char* name : {"b_gamecenter", "b_change", "b_exit", "b_moregame(-1)", "b_reliefw", "b_facebook", "b_twitter"})
    ExpectChanged(menu, drawer, slid(name), 0.3, name);
  // The redeemed coins on the bar once the menu shows again.
  const Image afterRedeem = Load("menu-relief.png");
  EXPECT_GT(Compare(menu, afterRedeem, Where("ui_main.vui", "n_player_price")).pixels, 10) << "no coins redeemed";

  const std::string stats = Statistics();
  for (const char* asked : {"b_gamecenter", "b_change", "b_moregame(-1)", "b_facebook", "b_twitter", "b_exit"})
    EXPECT_NE(stats.find(std::string("\tClickMainButtonCount\t") + asked), std::string::npos) << asked << " in\n"
                                                                                              << stats;
  EXPECT_NE(driven_.err.find("web page: "), std::string::npos) << "the portal was not asked for:\n" << driven_.err;
  EXPECT_EQ(hvtest::ReadAll(shots_ + "/rc"), "0\n") << "the game did not end cleanly";
}

}  // namespace
