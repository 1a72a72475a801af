// The end of a run: one game second after a death the objective screen
// opens over the paused run (after the daily task's evaluation when a task
// is running), replays the run's objectives, and the first tap or key leads
// on to the result screen, unless the bonus pop-up is up.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <string>

#include "progress/DailyTaskUI.h"
#include "progress/ObjectiveConfig.h"
#include "screens/ObjectivePanel.h"
#include "screens/StartItemUI.h"
#include "test_run_end_fixture.h"
#include "ui/UIManager.h"

namespace {

using runtest::kDt;
namespace ui = engine::ui;

using RunEnd = runtest::RunEndTest;

TEST_F(RunEnd, ADeathOpensTheObjectiveScreenAndTheFirstTapOrKeyLeadsOn) {
  struct Case {
    const char* name;
    std::function<void()> press, release;  // the input; release also leads on when set
    bool leadsOnAtPress;
  };
  const auto key = [](engine::Key k, bool down) { return [k, down] { engine::input::PushKey(k, down); }; };
  const Case cases[] = {
      {"touch lifted", [&] { Touch(engine::TouchPhase::Pressed, 200); },
       [&] { Touch(engine::TouchPhase::Released, 200); }, false},
      {"touch moved", [&] { Touch(engine::TouchPhase::Moved, 200); }, nullptr, true},
      {"J", key(engine::Key::J, true), key(engine::Key::J, false), true},
      {"D", key(engine::Key::D, true), key(engine::Key::D, false), true},
      {"K", key(engine::Key::K, true), key(engine::Key::K, false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Die();
    EXPECT_TRUE(g_gameScene->IsGamePause());
    EXPECT_FALSE(ResultShown());
    Step(10);
    EXPECT_TRUE(ObjectiveShown()) << "it waits for the player";
    c.press();
    Step();
    EXPECT_EQ(ResultShown(), c.leadsOnAtPress);
    if (c.release) {
      c.release();
      Step();
    }
    const bool leadsOn = c.leadsOnAtPress || std::string(c.name) == "touch lifted";
    EXPECT_EQ(ResultShown(), leadsOn);
    EXPECT_EQ(ObjectiveShown(), !leadsOn);
    EXPECT_TRUE(g_gameScene->IsGamePause()) << "the result screen holds the run too";
    Again();
  }
}

TEST_F(RunEnd, WhileTheBonusPopUpIsUpTapsDoNotLeadOnOnEitherBranchOfTheDeath) {
  for (const bool dailyTask : {false, true}) {
    SCOPED_TRACE(dailyTask ? "daily task running" : "no daily task");
    if (dailyTask) AcceptCoinRoad(3600);
    else g_playinfo->dailyMileage = -1;
    Die();
    ShowBonusConfirmUI(true);
    Tap();
    EXPECT_TRUE(ObjectiveShown());
    EXPECT_FALSE(ResultShown());
    TapElement("b_ok", kDt);
    EXPECT_FALSE(IsBonusConfirmUIShowing());
    EXPECT_FALSE(ResultShown()) << "the tap on the pop-up's button is not the one that leads on";
    Tap();
    EXPECT_TRUE(ResultShown());
    EXPECT_FALSE(ObjectiveShown());
    Again();
  }
}

TEST_F(RunEnd, TheDailyTaskIsEvaluatedAtTheDeathUnlessItExpiredDuringTheRun) {
  struct Case {
    const char* name;
    long long expiresIn;
    int coinsPaid;  // by the points reached, shown with the run's coins
  };
  for (const Case c : {Case{"running", 3600, 1200}, Case{"expired during the run", -1, 0}}) {
    SCOPED_TRACE(c.name);
    AcceptCoinRoad(c.expiresIn);
    a->dailyMileage = 2500;  // past the points at 1 and 2 km
    a->curScore = 40;
    const int coins = g_playinfo->coinNumber;
    Die();
    EXPECT_EQ(g_playinfo->coinNumber, coins + c.coinsPaid);
    EXPECT_EQ(runtest::StatCount("DT_FinishNodeCount", "FinishNode1"), c.coinsPaid ? 1 : 0);
    EXPECT_EQ(g_playinfo->dailyMileage, c.coinsPaid ? 2500 : -1);
    EXPECT_FALSE(UIManager.JumpUI.IsShown());
    Tap();
    ASSERT_TRUE(ResultShown());
    EXPECT_EQ(UIManager.SettlementUI.Find("n_player_price").Number(), 40 + c.coinsPaid);
    EXPECT_EQ(g_playinfo->coinNumber, coins + c.coinsPaid + 40);
    EXPECT_EQ(DailyTaskUI.coinCount, 0) << "shown once";
    engine::services::Reset();
    Again();
  }
}

TEST_F(RunEnd, TheObjectiveScreenReplaysAFinishedObjectiveAndAnnouncesTheBonus) {
  // The start-item screen loaded and hidden, as after a start through it:
  // the end of the run counts stars.
  StartItemUI.Load();
  StartItemUI.mainUI.Show(false);
  g_playinfo->StarNum = 2;  // one star short of the first bonus
  UpdateObjectiveProgress();
  ResetObjectiveParams(*a);
  a->oneGameCoinCount = 250;  // the first one-run objective
  Die();
  const engine::UIRef root = DailyTaskUI.ObjectiveUI;
  EXPECT_EQ(g_objectivePanel.root, root);
  EXPECT_EQ(g_playinfo->BonusIndex, 2) << "the record moved on at the opening";

  // The run's own UI tick drives the replay: the star flies, the next
  // objective slides in from 250 units right of its place at 800 a second.
  const auto until = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); ++i) Step();
    return done();
  };
  ASSERT_TRUE(until([] { return g_objectivePanel.starMove.bEnable; }));
  ASSERT_TRUE(until([] { return g_objectivePanel.slideRow == 1; }));
  const engine::Vec2 text = root.Find("s_objective1").Find("s_text_dummy").TopLeft();
  EXPECT_EQ(g_objectivePanel.textMove.from, text + engine::Vec2(250, 0));
  EXPECT_EQ(g_objectivePanel.textMove.to, text);
  EXPECT_EQ(g_objectivePanel.textMove.speed, 800);
  // The bonus is stamped, then announced.
  EXPECT_TRUE(g_objectivePanel.bonusEffect.IsPlay());
  EXPECT_EQ(g_objectivePanel.bonusEffect.ScaleRate, 10);
  EXPECT_EQ(g_objectivePanel.bonusEffect.TotalTime, 1);
  EXPECT_TRUE(root.Find("s_bonus_effect").IsShown());
  ASSERT_TRUE(until([] { return IsBonusConfirmUIShowing(); }));
  EXPECT_TRUE(ObjectiveShown());
  EXPECT_FALSE(ResultShown());
}

}  // namespace
