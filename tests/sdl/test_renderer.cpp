// The desktop renderer's pixels: a known scene (hv-sdl-selfcheck) drawn in a
// real window under Xvfb with Mesa's software OpenGL, checked where each part
// of it must show.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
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
// Built beside the game, in the backend's own folder of the build tree.
const fs::path kSelfCheck = fs::path(HV_GAME_BINARY).parent_path().parent_path() / "engine" / "sdl" / "hv-sdl-selfcheck";

using hvtest::Quote;
using hvtest::ReadAll;
using hvtest::Shell;

struct Rgb {
  double r, g, b;
  double Luma() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  bool Load(const std::string& path) { return hvtest::LoadPixels(path, 3, w, h, px); }
  Rgb At(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
  }
  // Pixels of the box (x0..x1, y0..y1) that pass the test.
  template <class Test>
  int Count(int x0, int y0, int x1, int y1, Test&& test) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += test(At(x, y)) ? 1 : 0;
    return n;
  }
  double MeanLuma(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x, ++n) sum += At(x, y).Luma();
    return n ? sum / n : 0;
  }
};

class RendererPixels : public ::testing::Test {
 protected:
  // Draws the scene; false (and the test skipped) when this machine cannot.
  bool Draw(const std::string& name, const std::string& args, Picture& pic, nlohmann::json& points) {
    if (!fs::exists(kSelfCheck)) {
      skipWhy_ = "the self-check was not built (no desktop backend)";
      return false;
    }
    std::string png = dir_.file(name + ".png");
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 bash " + Quote(kHere + "/with_xvfb.sh") + " " +
                      Quote(kSelfCheck.string()) + " " + Quote(png) + " " + args + " >" + Quote(dir_.file(name + ".out")) +
                      " 2>" + Quote(dir_.file(name + ".err"));
    int st = std::system(cmd.c_str());
    int rc = (st != -1 && WIFEXITED(st)) ? WEXITSTATUS(st) : -1;
    if (rc == 77) {
      skipWhy_ = "no Xvfb or no generated models: " + ReadAll(dir_.file(name + ".err"));
      return false;
    }
    EXPECT_EQ(rc, 0) << ReadAll(dir_.file(name + ".err"));
    auto j = nlohmann::json::parse(ReadAll(dir_.file(name + ".out")), nullptr, false);
    EXPECT_TRUE(j.is_object() && j.contains("points")) << ReadAll(dir_.file(name + ".out"));
    if (j.is_object() && j.contains("points")) points = j["points"];
    EXPECT_TRUE(pic.Load(png)) << "no picture " << png;
    return rc == 0 && pic.w > 0 && points.is_object();
  }

  static std::pair<int, int> Point(const nlohmann::json& points, const char* name) {
    const auto& p = points[name];
    return {static_cast<int>(p[0].get<double>()), static_cast<int>(p[1].get<double>())};
  }

  hvtest::TempDir dir_;
  std::string skipWhy_;
};

TEST_F(RendererPixels, MeshesSkinnedHeroineParticlesUIAndTextShowWhereTheyStand) {
  Picture pic;
  nlohmann::json points;
  if (!Draw("scene", "", pic, points)) {
    if (!skipWhy_.empty()) GTEST_SKIP() << skipWhy_;
    FAIL();
  }
  ASSERT_EQ(pic.w, 960);
  ASSERT_EQ(pic.h, 640);

  // The platform whose material colour was set to blue.
  auto [bx, by] = Point(points, "blue");
  EXPECT_GT(pic.Count(bx - 5, by - 5, bx + 5, by + 5, [](Rgb c) { return c.b > 0.5 && c.b > c.r + 0.3 && c.b > c.g + 0.3; }),
            80)
      << "no blue platform at " << bx << "," << by;
  // The heroine's raspberry dress, skinned and posed.
  auto [hx, hy] = Point(points, "heroine");
  EXPECT_GT(pic.Count(hx - 12, hy - 12, hx + 12, hy + 12,
                      [](Rgb c) { return c.r > 0.35 && c.r > c.g + 0.2 && c.r > c.b; }),
            40)
      << "no heroine at " << hx << "," << hy;
  // The particle bursts.
  auto [ex, ey] = Point(points, "effect");
  EXPECT_GT(pic.Count(ex - 20, ey - 20, ex + 20, ey + 20, [](Rgb c) { return c.Luma() > 0.5; }), 50)
      << "no particles at " << ex << "," << ey;
  // The UI button's green look, at its design place (20, 560) size 200 x 60.
  Rgb ui = pic.At(120, 590);
  EXPECT_GT(ui.g, 0.9);
  EXPECT_LT(ui.r, 0.1);
  EXPECT_LT(ui.b, 0.1);
  // The yellow rounded button at (260, 560) size 200 x 60, corner radius 30:
  // filled to its edges, the corners cut round.
  for (auto [x, y] : {std::pair{360, 590}, std::pair{360, 562}, std::pair{262, 590}}) {
    Rgb c = pic.At(x, y);
    EXPECT_TRUE(c.r > 0.9 && c.g > 0.9 && c.b < 0.1) << "no rounded fill at " << x << "," << y;
  }
  EXPECT_LT(pic.At(263, 563).Luma(), 0.05) << "the rounded corner is filled";
  // The outlined button at (740, 560) size 200 x 60: a red outline two pixels
  // wide, then the half-clear blue fill over the red, not over the white
  // platform behind the button's top (790, 566), the corners cut round.
  for (auto [x, y] : {std::pair{741, 590}, std::pair{840, 561}, std::pair{938, 590}}) {
    Rgb c = pic.At(x, y);
    EXPECT_TRUE(c.r > 0.9 && c.g < 0.1 && c.b < 0.1) << "no outline at " << x << "," << y;
  }
  for (auto [x, y] : {std::pair{840, 565}, std::pair{790, 566}, std::pair{760, 590}, std::pair{920, 610}}) {
    Rgb c = pic.At(x, y);
    EXPECT_NEAR(c.r, 0.5, 0.03) << "at " << x << "," << y;
    EXPECT_LT(c.g, 0.03) << "at " << x << "," << y;
    EXPECT_NEAR(c.b, 0.5, 0.03) << "at " << x << "," << y;
  }
  EXPECT_LT(pic.At(741, 618).Luma(), 0.05) << "the outlined corner is filled";
  // The printed text, Chinese and English, white on black: glyphs, not boxes.
  int lit = pic.Count(300, 20, 780, 64, [](Rgb c) { return c.Luma() > 0.7; });
  int dark = pic.Count(300, 20, 780, 64, [](Rgb c) { return c.Luma() < 0.1; });
  EXPECT_GT(lit, 500);
  EXPECT_GT(dark, 5000);
  // The debug line, red over the black, a pixel or two wide.
  auto [lx, ly] = Point(points, "debugLine");
  EXPECT_GE(pic.Count(lx - 4, ly - 30, lx + 4, ly + 30, [](Rgb c) { return c.r > 0.6 && c.g < 0.3 && c.b < 0.3; }), 40)
      << "no debug line at " << lx << "," << ly;
  // Far from everything, the clear colour.
  EXPECT_LT(pic.At(940, 300).Luma(), 0.05);
}

TEST_F(RendererPixels, BloomLightsTheDarkNextToBrightSurfacesAndOnlyThere) {
  Picture on, off;
  nlohmann::json pointsOn, pointsOff;
  if (!Draw("bloom", "", on, pointsOn) || !Draw("plain", "--no-bloom", off, pointsOff)) {
    if (!skipWhy_.empty()) GTEST_SKIP() << skipWhy_;
    FAIL();
  }
  // The dark strip just under the white platform.
  auto [x, y] = Point(pointsOn, "belowWhite");
  double glow = on.MeanLuma(x - 60, y + 6, x + 60, y + 14);
  double none = off.MeanLuma(x - 60, y + 6, x + 60, y + 14);
  EXPECT_LT(none, 0.004);
  EXPECT_GT(glow, none + 0.01) << "bloom " << glow << " without " << none;
  // Far from anything bright both stay black.
  EXPECT_LT(on.At(940, 300).Luma(), 0.05);
}

TEST_F(RendererPixels, AWideWindowFillsItsHeightAndKeepsTheUIInDesignSpace) {
  Picture pic;
  nlohmann::json points;
  if (!Draw("wide", "--width 1200 --height 640", pic, points)) {
    if (!skipWhy_.empty()) GTEST_SKIP() << skipWhy_;
    FAIL();
  }
  ASSERT_EQ(pic.w, 1200);
  ASSERT_EQ(pic.h, 640);
  // The button's design place scales with the picture: x by 1200 / 960.
  Rgb ui = pic.At(static_cast<int>(120 * 1200.0 / 960.0), 590);
  EXPECT_GT(ui.g, 0.9);
  EXPECT_LT(ui.r, 0.1);
}

}  // namespace
