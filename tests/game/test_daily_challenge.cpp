// The daily distance challenge: the draw by the best distance, the pop-up
// before a run and the 24 hours after an award, the run display's counter
// and its flash, the award's roll and pop-ups before the result screen, and
// the runs that get no award.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <string>

#include "loop/GameScene.h"
#include "screens/DailyChallenge.h"
#include "screens/MainMenu.h"
#include "screens/PlayModeUI.h"
#include "screens/SettlementUI.h"
#include "screens/StartItemUI.h"
#include "test_run_end_fixture.h"

namespace {

using engine::UIRef;
using runtest::kDt;
using runtest::StatCount;
namespace ui = engine::ui;

// The colour expected on the pop-up's words and distance and on the icon. The counter's number has
// a slightly different yellow, 1, 1, 0.5, while it counts down.
const engine::Color kPaleYellow{1, 1, 0.6, 1};

// The log keeps growing during a test, so callers compare a count taken before an action with one
// taken after it.
int Sounds(const std::string& file) {
  int n = 0;
  for (const auto& s : engine::audio::SoundLog()) n += s == "Resources/Sounds/" + file;
  return n;
}

// Goes through epoch seconds, so an age that reaches back over midnight or a month's end still
// gives a proper local date.
engine::LocalDateTime SecondsAgo(long long s) { return engine::time::LocalFromEpoch(engine::time::EpochSeconds() - s); }

// Each test starts with sound on, because sounds are counted, and without an award date, because a
// recent one holds the challenge back. The accessors read the global UI objects at each call, so
// they also see a layout that was loaded later in the test.
class DailyChallenge : public runtest::RunEndTest {
 protected:
  void SetUp() override {
    RunEndTest::SetUp();
    g_playinfo->EnableSoundEffect = true;
    g_playinfo->dailyFirstGameFlag.reset();
  }
  static UIRef Pop() { return PlayModeUI.dailyChallengeNotifyUI; }
  static UIRef Number() { return UIManager.dailyChallegeNumberUI; }
  static UIRef Icon() { return UIManager.dailyChallegeIconUI; }
  // A challenge of `distance` armed as a run start from a screen arms it.
  void Arm(double distance) {
    // The distance must be in the record before the reset, which arms the run from it. The
    // assertion ends only this helper, not the test that called it.
    g_playinfo->dailyChallageDist = distance;
    ResetDailyChallange();
    ASSERT_TRUE(g_dailyChallengeArmed);
  }
  static UIRef AwardPop(const char* layout) { return ui::LoadedLayout(std::string("Resources/ui_cn/") + layout); }
};

TEST_F(DailyChallenge, TheDistanceIsDrawnFromTheBandOfTheBestDistance) {
  struct Case {
    double best;
    int low, high;
    const char* label;
  };
  // The lower bound is not simply the start of the band. For a best of 1500 it is 1000, but for
  // 4500 it is 4500 itself, and for 2999.25 both bounds are 3000, which leaves a single possible
  // distance. From 5000 up the range stays 5000 to 9999.
  const Case cases[] = {{0, 400, 500, "<500"},          {999.5, 500, 1000, "500 ~ 1000"},
                        {1500, 1000, 2000, "1000 ~ 2000"}, {2999.25, 3000, 3000, "2000 ~ 3000"},
                        {4500, 4500, 5000, "4000 ~ 5000"}, {5000, 5000, 9999, ">=5000"},
                        {8000, 5000, 9999, ">=5000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.best);
    // The best of the three modes counts.
    g_playinfo->mileageRecord = 0;
    // The best distance sits in another mode's record while the classic one is zero, so a draw
    // that looked only at the classic record would land in the lowest band.
    g_playinfo->timeModeExMileageRecord = c.best;
    for (const int bound : {c.low, c.high}) {
      // The statistics are cleared so that the count of 1 below belongs to this pass alone. The
      // distance goes back to 0 because a challenge that is still open would be kept instead of
      // drawn again.
      engine::services::Reset();
      g_playinfo->dailyChallageDist = 0;
      // The scripted value lies far outside any band, so the draw is held to the nearer end:
      // -1000000 gives the low bound and 1000000 the high one.
      engine::random::ScriptDraws({bound == c.low ? -1000000 : 1000000});
      UIManager.InitDailyChallegeUI();
      EXPECT_EQ(g_playinfo->dailyChallageDist, bound);
      EXPECT_EQ(StatCount("DC_Accept", c.label), 1);
      EXPECT_TRUE(Pop().IsShown());
      EXPECT_TRUE(ui::IsModal(Pop()));
      EXPECT_EQ(Pop().Find("n_distance").Number(), bound);
      // Takes the pop-up down again, so that the next pass proves that it was opened anew.
      ui::ShowModal(Pop(), false);
    }
  }
  // A drawn challenge stays until it is won.
  engine::services::Reset();
  // The loop ends with the upper draw for 8000, so 9999 is the distance that must survive a second
  // call, without another "DC_Accept" entry.
  const double drawn = g_playinfo->dailyChallageDist;
  UIManager.InitDailyChallegeUI();
  EXPECT_EQ(g_playinfo->dailyChallageDist, drawn);
  EXPECT_EQ(StatCount("DC_Accept", ">=5000"), 0);
}

TEST_F(DailyChallenge, TheDayAfterAnAwardStartsWithoutThePopUpUntilMoreThan86400Seconds) {
  struct Case {
    long long age;
    bool popUp;
  };
  // Exactly 86400 seconds still counts as the day after the award; one second more ends it.
  for (const Case c : {Case{86400, false}, Case{86401, true}}) {
    SCOPED_TRACE(c.age);
    g_playinfo->dailyFirstGameFlag = SecondsAgo(c.age);
    g_playinfo->dailyChallageDist = 0;
    // Set to true on purpose: both ways to the start items must leave it false, as the last line
    // of the loop expects.
    StartItemUI.bRestart = true;
    StartItemUI.Show(false);
    UIManager.InitDailyChallegeUI();
    EXPECT_EQ(Pop().IsShown(), c.popUp);
    // When the day is over the old date is cleared and a new distance drawn. Within the day the
    // date stays, no distance is drawn and the start items open directly.
    EXPECT_EQ(g_playinfo->dailyFirstGameFlag.has_value(), !c.popUp);
    EXPECT_EQ(g_playinfo->dailyChallageDist > 0, c.popUp);
    EXPECT_EQ(StartItemUI.mainUI.IsShown(), !c.popUp);
    EXPECT_EQ(Number().IsShown(), c.popUp);
    EXPECT_EQ(Icon().IsShown(), c.popUp);
    if (c.popUp) {
      EXPECT_EQ(Pop().Find("s_words002").GetColor(), kPaleYellow);
      EXPECT_EQ(Pop().Find("n_distance").GetColor(), kPaleYellow);
      EXPECT_EQ(Icon().GetColor(), kPaleYellow);
      // Its "b_yes" goes on to the start items, not as a restart.
      DailyChallengeNotifyUIOnRelease("b_yes", true);
      EXPECT_FALSE(Pop().IsShown());
      EXPECT_TRUE(StartItemUI.mainUI.IsShown());
    }
    EXPECT_FALSE(StartItemUI.bRestart);
  }
}

TEST_F(DailyChallenge, TheCounterStopsAtZeroThenFlashesAway) {
  Arm(450);
  EXPECT_TRUE(Number().IsShown());
  EXPECT_EQ(Icon().GetColor(), kPaleYellow);
  g_gameScene->Pause();  // the distance moves only as the test says
  // 450 - 449.5 leaves 0.5 on the counter. At 452 the rest would be -2, which is shown as 0.
  a->mileage = 449.5;
  Step();
  EXPECT_EQ(Number().Number(), 0.5);
  EXPECT_EQ(Number().GetColor(), engine::Color(1, 1, 0.5, 1));
  a->mileage = 452;
  Step();
  EXPECT_EQ(Number().Number(), 0);
  // The win is recorded in the step that reaches zero, but its sound follows one step later, so
  // the two are looked at on either side of a Step.
  EXPECT_EQ(StatCount("DC_Complete", "<500"), 1);
  EXPECT_EQ(Sounds(Config.DailyChallengeComplete), 0);
  Step();
  EXPECT_EQ(Sounds(Config.DailyChallengeComplete), 1);
  // The runner's own distance goes to 0 with the win, and the counts at the end show that the win
  // is not reported again.
  EXPECT_EQ(a->CurDailyChallageDist, 0);
  Step(24);  // the number's flash (0.55 s)
  EXPECT_FALSE(Number().IsShown());
  EXPECT_TRUE(Icon().IsShown());
  Step(24);
  EXPECT_FALSE(Icon().IsShown());
  // Runs on well past both flashes, so an effect that started itself again would be seen.
  Step(48);
  EXPECT_FALSE(Icon().IsShown()) << "the icon's flash ends the chain";
  EXPECT_EQ(StatCount("DC_Complete", "<500"), 1);
  EXPECT_EQ(Sounds(Config.DailyChallengeComplete), 1);
}

TEST_F(DailyChallenge, TheTutorialShowsTheArmedDistanceAndNeverCompletes) {
  g_playinfo->teachingMode = true;
  Arm(5200);
  // 6000 is beyond the armed 5200, so an ordinary run would have won by now. In the tutorial the
  // number does not even count down.
  a->mileage = 6000;
  Step(3);
  EXPECT_EQ(Number().Number(), 5200);
  EXPECT_EQ(StatCount("DC_Complete", ">=5000"), 0);
}

TEST_F(DailyChallenge, TheAwardRollPicksThePopUpAndItsRewardIsSavedWithTheDate) {
  struct Case {
    int roll;
    const char* layout;
    const char* handler;
    int shields, cakes, rabbits, diamonds;
  };
  // The first and last roll of each band: 1 to 55 shield and cake, 56 to 80 shield and rabbit, 81
  // to 95 cake and rabbit, 96 to 100 ten diamonds. That makes chances of 55, 25, 15 and 5 in 100.
  const Case cases[] = {
      {1, "ui_popupwindow13.vui", "FirstGameShieldAndCakeUIOnRelease", 1, 1, 0, 0},
      {55, "ui_popupwindow13.vui", "FirstGameShieldAndCakeUIOnRelease", 1, 1, 0, 0},
      {56, "ui_popupwindow14.vui", "FirstGameShieldAndRabbitUIOnRelease", 1, 0, 1, 0},
      {80, "ui_popupwindow14.vui", "FirstGameShieldAndRabbitUIOnRelease", 1, 0, 1, 0},
      {81, "ui_popupwindow15.vui", "FirstGameCakeAndRabbitUIOnRelease", 0, 1, 1, 0},
      {95, "ui_popupwindow15.vui", "FirstGameCakeAndRabbitUIOnRelease", 0, 1, 1, 0},
      {96, "ui_dailychallege_award_pop.vui", "FirstGameDiamondUIOnRelease", 0, 0, 0, 10},
      {100, "ui_dailychallege_award_pop.vui", "FirstGameDiamondUIOnRelease", 0, 0, 0, 10},
  };
  DieAndOpenResult();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    // The award of the pass before left a date and set the distance to 0, so both are put back
    // before the challenge is armed again.
    g_playinfo->dailyFirstGameFlag.reset();
    Arm(450);
    a->mileage = 500;
    PlayerInfo& p = *g_playinfo;
    // Rewards pile up over the passes, so each pass measures the change from these amounts rather
    // than fixed totals.
    const int shields = p.shield, cakes = p.restorePower, rabbits = p.relife, diamonds = p.diamondNumber;
    engine::random::ScriptDraws({c.roll});
    UIManager.ShowDailyFirstGameAward();
    // The saved record holds the date, the reward and the spent challenge
    // while the pop-up is still up.
    const auto saved = engine::store::LoadRecord("PlayerInfo.bin");
    ASSERT_EQ(saved.status, engine::store::LoadStatus::Loaded);
    EXPECT_TRUE(saved.value.contains("dailyFirstGameFlag"));
    EXPECT_EQ(saved.value["diamondNumber"], p.diamondNumber);
    EXPECT_EQ(saved.value["shield"], p.shield);
    EXPECT_EQ(saved.value["dailyChallageDist"], 0);
    EXPECT_TRUE(p.dailyFirstGameFlag.has_value());
    EXPECT_EQ(p.dailyChallageDist, 0);
    EXPECT_EQ(p.shield - shields, c.shields);
    EXPECT_EQ(p.restorePower - cakes, c.cakes);
    EXPECT_EQ(p.relife - rabbits, c.rabbits);
    EXPECT_EQ(p.diamondNumber - diamonds, c.diamonds);
    const UIRef pop = AwardPop(c.layout);
    ASSERT_TRUE(pop);
    EXPECT_TRUE(pop.IsShown());
    EXPECT_TRUE(ui::IsModal(pop));
    EXPECT_EQ(UIManager.dailyFirstGameAwardUI, pop);
    // Taken: the pop-up closes, the buy sound plays, nothing is paid twice.
    const int buys = Sounds(Config.Buy);
    // The result screen is hidden first, so that its being shown afterwards can only come from the
    // pop-up's handler.
    UIManager.SettlementUI.Show(false);
    ASSERT_TRUE(ui::CallHandler(c.handler, "b_yes", true));
    EXPECT_FALSE(pop.IsShown());
    EXPECT_EQ(Sounds(Config.Buy), buys + 1);
    EXPECT_TRUE(ResultShown());
    EXPECT_EQ(p.diamondNumber - diamonds, c.diamonds);
    EXPECT_EQ(p.shield - shields, c.shields);
  }
}

// The tap after the death leads to the award instead of the result screen. The reveal goes on
// meanwhile, so its sounds are heard before "b_yes" finally shows the result.
TEST_F(DailyChallenge, AWonRunsAwardComesBeforeTheResultScreenWhoseRevealRunsOnBehindIt) {
  Arm(450);
  a->mileage = 460;
  Die();
  const int settle = Sounds(Config.SettleUIEffect);
  // 96 is the lowest roll that gives diamonds, so the layout to wait for is known.
  engine::random::ScriptDraws({96});
  Tap();
  EXPECT_FALSE(ResultShown()) << "the award comes first";
  const auto popUp = [] { return AwardPop("ui_dailychallege_award_pop.vui").IsShown(); };
  // The pop-up does not come in a fixed step, so this waits for it, at most 200 steps, and the
  // assertion after the loop catches a pop-up that never came.
  for (int i = 0; i < 200 && !popUp(); ++i) Step();
  ASSERT_TRUE(popUp());
  const UIRef pop = AwardPop("ui_dailychallege_award_pop.vui");
  Step(64);
  EXPECT_GT(Sounds(Config.SettleUIEffect), settle) << "the reveal plays behind the pop-up";
  EXPECT_FALSE(ResultShown());
  TapElement("b_yes", kDt);
  EXPECT_FALSE(pop.IsShown());
  EXPECT_TRUE(ResultShown());
}

TEST_F(DailyChallenge, RunsThatGetNoAward) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
  };
  const Case cases[] = {
      // Started by a desktop key: never armed, whatever the distance.
      {"unarmed", [&] {
         g_playinfo->dailyChallageDist = 450;
         g_dailyChallengeArmed = false;
         a->CurDailyChallageDist = 0;
       }},
      // After a tutorial start the award stays off; the challenge stays open.
      {"award off", [&] {
         Arm(450);
         UIManager.enableDailyChallenge = false;
       }},
      // A restart in place after a win arms nothing.
      {"restart after a win", [&] {
         // A date one minute old together with distance 0 is the state that a won challenge leaves
         // behind.
         g_playinfo->dailyFirstGameFlag = SecondsAgo(60);
         g_playinfo->dailyChallageDist = 0;
         Again();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The switches are put back before the case's own setup, which may change them again. The
    // other order would undo the "award off" case.
    UIManager.enableDailyChallenge = true;
    g_playinfo->dailyFirstGameFlag.reset();
    c.setUp();
    // An award would date the record and set the distance to 0. Comparing both with their values
    // before the death shows that nothing was paid, even in the case that already has a date.
    const bool dated = g_playinfo->dailyFirstGameFlag.has_value();
    const double open = g_playinfo->dailyChallageDist;
    a->mileage = 600;
    DieAndOpenResult();
    // Leaves time for an award pop-up that comes late.
    Step(120);
    EXPECT_TRUE(ResultShown());
    // The reference can still be empty when no award was ever shown, so it is tested before it is
    // asked.
    EXPECT_FALSE(UIManager.dailyFirstGameAwardUI && UIManager.dailyFirstGameAwardUI.IsShown());
    EXPECT_EQ(g_playinfo->dailyFirstGameFlag.has_value(), dated);
    EXPECT_EQ(g_playinfo->dailyChallageDist, open);
    Again();
  }
  // Only the result screen's main-menu button turns the award back on.
  UIManager.enableDailyChallenge = false;
  // The award is off before this run ends, so only the button handler can turn it on.
  DieAndOpenResult();
  TestUIOnRelease("b_ach_mainmenu", true);
  EXPECT_TRUE(UIManager.enableDailyChallenge);
}

}  // namespace
