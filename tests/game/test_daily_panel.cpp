// The daily-task panel through its layout and handlers: the first opening
// with the help, a road not yet accepted, accepting and the time left, the
// progress animation from the last opening to this one, redrawing and
// resetting with their pop-ups, the ways in, the saves after releases, and
// the slide-in over a dead run with the tap that leads on to the result screen.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "progress/DailyTaskUI.h"
#include "progress/PlayerInfo.h"
#include "screens/MainMenu.h"
#include "screens/PlayModeUI.h"
#include "support/game_fixture.h"
#include "test_progress_fixture.h"
#include "test_run_end_fixture.h"
#include "ui/UIManager.h"

namespace {

using engine::UIRef;
using engine::UIState;
namespace services = engine::services;

// The frame time behind the frame counts below: 45 frames are 0.75 s, 360 frames 6 s.
constexpr double kDt = 1.0 / 60;

int SoundCount(const std::string& file) {
  const auto& log = engine::audio::SoundLog();
  return static_cast<int>(std::count(log.begin(), log.end(), "Resources/Sounds/" + file));
}
// Saves of the player record (each writes both records).
std::uint64_t Saves() { return engine::store::SaveCount() / 2; }
// Counts by the event's name alone; labels are ignored.
int StatCount(const std::string& name) {
  const auto& log = services::StatsLog();
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& e) { return e.name == name; }));
}

using hvtest::Point;

// In the order of the road that AcceptedRoad builds and that the lowest draws give, so point i has
// kind i - 1. The names are also the middle part of the icon names, as in "s_coin_default".
const char* const kKinds[] = {"coin", "cake", "shell", "rabbit", "diamond"};

// Tests here call StartInLobby first, then shape the player record, and then open the panel
// through the menu's handler, because the opening is what evaluates the counted metres and draws a
// missing road. The small accessors look elements up by name at each call, so they stay right
// after the panel replaces its icons.
class DailyPanel : public hvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
  }
  void StartInLobby() {
    Config.ShowLogo = false;
    Start();
    Frames(3, kDt);
    // Three frames are enough to reach the lobby with the logo off. A different state here would
    // make later failures hard to read.
    ASSERT_EQ(g_gameScene->States().CurrentStateName(), kScenePrepareState);
    g_playinfo->teachingMode = false;
  }
  PlayerInfo& P() { return *g_playinfo; }
  static UIRef M(const std::string& name) { return DailyTaskUI.mainUI.Find(name); }
  static UIRef PointUI(int i) { return M("s_mission" + std::to_string(i)); }
  static UIRef Light(int i) { return PointUI(i).Find("s_light_eff(-3)"); }
  // The icon copies placed on point i.
  static std::vector<UIRef> Icons(int i) {
    std::vector<UIRef> out;
    // A copy has the same name as its template, so the copies on a point are told apart by their
    // parent.
    for (const UIRef& c : DailyTaskUI.cloneUIs)
      if (c.Parent() == PointUI(i)) out.push_back(c);
    return out;
  }
  // A template, not one of its copies on the points.
  static UIRef Template(const std::string& name) {
    // Looks only at direct children of the panel. The copies hang one level lower, under the
    // points, so they cannot be taken for a template.
    for (const UIRef& c : DailyTaskUI.mainUI.Children())
      if (c.Name() == name) return c;
    return UIRef();
  }
  static double Bar(int i) { return M("p_" + std::to_string(i) + "p").Progress(); }

  // The road at 2, 5, 8, 11 and 14 units, accepted, with the progress held
  // at (index, num) and `metres` counted since (the next opening evaluates them).
  void AcceptedRoad(int index, double num, int metres) {
    // Distances are thousands of metres from the start of the road, and `metres` is the total
    // since acceptance, not an addition to (index, num). For 3500 the position lies between the
    // points at 2 and 5: (3.5 - 2) / (5 - 2) = 0.5, so the next opening moves on to (2, 0.5).
    P().dailyTask = {Point(2, "coin", 60), Point(5, "cake", 1), Point(8, "shell", 2), Point(11, "rabbit", 1),
                     Point(14, "diamond", 3)};
    // Accepting sets dailyMileage to 0, so the metres must be written after it.
    DailyTaskUI.AcceptMission();
    // The current and the last seen progress start equal. The next opening moves the current one
    // on, and the animation runs over the difference.
    P().progressIndex = P().progressLastIndex = index;
    P().progressNum = P().progressLastNum = num;
    const int passed = index - 1;
    // Points before the held segment count as paid already, so the next opening pays only for
    // newly reached ones. Index 1 marks none, index 5 marks the first four.
    for (int i = 0; i < passed; ++i) P().dailyTask[static_cast<std::size_t>(i)].state = 1;
    P().dailyMileage = metres;
  }
  void OpenFromMenu() {
    // Without this the first release would show the help instead of the panel.
    P().firstUseDailyTask = false;
    TestUIOnRelease("b_daymission", true);
    ASSERT_TRUE(DailyTaskUI.mainUI.IsShown());
  }
  // Frames until the drop-in and the animation it starts are over.
  void Settle(int frames = 360) { Frames(frames, kDt); }
  void ReleaseAnywhere() {
    // Press and release go into separate frames, so that each is handled as its own event.
    TouchAt(engine::TouchPhase::Pressed, 480, 600);
    Frames(1, kDt);
    TouchAt(engine::TouchPhase::Released, 480, 600);
    Frames(1, kDt);
  }
};

// ---------------------------------------------------------------- first opening and the help

TEST_F(DailyPanel, TheFirstOpeningShowsOnlyTheHelpAndALaterReleaseOpensAFreshRoad) {
  StartInLobby();
  ASSERT_TRUE(P().firstUseDailyTask);
  ASSERT_TRUE(P().dailyTask.empty());
  UIManager.ShowMainUI(true);
  // Gives the main menu time to come to rest, so that the tap below hits the button where it
  // finally stands.
  Settle(120);
  const auto saves = Saves();
  TapElement("b_daymission", kDt);
  ASSERT_TRUE(DailyTaskUI.DailyTaskHelpUI);
  EXPECT_TRUE(DailyTaskUI.DailyTaskHelpUI.IsShown()) << "the release that opened it did not close it";
  EXPECT_FALSE(DailyTaskUI.mainUI.IsShown());
  EXPECT_FALSE(P().firstUseDailyTask);
  // One save for the release that opened the help. It also keeps the cleared first-use flag.
  EXPECT_EQ(Saves(), saves + 1);
  EXPECT_TRUE(P().dailyTask.empty()) << "no road before the panel opens";

  Frames(5, kDt);
  EXPECT_TRUE(DailyTaskUI.DailyTaskHelpUI.IsShown());
  // Any release closes the help, wherever it lands, and closing it opens the panel, which draws
  // the first road.
  ReleaseAnywhere();
  EXPECT_FALSE(DailyTaskUI.DailyTaskHelpUI.IsShown());
  EXPECT_TRUE(DailyTaskUI.mainUI.IsShown());
  EXPECT_EQ(P().dailyTask.size(), 5u) << "a road drawn at the opening";
  // -1 marks a road that has been drawn but not accepted; 0 or more is the distance counted since
  // acceptance.
  EXPECT_EQ(P().dailyMileage, -1);
  Settle();
  EXPECT_EQ(DailyTaskUI.progressState, 0) << "nothing to animate before acceptance";

  DailyTaskUIOnRelease("b_close", true);
  EXPECT_FALSE(DailyTaskUI.mainUI.IsShown());
  TestUIOnRelease("b_daymission", true);
  EXPECT_TRUE(DailyTaskUI.mainUI.IsShown());
  EXPECT_FALSE(DailyTaskUI.DailyTaskHelpUI.IsShown()) << "later openings skip the help";
}

// Leaving for the help closes the panel, and coming back opens it again. The reopened panel
// animates the same advance a second time, so one more point sound is expected, and bar 2 must end
// where it stood before.
TEST_F(DailyPanel, HelpFromThePanelReplaysTheLastAdvanceOnceWhenItCloses) {
  StartInLobby();
  // 3500 m lies past the point at 2 and short of the one at 5, so exactly one point is reached.
  AcceptedRoad(1, 0.5, 3500);  // on to (2, 0.5)
  OpenFromMenu();
  Settle();
  const int points = SoundCount("ui/point.wav");
  EXPECT_EQ(points, 1);
  DailyTaskUIOnRelease("b_help", true);
  EXPECT_FALSE(DailyTaskUI.mainUI.IsShown());
  EXPECT_TRUE(DailyTaskUI.DailyTaskHelpUI.IsShown());
  Frames(3, kDt);
  ReleaseAnywhere();
  EXPECT_TRUE(DailyTaskUI.mainUI.IsShown());
  Settle();
  EXPECT_EQ(SoundCount("ui/point.wav"), points + 1) << "the animation starts once per opening";
  EXPECT_DOUBLE_EQ(Bar(2), 0.5);
}

// ---------------------------------------------------------------- a road not yet accepted

TEST_F(DailyPanel, ARoadNotYetAcceptedOffersAcceptAndRedrawWithItsIconsDistancesAndCounts) {
  StartInLobby();
  // Fixes the new road at the lowest rolls, which give the distances and counts listed below.
  engine::random::ScriptDraws(std::vector<int>(10, 1));
  OpenFromMenu();
  Settle();
  for (const char* b : {"b_accept", "b_coin_refurish", "b_diamond_refurish"}) {
    SCOPED_TRACE(b);
    EXPECT_TRUE(M(b).IsShown());
    EXPECT_EQ(M(b).State(), UIState::Default);
  }
  for (const char* s : {"s_timeboard", "b_reset", "s_complete", "s_tip", "s_missionaccept"})
    EXPECT_FALSE(M(s).IsShown()) << s;
  EXPECT_TRUE(M("s_2back02").IsShown());
  EXPECT_TRUE(M("b_help").IsShown());
  // No time is running before acceptance, so the clock stands at 0:00 and its board is hidden.
  EXPECT_EQ(M("n_time_h").Number(), 0);
  EXPECT_EQ(M("n_time_m").Number(), 0);
  const int units[] = {1, 2, 4, 6, 8};
  const int counts[] = {60, 1, 1, 1, 3};
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    const auto icons = Icons(i);
    // Exactly one icon on each point, in the "_disable" look of a point still ahead, placed on the
    // point's own corner.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].Name(), std::string("s_") + kKinds[i - 1] + "_disable");
    EXPECT_TRUE(icons[0].IsVisible());
    EXPECT_EQ(icons[0].TopLeft(), PointUI(i).TopLeft());
    EXPECT_EQ(M("n_p" + std::to_string(i)).Number(), units[i - 1]);
    EXPECT_EQ(PointUI(i).Find("n_award").Number(), counts[i - 1]);
    EXPECT_TRUE(PointUI(i).Find("n_award").IsShown());
    EXPECT_FALSE(Light(i).IsShown());
    EXPECT_EQ(Bar(i), 0);
  }
  // The templates stay hidden.
  for (const char* k : kKinds)
    for (const char* look : {"_disable", "_default", "_empty"})
      EXPECT_FALSE(Template(std::string("s_") + k + look).IsShown()) << k << look;
}

// ---------------------------------------------------------------- accepting and the time left

TEST_F(DailyPanel, AcceptingShowsTheRunningLookAndTheTimeLeftRunsOnGameTime) {
  StartInLobby();
  OpenFromMenu();
  // The panel must have finished dropping in before the tap, or the button would not yet be at its
  // place.
  Settle();
  const int accepts = SoundCount("ui/accept.wav");
  const auto saves = Saves();
  TapElement("b_accept", kDt);
  EXPECT_EQ(P().dailyMileage, 0);
  // The record is saved by the acceptance itself and once more by the handler that serves every
  // release on the panel.
  EXPECT_EQ(Saves(), saves + 2) << "the acceptance's save and the release's";
  for (const char* b : {"b_accept", "b_coin_refurish", "b_diamond_refurish"}) {
    EXPECT_FALSE(M(b).IsShown()) << b;
    EXPECT_EQ(M(b).State(), UIState::Disabled) << b;
  }
  for (const char* s : {"s_timeboard", "b_reset", "s_tip", "s_missionaccept"}) EXPECT_TRUE(M(s).IsShown()) << s;
  EXPECT_FALSE(M("s_complete").IsShown());
  EXPECT_EQ(SoundCount("ui/accept.wav"), accepts + 1);
  EXPECT_EQ(StatCount("DT_AcceptCount"), 1);
  // The full day is shown at once. After that the numbers change only at a refresh, which is due
  // when more than 30 s of game time have passed.
  EXPECT_EQ(M("n_time_h").Number(), 24);
  EXPECT_EQ(M("n_time_m").Number(), 0);

  // 30 s of game time exactly is not yet past the interval.
  Frames(30 * 30 - 2, 1.0 / 30);
  // 898 frames of 1/30 s are just under 30 s. Four more go past it, and 24:00 less about 30 s
  // shows as 23:59.
  EXPECT_EQ(M("n_time_m").Number(), 0);
  Frames(4, 1.0 / 30);
  EXPECT_EQ(M("n_time_h").Number(), 23);
  EXPECT_EQ(M("n_time_m").Number(), 59);

  // Paused: the device clock moves on, the shown time does not.
  g_gameScene->Pause();
  // 40 s pass on the device while the run is paused. The refresh counts game time, so none is due,
  // and the numbers stay.
  Frames(40 * 30, 1.0 / 30);
  EXPECT_EQ(M("n_time_h").Number(), 23);
  EXPECT_EQ(M("n_time_m").Number(), 59);
  g_gameScene->Resume();
  Frames(31 * 30, 1.0 / 30);
  // 30 + 40 + 31 = 101 s are gone from the day, which leaves 23:58:19. The 40 paused seconds are
  // included because the time left is taken from the device clock.
  EXPECT_EQ(M("n_time_m").Number(), 58) << "the clock's 101 s show at the next refresh";
}

// ---------------------------------------------------------------- the animation

TEST_F(DailyPanel, ASegmentFillsByTheRealFrameTimeAndStopsAtItsFraction) {
  StartInLobby();
  // (4.25 - 2) / (5 - 2) = 0.75. No point lies between 0.5 and 0.75 of one segment, so no point
  // sound may play.
  AcceptedRoad(2, 0.5, 4250);  // on to (2, 0.75)
  OpenFromMenu();
  Settle();
  ASSERT_EQ(DailyTaskUI.progressState, 0);
  const int points = SoundCount("ui/point.wav");
  // The opening has already played the advance. Setting the progress back to (2, 0.5) and starting
  // again by hand makes each frame countable from the first one.
  DailyTaskUI.SetProgress(2, 0.5);
  DailyTaskUI.StartMoveProgress();
  // The first frame only sets the start value and goes on to state 2. Filling begins with the next
  // one.
  Frames(1, kDt);  // state 1
  EXPECT_EQ(DailyTaskUI.progressState, 2);
  EXPECT_DOUBLE_EQ(Bar(2), 0.5);
  for (int k = 1; k <= 14; ++k) {
    Frames(1, kDt);
    // A whole bar takes one second, so each frame adds 1/60: after 14 filling frames the bar is at
    // 0.5 + 14 / 60, about 0.733.
    ASSERT_NEAR(Bar(2), 0.5 + k / 60.0, 1e-9) << k;
    ASSERT_EQ(DailyTaskUI.progressState, 2) << k;
  }
  Frames(1, kDt);  // the 15th filling frame, 16 frames after the start
  EXPECT_EQ(Bar(2), 0.75) << "clamped to the target";
  // State 3 follows in the same frame that reaches the target, and one more frame returns the
  // panel to state 0, idle.
  EXPECT_EQ(DailyTaskUI.progressState, 3);
  Frames(1, kDt);
  EXPECT_EQ(DailyTaskUI.progressState, 0);
  EXPECT_EQ(SoundCount("ui/point.wav"), points);
  EXPECT_DOUBLE_EQ(Bar(1), 1) << "the bars before the last progress stand full";
}

// (5.75 - 5) / (8 - 5) = 0.25 in the third segment, so two points are passed. Each must finish its
// pulse before the next bar goes on, so the sounds and icon changes come one after the other.
TEST_F(DailyPanel, AnAdvanceOverTwoPointsRevealsEachWithItsPulseAndSound) {
  StartInLobby();
  AcceptedRoad(1, 0.5, 5750);  // on to (3, 0.25): points 1 and 2 pay now
  const int coins = P().coinNumber;
  OpenFromMenu();
  // The award is paid as the panel opens, before the animation reaches the point. The coin point's
  // count of 60 adds 600 coins.
  EXPECT_EQ(P().coinNumber, coins + 600);
  EXPECT_EQ(Icons(1)[0].Name(), "s_coin_disable") << "icons start as still ahead";
  // Bar 1 refills from a half, then point 1 pulses with its sound.
  int frames = 0;
  // Runs to the first point's sound, at most 600 frames, and watches on the way that bar 1 starts
  // from the half last seen and not from empty.
  while (SoundCount("ui/point.wav") == 0 && frames < 600) {
    Frames(1, kDt);
    ++frames;
    if (DailyTaskUI.progressState == 2 && DailyTaskUI.missionIndex == 1) {
      EXPECT_GE(Bar(1), 0.5);
    }
  }
  ASSERT_EQ(SoundCount("ui/point.wav"), 1);
  EXPECT_EQ(Bar(1), 1);
  ASSERT_EQ(Icons(1).size(), 1u);
  EXPECT_EQ(Icons(1)[0].Name(), "s_coin_default");
  EXPECT_TRUE(DailyTaskUI.ItemEffect->IsPlay());
  // Two effects play together: one on the point's light, the other on the matching counter of the
  // run display.
  EXPECT_EQ(DailyTaskUI.ItemEffect->UI, Light(1));
  EXPECT_EQ(DailyTaskUI.AwardEffect->UI, UIManager.InGameUI.Find("n_player_price"));
  EXPECT_EQ(DailyTaskUI.missionIndex, 1) << "the segment waits for the pulse";
  // 45 frames are 0.75 s, enough for the pulse. Only then does the animation go on to the second
  // segment, and the light stays on.
  Frames(45, kDt);  // the pulse lasts 0.6 s
  EXPECT_EQ(DailyTaskUI.missionIndex, 2);
  EXPECT_TRUE(Light(1).IsShown());
  EXPECT_EQ(Light(1).Alpha(), 1);
  Settle();
  EXPECT_EQ(SoundCount("ui/point.wav"), 2);
  EXPECT_EQ(Icons(2)[0].Name(), "s_cake_default");
  EXPECT_EQ(DailyTaskUI.AwardEffect->UI, UIManager.InGameUI.Find("s_cake_icon_light"));
  EXPECT_EQ(Bar(2), 1);
  // The last bar stops at its fraction, and point 3 keeps the look of one still ahead.
  EXPECT_DOUBLE_EQ(Bar(3), 0.25);
  EXPECT_EQ(Bar(4), 0);
  EXPECT_EQ(DailyTaskUI.progressState, 0);
  EXPECT_EQ(Icons(3)[0].Name(), "s_shell_disable");
  EXPECT_EQ(SoundCount("ui/complete.wav"), 0);
}

// Calls ShowItemUI directly with a list of one point, so each kind is seen without building a road
// for it. The first call reveals the point and marks it paid; the second finds it paid and shows
// the empty look without a pulse.
TEST_F(DailyPanel, AReachedPointFlashesTheRunDisplaysCounterOfItsKind) {
  struct Case {
    const char* kind;
    const char* counter;
    bool fades;
  };
  // Coins and diamonds flash their own number, which must stay visible. The other kinds flash a
  // separate light that fades out.
  const Case cases[] = {{"coin", "n_player_price", false},
                        {"diamond", "n_dimond", false},
                        {"rabbit", "s_rabet_icon_light", true},
                        {"cake", "s_cake_icon_light", true},
                        {"shell", "s_shield_icon_light", true}};
  StartInLobby();
  OpenFromMenu();
  Settle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<DailyTaskPoint> points = {Point(3, c.kind, 2)};
    DailyTaskUI.ShowItemUI(points, 1, 1);
    // The state is written into the caller's list, and the second call below depends on it.
    EXPECT_EQ(points[0].state, 1) << "the list given is marked paid";
    const UIRef counter = UIManager.InGameUI.Find(c.counter);
    ASSERT_TRUE(counter);
    EXPECT_EQ(DailyTaskUI.AwardEffect->UI, counter);
    EXPECT_EQ(DailyTaskUI.AwardEffect->bAlphaFade, c.fades);
    ASSERT_EQ(Icons(1).size(), 1u) << "a new look replaces the earlier icon";
    EXPECT_EQ(Icons(1)[0].Name(), std::string("s_") + c.kind + "_default");
    Frames(45, kDt);
    EXPECT_TRUE(Light(1).IsShown()) << "the light stays on after its pulse";
    EXPECT_EQ(Light(1).Alpha(), 1);
    // Only the fading lights are held to this; the number counters may stay shown.
    EXPECT_FALSE(counter.IsShown() && c.fades) << "a fading light goes out again";
    // Paid already: shown empty, the light on, no pulse.
    DailyTaskUI.ShowItemUI(points, 1, 1);
    EXPECT_EQ(Icons(1)[0].Name(), std::string("s_") + c.kind + "_empty");
    EXPECT_FALSE(DailyTaskUI.ItemEffect->IsPlay());
  }
}

// 14000 m is exactly the last point, so the opening pays it and finishes the task. The stamp must
// run only in the opening that finished it, and later openings show the final state without sounds
// or effects.
TEST_F(DailyPanel, TheLastPointStampsTheTaskOnceAndLaterOpeningsShowItFinished) {
  StartInLobby();
  AcceptedRoad(5, 0.5, 14000);
  OpenFromMenu();
  EXPECT_TRUE(P().dailyTaskFinished);
  // The stamp comes after the last point's pulse at no fixed frame, so this waits for its sound.
  for (int f = 0; f < 600 && SoundCount("ui/complete.wav") == 0; ++f) Frames(1, kDt);
  EXPECT_EQ(SoundCount("ui/complete.wav"), 1);
  EXPECT_TRUE(M("s_complete").IsShown());
  EXPECT_TRUE(DailyTaskUI.CompleteEffect->IsPlay());
  EXPECT_GT(M("s_complete").Scale(), 1) << "the stamp starts large";
  EXPECT_EQ(Icons(5)[0].Name(), "s_diamond_default");
  const int ends = SoundCount("ui/accept.wav");
  // The stamp shrinks to its normal size within these 70 frames and ends with the same sound that
  // acceptance uses.
  Settle(70);
  EXPECT_EQ(SoundCount("ui/accept.wav"), ends + 1) << "the stamp ends with its sound";
  EXPECT_EQ(M("s_complete").Scale(), 1);

  DailyTaskUIOnRelease("b_close", true);
  // With the task finished the reset is the only way on, so the accept and redraw buttons stay
  // hidden.
  OpenFromMenu();
  for (const char* s : {"b_reset", "s_complete", "s_timeboard"}) EXPECT_TRUE(M(s).IsShown()) << s;
  for (const char* s : {"s_tip", "s_missionaccept", "b_accept", "b_coin_refurish", "b_diamond_refurish"})
    EXPECT_FALSE(M(s).IsShown()) << s;
  Settle();
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Bar(i), 1);
    ASSERT_EQ(Icons(i).size(), 1u);
    // All points were paid before, so each one shows the empty look with its light on.
    EXPECT_EQ(Icons(i)[0].Name(), std::string("s_") + kKinds[i - 1] + "_empty");
    EXPECT_TRUE(Light(i).IsShown());
  }
  EXPECT_EQ(SoundCount("ui/complete.wav"), 1);
  EXPECT_EQ(SoundCount("ui/accept.wav"), ends + 1);
}

// Closing must clear the whole animation state and the icon copies. Anything left over would carry
// on in the next opening or leave two icons on a point.
TEST_F(DailyPanel, ClosingDuringTheAnimationPutsItBackToIdle) {
  StartInLobby();
  AcceptedRoad(1, 0.5, 5750);
  OpenFromMenu();
  // 70 frames are past the drop-in and inside the animation, as the assertion after it confirms.
  Frames(70, kDt);
  ASSERT_NE(DailyTaskUI.progressState, 0);
  DailyTaskUI.Show(false);
  EXPECT_EQ(DailyTaskUI.progressState, 0);
  EXPECT_EQ(DailyTaskUI.missionIndex, 0);
  EXPECT_EQ(DailyTaskUI.missionProgress, 0);
  EXPECT_EQ(DailyTaskUI.accumProgress, 0);
  EXPECT_TRUE(DailyTaskUI.cloneUIs.empty());
  // The two children that remain are the light and the award number of the layout itself.
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(PointUI(i).Children().size() == 2u) << "no icon left on point " << i;
  const int points = SoundCount("ui/point.wav");
  Settle();
  EXPECT_EQ(SoundCount("ui/point.wav"), points) << "a closed panel does not tick";
}

// ---------------------------------------------------------------- redrawing and resetting

TEST_F(DailyPanel, RedrawingPaysOrOpensTheSharedBuyPopUp) {
  struct Case {
    const char* button;
    int coins, diamonds;
    bool draws;
    const char* stat;
  };
  // Each price is tried just below and exactly at the amount: 599 and 600 coins, 0 and 1 diamond.
  // The 5000 coins in the third case show that coins do not stand in for a missing diamond.
  const Case cases[] = {{"b_coin_refurish", 599, 0, false, ""},
                        {"b_coin_refurish", 600, 0, true, "DT_CoinRefreshCount"},
                        {"b_diamond_refurish", 5000, 0, false, ""},
                        {"b_diamond_refurish", 0, 1, true, "DT_DiamondRefreshCount"}};
  StartInLobby();
  OpenFromMenu();
  Settle();
  UIRef popup = UIManager.resurrectConfirmUI;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.coins) + " " + std::to_string(c.diamonds));
    P().coinNumber = c.coins;
    P().diamondNumber = c.diamonds;
    // Disabled beforehand, so that finding it enabled afterwards proves that the redraw did it.
    DailyTaskUI.DisableButtons({"b_accept"});
    // The highest rolls put the first point at 5, which cannot be mistaken for the marker 99
    // written below.
    engine::random::ScriptDraws(std::vector<int>(10, 100));
    P().dailyTask[0].mileage = 99;  // marks the road drawn before
    const int refreshes = SoundCount("ui/refresh.wav");
    DailyTaskUIOnRelease(c.button, true);
    EXPECT_EQ(popup.IsShown(), !c.draws);
    if (c.draws) {
      EXPECT_EQ(P().coinNumber, 0);
      EXPECT_EQ(P().diamondNumber, 0);
      EXPECT_EQ(P().dailyTask[0].mileage, 5) << "a new road";
      EXPECT_EQ(M("n_p1").Number(), 5);
      EXPECT_EQ(SoundCount("ui/refresh.wav"), refreshes + 1);
      EXPECT_EQ(M("b_accept").State(), UIState::Default);
      EXPECT_EQ(M("n_player_price").Number(), 0) << "the currency numbers refilled";
      EXPECT_EQ(StatCount(c.stat), 1);
    } else {
      EXPECT_EQ(P().coinNumber, c.coins) << "nothing paid";
      EXPECT_EQ(P().diamondNumber, c.diamonds);
      EXPECT_EQ(P().dailyTask[0].mileage, 99) << "nothing drawn";
      // The pop-up is shared with other screens, so its handlers must be set to this panel's own
      // before it is shown. Otherwise "b_yes" and "b_no" would act for another screen.
      EXPECT_EQ(popup.Find("b_yes").Handler(engine::UIEvent::Release), "DailyTaskBuyConfirmUIOnRelease");
      EXPECT_EQ(popup.Find("b_no").Handler(engine::UIEvent::Press), "DailyTaskBuyConfirmUIOnPress");
      EXPECT_EQ(popup.Handler(engine::UIEvent::Release), "DailyTaskBuyConfirmUIOnRelease") << "bound only to this panel";
      DailyTaskBuyConfirmUIOnRelease("b_no", true);
      EXPECT_FALSE(popup.IsShown());
      EXPECT_TRUE(DailyTaskUI.mainUI.IsShown());
    }
  }
  // "Yes" on the pop-up leaves for the coin-pack store.
  P().coinNumber = 0;
  DailyTaskUIOnRelease("b_coin_refurish", true);
  ASSERT_TRUE(popup.IsShown());
  DailyTaskBuyConfirmUIOnRelease("b_yes", true);
  EXPECT_FALSE(popup.IsShown());
  EXPECT_FALSE(DailyTaskUI.mainUI.IsShown());
  EXPECT_TRUE(UIManager.goldCoinUI.IsShown()) << "the coin-pack store";
}

// The reset asks first, takes two diamonds, throws the accepted road away and draws a new one in
// the same step. The panel must then look as it does before any acceptance, with nothing left of
// the old progress.
TEST_F(DailyPanel, TheResetForTwoDiamondsClearsTheTaskAndDrawsANewRoadAtOnce) {
  StartInLobby();
  AcceptedRoad(1, 0.5, 5750);
  OpenFromMenu();
  Settle();
  ASSERT_GT(Bar(1), 0);
  P().diamondNumber = 2;
  DailyTaskUIOnRelease("b_reset", true);
  ASSERT_TRUE(DailyTaskUI.resetConfirmUI.IsShown());
  // Scripted after the confirmation is up and just before "b_yes", because that answer makes the
  // draw. The lowest rolls give the units listed below.
  engine::random::ScriptDraws(std::vector<int>(10, 1));
  const int resets = SoundCount("ui/reset.wav");
  const int refreshes = SoundCount("ui/refresh.wav");
  DailyTaskResetConfirmUIOnRelease("b_yes", true);
  EXPECT_FALSE(DailyTaskUI.resetConfirmUI.IsShown());
  EXPECT_EQ(P().diamondNumber, 0);
  EXPECT_EQ(M("n_dimond").Number(), 0);
  // Back to -1: the new road waits for acceptance, and the metres of the old one are gone.
  EXPECT_EQ(P().dailyMileage, -1);
  for (const char* s : {"s_timeboard", "b_reset", "s_tip", "s_complete", "s_missionaccept"})
    EXPECT_FALSE(M(s).IsShown()) << s;
  for (const char* b : {"b_accept", "b_coin_refurish", "b_diamond_refurish"}) {
    EXPECT_TRUE(M(b).IsShown()) << b;
    EXPECT_EQ(M(b).State(), UIState::Default) << b;
  }
  // Both sounds play, because a reset includes a redraw.
  EXPECT_EQ(SoundCount("ui/reset.wav"), resets + 1);
  EXPECT_EQ(SoundCount("ui/refresh.wav"), refreshes + 1);
  EXPECT_EQ(StatCount("DT_ResetCount"), 1);
  EXPECT_EQ(DailyTaskUI.progressState, 0);
  const int units[] = {1, 2, 4, 6, 8};
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Bar(i), 0);
    EXPECT_FALSE(Light(i).IsShown());
    ASSERT_EQ(Icons(i).size(), 1u);
    EXPECT_EQ(Icons(i)[0].Name(), std::string("s_") + kKinds[i - 1] + "_disable");
    EXPECT_EQ(M("n_p" + std::to_string(i)).Number(), units[i - 1]);
    EXPECT_TRUE(PointUI(i).Find("n_award").IsShown());
  }

  // Short of diamonds: the buy pop-up; the confirmation's "no" only hides it.
  DailyTaskUIOnRelease("b_accept", true);
  // One diamond short of the price. The accepted task must stay as it is, which dailyMileage still
  // at 0 shows.
  P().diamondNumber = 1;
  DailyTaskUIOnRelease("b_reset", true);
  DailyTaskResetConfirmUIOnRelease("b_yes", true);
  EXPECT_TRUE(UIManager.resurrectConfirmUI.IsShown());
  EXPECT_EQ(P().diamondNumber, 1);
  EXPECT_EQ(P().dailyMileage, 0);
  DailyTaskBuyConfirmUIOnRelease("b_no", true);
  DailyTaskUIOnRelease("b_reset", true);
  DailyTaskResetConfirmUIOnRelease("b_no", true);
  EXPECT_FALSE(DailyTaskUI.resetConfirmUI.IsShown());
  EXPECT_FALSE(UIManager.resurrectConfirmUI.IsShown());
  EXPECT_EQ(P().dailyMileage, 0);
  EXPECT_TRUE(DailyTaskUI.mainUI.IsShown());
}

// ---------------------------------------------------------------- ways in and saves

TEST_F(DailyPanel, TheMenusOpenThePanelAndCloseReturnsToTheMainMenu) {
  StartInLobby();
  P().firstUseDailyTask = false;
  struct Way {
    const char* name;
    void (*open)();
  };
  // The lambdas capture nothing, so they convert to the plain function pointers in Way. The second
  // way passes through the play-mode screen, whose "b_task" button opens the panel.
  const Way ways[] = {{"main menu", [] { TestUIOnRelease("b_daymission", true); }},
                      {"play-mode screen", [] {
                         TestUIOnRelease("b_play", true);
                         PlayModeUIOnRelease("b_task", true);
                       }}};
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    UIManager.ShowMainUI(true);
    w.open();
    EXPECT_TRUE(DailyTaskUI.mainUI.IsShown());
    EXPECT_FALSE(UIManager.MainUI.IsShown());
    EXPECT_EQ(P().dailyTask.size(), 5u);
    // Five copies again on the second way in: closing removed those of the first.
    EXPECT_EQ(DailyTaskUI.cloneUIs.size(), 5u);
    Settle(120);
    EXPECT_EQ(DailyTaskUI.mainUI.Offset(), engine::Vec2(0, 0)) << "the drop-in ends at home";
    DailyTaskUIOnRelease("b_close", true);
    EXPECT_FALSE(DailyTaskUI.mainUI.IsShown());
    EXPECT_TRUE(UIManager.MainUI.IsShown());
  }
}

// The release handler saves after whatever the button did, even for a name it does not know.
// "b_help" gives two saves because showing the help saves as well.
TEST_F(DailyPanel, EveryReleaseOnThePanelSavesOnceBeyondItsAction) {
  struct Case {
    const char* button;
    int saves;  // the action's own saves plus the release's
  };
  const Case cases[] = {{"b_reset", 1}, {"s_not_a_button", 1}, {"b_help", 2}, {"b_close", 1}};
  StartInLobby();
  AcceptedRoad(2, 0.5, 4250);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    OpenFromMenu();
    const auto saves = Saves();
    const int clicks = SoundCount("ui/click.wav");
    DailyTaskUIOnRelease(c.button, true);
    EXPECT_EQ(Saves(), saves + c.saves);
    EXPECT_EQ(SoundCount("ui/click.wav"), clicks + 1);
    // Hides what the case may have opened, so that the next case starts from the panel alone.
    DailyTaskUI.ShowResetConfirmUI(false);
    DailyTaskUI.DailyTaskHelpUI.Show(false);
  }
}

// ---------------------------------------------------------------- after a death

class DailyPanelAfterRun : public runtest::RunEndTest {
 protected:
  static UIRef M(const std::string& name) { return DailyTaskUI.mainUI.Find(name); }
  static double Bar(int i) { return M("p_" + std::to_string(i) + "p").Progress(); }
  // The coin road at 1 to 5 km accepted, last seen at (1, 0.5), and the
  // metres the run counted on it.
  void RunWithTask(double metres) {
    // The argument is the time left to the task: 3600 keeps it running through the test, and the
    // last test passes -1 for a task that has run out.
    AcceptCoinRoad(3600);
    g_playinfo->progressIndex = g_playinfo->progressLastIndex = 1;
    g_playinfo->progressNum = g_playinfo->progressLastNum = 0.5;
    // The metres go to the runner, not to the record. The end of the run has to carry them over
    // before the progress is evaluated.
    a->dailyMileage = metres;
    a->power = 100;
  }
  // Frames of the slide-in, with the animation idle until it ends.
  void UntilSlideEnds() {
    // The effect stays enabled while the panel slides, so it serves as the clock here. The loop
    // gives up after 120 frames, and the assertion behind it reports a slide that never ended.
    const auto* slide = UIManager.EffectAs<HoriMoveUIEff>(UI_HORI_MOVE_EFFECT);
    ASSERT_NE(slide, nullptr);
    for (int f = 0; f < 120 && slide->bEnable; ++f) {
      ASSERT_EQ(DailyTaskUI.progressState, 0) << "the animation waits for the slide, frame " << f;
      Step();
    }
    ASSERT_FALSE(slide->bEnable);
  }
};

// Follows one death from start to end: the metres are carried over and evaluated, the panel slides
// in above the objective screen with the game paused, the bars fill, and a tap leads to the result
// screen. After that both screens must be back at their own places and the hidden buttons visible
// again.
TEST_F(DailyPanelAfterRun, TheRunsMetresAreEvaluatedAndThePanelSlidesInOverThePausedRun) {
  RunWithTask(2500);
  ASSERT_TRUE(a->SendCommand("Die"));
  // After 30 steps the objective screen is still to come, which leaves time to start the highlight
  // effect that its opening has to stop.
  StepQuiet(30);
  ASSERT_FALSE(ObjectiveShown());
  UIManager.PlayRushCDUIEffect(true);
  const auto* sign = UIManager.EffectAs<HLEffect>(UI_CD_HL_EFFECT);
  ASSERT_TRUE(sign && sign->IsPlay());
  for (int f = 0; f < 10 && !ObjectiveShown(); ++f) StepQuiet(1);
  ASSERT_TRUE(ObjectiveShown());

  // The record took the runner's metres before the evaluation.
  EXPECT_EQ(g_playinfo->dailyMileage, 2500);
  EXPECT_EQ(g_playinfo->progressIndex, 3);
  EXPECT_DOUBLE_EQ(g_playinfo->progressNum, 0.5);
  EXPECT_EQ(g_playinfo->progressLastIndex, 1);

  const auto* slide = UIManager.EffectAs<HoriMoveUIEff>(UI_HORI_MOVE_EFFECT);
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->UI, DailyTaskUI.mainUI);
  EXPECT_TRUE(slide->bEnable);
  // The panel stands 110 higher than in the lobby and the objective screen 110 lower, which keeps
  // the road and the objectives apart.
  EXPECT_EQ(slide->YOffset, -110);
  EXPECT_TRUE(DailyTaskUI.mainUI.IsShown());
  EXPECT_LT(DailyTaskUI.mainUI.Offset().x, -800) << "from the left, a screen's width away";
  EXPECT_EQ(DailyTaskUI.mainUI.Offset().y, -110);
  EXPECT_FALSE(M("s_2back02").IsShown());
  for (const char* hidden : {"b_help", "b_reset", "s_tip", "s_timeboard", "s_missionaccept"})
    EXPECT_FALSE(M(hidden).IsShown()) << hidden << " would stand over the objective screen";
  EXPECT_EQ(DailyTaskUI.objectiveLowered, 110) << "the objective screen below the road";
  const engine::Vec2 lowered = DailyTaskUI.ObjectiveUI.Find("s_objective_panel").TopLeft();
  // Its tap line stays on the screen, clear of the lowered panel.
  const UIRef tapLine = DailyTaskUI.ObjectiveUI.Find("s_objective_tap");
  const UIRef panel = DailyTaskUI.ObjectiveUI.Find("s_objective_panel");
  const engine::Vec2 tapAt = tapLine.TopLeft();
  // The screen is 640 high. Below the lowered panel there is no room for the tap line, so it moves
  // to the panel's right.
  EXPECT_LE(tapAt.y + tapLine.Get()->size.y, 640);
  EXPECT_GE(tapAt.x, lowered.x + panel.Get()->size.x) << "beside the panel";
  std::vector<std::string> drawn;  // layouts back to front
  // Only items of depth 0 are kept, the roots of the layouts, cut down to their file names. The
  // place in the list then tells which layout is drawn on top.
  engine::ui::Walk([&](const std::string& path, const engine::ui::DrawItem& item) {
    if (item.depth == 0) drawn.push_back(path.substr(path.rfind('/') + 1));
  });
  const auto at = [&](const char* file) { return std::find(drawn.begin(), drawn.end(), file) - drawn.begin(); };
  EXPECT_GT(at("ui_daymission.vui"), at("ui_objective.vui")) << "the road draws above the objective screen";
  EXPECT_TRUE(g_gameScene->IsGamePause());
  EXPECT_TRUE(DailyTaskUI.enableDailyTaskUITick);
  EXPECT_FALSE(sign->IsPlay()) << "the cool-down highlight is reset";
  EXPECT_FALSE(UIManager.EffectAs<HLEffect>(UI_NO_ENERGY_HL_EFFECT)->IsPlay());

  const int points = SoundCount("ui/point.wav");
  UntilSlideEnds();
  EXPECT_EQ(DailyTaskUI.mainUI.Offset(), engine::Vec2(0, -110));
  // Starting before the slide ended would fill the bars while the panel is still partly off the
  // screen.
  EXPECT_NE(DailyTaskUI.progressState, 0) << "the slide's end starts the animation";
  EXPECT_EQ(DailyTaskUI.missionIndex, 1);
  // Points 1 and 2 pulse as the bars pass them; bar 3 stops at a half.
  for (int f = 0; f < 400 && DailyTaskUI.progressState != 0; ++f) Step();
  EXPECT_EQ(DailyTaskUI.progressState, 0);
  // Points 1 and 2 are passed, so two sounds. The third bar ends at a half, short of its point.
  EXPECT_EQ(SoundCount("ui/point.wav"), points + 2);
  EXPECT_EQ(Bar(1), 1);
  EXPECT_EQ(Bar(2), 1);
  EXPECT_DOUBLE_EQ(Bar(3), 0.5);
  EXPECT_EQ(Bar(4), 0);
  ASSERT_EQ(DailyTaskUI.cloneUIs.size(), 5u);
  for (const UIRef& icon : DailyTaskUI.cloneUIs) {
    SCOPED_TRACE(icon.Name());
    // The copies are placed on the points when the panel opens, and the slide moves it afterwards,
    // so they must have moved by the same amount.
    EXPECT_EQ(icon.TopLeft(), icon.Parent().TopLeft()) << "the icons came along with the panel";
  }
  const auto iconOn = [](int i) {
    // Searches the copies by the name of their parent point; an empty string means that the point
    // has no icon.
    for (const UIRef& c : DailyTaskUI.cloneUIs)
      if (c.Parent().Name() == "s_mission" + std::to_string(i)) return c.Name();
    return std::string();
  };
  EXPECT_EQ(iconOn(2), "s_coin_default") << "revealed by this opening";
  EXPECT_EQ(iconOn(3), "s_coin_disable");
  EXPECT_TRUE(ObjectiveShown()) << "it waits for the player";
  EXPECT_FALSE(ResultShown());

  // A later opening shows the panel at home, with its frame.
  Tap();
  ASSERT_TRUE(ResultShown());
  Again();
  // The slide's offset, the hidden frame and the hidden buttons belong to the run's end only, and
  // this opening must not inherit them.
  DailyTaskUI.Show(true);
  Step(60);
  EXPECT_EQ(DailyTaskUI.mainUI.Offset(), engine::Vec2(0, 0));
  for (const char* shown : {"s_2back02", "b_help", "b_reset", "s_tip", "s_timeboard"}) EXPECT_TRUE(M(shown).IsShown()) << shown;
  // The objective screen alone stands at its own place again.
  DailyTaskUI.Show(false);
  DailyTaskUI.ShowObjectiveUI(false);
  // The difference of 110 is the lowering measured earlier, taken back once the road is no longer
  // shown with the screen.
  EXPECT_EQ(DailyTaskUI.ObjectiveUI.Find("s_objective_panel").TopLeft(), lowered - engine::Vec2(0, 110));
  const UIRef tapAgain = DailyTaskUI.ObjectiveUI.Find("s_objective_tap");
  EXPECT_EQ(tapAgain.TopLeft(), engine::Vec2(230, 530)) << "the tap line under the panel again";
  EXPECT_EQ(tapAgain.Get()->size, engine::Vec2(500, 40));
}

// Any of these inputs must end the animation at once instead of waiting for the bars. Both panels
// close together and the panel stops ticking, so nothing of it runs on behind the result screen.
TEST_F(DailyPanelAfterRun, TheFirstTapOrKeyClosesBothPanelsForTheResultScreenWhileTheBarsFill) {
  struct Case {
    const char* name;
    std::function<void()> input;
  };
  // Returns a stored action for the given key: press, one step, release. The step lies between, so
  // the game sees the key held down.
  const auto key = [this](engine::Key k) {
    return [this, k] {
      engine::input::PushKey(k, true);
      Step();
      engine::input::PushKey(k, false);
    };
  };
  const Case cases[] = {
      {"touch lifted", [this] { Tap(); }},
      {"touch moved",
       [this] {
         // A finger that only moves counts as well, without being lifted.
         Touch(engine::TouchPhase::Moved, 200);
         Step();
       }},
      {"J", key(engine::Key::J)},
      {"D", key(engine::Key::D)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 4500 m reaches (5, 0.5), so four points have to be passed and the bars are sure to be
    // filling when the input comes.
    RunWithTask(4500);
    Die();
    UntilSlideEnds();
    Step(3);
    ASSERT_EQ(DailyTaskUI.progressState, 2) << "the bars are filling";
    c.input();
    EXPECT_TRUE(ResultShown());
    EXPECT_FALSE(ObjectiveShown());
    EXPECT_FALSE(DailyTaskUI.mainUI.IsShown());
    EXPECT_FALSE(DailyTaskUI.enableDailyTaskUITick);
    EXPECT_FALSE(DailyTaskUI.resetConfirmUI.IsShown()) << "the panel's buttons do nothing over the run";
    EXPECT_EQ(DailyTaskUI.progressState, 0);
    // Starts a new run, so that each input meets its own death and its own slide.
    Again();
  }
}

// Over a dead run the lobby's actions would lead out of the run, so the handler ignores them
// without even the usual save. The bonus pop-up goes further: while it is up, taps do not reach
// the result screen and the bars stand still.
TEST_F(DailyPanelAfterRun, OverTheRunThePanelsButtonsDoNothingAndTheBonusPopUpHoldsTaps) {
  RunWithTask(2500);
  Die();
  UntilSlideEnds();
  // The raw count of writes is enough here, because it must not change at all.
  const auto saves = engine::store::SaveCount();
  for (const char* button : {"b_close", "b_reset", "b_accept", "b_help"}) {
    SCOPED_TRACE(button);
    DailyTaskUIOnRelease(button, true);
    EXPECT_TRUE(DailyTaskUI.mainUI.IsShown());
    EXPECT_FALSE(UIManager.MainUI.IsShown()) << "no main menu inside the run";
    EXPECT_FALSE(DailyTaskUI.resetConfirmUI.IsShown());
    EXPECT_FALSE(DailyTaskUI.DailyTaskHelpUI.IsShown());
  }
  EXPECT_EQ(engine::store::SaveCount(), saves);

  ShowBonusConfirmUI(true);
  // Compared after the tap and ten more steps: an animation that ran on would have moved the bar.
  const double bar = Bar(1);
  Tap();
  Step(10);
  EXPECT_TRUE(DailyTaskUI.mainUI.IsShown());
  EXPECT_TRUE(ObjectiveShown());
  EXPECT_FALSE(ResultShown());
  EXPECT_EQ(Bar(1), bar) << "the panel stands while the pop-up is up";
  DailyTaskUIOnRelease("b_close", true);
  EXPECT_FALSE(UIManager.MainUI.IsShown());
  ShowBonusConfirmUI(false);
  // The same tap that did nothing under the pop-up now closes both panels, so the pop-up alone was
  // holding it.
  Tap();
  EXPECT_TRUE(ResultShown());
  EXPECT_FALSE(DailyTaskUI.mainUI.IsShown());
}

// A task without time left is dropped when the run ends, although 2500 m would have reached two
// points. No new road is drawn then, so the road panel stays away, and one tap on the objective
// screen leads to the result.
TEST_F(DailyPanelAfterRun, ATaskThatRanOutInTheRunShowsTheObjectiveScreenAlone) {
  AcceptCoinRoad(-1);
  a->dailyMileage = 2500;
  Die();
  EXPECT_FALSE(DailyTaskUI.mainUI.IsShown());
  EXPECT_FALSE(DailyTaskUI.enableDailyTaskUITick);
  EXPECT_TRUE(g_playinfo->dailyTask.empty()) << "no road drawn over the run";
  Tap();
  EXPECT_TRUE(ResultShown());
}

}  // namespace
