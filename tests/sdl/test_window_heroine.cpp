// The heroine reads at a glance in a run: in a real window under Xvfb, her
// pixels (what the frame loses when it is drawn again without her) against
// the platforms' pixels around and under her (what it loses without the
// platforms), in five themes of different platforms and skies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sdl/sdl_support.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using hvtest::Quote;
using hvtest::ReadAll;
using hvtest::Shell;

const std::string kHere = std::string(HV_TESTS_DIR) + "/sdl";
// The child's leak report would list the GL driver's own allocations.
const std::string kChildEnv = "ASAN_OPTIONS=detect_leaks=0 ";

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool Load(const std::string& path) { return hvtest::LoadPixels(path, 3, w, h, rgb); }
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * w + x) * 3]; }
};

bool Differs(const unsigned char* p, const unsigned char* q) {
  return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) > 24;
}

// Relative luminance of an sRGB colour (0 to 255 a channel).
double Luminance(const double c[3]) {
  double l[3];
  for (int i = 0; i < 3; ++i) {
    const double v = c[i] / 255;
    l[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  }
  return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

double ContrastRatio(const double a[3], const double b[3]) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Measure {
  int herPixels = 0, platformPixels = 0;
  double her[3] = {0, 0, 0}, platforms[3] = {0, 0, 0};
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// Her pixels and the platforms' pixels in her columns (widened by half her
// width each side) from her head down.
Measure Take(const Picture& shown, const Picture& noHer, const Picture& noPlatforms) {
  Measure m;
  m.x0 = shown.w, m.y0 = shown.h;
  std::vector<char> isHer(static_cast<std::size_t>(shown.w) * shown.h, 0);
  for (int y = 0; y < shown.h; ++y)
    for (int x = 0; x < shown.w; ++x)
      if (Differs(shown.At(x, y), noHer.At(x, y))) {
        isHer[static_cast<std::size_t>(y) * shown.w + x] = 1;
        ++m.herPixels;
        for (int i = 0; i < 3; ++i) m.her[i] += shown.At(x, y)[i];
        m.x0 = std::min(m.x0, x), m.x1 = std::max(m.x1, x + 1);
        m.y0 = std::min(m.y0, y), m.y1 = std::max(m.y1, y + 1);
      }
  if (m.herPixels == 0) return m;
  const int pad = (m.x1 - m.x0) / 2;
  for (int y = m.y0; y < shown.h; ++y)
    for (int x = std::max(0, m.x0 - pad); x < std::min(shown.w, m.x1 + pad); ++x)
      if (!isHer[static_cast<std::size_t>(y) * shown.w + x] && Differs(shown.At(x, y), noPlatforms.At(x, y))) {
        ++m.platformPixels;
        for (int i = 0; i < 3; ++i) m.platforms[i] += shown.At(x, y)[i];
      }
  for (int i = 0; i < 3; ++i) {
    m.her[i] /= m.herPixels;
    if (m.platformPixels) m.platforms[i] /= m.platformPixels;
  }
  return m;
}

TEST(WindowHeroine, SheStandsOutFromThePlatformsUnderHerInFiveThemes) {
  // The forest's cards under a blue sky and by night, the gingerbread under
  // a winter sky, the ice by night and the tea cakes under a pink sky.
  for (int theme : {1, 4, 9, 10, 11}) {
    SCOPED_TRACE("theme " + std::to_string(theme));
    hvtest::TempDir dir;
    // Only this scene is owned, so the run's random scene is this one; no
    // first-sight tip stands over the run.
    std::string owned;
    for (int n = 1; n <= 16; ++n) owned += std::string(n > 1 ? ", " : "") + (n == theme ? "true" : "false");
    std::ofstream(dir.file("record.json"))
        << R"({"teachingMode": false, "FirstTime": false, "forceShowStoryBoard": false, "StarTipsFlag": false,)"
        << R"( "ItemTipsFlag": [true, true, true, true, true, true], "ObstacleTipsFlag": [true, true, true, true, true],)"
        << R"( "LevelState": [)" << owned << "]}";
    auto at = [&](const std::string& when, const std::string& name) {
      return " --screenshot-at " + Quote(when + ":" + dir.file(name));
    };
    const std::string cmd = kChildEnv + "bash " + Quote(kHere + "/with_xvfb.sh") + " " + Quote(HV_GAME_BINARY) +
                            " --save-dir " + Quote(dir.file("save")) + " --record " + Quote(dir.file("record.json")) +
                            // Frames, not seconds: a busy machine draws fewer a second.
                            " --autoplay 0 --frames 400" + at("run+240", "run.png") + at("run+240-heroine", "no-heroine.png") +
                            at("run+240-platforms", "no-platforms.png") + " >" + Quote(dir.file("out")) + " 2>" +
                            Quote(dir.file("err"));
    const int rc = Shell(cmd);
    if (rc == 77) GTEST_SKIP() << "no Xvfb on this machine";
    const std::string err = ReadAll(dir.file("err"));
    if (err.find("built without the desktop backend") != std::string::npos) GTEST_SKIP() << "no desktop backend";
    ASSERT_EQ(rc, 0) << err;
    ASSERT_EQ(err.find("running headless"), std::string::npos) << "the window did not open:\n" << err;
    Picture shown, noHer, noPlatforms;
    ASSERT_TRUE(shown.Load(dir.file("run.png")) && noHer.Load(dir.file("no-heroine.png")) &&
                noPlatforms.Load(dir.file("no-platforms.png")))
        << ReadAll(dir.file("out")) << err;
    // HV_WINDOW_SHOTS=DIR keeps the pictures for a look.
    if (const char* keep = std::getenv("HV_WINDOW_SHOTS"); keep && *keep) {
      std::error_code ec;
      fs::create_directories(keep, ec);
      fs::copy_file(dir.file("run.png"), fs::path(keep) / ("heroine-theme" + std::to_string(theme) + ".png"),
                    fs::copy_options::overwrite_existing, ec);
    }
    const Measure m = Take(shown, noHer, noPlatforms);
    ASSERT_GT(m.herPixels, 400) << "she is hardly drawn";
    ASSERT_GT(m.platformPixels, 400) << "no platform near her at [" << m.x0 << ", " << m.y0 << " .. " << m.x1 << ", "
                                     << m.y1 << "]";
    std::ostringstream colours;
    colours << "her mean colour (" << int(m.her[0]) << ", " << int(m.her[1]) << ", " << int(m.her[2])
            << "), the platforms' (" << int(m.platforms[0]) << ", " << int(m.platforms[1]) << ", "
            << int(m.platforms[2]) << ")";
    EXPECT_GE(ContrastRatio(m.her, m.platforms), 3.0) << colours.str();
  }
}

}  // namespace
