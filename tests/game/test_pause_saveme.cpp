// Interrupting a run: the pause rules, the pause screen's buttons, the leave
// confirmation (restart or back to the lobby, with nothing of the run kept),
// the rabbit revives and the save-me pop-up's purchases through the store.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <string>

#include "progress/DailyTaskUI.h"
#include "progress/ObjectiveConfig.h"
#include "screens/StartItemUI.h"
#include "screens/PauseSaveMe.h"
#include "screens/UIGlobalFunction.h"
#include "test_run_fixture.h"
#include "ui/UIManager.h"

namespace {

using runtest::kDt;
using runtest::StatCount;
namespace ui = engine::ui;
namespace services = engine::services;

// Adds 1 for each log entry that equals the button-press sound, since the bool comparison counts
// as 0 or 1. The log keeps growing, so a test reads this before and after an action and compares
// the two numbers.
int Clicks() {
  int n = 0;
  for (const auto& s : engine::audio::SoundLog()) n += s == "Resources/Sounds/" + Config.ButtonPress;
  return n;
}

// Fixture that has a run already going when a test body begins. The UI objects and flags it
// touches are globals shared by the tests, so state a test sets by hand has to be put back, either
// here or at the end of that test.
class PauseSaveMe : public runtest::RunTest {
 public:
  // The base set-up has to come first, as the rest works on what it creates. The store is switched
  // on for each test; a test that wants a refused request turns it off itself.
  void SetUp() override {
    runtest::RunTest::SetUp();
    UIManager.LoadResource("play_resource");
    StartItemUI.bRestart = false;
    services::SetStoreAvailable(true);
    StartRun(1);
  }
  void TearDown() override {
    // Cleared on the way out as well as on the way in, so a test that stops halfway through a
    // replay does not leave its choice to whichever test comes next.
    StartItemUI.bRestart = false;
    runtest::RunTest::TearDown();
  }
  bool PauseShown() const { return UIManager.InGamePauseUI.IsShown(); }
  bool LeaveShown() const { return UIManager.leaveConfirmUI.IsShown(); }
  bool DisplayShown() const { return UIManager.InGameUI.IsShown(); }
  std::string SceneState() const { return g_gameScene->States().CurrentStateName(); }
  // Hides the base helper of the same name and adds the check that the rescue window really
  // opened. A failed ASSERT in a helper returns from the helper only, so the calling test would
  // still carry on.
  void FallBelowScreen() {
    RunTest::FallBelowScreen();
    ASSERT_TRUE(a->enableCallForHelp);
  }
  // Needs running game time: with time already stopped the button does nothing, and the first
  // check here would fail.
  void PauseFromTheButton() {
    TestUIOnRelease("b_plause", true);
    ASSERT_TRUE(PauseShown());
    ASSERT_TRUE(g_gameScene->IsGamePause());
  }
  // Registers a one-node layout in place of the real start-item screen. With shown true the text
  // becomes {"name": "ui_item_select", "visible": true}, which is enough for code that only asks
  // whether the screen is up.
  void LoadStartItemScreen(bool shown) {
    std::string err;
    auto root = ui::ParseLayout(std::string(R"({"name": "ui_item_select", "visible": )") +
                                    (shown ? "true" : "false") + "}",
                                &err);
    ASSERT_TRUE(root) << err;
    // The parsed tree is moved into the layout list, so root must not be used after this line. The
    // path matters too: the pause test looks the layout up again by the same path to hide it.
    StartItemUI.mainUI = ui::AddLayout("Resources/ui_cn/ui_item_select.vui", std::move(root));
  }
};

// ---------------------------------------------------------------- pausing

TEST_F(PauseSaveMe, ThePauseButtonOpensThePauseScreenOverTheStoppedRun) {
  PauseFromTheButton();
  EXPECT_FALSE(DisplayShown());
  // Nothing moves while it shows.
  const double x = a->xPos;
  // Ten steps would carry a running actor forward, so comparing the position for exact equality is
  // enough to show that the run stands still.
  Step(10);
  EXPECT_EQ(a->xPos, x);
}

TEST_F(PauseSaveMe, ThePauseButtonDoesNothingWhileGameTimeIsAlreadyStopped) {
  // Stops game time directly, without opening any screen, so the button press below meets a pause
  // it did not cause.
  g_gameScene->Pause();  // a tip pause, or a store purchase awaited
  TestUIOnRelease("b_plause", true);
  EXPECT_FALSE(PauseShown());
  EXPECT_TRUE(DisplayShown());
}

TEST_F(PauseSaveMe, APauseRequestOverAScreenThatHoldsTheRunIsIgnored) {
  // Each case names one thing that covers the run and how to put it up. The lambdas capture
  // nothing, which lets them convert to plain function pointers; the fixture is passed in for the
  // one case that needs its helper.
  struct Case {
    const char* what;
    void (*cover)(PauseSaveMe&);
  };
  const Case cases[] = {
      {"result screen", [](PauseSaveMe&) { UIManager.SettlementUI.Show(true); }},
      {"store purchase", [](PauseSaveMe&) { g_InGamePurchase = true; }},
      {"save-me pop-up", [](PauseSaveMe&) { UIManager.FastRelifeUI.Show(true); }},
      {"start-item screen", [](PauseSaveMe& t) { t.LoadStartItemScreen(true); }},
  };
  // The result screen is loaded here and hidden at once, so that each pass of the loop starts with
  // its own cover alone.
  UIManager.SettlementUI = LoadUIResource("ui_settlement.vui");
  ASSERT_TRUE(UIManager.SettlementUI);
  UIManager.SettlementUI.Show(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.cover(*this);
    // The cover must not have stopped time by itself; otherwise the check after the request could
    // not tell whether PauseGame was ignored.
    ASSERT_FALSE(g_gameScene->IsGamePause());
    PauseGame();
    EXPECT_FALSE(PauseShown());
    EXPECT_FALSE(g_gameScene->IsGamePause());
    // Every cover is taken down after each case, not just the one put up, and a pause that got
    // through by mistake is undone, so one failing case does not spoil the next.
    UIManager.SettlementUI.Show(false);
    g_InGamePurchase = false;
    UIManager.FastRelifeUI.Show(false);
    // The start-item layout may not be loaded yet, because the last case is the one that loads it
    // here; the lookup result is therefore tested before use.
    if (auto items = ui::LoadedLayout("Resources/ui_cn/ui_item_select.vui")) items.Show(false);
    UIManager.ShowInGamePauseUI(false);
    g_gameScene->Resume();
  }
  // With all of them gone the request is heard again.
  PauseGame();
  // The counter-check: the refusals above came from the covers and not from a PauseGame that never
  // opens anything.
  EXPECT_TRUE(PauseShown());
}

TEST_F(PauseSaveMe, OnlyARunIsPaused) {
  // Leaves the run for the main UI first, and the assertion makes sure the scene state really
  // changed before the request is made.
  g_gameScene->ForceReturnToMainUI();
  ASSERT_NE(SceneState(), "GameScene_IngameState");
  PauseGame();
  EXPECT_FALSE(PauseShown());
  EXPECT_FALSE(g_gameScene->IsGamePause());
}

TEST_F(PauseSaveMe, WithOnlyTheReviveButtonsShownThePauseScreenOpensAndTheWindowWaits) {
  // These two fields choose what a fall offers. A rabbit in stock with the flag set gives b_saveme
  // and keeps time running; with the flag clear it gives b_saveme_free under a tip pause; with no
  // rabbit the save-me pop-up opens instead.
  g_playinfo->relife = 1;
  g_playinfo->useNewRabbitItemYet = true;
  FallBelowScreen();
  ASSERT_TRUE(UIManager.InGameUI.Find("b_saveme").IsShown());
  PauseFromTheButton();
  const double waited = a->callForHelpAccumTime;
  Step(200);  // longer than the window
  // The accumulated time must not change by even one step. If the window kept counting under the
  // pause screen, 200 steps would close it and the player would lose the revive.
  EXPECT_EQ(a->callForHelpAccumTime, waited);
  EXPECT_TRUE(a->enableCallForHelp);
  TestUIOnRelease("b_continue", true);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_TRUE(UIManager.InGameUI.Find("b_saveme").IsShown());
}

TEST_F(PauseSaveMe, DuringTheEndOfRunObjectiveScreenAPauseStopsTimeWithoutThePauseScreen) {
  // Both ways the death opens it: alone, and after the daily-task panel.
  for (const bool afterDailyTask : {false, true}) {
    SCOPED_TRACE(afterDailyTask);
    // The two passes set these fields in opposite ways: -1 with the task finished sends the death
    // straight to the objective screen, 0 with the task open puts the daily-task panel before it.
    g_playinfo->dailyMileage = afterDailyTask ? 0 : -1;
    g_playinfo->dailyTaskFinished = !afterDailyTask;
    a->ForceDead();
    ASSERT_EQ(State(), kActorDieState);
    Step(40);
    ASSERT_TRUE(DailyTaskUI.ObjectiveUI.IsShown());
    // Lifts any pause the death sequence left, so that the stopped time checked below can only
    // come from PauseGame.
    g_gameScene->Resume();
    PauseGame();
    EXPECT_TRUE(g_gameScene->IsGamePause());
    EXPECT_FALSE(PauseShown());
    DailyTaskUI.ObjectiveUI.Show(false);
    g_gameScene->Resume();
    // The actor is dead by now; the second pass needs a fresh run to die in.
    RestartGame();
  }
}

TEST_F(PauseSaveMe, ContinueResumesButLeavesATipPauseHolding) {
  PauseFromTheButton();
  TestUIOnRelease("b_continue", true);
  EXPECT_FALSE(PauseShown());
  EXPECT_TRUE(DisplayShown());
  EXPECT_FALSE(g_gameScene->IsGamePause());
  // A pause from the app going away while a tip holds the run.
  UIManager.isTipPause = true;
  // Calls PauseGame instead of pressing the button, as this pause comes from the app and not from
  // the player.
  PauseGame();
  TestUIOnRelease("b_continue", true);
  EXPECT_FALSE(PauseShown());
  EXPECT_TRUE(g_gameScene->IsGamePause());
  UIManager.isTipPause = false;
}

// ---------------------------------------------------------------- leaving

TEST_F(PauseSaveMe, ReplayThenNoReturnsToPauseAndALaterMainMenuYesEndsTheRun) {
  PauseFromTheButton();
  TestUIOnRelease("b_repaly", true);
  EXPECT_FALSE(PauseShown());
  EXPECT_TRUE(LeaveShown());
  // This flag tells the shared leave confirmation which way Yes goes. Replay sets it and No clears
  // it, so the main-menu press further down leads to the lobby state and not to the start items.
  EXPECT_TRUE(StartItemUI.bRestart);
  EXPECT_TRUE(DailyTaskUI.mainUI) << "the panel was closed, which loads it";
  EXPECT_FALSE(DailyTaskUI.mainUI.IsShown());
  // Read just before the handler call, so the difference of one belongs to the b_no press alone;
  // the same is done again for b_yes.
  int clicks = Clicks();
  LeaveConfirmUIOnRelease("b_no", true);
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_FALSE(LeaveShown());
  EXPECT_TRUE(PauseShown());
  EXPECT_FALSE(StartItemUI.bRestart);
  TestUIOnRelease("b_mainmenu", true);
  EXPECT_FALSE(PauseShown());
  EXPECT_TRUE(LeaveShown());
  clicks = Clicks();
  LeaveConfirmUIOnRelease("b_yes", true);
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(SceneState(), kScenePrepareState);
  EXPECT_FALSE(LeaveShown());
  EXPECT_FALSE(PauseShown());
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_FALSE(StartItemUI.mainUI) << "the start items were never opened";
}

TEST_F(PauseSaveMe, ReplayYesGoesToTheStartItemsInPlace) {
  // Gives the run some mileage first, so that the small value checked after the restart means a
  // new run and not one that had never moved.
  Frames(60);
  ASSERT_GT(g_gameScene->actor->mileage, 0.0);
  PauseFromTheButton();
  TestUIOnRelease("b_repaly", true);
  LeaveConfirmUIOnRelease("b_yes", true);
  EXPECT_FALSE(LeaveShown());
  EXPECT_TRUE(StartItemUI.mainUI.IsShown());
  EXPECT_TRUE(ui::IsModal(StartItemUI.mainUI));
  EXPECT_EQ(SceneState(), "GameScene_IngameState");
  EXPECT_TRUE(StartItemUI.bRestart);
  // Time stays stopped behind the modal start-item screen until b_start is pressed, and the scene
  // never leaves its in-game state on the way.
  EXPECT_TRUE(g_gameScene->IsGamePause()) << "the run waits under the start items";
  // Their start restarts the run in place, and it plays.
  StartItemUIOnRelease("b_start", true);
  EXPECT_FALSE(StartItemUI.bRestart);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_EQ(SceneState(), "GameScene_IngameState");
  // Bounded by 1 and not compared with 0, which leaves room for a run that has already begun to
  // move.
  EXPECT_LT(g_gameScene->actor->mileage, 1.0);
}

TEST_F(PauseSaveMe, CancellingAReplayKeepsAnOpenSaveMeWindowUsable) {
  g_playinfo->relife = 1;
  g_playinfo->useNewRabbitItemYet = true;
  FallBelowScreen();
  PauseFromTheButton();
  TestUIOnRelease("b_repaly", true);
  LeaveConfirmUIOnRelease("b_no", true);
  TestUIOnRelease("b_continue", true);
  EXPECT_TRUE(UIManager.InGameUI.Find("b_saveme").IsShown());
  TestUIOnRelease("b_saveme", true);
  // The revive still works after pause, replay, No and Continue, so a cancelled replay must
  // neither close the window nor use up its time.
  EXPECT_EQ(State(), kActorSuperJumpState);
  // Confirmed, the replay takes them away.
  PauseGame();
  // The revive above used up the window, so the buttons are shown again by hand, and time is
  // slowed to a tenth, to give the confirmed replay two things to undo.
  UIManager.SetSaveMeVisible(true);
  engine::time::SetFrameTimeMultiplier(0.1);
  TestUIOnRelease("b_repaly", true);
  LeaveConfirmUIOnRelease("b_yes", true);
  EXPECT_FALSE(UIManager.InGameUI.Find("b_saveme").IsShown());
  EXPECT_EQ(engine::time::GetFrameTimeMultiplier(), 1);
}

TEST_F(PauseSaveMe, LeavingPaysNoneOfTheRunsCoins) {
  for (const char* button : {"b_mainmenu", "b_repaly"}) {
    SCOPED_TRACE(button);
    // Yes on the main-menu pass leaves the in-game state, so the replay pass has to start a run of
    // its own; the first pass uses the run from SetUp.
    if (SceneState() != "GameScene_IngameState") StartRun(1);
    const int purse = g_playinfo->coinNumber;
    const int diamonds = g_playinfo->diamondNumber;
    // Coins are laid at the runner one step apart, after the purse was read, so anything paid out
    // for them would show as a difference.
    for (int i = 0; i < 5; ++i) {
      LayCoin(0);
      Step(1);
    }
    PauseFromTheButton();
    TestUIOnRelease(button, true);
    LeaveConfirmUIOnRelease("b_yes", true);
    // A few steps after leaving give a late payout time to appear before the purse is compared.
    Step(3);
    EXPECT_EQ(g_playinfo->coinNumber, purse);
    EXPECT_EQ(g_playinfo->diamondNumber, diamonds);
  }
}

// ---------------------------------------------------------------- revives

TEST_F(PauseSaveMe, TheFreeFirstReviveLiftsItsTipPauseTakesNoRabbitAndCounts) {
  g_playinfo->relife = 1;
  g_playinfo->useNewRabbitItemYet = false;
  FallBelowScreen();
  ASSERT_TRUE(UIManager.InGameUI.Find("b_saveme_free").IsShown());
  ASSERT_TRUE(g_gameScene->IsGamePause());  // the first-rabbit tip
  TestUIOnRelease("b_saveme_free", true);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_FALSE(UIManager.isTipPause);
  EXPECT_EQ(State(), kActorSuperJumpState);
  // The count stays at 1: the free revive does not draw on the stock, unlike the b_saveme revive
  // in the next test, which goes from 2 to 1.
  EXPECT_EQ(g_playinfo->relife, 1);
  EXPECT_FALSE(UIManager.InGameUI.Find("b_saveme_free").IsShown());
  int sent = 0;
  for (const auto& e : services::StatsLog())
    if (e.name == "UseRabbitMileage") {
      ++sent;
      // Searching backwards from position 0 can only match at the very start, so this is a prefix
      // test: a value beginning with "mode 1:" gives 0, anything else gives npos.
      EXPECT_EQ(e.value.value_or("").rfind("mode 1:", 0), 0u) << *e.value;
    }
  EXPECT_EQ(sent, 1);
}

TEST_F(PauseSaveMe, ARabbitReviveTakesOneAndABoughtReliveOnALiveRunnerTakesNone) {
  g_playinfo->relife = 2;
  g_playinfo->useNewRabbitItemYet = true;
  // A revive on a runner that has not fallen must return without touching the stock or the state.
  RelifeNow();  // running: nothing to revive from
  EXPECT_EQ(g_playinfo->relife, 2);
  EXPECT_EQ(State(), kActorRunningState);
  FallBelowScreen();
  TestUIOnRelease("b_saveme", true);
  EXPECT_EQ(g_playinfo->relife, 1);
  EXPECT_EQ(State(), kActorSuperJumpState);
  EXPECT_FALSE(a->enableCallForHelp);
}

TEST_F(PauseSaveMe, TheDiamondButtonBuysARabbitOnlyWhenThePurseAffordsIt) {
  g_playinfo->relife = 0;
  g_playinfo->useNewRabbitItemYet = true;
  g_playinfo->diamondNumber = 1;  // the rescue rabbit costs 2
  FallBelowScreen();
  ASSERT_TRUE(UIManager.FastRelifeUI.IsShown());
  // The log size before the press is also the index of the first entry the press adds, which is
  // how the two checks below find it.
  const std::size_t stats = services::StatsLog().size();
  SaveMeUIOnRelease("b_saveme_diamond", true);
  ASSERT_GT(services::StatsLog().size(), stats);
  EXPECT_EQ(services::StatsLog()[stats].name, "ClickMainButtonCount");
  // The recorded value is not the name of the pressed button; the test holds the statistic to
  // exactly this text.
  EXPECT_EQ(services::StatsLog()[stats].value.value_or(""), "b_saveme_10coin");
  // Refused: the window and its pop-up go on.
  EXPECT_TRUE(a->enableCallForHelp);
  EXPECT_TRUE(UIManager.FastRelifeUI.IsShown());
  EXPECT_EQ(g_playinfo->diamondNumber, 1);
  // Only the purse changes between the two presses. With 1 diamond the price of 2 is refused and
  // nothing is taken; with 5 it leaves 5 - 2 = 3 and the runner is lifted at once.
  g_playinfo->diamondNumber = 5;
  SaveMeUIOnRelease("b_saveme_diamond", true);
  EXPECT_EQ(g_playinfo->diamondNumber, 3);
  EXPECT_EQ(State(), kActorSuperJumpState);
  EXPECT_FALSE(a->enableCallForHelp);
  EXPECT_FALSE(UIManager.FastRelifeUI.IsShown());
  EXPECT_EQ(StatCount("UseRabbitMileage", ""), 0);
}

TEST_F(PauseSaveMe, AStoreRequestThatDoesNotStartLeavesTheRunGoing) {
  g_playinfo->relife = 0;
  FallBelowScreen();
  // Switched off only after the fall, so the pop-up is open and both purchase buttons fail at the
  // store itself. Neither may leave the purchase flag or the pause behind, since no answer would
  // come to clear them.
  services::SetStoreAvailable(false);
  for (const char* button : {"b_saveme_buy", "b_saveme_fast"}) {
    SCOPED_TRACE(button);
    SaveMeUIOnRelease(button, true);
    EXPECT_FALSE(g_InGamePurchase);
    EXPECT_FALSE(g_gameScene->IsGamePause());
  }
}

TEST_F(PauseSaveMe, ABoughtFastReliveRevivesOnTheNextFrameAndAFailureLetsTheWindowGoOn) {
  g_playinfo->relife = 0;
  g_playinfo->useNewRabbitItemYet = true;
  FallBelowScreen();
  // Requests are counted from here, so the checks hold whatever the list already contained.
  const std::size_t requests = services::StoreRequests().size();
  SaveMeUIOnRelease("b_saveme_fast", true);
  ASSERT_EQ(services::StoreRequests().size(), requests + 1);
  EXPECT_EQ(services::StoreRequests().back(), "FastRelife");
  EXPECT_TRUE(g_InGamePurchase);
  EXPECT_TRUE(g_gameScene->IsGamePause());
  // Paused: no pause screen, no second purchase, and the window waits.
  PauseGame();
  EXPECT_FALSE(UIManager.InGamePauseUI.IsShown());
  // While one purchase is pending another button must not send a request; the count stays at
  // requests + 1.
  SaveMeUIOnRelease("b_saveme_buy", true);
  EXPECT_EQ(services::StoreRequests().size(), requests + 1);
  Step(200);
  EXPECT_TRUE(a->enableCallForHelp);
  // A failure: time runs again, the window goes on.
  CBPurchaseProductState("FastRelife", false);
  Step(1);
  EXPECT_FALSE(g_InGamePurchase);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_TRUE(a->enableCallForHelp);
  // Bought: revived, and a rabbit is taken only if there is one.
  SaveMeUIOnRelease("b_saveme_fast", true);
  CBPurchaseProductState("FastRelife", true);
  Step(1);
  EXPECT_FALSE(g_InGamePurchase);
  // The flag must be down again after the revive, or a later frame could take it for another
  // bought one.
  EXPECT_FALSE(g_gameScene->fastRelife);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_EQ(State(), kActorSuperJumpState);
}

TEST_F(PauseSaveMe, ABoughtPackBuysTheRabbitAndRevivesButOnlyForThePendingRequest) {
  g_playinfo->relife = 0;
  g_playinfo->useNewRabbitItemYet = true;
  g_playinfo->diamondNumber = 2;
  FallBelowScreen();
  // A pack result nobody here asked for credits only: no rabbit, no revive.
  CBPurchaseProductState(GetCoinID("li_diamond1"), true);
  Step(1);
  EXPECT_TRUE(a->enableCallForHelp);
  EXPECT_EQ(g_playinfo->diamondNumber, 2 + 6);
  EXPECT_EQ(g_playinfo->relife, 0);
  SaveMeUIOnRelease("b_saveme_buy", true);
  ASSERT_TRUE(g_InGamePurchase);
  EXPECT_EQ(services::StoreRequests().back(), GetCoinID("li_diamond1"));
  CBPurchaseProductState(GetCoinID("li_diamond1"), true);
  Step(1);
  EXPECT_FALSE(g_InGamePurchase);
  EXPECT_EQ(State(), kActorSuperJumpState);
  // Traced through: 2 at the start, 8 after the unasked pack, 14 after the requested one, and 12
  // once the rabbit's price of 2 is taken.
  EXPECT_EQ(g_playinfo->diamondNumber, 2 + 6 + 6 - 2);  // credited, then the rabbit bought with it
}

}  // namespace
