// The game from its start to a classic run in a real window, under a private
// Xvfb display with Mesa's software OpenGL, driven by real X input: taps
// through the logos, the title's start button, the key F in the lobby. The
// game saves each screen as the driver reaches it, and the same frame once
// more without one part (the heroine, the platforms, the title, a number of
// the display): what differs between the two is what that part drew.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>


#include "hv/BuildSettings.h"
#include <engine/engine.h>
#include <engine/ui.h>

#include "loop/AutoPlaySession.h"
#include "sdl/sdl_support.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kHere = std::string(HV_TESTS_DIR) + "/sdl";
constexpr int kW = 960, kH = 640;

using hvtest::Quote;
using hvtest::ReadAll;
using hvtest::Shell;

using hvtest::Box;
using hvtest::Busy;
using hvtest::Compare;
using hvtest::Diff;
using hvtest::Image;

// A layout the game loads (the Chinese copy, the game's language here), if built.
std::optional<nlohmann::json> Layout(const std::string& file) {
  for (const char* root : {hv::build::kGeneratedResources, hv::build::kSourceResources}) {
    fs::path p = fs::path(root) / "ui_cn" / file;
    if (!fs::exists(p)) continue;
    auto j = nlohmann::json::parse(ReadAll(p.string()), nullptr, false);
    if (!j.is_discarded() && j.is_object()) return j;
  }
  return std::nullopt;
}

// The design rectangle of a named element: its parents' corners added up. The
// window is 960 x 640, so design units are window pixels.
std::optional<Box> ElementBox(const nlohmann::json& e, const std::string& name, double ox = 0, double oy = 0) {
  double x = ox, y = oy, w = kW, h = kH;
  if (e.contains("rect") && e["rect"].is_array() && e["rect"].size() == 4) {
    x += e["rect"][0].get<double>();
    y += e["rect"][1].get<double>();
    w = e["rect"][2].get<double>();
    h = e["rect"][3].get<double>();
  }
  if (e.value("name", "") == name) return Box{int(x), int(y), int(x + w), int(y + h)};
  if (e.contains("children") && e["children"].is_array())
    for (const auto& c : e["children"])
      if (auto b = ElementBox(c, name, x, y)) return b;
  return std::nullopt;
}

// The design rectangle of the element reached by a path of names, each found
// below the one before it (for names that repeat on pages and slots).
std::optional<Box> ElementBoxAt(const nlohmann::json& root, const std::vector<std::string>& path) {
  const nlohmann::json* e = &root;
  double x = 0, y = 0;
  for (const std::string& name : path) {
    std::function<const nlohmann::json*(const nlohmann::json&, double, double)> find =
        [&](const nlohmann::json& n, double ox, double oy) -> const nlohmann::json* {
      // A list's row template counts as its first row.
      std::vector<const nlohmann::json*> kids;
      if (n.contains("template") && n["template"].is_object()) kids.push_back(&n["template"]);
      if (n.contains("children") && n["children"].is_array())
        for (const auto& c : n["children"]) kids.push_back(&c);
      for (const nlohmann::json* k : kids) {
        const nlohmann::json& c = *k;
        double cx = ox, cy = oy;
        if (c.contains("rect") && c["rect"].is_array() && c["rect"].size() == 4)
          cx += c["rect"][0].get<double>(), cy += c["rect"][1].get<double>();
        if (c.value("name", "") == name) {
          x = cx, y = cy;
          return &c;
        }
        if (const nlohmann::json* f = find(c, cx, cy)) return f;
      }
      return nullptr;
    };
    e = find(*e, x, y);
    if (!e) return std::nullopt;
  }
  const auto& r = (*e)["rect"];
  return Box{int(x), int(y), int(x + r[2].get<double>()), int(y + r[3].get<double>())};
}

// The centre of a box as a driver's click.
std::string ClickAt(const std::optional<Box>& b) {
  if (!b) return "";
  return "click " + std::to_string((b->x0 + b->x1) / 2) + " " + std::to_string((b->y0 + b->y1) / 2) + "\n";
}

// Colours (4 bits a channel) that each cover at least 1% of a box: 1 for a flat box.
int Colours(const Image& img, Box b) {
  std::vector<int> count(4096, 0);
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const unsigned char* p = img.At(x, y);
      ++count[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
    }
  const int floor = std::max(1, b.w() * b.h() / 100);
  return static_cast<int>(std::count_if(count.begin(), count.end(), [floor](int c) { return c >= floor; }));
}

// Mean difference per channel of two boxes of the same size, each in its own picture.
double MeanDifference(const Image& ia, Box a, const Image& ib, Box b) {
  double sum = 0;
  const int w = std::min(a.w(), b.w()), h = std::min(a.h(), b.h());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char *p = ia.At(a.x0 + x, a.y0 + y), *q = ib.At(b.x0 + x, b.y0 + y);
      for (int c = 0; c < 3; ++c) sum += std::abs(p[c] - q[c]);
    }
  return w > 0 && h > 0 ? sum / (3.0 * w * h) : 0;
}

// The child's leak report would list the GL driver's and SDL's own
// process-lifetime allocations; the game's code is covered headless.
const std::string kChildEnv = "ASAN_OPTIONS=detect_leaks=0 ";

class WindowGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = dir_.file("record.json");
    std::ofstream(record_) << R"({"teachingMode": false})";
    save_ = dir_.file("save");
    shots_ = dir_.file("shots");
    fs::create_directories(shots_);
  }
  std::string Shot(const std::string& name) const { return (fs::path(shots_) / name).string(); }
  std::string At(const std::string& when, const std::string& name) const {
    return " --screenshot-at " + Quote(when + ":" + Shot(name));
  }
  Image Load(const std::string& name) const {
    Image img;
    EXPECT_TRUE(img.Load(Shot(name))) << "no picture " << name;
    if (img.w) {
      EXPECT_EQ(img.w, kW) << name;
      EXPECT_EQ(img.h, kH) << name;
    }
    return img;
  }
  // Not a blank or black frame: some light and many colours.
  void ExpectAPicture(const Image& img, const std::string& what) const {
    EXPECT_GT(img.MeanLuma(), 20) << what << " is black";
    EXPECT_GE(img.CommonColours(), 12) << what << " is blank";
  }
  nlohmann::json Stats() const {
    std::istringstream lines(stdout_);
    for (std::string line; std::getline(lines, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.is_object() && j.contains("stats")) return j["stats"];
    }
    return nullptr;
  }

  // Plays the game in a window under Xvfb through drive_game.sh, with the
  // captures given and, when `steps` is not empty, that plan of steps in the
  // lobby instead of a run; 77 when the machine has no Xvfb or xdotool.
  int Drive(const std::string& captures, const std::string& steps = "") {
    const auto title = Layout("ui_start.vui");
    std::optional<Box> start = title ? ElementBox(*title, "b_start") : std::nullopt;
    std::string startAt = start ? std::to_string((start->x0 + start->x1) / 2) + " " +
                                      std::to_string((start->y0 + start->y1) / 2)
                                : std::string("- -");
    std::string env = kChildEnv;
    if (!steps.empty()) {
      const std::string plan = dir_.file("plan.txt");
      std::ofstream(plan) << steps;
      env += "HV_PLAN=" + Quote(plan) + " ";
    }
    std::string cmd = env + "bash " + Quote(kHere + "/with_xvfb.sh") + " bash " + Quote(kHere + "/drive_game.sh") + " " +
                      Quote(shots_) + " " + startAt + " " + Quote(HV_GAME_BINARY) + " --save-dir " + Quote(save_) +
                      " --record " + Quote(record_) + " --stats" + captures;
    int rc = Shell(cmd + " >" + Quote(dir_.file("driver.out")) + " 2>&1");
    stdout_ = ReadAll(Shot("stdout"));
    stderr_ = ReadAll(Shot("stderr"));
    // HV_WINDOW_SHOTS=DIR keeps the pictures and the driver's log for a look.
    if (const char* keep = std::getenv("HV_WINDOW_SHOTS"); keep && *keep) {
      std::error_code ec;
      fs::create_directories(keep, ec);
      fs::copy(shots_, keep, fs::copy_options::overwrite_existing | fs::copy_options::recursive, ec);
    }
    return rc;
  }
  std::string Trail() const { return ReadAll(dir_.file("driver.out")) + ReadAll(Shot("drive.log")) + stderr_; }

  hvtest::TempDir dir_;
  std::string record_, save_, shots_, stdout_, stderr_;
};

TEST_F(WindowGameTest, RealInputTakesTheGameThroughItsStartScreensIntoAClassicRunThatShowsTheCourse) {
  const auto title = Layout("ui_start.vui");
  const auto display = Layout("ui_ingame.vui");
  const auto firstLogo = Layout("ui_logo_rilto.vui");  // the default channel's first logo
  std::optional<Box> start = title ? ElementBox(*title, "b_start") : std::nullopt;
  std::optional<Box> distance = display ? ElementBox(*display, "n_run_dis") : std::nullopt;

  std::string captures = At("logo+60", "logo.png") + At("title+30", "title.png") +
                         At("title+30-title", "title-without-title.png") + At("lobby+60", "lobby.png") +
                         At("lobby+60-heroine", "lobby-without-heroine.png") + At("run+120", "run.png") +
                         At("run+120-heroine", "run-without-heroine.png") +
                         At("run+120-platforms", "run-without-platforms.png") +
                         At("run+120-display:n_run_dis", "run-without-distance.png");
  int rc = Drive(captures);
  if (rc == 77) GTEST_SKIP() << "no Xvfb or xdotool on this machine";
  if (stderr_.find("built without the desktop backend") != std::string::npos) GTEST_SKIP() << "no desktop backend";
  const std::string trail = Trail();
  ASSERT_EQ(rc, 0) << trail;
  ASSERT_EQ(stderr_.find("running headless"), std::string::npos) << "the window did not open:\n" << stderr_;
  EXPECT_EQ(ReadAll(Shot("rc")), "0\n") << trail;

  // The real input reached the game: the taps and the key.
  nlohmann::json stats = Stats();
  ASSERT_TRUE(stats.is_object()) << "no report at exit:\n" << stdout_ << trail;
  EXPECT_GE(stats["touchesPressed"].get<int>(), 1);
  EXPECT_GE(stats["keysPressed"].get<int>(), 1);
  // And F started a classic run.
  std::string statsLog = ReadAll((fs::path(save_) / "statistics.log").string());
  EXPECT_NE(statsLog.find("\tGameModeCount\tMode 1"), std::string::npos) << statsLog;

  // The logos: the first one fading in over black.
  Image logo = Load("logo.png");
  if (firstLogo && logo.w) {
    EXPECT_GT(logo.MeanLuma(), 4) << "the first logo is not drawn";
  }

  // The title over the lobby, with its start button.
  if (title) {
    Image shown = Load("title.png"), without = Load("title-without-title.png");
    ExpectAPicture(shown, "the title");
    Diff d = Compare(shown, without, shown.All());
    EXPECT_GT(d.pixels, kW * kH / 10) << "the title covers little of the screen";
    ASSERT_TRUE(start) << "ui_start.vui has no b_start";
    Diff button = Compare(shown, without, *start);
    EXPECT_GT(button.pixels, start->w() * start->h() / 4) << "the start button is not drawn at " << *start;
  } else {
    EXPECT_FALSE(fs::exists(Shot("title.png"))) << "a title showed without its layout";
  }

  // The lobby: the heroine upright on the turntable in the lower half.
  {
    Image shown = Load("lobby.png"), without = Load("lobby-without-heroine.png");
    ExpectAPicture(shown, "the lobby");
    Diff she = Compare(shown, without, shown.All());
    EXPECT_GT(she.pixels, 3000) << "the heroine is hardly drawn: " << she.bounds;
    EXPECT_GT(she.bounds.h(), 150) << she.bounds;
    EXPECT_GT(she.bounds.h(), she.bounds.w()) << "not an upright figure: " << she.bounds;
    EXPECT_GT(she.bounds.y1, kH / 2) << "she does not stand on the floor: " << she.bounds;
  }

  // The run: the course under her and the heroine on it.
  {
    Image shown = Load("run.png");
    ExpectAPicture(shown, "the run");
    Diff she = Compare(shown, Load("run-without-heroine.png"), shown.All());
    Diff course = Compare(shown, Load("run-without-platforms.png"), shown.All());
    EXPECT_GT(she.pixels, 500) << "the heroine is hardly drawn: " << she.bounds;
    EXPECT_GT(she.bounds.h(), 40) << she.bounds;
    EXPECT_GT(course.pixels, kW * kH / 20) << "the platforms are hardly drawn: " << course.bounds;
    EXPECT_GT(course.bounds.w(), kW / 2) << "the course does not cross the screen: " << course.bounds;
    EXPECT_LE(she.bounds.y1, course.bounds.y1) << "she is below the course: " << she.bounds << " " << course.bounds;
    // Her distance on the display, once the display is built.
    if (distance) {
      Diff number = Compare(shown, Load("run-without-distance.png"), *distance);
      EXPECT_GT(number.pixels, 20) << "no distance drawn at " << *distance;
    }
  }
}

// The menus a new player meets, by real clicks, checked by their pixels: the
// main menu's currency bar shows an icon and a value for each currency, the
// achievement list its icons, the scene selection sixteen different scene
// pictures, none of them flat.
TEST_F(WindowGameTest, MenusShowPicturesThatSayWhatTheyAre) {
  std::ofstream(record_) << R"({"teachingMode": false, "hasGivenItems": true})";
  const auto menu = Layout("ui_main.vui"), achievements = Layout("ui_ach_list.vui"), mode = Layout("ui_playmode.vui"),
             scenes = Layout("ui_scenceselect.vui");
  ASSERT_TRUE(menu && achievements && mode && scenes) << "the layouts are not built";
  const std::string steps = "wait 2\nshot menu.png\n" + ClickAt(ElementBox(*menu, "b_achievement")) +
                            "wait 2\nshot achievements.png\n" + ClickAt(ElementBox(*achievements, "b_ach_mainmenu")) +
                            "wait 2\n" + ClickAt(ElementBox(*menu, "b_play")) + "wait 3\n" +
                            ClickAt(ElementBox(*mode, "b_scenceselect")) + "wait 2\nshot scenes1.png\n" +
                            ClickAt(ElementBox(*scenes, "b_next")) + "wait 2\nshot scenes2.png\n" +
                            ClickAt(ElementBox(*scenes, "b_next")) + "wait 2\nshot scenes3.png\n";
  // The driver steps on as the game saves the logo, title and lobby.
  int rc = Drive(At("logo+60", "logo.png") + At("title+30", "title.png") + At("lobby+60", "lobby.png"), steps);
  if (rc == 77) GTEST_SKIP() << "no Xvfb or xdotool on this machine";
  if (stderr_.find("built without the desktop backend") != std::string::npos) GTEST_SKIP() << "no desktop backend";
  ASSERT_EQ(rc, 0) << Trail();

  {
    Image shot = Load("menu.png");
    const char* const bar[][2] = {{"s_menu_coin", "n_player_price"}, {"s_menu_diamond", "n_dimond"},
                                  {"s_menu_rabbit", "n_rabbithelp"}, {"s_menu_cake", "n_buttercake"},
                                  {"s_menu_shield", "n_shield"}};
    for (const auto& [icon, value] : bar) {
      auto i = ElementBox(*menu, icon), v = ElementBox(*menu, value);
      ASSERT_TRUE(i && v) << icon;
      // The middle of the disc: the icon's strokes on its fill.
      Box inner{i->x0 + i->w() / 4, i->y0 + i->h() / 4, i->x1 - i->w() / 4, i->y1 - i->h() / 4};
      EXPECT_GT(Busy(shot, inner), 0.1) << icon << " shows no icon at " << *i;
      EXPECT_GT(Busy(shot, *v), 0.02) << value << " shows no value at " << *v;
    }
  }
  {
    Image shot = Load("achievements.png");
    // The first rows of the list, each with its icon.
    for (int row = 0; row < 4; ++row) {
      auto icon = ElementBoxAt(*achievements, {"l_acheivelist", "s_ach_icon"});
      ASSERT_TRUE(icon);
      Box b{icon->x0, icon->y0 + row * 50, icon->x1, icon->y1 + row * 50};
      EXPECT_GT(Busy(shot, b), 0.1) << "row " << row << " shows no icon at " << b;
    }
  }
  std::vector<std::pair<int, Box>> tiles;  // scene, its picture on the screen
  std::vector<Image> pages;
  for (int page = 1; page <= 3; ++page) pages.push_back(Load("scenes" + std::to_string(page) + ".png"));
  for (int n = 1; n <= 16; ++n) {
    const int page = (n - 1) / 6 + 1, slot = n - (page - 1) * 6;
    auto b = ElementBoxAt(*scenes, {"s_sce_pag" + std::to_string(page), "s_sce_" + std::to_string(slot), "s_sce_icon"});
    ASSERT_TRUE(b) << "scene " << n;
    // The picture above the name band.
    Box pic{b->x0 + 4, b->y0 + 4, b->x1 - 4, b->y0 + b->h() * 2 / 3};
    EXPECT_GE(Colours(pages[page - 1], pic), 3) << "scene " << n << " is flat at " << pic;
    tiles.push_back({n, pic});
  }
  for (std::size_t i = 0; i < tiles.size(); ++i)
    for (std::size_t j = i + 1; j < tiles.size(); ++j) {
      const auto& [a, boxA] = tiles[i];
      const auto& [b, boxB] = tiles[j];
      EXPECT_GT(MeanDifference(pages[(a - 1) / 6], boxA, pages[(b - 1) / 6], boxB), 10)
          << "scenes " << a << " and " << b << " look alike";
    }
}

// The autoplayer as the frame-time bench uses it, without a window: from
// the start through the logos and the lobby into a classic run, which it
// plays for a minute and then ends the game.
TEST(AutoplayHeadless, PlaysAClassicRunForAMinuteFromTheStartAndQuits) {
  hvtest::TempDir dir;
  std::ofstream(dir.file("record.json")) << R"({"teachingMode": false})";
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + kChildEnv + Quote(HV_GAME_BINARY) +
                    " --headless --autoplay 60 --record " + Quote(dir.file("record.json")) + " --save-dir " +
                    Quote(dir.file("save")) + " >" + Quote(dir.file("out")) + " 2>" + Quote(dir.file("err"));
  ASSERT_EQ(Shell(cmd), 0) << ReadAll(dir.file("err"));
  auto report = nlohmann::json::parse(ReadAll(dir.file("out")), nullptr, false);
  ASSERT_TRUE(report.is_object()) << ReadAll(dir.file("out"));
  EXPECT_EQ(report["sceneState"], "GameScene_IngameState");
  EXPECT_EQ(report["gameMode"], 1);
  EXPECT_EQ(report["teachingMode"], false);
  const auto& a = report["autoplay"];
  ASSERT_TRUE(a.is_object()) << report.dump(1);
  // It quit on its own once the run had lasted the minute (60 frames a second).
  EXPECT_GE(a["runSeconds"].get<double>(), 60.0);
  EXPECT_LT(a["runSeconds"].get<double>(), 60.1);
  EXPECT_LT(report["frames"].get<int>(), 3600 + 60 * 60) << "the start took over a minute";
  EXPECT_FALSE(a["died"].get<bool>()) << a.dump();
  EXPECT_GT(a["jumps"].get<int>(), 0);
  EXPECT_GT(a["mileage"].get<double>(), 250);
}

TEST(CaptureAt, ParsesFramesPhasesAndHiddenParts) {
  struct Case {
    const char* text;
    bool ok;
    std::optional<PlayPhase> phase;
    std::uint64_t frames;
    const char* without;
    const char* path;
    const char* element = "";
    bool shown = true;
    const char* state = "";
  };
  const Case cases[] = {
      {"90:a.png", true, std::nullopt, 90, "", "a.png"},
      {"run+120:/tmp/x:y.png", true, PlayPhase::Run, 120, "", "/tmp/x:y.png"},
      {"lobby+0:l.png", true, PlayPhase::Lobby, 0, "", "l.png"},
      {"title+30-title:t.png", true, PlayPhase::Title, 30, "title", "t.png"},
      {"run+5-heroine:h.png", true, PlayPhase::Run, 5, "heroine", "h.png"},
      {"run+5-display:n_run_dis:/tmp/n.png", true, PlayPhase::Run, 5, "display:n_run_dis", "/tmp/n.png"},
      {"=ui_shop+20:s.png", true, std::nullopt, 20, "", "s.png", "ui_shop", true},
      {"!b_moregame(-1)+0:m.png", true, std::nullopt, 0, "", "m.png", "b_moregame(-1)", false},
      {"=s_cover(10)_whiteflash+2-heroine:w.png", true, std::nullopt, 2, "heroine", "w.png", "s_cover(10)_whiteflash"},
      {"=b_buy/disabled+1:b.png", true, std::nullopt, 1, "", "b.png", "b_buy", true, "disabled"},
      {"=b_buy/off+1:b.png", false, std::nullopt, 0, "", ""},  // no such state
      {"=+3:a.png", false, std::nullopt, 0, "", ""},     // no element name
      {"!ui_main:a.png", false, std::nullopt, 0, "", ""},  // no count
      {"0:a.png", false, std::nullopt, 0, "", ""},       // frames count from 1
      {"run+:a.png", false, std::nullopt, 0, "", ""},     // no count
      {"menu+3:a.png", false, std::nullopt, 0, "", ""},   // no such phase
      {"run+3-sky:a.png", false, std::nullopt, 0, "", ""},  // no such part
      {"run+3-display:a.png", false, std::nullopt, 0, "", ""},  // no element name: the file is taken for it
      {"run+3", false, std::nullopt, 0, "", ""},
      {"run+3:", false, std::nullopt, 0, "", ""},
      {"-3:a.png", false, std::nullopt, 0, "", ""},
  };
  for (const Case& c : cases) {
    CaptureAt got;
    std::string why;
    ASSERT_EQ(ParseCaptureAt(c.text, got, &why), c.ok) << c.text << ": " << why;
    if (!c.ok) {
      EXPECT_FALSE(why.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(got.phase, c.phase) << c.text;
    EXPECT_EQ(got.frames, c.frames) << c.text;
    EXPECT_EQ(got.without, c.without) << c.text;
    EXPECT_EQ(got.path, c.path) << c.text;
    EXPECT_EQ(got.element, c.element) << c.text;
    EXPECT_EQ(got.elementShown, c.shown) << c.text;
    EXPECT_EQ(got.elementState, c.state) << c.text;
  }
}

// Element captures come one after another, each N frames after its
// element came on or went off the screen, from when the one before was taken.
TEST(CaptureAt, ElementCapturesFollowTheirElementInTurn) {
  engine::ResetAll();
  auto root = engine::ui::ParseLayout(R"({"name": "ui_probe", "children": [{"name": "s_x", "visible": false}]})");
  ASSERT_TRUE(root);
  const engine::UIRef x = engine::ui::AddLayout("probe.vui", std::move(root)).Find("s_x");
  CaptureSchedule schedule;
  for (const char* at : {"=s_x+2:on", "!s_x+0:off", "=ui_probe.s_x/default+0:again", "=s_x/disabled+0:disabled"}) {
    CaptureAt c;
    ASSERT_TRUE(ParseCaptureAt(at, c, nullptr)) << at;
    schedule.Add(c);
  }
  // Frame by frame: what the element does before the frame's captures, and
  // which are due.
  struct Step {
    const char* change;  // "show", "hide", "clear" (alpha 0), "opaque", "disable", ""
    const char* due;
  };
  const Step steps[] = {{"", ""},      {"show", ""}, {"", ""},        {"", "on"},  // two frames on
                        {"", ""},      {"hide", "off"},                           // off at once
                        {"clear", ""}, {"show", ""}, {"opaque", "again"},        // see-through is off the screen
                        {"", ""},      {"disable", "disabled"}};
  std::uint64_t frame = 0;
  for (const Step& s : steps) {
    const std::string change = s.change;
    if (change == "show" || change == "hide") x.Show(change == "show");
    if (change == "clear" || change == "opaque") x.SetAlpha(change == "opaque" ? 1 : 0);
    if (change == "disable") x.SetState(engine::UIState::Disabled);
    EXPECT_TRUE(schedule.Pending()) << "frame " << frame + 1 << ": the last is still to come";
    std::string due;
    for (const CaptureAt& c : schedule.Due(++frame)) due += c.path;
    EXPECT_EQ(due, s.due) << "frame " << frame;
  }
  EXPECT_FALSE(schedule.Pending()) << "all taken: an autoplayed run may end";
  engine::ResetAll();
}

// A screen that slides in is taken N frames after it came to rest, so that a
// driver never clicks a button on its way.
TEST(CaptureAt, AnElementCaptureCountsFromWhenItsScreenStoppedSliding) {
  engine::ResetAll();
  auto root = engine::ui::ParseLayout(R"({"name": "ui_probe", "children": [{"name": "s_x"}]})");
  ASSERT_TRUE(root);
  const engine::UIRef layout = engine::ui::AddLayout("probe.vui", std::move(root));
  CaptureSchedule schedule;
  CaptureAt c;
  ASSERT_TRUE(ParseCaptureAt("=s_x+2:rest", c, nullptr));
  schedule.Add(c);
  std::uint64_t frame = 0;
  std::string due;
  // The layout slides for five frames, then rests.
  for (int f = 0; f < 10 && due.empty(); ++f) {
    if (f < 5) layout.MoveTo(engine::Vec2(100.0 - 20 * f, 0));
    for (const CaptureAt& d : schedule.Due(++frame)) due += d.path;
  }
  EXPECT_EQ(due, "rest");
  EXPECT_EQ(frame, 7u) << "two frames after the last move, on frame 5";
  engine::ResetAll();
}

}  // namespace
