// The outfit shop and the wardrobe in a real window, under a private Xvfb
// display, driven by real clicks: main menu, shop hub, outfit shop, a part
// selected (tried on the heroine), back to the hub and the main menu; then
// the wardrobe and back. Each screen is saved after its click and checked by
// pixels against the screen before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hv/BuildSettings.h"
#include "sdl/sdl_support.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using hvtest::Quote;
using hvtest::ReadAll;

const std::string kHere = std::string(HV_TESTS_DIR) + "/sdl";

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  std::string Centre() const { return std::to_string(x + w / 2) + "," + std::to_string(y + h / 2); }
};

// A named element of a generated layout (the Chinese copy, the game's
// language here), in window pixels: its parents' corners added up. A list's
// row template counts as the list's child.
std::optional<Rect> Element(const nlohmann::json& e, const std::string& name, int ox = 0, int oy = 0) {
  Rect r{ox, oy, 960, 640};
  if (e.contains("rect") && e["rect"].is_array() && e["rect"].size() == 4)
    r = {ox + e["rect"][0].get<int>(), oy + e["rect"][1].get<int>(), e["rect"][2].get<int>(), e["rect"][3].get<int>()};
  if (e.value("name", "") == name) return r;
  std::vector<nlohmann::json> kids;
  if (e.contains("template")) kids.push_back(e["template"]);
  if (e.contains("children"))
    for (const auto& c : e["children"]) kids.push_back(c);
  for (const auto& c : kids)
    if (auto found = Element(c, name, r.x, r.y)) return found;
  return std::nullopt;
}
std::optional<Rect> InLayout(const std::string& file, const std::string& name) {
  const fs::path p = fs::path(hv::build::kGeneratedResources) / "ui_cn" / file;
  auto j = nlohmann::json::parse(ReadAll(p.string()), nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return Element(j, name);
}

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  const unsigned char* At(int x, int y) const { return &px[(static_cast<std::size_t>(y) * w + x) * 3]; }
  int Count(Rect r, const std::function<bool(const unsigned char*)>& pred) const {
    int n = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, h); ++y)
      for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, w); ++x) n += pred(At(x, y));
    return n;
  }
};

// Pixels of a region that differ between two pictures by more than a little.
int Differing(const Picture& a, const Picture& b, Rect r) {
  if (a.w != b.w || a.h != b.h) return -1;
  int n = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, a.h); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, a.w); ++x) {
      const unsigned char *p = a.At(x, y), *q = b.At(x, y);
      n += std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) > 24;
    }
  return n;
}

// The golden hair of "velra_hair_0102", lit or in shade.
bool Golden(const unsigned char* p) { return p[0] > 170 && p[1] > 130 && p[2] < 130 && p[0] - p[2] > 80; }

const std::string kChildEnv = "ASAN_OPTIONS=detect_leaks=0 ";

TEST(WindowClothShop, RealClicksTryAPartOnTheHeroineInTheShopThenVisitTheWardrobeAndComeBackEachTime) {
  const auto start = InLayout("ui_start.vui", "b_start");
  const auto shopButton = InLayout("ui_main.vui", "b_button_shop");
  const auto wardrobeButton = InLayout("ui_main.vui", "b_mycloth");
  const auto play = InLayout("ui_main.vui", "b_play");
  const auto hubCloth = InLayout("ui_shop.vui", "b_clothshop");
  const auto hubBack = InLayout("ui_shop.vui", "b_back");
  const auto list = InLayout("ui_shop_cloth.vui", "l_clotheslist");
  const auto row = InLayout("ui_shop_cloth.vui", "li_cloth");
  const auto shopBack = InLayout("ui_shop_cloth.vui", "b_back");
  const auto bagBack = InLayout("ui_allbag.vui", "b_back");
  const auto slots = InLayout("ui_allbag.vui", "s_time1");
  for (const auto* e : {&start, &shopButton, &wardrobeButton, &play, &hubCloth, &hubBack, &list, &row, &shopBack,
                        &bagBack, &slots})
    ASSERT_TRUE(e->has_value()) << "a layout lacks an element this test clicks";

  hvtest::TempDir dir;
  const std::string shots = dir.file("shots"), save = dir.file("save"), record = dir.file("record.json");
  fs::create_directories(shots);
  std::ofstream(record) << R"({"teachingMode": false})";
  // The first row listed is the first part not owned by sort key: "velra_hair_0102".
  const std::vector<std::string> steps = {
      shopButton->Centre() + ",hub",      hubCloth->Centre() + ",shop", row->Centre() + ",tryon",
      shopBack->Centre() + ",hubagain",   hubBack->Centre() + ",menu",  wardrobeButton->Centre() + ",wardrobe",
      bagBack->Centre() + ",menuagain",
  };
  std::string cmd = kChildEnv + "bash " + Quote(kHere + "/with_xvfb.sh") + " bash " + Quote(kHere + "/drive_clicks.sh") +
                    " " + Quote(shots) + " " + std::to_string(start->x + start->w / 2) + " " +
                    std::to_string(start->y + start->h / 2);
  for (const auto& s : steps) cmd += " " + Quote(s);
  cmd += " -- " + Quote(HV_GAME_BINARY) + " --save-dir " + Quote(save) + " --record " + Quote(record) +
         " --screenshot-at " + Quote("title+5:" + shots + "/title.png") + " --screenshot-at " +
         Quote("lobby+60:" + shots + "/lobby.png");
  const int rc = hvtest::Shell(cmd + " >" + Quote(dir.file("driver.out")) + " 2>&1");
  if (rc == 77) GTEST_SKIP() << "no Xvfb, xdotool or import on this machine";
  const std::string stderrText = ReadAll(shots + "/stderr");
  if (const char* keep = std::getenv("HV_WINDOW_SHOTS"); keep && *keep) {
    std::error_code ec;
    fs::create_directories(keep, ec);
    fs::copy(shots, keep, fs::copy_options::overwrite_existing | fs::copy_options::recursive, ec);
  }
  if (stderrText.find("built without the desktop backend") != std::string::npos) GTEST_SKIP() << "no desktop backend";
  const std::string trail = ReadAll(dir.file("driver.out")) + ReadAll(shots + "/drive.log") + stderrText;
  ASSERT_EQ(rc, 0) << trail;
  ASSERT_EQ(stderrText.find("running headless"), std::string::npos) << "the window did not open:\n" << stderrText;

  auto load = [&](const std::string& name) {
    Picture p;
    EXPECT_TRUE(hvtest::LoadPixels(shots + "/" + name + ".png", 3, p.w, p.h, p.px)) << name;
    EXPECT_EQ(p.w, 960) << name;
    EXPECT_EQ(p.h, 640) << name;
    return p;
  };
  const Picture lobby = load("lobby"), shop = load("shop"), tryon = load("tryon"), menu = load("menu"),
                wardrobe = load("wardrobe"), menuAgain = load("menuagain");
  if (::testing::Test::HasFailure()) return;
  const Rect left{0, 64, 600, 576}, heroine{600, 100, 360, 480};
  const int leftArea = left.w * left.h;

  // The shop covers the left of the screen and leaves the heroine in sight.
  EXPECT_GT(Differing(lobby, shop, left), leftArea / 2) << "the outfit shop is hardly drawn";
  // Selecting the row puts the golden hair on her, in the right half only.
  EXPECT_GT(Differing(shop, tryon, heroine), 300) << "the try-on does not show on the heroine";
  EXPECT_GT(tryon.Count(heroine, Golden), shop.Count(heroine, Golden) + 200) << "no golden hair on the heroine";
  // Back through the hub to the main menu: its play button as in the lobby,
  // and the hair tried on taken off again.
  EXPECT_LT(Differing(lobby, menu, *play), play->w * play->h / 10) << "the main menu is not back";
  // (The menu's orange buttons stand there too, as in the lobby.)
  EXPECT_LT(std::abs(menu.Count(heroine, Golden) - lobby.Count(heroine, Golden)), 300) << "the try-on stayed on";
  // The wardrobe: its panel on the left with the six slots.
  EXPECT_GT(Differing(menu, wardrobe, left), leftArea / 2) << "the wardrobe is hardly drawn";
  EXPECT_GT(Differing(menu, wardrobe, *slots), slots->w * slots->h / 3) << "the wardrobe's slots are not drawn";
  // And back to the main menu.
  EXPECT_LT(Differing(lobby, menuAgain, *play), play->w * play->h / 10) << "the main menu is not back";
}

}  // namespace
