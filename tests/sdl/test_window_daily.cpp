// The daily-task panel in a real window under a private Xvfb display, driven
// by real clicks (xdotool): the main menu's task button shows the help, a
// click opens the panel with its drawn road, and "accept" starts the task
// with its time left; after a lost run the panel slides in over it, above
// the objective screen, a click leads on to the result screen, and its task
// button back to the panel. The pictures are read by pixels at the layout's
// places of the five points, the bars and the time left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sdl/window_plan_fixture.h"

namespace {

using hvtest::Box;
using hvtest::Image;
using hvtest::LayoutPlace;

// Pixels of a box within a little of a colour.
int Near(const Image& img, Box b, int r, int g, int bl) {
  int n = 0;
  for (int y = std::max(b.y0, 0); y < std::min(b.y1, img.h); ++y)
    for (int x = std::max(b.x0, 0); x < std::min(b.x1, img.w); ++x) {
      const unsigned char* p = img.At(x, y);
      n += std::abs(p[0] - r) <= 24 && std::abs(p[1] - g) <= 24 && std::abs(p[2] - bl) <= 24;
    }
  return n;
}
Box Inset(Box b, int by) { return {b.x0 + by, b.y0 + by, b.x1 - by, b.y1 - by}; }
Box Shift(Box b, int dy) { return {b.x0, b.y0 + dy, b.x1, b.y1 + dy}; }
// Point i's icon left of its glyph, where its ring shows.
Box Ring(int i) {
  const auto point = LayoutPlace("ui_daymission.vui", "s_mission" + std::to_string(i));
  EXPECT_TRUE(point) << i;
  if (!point) return {};
  const int cy = (point->y0 + point->y1) / 2;
  return {point->x0 + 6, cy - 4, point->x0 + 14, cy + 4};
}
// After a run the panel stands this much higher, the objective screen as much lower.
constexpr int kAfterRunRise = 110;

// A run of the bare heroine ends in the course's first gaps well within this.
constexpr double kRunToItsEnd = 22;

class WindowDailyTaskTest : public hvtest::WindowPlanTest {};

TEST_F(WindowDailyTaskTest, RealClicksAcceptTheTaskAndAfterALostRunThePanelSlidesInOverIt) {
  // No rabbit to save her and every first-sight tip seen: the run ends by itself.
  SetUpRecord(R"({"teachingMode": false, "firstUseDailyTask": true, "relife": 0, "hasGivenItems": true,
    "ItemTipsFlag": [true, true, true, true, true, true], "ObstacleTipsFlag": [true, true, true, true, true],
    "StarTipsFlag": false})");
  const auto accept = LayoutPlace("ui_daymission.vui", "b_accept");
  const auto frame = LayoutPlace("daytask_help.vui", "s_help_frame", "", "StoryBoard_cn");
  const auto hours = LayoutPlace("ui_daymission.vui", "n_time_h");
  const auto minutes = LayoutPlace("ui_daymission.vui", "n_time_m");
  ASSERT_TRUE(accept && frame && hours && minutes) << "the layouts are not built";

  Wait(3);
  Click("ui_main.vui", "b_daymission", 1.5);
  Shot("help.png");
  plan_ << "click 480 600\n";
  Wait(3);
  Shot("panel.png");
  Click("ui_daymission.vui", "b_accept", 1.5);
  Shot("accepted.png");
  Click("ui_daymission.vui", "b_close", 2);
  Click("ui_main.vui", "b_play", 2);
  Click("ui_playmode.vui", "b_start", 2);
  Click("ui_dailychallege_pop.vui", "b_yes", 2);
  Click("ui_item_select.vui", "b_start", kRunToItsEnd);
  Wait(6);  // a save-me window, the second before the panel, and its slide
  Shot("after-run.png");
  plan_ << "click 480 625\n";  // off every button
  Wait(3);
  Shot("result.png");
  Click("ui_settlement.vui", "b_dailytask", 3);
  Shot("again.png");
  Drive();
  if (!ran_) return;

  // The help, with its frame over the screen.
  const Image help = Load("help.png");
  EXPECT_GT(Near(help, Inset(*frame, 40), 0x26, 0x34, 0x5e), frame->w() * frame->h() / 4) << "no help at " << *frame;

  // The panel: five points still ahead (grey icons), five empty bars, no time left yet.
  const Image road = Load("panel.png");
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    const auto bar = LayoutPlace("ui_daymission.vui", "s_dt_track" + std::to_string(i));
    ASSERT_TRUE(bar);
    EXPECT_GT(Near(road, Ring(i), 0x4a, 0x52, 0x75), 40) << "no icon still ahead on point " << i;
    EXPECT_GT(Near(road, Inset(*bar, 3), 0x3d, 0x4a, 0x7a), bar->w() * bar->h() / 3) << "no empty bar at " << *bar;
    EXPECT_EQ(Near(road, Inset(*bar, 3), 0x7f, 0xd3, 0x6b), 0) << "a bar filled before acceptance";
  }
  EXPECT_EQ(Near(road, *hours, 0xff, 0xd2, 0x7a), 0) << "a time left before acceptance";
  EXPECT_GT(Near(road, Inset(*accept, 6), 0xff, 0xb2, 0x3e), accept->w() * accept->h() / 4) << "no accept button";

  // Accepted: the button gone, the hours and minutes left drawn.
  const Image accepted = Load("accepted.png");
  EXPECT_LT(Near(accepted, Inset(*accept, 6), 0xff, 0xb2, 0x3e), 20) << "the accept button is still there";
  EXPECT_GT(Near(accepted, *hours, 0xff, 0xd2, 0x7a), 20) << "no hours left at " << *hours;
  EXPECT_GT(Near(accepted, *minutes, 0xff, 0xd2, 0x7a), 10) << "no minutes left at " << *minutes;

  // After the run: the road slid in higher, above the objective screen,
  // which stands lower than alone.
  const Image afterRun = Load("after-run.png");
  for (int i = 1; i <= 5; ++i)
    EXPECT_GT(Near(afterRun, Shift(Ring(i), -kAfterRunRise), 0x4a, 0x52, 0x75), 40) << "no point " << i << " after the run";
  const auto objective = LayoutPlace("ui_objective.vui", "s_objective_panel");
  ASSERT_TRUE(objective);
  const Box below{objective->x0 + 10, objective->y1 + 20, objective->x0 + 290, objective->y1 + kAfterRunRise - 10};
  EXPECT_GT(Near(afterRun, below, 0x18, 0x21, 0x3d), below.w() * below.h() / 2) << "no objective panel at " << below;

  // A click leads on to the result screen, and its task button back to the panel.
  const Image result = Load("result.png");
  for (const char* n : {"b_ach_continue", "b_dailytask"}) {
    const auto b = LayoutPlace("ui_settlement.vui", n);
    ASSERT_TRUE(b) << n;
    ExpectChanged(afterRun, result, *b, 0.5, n);
  }
  const Image again = Load("again.png");
  for (int i = 1; i <= 5; ++i) EXPECT_GT(Near(again, Ring(i), 0x4a, 0x52, 0x75), 40) << "no point " << i << " at home";
  EXPECT_GT(Near(again, *hours, 0xff, 0xd2, 0x7a), 20) << "no hours left at " << *hours;
}

}  // namespace
