// The game in a real window: started as a player would start it, under a
// private Xvfb display with Mesa's software OpenGL, driven by real X input.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>


#include "sdl/sdl_support.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kHere = std::string(HV_TESTS_DIR) + "/sdl";

using hvtest::Quote;
using hvtest::ReadAll;
using hvtest::Shell;

// The child's leak report would list the GL driver's and SDL's own
// process-lifetime allocations; the game's own code is covered headless.
const std::string kChildEnv = "ASAN_OPTIONS=detect_leaks=0 ";

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  bool Load(const std::string& path) { return hvtest::LoadPixels(path, 4, w, h, rgba); }
  const unsigned char* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
  bool RowsBlack(int y0, int y1) const {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x)
        if (At(x, y)[0] || At(x, y)[1] || At(x, y)[2]) return false;
    return true;
  }
  bool AllOpaque() const {
    for (std::size_t i = 3; i < rgba.size(); i += 4)
      if (rgba[i] != 255) return false;
    return true;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = dir_.file("record.json");
    std::ofstream(record_) << R"({"teachingMode": false})";
    save_ = dir_.file("save");
  }

  // Runs the game in a window with these options; skips when this machine
  // cannot show one. Returns the exit code.
  int RunWindowed(const std::string& args, const std::string& env = "") {
    std::string cmd = kChildEnv + env + "bash " + Quote(kHere + "/with_xvfb.sh") + " " + Quote(HV_GAME_BINARY) + " --save-dir " +
                      Quote(save_) + " --record " + Quote(record_) + " " + args + " >" + Quote(dir_.file("stdout")) +
                      " 2>" + Quote(dir_.file("stderr"));
    int rc = Shell(cmd);
    stdout_ = ReadAll(dir_.file("stdout"));
    stderr_ = ReadAll(dir_.file("stderr"));
    return rc;
  }

  bool BuiltWithoutWindow() const { return stderr_.find("built without the desktop backend") != std::string::npos; }

  // A report the game prints at exit as one JSON line: "stats" (--stats),
  // "autoplay" (--autoplay).
  nlohmann::json Report(const char* key) const {
    std::istringstream lines(stdout_);
    for (std::string line; std::getline(lines, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.is_object() && j.contains(key)) return j[key];
    }
    return nullptr;
  }
  nlohmann::json Stats() const { return Report("stats"); }
  nlohmann::json Autoplay() const { return Report("autoplay"); }

  hvtest::TempDir dir_;
  std::string record_, save_, stdout_, stderr_;
};

TEST_F(WindowTest, OpensRunsTheFramesAndSavesAScreenshot) {
  std::string shot = dir_.file("shot.png");
  int rc = RunWindowed("--frames 90 --stats --no-vsync --screenshot " + Quote(shot));
  if (rc == 77) GTEST_SKIP() << "no Xvfb on this machine";
  if (BuiltWithoutWindow()) GTEST_SKIP() << "built without the desktop backend";
  ASSERT_EQ(rc, 0) << stderr_;
  EXPECT_EQ(stderr_.find("running headless"), std::string::npos) << "the window did not open:\n" << stderr_;

  nlohmann::json stats = Stats();
  ASSERT_TRUE(stats.is_object()) << stdout_;
  EXPECT_EQ(stats["frames"], 90);
  EXPECT_EQ(stats["width"], 960);
  EXPECT_EQ(stats["height"], 640);
  EXPECT_GT(stats["frameMsMedian"].get<double>(), 0.0);
  EXPECT_EQ(stats["sound"], true);  // the mixer opened (on SDL's silent driver here)

  Image img;
  ASSERT_TRUE(img.Load(shot)) << "no screenshot at " << shot;
  EXPECT_EQ(img.w, 960);
  EXPECT_EQ(img.h, 640);
  EXPECT_TRUE(img.AllOpaque());

  // The start record was laid in the save folder, and the statistics went to their log there.
  EXPECT_TRUE(fs::exists(fs::path(save_) / "PlayerInfo.bin"));
  std::string statsLog = ReadAll((fs::path(save_) / "statistics.log").string());
  EXPECT_NE(statsLog.find("\tGaming\tDevice:Linux"), std::string::npos) << statsLog;
}

TEST_F(WindowTest, AWindowTallerThanThreeByTwoShowsBlackBarsAboveAndBelow) {
  std::string shot = dir_.file("tall.png");
  int rc = RunWindowed("--width 1024 --height 768 --frames 30 --no-vsync --screenshot " + Quote(shot));
  if (rc == 77) GTEST_SKIP() << "no Xvfb on this machine";
  if (BuiltWithoutWindow()) GTEST_SKIP() << "built without the desktop backend";
  ASSERT_EQ(rc, 0) << stderr_;
  Image img;
  ASSERT_TRUE(img.Load(shot));
  ASSERT_EQ(img.w, 1024);
  ASSERT_EQ(img.h, 768);
  // The picture is 1024 x 682.67, centred: bars of 42.67 pixels.
  EXPECT_TRUE(img.RowsBlack(0, 42));
  EXPECT_TRUE(img.RowsBlack(768 - 42, 768));
}

TEST_F(WindowTest, RealXInputAndAResizeReachTheGameAndACloseRequestEndsItCleanly) {
  fs::create_directories(dir_.file("drive"));
  std::string cmd = kChildEnv + "bash " + Quote(kHere + "/with_xvfb.sh") + " bash " + Quote(kHere + "/drive_window.sh") + " " +
                    Quote(dir_.file("drive")) + " " + Quote(HV_GAME_BINARY) + " --save-dir " + Quote(save_) +
                    " --record " + Quote(record_) + " --stats --screenshot " + Quote(dir_.file("exit.png"));
  int rc = Shell(cmd + " 2>" + Quote(dir_.file("driver.log")));
  if (rc == 77) GTEST_SKIP() << "no Xvfb or xdotool on this machine";
  stdout_ = ReadAll(dir_.file("drive/stdout"));
  stderr_ = ReadAll(dir_.file("drive/stderr"));
  if (BuiltWithoutWindow()) GTEST_SKIP() << "built without the desktop backend";
  ASSERT_EQ(rc, 0) << ReadAll(dir_.file("driver.log")) << stderr_;
  EXPECT_EQ(ReadAll(dir_.file("drive/rc")), "0\n") << stderr_;

  nlohmann::json stats = Stats();
  ASSERT_TRUE(stats.is_object()) << "no report at exit:\n" << stdout_ << stderr_;
  EXPECT_GE(stats["frames"].get<int>(), 1);
  EXPECT_EQ(stats["touchesPressed"], 2);  // the click and the drag
  EXPECT_EQ(stats["keysPressed"], 1);     // F
  // The window was resized before it closed: the last picture has the new size, in its letterbox.
  Image img;
  ASSERT_TRUE(img.Load(dir_.file("exit.png")));
  EXPECT_EQ(img.w, 1024);
  EXPECT_EQ(img.h, 768);
  EXPECT_TRUE(img.RowsBlack(0, 42));
  // Closing ends the game through its life cycle: the retention statistic of the resign is logged.
  std::string statsLog = ReadAll((fs::path(save_) / "statistics.log").string());
  EXPECT_NE(statsLog.find("\tRetentionTimeInGame\t"), std::string::npos) << statsLog;
}

// The window speaks the system's language: the title screen's text follows
// LANG, English screens for English, Chinese ones for Chinese.
TEST_F(WindowTest, TheTitleIsInTheSystemsLanguage) {
  const struct {
    const char* lang;
    const char* title;
  } cases[] = {
      {"en_US.UTF-8", "Run, jump and fly with Velra!"},
      {"zh_CN.UTF-8", "和薇拉一起奔跑、跳跃、飞翔！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    fs::remove_all(save_);
    int rc = RunWindowed(std::string("--no-vsync --autoplay 0.5 --frames 900"), std::string("LANG=") + c.lang +
                                                                             " LANGUAGE= ");
    if (rc == 77) GTEST_SKIP() << "no Xvfb on this machine";
    if (BuiltWithoutWindow()) GTEST_SKIP() << "built without the desktop backend";
    ASSERT_EQ(rc, 0) << stderr_;
    const nlohmann::json a = Autoplay();
    ASSERT_TRUE(a.is_object()) << stdout_;
    EXPECT_EQ(a["titleText"], c.title);
  }
}

// The save-me choices of a fall stay 3 s of game time in the window, told by
// the steps of the frames that showed them (a rabbit owned, so no tip holds
// the run).
TEST_F(WindowTest, TheSaveMeChoicesOfAFallLastThreeSecondsOfGameTime) {
  std::ofstream(record_) << R"({"teachingMode": false, "useNewRabbitItemYet": true})";
  int rc = RunWindowed("--no-vsync --fps 60 --autoplay 60 --autoplay-idle");
  if (rc == 77) GTEST_SKIP() << "no Xvfb on this machine";
  if (BuiltWithoutWindow()) GTEST_SKIP() << "built without the desktop backend";
  ASSERT_EQ(rc, 0) << stderr_;
  const nlohmann::json a = Autoplay();
  ASSERT_TRUE(a.is_object()) << stdout_;
  ASSERT_TRUE(a["saveMe"].is_object()) << "she never fell: " << a.dump();
  EXPECT_TRUE(a["saveMe"]["closed"]);
  EXPECT_NEAR(a["saveMe"]["gameSeconds"].get<double>(), 3.0, 0.05);
  // Nothing pauses the run, so game time never runs ahead of real time (a
  // slow frame gives the game less than it took, never more).
  EXPECT_GE(a["saveMe"]["realSeconds"].get<double>(), a["saveMe"]["gameSeconds"].get<double>() - 0.05);
  EXPECT_TRUE(a["died"]);
}

TEST(WindowFallback, WithoutADisplayTheGameRunsHeadlessAndSaysSo) {
  hvtest::TempDir dir;
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + kChildEnv + Quote(HV_GAME_BINARY) + " --frames 3 --save-dir " +
                    Quote(dir.path()) + " >" + Quote(dir.file("out")) + " 2>" + Quote(dir.file("err"));
  ASSERT_EQ(Shell(cmd), 0) << ReadAll(dir.file("err"));
  std::string err = ReadAll(dir.file("err"));
  EXPECT_NE(err.find("running headless"), std::string::npos) << err;
  auto report = nlohmann::json::parse(ReadAll(dir.file("out")), nullptr, false);
  ASSERT_TRUE(report.is_object()) << ReadAll(dir.file("out"));
  EXPECT_EQ(report["frames"], 3);
}

}  // namespace
