// The pause screen in a real window under a private Xvfb display, reached
// by real clicks from the main menu into a run and onto its pause button:
// every panel and button of the screen holds a text or a picture, none of
// them is a flat blank box.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hv/BuildSettings.h"
#include "sdl/window_plan_fixture.h"

namespace {

using hvtest::Box;
using hvtest::Image;

struct Region {
  std::string name;
  Box box;
  int radius = 0;
};

// The layout's boxes drawn as panels and buttons (filled rectangles and
// rounded rectangles shown when loaded), the full-screen dim left out.
std::vector<Region> Panels(const std::string& file) {
  std::vector<Region> out;
  const auto path = std::filesystem::path(hv::build::kGeneratedResources) / "ui_cn" / file;
  const auto root = nlohmann::json::parse(hvtest::ReadAll(path.string()), nullptr, false);
  if (root.is_discarded()) return out;
  std::function<void(const nlohmann::json&, int, int, bool)> walk = [&](const nlohmann::json& e, int ox, int oy,
                                                                         bool top) {
    if (!top && !e.value("visible", true)) return;
    int x = ox, y = oy, w = 960, h = 640;
    if (e.contains("rect")) {
      const auto& r = e["rect"];
      x += r[0].get<int>(), y += r[1].get<int>(), w = r[2].get<int>(), h = r[3].get<int>();
    }
    const std::string shape = e.contains("look") ? e["look"].value("shape", "none") : "none";
    if ((shape == "rect" || shape == "round") && w >= 40 && h >= 40 && w < 960)
      out.push_back({e.value("name", ""), {x, y, x + w, y + h}, int(e["look"].value("radius", 0.0))});
    if (e.contains("children"))
      for (const auto& c : e["children"]) walk(c, x, y, false);
  };
  walk(root, 0, 0, true);
  return out;
}

class WindowPauseTest : public hvtest::WindowPlanTest {
 protected:
  // Every first-sight tip seen: nothing stands over the run but the pause.
  void SetUp() override {
    SetUpRecord(R"({"teachingMode": false, "hasGivenItems": true,
      "ItemTipsFlag": [true, true, true, true, true, true], "ObstacleTipsFlag": [true, true, true, true, true],
      "StarTipsFlag": false})");
  }
};

TEST_F(WindowPauseTest, EveryPanelAndButtonOfThePauseScreenHoldsATextOrAPicture) {
  const auto panels = Panels("ui_pause.vui");
  ASSERT_GE(panels.size(), 8u) << "the pause layout is not built";
  Wait(3);
  Click("ui_main.vui", "b_play", 2);
  Click("ui_playmode.vui", "b_start", 2);
  Click("ui_dailychallege_pop.vui", "b_yes", 2);
  Click("ui_item_select.vui", "b_start", 2);
  Click("ui_ingame.vui", "b_plause", 2);
  Shot("pause.png");
  Drive();
  if (!ran_) return;

  const Image shot = Load("pause.png");
  for (const Region& r : panels) {
    // Inside the rounded corners and the outline: what the box itself shows.
    const int in = r.radius / 2 + 4;
    const Box inner{r.box.x0 + in, r.box.y0 + in, r.box.x1 - in, r.box.y1 - in};
    EXPECT_GT(hvtest::Busy(shot, inner), 0.02) << r.name << " is a flat blank box at " << inner;
  }
}

}  // namespace
