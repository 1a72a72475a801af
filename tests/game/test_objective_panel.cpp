// The objective panel: on the pause screen (live values, no animation), on a
// start-item-like layout (evaluated, no animation, no stars), and replaying
// the end of a run (bars filling, a star flying to the rating row, the next
// objective sliding in, the bonus stamp, the pop-up and its button).
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "progress/ObjectiveConfig.h"
#include "progress/PlayerInfo.h"
#include "screens/ObjectivePanel.h"
#include "screens/StartItemUI.h"
#include "test_run_fixture.h"
#include "ui/UIManager.h"

namespace {

using engine::UIRef;
using runtest::kDt;
namespace ui = engine::ui;

const char* const kNoObjective = "敬请期待";
const char* const kStartItemBonusText = "恭喜你解锁开局道具！开始游戏可选择使用！";
const std::string kPoint = "Resources/Sounds/ui/point.wav";
const std::string kComplete = "Resources/Sounds/ui/complete.wav";

int SoundCount(const std::string& path) {
  const auto& log = engine::audio::SoundLog();
  return static_cast<int>(std::count(log.begin(), log.end(), path));
}

std::vector<std::string> Texts(const std::vector<ui::TextPrint>& prints) {
  std::vector<std::string> out;
  for (const auto& p : prints) out.push_back(p.text);
  return out;
}

bool Has(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// A layout holding the panel: three rows, five rating stars and the bonus
// area under `area`; with `items`, also the six start-item slots whose icons
// the start-item bonuses copy (each icon with a "s_nonsaled" mark).
std::string PanelJson(const std::string& rootName, const std::string& area, bool items) {
  std::string j = R"({"name": ")" + rootName + R"(", "children": [)";
  for (int i = 1; i <= 3; ++i) {
    const std::string y = std::to_string(100 * i);
    j += R"({"name": "s_objective)" + std::to_string(i) + R"(", "rect": [0, )" + y + R"(, 400, 80], "children": [
      {"name": "s_obj_star", "rect": [10, 10, 40, 40]},
      {"name": "s_complete", "rect": [10, 10, 40, 40], "visible": false},
      {"name": "s_text_dummy", "rect": [60, 10, 300, 30]},
      {"name": "p_objective", "rect": [60, 50, 300, 10]}]},)";
  }
  for (int n = 1; n <= 5; ++n)
    j += R"({"name": "s_ratestar)" + std::to_string(n) + R"(", "rect": [)" + std::to_string(400 + 50 * n) +
         R"(, 450, 40, 40], "children": [{"name": "s_complete", "rect": [0, 0, 40, 40], "visible": false}]},)";
  j += R"({"name": ")" + area + R"(", "rect": [700, 520, 200, 100], "children": [
      {"name": "s_bonus", "rect": [0, 0, 200, 100]},
      {"name": "s_icon_dummy", "rect": [20, 20, 50, 50]},
      {"name": "s_bonus_effect", "rect": [100, 20, 50, 50]},
      {"name": "s_bonus_light", "rect": [0, 0, 200, 100]}]})";
  if (items)
    for (int n = 1; n <= 6; ++n)
      j += R"(,{"name": "s_item)" + std::to_string(n) + R"(", "rect": [)" + std::to_string(100 * n) +
           R"(, 10, 80, 80], "children": [{"name": "s_item_icon", "rect": [10, 10, 60, 60],
             "children": [{"name": "s_nonsaled", "rect": [0, 0, 20, 20]}]}]})";
  return j + "]}";
}

class ObjectivePanel : public runtest::RunTest {
 protected:
  void SetUp() override {
    runtest::RunTest::SetUp();
    ResetObjectivePanel();
    g_playinfo->EnableSoundEffect = true;
    StartRun(1);
    // The panels show over a paused run.
    g_gameScene->Pause();
  }
  void TearDown() override {
    ResetObjectivePanel();
    runtest::RunTest::TearDown();
  }

  static UIRef AddPanelLayout(const std::string& path, const std::string& rootName, const std::string& area,
                              bool items, bool shown) {
    std::string err;
    auto tree = ui::ParseLayout(PanelJson(rootName, area, items), &err);
    EXPECT_TRUE(tree) << err;
    UIRef root = ui::AddLayout(path, std::move(tree));
    root.Show(shown);
    return root;
  }
  // The start-item screen, loaded and hidden: the stars of a run's end count.
  UIRef LoadStartItemScreen(bool shown) {
    StartItemUI.mainUI =
        AddPanelLayout("Resources/ui_cn/ui_item_select.vui", "ui_item_select", "s_objective_bk", true, shown);
    return StartItemUI.mainUI;
  }
  // The run's records as the start-item screen leaves them before a run.
  void BeginRun() {
    UpdateObjectiveProgress();
    ResetObjectiveParams(*a);
  }

  static UIRef RowUI(UIRef root, int i) { return root.Find("s_objective" + std::to_string(i)); }
  static double Bar(UIRef root, int i) { return RowUI(root, i).Find("p_objective").Progress(); }
  static bool Complete(UIRef root, int i) { return RowUI(root, i).Find("s_complete").IsShown(); }
  static UIRef RateStar(UIRef root, int n) { return root.Find("s_ratestar" + std::to_string(n)); }
  static std::vector<bool> RateStars(UIRef root) {
    std::vector<bool> v;
    for (int n = 1; n <= 5; ++n) v.push_back(RateStar(root, n).IsShown());
    return v;
  }
  static std::vector<bool> FilledMarks(UIRef root) {
    std::vector<bool> v;
    for (int n = 1; n <= 5; ++n) v.push_back(RateStar(root, n).Find("s_complete").IsShown());
    return v;
  }

  // One frame of a panel that its screen ticks (the end-of-run screen is not
  // built: the test ticks it, as its screen would, after the frame); the
  // texts it printed.
  std::vector<std::string> Tick(UIRef root) {
    Frames(1, kDt);
    DisplayObjectiveContent(root);
    return Texts(ui::PendingPrints());
  }
  // Ticks until the condition holds; false when it never does.
  bool TickUntil(UIRef root, const std::function<bool()>& done, int maxFrames = 400) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Tick(root);
    }
    return done();
  }
  // One frame of the pause screen, ticked by the run's UI tick; its texts.
  std::vector<std::string> PauseFrame() {
    Frames(1, kDt);
    return Texts(ui::FramePrints());
  }
};

// ---------------------------------------------------------------- pause screen

TEST_F(ObjectivePanel, PauseScreenFillsFromRunStartToLiveValuesRowByRow) {
  g_playinfo->accumDistance = 500;  // 累计奔跑2000米: a quarter at the start
  g_playinfo->StarNum = 1;
  BeginRun();
  // In the run: a half of the coins and three quarters of the distance.
  a->oneGameCoinCount = 100;
  g_playinfo->accumDistance = 1500;
  const std::uint64_t saves = engine::store::SaveCount();
  const UIRef pause = UIManager.InGamePauseUI;
  ASSERT_TRUE(pause);
  UIManager.ShowInGamePauseUI(true);

  // Set up from the run-start values; bonus 1 wants three stars, one is in.
  EXPECT_EQ(Bar(pause, 1), 0);
  EXPECT_EQ(Bar(pause, 2), 0.25);
  EXPECT_EQ(Bar(pause, 3), 0);
  EXPECT_EQ(RateStars(pause), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(FilledMarks(pause), (std::vector<bool>{true, false, false, false, false}));
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(RowUI(pause, i).Find("s_obj_star").IsShown()) << i;

  // The first row fills first, through values in between, while the others wait.
  std::vector<std::string> texts = PauseFrame();
  for (const char* t : {"单局收集银币200枚", "累计奔跑2000米", "单局在DreamTime中收集银币50枚"})
    EXPECT_TRUE(Has(texts, t)) << t;
  PauseFrame();
  PauseFrame();
  EXPECT_GT(Bar(pause, 1), 0);
  EXPECT_LT(Bar(pause, 1), 0.5);
  EXPECT_EQ(Bar(pause, 2), 0.25);
  for (int i = 0; i < 60; ++i) PauseFrame();
  EXPECT_DOUBLE_EQ(Bar(pause, 1), 0.5);
  EXPECT_DOUBLE_EQ(Bar(pause, 2), 0.75);
  EXPECT_EQ(Bar(pause, 3), 0);
  EXPECT_GT(g_objectivePanel.curRow, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(Complete(pause, i)) << i;

  // Shown without evaluation: the record and the runner are as they were.
  EXPECT_EQ(g_playinfo->StarNum, 1);
  EXPECT_EQ(g_playinfo->OneGameSeriesIndex, 1);
  EXPECT_EQ(a->curOneGameObjective.value, 0);
  EXPECT_EQ(engine::store::SaveCount(), saves);

  // Shown again: set up again from the start.
  UIManager.ShowInGamePauseUI(false);
  PauseFrame();
  UIManager.ShowInGamePauseUI(true);
  EXPECT_EQ(Bar(pause, 1), 0);
  EXPECT_EQ(g_objectivePanel.curRow, 1);
}

TEST_F(ObjectivePanel, WithoutAnimationACompleteRowShowsItsMarkAndMovesOnWithoutAStar) {
  BeginRun();
  a->oneGameCoinCount = 250;  // reached in the run, not yet evaluated
  const UIRef pause = UIManager.InGamePauseUI;
  UIManager.ShowInGamePauseUI(true);
  EXPECT_FALSE(Complete(pause, 1));
  for (int i = 0; i < 40; ++i) PauseFrame();
  EXPECT_EQ(Bar(pause, 1), 1);
  EXPECT_TRUE(Complete(pause, 1));
  EXPECT_GT(g_objectivePanel.curRow, 3);
  EXPECT_EQ(SoundCount(kPoint), 0);
  EXPECT_FALSE(g_objectivePanel.starMove.bEnable);
  EXPECT_EQ(RowUI(pause, 1).Find("s_complete").Offset(), engine::Vec2(0, 0));
  EXPECT_TRUE(Has(PauseFrame(), "单局收集银币200枚"));
  EXPECT_EQ(FilledMarks(pause), (std::vector<bool>(5, false)));
}

TEST_F(ObjectivePanel, FinishedSeriesAndAllBonusesTaken) {
  struct Case {
    const char* what;
    int oneGame, accum, other, bonus;
    std::vector<bool> rowShown;  // rows with an objective
  };
  const Case cases[] = {
      {"the other series finished", 1, 1, 13, 1, {true, true, false}},
      {"everything finished", 14, 14, 13, 11, {false, false, false}},
  };
  const UIRef pause = UIManager.InGamePauseUI;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_playinfo->OneGameSeriesIndex = c.oneGame;
    g_playinfo->AccumSeriesIndex = c.accum;
    g_playinfo->OtherSeriesIndex = c.other;
    g_playinfo->BonusIndex = c.bonus;
    g_playinfo->accumDistance = 1000;
    BeginRun();
    UIManager.ShowInGamePauseUI(true);
    std::vector<std::string> texts;
    for (int i = 0; i < 30; ++i) texts = PauseFrame();
    int placeholders = 0;
    for (const auto& t : texts) placeholders += t == kNoObjective;
    EXPECT_EQ(placeholders, static_cast<int>(std::count(c.rowShown.begin(), c.rowShown.end(), false)));
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(RowUI(pause, i).Find("s_obj_star").IsShown(), c.rowShown[static_cast<std::size_t>(i) - 1]) << i;
    EXPECT_GT(g_objectivePanel.curRow, 3) << "the replay skips a finished series";
    if (c.bonus == 11) {
      EXPECT_EQ(RateStars(pause), std::vector<bool>(5, false));
      EXPECT_FALSE(g_objectivePanel.bonusIcon);
    }
    UIManager.ShowInGamePauseUI(false);
  }
}

// ---------------------------------------------------------------- start-item screen

TEST_F(ObjectivePanel, StartItemLayoutEvaluatesWithoutStarsAndHoldsTheOnlyBonusIcon) {
  const UIRef screen = LoadStartItemScreen(true);
  a->oneGameCoinCount = 250;
  const std::uint64_t saves = engine::store::SaveCount();
  InitObjectiveContent(screen, true, false);
  // Evaluated while the screen shows: done, but no star and no roll-over.
  EXPECT_EQ(a->curOneGameObjective.value, 1);
  EXPECT_EQ(g_playinfo->StarNum, 0);
  EXPECT_EQ(g_playinfo->OneGameSeriesIndex, 1);
  EXPECT_EQ(engine::store::SaveCount(), saves);
  // The bonus icon: a copy of the start item's icon (bonus 1: slot 3) in the
  // fallback bonus area, at its dummy, without its not-for-sale mark.
  const UIRef icon = g_objectivePanel.bonusIcon;
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon.Parent(), screen.Find("s_objective_bk"));
  EXPECT_EQ(icon.TopLeft(), screen.Find("s_icon_dummy").TopLeft());
  EXPECT_EQ(icon.Scale(), 1.5);
  EXPECT_FALSE(icon.Find("s_nonsaled"));
  EXPECT_TRUE(screen.Find("s_item3").Find("s_nonsaled"));
  // The end value is the done flag: the one-run row fills to full, no star.
  EXPECT_TRUE(TickUntil(screen, [] { return g_objectivePanel.curRow > 3; }));
  EXPECT_EQ(Bar(screen, 1), 1);
  EXPECT_TRUE(Complete(screen, 1));
  EXPECT_EQ(SoundCount(kPoint), 0);

  // A panel set up elsewhere takes the icon along and leaves this one idle.
  UIManager.ShowInGamePauseUI(true);
  EXPECT_FALSE(icon);
  ASSERT_TRUE(g_objectivePanel.bonusIcon);
  EXPECT_EQ(g_objectivePanel.bonusIcon.Parent(), UIManager.InGamePauseUI.Find("s_objective_bk(-1)"));
  Frames(1, kDt);
  DisplayObjectiveContent(screen);
  EXPECT_TRUE(ui::PendingPrints().empty());
}

// ---------------------------------------------------------------- end of run

TEST_F(ObjectivePanel, EndOfRunReplaysTheStarTheNewObjectiveAndTheBonus) {
  LoadStartItemScreen(false);
  g_playinfo->StarNum = 2;  // one star short of bonus 1 (a start item)
  g_playinfo->accumDistance = 500;
  BeginRun();
  a->oneGameCoinCount = 250;
  g_playinfo->accumDistance = 1000;
  const UIRef root = AddPanelLayout("Resources/ui_cn/ui_objective.vui", "ui_objective", "s_objective_bk(-1)", false,
                                    true);
  const std::uint64_t saves = engine::store::SaveCount();
  InitObjectiveContent(root, true, true);

  // The record has moved on already: the star counted, the bonus granted,
  // the series rolled over, saved.
  EXPECT_EQ(g_playinfo->StarNum, 0);
  EXPECT_EQ(g_playinfo->BonusIndex, 2);
  EXPECT_TRUE(g_playinfo->unlockStarPolar);
  EXPECT_EQ(g_playinfo->OneGameSeriesIndex, 2);
  EXPECT_GT(engine::store::SaveCount(), saves);
  // The panel shows the state before: two of three stars, bars at the start.
  EXPECT_EQ(FilledMarks(root), (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(RateStars(root), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(Bar(root, 1), 0);
  EXPECT_EQ(Bar(root, 2), 0.25);
  const UIRef earnedIcon = g_objectivePanel.bonusIcon;
  ASSERT_TRUE(earnedIcon);

  // Row 1 fills and launches its star once: a pulse, then the flight.
  const UIRef mark = RowUI(root, 1).Find("s_complete");
  ASSERT_TRUE(TickUntil(root, [] { return g_objectivePanel.starEffect.IsPlay(); }));
  EXPECT_EQ(Bar(root, 1), 1);
  EXPECT_TRUE(mark.IsShown());
  EXPECT_EQ(SoundCount(kPoint), 1);
  ASSERT_TRUE(TickUntil(root, [] { return g_objectivePanel.starMove.bEnable; }));
  Tick(root);
  Tick(root);
  EXPECT_GT(mark.Offset().x, 0) << "the star flies toward the third rating star";
  EXPECT_EQ(SoundCount(kPoint), 1);
  const UIRef target = RateStar(root, 3).Find("s_complete");
  ASSERT_TRUE(TickUntil(root, [&] { return target.IsShown(); }));
  EXPECT_EQ(mark.Offset(), engine::Vec2(0, 0));
  EXPECT_EQ(SoundCount(kPoint), 2);

  // The second pulse ends: the next objective slides in, the bonus is stamped.
  ASSERT_TRUE(TickUntil(root, [] { return g_objectivePanel.slideRow == 1; }));
  EXPECT_EQ(g_objectivePanel.rows[0].info->desc, "单局奔跑500米");
  EXPECT_EQ(Bar(root, 1), 0);
  EXPECT_FALSE(mark.IsShown());
  EXPECT_FALSE(root.Find("s_bonus").IsShown());
  EXPECT_TRUE(root.Find("s_bonus_effect").IsShown());
  EXPECT_EQ(SoundCount(kComplete), 1);
  std::vector<std::string> texts = Tick(root);
  EXPECT_FALSE(Has(texts, "单局收集银币200枚"));
  ASSERT_TRUE(TickUntil(root, [] { return g_objectivePanel.slideRow == 0; }));
  texts = Tick(root);
  EXPECT_TRUE(Has(texts, "单局奔跑500米"));

  // The stamp ends: the pop-up with the earned icon; the replay waits.
  ASSERT_TRUE(TickUntil(root, [] { return IsBonusConfirmUIShowing(); }));
  EXPECT_TRUE(ui::IsModal(g_objectivePanel.bonusPopUI));
  const UIRef cat = g_objectivePanel.bonusPopUI.Find("s_cat");
  EXPECT_EQ(earnedIcon.Parent(), cat);
  EXPECT_EQ(earnedIcon.TopLeft(), cat.Find("s_dummy").TopLeft());
  for (int i = 0; i < 20; ++i) texts = Tick(root);
  EXPECT_EQ(texts, std::vector<std::string>{kStartItemBonusText}) << "only the pop-up's text";
  EXPECT_EQ(g_objectivePanel.curRow, 1);
  EXPECT_EQ(Bar(root, 2), 0.25);

  // OK: the next bonus (an outfit part, three stars) fills the area, the
  // earned icon goes, and after the fade the replay goes on from row 2.
  TapElement("b_ok", kDt);
  EXPECT_FALSE(IsBonusConfirmUIShowing());
  EXPECT_FALSE(earnedIcon);
  EXPECT_TRUE(root.Find("s_bonus").IsShown());
  EXPECT_FALSE(root.Find("s_bonus_effect").IsShown());
  EXPECT_EQ(FilledMarks(root), std::vector<bool>(5, false));
  EXPECT_EQ(RateStars(root), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(g_objectivePanel.bonusShown, 1) << "the earned bonus stays the one counted against";
  ASSERT_TRUE(TickUntil(root, [] { return g_objectivePanel.curRow > 3; }));
  EXPECT_EQ(g_objectivePanel.starNumShown, 0);
  EXPECT_DOUBLE_EQ(Bar(root, 2), 0.5);
  EXPECT_FALSE(Complete(root, 2));
  EXPECT_EQ(SoundCount(kPoint), 2) << "rows below their target hand over without a star";
  EXPECT_EQ(Bar(root, 1), 0);
}

TEST_F(ObjectivePanel, TheLastObjectiveOfASeriesReachingABonusHoldsTheReplayUntilTheFadeEnds) {
  LoadStartItemScreen(false);
  g_playinfo->StarNum = 2;
  g_playinfo->BonusIndex = 2;  // an outfit part; the next, bonus 3, a start item
  g_playinfo->OneGameSeriesIndex = 13;  // the last one-run objective: 60 obstacles
  g_playinfo->accumDistance = 500;
  BeginRun();
  a->oneGameObstacleNum = 60;
  g_playinfo->accumDistance = 1000;
  const UIRef root = AddPanelLayout("Resources/ui_cn/ui_objective.vui", "ui_objective", "s_objective_bk(-1)", false,
                                    true);
  InitObjectiveContent(root, true, true);
  EXPECT_EQ(g_playinfo->BonusIndex, 3);

  ASSERT_TRUE(TickUntil(root, [] { return IsBonusConfirmUIShowing(); }));
  // No next objective: the row now waits for more, without its star slot.
  std::vector<std::string> texts;
  EXPECT_FALSE(g_objectivePanel.rows[0].info);
  for (int i = 0; i < 20; ++i) texts = Tick(root);
  EXPECT_EQ(texts, std::vector<std::string>{"恭喜你解锁服装部件！快去衣橱里穿上吧！！"});
  EXPECT_EQ(g_objectivePanel.curRow, 1);
  EXPECT_EQ(Bar(root, 2), 0.25) << "no row moves on under the pop-up";
  TapElement("b_ok", kDt);
  // The next bonus's icon fades in, and the replay still waits for it.
  ASSERT_TRUE(g_objectivePanel.bonusIcon);
  EXPECT_EQ(g_objectivePanel.bonusIcon.Parent(), root.Find("s_objective_bk(-1)"));
  EXPECT_TRUE(g_objectivePanel.iconFade.IsPlay());
  for (int i = 0; i < 16; ++i) Tick(root);
  EXPECT_TRUE(g_objectivePanel.iconFade.IsPlay());
  EXPECT_EQ(g_objectivePanel.curRow, 1);
  EXPECT_EQ(Bar(root, 2), 0.25);
  ASSERT_TRUE(TickUntil(root, [] { return g_objectivePanel.curRow > 3; }));
  EXPECT_DOUBLE_EQ(Bar(root, 2), 0.5);
  texts = Tick(root);
  EXPECT_TRUE(Has(texts, kNoObjective));
  EXPECT_FALSE(RowUI(root, 1).Find("s_obj_star").IsShown());
  EXPECT_EQ(SoundCount(kPoint), 2);
}

TEST_F(ObjectivePanel, EndOfRunOneRunRowBelowItsTargetEndsEmptyAndHandsOver) {
  LoadStartItemScreen(false);
  BeginRun();
  a->oneGameCoinCount = 150;  // three quarters: still not done
  const UIRef root = AddPanelLayout("Resources/ui_cn/ui_objective.vui", "ui_objective", "s_objective_bk(-1)", false,
                                    true);
  InitObjectiveContent(root, true, true);
  ASSERT_TRUE(TickUntil(root, [] { return g_objectivePanel.curRow > 3; }, 3));
  EXPECT_EQ(Bar(root, 1), 0);
  EXPECT_FALSE(Complete(root, 1));
  EXPECT_EQ(g_playinfo->OneGameSeriesIndex, 1);
  EXPECT_EQ(SoundCount(kPoint), 0);
}

}  // namespace
