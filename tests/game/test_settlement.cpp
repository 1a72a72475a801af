// The result screen: what its opening pays, sends and shows, the staged
// reveal with a timed mode's stars, its buttons, the score share with its
// texts and the first-share diamonds, and the lobby's view-only key.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hv/BuildSettings.h"
#include "loop/GameScene.h"
#include "screens/MainMenu.h"
#include "screens/PlayModeUI.h"
#include "screens/SettlementUI.h"
#include "screens/ShopUI.h"
#include "screens/StartItemUI.h"
#include "screens/UIGlobalFunction.h"
#include "test_run_end_fixture.h"

namespace {

using engine::UIRef;
using runtest::kDt;
namespace services = engine::services;

// The path must match the log entry in full. The count covers the whole log, so a test whose sound
// may have played earlier takes the count first and checks the difference.
int Sounds(const std::string& file) {
  int n = 0;
  for (const auto& s : engine::audio::SoundLog()) n += s == "Resources/Sounds/" + file;
  return n;
}

// The result keeps the order of the log, not the order of the names given, so comparing it with a
// list also checks the order of sending. An entry without a value ends in a bare "|".
std::vector<std::string> StatsNamed(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& e : services::StatsLog())
    for (const auto& n : names)
      if (e.name == n) out.push_back(e.name + "|" + e.value.value_or(""));
  return out;
}

// Fixture for a run that ends and opens its result screen. Sound effects are switched on because
// several reveal stages are checked by what they add to the sound log.
class Settlement : public runtest::RunEndTest {
 protected:
  void SetUp() override {
    RunEndTest::SetUp();
    g_playinfo->EnableSoundEffect = true;
  }
  // The element is looked up anew on every call, so a test can close and reopen the screen without
  // holding an old reference.
  static UIRef El(const char* name) { return UIManager.SettlementUI.Find(name); }
  static bool Shown(const char* name) { return El(name).IsVisible(); }
  std::string SceneState() const { return g_gameScene->States().CurrentStateName(); }
  // Frames of the reveal at 1/60 s.
  void Reveal(int frames) { Frames(frames, 1.0 / 60); }
};

// Each value is picked to land in a known bracket of its statistic: 320 coins in 301 - 500, 2 red
// stars in 1 - 3, 0 blue in <=0, 11 yellow in > 10, 5 shields in 4 - 6. The two dream entries are
// sent as a plain count of 2.
TEST_F(Settlement, OpeningPaysTheRunsCoinsOnceAndSendsItsStatisticsInOrder) {
  a->curScore = 320;
  a->curRedStar = 2;
  a->curBlueStar = 0;
  a->curYellowStar = 11;
  a->curUseCakeCount = 1;
  a->curUseShieldCount = 5;
  a->curUseRabbitCount = 0;
  a->oneGameEnterDreamTimeMileage = {300, 900};
  const int coins = g_playinfo->coinNumber;
  const auto saves = engine::store::SaveCount();
  // The log is compared as a whole list, so entries of these names from before the death must not
  // be in it.
  services::Reset();
  Die();
  // The mileage is set between the death and the tap, so the opening reads exactly this value: the
  // statistic brackets it as 1001 - 2000 while the screen shows 1500.7 unrounded.
  a->mileage = 1500.7;
  Tap();
  ASSERT_TRUE(ResultShown());
  EXPECT_EQ(g_playinfo->coinNumber, coins + 320);
  // This is a lower bound: the death and the opening together save at least twice, and further
  // saves do no harm.
  EXPECT_GE(engine::store::SaveCount(), saves + 2);
  EXPECT_EQ(StatsNamed({"CollectCoinCount", "CollectGemCount", "UseItemCount", "MileageStat", "EnterDreamTimeCount"}),
            (std::vector<std::string>{
                "CollectCoinCount|Mode 1:301 - 500", "CollectGemCount|Mode 1 - RUBY:1 - 3",
                "CollectGemCount|Mode 1 - SAPPHIRE:<=0", "CollectGemCount|Mode 1 - TOPAZ:> 10",
                "UseItemCount|Mode 1:USE CAKE COUNT:1 - 3", "UseItemCount|Mode 1:USE SHIELD COUNT:4 - 6",
                "UseItemCount|Mode 1:USE RABBIT COUNT:<=0", "MileageStat|Mode 1:1001 - 2000",
                "EnterDreamTimeCount|Mode 1:2"}));
  EXPECT_EQ(El("n_run_dis2").Number(), 1500.7);
  EXPECT_EQ(El("n_player_price").Number(), 320);
  EXPECT_TRUE(g_gameScene->IsGamePause());
  EXPECT_FALSE(UIManager.InGameUI.IsShown());
  // The reveal runs on; nothing is paid again.
  Reveal(400);
  // 400 frames are about 6.7 seconds, more than twice the 192 frames that six stages take, so the
  // reveal is well over when the coins are compared again.
  EXPECT_EQ(g_playinfo->coinNumber, coins + 320);
  // A pause request is not taken over the screen.
  PauseGame();
  EXPECT_FALSE(UIManager.InGamePauseUI.IsShown());
}

// At 1/60 s the gathered time first passes half a second with the 31st frame, and the stage is
// seen on the 32nd. The other reveal tests therefore count 32 frames for each stage.
TEST_F(Settlement, TheRevealRunsAStageOnTheFirstFrameWithMoreThanHalfASecondGathered) {
  a->achievementList = {"FirstJump", "RunLv1"};
  g_playinfo->coinNumber = 0;  // nothing affordable
  g_playinfo->diamondNumber = 0;
  DieAndOpenResult();
  EXPECT_FALSE(Shown("s_run_dis_icon"));
  EXPECT_FALSE(Shown("s_player_price_icon"));
  EXPECT_FALSE(Shown("s_buy"));
  EXPECT_FALSE(Shown("s_ach_icon002"));
  // The opening itself may already have played this sound, so only the increase is checked. The
  // coin sound below is expected exactly once in the whole log, so nothing before stage 2 may play
  // it.
  const int settle = Sounds(Config.SettleUIEffect);
  Reveal(31);
  EXPECT_FALSE(Shown("s_run_dis_icon"));
  Reveal(1);
  EXPECT_TRUE(Shown("s_run_dis_icon"));
  EXPECT_EQ(Sounds(Config.SettleUIEffect), settle + 1);
  // Stage 2 plays the coin sound instead of the common one. That is why the common sound stands at
  // three after four stages: it comes from stages 1, 3 and 4.
  Reveal(32);
  EXPECT_TRUE(Shown("s_player_price_icon"));
  EXPECT_EQ(Sounds(Config.SettleCoin), 1);
  Reveal(64);  // stages 3 and 4: with nothing affordable, stage 4 only sounds
  EXPECT_EQ(Sounds(Config.SettleUIEffect), settle + 3);
  EXPECT_FALSE(Shown("s_buy"));
  Reveal(64);  // stage 5 (classic: nothing), stage 6
  EXPECT_TRUE(Shown("s_ach_icon002"));
  // The number is the length of the achievement list set above, two entries.
  EXPECT_EQ(El("n_ach").Number(), 2);
  EXPECT_FALSE(Shown("s_cover_timemode(3)"));
}

TEST_F(Settlement, WithGoodsInReachTheFourthStageShowsTheirCountPulsing) {
  g_playinfo->coinNumber = 1000000;
  g_playinfo->diamondNumber = 1000;
  DieAndOpenResult();
  Reveal(4 * 32);
  ASSERT_TRUE(Shown("s_buy"));
  // The expected number adds up the same three sources as the badge: skills, outfits and items
  // within reach of the purse. The screen caps it at 99, hence the minimum below.
  const int count = GetCanBuySkillCount() + GetCanBuyItemCount(UIManager.clothUI, "l_clotheslist", ClothInfo) +
                    GetCanBuyItemCount(UIManager.itemUI, "l_itemlist", ItemInfo);
  // With a count of zero the stage would show nothing and the checks below would have no subject.
  ASSERT_GT(count, 0);
  EXPECT_EQ(El("n_shop").Number(), std::min(count, 99));
  EXPECT_TRUE(Shown("s_ach_shop_light"));
  auto* glow = UIManager.EffectAs<HLEffect>(UI_SHOP_HL_EFFECT);
  ASSERT_NE(glow, nullptr);
  EXPECT_TRUE(glow->IsPlay());
  EXPECT_TRUE(glow->Loop);
  // Closing the screen stops the pulse.
  UIManager.ShowSettlementUI(false);
  // The pointer was taken before the close, so closing has to stop the effect while leaving the
  // object alive.
  EXPECT_FALSE(glow->IsPlay());
}

// Stage 5 repeats once for each star, and stage 6 waits for the last one. Rate 5 thus needs 128 +
// 5 * 32 + 32 = 320 frames up to the achievements, while rate 0 needs 128 + 32 + 32 = 192.
TEST_F(Settlement, TimedModesRevealTheirStarsHalfASecondApartAndPayTheFlooredBonus) {
  struct Case {
    int mode, rate;
    double bonus;
  };
  for (const Case c : {Case{2, 5, 76.75}, Case{3, 2, 30.5}, Case{2, 0, 12.9}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " rate " << c.rate);
    g_gameScene->gameMode = c.mode;
    // The mode is set before the restart, so the new run already begins in it.
    Again();
    a->curScore = 10;
    a->achievementList = {"FirstJump"};
    Die();
    // The two timed modes keep their rating and bonus in separate fields: mode 2 in the plain
    // pair, mode 3 in the Ex pair. They are written after the death, so the opening finds these
    // values.
    if (c.mode == 2) {
      a->timeModeRate = c.rate;
      a->timeModeBonus = c.bonus;
    } else {
      a->timeModeExRate = c.rate;
      a->timeModeExBonus = c.bonus;
    }
    // The purse is read after the death and before the tap, so the difference is what the opening
    // pays: in the first case 10 collected coins plus 76 from the bonus of 76.75, 86 in all.
    const int coins = g_playinfo->coinNumber;
    Tap();
    ASSERT_TRUE(ResultShown());
    const int floored = static_cast<int>(c.bonus);
    EXPECT_EQ(g_playinfo->coinNumber, coins + 10 + floored) << "the bonus is paid at the opening, in whole coins";
    EXPECT_TRUE(Shown("s_cover_timemode(3)"));
    const int stars = Sounds(Config.RankStarEffect);
    Reveal(4 * 32);  // stages 1 to 4
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(Shown(("s_ratestar" + std::to_string(n)).c_str()));
    for (int n = 1; n <= c.rate; ++n) {
      Reveal(32);
      EXPECT_TRUE(Shown(("s_ratestar" + std::to_string(n)).c_str())) << n;
      // Exactly one star may appear per step. With n = 5 this asks for s_ratestar6, which has to
      // count as not shown too.
      EXPECT_FALSE(Shown(("s_ratestar" + std::to_string(n + 1)).c_str())) << n;
      EXPECT_FALSE(Shown("s_ach_icon002")) << "stage 5 is held while stars remain";
      EXPECT_EQ(El("n_bonus").Number(), floored);
    }
    // Each star plays its own sound once, and with rate 0 the count must not move.
    EXPECT_EQ(Sounds(Config.RankStarEffect), stars + c.rate);
    if (c.rate == 0) Reveal(32);  // stage 5 does nothing
    Reveal(32);
    EXPECT_TRUE(Shown("s_ach_icon002")) << "stage 6 follows the last star";
    if (c.rate == 0) {
      EXPECT_EQ(El("n_bonus").Number(), 0) << "no rating: no bonus shown, though paid";
    }
    Again();
  }
}

TEST_F(Settlement, RecordMarkAndFirstShareBadgeFollowTheirFlags) {
  Config.AgentPathIndex = 1;  // not a carrier channel
  for (const bool flag : {true, false}) {
    SCOPED_TRACE(flag);
    // The screen is opened, closed and opened again so that the flags can be set in between. The
    // second opening then reads them as given here, whatever the run and the first opening made of
    // them.
    DieAndOpenResult();
    UIManager.ShowSettlementUI(false);
    UIManager.BreakMileageRecord = flag;
    g_playinfo->bFirstShareSina = flag;
    UIManager.ShowSettlementUI(true);
    EXPECT_EQ(Shown("s_dis_record"), flag);
    EXPECT_EQ(El("s_distandce_normal").State(), flag ? engine::UIState::Pressed : engine::UIState::Default);
    EXPECT_EQ(Shown("s_2domend"), flag);
    // The share button does not depend on the flag; only the badge with the reward does.
    EXPECT_TRUE(Shown("b_ach_share"));
    Again();
  }
}

// The elements outlive one opening, so a shift applied at every opening would add up: b_ach_ach
// would stand at -100 instead of -50 the second time. Two openings are checked for that reason.
TEST_F(Settlement, OnCarrierChannelsTheShareIsHiddenAndTheLayoutIsMovedOnlyOnce) {
  Config.AgentPathIndex = 32;
  // With this flag set the badge would show on another channel, so its absence below is due to the
  // channel alone.
  g_playinfo->bFirstShareSina = true;
  // Each moved element against a neighbour that stays, in the screen and in
  // the layout file as authored.
  std::ifstream in(std::string(hv::build::kGeneratedResources) + "/ui_cn/ui_settlement.vui");
  std::stringstream file;
  file << in.rdbuf();
  const auto authored = engine::ui::ParseLayout(file.str());
  ASSERT_TRUE(authored);
  // Each pair names a moved element and a neighbour that stays. Comparing the distance between the
  // two, not the place itself, cancels any shift that both share.
  const std::pair<const char*, const char*> moved[] = {{"b_ach_ach", "b_mode"},
                                                       {"n_run_dis2", "s_distandce"},
                                                       {"n_player_price", "s_player_price_icon"},
                                                       {"n_bonus", "s_cover_timemode(3)"}};
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    DieAndOpenResult();
    EXPECT_FALSE(Shown("b_ach_share"));
    EXPECT_FALSE(Shown("s_2domend"));
    EXPECT_EQ(El("s_ach_cat").Parent(), El("Plane001"));
    for (const auto& [name, anchor] : moved) {
      const engine::Vec2 now = El(name).Get()->place - El(anchor).Get()->place;
      const engine::Vec2 then = authored->Find(name)->place - authored->Find(anchor)->place;
      const engine::Vec2 shift = std::string(name) == "b_ach_ach" ? engine::Vec2(0, -50) : engine::Vec2(-15, 0);
      EXPECT_EQ(now, then + shift) << name;
    }
    Again();
  }
}

// The cases build on each other: after b_ach_continue the scene is still the run, so the next case
// dies in it directly, while the lobby cases have to start a new run first.
TEST_F(Settlement, EachButtonLeavesTheScreenTheWayItNames) {
  struct Case {
    const char* button;
    const char* scene;
    std::function<bool()> shown;  // what the button opens
  };
  const Case cases[] = {
      {"b_ach_continue", kSceneIngameState, [] { return StartItemUI.mainUI.IsShown() && StartItemUI.bRestart; }},
      {"b_ach_mainmenu", kScenePrepareState, [] { return UIManager.MainUI.IsShown(); }},
      {"b_ach_continue001", kScenePrepareState, [] { return UIManager.ShopUI.IsShown(); }},
      {"b_ach_ach", kScenePrepareState, [] { return UIManager.MainAchievementUI.IsShown(); }},
      {"b_mode", kScenePrepareState, [] { return PlayModeUI.MainUI.IsShown(); }},
      {"b_dailytask", kScenePrepareState, [] { return DailyTaskUI.mainUI.IsShown() || DailyTaskUI.DailyTaskHelpUI.IsShown(); }},
  };
  g_playinfo->hasGivenItems = true;  // the play-mode screen's gift has its own tests
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Cleared for every case, so the check at the end of the loop shows that b_ach_mainmenu turns
    // it on and the other buttons leave it off.
    UIManager.enableDailyChallenge = false;
    if (SceneState() != kSceneIngameState) {
      // From the lobby, with what the last button opened put away.
      for (UIRef screen : {PlayModeUI.MainUI, UIManager.MainAchievementUI, UIManager.ShopUI}) screen.Show(false);
      UIManager.ShowShopUI(false);
      StartRun(1);
    }
    DieAndOpenResult();
    Reveal(90);  // the drop-in has settled
    TapElement(c.button, kDt);
    EXPECT_FALSE(ResultShown());
    EXPECT_EQ(SceneState(), c.scene);
    EXPECT_TRUE(c.shown());
    // This button alone keeps the game paused, until b_start is tapped. Doing that here lets the
    // check for a lifted pause below hold for every case.
    if (std::string(c.button) == "b_ach_continue") {
      // The start-item screen holds the run; its start restarts it in place.
      EXPECT_TRUE(g_gameScene->IsGamePause());
      TapElement("b_start", kDt);
      EXPECT_FALSE(StartItemUI.mainUI.IsShown());
      EXPECT_EQ(State(), kActorRunningState);
      EXPECT_EQ(a->mileage, 0) << "a new run from the start";
      EXPECT_FALSE(ResultShown());
    }
    EXPECT_FALSE(g_gameScene->IsGamePause());
    if (std::string(c.scene) == kScenePrepareState)
      EXPECT_EQ(UIManager.MainUI.IsShown(), std::string(c.button) == "b_ach_mainmenu");
    EXPECT_EQ(UIManager.enableDailyChallenge, std::string(c.button) == "b_ach_mainmenu");
  }
}

// 1234.2 miles appear as 1235, so the distance is rounded up. The two ratings differ, 3 and 4, so
// a text that read the other mode's field would fail.
TEST_F(Settlement, ShareTextsByBundleAndMode) {
  struct Case {
    const char* bundle;
    int mode;
    std::string text;
  };
  const std::string link = std::string("\n下载地址: ") + hv::build::kDownloadLink;
  const Case cases[] = {
      {"IPATest", 1,
       "I ran 1235 miles and collected 56 coins in Hopping Velra. My nickname is:. It's really a wonderful game, "
       "you should never miss it!"},
      {"IPATest", 2,
       "I ran 1235 miles and collected 56 coins in the Time Mode of Hopping Velra, got a 3-star rating. My nickname "
       "is:. It's really a exciting game mode, you should never miss it."},
      {"IPATest", 3,
       "I ran 1235 miles and collected 56 coins in the Rushing Mode of Hopping Velra, got a 4-star rating. My "
       "nickname is:. It's really a exciting game mode, you should never miss it."},
      {"HoppingVelraCN", 1, "我在《薇拉快跳》里跑了 1235 米，收集了 56 个银币。这真的是好玩的游戏，一起来玩吧！" + link},
      {"HoppingVelraCN", 2,
       "我在《薇拉快跳》的“时间模式”里跑了 1235 米，收集了 56 个银币，得到 3 星级的评价。这真的是很棒很刺激的玩法，"
       "一起来玩吧！我的昵称是：" +
           link},
      {"HoppingVelraCN", 3,
       "我在《薇拉快跳》的“冲击模式”里跑了 1235 米，收集了 56 个银币，得到 4 星级的评价。这真的是很棒很刺激的玩法，"
       "一起来玩吧！我的昵称是：" +
           link},
      {"HoppingVelraEN", 1, ""},
  };
  // The empty alias is why the expected texts have nothing after "My nickname is:"; a real name
  // would appear there.
  EXPECT_EQ(services::PlayerAlias(), "") << "no game service on the desktop";
  a->mileage = 1234.2;
  a->curScore = 56;
  a->timeModeRate = 3;
  a->timeModeExRate = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bundle << " " << c.mode);
    Config.AppBundleID = c.bundle;
    g_gameScene->gameMode = c.mode;
    EXPECT_EQ(ScoreShareText(), c.text);
  }
}

// Six services with two diamonds each make the 12 expected below. A repeated answer and an unknown
// name must then add nothing.
TEST_F(Settlement, TheFirstShareToEachServicePaysTwoDiamondsOnce) {
  Config.AgentPathIndex = 1;
  DieAndOpenResult();
  Reveal(90);
  const int diamonds = g_playinfo->diamondNumber;
  TapElement("b_ach_share", kDt);
  ASSERT_EQ(services::ShareRequests().size(), 1u);
  EXPECT_EQ(services::ShareRequests().back().text, ScoreShareText());
  EXPECT_EQ(runtest::StatCount("ShareScoreCount", ""), 1);
  // The platform answers by name, as both backends do.
  const auto answer = [](const char* target) {
    EXPECT_TRUE(engine::InvokeCallback("OnShareSucceed", nlohmann::json::array({target})));
  };
  for (const char* t : {"sina", "tencent", "renren", "twitter", "facebook", "wechat"}) answer(t);
  EXPECT_EQ(g_playinfo->diamondNumber, diamonds + 12);
  EXPECT_FALSE(g_playinfo->bFirstShareWeChat);
  answer("sina");
  answer("myspace");
  EXPECT_EQ(g_playinfo->diamondNumber, diamonds + 12);
}

// g_bShareScore marks the pending share as the score's, and it stays set after the score share
// when no answer comes. The later snapshot share has to clear it, or the answer would pay for the
// wrong picture.
TEST_F(Settlement, ASwanFlightSnapshotAfterAScoreShareEarnsNothing) {
  Config.AgentPathIndex = 1;
  DieAndOpenResult();
  TestUIOnRelease("b_ach_share", true);
  ASSERT_TRUE(g_bShareScore);
  Again();
  // The snapshot's share, from the swan flight.
  ASSERT_TRUE(a->SendCommand("BirdFly"));
  StartFlash();
  Frames(60, kDt);
  // The score's request and the snapshot's make two. Without the second one the answer below would
  // still belong to the score.
  ASSERT_EQ(services::ShareRequests().size(), 2u);
  const int diamonds = g_playinfo->diamondNumber;
  engine::InvokeCallback("OnShareSucceed", nlohmann::json::array({"sina"}));
  EXPECT_EQ(g_playinfo->diamondNumber, diamonds);
  // The flag has to survive as well, so that a later score share can still earn the reward.
  EXPECT_TRUE(g_playinfo->bFirstShareSina);
}

TEST_F(Settlement, APhotoSharedAfterAScoreShareEarnsNothing) {
  Config.AgentPathIndex = 1;  // a channel that shows the share button
  DieAndOpenResult();
  TestUIOnRelease("b_ach_share", true);
  ASSERT_TRUE(g_bShareScore);
  TestUIOnRelease("b_ach_mainmenu", true);
  Frames(90, kDt);
  ASSERT_TRUE(UIManager.MainUI.IsShown());
  TestUIOnRelease("b_camera", true);
  ASSERT_TRUE(UIManager.PhotoShopUI.IsShown());
  engine::ui::CallHandler("PhotoShopListItemSelect", "li_rahmen4", true);
  engine::ui::CallHandler("PhotoShopUIOnRelease", "b_camera", true);
  // The wait ends as soon as the flash is over. The limit of 200 frames keeps a flash that never
  // ends from hanging the test, and the check after it reports that case.
  for (int i = 0; i < 200 && UIManager.bIsSnapshotShining; ++i) Frames(1, kDt);
  ASSERT_TRUE(UIManager.PreviewUI.IsShown());
  const std::size_t shares = services::ShareRequests().size();
  engine::ui::CallHandler("PreviewUIOnRelease", "b_share", true);
  Frames(3, kDt);
  ASSERT_EQ(services::ShareRequests().size(), shares + 1);
  EXPECT_FALSE(g_bShareScore) << "the photo's share is not the score's";
  const int diamonds = g_playinfo->diamondNumber;
  engine::InvokeCallback("OnShareSucceed", nlohmann::json::array({"sina"}));
  EXPECT_EQ(g_playinfo->diamondNumber, diamonds);
}

TEST_F(Settlement, TheLobbyKeyQShowsTheScreenWithoutPayingSendingOrSaving) {
  // These coins are paid at the real opening. If the view-only opening paid too, the purse would
  // grow by them a second time.
  a->curScore = 90;
  DieAndOpenResult();
  TestUIOnRelease("b_ach_mainmenu", true);
  ASSERT_EQ(SceneState(), kScenePrepareState);
  // The three readings are taken in the lobby, after the real opening has paid, sent and saved, so
  // any change from here on comes from the key.
  const int coins = g_playinfo->coinNumber;
  const std::size_t stats = services::StatsLog().size();
  const auto saves = engine::store::SaveCount();
  engine::input::PushKey(engine::Key::Q, true);
  Frames(1, kDt);
  engine::input::PushKey(engine::Key::Q, false);
  Frames(90, kDt);
  EXPECT_TRUE(ResultShown());
  EXPECT_FALSE(UIManager.MainUI.IsShown());
  EXPECT_EQ(g_playinfo->coinNumber, coins);
  EXPECT_EQ(services::StatsLog().size(), stats);
  EXPECT_EQ(engine::store::SaveCount(), saves);
  // A second press closes the screen and brings the menu back, so the key works as a toggle. Each
  // press is released after one frame, so the second counts as a new one.
  engine::input::PushKey(engine::Key::Q, true);
  Frames(1, kDt);
  engine::input::PushKey(engine::Key::Q, false);
  Frames(1, kDt);
  EXPECT_FALSE(ResultShown());
  EXPECT_TRUE(UIManager.MainUI.IsShown());
}

}  // namespace
