// The UI effect classes, tick by tick, with binary-exact steps so that every
// clock lands where the table says.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <string>
#include <vector>

#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/PlayerInfo.h"
#include "ui/UIEffect.h"
#include "ui/UIManager.h"

namespace {

using engine::Color;
using engine::UIRef;
using engine::Vec2;

// The root is 960 x 640, the same size as the screen and UI resolution that SetUp sets, so a
// slide's start offset of 640 or -960 is one full screen. s_a has a child so that tests can see a
// scale reach it, and s_ready starts hidden because the cool-down is expected to show it.
const char* kLayout = R"({
  "name": "fx", "rect": [0, 0, 960, 640],
  "children": [
    {"name": "s_a", "rect": [100, 100, 30, 40], "children": [{"name": "s_a_child", "rect": [0, 0, 10, 10]}]},
    {"name": "s_b", "rect": [300, 100, 30, 40]},
    {"name": "s_cd", "rect": [10, 10, 50, 50]},
    {"name": "s_ready", "rect": [10, 10, 50, 50], "visible": false},
    {"name": "n_count", "rect": [500, 500, 100, 40]}
  ]})";

// Each test gets a fresh engine, configuration and layout, and drives its effect by hand: Step
// sets the two global clocks, then the test calls Tick itself.
class UIEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    ResetConfig();
    ResetUIManager();
    savedInfo_ = g_playinfo;
    // The global points into this fixture object during a test, so TearDown must put the saved
    // pointer back before the fixture and its info_ are destroyed.
    g_playinfo = &info_;
    info_.EnableSoundEffect = true;
    g_deltaTime = g_ActualDeltaTime = 0;
    g_UIResolutionWidth = 960;
    g_UIResolutionHeight = 640;
    g_RenderScreenWidth = 960;
    g_RenderScreenHeight = 640;
    layout = engine::ui::AddLayout("fx.vui", engine::ui::ParseLayout(kLayout));
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on an
    // empty layout.
    ASSERT_TRUE(layout);
    a = layout.Find("s_a");
  }
  void TearDown() override {
    g_playinfo = savedInfo_;
    g_deltaTime = g_ActualDeltaTime = 0;
    engine::ResetAll();
  }
  // This only sets the clocks and ticks nothing. The values stay until the next call, so one Step
  // serves a whole loop of ticks. A zero game time with a positive real time stands for a paused
  // game.
  void Step(double game, double real) {
    g_deltaTime = game;
    g_ActualDeltaTime = real;
  }
  // Counts exact path matches in the log, adding 1 for each true comparison. SetUp resets the
  // engine, so the tests can compare with absolute counts.
  int Sounds(const std::string& path) const {
    int n = 0;
    for (const auto& s : engine::audio::SoundLog()) n += s == path;
    return n;
  }

  PlayerInfo info_;
  PlayerInfo* savedInfo_ = nullptr;
  UIRef layout, a;
};

// ---------------------------------------------------------------- HLEffect

TEST_F(UIEffects, HighlightPulseRisesFallsAndEnds) {
  HLEffect e;
  e.Init(layout, "s_a", 0.25, 0.5, 1, false);
  int ends = 0;
  e.cb = [&] { ++ends; };
  e.ShowUI(true);
  Step(0, 0.125);  // the game may be paused: the pulse runs on real time
  struct Row {
    double alpha, scale;
    bool going;
  };
  // A tick draws the clock's value before advancing it, so the first row is still k = 0. The rise
  // of 0.25 s takes two steps of 0.125 (0, 0.5, 1), the fall of 0.5 s takes four (0.75, 0.5, 0.25,
  // 0), and the scale is 1 + k x 1.
  const Row rows[] = {{0, 1, true},     {0.5, 1.5, true},  {1, 2, true},     {0.75, 1.75, true},
                      {0.5, 1.5, true}, {0.25, 1.25, true}, {0, 1, false}};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    bool going = e.Tick();
    EXPECT_EQ(going, rows[i].going) << "tick " << i + 1;
    EXPECT_EQ(a.Alpha(), rows[i].alpha) << "tick " << i + 1;
    EXPECT_EQ(a.Scale(), rows[i].scale) << "tick " << i + 1;
    EXPECT_EQ(a.Find("s_a_child").Scale(), rows[i].scale) << "the display flag reaches the children";
  }
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(a.IsShown());
  EXPECT_FALSE(e.IsPlay());
  // False marks just the tick on which the pulse ends. An effect that isn't playing answers true,
  // so a caller can't read true as "still running".
  EXPECT_TRUE(e.Tick());  // idle
  EXPECT_EQ(ends, 1);
}

TEST_F(UIEffects, LoopingPulseRestartsOnTheSameFrameAndResetDependsOnFade) {
  HLEffect e;
  e.Init(layout, "s_a", 0.25, 0.5, 1, true);
  e.ShowUI(true);
  Step(0, 0.125);
  for (int i = 0; i < 6; ++i) e.Tick();
  EXPECT_TRUE(e.Tick());  // the 7th ends the pulse and starts the next at once
  EXPECT_TRUE(a.IsShown());
  // The new pulse waits at minus the rise time and hasn't advanced yet. Of the next two ticks, the
  // first therefore draws alpha 0 and the second 0.5.
  EXPECT_EQ(e.TickTime, -0.25);
  EXPECT_EQ(a.Alpha(), 0);
  e.Tick();
  e.Tick();
  EXPECT_EQ(a.Alpha(), 0.5);
  // Reset in mid-pulse: with alpha fade the element goes...
  e.Reset();
  EXPECT_FALSE(a.IsShown());
  EXPECT_EQ(a.Alpha(), 0);
  EXPECT_EQ(a.Scale(), 1);
  // ...without it the element stays shown at scale 1.
  e.Play(a, false);
  e.Tick();
  e.Tick();
  e.Tick();
  e.Reset();
  EXPECT_TRUE(a.IsShown());
  EXPECT_EQ(a.Scale(), 1);
  EXPECT_FALSE(e.IsPlay());
}

TEST_F(UIEffects, ZeroRiseStartsOnTheFallAndReInitInMidPulseGivesOneWildFrame) {
  HLEffect star;
  // Init gets no element here; Play supplies it. With no rise the clock starts at the peak, so the
  // first tick gives 1 + 2 x 1 = 3.
  star.Init(UIRef(), "", 0, 0.25, 2, false);
  star.Play(a, false);
  Step(0, 0.125);
  star.Tick();
  EXPECT_EQ(a.Scale(), 3);  // k = 1 at once
  EXPECT_EQ(a.Alpha(), 1);  // no alpha fade

  HLEffect pulse;
  pulse.Init(layout, "s_b", 0.5, 0.5, 0.3, true);
  pulse.ShowUI(true);
  pulse.Tick();
  // Set up again while it plays: the parked clock gives one frame of a huge
  // negative scale at alpha 0 before the loop starts over.
  pulse.Init(layout, "s_b", 0.5, 0.5, 0.3, true);
  EXPECT_TRUE(pulse.Tick());
  EXPECT_EQ(layout.Find("s_b").Alpha(), 0);
  // With a growth of 0.3, a scale of 1 + 0.3k below -5000 needs a k below about -16670. Alpha
  // still reads 0, so the frame can't be seen.
  EXPECT_LT(layout.Find("s_b").Scale(), -5000);
  EXPECT_EQ(pulse.TickTime, -0.5);
}

TEST_F(UIEffects, CallbackMayRestartItsOwnEffect) {
  HLEffect e;
  e.Init(layout, "s_a", 0.125, 0.125, 1, false);
  int ends = 0;
  e.cb = [&] {
    // The restart happens inside the Tick that ends the first pulse, so that Tick must not clear
    // the playing state after the callback returns. The counter stops the second end from
    // restarting it again.
    if (++ends == 1) e.ShowUI(true);
  };
  e.ShowUI(true);
  Step(0, 0.125);
  int ticks = 0;
  // The bound of 20 turns an effect that never ends into a failed check instead of a hang.
  while (ends < 2 && ticks < 20) {
    e.Tick();
    ++ticks;
  }
  EXPECT_EQ(ends, 2);
  // A pulse takes three ticks here: k = 0, k = 1, then the end. Two pulses take six, so a restart
  // from the callback costs no extra tick.
  EXPECT_EQ(ticks, 6);
}

// ---------------------------------------------------------------- UICDEffect

TEST_F(UIEffects, CoolDownSweepsOnGameTimeThenPulses) {
  UICDEffect e;
  e.Init(layout, "s_cd", 1.25, "s_ready", 0.25, 0.5);
  e.Play();
  UIRef cd = layout.Find("s_cd"), ready = layout.Find("s_ready");
  EXPECT_TRUE(cd.IsShown());
  // Paused: nothing moves.
  Step(0, 0.25);
  for (int i = 0; i < 3; ++i) e.Tick();
  // The sweep clock holds 1.0, not the 1.25 given to Init, and real time alone hasn't moved it.
  // Four game steps of 0.25 will empty it.
  EXPECT_EQ(e.CDTickUITime, 1.0);
  Step(0.25, 0.25);
  struct Row {
    Color sweep;
    bool sweepShown, readyShown;
    double readyAlpha, readyScale;
    bool going;
  };
  // With r the time left, the sweep's colour is 1 - r in each channel and its alpha is r, drawn
  // before r is reduced. Tick 4 draws r = 0.25, reaches zero and also gives the ready pulse its
  // first tick at k = 0, so tick 5 is already at the peak. The hidden sweep gets its r = 0 colour
  // only on the last tick.
  const Row rows[] = {
      {{0, 0, 0, 1}, true, false, 0, 1, true},
      {{0.25, 0.25, 0.25, 0.75}, true, false, 0, 1, true},
      {{0.5, 0.5, 0.5, 0.5}, true, false, 0, 1, true},
      // The sweep lands exactly on zero: it ends there, the ready pulse starts.
      {{0.75, 0.75, 0.75, 0.25}, false, true, 0, 1, true},
      {{0.75, 0.75, 0.75, 0.25}, false, true, 1, 1.5, true},
      {{0.75, 0.75, 0.75, 0.25}, false, true, 0.5, 1.25, true},
      {{1, 1, 1, 0}, false, false, 0, 1, false},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    bool going = e.Tick();
    SCOPED_TRACE("tick " + std::to_string(i + 1));
    EXPECT_EQ(going, rows[i].going);
    EXPECT_EQ(cd.GetColor(), rows[i].sweep);
    EXPECT_EQ(cd.IsShown(), rows[i].sweepShown);
    EXPECT_EQ(ready.IsShown(), rows[i].readyShown);
    EXPECT_EQ(ready.Alpha(), rows[i].readyAlpha);
    EXPECT_EQ(ready.Scale(), rows[i].readyScale);
    EXPECT_EQ(Sounds("Resources/Sounds/ui/cd_over.wav"), i >= 3 ? 1 : 0);
  }
}

// ---------------------------------------------------------------- SealEffect

TEST_F(UIEffects, StampShrinksUnderAcceleration) {
  SealEffect e;
  e.Init(1.0, 8, 5);
  int ends = 0;
  e.cb = [&] { ++ends; };
  e.Play(a);
  Step(0, 0.25);
  // The speed starts at 1 and gains 8 x 0.25 = 2 before each step, so it runs 3, 5, 7, 9 and the
  // scale drops from 5 by 0.75, 1.25 and 1.75. The fourth drop of 2.25 would pass 1 and is held
  // there. That tick still answers true; the end comes one tick later.
  const double scales[] = {4.25, 3, 1.25, 1};
  for (double s : scales) {
    EXPECT_TRUE(e.Tick());
    EXPECT_EQ(a.Scale(), s);
  }
  EXPECT_FALSE(e.Tick());
  EXPECT_EQ(a.Scale(), 1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(e.IsPlay());
}

// ---------------------------------------------------------------- slides

TEST_F(UIEffects, DropInSlideStepsOvershootsAndSettlesEvenWhilePaused) {
  // The same table must hold with game time at zero, which shows that the slide runs on real time.
  for (double game : {1.0 / 32, 0.0}) {
    SCOPED_TRACE(game == 0 ? "paused" : "running");
    MovementUIEffect e;
    int ends = 0;
    e.cb = [&] { ++ends; };
    e.Show(layout);
    // The layout was moved, but the offset is read from its child, so a child's offset includes
    // its parent's.
    EXPECT_EQ(a.Offset(), Vec2(0, 640));
    Step(game, 1.0 / 32);
    std::vector<double> y;
    std::vector<bool> going;
    // The slide ends at index 23. The two ticks after it check that an idle slide answers true and
    // doesn't call back again.
    for (int i = 0; i < 26; ++i) {
      going.push_back(e.Tick());
      y.push_back(layout.Offset().y);
    }
    EXPECT_EQ(y[0], 640);  // the first tick never moves
    // The three phases move at 1500, 500 and 200 units a second, which gives steps of 46.875,
    // 15.625 and 6.25 at 1/32 s.
    EXPECT_EQ(y[1], 593.125);
    EXPECT_EQ(y[13], 640 - 13 * 46.875);
    EXPECT_EQ(y[14], 0);  // 640 reached: settle at 0, phase 1
    EXPECT_EQ(y[15], 0);  // the phase change fed no clock
    EXPECT_EQ(y[16], 15.625);
    EXPECT_EQ(y[17], 31.25);  // at least 30: phase 2
    EXPECT_EQ(y[18], 31.25);
    EXPECT_EQ(y[19], 25);
    EXPECT_EQ(y[22], 6.25);
    EXPECT_EQ(y[23], 0);
    EXPECT_FALSE(going[23]);
    EXPECT_EQ(std::count(going.begin(), going.end(), false), 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(a.Offset(), Vec2(0, 0));
  }
  EXPECT_EQ(Sounds("Resources/Sounds/ui/move.wav"), 2);
}

TEST_F(UIEffects, DropInRestartKeepsThePhaseDistanceAndLeavesTheOldLayout) {
  MovementUIEffect e;
  e.Show(a);
  Step(1.0 / 32, 1.0 / 32);
  for (int i = 0; i < 5; ++i) e.Tick();
  EXPECT_EQ(a.Offset().y, 640 - 4 * 46.875);
  UIRef b = layout.Find("s_b");
  e.Show(b);
  // The distance covered belongs to the effect, not to the element. Show puts the new element at
  // 640 but keeps the 187.5 already counted, so phase 0 ends sooner.
  EXPECT_EQ(e.AccumMovement, 4 * 46.875);
  EXPECT_EQ(b.Offset().y, 640);
  int ticks = 0;
  while (e.state == 0 && ticks < 40) {
    e.Tick();
    ++ticks;
  }
  // The first tick after Show is still, then ten steps follow: 14 x 46.875 = 656.25 is the first
  // total to reach 640.
  EXPECT_EQ(ticks, 11);  // 14 steps in all, four already made on the first layout
  EXPECT_EQ(a.Offset().y, 640 - 4 * 46.875);
}

TEST_F(UIEffects, SideSlideClearsItsClockAfterEachStep) {
  HoriMoveUIEff e;
  e.YOffset = 20;
  e.Show(layout);
  EXPECT_EQ(a.Offset(), Vec2(-960, 20));
  Step(0, 0.0625);
  std::vector<double> x;
  bool going = true;
  int ticks = 0;
  while (going && ticks < 40) {
    going = e.Tick();
    x.push_back(a.Offset().x);
    ++ticks;
  }
  EXPECT_EQ(ticks, 13);
  EXPECT_EQ(x[0], -960);
  EXPECT_EQ(x[1], -803.75);
  EXPECT_EQ(x[2], -647.5);  // equal steps: the clock starts over after each
  // A step is 156.25, so six steps leave -22.5 and the seventh is held at 0. The element then
  // swings 37.5 back to the left and returns by 18.75 a step, ending at index 12. The y offset of
  // 20 stays throughout.
  EXPECT_EQ(x[7], 0);
  EXPECT_EQ(x[9], -37.5);
  EXPECT_EQ(x[11], -18.75);
  EXPECT_EQ(a.Offset(), Vec2(0, 20));
}

TEST_F(UIEffects, DrawerSlidesItsDistanceAndAnswersTrueAtTheEnd) {
  DrawerUIEff e;
  e.initDir = -1;
  e.moveDistance = 200;
  e.Show(a);
  Step(0, 1.0 / 64);
  int ticks = 0;
  // Tick answers true even on the finishing tick, so the loop has to watch bEnable to know when
  // the drawer has stopped.
  while (e.bEnable && ticks < 40) {
    EXPECT_TRUE(e.Tick());
    ++ticks;
  }
  EXPECT_EQ(ticks, 7);
  EXPECT_EQ(a.Offset(), Vec2(-200, 0));
  e.initDir = 1;
  // The second Show starts from the -200 the first one left and travels the same distance the
  // other way, back to 0.
  e.Show(a);
  while (e.bEnable && ticks < 80) {
    e.Tick();
    ++ticks;
  }
  EXPECT_EQ(a.Offset(), Vec2(0, 0));
}

// ---------------------------------------------------------------- FadeEffect

TEST_F(UIEffects, GroupFadeInAndOutAndTheFadeOutKeepsHiding) {
  UIRef b = layout.Find("s_b");
  FadeEffect e;
  e.Init(0.5);
  e.AddUI(a);
  e.AddUI(b);
  e.Play(false, 0.5);
  EXPECT_TRUE(a.IsShown());
  EXPECT_EQ(a.Alpha(), 0);
  Step(0, 0.125);
  for (double alpha : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    e.Tick();
    EXPECT_EQ(a.Alpha(), alpha);
    EXPECT_EQ(b.Alpha(), alpha);
    EXPECT_TRUE(e.IsPlay());
  }
  // The tick that draws the final alpha still counts as playing; it takes one more tick to stop
  // the effect. The fade-out likewise hides its elements one tick after alpha 0.
  e.Tick();
  EXPECT_FALSE(e.IsPlay());
  EXPECT_TRUE(a.IsShown());

  e.Play(true, 0.5);
  for (double alpha : {1.0, 0.75, 0.5, 0.25, 0.0}) {
    e.Tick();
    EXPECT_EQ(a.Alpha(), alpha);
  }
  e.Tick();
  EXPECT_FALSE(a.IsShown());
  a.Show(true);
  e.Tick();
  EXPECT_FALSE(a.IsShown());  // hidden again, frame after frame
  // Only Reset ends the hiding, because it empties the element list. Without it, an element shown
  // by other code would vanish again on the next tick.
  e.Reset();
  EXPECT_EQ(a.Alpha(), 1);
  EXPECT_TRUE(e.UI.empty());
  b.Show(true);
  e.Tick();
  EXPECT_TRUE(b.IsShown());
}

// ---------------------------------------------------------------- DTHLEffect

TEST_F(UIEffects, DreamTimeFlashRisesHoldsAndFalls) {
  for (int startStage : {0, 2}) {
    SCOPED_TRACE(startStage == 2 ? "hold skipped" : "with hold");
    DTHLEffect e;
    e.Init(layout, "s_a", 0.25, 0.5, 2, 4, false);
    int ends = 0;
    e.cb = [&] { ++ends; };
    // Set before ShowUI, which must leave it alone: starting at 2 drops the five hold rows, so the
    // flash takes 6 ticks before its end instead of 11.
    e.StopStage = startStage;
    e.ShowUI(true);
    Step(0, 0.125);
    struct Row {
      double alpha, scale, y;
    };
    // Alpha rises by 0.5 a tick (0.125 / 0.25) and falls by 0.25 (0.125 / 0.5). The scale grows by
    // 0.25 a tick during the rise and by 0.5 during the fall, and y stays at 192 from the second
    // tick until the end puts it back to 0.
    std::vector<Row> rows = {{0, 1.25, 187.5}, {0.5, 1.5, 192}};
    if (startStage == 0)
      for (int i = 0; i < 5; ++i) rows.push_back({0.5, 1.5, 192});  // the hold: about half a second
    for (Row r : std::vector<Row>{{1, 2, 192}, {0.75, 2.5, 192}, {0.5, 3, 192}, {0.25, 3.5, 192}})
      rows.push_back(r);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE("tick " + std::to_string(i + 1));
      EXPECT_TRUE(e.Tick());
      EXPECT_EQ(a.Alpha(), rows[i].alpha);
      EXPECT_EQ(a.Scale(), rows[i].scale);
      EXPECT_EQ(a.Offset().y, rows[i].y);
    }
    EXPECT_FALSE(e.Tick());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(a.IsShown());
    EXPECT_EQ(a.Offset(), Vec2(0, 0));
    EXPECT_EQ(a.Scale(), 1);
  }
}

// ---------------------------------------------------------------- moves toward a point

TEST_F(UIEffects, MoveToCoversTheVectorInDistanceOverFourHundredSeconds) {
  MoveToUIEffect e;
  int ends = 0;
  e.cb = [&](MoveToUIEffect& self) {
    EXPECT_EQ(&self, &e);
    EXPECT_FALSE(self.bEnable);
    ++ends;
  };
  // Corner (100, 100), size 30 x 40: the distance is 500 - 50 = 450.
  e.Show(a, Vec2(400, 500));
  EXPECT_EQ(e.Distance, 450);
  Step(1.0 / 32, 1.0 / 32);
  int ticks = 0;
  bool going = true;
  while (going && ticks < 100) {
    going = e.Tick();
    ++ticks;
    if (ticks == 36) {
      // Tick 36 has made 35 steps of 12.5, which is 437.5 of 450. That fraction is applied to the
      // whole vector (300, 400), not to the shortened distance. It has no exact binary form, hence
      // the tolerance.
      EXPECT_NEAR(a.Offset().x, 300 * 437.5 / 450, 1e-9);
      EXPECT_NEAR(a.Offset().y, 400 * 437.5 / 450, 1e-9);
    }
  }
  EXPECT_EQ(ticks, 37);  // 36 steps of 12.5 after the first, still tick
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(a.Offset(), Vec2(0, 0));

  // A target within the element's own size finishes at once, unmoved.
  e.Show(a, Vec2(110, 110));
  // The vector (10, 10) is about 14.1 long, less than the diagonal of 50 taken off it, so the
  // distance left isn't positive.
  EXPECT_FALSE(e.Tick());
  EXPECT_EQ(a.Offset(), Vec2(0, 0));
  EXPECT_EQ(ends, 2);
}

TEST_F(UIEffects, MovingTextPrintsOnItsStepsAndTwiceAtTheEnd) {
  TextMoveToUIEffect e;
  int ends = 0;
  e.cb = [&](TextMoveToUIEffect&) { ++ends; };
  e.Play("+5", 20, Color(1, 1, 0, 1), Vec2(0, 0), Vec2(30, 40), 100);
  Step(0, 0.125);
  // Held by reference, so later ticks show up in it. Nothing clears it between the two plays, and
  // the second one's print is therefore the sixth.
  const auto& prints = engine::ui::PendingPrints();
  EXPECT_TRUE(e.Tick());
  EXPECT_TRUE(prints.empty());  // the first tick prints nothing
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(e.Tick());
    ASSERT_EQ(prints.size(), static_cast<std::size_t>(i));
    EXPECT_EQ(prints.back().pos, Vec2(7.5 * i, 10 * i));
  }
  EXPECT_FALSE(e.Tick());
  // The distance of 50 at 100 a second takes four steps of 12.5. The last tick prints its own step
  // at the end point and then the closing print at the same place.
  ASSERT_EQ(prints.size(), 5u);
  EXPECT_EQ(prints[3].pos, Vec2(30, 40));
  EXPECT_EQ(prints[4].pos, Vec2(30, 40));
  EXPECT_EQ(prints[4].text, "+5");
  EXPECT_EQ(prints[4].size, 20);
  EXPECT_EQ(ends, 1);

  // No distance: done on the first tick, printed once at the end point.
  e.Play("x", 20, Color(), Vec2(5, 5), Vec2(5, 5), 100);
  EXPECT_FALSE(e.Tick());
  EXPECT_EQ(prints.size(), 6u);
  EXPECT_EQ(prints.back().pos, Vec2(5, 5));
}

// ---------------------------------------------------------------- HLFadeEffect

TEST_F(UIEffects, FadeWithGrowthOverAFixedTime) {
  HLFadeEffect e;
  e.Init(layout, "s_a", 0.5, 2);
  int ends = 0;
  e.cb = [&] { ++ends; };
  e.Play(a, false);
  Step(0, 0.125);
  // A tick draws before it advances, so the 0.5 s fade shows four values and ends on the fifth
  // tick. The scale is 1 + 2t / 0.5, which adds 0.5 a tick.
  const double alphas[] = {1, 0.75, 0.5, 0.25};
  const double scales[] = {1, 1.5, 2, 2.5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(e.Tick());
    EXPECT_EQ(a.Alpha(), alphas[i]);
    EXPECT_EQ(a.Scale(), scales[i]);
  }
  EXPECT_FALSE(e.Tick());
  EXPECT_EQ(a.Alpha(), 0);
  EXPECT_FALSE(a.IsShown());
  EXPECT_EQ(ends, 1);

  e.Play(a, true);
  for (int i = 0; i < 4; ++i) e.Tick();
  EXPECT_EQ(a.Alpha(), 0.75);
  EXPECT_FALSE(e.Tick());
  EXPECT_EQ(a.Alpha(), 1);
  EXPECT_TRUE(a.IsShown());
}

// ---------------------------------------------------------------- UINumberEffect

TEST_F(UIEffects, RollingNumberAcceleratesToItsEnd) {
  UIRef n = layout.Find("n_count");
  UINumberEffect e;
  e.Play(n, 2, 0, 100);
  Step(0, 1.0 / 64);
  int ticks = 0;
  bool going = true;
  while (going && ticks < 100) {
    going = e.Tick();
    ++ticks;
    // The starting speed is 100 / 2 = 50 a second, and 50 / 64 is one step of it. At that speed
    // the count would need 128 steps; the acceleration brings it down to 18 ticks in all.
    if (ticks == 3) EXPECT_EQ(n.Number(), 50.0 / 64);
  }
  EXPECT_EQ(ticks, 18);
  EXPECT_EQ(n.Number(), 100);
  EXPECT_EQ(Sounds("Resources/Sounds/character/buy_cloth.wav"), 1);

  // The two edge cases are equal ends (7 to 7 in 1 s) and no time at all (7 to 14 in 0 s). Both
  // finish on the first tick at the end value, and each still plays the closing sound.
  for (double time : {1.0, 0.0}) {
    e.Play(n, time, 7, 7 * (time == 0 ? 2 : 1));
    EXPECT_FALSE(e.Tick());
    EXPECT_EQ(n.Number(), 7 * (time == 0 ? 2 : 1));
  }
  EXPECT_EQ(Sounds("Resources/Sounds/character/buy_cloth.wav"), 3);
}

TEST_F(UIEffects, EffectsOnMissingElementsStayQuiet) {
  UICDEffect cd;
  cd.Init(layout, "s_none", 1, "s_none2", 0.05, 0.5);
  cd.Play();
  SealEffect seal;
  seal.Init(1, 1, 2);
  seal.Play(UIRef());
  DTHLEffect dt;
  dt.Init(layout, "s_none", 0.1, 0.1, 1, 1, false);
  dt.ShowUI(true);
  HLFadeEffect hf;
  hf.Init(layout, "s_none", 0.1, 1);
  hf.Play(UIRef(), true);
  UINumberEffect num;
  num.Play(UIRef(), 1, 0, 1);
  Step(0.125, 0.125);
  // Twenty ticks of 0.125 make 2.5 s, longer than the times given above, so an effect that ran
  // without its element would have ended, answering false or logging a sound.
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(cd.Tick());
    EXPECT_TRUE(seal.Tick());
    EXPECT_TRUE(dt.Tick());
    EXPECT_TRUE(hf.Tick());
    EXPECT_TRUE(num.Tick());
  }
  EXPECT_TRUE(engine::audio::SoundLog().empty());
}

}  // namespace
