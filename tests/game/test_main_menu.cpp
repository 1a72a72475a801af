// The main menu: the shared release handler (click, statistic and action of
// every name), the menu's markers and channel buttons, the bar's drawer, the
// options, the about and credits screens, the channel page, the platform's
// sound switch and the achievement list.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "course/Level.h"
#include "hv/BuildSettings.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "progress/DailyTaskUI.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "runner/Actor.h"
#include "screens/BagUI.h"
#include "screens/MainMenu.h"
#include "screens/PlayModeUI.h"
#include "support/game_fixture.h"
#include "ui/UIManager.h"

namespace {

using engine::UIRef;
using engine::UIState;
using engine::Vec2;
namespace ui = engine::ui;
namespace services = engine::services;

// A power-of-two step is exact in binary floating point, so frame times add up without rounding:
// Frames(40, kDt) is 0.625 s and Frames(60, kDt) is 0.9375 s.
constexpr double kDt = 1.0 / 64;
// Compared verbatim with the entries of the sound log, so it has to be the full resource path and
// not just the file name.
const std::string kClick = "Resources/Sounds/ui/click.wav";

// The tests drive the menu in two ways: by calling a release handler with an element's name, or by
// tapping the element, which also exercises its position and binding. Results are read from the
// screens and from the engine's logs and counters, mostly as a difference against a value taken
// just before the action.
class MainMenu : public hvtest::GameTest {
 protected:
  // Started straight into the lobby, the main menu and its bar showing.
  void StartInLobby(int channel = 32) {
    // Set before Start(), while the channel is written after it and before the three frames that
    // bring the lobby up. A failed ASSERT below leaves only this helper, as gtest's fatal checks
    // return from the function they stand in.
    Config.ShowLogo = false;
    Start();
    Config.AgentPathIndex = channel;
    Frames(3, kDt);
    ASSERT_EQ(g_gameScene->States().CurrentStateName(), kScenePrepareState);
    ASSERT_TRUE(UIManager.MainUI.IsShown());
  }
  void Touch(engine::TouchPhase phase, Vec2 at) { TouchAt(phase, at.x, at.y); }
  void Tap(const char* element) { TapElement(element, kDt); }
  // Counts over the whole log, including clicks made during set-up, so callers take a value first
  // and compare the difference.
  static int Clicks() {
    const auto& log = engine::audio::SoundLog();
    return static_cast<int>(std::count(log.begin(), log.end(), kClick));
  }
  static std::vector<std::string> ClickStats(std::size_t from) {
    std::vector<std::string> out;
    const auto& log = services::StatsLog();
    for (std::size_t i = from; i < log.size(); ++i)
      if (log[i].name == "ClickMainButtonCount") out.push_back(log[i].value.value_or("<none>"));
    return out;
  }
  // Searches StaticMainUI, the bar, which is a separate layout from MainUI; elements such as
  // b_play or s_newmission are looked up in MainUI instead.
  UIRef Bar(const char* name) const { return UIManager.StaticMainUI.Find(name); }
};

// ---------------------------------------------------------------- dispatcher

TEST_F(MainMenu, EveryReleaseClicksAndCountsItsNameThenActsByName) {
  using Screen = UIRef (*)();
  struct Case {
    const char* name;
    bool flag;
    Screen opens;                   // the screen the release shows (none: nothing opens)
    // An empty optional means the menu's visibility is not checked for that name.
    std::optional<bool> menuShown;  // the main menu after the release
  };
  const Screen playMode = [] { return PlayModeUI.MainUI; };
  const Screen coinShop = [] { return UIManager.goldCoinUI; };
  // The rows share one session and run in order, so state carries over from row to row. The two
  // b_play rows differ only in the flag: without it the menu stays, with it the play-mode screen
  // opens. The last row shows that a name without an action is still clicked and counted.
  const Case cases[] = {
      {"b_play", false, nullptr, true},
      {"b_play", true, playMode, false},  // the play-mode screen takes its place
      {"b_button_shop", true, [] { return UIManager.ShopUI; }, false},
      {"b_mycloth", true, [] { return BagUI.TabLayout(1); }, false},
      {"b_camera", true, [] { return UIManager.PhotoShopUI; }, false},
      {"b_add_coin", true, coinShop, false},
      {"b_add_diamon", true, coinShop, false},
      {"b_daymission", true, [] { return DailyTaskUI.DailyTaskHelpUI; }, false},  // its help, the first time
      {"b_clothshop", true, [] { return UIManager.clothUI; }, std::nullopt},
      {"b_clothshop01", true, [] { return UIManager.itemUI; }, std::nullopt},
      {"b_skillshop", true, [] { return UIManager.skillUI; }, std::nullopt},
      {"b_clothshop02", true, coinShop, std::nullopt},
      {"b_back", true, nullptr, true},
      {"b_yes", true, coinShop, std::nullopt},
      {"b_no", true, nullptr, std::nullopt},
      {"b_repaly", true, nullptr, std::nullopt},
      {"b_mainmenu", true, nullptr, std::nullopt},
      {"b_saveme_10coin", true, nullptr, std::nullopt},
      {"b_next", true, nullptr, true},
      {"b_facebook", true, nullptr, true},
      {"b_twitter", true, nullptr, true},
      {"s_not_a_button", false, nullptr, true},
  };
  StartInLobby();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The menu and the money pop-up are shown again for every row, so what an earlier row hid or
    // opened does not decide this row's result.
    UIManager.ShowMainUI(true);
    UIManager.resurrectConfirmUI.Show(true);
    // Several rows open the same screen, goldCoinUI for one. Hiding it first means that finding it
    // shown afterwards proves this release opened it.
    if (c.opens) c.opens().Show(false);
    // Both starting values are read after the set-up, so only the release itself is measured.
    const int clicks = Clicks();
    const std::size_t stats = services::StatsLog().size();
    TestUIOnRelease(c.name, c.flag);
    EXPECT_EQ(Clicks(), clicks + 1);
    // Comparing whole vectors demands exactly one click statistic carrying this name; a second
    // entry or another name fails.
    EXPECT_EQ(ClickStats(stats), std::vector<std::string>{c.name});
    if (c.opens) {
      EXPECT_TRUE(c.opens().IsShown());
    }
    if (c.menuShown) EXPECT_EQ(UIManager.MainUI.IsShown(), *c.menuShown);
  }
}

TEST_F(MainMenu, PlayLoadsThePlayAndShopGroupsWhateverTheFlag) {
  StartInLobby();
  // A UIRef tests false until its layout is loaded, so this precondition makes the later check
  // prove that the release did the loading.
  ASSERT_FALSE(UIManager.ShopUI);
  TestUIOnRelease("b_play", false);
  EXPECT_TRUE(UIManager.ShopUI);
  EXPECT_FALSE(PlayModeUI.MainUI.IsShown());
}

TEST_F(MainMenu, TheMoneyPopUpClosesOnBothAnswersAndYesTakesTheDecorationsOff) {
  StartInLobby();
  // The sound of a clothes change serves as the evidence that decorations came off. It has to be
  // absent from the log until b_yes, since the counts below are absolute: 0 after b_no, 1 after
  // b_yes.
  const std::string change = "Resources/Sounds/" + Config.ChangeCloth;
  const auto& sounds = engine::audio::SoundLog();
  UIManager.resurrectConfirmUI.Show(true);
  TestUIOnRelease("b_no", true);
  EXPECT_FALSE(UIManager.resurrectConfirmUI.IsShown());
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), change), 0);
  UIManager.resurrectConfirmUI.Show(true);
  // Read after the b_no release so that only saves caused by b_yes count. The check asks for more
  // saves, not for an exact number.
  const auto saves = engine::store::SaveCount();
  TestUIOnRelease("b_yes", true);
  EXPECT_FALSE(UIManager.resurrectConfirmUI.IsShown());
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), change), 1) << "the decorations come off";
  EXPECT_GT(engine::store::SaveCount(), saves);
}

TEST_F(MainMenu, TheDailyTaskEntryShowsTheHelpOnlyTheFirstTime) {
  StartInLobby();
  // With the flag cleared the entry goes straight to the task screen; the dispatcher table above
  // covers the first use, where the help opens.
  g_playinfo->firstUseDailyTask = false;
  TestUIOnRelease("b_daymission", true);
  EXPECT_TRUE(DailyTaskUI.mainUI.IsShown());
  // Tests the reference itself, not IsShown(): the help layout must not even have been loaded.
  EXPECT_FALSE(DailyTaskUI.DailyTaskHelpUI) << "no help after the first use";
  EXPECT_TRUE(UIManager.ShopUI) << "the shop group loads first";
  EXPECT_FALSE(UIManager.MainUI.IsShown());
}

TEST_F(MainMenu, PlatformRequestsOfTheBarGoToThePlatform) {
  StartInLobby(266);
  const int feedback = services::FeedbackPageCount();
  TestUIOnRelease("b_gamecenter", true);
  EXPECT_EQ(services::FeedbackPageCount(), feedback + 1);
  const int redeem = services::RedeemDialogCount();
  TestUIOnRelease("b_change", true);
  EXPECT_EQ(services::RedeemDialogCount(), redeem + 1);

  // An empty page list means the release must open nothing on that channel.
  struct Portal {
    int channel;
    std::vector<std::string> pages;
  };
  // Channel 266 opens its portal address unchanged, while channel 32 gets a path and its code
  // appended to the base address. The two remaining channels open no page.
  const Portal portals[] = {
      {266, {hv::build::kCarrierPortal266}},
      {32, {std::string(hv::build::kCarrierPortal32) + "/hd/yx?CAF=" + hv::build::kCarrierPortal32Code}},
      {56, {}},
      {5, {}},
  };
  for (const Portal& p : portals) {
    SCOPED_TRACE(p.channel);
    // The channel changes within the running lobby, so the dispatcher has to read it at each
    // release and not remember the value from the start.
    Config.AgentPathIndex = p.channel;
    const std::size_t before = services::OpenedPages().size();
    TestUIOnRelease("b_moregame(-1)", true);
    const auto& pages = services::OpenedPages();
    // The list of opened pages keeps growing, so only the part added after "before" is compared.
    // On the second pass, for example, the page of channel 266 is already in it and is skipped.
    EXPECT_EQ(std::vector<std::string>(pages.begin() + static_cast<long>(before), pages.end()), p.pages);
  }
  // Checked right before b_exit, so none of the earlier releases can be the one that asked to
  // quit.
  EXPECT_FALSE(services::QuitRequested());
  TestUIOnRelease("b_exit", true);
  EXPECT_TRUE(services::QuitRequested());
}

TEST_F(MainMenu, ABarButtonTappedByAFingerReachesTheDispatcher) {
  StartInLobby();
  const std::size_t stats = services::StatsLog().size();
  // Unlike the direct calls elsewhere, this goes through the touch input, so it fails if the
  // button is out of reach or not bound to the shared handler.
  Tap("b_option");
  EXPECT_EQ(ClickStats(stats), std::vector<std::string>{"b_option"});
  EXPECT_TRUE(UIManager.OptionUI.IsShown());
}

// ---------------------------------------------------------------- main menu

TEST_F(MainMenu, TheBarShowsTheButtonsOfItsChannelAndBuild) {
  // The facebook column stands for both b_facebook and b_twitter, which are expected to appear
  // together.
  struct Case {
    int channel;
    const char* bundle;
    bool moregame, relief, gamecenter, facebook;
  };
  // Channel and bundle act separately: the first three buttons follow the channel, the social ones
  // the bundle. Channel 5 is listed twice to show it, with the social buttons appearing only under
  // "IPATest".
  const Case cases[] = {
      {266, "HoppingVelraCN", true, false, false, false},
      {32, "HoppingVelraCN", true, true, true, false},
      {56, "HoppingVelraCN", false, false, true, false},
      {5, "HoppingVelraCN", false, false, true, false},
      {5, "IPATest", false, false, true, true},
  };
  StartInLobby();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channel) + " " + c.bundle);
    Config.AgentPathIndex = c.channel;
    Config.AppBundleID = c.bundle;
    // These four are forced visible first, so a hidden one afterwards was hidden by ShowMainUI and
    // not left that way by the layout or the previous row.
    Bar("b_facebook").Show(true);
    Bar("b_twitter").Show(true);
    Bar("b_limittime").Show(true);
    Bar("b_freediamond").Show(true);
    UIManager.ShowMainUI(true);
    EXPECT_TRUE(UIManager.StaticMainUI.IsShown());
    EXPECT_EQ(Bar("b_moregame(-1)").IsShown(), c.moregame);
    EXPECT_EQ(Bar("b_reliefw").IsShown(), c.relief);
    EXPECT_EQ(Bar("b_gamecenter").IsShown(), c.gamecenter);
    EXPECT_EQ(Bar("b_facebook").IsShown(), c.facebook);
    EXPECT_EQ(Bar("b_twitter").IsShown(), c.facebook);
    EXPECT_FALSE(Bar("b_limittime").IsShown());
    EXPECT_FALSE(Bar("b_freediamond").IsShown());
    // Hiding hides the bundle's buttons too, and rebinds the bar.
    Bar("b_limittime").Show(true);
    // Removing the handler beforehand makes the Handler check below prove a new binding rather
    // than find the one from loading.
    Bar("b_option").Unbind(engine::UIEvent::Release, false);
    UIManager.ShowMainUI(false);
    EXPECT_FALSE(UIManager.StaticMainUI.IsShown());
    EXPECT_FALSE(UIManager.MainUI.IsShown());
    EXPECT_FALSE(Bar("b_limittime").IsShown());
    EXPECT_EQ(Bar("b_option").Handler(engine::UIEvent::Release), "TestUIOnRelease");
  }
}

TEST_F(MainMenu, ShowingTheMenuAsksForTheBannerAndResetsTheRunnersDistance) {
  StartInLobby();
  // Any value other than zero will do; it only makes the reset visible.
  g_gameScene->actor->mileage = 123;
  UIManager.ShowMainUI(true);
  ASSERT_FALSE(services::AdBannerRequests().empty());
  // A copy of the entry, so it stays valid when later requests extend the log.
  auto last = services::AdBannerRequests().back();
  EXPECT_TRUE(last.shown);
  EXPECT_TRUE(last.animated);
  EXPECT_EQ(last.anchor, "Bottom, Right");
  EXPECT_EQ(last.offset, 0);
  EXPECT_EQ(g_gameScene->actor->mileage, 0);
  // An accepted task whose expiry has passed is cleared by the count-down.
  g_playinfo->dailyMileage = 0;
  // One second in the past, with a mileage of 0, makes an accepted task that has just expired; a
  // negative mileage means no task is accepted. Hiding must leave the 0 and showing must turn it
  // into -1, so the hide has to be tested first.
  g_playinfo->dailyTaskEndTime = engine::time::LocalFromEpoch(engine::time::EpochSeconds() - 1);
  UIManager.ShowMainUI(false);
  EXPECT_FALSE(services::AdBannerRequests().back().shown);
  EXPECT_FALSE(services::AdBannerShown());
  EXPECT_EQ(g_playinfo->dailyMileage, 0) << "the count-down refreshes only when showing";
  UIManager.ShowMainUI(true);
  EXPECT_EQ(g_playinfo->dailyMileage, -1);
}

TEST_F(MainMenu, TheNewTaskMarkerPulsesUntilATaskIsAccepted) {
  StartInLobby();
  // Negative means that no task is accepted, the condition under which the marker is shown.
  ASSERT_LT(g_playinfo->dailyMileage, 0);
  UIManager.ShowMainUI(true);
  UIRef marker = UIManager.MainUI.Find("s_newmission");
  auto* tip = UIManager.EffectAs<HLEffect>(UI_DAILYTASK_TIP_HL_EFFECT);
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(marker.IsShown());
  EXPECT_TRUE(tip->IsPlay());
  EXPECT_EQ(tip->UI, marker);
  EXPECT_FALSE(tip->bAlphaFade);
  // These 0.625 s give a pulse that does not loop time to end; one still playing afterwards has
  // started over.
  Frames(40, kDt);
  EXPECT_TRUE(tip->IsPlay()) << "the pulse loops";

  // The mission is updated before it is accepted. Acceptance makes dailyMileage zero or more, and
  // the marker reacts to that at the next ShowMainUI(true), not at once in this test.
  DailyTaskUI.UpdateMission();
  DailyTaskUI.AcceptMission();
  ASSERT_GE(g_playinfo->dailyMileage, 0);
  UIManager.ShowMainUI(true);
  EXPECT_FALSE(marker.IsShown());
  EXPECT_FALSE(tip->IsPlay());
}

TEST_F(MainMenu, TheNewGoodsMarkerPulsesWhileThereIsSomethingNew) {
  StartInLobby();
  // A fresh profile has both first-time flags set, for clothes and for skills. Either one keeps
  // the marker alive, so the test clears them one after the other and expects it to go only after
  // the second.
  ASSERT_TRUE(g_playinfo->bFirstTimeNewCloth);
  UIManager.ShowMainUI(true);
  UIRef marker = UIManager.MainUI.Find("s_new_shop");
  auto* hl = UIManager.EffectAs<HLEffect>(UI_SHOP_NEW_HL_EFFECT);
  ASSERT_NE(hl, nullptr);
  EXPECT_TRUE(marker.IsShown());
  EXPECT_TRUE(hl->IsPlay());
  EXPECT_EQ(hl->UI, marker);
  // Time and EndTime are equal here, half a second each, while the scale comes from the
  // configuration, so tuning GemsHLScale does not break the test.
  EXPECT_EQ(hl->Time, 0.5);
  EXPECT_EQ(hl->EndTime, 0.5);
  EXPECT_EQ(hl->ScaleRate, Config.GemsHLScale);
  EXPECT_TRUE(hl->Loop);

  g_playinfo->bFirstTimeNewCloth = false;
  UIManager.ShowMainUI(true);
  EXPECT_TRUE(hl->IsPlay()) << "new skills still count";
  g_playinfo->bFirstTimeNewSkill = false;
  UIManager.ShowMainUI(true);
  EXPECT_FALSE(marker.IsShown());
  EXPECT_FALSE(hl->IsPlay());
}

TEST_F(MainMenu, TheDrawerSlidesOutAndBackByTheSameDistance) {
  StartInLobby();
  UIRef drawer = Bar("s_slidebutton");
  ASSERT_FALSE(drawer.IsShown());
  // Derived from the drawer's own width, so resizing it keeps the test valid: a drawer 200 wide
  // would slide 350.
  const double distance = 1.75 * drawer.Size().x;
  const Vec2 start = drawer.TopLeft();
  // 960 is the width of the screen in layout units, so a left edge at or beyond it means no part
  // of the drawer is visible.
  EXPECT_GE(start.x, 960) << "out of sight until it slides";
  Tap("b_btn_panel");
  // Gives the slide 0.9375 s to finish; the checks below hold for the drawer at rest, not for one
  // in motion.
  Frames(60, kDt);
  EXPECT_TRUE(drawer.IsShown());
  // Compared exactly, so the slide has to end on its target and not merely near it. A small
  // overshoot per slide would otherwise add up over repeated openings.
  EXPECT_EQ(drawer.Offset(), Vec2(-distance, 0));
  EXPECT_TRUE(drawer.Find("s_btn_panel001").IsShown());
  EXPECT_FALSE(drawer.Find("s_btn_panel002").IsShown());
  // bSpan is false while the drawer is out and true once it is back, and the two panel sprites
  // swap along with it.
  EXPECT_FALSE(bSpan);
  EXPECT_LE(drawer.TopLeft().x + drawer.Size().x, 960) << "the open drawer is on the screen";
  // And clear of the menu's buttons and markers beside it.
  for (const char* name : {"b_play", "b_daymission", "s_newmission", "b_achievement", "b_camera"}) {
    const UIRef e = UIManager.MainUI.Find(name);
    ASSERT_TRUE(e) << name;
    // Only the horizontal edges are compared, which is stricter than a test for overlap: an
    // element above or below the drawer must also end to its left.
    EXPECT_LE(e.TopLeft().x + e.Size().x, drawer.TopLeft().x) << name << " lies under the open drawer";
  }
  // Its buttons are reachable where it stopped.
  Tap("b_change");
  // The tap is aimed at the button's place in the open drawer, so this also shows that touch
  // positions follow the slide.
  EXPECT_EQ(services::RedeemDialogCount(), 1);

  Tap("b_btn_panel");
  Frames(60, kDt);
  EXPECT_EQ(drawer.Offset(), Vec2(0, 0));
  // Checked besides the offset, since an offset of zero alone would not reveal that the drawer's
  // base position had moved.
  EXPECT_EQ(drawer.TopLeft(), start);
  EXPECT_FALSE(drawer.Find("s_btn_panel001").IsShown());
  EXPECT_TRUE(drawer.Find("s_btn_panel002").IsShown());
  EXPECT_TRUE(bSpan);
}

// The story button's "!" (shown for the Chinese texts) goes when the story
// is opened, and stays gone after a restart.
TEST_F(MainMenu, TheStoryBadgeGoesOnceTheStoryWasSeen) {
  // Set before the lobby starts, so the badge is decided with the Chinese texts already selected.
  Config.Language = "cns";
  StartInLobby();
  ASSERT_TRUE(Bar("s_new").IsShown());
  // Showing the menu again must not count as having seen the story; only opening it does.
  UIManager.ShowMainUI(true);
  EXPECT_TRUE(Bar("s_new").IsShown()) << "not seen yet";
  Tap("b_booK");
  EXPECT_TRUE(UIManager.StoryboardUI.IsShown());
  // Three steps take the story through its pages, and the last one leads back to the main menu.
  for (int page = 1; page <= 3; ++page) UIManager.ShowNextStoryBoard();
  ASSERT_TRUE(UIManager.MainUI.IsShown());
  EXPECT_FALSE(Bar("s_new").IsShown());
  EXPECT_TRUE(g_playinfo->bStoryBookSeen);
  // Ending the game and starting it again makes the flag come from the saved data instead of from
  // memory.
  Stop();
  StartInLobby();
  EXPECT_TRUE(g_playinfo->bStoryBookSeen) << "saved";
  EXPECT_FALSE(Bar("s_new").IsShown());
}

// ---------------------------------------------------------------- options

TEST_F(MainMenu, OptionsShowEachSwitchPressedWhenOffAndSaveEveryChange) {
  StartInLobby();
  TestUIOnRelease("b_option", true);
  UIRef options = UIManager.OptionUI;
  ASSERT_TRUE(options);
  EXPECT_TRUE(options.IsShown());
  EXPECT_EQ(options.Find("b_sound").Handler(engine::UIEvent::Release), "OptionOnRelease");
  // A press goes to the menu's shared handler, while the release belongs to the options screen.
  EXPECT_EQ(options.Find("b_sound").Handler(engine::UIEvent::Press), "TestUIOnPress");
  for (const char* s : {"s_sound", "s_music", "s_shake", "s_button"})
    EXPECT_EQ(options.Find(s).State(), UIState::Default) << s;

  // Ties a button to its sprite and, through a pointer to member, to the PlayerInfo flag it flips,
  // so one loop can check all the switches.
  struct Toggle {
    const char* button;
    const char* sprite;
    bool PlayerInfo::*flag;
  };
  const Toggle toggles[] = {
      {"b_sound", "s_sound", &PlayerInfo::EnableSoundEffect},
      {"b_music", "s_music", &PlayerInfo::EnableMusic},
      {"b_shake", "s_shake", &PlayerInfo::EnableShake},
      {"b_button", "s_button", &PlayerInfo::EnableDefaultButton},
  };
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.button);
    // The switches start on, so the first release turns one off and the second on again, which
    // leaves it as it was for the next row.
    for (bool expectOn : {false, true}) {
      const auto saves = engine::store::SaveCount();
      OptionOnRelease(t.button, true);
      EXPECT_EQ(g_playinfo->*t.flag, expectOn);
      // The sprite's state is the reverse of the flag: pressed stands for off, default for on.
      EXPECT_EQ(options.Find(t.sprite).State(), expectOn ? UIState::Default : UIState::Pressed);
      // The counter is read anew before each release, so turning off and turning on must each save
      // by themselves.
      EXPECT_GT(engine::store::SaveCount(), saves);
    }
  }
  OptionOnRelease("b_yes", true);
  EXPECT_FALSE(options.IsShown());
  EXPECT_TRUE(UIManager.MainUI.IsShown());
}

TEST_F(MainMenu, MusicOnStartsTheLobbyMusicAndOffStopsIt) {
  StartInLobby();
  UIManager.ShowOptions(true);
  // Stopped by hand so that music heard at the end can only come from the switch. The flag still
  // starts on: the first release turns it off and stays silent, the second turns it on and starts
  // the track.
  engine::audio::StopMusic();
  OptionOnRelease("b_music", true);
  EXPECT_FALSE(engine::audio::MusicPlaying());
  OptionOnRelease("b_music", true);
  EXPECT_TRUE(engine::audio::MusicPlaying());
  EXPECT_EQ(engine::audio::MusicTrack(), "Resources/Sounds/" + Level.LobbyConfig.Music);
}

TEST_F(MainMenu, TheButtonSidesSwapTheRunDisplaysJumpAndDash) {
  StartInLobby();
  UIManager.ShowOptions(true);
  // A single release moves the flag from its default to false, and the names used for jump and
  // dash then take the variants ending in 2.
  OptionOnRelease("b_button", true);
  EXPECT_FALSE(g_playinfo->EnableDefaultButton);
  EXPECT_EQ(UIManager.bJump, "b_jump2");
  EXPECT_EQ(UIManager.bAction, "b_action2");
}

TEST_F(MainMenu, ThePlatformsSoundSwitchSetsBothFlagsAndTheMusicWithoutSaving) {
  StartInLobby();
  const auto saves = engine::store::SaveCount();
  // Goes in the way the platform calls it, by name with a JSON array of arguments; the direct call
  // further down is expected to have the same effects.
  ASSERT_TRUE(engine::InvokeCallback("EnableGameSounds", nlohmann::json::array({false})));
  EXPECT_FALSE(Config.EnableSounds);
  EXPECT_FALSE(g_playinfo->EnableSoundEffect);
  EXPECT_FALSE(g_playinfo->EnableMusic);
  EXPECT_FALSE(engine::audio::MusicPlaying());
  const int clicks = Clicks();
  PlayUIButtonPressSound();
  EXPECT_EQ(Clicks(), clicks) << "no click with sounds off";
  EnableGameSounds(true);
  EXPECT_TRUE(g_playinfo->EnableSoundEffect);
  EXPECT_TRUE(g_playinfo->EnableMusic);
  EXPECT_TRUE(engine::audio::MusicPlaying());
  // The save counter was read before both calls, so neither switching off nor switching on may
  // write the player's settings.
  EXPECT_EQ(engine::store::SaveCount(), saves);
  // A call without a boolean changes nothing.
  EXPECT_TRUE(engine::InvokeCallback("EnableGameSounds", nlohmann::json::array()));
  // The earlier call left this true, so an empty argument list taken for false would show up here.
  EXPECT_TRUE(Config.EnableSounds);
}

// ---------------------------------------------------------------- about, credits, channel page

TEST_F(MainMenu, CarrierChannelsGetTheAboutPopUpWhoseCreditsCloseToTheMenu) {
  StartInLobby(32);
  TestUIOnRelease("b_creators", true);
  ASSERT_TRUE(UIManager.AboutUI);
  EXPECT_TRUE(UIManager.AboutUI.IsShown());
  EXPECT_TRUE(ui::IsModal(UIManager.AboutUI));
  // The credits are not even loaded yet; on this channel they are reached only through the
  // pop-up's b_yes.
  EXPECT_FALSE(UIManager.CreatorsUI);
  CreatorsUIOnRelease("b_yes", true);
  EXPECT_FALSE(UIManager.AboutUI.IsShown());
  // The modal state has to end together with the pop-up, because the credits that follow need the
  // input.
  EXPECT_FALSE(ui::IsModal(UIManager.AboutUI));
  ASSERT_TRUE(UIManager.CreatorsUI);
  EXPECT_TRUE(UIManager.CreatorsUI.IsShown());
  const int clicks = Clicks();
  CreatorsUIOnRelease("b_ach_mainmenu", true);
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_FALSE(UIManager.CreatorsUI.IsShown());
  EXPECT_FALSE(UIManager.AboutUI.IsShown());
  EXPECT_TRUE(UIManager.MainUI.IsShown());
  EXPECT_TRUE(UIManager.StaticMainUI.IsShown());
}

TEST_F(MainMenu, OtherChannelsGetTheCreditsStraightAway) {
  StartInLobby(5);
  Tap("b_creators");
  // No about layout may be loaded on this channel, not merely kept hidden.
  EXPECT_FALSE(UIManager.AboutUI);
  ASSERT_TRUE(UIManager.CreatorsUI);
  EXPECT_TRUE(UIManager.CreatorsUI.IsShown());
  Tap("b_ach_mainmenu");
  EXPECT_FALSE(UIManager.CreatorsUI.IsShown());
  EXPECT_TRUE(UIManager.MainUI.IsShown());
}

TEST_F(MainMenu, TheChannelPageOpensFromTheBarAndClosesWithoutAClick) {
  StartInLobby(32);
  TestUIOnRelease("b_reliefw", true);
  UIRef page = UIManager.reliefUI;
  ASSERT_TRUE(page);
  EXPECT_TRUE(page.IsShown());
  EXPECT_FALSE(UIManager.MainUI.IsShown());
  EXPECT_EQ(page.Find("b_ach_mainmenu").Handler(engine::UIEvent::Release), "ReliefOnRelease");
  // Read after the page has opened, because b_reliefw runs through the shared handler and clicks;
  // only the closing is meant to be silent.
  const int clicks = Clicks();
  ReliefOnRelease("b_ach_mainmenu", true);
  EXPECT_EQ(Clicks(), clicks);
  EXPECT_FALSE(page.IsShown());
  EXPECT_TRUE(UIManager.MainUI.IsShown());
  TestUIOnRelease("b_reliefw", true);
  // Compares the references themselves, so a second load that produced an identical-looking page
  // would fail.
  EXPECT_EQ(UIManager.reliefUI, page) << "loaded once and kept";
}

// ---------------------------------------------------------------- achievement list

TEST_F(MainMenu, TheAchievementListHoldsFiftyRowsAfterEveryOpening) {
  StartInLobby();
  // In the tutorial the list awards no gems, so the mode is switched off for the awards checked at
  // the end.
  g_playinfo->teachingMode = false;
  // The second opening is there to catch rows or word copies that are added again instead of being
  // replaced or reused.
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    UIManager.ShowMainUI(true);
    TestUIOnRelease("b_achievement", true);
    UIRef layout = UIManager.MainAchievementUI;
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout.IsShown());
    EXPECT_FALSE(UIManager.MainUI.IsShown());
    EXPECT_FALSE(layout.Find("s_achievement_comments").IsShown());
    const auto rows = layout.Find("l_acheivelist").Rows();
    // Rows and configuration entries match one to one and in the same order, which lets the loop
    // use one index for both.
    ASSERT_EQ(rows.size(), AchievementConfig.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const AchievementConfigRow& ach = AchievementConfig[i];
      SCOPED_TRACE(ach.achieveName);
      // Row names count from 1 and the index from 0, so entry 0 belongs to li_achievement1.
      EXPECT_EQ(rows[i].Name(), "li_achievement" + std::to_string(i + 1));
      // Searching inside the row finds the copy and not the original of the same name, which stays
      // in the hidden container.
      UIRef copy = rows[i].Find(ach.UIName);
      ASSERT_TRUE(copy);
      EXPECT_TRUE(copy.IsShown());
      // The copy's centre is placed on the top-left corner of the placeholder, not on the
      // placeholder's centre.
      EXPECT_EQ(copy.Centre(), rows[i].Find("s_ach_tempword").TopLeft());
      // Here pressed means awarded, unlike the options screen, where it stands for off.
      EXPECT_EQ(rows[i].Find("s_ach_icon").State(),
                g_playinfo->IsAchievementAwarded(ach.achieveName) ? UIState::Pressed : UIState::Default);
      // Each row stands on the screen, clear of the others.
      const Vec2 tl = rows[i].TopLeft();
      EXPECT_GE(tl.x, 0);
      EXPECT_LE(tl.x + rows[i].Size().x, 960);
      EXPECT_LE(tl.y + rows[i].Size().y, 640);
      // Comparing with earlier rows only covers each pair once.
      for (std::size_t j = 0; j < i; ++j) {
        const Vec2 o = rows[j].TopLeft();
        // Two rectangles are apart if one ends before or exactly where the other begins on at
        // least one axis. Rows that merely touch pass: one at x 0 with width 300 and the next at x
        // 300.
        const bool apart = tl.x >= o.x + rows[j].Size().x || o.x >= tl.x + rows[i].Size().x ||
                           tl.y >= o.y + rows[j].Size().y || o.y >= tl.y + rows[i].Size().y;
        EXPECT_TRUE(apart) << rows[i].Name() << " overlaps " << rows[j].Name();
      }
    }
    // The originals stay in the container, hidden; no copies pile up there.
    UIRef comments = layout.Find("s_achievement_comments");
    EXPECT_EQ(comments.Children().size(), AchievementConfig.size());
    EXPECT_EQ(layout.Find("l_acheivelist").Handler(engine::UIEvent::ListSelect), "AchievementListSelect");
    AchievementOnRelease("b_ach_mainmenu", true);
    EXPECT_FALSE(layout.IsShown());
    EXPECT_TRUE(UIManager.MainUI.IsShown());
  }
  // Nothing in this test awards these directly; opening the list does it.
  for (const char* gem : {"RedStarLv2", "YellowStarLv2", "BlueStarLv2", "RedStarLv1"})
    EXPECT_TRUE(g_playinfo->IsAchievementAwarded(gem)) << gem;
}

TEST_F(MainMenu, EachAchievementRowShowsItsGroupsPictureAwardedOrNot) {
  StartInLobby();
  g_playinfo->teachingMode = false;
  UIManager.LoadAchievementUI();
  const auto rows = UIManager.MainAchievementUI.Find("l_acheivelist").Rows();
  ASSERT_EQ(rows.size(), AchievementConfig.size());
  // Finds the row through the configuration's index and returns the image of its current look. The
  // distinct results "no row" and an empty string tell an unknown name from a missing look when a
  // comparison fails.
  auto pictureOf = [&](const std::string& name) -> std::string {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (AchievementConfig[i].achieveName == name) {
        const engine::UILook* look = rows[i].Find("s_ach_icon").Get()->CurrentLook();
        return look ? look->image : "";
      }
    return "no row";
  };
  // Levels of one group share a picture; the gems are awarded by the opening.
  const char* const cases[][2] = {{"FirstJump", "jump"},    {"FirstAttack", "rush"},   {"UseReliveItem", "rabbit"},
                                  {"UseCakeItem", "cake"},  {"RunLv1", "distance"},    {"RunLv5", "distance"},
                                  {"GoinLv1", "coin"},      {"CoinLv7", "coin"},       {"ScoreLv3", "trophy"},
                                  {"DestroyLv2", "axe"},    {"NoCoinRunLv1", "flag"},  {"RedStarLv2", "gem"},
                                  {"BlueStarLv1", "gem"},   {"WeightRunLv1", "bear"},  {"BirdFlyLv3", "swan"},
                                  {"SpeedUpRunLv2", "speed"}, {"FlyLv4", "wings"}};
  for (const auto& [name, picture] : cases)
    EXPECT_EQ(pictureOf(name), std::string("pictures/icons/") + picture + ".png") << name;
  // Makes sure the table really covered an awarded row, whose icon is in another state and could
  // carry a different picture.
  ASSERT_TRUE(g_playinfo->IsAchievementAwarded("RedStarLv2"));
}

TEST_F(MainMenu, TheAchievementListAwardsNoGemsInTheTutorial) {
  StartInLobby();
  // A new profile starts in the tutorial, so the mode only has to be confirmed.
  ASSERT_TRUE(g_playinfo->teachingMode);
  UIManager.LoadAchievementUI();
  EXPECT_FALSE(g_playinfo->IsAchievementAwarded("RedStarLv1"));
  const auto rows = UIManager.MainAchievementUI.Find("l_acheivelist").Rows();
  ASSERT_EQ(rows.size(), AchievementConfig.size());
  // With nothing awarded yet, every icon has to be in its default state, not only those of the
  // gems.
  for (UIRef row : rows) EXPECT_EQ(row.Find("s_ach_icon").State(), UIState::Default) << row.Name();
}

TEST_F(MainMenu, TheAchievementListsBackButtonIsTheOnlyOneThatClicks) {
  StartInLobby();
  UIManager.LoadAchievementUI();
  // Hiding the menu by hand puts the bar out of sight, so finding it shown at the end is the work
  // of the back button.
  UIManager.ShowMainUI(false);
  UIManager.ShowMainAchievementUI(true);
  const int clicks = Clicks();
  // A name without an action must neither click nor close the list, whereas the menu's shared
  // handler clicks for every name.
  AchievementOnRelease("s_ach_icon", true);
  EXPECT_EQ(Clicks(), clicks);
  EXPECT_TRUE(UIManager.MainAchievementUI.IsShown());
  AchievementOnRelease("b_ach_mainmenu", true);
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_FALSE(UIManager.MainAchievementUI.IsShown());
  EXPECT_TRUE(UIManager.StaticMainUI.IsShown());
}

}  // namespace
