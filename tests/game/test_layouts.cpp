// Every layout file the build produces: it parses, its language copies have
// the same elements, its texts are all translated, it holds every element
// the game's code looks up in it, the names looked up across all layouts are
// unique, and every handler the game binds on it is registered.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hv/BuildSettings.h"
#include "support/game_fixture.h"
#include "loop/Config.h"
#include "progress/ShopInfo.h"
#include "screens/ShopUI.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;
namespace ui = engine::ui;

// The elements the game's code looks up in each layout, by file name.
const std::map<std::string, std::vector<std::string>>& Expected() {
  static const std::map<std::string, std::vector<std::string>> m = [] {
    std::map<std::string, std::vector<std::string>> e = {
        {"ui_loding.vui", {}},
        {"ui_flash.vui", {}},
        {"ui_popupwindow.vui", {"b_yes", "b_no"}},
        {"ui_shop_static.vui",
         {"n_player_price", "n_dimond", "n_rabbithelp", "n_buttercake", "n_shield", "n_whole_dis"}},
        // The boot screens.
        {"ui_start.vui", {"b_start"}},
        {"ui_storyboard.vui", {"s_stroy1"}},
        // The play-mode screen's pop-ups and mode helps.
        {"ui_popupwindow11.vui", {"b_yes"}},
        {"ui_dailychallege_pop.vui", {"n_distance", "s_words002", "b_yes"}},
        {"introdution.vui", {}},
        {"introdution2.vui", {}},
        // The main menu and its bar, as far as the screen manager and the boot
        // screens use them.
        {"ui_main.vui",
         {"n_player_price", "n_dimond", "n_rabbithelp", "n_buttercake", "n_shield", "n_whole_dis", "s_new_shop",
          "s_newmission", "b_play", "b_button_shop", "b_mycloth", "b_camera", "b_add_coin", "b_add_diamon",
          "b_achievement", "b_daymission"}},
        {"ui_main_static.vui",
         {"s_new", "b_booK", "b_option", "b_creators", "b_btn_panel", "s_slidebutton", "s_btn_panel001",
          "s_btn_panel002", "b_gamecenter", "b_change", "b_exit", "b_moregame(-1)", "b_reliefw", "b_facebook",
          "b_twitter", "b_limittime", "b_freediamond"}},
        // The main menu's own screens.
        {"ui_setting.vui", {"b_yes", "b_sound", "b_music", "b_shake", "b_button", "s_sound", "s_music", "s_shake",
                            "s_button"}},
        {"ui_about.vui", {"b_yes"}},
        {"ui_credits.vui", {"b_ach_mainmenu"}},
        {"ui_relief.vui", {"b_ach_mainmenu"}},
        // The shop hub with its badges and "new" marks.
        {"ui_shop.vui",
         {"b_clothshop", "b_clothshop01", "b_skillshop", "b_clothshop02", "b_back", "s_newskill", "s_new1",
          "s_new2", "s_new3", "s_skillshop", "n_skillshop_n", "s_clothshop", "n_clothshop_n", "s_itemshop",
          "n_itemshop_n", "n_player_price", "n_dimond", "n_rabbithelp", "n_buttercake", "n_shield",
          "n_whole_dis"}},
        // The save-me pop-up and the time-up banner.
        {"ui_relief_pop.vui", {"b_saveme_diamond", "b_saveme_buy", "b_saveme_fast", "p_time"}},
        // The leave confirmation of the pause screen.
        {"ui_popupwindow3.vui", {"b_yes", "b_no"}},
        {"ui_tm_timeout.vui", {}},
    };
    for (const char* logo : {"ui_logoengine.vui", "ui_logostudio.vui", "ui_logotarnwick.vui", "ui_logo_rilto.vui",
                             "ui_logo_pemda.vui", "ui_logo_ky.vui", "ui_logo_sorva.vui", "ui_logo_4q.vui"})
      e[logo] = {};
    // The run display: its own elements, the meters, banners and tips, and
    // what the tutorial and the daily challenge look up in it.
    std::vector<std::string> run = {
        "b_jump", "b_action", "b_jump2", "b_action2", "b_plause", "b_next", "b_snap", "n_run_dis",
        "n_run_hsitorydis", "n_player_price", "n_dimond", "n_rabbithelp", "n_buttercake", "n_shield",
        "n_whole_dis", "s_action_cooling", "s_action_light", "s_action_cooling2", "s_action_light2",
        "s_shield_icon_cooling", "s_shield_icon_light", "s_cake_icon_cooling", "s_cake_icon_light",
        "s_rabet_icon_cooling", "s_rabet_icon_light", "s_energyshort(3)", "s_energyshort02(3)", "s_cdsign1(5)",
        "s_cdsign2(5)", "s_dream_time", "p_time(255)", "s_dream_time_light", "s_dream_time_effect",
        "s_cover_gem_tray(1)", "s_rgem_light", "s_ygem_light", "s_bgem_light", "s_gem01", "s_distance_light",
        "s_rabbithelp_back", "b_saveme_free", "b_saveme", "b_saveme_10coin", "b_saveme_no", "s_redsave",
        "s_achievement_ingame", "s_energy_light01", "p_energy", "p_time", "s_speedx4", "s_speedx1", "s_speedx2",
        "s_speedx3", "s_speedmax", "s_timecount_cat", "n_run_timecount", "s_timecount_catred", "s_timecount_eff",
        "s_time_dim", "s_cover_speed_light(10)", "s_cover_speed_lightmax(11)", "s_flayinpannel_speed",
        "s_tutorial_jump", "s_tutorial_jump_second", "s_tutorial_fly2", "s_tutorial_jew", "s_tutorial_ation",
        "s_tutorial_awardcloth", "s_tutorial_2jump", "s_tutorial_01", "s_tutorial_02", "s_tutorial_04",
        "s_tutorial_05", "s_tutorial_06", "s_tutorial_award", "s_tutorial_arrow", "s_tutorial_arrow2",
        "s_tutorial_arrow3", "s_tutorial_arrow5", "s_tutorial_hand", "s_arrow_flash2", "n_dailychallege",
        "s_distance_icon004(3)"};
    for (int i = 1; i <= 6; ++i) run.push_back("s_item_dummy" + std::to_string(i));
    for (const auto& [kind, tip] : ConfigTable().PauseTipName)
      if (!tip.empty()) run.push_back(tip);
    for (const AchievementConfigRow& row : AchievementConfig) run.push_back(row.BannerUIName);
    e["ui_ingame.vui"] = run;
    // The achievement list: the description sprites and the list (its row
    // template holds "s_ach_icon" and "s_ach_tempword").
    std::vector<std::string> achievements = {"b_ach_mainmenu", "s_achievement_comments", "l_acheivelist"};
    for (const AchievementConfigRow& row : AchievementConfig) achievements.push_back(row.UIName);
    e["ui_ach_list.vui"] = achievements;
    // The pause layout's buttons and its objective panel: three rows, five
    // rating stars and the bonus area; the bonus pop-up.
    std::vector<std::string> pause = {"b_continue", "b_repaly", "b_mainmenu", "s_obj_star", "s_complete",
                                      "p_objective", "s_text_dummy", "s_objective_bk(-1)", "s_icon_dummy",
                                      "s_bonus", "s_bonus_effect", "s_bonus_light"};
    for (int n = 1; n <= 3; ++n) pause.push_back("s_objective" + std::to_string(n));
    for (int n = 1; n <= 5; ++n) pause.push_back("s_ratestar" + std::to_string(n));
    e["ui_pause.vui"] = pause;
    e["ui_objective_bonus_pop.vui"] = {"s_text_dummy", "s_cat", "s_dummy", "b_ok"};
    // The start-item screen: balances, totals, the auto-use switch, six slots
    // (each with its tick, text place, price and icon) and the objective panel.
    std::vector<std::string> items = {"n_player_price", "n_dimond", "n_cost_coin", "n_cost_diamond",
                                      "s_autouse_item", "s_check", "s_autouse_text_dummy", "b_autouse_item",
                                      "b_start", "b_add_coin", "b_add_diamon", "s_text_dummy", "s_coin",
                                      "s_diamon", "n_price", "s_item_icon"};
    for (int k = 1; k <= 6; ++k) {
      items.push_back("s_item" + std::to_string(k));
      items.push_back("b_item" + std::to_string(k));
    }
    for (const std::string& name : pause)
      if (name.starts_with("s_")) items.push_back(name);
    e["ui_item_select.vui"] = items;
    // The end-of-run objective screen holds the same panel (the pause
    // layout's names past its three buttons).
    std::vector<std::string> objective(pause.begin() + 3, pause.end());
    e["ui_objective.vui"] = objective;
    // The result screen and the daily challenge's award pop-ups.
    std::vector<std::string> result = {
        "s_run_dis_icon", "s_distandce", "n_run_dis2", "s_player_price_icon", "n_player_price", "s_dis_record",
        "s_distandce_normal", "s_buy", "n_shop", "s_ach_shop_light", "s_ach_icon002", "n_ach",
        "s_cover_timemode(3)", "n_bonus", "s_2domend", "s_rjew", "s_ach_shop_light001", "b_ach_continue",
        "b_ach_mainmenu", "b_ach_continue001", "b_ach_ach", "b_mode", "b_dailytask", "b_ach_share", "s_ach_cat",
        "Plane001"};
    for (int n = 1; n <= 5; ++n) result.push_back("s_ratestar" + std::to_string(n));
    e["ui_settlement.vui"] = result;
    for (const char* award :
         {"ui_popupwindow13.vui", "ui_popupwindow14.vui", "ui_popupwindow15.vui", "ui_dailychallege_award_pop.vui"})
      e[award] = {"b_yes"};
    // The play-mode screen and the scene-select screen (each page holds the
    // six slots, each slot its button, icon, tags and highlight).
    e["ui_playmode.vui"] = {"s_classicmode", "s_timemode", "s_rushmode", "b_classicmode", "b_timemode",
                            "b_rushmode", "b_start", "b_introduction", "b_introduction_ex", "b_back",
                            "b_scenceselect", "s_scencepoint", "b_task", "s_unclocked", "s_tmunclok", "s_bestscore",
                            "s_bestscore004", "s_tmunclok_ex", "n_class_score", "n_run_timescoredis", "n_run_tm_ex"};
    std::vector<std::string> scenes = {"b_ok(5)", "b_buy", "b_random", "b_add_coin", "b_add_diamon", "b_before",
                                       "b_next", "n_player_price", "n_dimond"};
    for (int p = 1; p <= 3; ++p) scenes.push_back("s_sce_pag" + std::to_string(p));
    for (int k = 1; k <= 6; ++k) {
      scenes.push_back("s_sce_" + std::to_string(k));
      scenes.push_back("b_sec" + std::to_string(k));
    }
    for (const char* tag : {"s_sce_icon", "s_coin", "s_diamon", "s_have", "n_scence_price", "s_sec_light"})
      scenes.push_back(tag);
    e["ui_scenceselect.vui"] = scenes;
    // The skill, item and coin-pack shops: a list row per catalogue key with
    // what each row shows, and the shop's own currency numbers.
    const std::vector<std::string> purse = {"n_player_price", "n_dimond",  "n_rabbithelp",
                                            "n_buttercake",   "n_shield",  "n_whole_dis"};
    std::vector<std::string> skill = {"l_clotheslist", "s_skillword_dummy", "s_skillword_position", "b_buy", "b_back",
                                      "s_diamon", "s_coin_star", "n_skill_price"};
    for (const char* star : SkillGradeUINames) skill.push_back(star);
    for (const auto& [key, row] : SkillInfo) {
      skill.push_back(key);
      skill.push_back(row.wordUI);
    }
    std::vector<std::string> item = {"l_itemlist", "s_skillword_dummy", "b_buy", "b_back",
                                     "s_have",     "s_coin",            "s_diamon", "n_item_price"};
    for (const auto& [key, row] : ItemInfo) item.push_back(key);
    for (const ItemInfoNameRow& row : ItemInfoNameSet) item.push_back(row.item.preview);
    std::vector<std::string> coins = {"l_coinlist", "b_buy", "b_back"};
    for (const auto& [key, pack] : CoinInfo.front()) coins.push_back(key);
    for (auto* list : {&skill, &item, &coins}) list->insert(list->end(), purse.begin(), purse.end());
    e["ui_shop_skill.vui"] = skill;
    e["ui_shop_item.vui"] = item;
    e["ui_shop_goldcoin.vui"] = coins;
    // The outfit shop (its row template is checked with the shop), the part
    // pictures, and the wardrobe's four tabs of six slots.
    std::vector<std::string> clothShop = {"l_clotheslist", "s_cloth_unlisted", "s_attribute_icons", "b_back",
                                          "b_mycloth", "b_buy"};
    for (const char* icon : {"s_cdreduce", "s_runspeed", "s_bearreduce", "s_powerrestore", "s_flypower",
                             "s_actiondistance", "s_jumpablilty", "s_flyspeed"})
      clothShop.push_back(icon);
    e["ui_shop_cloth.vui"] = clothShop;
    std::vector<std::string> pictures;
    for (const auto& [key, row] : ClothInfo)
      if (row.ImageUIName) pictures.push_back(*row.ImageUIName);
    e["ui_cloth_item_images.vui"] = pictures;
    const char* const bags[][3] = {{"ui_allbag.vui", "s_all", "b_all"}, {"ui_facebag.vui", "s_face", "b_face"},
                                   {"ui_clothbag.vui", "s_cloth", "b_cloth"}, {"ui_hairbag.vui", "s_hair", "b_hair"}};
    for (const auto& [file, slot, button] : bags) {
      std::vector<std::string> bag = {"b_allbage", "b_facebag", "b_clothbag", "b_hairbag", "b_back", "b_before",
                                      "b_next", "b_clothshop", "n_page_now", "n_page_all", "s_time1",
                                      "s_have", "s_s1", "s_s2", "n_s1_1", "n_s2_1"};
      for (int n = 1; n <= 6; ++n) {
        bag.push_back(slot + std::to_string(n));
        bag.push_back(button + std::to_string(n));
      }
      e[file] = bag;
    }
    // The daily-task panel: the road's points with their reward counts and
    // lights, distances and bars; the icon templates of every kind in their
    // three looks; its frame, buttons, signs, time left and currency numbers.
    std::vector<std::string> daily = {"s_2back02", "b_close", "b_coin_refurish", "b_diamond_refurish", "b_accept",
                                      "b_reset", "b_help", "s_timeboard", "s_tip", "s_missionaccept", "s_complete",
                                      "n_time_h", "n_time_m", "n_player_price", "n_dimond", "n_award",
                                      "s_light_eff(-3)"};
    for (int i = 1; i <= 5; ++i) {
      daily.push_back("s_mission" + std::to_string(i));
      daily.push_back("n_p" + std::to_string(i));
      daily.push_back("p_" + std::to_string(i) + "p");
    }
    for (const char* kind : {"coin", "cake", "shell", "rabbit", "diamond"})
      for (const char* look : {"_disable", "_default", "_empty"}) daily.push_back(std::string("s_") + kind + look);
    e["ui_daymission.vui"] = daily;
    e["ui_popupwindow8a.vui"] = {"b_yes", "b_no"};
    e["daytask_help.vui"] = {};
    // The photo studio with a row per frame and pose, its preview and the
    // notice after a save.
    std::vector<std::string> studio = {"l_photolist", "b_buy",  "b_camera", "b_camera001", "b_back",
                                       "s_cover_cloth(1)", "s_cover(10)_whiteflash", "s_have", "s_coin",
                                       "s_diamon", "n_photo_price"};
    for (const auto& [key, row] : DecorationInfo) studio.push_back(key);
    e["ui_photoshop.vui"] = studio;
    e["ui_photoshare.vui"] = {"b_back", "b_share", "b_save"};
    e["ui_popupwindow2.vui"] = {"b_yes"};
    return e;
  }();
  return m;
}

// Names the game finds among all loaded layouts at once.
const char* const kFoundAnywhere[] = {"b_plause", "b_next", "b_snap", "l_itemlist", "l_coinlist"};
// Layouts loaded only after that by-name lookup (the run display's, made at
// the first lobby entry) and found after it in load order: their own
// "b_next" never takes its binding.
const std::set<std::string> kLoadedAfterTheRunDisplay = {"ui_scenceselect.vui", "ui_allbag.vui", "ui_facebag.vui",
                                                          "ui_clothbag.vui", "ui_hairbag.vui"};

const char* const kFolders[][2] = {{"ui_cn", "ui"}, {"StoryBoard_cn", "StoryBoard"}};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Names(const engine::UIElement* e, std::vector<std::string>& out) {
  out.push_back(e->Name());
  if (e->rowTemplate) Names(e->rowTemplate.get(), out);
  for (const engine::UIElement* c : e->Children()) Names(c, out);
}

void Texts(const engine::UIElement* e, std::vector<std::string>& out) {
  if (!e->text.empty()) out.push_back(e->text);
  for (const engine::UIElement* c : e->Children()) Texts(c, out);
}

std::vector<fs::path> LayoutFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".vui") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Layouts, EveryFileParsesAndHoldsWhatTheGameLooksUp) {
  const fs::path gen = hv::build::kGeneratedResources;
  std::size_t files = 0;
  for (const auto& pair : kFolders) {
    const fs::path cn = gen / pair[0], en = gen / pair[1];
    std::map<std::string, int> anywhere;
    for (const fs::path& f : LayoutFiles(cn)) {
      const std::string name = f.filename().string();
      SCOPED_TRACE(name);
      ++files;
      std::string err;
      auto root = ui::ParseLayout(ReadText(f), &err);
      ASSERT_TRUE(root) << err;
      ASSERT_TRUE(fs::exists(en / name)) << "no English copy";
      auto english = ui::ParseLayout(ReadText(en / name), &err);
      ASSERT_TRUE(english) << err;

      // Every picture a look names is one the build made.
      for (const auto* tree : {root.get(), english.get()})
        for (const std::string& pic : engine::LookImages(*tree))
          EXPECT_TRUE(fs::is_regular_file(gen / pic)) << pic << " is not in the generated resources";

      std::vector<std::string> names, enNames;
      Names(root.get(), names);
      Names(english.get(), enNames);
      EXPECT_EQ(names, enNames) << "the language copies differ";
      std::vector<std::string> texts;
      Texts(root.get(), texts);
      Texts(english.get(), texts);
      for (const auto& t : texts) EXPECT_NE(t.front(), '@') << "untranslated text key " << t;

      auto it = Expected().find(name);
      ASSERT_NE(it, Expected().end()) << "a layout the test does not know: add what the game looks up in it";
      for (const auto& want : it->second) EXPECT_NE(root->Find(want), nullptr) << want;
      if (kLoadedAfterTheRunDisplay.count(name)) continue;
      for (const auto& n : names)
        for (const char* a : kFoundAnywhere) anywhere[a] += n == a;
    }
    for (const auto& [n, count] : anywhere) EXPECT_LE(count, 1) << n << " is found by name among all layouts";
  }
  EXPECT_GE(files, Expected().size());
  for (const auto& [name, _] : Expected())
    EXPECT_TRUE(fs::exists(gen / "ui_cn" / name) || fs::exists(gen / "StoryBoard_cn" / name)) << name << " is missing";
}

// The pictures that name a currency or a good: wherever one of these
// elements stands, it draws that picture (itself or a child), never a
// glyph in its place, so a coin price never shows the diamond or a bare "$".
TEST(Layouts, CurrenciesAndGoodsAreDrawnAsTheirOwnPictures) {
  const std::map<std::string, std::string> pictureOf = {
      {"s_coin", "coin"},          {"s_coin_star", "coin"},  {"s_coin_bar", "coin"},   {"s_cost_coin_icon", "coin"},
      {"s_coin_mark", "coin"},     {"s_dt_coin", "coin"},    {"s_diamon", "diamond"},  {"s_diamond_bar", "diamond"},
      {"s_cost_diamond_icon", "diamond"}, {"s_dt_diamond", "diamond"}, {"s_dt_rabbit", "rabbit"},
      {"s_dt_cake", "cake"},       {"s_dt_shield", "shield"}, {"s_cdreduce", "clock"}, {"s_runspeed", "speed"},
      {"s_bearreduce", "bear"},    {"s_flypower", "wings"},  {"s_jumpablilty", "jump"}, {"s_actiondistance", "rush"}};
  // The start items' icons, which the objective panel copies as bonuses.
  const char* const startItem[] = {"double", "rocket", "magnet", "recharge", "hourglass", "girl"};
  auto draws = [](const engine::UIElement* e, const std::string& pic) {
    std::function<bool(const engine::UIElement*)> in = [&](const engine::UIElement* x) {
      if (x->looks[0] && x->looks[0]->image == "pictures/icons/" + pic + ".png") return true;
      for (const engine::UIElement* c : x->Children())
        if (in(c)) return true;
      return false;
    };
    return in(e);
  };
  std::size_t seen = 0;
  for (const fs::path& f : LayoutFiles(fs::path(hv::build::kGeneratedResources) / "ui_cn")) {
    SCOPED_TRACE(f.filename().string());
    auto root = ui::ParseLayout(ReadText(f));
    ASSERT_TRUE(root);
    std::function<void(const engine::UIElement*)> walk = [&](const engine::UIElement* e) {
      if (auto it = pictureOf.find(e->Name()); it != pictureOf.end()) {
        ++seen;
        EXPECT_TRUE(draws(e, it->second)) << e->Name() << " does not draw " << it->second;
        for (const auto& look : e->looks)
          EXPECT_TRUE(!look || look->glyph.empty()) << e->Name() << " draws the glyph " << look->glyph;
      }
      const engine::UIElement* p = e->Parent();
      if (e->Name() == "s_item_icon" && p && p->Name().rfind("s_item", 0) == 0 && p->Name().size() == 7) {
        const int slot = p->Name()[6] - '0';
        ASSERT_TRUE(slot >= 1 && slot <= 6) << p->Name();
        EXPECT_TRUE(draws(e, startItem[slot - 1])) << p->Name() << " does not draw " << startItem[slot - 1];
      }
      if (e->rowTemplate) walk(e->rowTemplate.get());
      for (const engine::UIElement* c : e->Children()) walk(c);
    };
    walk(root.get());
  }
  EXPECT_GT(seen, pictureOf.size());
}

class LayoutHandlers : public hvtest::GameTest {};

TEST_F(LayoutHandlers, EveryHandlerBoundOnLoadedLayoutsIsRegistered) {
  ResetUIManager();
  Start();
  UIManager.ShowLogo();  // the boot layouts and the title's handlers
  UIManager.Create();
  UIManager.CreateWithStage(0);
  UIManager.CreateWithStage(1);
  for (const char* group : {"shop_resource", "play_resource", "camera_resource"}) UIManager.LoadResource(group);
  UIManager.LoadItemUI();
  UIManager.LoadGoldCoinUI();
  std::set<std::string> bound;
  ui::Walk([&](const std::string&, const ui::DrawItem& item) {
    for (const auto& h : item.element->handlers)
      if (!h.empty()) bound.insert(h);
  });
  EXPECT_TRUE(bound.count("TestUIOnPress"));
  for (const auto& h : bound) EXPECT_TRUE(ui::HasHandler(h)) << h << " is bound but not registered";
  Stop();
  ResetUIManager();
}

}  // namespace
