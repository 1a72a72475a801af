// The play-mode screen (tabs, best distances, helps, the road to a run, the
// one-off gift) and the scene-select screen (pages, tags, choosing, buying).
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "progress/DailyTaskConfig.h"
#include "progress/DailyTaskUI.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "runner/Actor.h"
#include "screens/DailyChallenge.h"
#include "screens/MainMenu.h"
#include "screens/PlayModeUI.h"
#include "screens/StartItemUI.h"
#include "support/game_fixture.h"
#include "ui/UIManager.h"

namespace {

using engine::UIRef;
using engine::UIState;
using engine::Vec2;
namespace ui = engine::ui;
namespace services = engine::services;

// A sixty-fourth of a second is a power of two, so frame times add up exactly in a double: 64
// frames make one second with no rounding drift.
constexpr double kDt = 1.0 / 64;
const std::string kClick = "Resources/Sounds/ui/click.wav";

// The sound log is matched by whole path, so "ui/click.wav" counts entries equal to
// "Resources/Sounds/ui/click.wav". The log also holds what was played earlier in the test, so
// callers take a count before an action and compare it with the count after.
int SoundCount(const std::string& file) {
  const auto& log = engine::audio::SoundLog();
  return static_cast<int>(std::count(log.begin(), log.end(), "Resources/Sounds/" + file));
}

// A small layout tree for a file this part loads but does not own.
void AddStubLayout(const std::string& path, const std::vector<std::string>& children) {
  auto root = std::make_unique<engine::UIElement>("stub");
  // Hidden from the start, so a later IsShown() that is true can only come from the game code
  // showing it.
  root->SetVisible(false);
  root->size = Vec2(960, 640);
  for (const auto& c : children) {
    engine::UIElement* e = root->AddChild(c);
    e->size = Vec2(100, 60);
    e->place = Vec2(400, 300);
  }
  // The layout registry takes ownership of the tree here, and the children go with their root.
  // Neither root nor a child pointer is used after this.
  ui::AddLayout(path, std::move(root));
}

// Base fixture for both screens. A test calls StartInLobby() and then OpenFromMenu(), after which
// the finders P, S and Slot have layouts to search. They look the element up on each call instead
// of caching it, so a test that stops and starts the game again can go on using them.
class PlayMode : public hvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
  }
  // An ASSERT inside a helper leaves only the helper, not the test that called it. A failure here
  // is still reported, but the test body runs on.
  void StartInLobby() {
    Config.ShowLogo = false;
    Start();
    Frames(3, kDt);
    ASSERT_EQ(g_gameScene->States().CurrentStateName(), kScenePrepareState);
    // A new player record has teachingMode set, and a start in that mode skips the challenge
    // pop-up. Clearing it gives the tests the ordinary road to a run; the tutorial test sets it
    // again itself.
    g_playinfo->teachingMode = false;
    g_playinfo->hasGivenItems = true;  // the gift has its own tests
  }
  // Calls the menu's release handler directly, with no touch involved, so position and animation
  // play no part. The two asserts check that both layouts are there, not that they are visible.
  void OpenFromMenu() {
    TestUIOnRelease("b_play", true);
    ASSERT_TRUE(PlayModeUI.MainUI);
    ASSERT_TRUE(SceneSelectUI.mainUI);
  }
  // Runs the drop-in to its end.
  void Settle() { Frames(120, kDt); }
  static UIRef P(const char* name) { return PlayModeUI.MainUI.Find(name); }
  static UIRef S(const char* name) { return SceneSelectUI.mainUI.Find(name); }
  // Page and slot both count from 1 while pageMap counts from 0. Slot(2, 2) reads pageMap[1] and
  // stands for scene (2 - 1) * 6 + 2 = 8. The slot names repeat on every page, so the search has
  // to begin at the page and not at the screen's root. There is no range check: page must be at
  // least 1 and no more than the number of pages.
  static UIRef Slot(int page, int k) {
    return SceneSelectUI.pageMap[static_cast<std::size_t>(page - 1)].Find("s_sce_" + std::to_string(k));
  }
  static std::string State() { return g_gameScene->States().CurrentStateName(); }
};

// ---------------------------------------------------------------- opening and tabs

TEST_F(PlayMode, PlayOpensTheScreenOnTheClassicTabWithTheBestDistances) {
  StartInLobby();
  // Set before the screen opens, because opening is what is expected to draw the numbers. The
  // fraction shows that the classic distance reaches the element unrounded.
  g_playinfo->mileageRecord = 1234.9;
  g_playinfo->timeModeMileageRecored = 456;
  g_playinfo->timeModeExMileageRecord = 78;
  OpenFromMenu();
  EXPECT_FALSE(UIManager.MainUI.IsShown());
  EXPECT_TRUE(PlayModeUI.MainUI.IsShown());
  EXPECT_EQ(PlayModeUI.curTab, 1);
  EXPECT_EQ(P("b_classicmode").State(), UIState::Highlighted);
  EXPECT_EQ(P("b_timemode").State(), UIState::Default);
  EXPECT_TRUE(PlayModeUI.classicModeUI.IsShown());
  EXPECT_FALSE(PlayModeUI.timeModeUI.IsShown());
  EXPECT_FALSE(PlayModeUI.rushModeUI.IsShown());
  EXPECT_DOUBLE_EQ(P("n_class_score").Number(), 1234.9);
  EXPECT_DOUBLE_EQ(P("n_run_timescoredis").Number(), 456);
  EXPECT_DOUBLE_EQ(P("n_run_tm_ex").Number(), 78);
  EXPECT_FALSE(SceneSelectUI.cloneSceneUI) << "a random scene puts no icon on the scene button";
}

TEST_F(PlayMode, TabButtonsShowTheirPanelAndSetTheModeWithAClick) {
  struct Case {
    const char* button;
    int mode;
    const char* panel;
  };
  // Each case picks a tab other than the one showing, since pressing the current tab redraws
  // nothing. The classic tab comes third so that it is reached by a press and not just by opening,
  // and the list ends on the rush tab because the checks after the loop read its panel.
  const Case cases[] = {{"b_timemode", 2, "s_timemode"},
                        {"b_rushmode", 3, "s_rushmode"},
                        {"b_classicmode", 1, "s_classicmode"},
                        {"b_rushmode", 3, "s_rushmode"}};
  StartInLobby();
  OpenFromMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const int clicks = SoundCount("ui/click.wav");
    PlayModeUIOnRelease(c.button, true);
    EXPECT_EQ(SoundCount("ui/click.wav"), clicks + 1);
    EXPECT_EQ(g_gameScene->gameMode, c.mode);
    EXPECT_EQ(PlayModeUI.curTab, c.mode);
    for (const char* panel : {"s_classicmode", "s_timemode", "s_rushmode"})
      EXPECT_EQ(P(panel).IsShown(), std::string(panel) == c.panel) << panel;
    // The chosen tab alone looks chosen.
    for (const char* tab : {"b_classicmode", "b_timemode", "b_rushmode"})
      EXPECT_EQ(P(tab).State(), std::string(tab) == c.button ? UIState::Highlighted : UIState::Default) << tab;
  }
  // The rush tab hides the locks, the layout's and its own.
  EXPECT_FALSE(P("s_unclocked").IsShown());
  // Find searches below the element it is called on, so this looks up the rush panel's own
  // "s_unclocked", while the line before searches from the root of the layout.
  EXPECT_FALSE(PlayModeUI.rushModeUI.Find("s_unclocked").IsShown());
  EXPECT_FALSE(P("s_tmunclok_ex").IsShown());
  EXPECT_TRUE(P("s_bestscore004").IsShown());
}

TEST_F(PlayMode, TheTabAlreadyShownSetsTheModeButRedrawsNothing) {
  StartInLobby();
  OpenFromMenu();
  PlayModeUIOnRelease("b_timemode", true);
  P("s_tmunclok").Show(true);  // a redraw would hide it again
  // The mode is changed behind the screen's back, so the 2 expected below can only come from the
  // second press. The lock shown by hand above tells in the same way whether that press redrew the
  // panel.
  g_gameScene->gameMode = 1;
  PlayModeUIOnRelease("b_timemode", true);
  EXPECT_EQ(g_gameScene->gameMode, 2);
  EXPECT_TRUE(P("s_tmunclok").IsShown());
}

TEST_F(PlayMode, ReopeningRedrawsTheLastTab) {
  StartInLobby();
  OpenFromMenu();
  PlayModeUIOnRelease("b_rushmode", true);
  PlayModeUIOnRelease("b_back", true);
  EXPECT_FALSE(PlayModeUI.MainUI.IsShown());
  EXPECT_TRUE(UIManager.MainUI.IsShown());
  // Both panels are put into the wrong state by hand: classic shown, rush hidden. Reopening has to
  // put them right from curTab, which stays at 3 while the screen is closed; merely showing the
  // screen again would fail the checks.
  PlayModeUI.classicModeUI.Show(true);
  PlayModeUI.rushModeUI.Show(false);
  OpenFromMenu();
  EXPECT_EQ(PlayModeUI.curTab, 3);
  EXPECT_TRUE(PlayModeUI.rushModeUI.IsShown());
  EXPECT_FALSE(PlayModeUI.classicModeUI.IsShown());
}

// Drives the buttons by touch instead of calling the handlers, so it also covers the way from a
// finger to the right handler.
TEST_F(PlayMode, AFingerOnPlayAndOnATabReachesTheScreen) {
  StartInLobby();
  UIManager.ShowMainUI(true);
  // A tap depends on where the element stands, so the drop-in is run to its end before each of the
  // two taps.
  Settle();
  TapElement("b_play", kDt);
  ASSERT_TRUE(PlayModeUI.MainUI.IsShown());
  Settle();
  TapElement("b_rushmode", kDt);
  EXPECT_EQ(g_gameScene->gameMode, 3);
  EXPECT_TRUE(PlayModeUI.rushModeUI.IsShown());
}

TEST_F(PlayMode, ExitButtonsHideTheScreenAndOpenTheirTarget) {
  StartInLobby();
  OpenFromMenu();
  g_playinfo->firstUseDailyTask = false;
  PlayModeUIOnRelease("b_task", true);
  EXPECT_FALSE(PlayModeUI.MainUI.IsShown());
  EXPECT_TRUE(DailyTaskUI.mainUI.IsShown());
  // The first exit hid the screen, so it is opened again before the second exit is tried.
  OpenFromMenu();
  PlayModeUIOnRelease("b_scenceselect", true);
  EXPECT_FALSE(PlayModeUI.MainUI.IsShown());
  EXPECT_TRUE(SceneSelectUI.mainUI.IsShown());
}

// ---------------------------------------------------------------- helps

class PlayModeHelp : public PlayMode {
 protected:
  void SetUp() override {
    PlayMode::SetUp();
    AddStubLayout("Resources/StoryBoard_cn/introdution.vui", {});
    AddStubLayout("Resources/StoryBoard_cn/introdution2.vui", {});
  }
  static UIRef TimeHelp() { return ui::LoadedLayout("Resources/StoryBoard_cn/introdution.vui"); }
  static UIRef RushHelp() { return ui::LoadedLayout("Resources/StoryBoard_cn/introdution2.vui"); }
};

TEST_F(PlayModeHelp, AHelpOpenedFromTheScreenClosesBackToItAndClearsTheFirstPlayFlagUnsaved) {
  struct Case {
    const char* tab;
    const char* button;
    bool rush;
  };
  // The second case matters most: "b_introduction_ex" on the time tab opens the time help, not the
  // rush help. Which help appears follows from the mode the tab has set, not from the button's
  // name.
  const Case cases[] = {{"b_timemode", "b_introduction", false},
                        {"b_timemode", "b_introduction_ex", false},
                        {"b_rushmode", "b_introduction_ex", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tab) + " " + c.button);
    StartInLobby();
    OpenFromMenu();
    PlayModeUIOnRelease(c.tab, true);
    // Read after the tab press, so only saves caused by the help button itself would show up in
    // the comparison.
    const auto saves = engine::store::SaveCount();
    PlayModeUIOnRelease(c.button, true);
    UIRef help = c.rush ? RushHelp() : TimeHelp();
    EXPECT_FALSE(PlayModeUI.MainUI.IsShown());
    EXPECT_TRUE(help.IsShown());
    EXPECT_FALSE(c.rush ? g_playinfo->bFirstPlayTimeModeEx : g_playinfo->bFirstPlayTimeMode);
    EXPECT_EQ(engine::store::SaveCount(), saves) << "not saved";
    // The same call that puts a help up also takes it down: with the help open it hides it and
    // brings the play-mode screen back, without leaving the lobby state.
    PlayModeUI.ShowModeHelpUI();
    EXPECT_FALSE(help.IsShown());
    EXPECT_TRUE(PlayModeUI.MainUI.IsShown());
    EXPECT_EQ(State(), kScenePrepareState);
    Stop();
  }
}

TEST_F(PlayModeHelp, TheRushHelpButtonInTheClassicModeLeavesTheScreenUp) {
  StartInLobby();
  OpenFromMenu();
  // The help button picks its help by mode, and mode 1 has none. The press must therefore neither
  // hide the screen nor set either of the two help flags.
  g_gameScene->gameMode = 1;
  PlayModeUIOnRelease("b_introduction_ex", true);
  EXPECT_TRUE(PlayModeUI.MainUI.IsShown());
  EXPECT_FALSE(PlayModeUI.ShowTimeModeHelpUI || PlayModeUI.ShowTimeModeExHelpUI);
}

// Walks the whole chain: start opens the challenge pop-up, its "yes" opens the start items, and
// their start button shows the help instead of the run. The state stays in the lobby until the
// help is closed, although the challenge is already armed and its distance already given to the
// actor.
TEST_F(PlayModeHelp, TheFirstTimedRunShowsItsHelpAndALobbyReleaseStartsTheRun) {
  struct Case {
    const char* tab;
    bool rush;
  };
  for (const Case c : {Case{"b_timemode", false}, Case{"b_rushmode", true}}) {
    SCOPED_TRACE(c.tab);
    StartInLobby();
    OpenFromMenu();
    PlayModeUIOnRelease(c.tab, true);
    PlayModeUIOnRelease("b_start", true);
    EXPECT_FALSE(PlayModeUI.MainUI.IsShown());
    ASSERT_TRUE(PlayModeUI.dailyChallengeNotifyUI.IsShown());
    DailyChallengeNotifyUIOnRelease("b_yes", true);
    EXPECT_TRUE(StartItemUI.mainUI.IsShown());
    StartItemUIOnRelease("b_start", true);
    EXPECT_TRUE(g_dailyChallengeArmed) << "armed before the help closes";
    EXPECT_EQ(g_gameScene->actor->CurDailyChallageDist, g_playinfo->dailyChallageDist);
    UIRef help = c.rush ? RushHelp() : TimeHelp();
    EXPECT_TRUE(help.IsShown());
    EXPECT_EQ(State(), kScenePrepareState);
    EXPECT_TRUE(UIManager.InGameUI.Find("s_timecount_cat").IsShown());
    // The time count shows in both timed modes, while "s_time_dim" belongs to the rush mode alone,
    // so its visibility must equal c.rush.
    EXPECT_EQ(UIManager.InGameUI.Find("s_time_dim").IsShown(), c.rush);
    // A finger lifted anywhere in the lobby closes the help and starts the run.
    TouchAt(engine::TouchPhase::Pressed, 480, 620);
    Frames(1, kDt);
    TouchAt(engine::TouchPhase::Released, 480, 620);
    Frames(2, kDt);
    EXPECT_FALSE(help.IsShown());
    EXPECT_EQ(State(), kSceneIngameState);
    Stop();
  }
}

TEST_F(PlayModeHelp, AfterTheHelpWasOpenedFromTheScreenTheFirstTimedRunStartsWithoutIt) {
  StartInLobby();
  OpenFromMenu();
  PlayModeUIOnRelease("b_timemode", true);
  // Opening the help by its button clears the first-play flag. The start further down must then
  // find nothing left to show and go straight to the run, unlike the first timed run in the test
  // before.
  PlayModeUIOnRelease("b_introduction", true);
  PlayModeUI.ShowModeHelpUI();
  PlayModeUIOnRelease("b_start", true);
  DailyChallengeNotifyUIOnRelease("b_yes", true);
  StartItemUIOnRelease("b_start", true);
  EXPECT_FALSE(PlayModeUI.ShowTimeModeHelpUIForPlay);
  EXPECT_FALSE(TimeHelp().IsShown());
  Frames(1, kDt);
  EXPECT_EQ(State(), kSceneIngameState);
}

// ---------------------------------------------------------------- the road to a run

TEST_F(PlayMode, ClassicStartHidesBothCountDownsAndStartsTheRun) {
  StartInLobby();
  OpenFromMenu();
  UIManager.enableDailyChallenge = false;  // left off by an earlier tutorial
  PlayModeUIOnRelease("b_start", true);
  // The day's challenge comes first.
  EXPECT_TRUE(PlayModeUI.dailyChallengeNotifyUI.IsShown());
  EXPECT_FALSE(StartItemUI.mainUI.IsShown());
  DailyChallengeNotifyUIOnRelease("b_yes", true);
  EXPECT_TRUE(StartItemUI.mainUI.IsShown());
  StartItemUIOnRelease("b_start", true);
  // The flag was false before the start and has to be false still: the challenge pop-up appeared
  // without it, and the road to a run must not switch it on.
  EXPECT_FALSE(UIManager.enableDailyChallenge) << "only the result screen's main-menu button turns it on";
  EXPECT_FALSE(UIManager.InGameUI.Find("s_timecount_cat").IsShown());
  EXPECT_FALSE(UIManager.InGameUI.Find("s_time_dim").IsShown());
  Frames(1, kDt);
  EXPECT_EQ(State(), kSceneIngameState);
}

TEST_F(PlayMode, TheTutorialStartSkipsTheChallengeAndHidesItsDisplay) {
  StartInLobby();
  g_playinfo->teachingMode = true;
  OpenFromMenu();
  // The two references are emptied and bRestart is set, so the values checked below can only have
  // been put there by the press.
  UIManager.dailyChallegeNumberUI = UIRef();
  UIManager.dailyChallegeIconUI = UIRef();
  StartItemUI.bRestart = true;
  PlayModeUIOnRelease("b_start", true);
  EXPECT_FALSE(UIManager.enableDailyChallenge);
  EXPECT_EQ(UIManager.dailyChallegeNumberUI, UIManager.InGameUI.Find("n_dailychallege"));
  EXPECT_EQ(UIManager.dailyChallegeIconUI, UIManager.InGameUI.Find("s_distance_icon004(3)"));
  // The comparison above would also hold for two empty references; this shows that the element was
  // really found.
  EXPECT_TRUE(UIManager.dailyChallegeNumberUI);
  EXPECT_FALSE(UIManager.dailyChallegeNumberUI.IsShown());
  EXPECT_FALSE(UIManager.dailyChallegeIconUI.IsShown());
  EXPECT_FALSE(StartItemUI.bRestart);
  EXPECT_FALSE(PlayModeUI.dailyChallengeNotifyUI.IsShown());
  EXPECT_TRUE(StartItemUI.mainUI.IsShown());
}

// ---------------------------------------------------------------- gift

class PlayModeGift : public PlayMode {
 protected:
  void SetUp() override {
    PlayMode::SetUp();
    AddStubLayout("Resources/ui_cn/ui_popupwindow11.vui", {"b_yes"});
  }
  static UIRef Gift() { return ui::LoadedLayout("Resources/ui_cn/ui_popupwindow11.vui"); }
};

TEST_F(PlayModeGift, TheGiftShowsModalAfterTheDropInOncePerStartAndYesGivesAShieldAndACake) {
  StartInLobby();
  g_playinfo->hasGivenItems = false;
  OpenFromMenu();
  EXPECT_FALSE(Gift().IsShown()) << "not before the drop-in ends";
  const int complete = SoundCount(DailyTaskConfig.CompleteSound);
  Settle();
  ASSERT_TRUE(Gift().IsShown());
  EXPECT_TRUE(ui::IsModal(Gift()));
  EXPECT_EQ(SoundCount(DailyTaskConfig.CompleteSound), complete + 1);
  // Closed another way: not shown again in this start of the game.
  engine::ui::ShowModal(Gift(), false);
  Gift().Show(false);
  PlayModeUIOnRelease("b_back", true);
  OpenFromMenu();
  Settle();
  EXPECT_FALSE(Gift().IsShown());

  // The handler is called while the pop-up is hidden, which shows that what "yes" gives does not
  // depend on the pop-up being on screen. Counts are read first because the record may already
  // hold some of both items.
  const int shields = g_playinfo->shield, cakes = g_playinfo->restorePower;
  const auto saves = engine::store::SaveCount();
  const int buys = SoundCount(Config.Buy);
  GiveItemUIOnRelease("b_yes", true);
  EXPECT_EQ(g_playinfo->shield, shields + 1);
  EXPECT_EQ(g_playinfo->restorePower, cakes + 1);
  EXPECT_TRUE(g_playinfo->hasGivenItems);
  // Only at least one more save is required, as the number of writes behind one press is not the
  // point here.
  EXPECT_GT(engine::store::SaveCount(), saves);
  EXPECT_EQ(SoundCount(Config.Buy), buys + 1);
  // The shop's shield number has to follow in the same press, or it would go on showing the old
  // count.
  EXPECT_DOUBLE_EQ(UIManager.shopStaticUI.Find("n_shield").Number(), shields + 1);
}

TEST_F(PlayModeGift, OnceTakenTheGiftIsNotOfferedAfterARestart) {
  StartInLobby();
  g_playinfo->hasGivenItems = false;
  // Writes the record with the gift still open. The true read after the restart can then only come
  // from the save made when the button was tapped.
  SavePlayerInfo();
  OpenFromMenu();
  Settle();
  ASSERT_TRUE(Gift().IsShown());
  TapElement("b_yes", kDt);
  EXPECT_TRUE(g_playinfo->hasGivenItems);
  EXPECT_FALSE(Gift().IsShown());
  Stop();
  // The restart happens inside one process, so what the screens remember, such as the gift having
  // been shown in this start, has to be reset by hand. The stub layout is added again before the
  // new start.
  ResetPlayModeScreens();
  AddStubLayout("Resources/ui_cn/ui_popupwindow11.vui", {"b_yes"});
  // The start is spelled out here because StartInLobby would set hasGivenItems itself and hide
  // whether the flag was really saved.
  Config.ShowLogo = false;
  Start();
  Frames(3, kDt);
  EXPECT_TRUE(g_playinfo->hasGivenItems) << "saved";
  OpenFromMenu();
  Settle();
  EXPECT_FALSE(Gift().IsShown());
}

// ---------------------------------------------------------------- scene select

class SceneSelect : public PlayMode {
 protected:
  void OpenScenes() {
    StartInLobby();
    OpenFromMenu();
    PlayModeUIOnRelease("b_scenceselect", true);
    ASSERT_TRUE(SceneSelectUI.mainUI.IsShown());
  }
};

TEST_F(SceneSelect, PagesHoldSixScenesAndTagsFollowOwnershipAndCurrency) {
  OpenScenes();
  // Two full pages of six and one more scene are the least that give page 3 a first slot.
  ASSERT_GE(SceneInfo.size(), 13u);
  EXPECT_EQ(SceneSelectUI.curPage, 1);
  EXPECT_TRUE(SceneSelectUI.pageMap[0].IsShown());
  EXPECT_FALSE(SceneSelectUI.pageMap[1].IsShown());
  EXPECT_DOUBLE_EQ(S("n_player_price").Number(), g_playinfo->GetCoin());
  EXPECT_DOUBLE_EQ(S("n_dimond").Number(), g_playinfo->GetDiamond());
  // Scene 1 is owned from the start.
  UIRef owned = Slot(1, 1);
  EXPECT_TRUE(owned.Find("s_have").IsShown());
  // An owned scene shows "s_have" in the Pressed state and hides the price with both currency
  // signs. An unowned one does the reverse and shows exactly one of the two signs.
  EXPECT_EQ(owned.Find("s_have").State(), UIState::Pressed);
  EXPECT_FALSE(owned.Find("n_scence_price").IsShown());
  EXPECT_FALSE(owned.Find("s_coin").IsShown());
  EXPECT_FALSE(owned.Find("s_diamon").IsShown());
  for (int scene = 2; scene <= 6; ++scene) {
    SCOPED_TRACE(scene);
    const SceneInfoRow& row = SceneInfo[static_cast<std::size_t>(scene - 1)];
    // Skips scenes the record already owns, as the checks below hold for unowned ones only.
    if (g_playinfo->IsLevelOwned(scene)) continue;
    UIRef slot = Slot(1, scene);
    EXPECT_FALSE(slot.Find("s_have").IsShown());
    EXPECT_TRUE(slot.Find("n_scence_price").IsShown());
    EXPECT_DOUBLE_EQ(slot.Find("n_scence_price").Number(), row.price);
    EXPECT_EQ(slot.Find("s_coin").IsShown(), IsCoinPrice(row.MoneyType));
    EXPECT_EQ(slot.Find("s_diamon").IsShown(), !IsCoinPrice(row.MoneyType));
  }
  // Scene 13 is the first slot of page 3.
  SceneSelectUIOnRelease("b_next", true);
  SceneSelectUIOnRelease("b_next", true);
  EXPECT_EQ(SceneSelectUI.curPage, 3);
  EXPECT_TRUE(SceneSelectUI.pageMap[2].IsShown());
  EXPECT_FALSE(SceneSelectUI.pageMap[0].IsShown());
  // The button number counts slots on the current page, so "b_sec1" on page 3 means scene (3 - 1)
  // * 6 + 1 = 13.
  SceneSelectUIOnRelease("b_sec1", true);
  EXPECT_EQ(SceneSelectUI.curScene, 13);
  EXPECT_TRUE(Slot(3, 1).Find("s_sec_light").IsShown());
}

TEST_F(SceneSelect, PageButtonsStopAtTheEndsAndEmptySlotsDoNothing) {
  OpenScenes();
  SceneSelectUIOnRelease("b_before", true);
  EXPECT_EQ(SceneSelectUI.curPage, 1);
  // From page 1 the first two presses reach page 3, and the other two have to stay there.
  for (int i = 0; i < 4; ++i) SceneSelectUIOnRelease("b_next", true);
  EXPECT_EQ(SceneSelectUI.curPage, 3);
  const int scenes = static_cast<int>(SceneInfo.size());
  // Walks the slots of page 3 that have no scene. With 14 scenes, for example, slots 1 and 2 are
  // filled and k runs from 3 to 6. With 18 or more the loop has nothing to check.
  for (int k = scenes - 12 + 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    SceneSelectUIOnRelease("b_sec" + std::to_string(k), true);
    EXPECT_EQ(SceneSelectUI.curScene, 0);
  }
  const int clicks = SoundCount("ui/click.wav");
  SceneSelectUIOnRelease("b_before", true);
  EXPECT_EQ(SceneSelectUI.curPage, 2);
  EXPECT_EQ(SoundCount("ui/click.wav"), clicks) << "this screen plays no click";
}

TEST_F(SceneSelect, AnOwnedSceneConfirmedPutsItsIconOnTheSceneButtonAndTheRunUsesIt) {
  OpenScenes();
  // LevelState counts from 0 while scenes count from 1, so index 7 is scene 8.
  g_playinfo->LevelState[7] = true;  // scene 8: page 2, slot 2
  SceneSelectUIOnRelease("b_next", true);
  SceneSelectUIOnRelease("b_sec2", true);
  EXPECT_EQ(SceneSelectUI.curScene, 8);
  EXPECT_TRUE(S("b_ok(5)").IsShown());
  EXPECT_FALSE(S("b_buy").IsShown());
  SceneSelectUIOnRelease("b_before", true);  // confirming puts the page back
  SceneSelectUIOnRelease("b_ok(5)", true);
  EXPECT_EQ(SceneSelectUI.curPage, 2);
  EXPECT_FALSE(SceneSelectUI.mainUI.IsShown());
  ASSERT_TRUE(PlayModeUI.MainUI.IsShown());
  UIRef copy = SceneSelectUI.cloneSceneUI;
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy.Parent(), P("b_scenceselect"));
  EXPECT_TRUE(copy.IsVisible());
  EXPECT_FALSE(copy.Find("s_sec_light").IsShown());
  EXPECT_FALSE(copy.Find("s_coin").IsShown());
  EXPECT_FALSE(copy.Find("s_diamon").IsShown());
  // The point's top-left minus the copy's centre plus its size, from where
  // the icon stood; kept through the drop-in.
  Settle();
  UIRef icon = Slot(2, 2).Find("s_sce_icon");
  UIRef point = P("s_scencepoint");
  // Worked along one axis: an icon at 100 with size 80 has its centre at 140. With the point at
  // 300 the copy lands at 100 + 300 - 140 + 80 = 340, which is the point plus half the icon's
  // size.
  EXPECT_DOUBLE_EQ(copy.TopLeft().x, icon.TopLeft().x + point.TopLeft().x - icon.Centre().x + icon.Size().x);
  EXPECT_DOUBLE_EQ(copy.TopLeft().y, icon.TopLeft().y + point.TopLeft().y - icon.Centre().y + icon.Size().y);
  EXPECT_DOUBLE_EQ(copy.Find("s_have").TopLeft().x - copy.TopLeft().x,
                   icon.Find("s_have").TopLeft().x - icon.TopLeft().x) << "its tags move with it";
  // Reopened: one copy only.
  PlayModeUI.ShowPlayModeUI();
  // The old copy is gone after one frame, and the reference held since the confirm then reads as
  // empty. The loop below finds the new copy by name and adds 1 for each match, so a copy left
  // behind would show as 2.
  Frames(1, kDt);
  EXPECT_FALSE(copy);
  int copies = 0;
  for (UIRef c : P("b_scenceselect").Children()) copies += c.Name() == "s_sce_icon";
  EXPECT_EQ(copies, 1);

  PlayModeUIOnRelease("b_start", true);
  DailyChallengeNotifyUIOnRelease("b_yes", true);
  StartItemUIOnRelease("b_start", true);
  Frames(1, kDt);
  ASSERT_EQ(State(), kSceneIngameState);
  EXPECT_EQ(g_gameScene->currentLevel, 8);
}

TEST_F(SceneSelect, RandomClearsTheChoiceAndTheIcon) {
  OpenScenes();
  // Scene 1 is owned from the start, so it can be confirmed without buying.
  SceneSelectUIOnRelease("b_sec1", true);
  SceneSelectUIOnRelease("b_ok(5)", true);
  ASSERT_TRUE(SceneSelectUI.cloneSceneUI);
  PlayModeUIOnRelease("b_scenceselect", true);
  EXPECT_TRUE(Slot(1, 1).Find("s_sec_light").IsShown()) << "the choice shows when the screen opens again";
  SceneSelectUIOnRelease("b_random", true);
  EXPECT_EQ(SceneSelectUI.curScene, 0);
  EXPECT_TRUE(PlayModeUI.MainUI.IsShown());
  EXPECT_FALSE(SceneSelectUI.mainUI.IsShown());
  EXPECT_FALSE(SceneSelectUI.cloneSceneUI);
}

TEST_F(SceneSelect, BuyingAnUnownedScenePaysMarksItAndOffersOk) {
  OpenScenes();
  const int scene = 2;
  ASSERT_FALSE(g_playinfo->IsLevelOwned(scene));
  const SceneInfoRow& row = SceneInfo[scene - 1];
  // Enough of both currencies, so the test holds whichever one the scene's row asks for. The
  // branch below checks the balance of that currency.
  g_playinfo->coinNumber = 100000;
  g_playinfo->diamondNumber = 10000;
  SceneSelectUIOnRelease("b_sec2", true);
  EXPECT_FALSE(S("b_ok(5)").IsShown());
  EXPECT_TRUE(S("b_buy").IsShown());
  const int buys = SoundCount(Config.Buy);
  const std::size_t stats = services::StatsLog().size();
  SceneSelectUIOnRelease("b_buy", true);
  EXPECT_TRUE(g_playinfo->IsLevelOwned(scene));
  if (IsCoinPrice(row.MoneyType))
    EXPECT_EQ(g_playinfo->coinNumber, 100000 - row.price);
  else
    EXPECT_EQ(g_playinfo->diamondNumber, 10000 - row.price);
  EXPECT_EQ(SoundCount(Config.Buy), buys + 1);
  const auto& log = services::StatsLog();
  // An ASSERT, because the two lines below read the last entry: with nothing added they would look
  // at an older one, or at an empty log.
  ASSERT_GT(log.size(), stats);
  EXPECT_EQ(log.back().name, "BuySceneCount");
  EXPECT_EQ(log.back().value.value_or(""), "scene 2");
  UIRef slot = Slot(1, 2);
  EXPECT_EQ(slot.Find("s_have").State(), UIState::Pressed);
  EXPECT_TRUE(slot.Find("s_have").IsShown());
  EXPECT_FALSE(slot.Find("n_scence_price").IsShown());
  EXPECT_FALSE(slot.Find("s_coin").IsShown());
  EXPECT_FALSE(slot.Find("s_diamon").IsShown());
  EXPECT_TRUE(S("b_ok(5)").IsShown());
  EXPECT_FALSE(S("b_buy").IsShown());
  EXPECT_DOUBLE_EQ(S("n_player_price").Number(), g_playinfo->coinNumber);
}

TEST_F(SceneSelect, BuyingShortOfMoneyTakesNothingAndThePopUpAnswersForThisScreen) {
  OpenScenes();
  // Both balances are emptied, so the scene is out of reach whichever currency its price is in.
  g_playinfo->coinNumber = 0;
  g_playinfo->diamondNumber = 0;
  SceneSelectUIOnRelease("b_sec2", true);
  const int coins = g_playinfo->coinNumber;
  SceneSelectUIOnRelease("b_buy", true);
  EXPECT_FALSE(g_playinfo->IsLevelOwned(2));
  EXPECT_EQ(g_playinfo->coinNumber, coins);
  UIRef popup = UIManager.resurrectConfirmUI;
  ASSERT_TRUE(popup.IsShown());
  EXPECT_TRUE(ui::IsModal(popup));
  // The pop-up is the one in UIManager.resurrectConfirmUI, not one of this screen's own. Its
  // buttons must carry this screen's handlers, or the answer would go to whoever used it last.
  EXPECT_EQ(popup.Find("b_yes").Handler(engine::UIEvent::Release), "SceneSelectBuyConfirmUIOnRelease");
  EXPECT_EQ(popup.Find("b_no").Handler(engine::UIEvent::Press), "SceneSelectBuyConfirmUIOnPress");
  // "no" by a finger: the pop-up goes, the choice stays.
  TapElement("b_no", kDt);
  EXPECT_FALSE(popup.IsShown());
  EXPECT_EQ(SceneSelectUI.curScene, 2);
  EXPECT_TRUE(SceneSelectUI.mainUI.IsShown());
  // "yes": to the coin shop, the choice dropped.
  SceneSelectUIOnRelease("b_buy", true);
  // Choosing the shop must also end the modal state, not just hide the pop-up, since the coin shop
  // opens next and has to get the player's touches.
  SceneSelectBuyConfirmUIOnRelease("b_yes", true);
  EXPECT_FALSE(popup.IsShown());
  EXPECT_FALSE(ui::IsModal(popup));
  EXPECT_EQ(SceneSelectUI.curScene, 0);
  EXPECT_FALSE(SceneSelectUI.mainUI.IsShown());
  EXPECT_TRUE(UIManager.goldCoinUI.IsShown());
}

TEST_F(SceneSelect, CoinShopButtonsDropTheChoiceAndBuyWithoutAChoiceDoesNothing) {
  for (const char* button : {"b_add_coin", "b_add_diamon"}) {
    SCOPED_TRACE(button);
    OpenScenes();
    // Scene 3 is not owned, so choosing it shows "b_buy" and hides "b_ok(5)". That is the
    // visibility found again after the shop.
    SceneSelectUIOnRelease("b_sec3", true);
    SceneSelectUIOnRelease(button, true);
    EXPECT_EQ(SceneSelectUI.curScene, 0);
    EXPECT_FALSE(SceneSelectUI.mainUI.IsShown());
    EXPECT_TRUE(UIManager.goldCoinUI.IsShown());
    // "b_ok(5)" and "b_buy" keep their last visibility.
    PlayModeUIOnRelease("b_scenceselect", true);
    EXPECT_FALSE(S("b_ok(5)").IsShown());
    EXPECT_TRUE(S("b_buy").IsShown());
    const int coins = g_playinfo->coinNumber;
    // The buy button is still visible although curScene is back to 0. The press must stop at the
    // missing choice: no coins are taken, and the short-of-money pop-up stays away.
    SceneSelectUIOnRelease("b_buy", true);
    EXPECT_EQ(g_playinfo->coinNumber, coins);
    EXPECT_FALSE(UIManager.resurrectConfirmUI.IsShown());
    Stop();
  }
}

}  // namespace
