// The start-item screen: free uses, locked slots, the running totals, the
// all-or-nothing start and its not-enough pop-up, the restart in place from
// the pause screen with its ways to the coin shop, and the objective panel
// it carries.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <string>
#include <vector>

#include "progress/DailyTaskConfig.h"
#include "progress/ObjectiveConfig.h"
#include "screens/MainMenu.h"
#include "screens/ObjectivePanel.h"
#include "screens/PauseSaveMe.h"
#include "screens/PlayModeUI.h"
#include "screens/StartItemUI.h"
#include "test_run_fixture.h"

namespace {

using engine::Color;
using engine::UIEvent;
using engine::UIRef;
namespace ui = engine::ui;
using runtest::kDt;
using runtest::StatCount;

const Color kWhite{1, 1, 1, 1};
const Color kGrey{0.55, 0.55, 0.55, 1};

// Counts matches over the whole sound log, earlier sounds included, so a test takes the count
// before an action and compares the difference afterwards. The file name is relative to
// Resources/Sounds/ and must match in full.
int SoundCount(const std::string& file) {
  int n = 0;
  for (const auto& s : engine::audio::SoundLog()) n += s == "Resources/Sounds/" + file;
  return n;
}

// Values come back in the order they were logged. An event logged without a value adds an empty
// string, so an empty vector means that the event was never logged, not that it had no value.
std::vector<std::string> StatValues(const std::string& name) {
  std::vector<std::string> v;
  for (const auto& e : engine::services::StatsLog())
    if (e.name == name) v.push_back(e.value.value_or(""));
  return v;
}

// Looks for an exact match of both text and colour among the current frame's prints, so an outline
// drawn in another colour is not mistaken for the text itself. A frame must have run since the
// change under test. The pointer refers into the print list, so use it before running another
// frame.
const engine::ui::TextPrint* Printed(const std::string& text, Color color) {
  for (const auto& p : ui::FramePrints())
    if (p.text == text && p.color == color) return &p;
  return nullptr;
}

// Fixture for driving the screen in two ways: most tests call the release handlers directly, which
// is quick but skips hit testing, while the finger test goes through TapElement. Ticks, free uses
// and money live in g_playinfo, so a test sets them there before Open, which works out slots and
// totals from them.
class StartItem : public runtest::RunTest {
 protected:
  void SetUp() override {
    runtest::RunTest::SetUp();
    UIManager.LoadResource("play_resource");
  }
  void Open() { StartItemUI.Show(true); }
  static UIRef E(const char* name) { return StartItemUI.mainUI.Find(name); }
  // Slots are counted from 1, as in the element names, while useItems and the tables in the tests
  // are counted from 0: slot 6 is useItems[5].
  static UIRef Slot(int k) { return E(("s_item" + std::to_string(k)).c_str()); }
  static void Tap(int k) { StartItemUIOnRelease("b_item" + std::to_string(k), true); }
  // Reads the number the label shows at this moment, which lags behind StartItemUI.costCoin while
  // a roll is running. Call Settle first when the final figure is wanted.
  static double CoinTotal() { return E("n_cost_coin").Number(); }
  static double DiamondTotal() { return E("n_cost_diamond").Number(); }
  // Every roll ends within its time argument (2 s at most).
  void Settle() { Frames(80, kDt); }
  static std::string Scene() { return g_gameScene->States().CurrentStateName(); }
  // The three boosts that the table's purchase uses, ticked and past their free uses.
  static void ChooseThreePaidBoosts() {
    // With no free uses left the three cost 400 coins, 4 diamonds and 300 coins, so the totals are
    // 700 coins and 4 diamonds. The ticks go straight into the record, so they count from the next
    // Open without any tap.
    PlayerInfo& p = *g_playinfo;
    p.FirstUseDoubleItem = p.FirstUseGoldenSpeedUp = p.FirstUseStarPolar = 0;
    p.unlockStarPolar = true;
    for (const char* f : {"DoubleItem", "GoldenSpeedUp", "StarPolar"}) p.StartItemState[f] = true;
  }
  // In a run: the pause screen's replay, confirmed, opens this screen.
  void ReplayFromThePauseScreen() {
    // Needs a run in progress. A failed ASSERT here only leaves this helper, not the calling test,
    // so the checks after the call still run and may fail as a consequence.
    TestUIOnRelease("b_plause", true);
    ASSERT_TRUE(UIManager.InGamePauseUI.IsShown());
    TestUIOnRelease("b_repaly", true);
    LeaveConfirmUIOnRelease("b_yes", true);
    ASSERT_TRUE(StartItemUI.mainUI.IsShown());
    ASSERT_TRUE(StartItemUI.bRestart);
    ASSERT_TRUE(g_gameScene->IsGamePause());
  }
};

// ---------------------------------------------------------------- slots

TEST_F(StartItem, AFreeSlotAddsNothingShowsItsLineAndIsSpentOnlyByAStart) {
  // Slot 2 has used up its free uses while slot 1 keeps its three, so one showing covers both the
  // free line and the price.
  g_playinfo->FirstUseGoldenSpeedUp = 0;
  Open();
  Tap(1);
  EXPECT_TRUE(g_playinfo->StartItemState["DoubleItem"]);
  EXPECT_TRUE(Slot(1).Find("s_check").IsShown());
  // Texts are printed while a frame runs, so the Printed checks below need this one.
  Frames(1, kDt);
  EXPECT_EQ(StartItemUI.costCoin, 0);
  EXPECT_EQ(CoinTotal(), 0);
  EXPECT_FALSE(Slot(1).Find("n_price").IsShown());
  EXPECT_FALSE(Slot(1).Find("s_coin").IsShown());
  // The free-use line, outlined, 38 units below the description's place.
  const double unit = g_RenderScreenHeight / g_UIResolutionHeight;
  const auto* desc = Printed("前1000米获得银币翻倍", kWhite);
  const auto* line = Printed("免费试用 3 次", Color{1, 0.937, 0.647, 1});
  ASSERT_TRUE(desc && line);
  EXPECT_DOUBLE_EQ(line->pos.x, desc->pos.x);
  EXPECT_NEAR(line->pos.y - desc->pos.y, 38 * unit, 1e-9);
  // The line is printed at 0.8 of a 28-unit size, that is 22.4 layout units, scaled to the screen
  // by the same factor as the offset.
  EXPECT_NEAR(line->size, 0.8 * 28 * unit, 1e-9);
  // Printed returns just the first match, so the dark copies that form the outline are counted by
  // hand.
  int outlines = 0;
  for (const auto& p : ui::FramePrints())
    outlines += p.text == "免费试用 3 次" && p.color == Color{0.31, 0.2, 0.03, 1};
  EXPECT_EQ(outlines, 4);
  // A slot past its free uses shows its price instead.
  EXPECT_TRUE(Slot(2).Find("s_diamon").IsShown());
  EXPECT_FALSE(Slot(2).Find("s_coin").IsShown());
  EXPECT_TRUE(Slot(2).Find("n_price").IsShown());
  EXPECT_EQ(Slot(2).Find("n_price").Number(), 4);
  EXPECT_FALSE(Printed("免费试用 0 次", Color{1, 0.937, 0.647, 1}));

  // Opening and leaving the screen spends nothing; a start does, for the ticked slot only.
  StartItemUI.Show(false);
  // Slot 1 is still ticked in the record after the screen closes, so the start below spends one of
  // its free uses, 3 to 2, without a new tap. StarPolar is not ticked and keeps its 3.
  Open();
  EXPECT_EQ(g_playinfo->FirstUseDoubleItem, 3);
  const int coins = g_playinfo->GetCoin();
  StartItemUIOnRelease("b_start", true);
  EXPECT_EQ(Scene(), kSceneIngameState);
  EXPECT_EQ(g_playinfo->FirstUseDoubleItem, 2);
  EXPECT_EQ(g_playinfo->FirstUseStarPolar, 3);
  EXPECT_EQ(g_playinfo->GetCoin(), coins);
}

TEST_F(StartItem, LockedSlotsAndTheSmallHeroineOutsideClassicIgnoreTaps) {
  struct Case {
    int slot;
    int mode;
    bool unlocked;
    bool ticks;
  };
  // Each row reads slot, mode, unlocked, ticks. Slots 1 and 2 have no unlock flag, so they tick
  // even with unlocked false. Slot 6 needs both its flag and mode 1: unlocked in mode 2 or 3 it
  // still refuses the tap.
  const Case cases[] = {{1, 2, false, true},  {2, 3, false, true},  {3, 1, false, false}, {3, 1, true, true},
                        {4, 1, false, false}, {5, 1, false, false}, {5, 2, true, true},   {6, 1, false, false},
                        {6, 2, true, false},  {6, 3, true, false},  {6, 1, true, true}};
  const char* const flags[] = {"DoubleItem", "GoldenSpeedUp", "StarPolar", "DreamTimeChargeSpeedUp",
                               "DreamTimeLastLong", "LittleVelra"};
  // Runs parallel to flags, both indexed by slot - 1. A null entry marks a slot that has no lock,
  // and must be tested for before it is used on the record.
  bool PlayerInfoFields::* const unlocks[] = {nullptr,
                                              nullptr,
                                              &PlayerInfoFields::unlockStarPolar,
                                              &PlayerInfoFields::unlockDreamTimeChargeSpeedUp,
                                              &PlayerInfoFields::unlockDreamTimeLastLong,
                                              &PlayerInfoFields::unlockLittleVelra};
  for (const Case& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot) + " mode " + std::to_string(c.mode));
    PlayerInfo& p = *g_playinfo;
    // The record lives on through the loop, so locks and ticks are reset for each row, or one
    // row's unlock would leak into the next.
    for (auto u : unlocks)
      if (u) p.*u = false;
    if (unlocks[c.slot - 1]) p.*unlocks[c.slot - 1] = c.unlocked;
    for (const char* f : flags) p.StartItemState[f] = false;
    g_gameScene->gameMode = c.mode;
    Open();
    // The colour is checked before the tap because the showing already sets it from the lock and
    // the mode. For that reason gameMode has to be set before Open.
    EXPECT_EQ(Slot(c.slot).GetColor(), c.ticks ? kWhite : kGrey);
    const int clicks = SoundCount("ui/click.wav");
    Tap(c.slot);
    // The click sounds for a refused tap too, so the sound says nothing about whether the slot was
    // ticked.
    EXPECT_EQ(SoundCount("ui/click.wav"), clicks + 1);
    EXPECT_EQ(p.StartItemState[flags[c.slot - 1]], c.ticks);
    EXPECT_EQ(Slot(c.slot).Find("s_check").IsShown(), c.ticks);
    StartItemUI.Show(false);
  }
}

TEST_F(StartItem, TheSmallHeroineTickedInClassicIsClearedForATimedRunAndItsTextStaysWhite) {
  g_playinfo->unlockLittleVelra = true;
  // Without free uses the zero total below cannot be put down to a free use: it shows that the
  // cleared tick is not charged.
  g_playinfo->FirstUseLittleVelra = 0;
  g_playinfo->StartItemState["LittleVelra"] = true;
  g_gameScene->gameMode = 2;
  Open();
  EXPECT_FALSE(g_playinfo->StartItemState["LittleVelra"]);
  EXPECT_FALSE(StartItemUI.useItems[5]);
  EXPECT_FALSE(Slot(6).Find("s_check").IsShown());
  EXPECT_EQ(Slot(6).GetColor(), kGrey);
  EXPECT_EQ(StartItemUI.costDiamond, 0);
  Frames(1, kDt);
  EXPECT_TRUE(Printed("撞到荆棘后薇拉变小", kWhite)) << "the text follows the unlock flag alone";
  EXPECT_TRUE(Printed("DreamTime充能速度+20%", kGrey)) << "a locked slot's text is grey";
}

TEST_F(StartItem, TheAutoUseSwitchFlipsTheRunnersFlag) {
  Open();
  // The switch starts on. The same handle is read again after the screen has been closed and
  // reopened.
  const UIRef tick = E("s_autouse_item").Find("s_check");
  EXPECT_TRUE(tick.IsShown());
  StartItemUIOnRelease("b_autouse_item", true);
  EXPECT_FALSE(g_gameScene->actor->autoUseItem);
  EXPECT_FALSE(tick.IsShown());
  Frames(1, kDt);
  EXPECT_TRUE(Printed("是否使用蛋糕和护盾", kWhite));
  StartItemUI.Show(false);
  Open();
  EXPECT_FALSE(tick.IsShown()) << "each showing reads the switch";
}

TEST_F(StartItem, FingersGoFromTheMainMenuThroughTheScreenToTheRun) {
  g_playinfo->FirstUseGoldenSpeedUp = 0;
  g_playinfo->diamondNumber = 10;
  g_playinfo->hasGivenItems = true;
  ASSERT_TRUE(UIManager.MainUI.IsShown());
  TapElement("b_play", kDt);
  Frames(60, kDt);  // the play-mode screen's drop-in
  TapElement("b_start", kDt);
  TapElement("b_yes", kDt);  // the day's distance challenge
  ASSERT_TRUE(StartItemUI.mainUI.IsShown());
  // The play-mode screen has a b_start as well, tapped above. From here on the taps are meant for
  // this screen, which has to be the modal one.
  ASSERT_TRUE(ui::IsModal(StartItemUI.mainUI));
  TapElement("b_item2", kDt);
  EXPECT_TRUE(g_playinfo->StartItemState["GoldenSpeedUp"]);
  EXPECT_EQ(StartItemUI.costDiamond, 4);
  TapElement("b_autouse_item", kDt);
  EXPECT_FALSE(g_gameScene->actor->autoUseItem);
  TapElement("b_start", kDt);
  // One paid slot at 4 diamonds: 10 - 4 = 6.
  EXPECT_EQ(g_playinfo->GetDiamond(), 6);
  EXPECT_EQ(Scene(), kSceneIngameState);
}

// ---------------------------------------------------------------- totals

TEST_F(StartItem, TwoCoinBoostsTickedAtShowRollFromTheFirstPriceToTheSum) {
  PlayerInfo& p = *g_playinfo;
  p.FirstUseDoubleItem = p.FirstUseStarPolar = 0;
  p.unlockStarPolar = true;
  p.StartItemState["DoubleItem"] = p.StartItemState["StarPolar"] = true;
  Open();
  EXPECT_EQ(StartItemUI.costCoin, 700);
  // Taken after Open, so that only a sound played while the frames below run is counted.
  const int buys = SoundCount(Config.Buy);
  std::vector<double> shown;
  for (int i = 0; i < 80; ++i) {
    Frames(1, kDt);
    shown.push_back(CoinTotal());
  }
  // The first slot's 400 is on the label from the first frame on, and only the second slot's 300
  // is rolled, from 400 up to 700.
  EXPECT_EQ(shown.front(), 400);
  EXPECT_EQ(shown.back(), 700);
  // Equal neighbours are allowed, since the label holds its value once the roll has ended.
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
  EXPECT_EQ(SoundCount(Config.Buy), buys + 1) << "the finished roll's sound";
}

TEST_F(StartItem, TicksAndUnticksEndTheTotalsAtWhatTheStartCharges) {
  PlayerInfo& p = *g_playinfo;
  p.FirstUseDoubleItem = p.FirstUseGoldenSpeedUp = 0;
  struct Case {
    const char* name;
    std::vector<int> taps;  // one frame after each
    int coins, diamonds;
  };
  // Take {1, 2, 1}: the first tap brings coins to 400 and starts a coin roll, the second brings
  // diamonds to 4 and takes the roll over, and the third returns coins to 0 while the diamonds go
  // on rolling.
  const Case cases[] = {
      {"a diamond roll replaces a running coin roll", {1, 2}, 400, 4},
      {"a coin roll replaces a running diamond roll", {2, 1}, 400, 4},
      {"an untick stops its own roll", {1, 1}, 0, 0},
      {"an untick leaves the other roll running", {1, 2, 1}, 0, 4},
      {"tick, untick, tick", {2, 2, 2}, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.StartItemState["DoubleItem"] = p.StartItemState["GoldenSpeedUp"] = false;
    Open();
    for (int k : c.taps) {
      Tap(k);
      Frames(1, kDt);
    }
    // The cost fields hold the final sums as soon as the taps are done, whether or not a roll is
    // still running.
    EXPECT_EQ(StartItemUI.costCoin, c.coins);
    EXPECT_EQ(StartItemUI.costDiamond, c.diamonds);
    // A replaced or stopped roll shows its total at once, not a partial count.
    if (!StartItemUI.NumberEffect.IsPlay() || StartItemUI.NumberEffect.UI != E("n_cost_coin"))
      EXPECT_EQ(CoinTotal(), c.coins);
    // Both labels share one NumberEffect, whose UI field tells which of them it is driving. Only
    // that label may lag, so the check is skipped for it and made for the other.
    if (!StartItemUI.NumberEffect.IsPlay() || StartItemUI.NumberEffect.UI != E("n_cost_diamond"))
      EXPECT_EQ(DiamondTotal(), c.diamonds);
    Settle();
    EXPECT_EQ(CoinTotal(), c.coins);
    EXPECT_EQ(DiamondTotal(), c.diamonds);
    StartItemUI.Show(false);
  }
}

// ---------------------------------------------------------------- start

TEST_F(StartItem, TheStartTakesBothTotalsSavesTwiceAndSendsTheUsesInSlotOrder) {
  ChooseThreePaidBoosts();
  // The diamonds match the price exactly, so this also covers the boundary: having just enough is
  // enough. Coins go from 1000 to 300 and diamonds from 4 to 0.
  g_playinfo->coinNumber = 1000;
  g_playinfo->diamondNumber = 4;
  // A first time-mode run: the help stands between the start and the run, so
  // the start's own saves are all there is to count.
  g_gameScene->gameMode = 2;
  g_playinfo->bFirstPlayTimeMode = true;
  Open();
  EXPECT_EQ(StartItemUI.costCoin, 700);
  EXPECT_EQ(StartItemUI.costDiamond, 4);
  EXPECT_EQ(E("n_player_price").Number(), 1000);
  EXPECT_EQ(E("n_dimond").Number(), 4);
  // The start has to lift this pause itself, as checked below.
  g_gameScene->Pause();  // as under a pause screen
  const auto saves = engine::store::SaveCount();
  StartItemUIOnRelease("b_start", true);
  EXPECT_EQ(g_playinfo->GetCoin(), 300);
  EXPECT_EQ(g_playinfo->GetDiamond(), 0);
  // One save writes two records and the counter rises for each, so two saves add 4.
  EXPECT_EQ(engine::store::SaveCount(), saves + 2 * 2) << "two saves of both records";
  EXPECT_EQ(StatValues("UseStartItemCount"),
            (std::vector<std::string>{"mode 2:Use DoubleItem", "mode 2:Use GoldenSpeedUp", "mode 2:Use StarPolar"}));
  EXPECT_FALSE(StartItemUI.mainUI.IsShown());
  EXPECT_FALSE(g_gameScene->IsGamePause());
  ASSERT_TRUE(PlayModeUI.ShowTimeModeHelpUIForPlay);
  PlayModeUI.ShowModeHelpUI();  // a touch in the lobby closes the help
  EXPECT_EQ(Scene(), kSceneIngameState);
  EXPECT_EQ(g_playinfo->FirstUseDoubleItem, 0) << "no counter below 0";
}

TEST_F(StartItem, ShortOfDiamondsNothingIsTakenAndOnlyThisScreenAnswersThePopUp) {
  ChooseThreePaidBoosts();
  g_playinfo->coinNumber = 1000;
  // One diamond short, with coins to spare: the start must then leave the coins alone as well, not
  // take the part that could be paid.
  g_playinfo->diamondNumber = 3;
  // Another screen bound the shared pop-up first.
  SceneSelectUI.ShowBuyConfirmUI(true);
  SceneSelectUI.ShowBuyConfirmUI(false);
  Open();
  Settle();
  // Taken just before the start, so that saves made while opening the screen are not counted.
  const auto saves = engine::store::SaveCount();
  StartItemUIOnRelease("b_start", true);
  const UIRef popup = UIManager.resurrectConfirmUI;
  EXPECT_EQ(g_playinfo->GetCoin(), 1000);
  EXPECT_EQ(g_playinfo->GetDiamond(), 3);
  EXPECT_EQ(engine::store::SaveCount(), saves);
  EXPECT_TRUE(StatValues("UseStartItemCount").empty());
  EXPECT_EQ(Scene(), kScenePrepareState);
  EXPECT_FALSE(StartItemUI.mainUI.IsShown());
  EXPECT_TRUE(popup.IsShown());
  EXPECT_TRUE(ui::IsModal(popup));
  // The pop-up is shared and still carried the other screen's handlers, so showing it from here
  // has to bind both buttons anew. Otherwise an answer would go to the wrong screen.
  for (const char* b : {"b_yes", "b_no"}) {
    EXPECT_EQ(popup.Find(b).Handler(UIEvent::Release), "StartItemBuyConfirmUIOnRelease") << b;
    EXPECT_EQ(popup.Find(b).Handler(UIEvent::Press), "StartItemUIOnPress") << b;
  }
  StartItemBuyConfirmUIOnRelease("b_no", true);
  EXPECT_FALSE(popup.IsShown());
  EXPECT_TRUE(StartItemUI.mainUI.IsShown());
  // Refusing brings the screen back with its ticks, and its labels may roll again, so they are
  // read only after settling.
  Settle();
  EXPECT_EQ(CoinTotal(), 700);
  EXPECT_EQ(DiamondTotal(), 4);
  EXPECT_EQ(StartItemUI.costCoin, 700);
  EXPECT_EQ(StartItemUI.costDiamond, 4);
}

// ---------------------------------------------------------------- in a run

TEST_F(StartItem, FromThePauseScreensReplayTheStartRestartsTheRunInPlace) {
  g_playinfo->bFirstPlayTimeMode = true;  // would bring the mode help on a lobby start
  StartRun(2);
  Frames(60, kDt);
  // The run must have passed 1.0 for the later check below 1.0 to prove that the mileage was
  // reset.
  ASSERT_GT(a->mileage, 1.0);
  ReplayFromThePauseScreen();
  // The screen runs on the run's UI tick while the game stands still.
  Frames(1, kDt);
  EXPECT_TRUE(Printed("是否使用蛋糕和护盾", kWhite));
  // Opening the screen leaves the old run as it was; only the start resets it.
  EXPECT_GT(a->mileage, 1.0);
  StartItemUIOnRelease("b_start", true);
  EXPECT_EQ(Scene(), kSceneIngameState);
  // The flag must not outlive the restart, or a later start from the lobby would be taken for one.
  EXPECT_FALSE(StartItemUI.bRestart);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_LT(a->mileage, 1.0);
  EXPECT_FALSE(PlayModeUI.dailyChallengeNotifyUI.IsShown());
  EXPECT_FALSE(PlayModeUI.ShowTimeModeHelpUIForPlay);
  EXPECT_FALSE(PlayModeUI.TimeModeHelpUI.IsShown());
  Frames(30, kDt);
  EXPECT_GT(a->mileage, 0.0) << "the new run plays";
}

TEST_F(StartItem, DuringARestartTheWaysToTheCoinShopEndTheRun) {
  struct Case {
    const char* way;
    const char* stat;
  };
  const Case cases[] = {{"b_add_coin", "AddCoin"}, {"b_add_diamon", "AddDiamond"}, {"pop-up b_yes", "NoMoney"}};
  ChooseThreePaidBoosts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    // Money is set again for each way. With 0 diamonds against a price of 4 the start is refused,
    // which is what brings up the pop-up in the third case.
    g_playinfo->coinNumber = 1000;
    g_playinfo->diamondNumber = 0;
    StartRun(1);
    ReplayFromThePauseScreen();
    const bool popUp = std::string(c.way) == "pop-up b_yes";
    if (popUp) {
      StartItemUIOnRelease("b_start", true);
      ASSERT_TRUE(UIManager.resurrectConfirmUI.IsShown());
      StartItemBuyConfirmUIOnRelease("b_yes", true);
      EXPECT_FALSE(UIManager.resurrectConfirmUI.IsShown());
    } else {
      StartItemUIOnRelease(c.way, true);
    }
    // The totals drop to 0 although the ticks stay in the record, so the next showing can work
    // them out again.
    EXPECT_EQ(StartItemUI.costCoin, 0);
    EXPECT_EQ(StartItemUI.costDiamond, 0);
    EXPECT_EQ(CoinTotal(), 0);
    EXPECT_TRUE(g_playinfo->StartItemState["DoubleItem"]) << "the ticks stay in the record";
    EXPECT_EQ(g_playinfo->GetCoin(), 1000);
    EXPECT_EQ(Scene(), kScenePrepareState);
    EXPECT_FALSE(UIManager.MainUI.IsShown());
    EXPECT_FALSE(StartItemUI.mainUI.IsShown());
    EXPECT_TRUE(UIManager.goldCoinUI.IsShown());
    EXPECT_TRUE(UIManager.shopStaticUI.IsShown());
    // Each way logs its own value, so the count stays 1 although the log grows over the loop.
    EXPECT_EQ(StatCount("StartItemToCoinShop", c.stat), 1);
  }
}

// ---------------------------------------------------------------- objective panel

TEST_F(StartItem, ACompleteRowShowsItsMarkAndMovesOnWithoutAStarFlight) {
  g_gameScene->actor->oneGameCoinCount = 250;  // the first one-run objective, reached before the run
  Open();
  // The objective panel is one global object that attaches to a screen by its root, so the checks
  // on it mean something only while this screen holds it.
  ASSERT_EQ(g_objectivePanel.root, StartItemUI.mainUI);
  EXPECT_FALSE(g_objectivePanel.animate);
  const int points = SoundCount(DailyTaskConfig.PointSound);
  // Runs until the panel has stepped past its third row. The cap of 200 frames makes a stuck panel
  // fail the check below rather than hang the test.
  for (int i = 0; i < 200 && g_objectivePanel.curRow <= 3; ++i) Frames(1, kDt);
  EXPECT_GT(g_objectivePanel.curRow, 3);
  const UIRef row = E("s_objective1");
  EXPECT_EQ(row.Find("p_objective").Progress(), 1);
  EXPECT_TRUE(row.Find("s_complete").IsShown());
  EXPECT_FALSE(g_objectivePanel.rows[0].starLaunched);
  EXPECT_EQ(SoundCount(DailyTaskConfig.PointSound), points);
  EXPECT_EQ(g_playinfo->StarNum, 0) << "no star while the screen shows";
  // The series has not moved on either: showing a complete row neither pays out nor advances the
  // objective.
  EXPECT_EQ(g_playinfo->OneGameSeriesIndex, 1);
}

TEST_F(StartItem, StarsAreCountedAtTheEndOfARunStartedThroughTheScreen) {
  Open();
  StartItemUIOnRelease("b_start", true);
  ASSERT_EQ(Scene(), kSceneIngameState);
  // StartRun is not used here, so the test points the fixture's actor at the run's own once the
  // start has been made. The coin count is set after that too, so nothing the start does to the
  // actor can wipe it.
  a = g_gameScene->actor.get();
  a->oneGameCoinCount = 250;
  // The end-of-run evaluation, as the objective screen after a death runs it.
  UpdateObjectives(*a);
  // The same 250 coins that gave no star on the start-item screen give one here, because the
  // evaluation is what pays it.
  EXPECT_EQ(g_playinfo->StarNum, 1);
}

}  // namespace
