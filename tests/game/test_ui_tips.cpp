// Messages over a run: the banners that queue and pass one at a time, the
// tutorial's tips with their places and hands, and the first-sight tips
// that pause the run until a touch.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <functional>
#include <string>
#include <utility>

#include "test_run_fixture.h"
#include "ui/UIManager.h"

namespace {

using engine::UIRef;
using engine::Vec2;
using runtest::kDt;

int SoundCount(const std::string& sound) {
  int n = 0;
  for (const auto& s : engine::audio::SoundLog()) n += s == "Resources/Sounds/" + sound;
  return n;
}

class HudTips : public runtest::RunTest {
 protected:
  void SetUp() override {
    runtest::RunTest::SetUp();
    g_playinfo->StarTipsFlag = false;
    g_playinfo->ItemTipsFlag.assign(6, true);
    g_playinfo->ObstacleTipsFlag.assign(5, true);
    // The tips fade with the tutorial's one-second fade, made at the first
    // lobby entry.
    if (!UIManager.Effect(UI_FADE_EFFECT)) UIManager.MakeEffect<FadeEffect>(UI_FADE_EFFECT)->Init(1);
  }
  UIRef El(const char* name) const { return UIManager.InGameUI.Find(name); }
  UIRef Parking() const { return UIManager.InGame_AchievementRoot; }
  FadeEffect* Fade() const { return UIManager.EffectAs<FadeEffect>(UI_FADE_EFFECT); }
  void Banners(int frames, double real = 1.0 / 64) {
    for (int i = 0; i < frames; ++i) {
      g_ActualDeltaTime = real;
      UIManager.TickAchieveBanners();
    }
  }
  void TouchDown() {
    Touch(engine::TouchPhase::Pressed, Width() * 0.25);
    Step(1);
    Touch(engine::TouchPhase::Released, Width() * 0.25);
  }
};

// ---------------------------------------------------------------- banners

TEST_F(HudTips, TwoAchievementsInOneFramePassOneAfterTheOther) {
  StartRun(1);
  UIRef first = El("s_flayinpannel_001");   // RunLv1
  UIRef second = El("s_flayinpannel_006");  // FlyLv1
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first.Parent(), Parking());
  UIManager.AddAchievementBanner("RunLv1");
  UIManager.AddAchievementBanner("FlyLv1");
  ASSERT_EQ(UIManager.achieveBanners.size(), 2u);
  const Vec2 start((960 + first.Size().x) * Config.InGameTipsX, first.Size().y - 55);
  EXPECT_EQ(first.Offset(), start);
  EXPECT_EQ(first.Parent(), UIManager.InGameUI);
  EXPECT_TRUE(first.IsVisible());
  const int sound = SoundCount(Config.GetAchievement);
  // In: a step each time the step clock reaches 0.0166 s (every second
  // frame at 1/64 s), for 0.18 s.
  Banners(12);
  EXPECT_EQ(achieveBannersFlyState, 1);
  EXPECT_EQ(first.Offset().x, start.x - 6 * 3000.0 / 32);
  EXPECT_EQ(SoundCount(Config.GetAchievement), sound + 1);
  // Hold 3 s.
  Banners(191);
  EXPECT_EQ(achieveBannersFlyState, 1);
  Banners(1);
  EXPECT_EQ(achieveBannersFlyState, 2);
  // Out for 0.23 s, then parked; the second waited all along where it was put.
  EXPECT_EQ(second.Offset(), start);
  Banners(14);
  EXPECT_EQ(UIManager.achieveBanners.size(), 2u);
  Banners(1);
  ASSERT_EQ(UIManager.achieveBanners.size(), 1u);
  EXPECT_EQ(first.Offset().x, start.x - 6 * 3000.0 / 32 + 7 * 3000.0 / 32);
  EXPECT_EQ(first.Parent(), Parking());
  EXPECT_FALSE(first.IsVisible());
  EXPECT_EQ(achieveBannersFlyState, 0);
  // The second comes in with its own sound.
  Banners(1);
  EXPECT_EQ(SoundCount(Config.GetAchievement), sound + 2);
  Banners(1);
  EXPECT_LT(second.Offset().x, start.x);
}

TEST_F(HudTips, BannersPassOnRealTimeWhileTheGameIsPaused) {
  StartRun(1);
  UIManager.ShowSpeedUp();
  UIRef banner = El("s_flayinpannel_speed");
  ASSERT_EQ(UIManager.achieveBanners.size(), 1u);
  g_gameScene->Pause();
  const double x = banner.Offset().x;
  Step(4);
  EXPECT_LT(banner.Offset().x, x);
}

TEST_F(HudTips, ARunStartParksEveryQueuedBannerAndTheNextStartsFromTheTop) {
  StartRun(1);
  for (const char* name : {"RunLv1", "FlyLv1", "CoinLv2"}) UIManager.AddAchievementBanner(name);
  UIManager.AddAchievementBanner("RecordMileage");  // no row: nothing
  ASSERT_EQ(UIManager.achieveBanners.size(), 3u);
  Banners(30);
  ASSERT_EQ(achieveBannersFlyState, 1);
  UIManager.ResetInGameUI();
  EXPECT_TRUE(UIManager.achieveBanners.empty());
  for (const char* name : {"s_flayinpannel_001", "s_flayinpannel_006", "s_flayinpannel_011"})
    EXPECT_EQ(El(name).Parent(), Parking()) << name;
  EXPECT_EQ(achieveBannersFlyState, 0);
  EXPECT_EQ(achieveBannersFlyTime, 0);
  EXPECT_EQ(achieveBannersFlyState1Time, 0);
  EXPECT_TRUE(bFirstPlayEffect);
  // Queued again: placed anew, with its sound.
  const int sound = SoundCount(Config.GetAchievement);
  UIManager.ShowSpeedUp();
  UIRef speed = El("s_flayinpannel_speed");
  EXPECT_EQ(speed.Offset(), Vec2((960 + speed.Size().x) * 0.44, speed.Size().y - 55));
  Banners(1);
  EXPECT_EQ(SoundCount(Config.GetAchievement), sound + 1);
}

// A banner that holds on screen while the first free rabbit is offered
// covers neither the rabbit's tip nor the revive buttons under it, nor the
// HUD's panels and time displays.
TEST_F(HudTips, AHeldBannerLeavesTheRabbitTipTheReviveButtonsAndThePanelsClear) {
  StartRun(1);
  auto overlaps = [](UIRef a, UIRef b) {
    const Vec2 p = a.TopLeft(), q = b.TopLeft(), s = a.Size(), t = b.Size();
    return p.x < q.x + t.x && q.x < p.x + s.x && p.y < q.y + t.y && q.y < p.y + s.y;
  };
  UIManager.SetTipsPause(Vec2(0, 0), 11);
  const std::pair<const char*, std::function<void()>> banners[] = {
      {"s_flayinpannel_030", [] { UIManager.AddAchievementBanner("UseReliveItem"); }},
      {"s_flayinpannel_speed", [] { UIManager.ShowSpeedUp(); }}};
  for (const auto& [banner, queue] : banners) {
    queue();
    ASSERT_EQ(UIManager.achieveBanners.size(), 1u);
    ASSERT_EQ(UIManager.achieveBanners.front(), El(banner));
    Banners(12);
    ASSERT_EQ(achieveBannersFlyState, 1) << banner;
    for (const char* other : {"s_tutor_item10", "b_saveme_free", "b_saveme", "b_saveme_no", "s_dis_panel",
                              "s_purse_panel", "s_timecount_cat", "s_time_dim", "b_jump", "b_action", "b_plause"})
      EXPECT_FALSE(overlaps(El(banner), El(other))) << banner << " over " << other;
    UIManager.ResetTips();
  }
}

// ---------------------------------------------------------------- tutorial tips

TEST_F(HudTips, TutorialTipsStandAboveTheMiddleWithTheirHands) {
  StartRun(1);
  HLEffect* hand = UIManager.MakeEffect<HLEffect>(UI_LEFT_HAND_EFFECT);
  hand->Init(UIManager.InGameUI, "s_tutorial_arrow2", 0.6, 0.6, 0.1, true);
  UIManager.ShowTutorialTips(8, true, true);
  EXPECT_FALSE(UIManager.TutorialTipsUI) << "no stage 8";
  UIRef tip = El("s_tutorial_jump");
  const Vec2 size = tip.Size(), centre = tip.Centre();
  UIManager.ShowTutorialTips(1, true, true);
  EXPECT_EQ(UIManager.TutorialTipsUI, tip);
  EXPECT_EQ(tip.Offset(), Vec2((960 - size.x - centre.x) * 0.5, -(640 + centre.y) * 0.1 * Config.InGameTipsY));
  EXPECT_EQ(tip.Parent(), UIManager.InGameUI);
  EXPECT_TRUE(tip.IsVisible());
  EXPECT_EQ(tip.Alpha(), 0) << "fading in";
  EXPECT_TRUE(hand->IsPlay());
  Step(16);
  EXPECT_GT(tip.Alpha(), 0.4);
  // Placed again from where the layout puts it, not from where it stands.
  const Vec2 placed = tip.Offset();
  UIManager.ShowTutorialTips(1, true, true);
  EXPECT_EQ(tip.Offset(), placed);
  // Hidden without fade: parked and forgotten, and the hands stop.
  UIManager.ShowTutorialTips(1, false, false);
  EXPECT_EQ(tip.Parent(), Parking());
  EXPECT_FALSE(UIManager.TutorialTipsUI);
  EXPECT_FALSE(hand->IsPlay());
  EXPECT_FALSE(El("s_tutorial_arrow2").IsShown());
}

TEST_F(HudTips, PreTipsOfTheFlightAndTheDashPointAtThePowerBar) {
  StartRun(1);
  UIManager.ShowTutorialPreTips(1, 2, true, true);
  EXPECT_FALSE(UIManager.TutorialPreTipsUI) << "each stage has one pre-tip";
  UIManager.ShowTutorialPreTips(1, 1, true, true);
  EXPECT_EQ(UIManager.TutorialPreTipsUI, El("s_tutorial_01"));
  EXPECT_FALSE(El("s_tutorial_arrow3").IsShown());
  UIManager.ShowTutorialPreTips(3, 1, true, true);
  EXPECT_EQ(UIManager.TutorialPreTipsUI, El("s_tutorial_04"));
  EXPECT_TRUE(El("s_tutorial_arrow3").IsShown());
  // Faded out: hidden at the fade's end; the arrow at once.
  UIManager.ShowTutorialPreTips(3, 1, false, true);
  EXPECT_FALSE(El("s_tutorial_arrow3").IsShown());
  Step(34);
  EXPECT_FALSE(El("s_tutorial_04").IsShown());
  UIManager.ShowPreTutorialHint(true, false);
  EXPECT_EQ(UIManager.preTeachingTip, El("s_tutorial_award"));
  EXPECT_TRUE(El("s_tutorial_award").IsVisible());
  UIManager.ShowPreTutorialHint(false, false);
  EXPECT_FALSE(UIManager.preTeachingTip);
  EXPECT_FALSE(El("s_tutorial_award").IsVisible());
}

// ---------------------------------------------------------------- pause tips

TEST_F(HudTips, AFirstSightTipHoldsTheRunUntilATouchAfterASecond) {
  StartRun(1);
  const double x = a->xPos;
  UIManager.SetTipsPause(Vec2(0, 0), 3);
  UIRef tip = El("s_tutor_item3");
  EXPECT_EQ(UIManager.pauseTipUI, tip);
  EXPECT_TRUE(UIManager.isTipPause);
  EXPECT_TRUE(tip.IsVisible());
  EXPECT_EQ(tip.Alpha(), 0);
  Step(1);  // the scene pauses on its next tick
  ASSERT_TRUE(g_gameScene->IsGamePause());
  Step(15);
  EXPECT_GT(tip.Alpha(), 0.4);
  // A touch at half a second does not end it.
  TouchDown();
  Step(1);
  EXPECT_TRUE(g_gameScene->IsGamePause());
  EXPECT_FALSE(UIManager.CanDetachTipsPause());
  Step(20);
  EXPECT_TRUE(UIManager.CanDetachTipsPause());
  EXPECT_NEAR(a->xPos, x, 0.5);
  // One after the second does, and is no jump.
  TouchDown();
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_FALSE(UIManager.isTipPause);
  EXPECT_EQ(UIManager.tipTimer, 0);
  EXPECT_FALSE(UIManager.pauseTipUI);
  EXPECT_EQ(State(), kActorRunningState);
  Step(34);
  EXPECT_FALSE(tip.IsShown()) << "faded out";
  EXPECT_GT(a->xPos, x + 0.5);
  // Paused and continued later, it does not come back.
  UIManager.ShowInGameUI(false);
  UIManager.ShowInGameUI(true);
  Step(1);
  EXPECT_FALSE(tip.IsVisible());
}

TEST_F(HudTips, ASecondTipTakesOverTheFirstAndThePauseAndItsClockGoOn) {
  StartRun(1);
  UIManager.SetTipsPause(Vec2(0, 0), 7);
  Step(20);
  const double clock = UIManager.tipTimer;
  ASSERT_GT(clock, 0);
  UIManager.SetTipsPause(Vec2(0, 0), 13);
  EXPECT_FALSE(El("s_tutor_item9").IsShown()) << "hidden at once";
  EXPECT_EQ(UIManager.pauseTipUI, El("s_tutor_star"));
  EXPECT_EQ(UIManager.tipTimer, clock);
  Step(4);
  EXPECT_TRUE(g_gameScene->IsGamePause());
  EXPECT_EQ(UIManager.tipTimer, clock + 4 * kDt);
  EXPECT_TRUE(El("s_tutor_star").IsVisible());
  // Kind 12 pauses without a tip.
  UIManager.DetachTipsPause();
  Step(40);
  UIManager.SetTipsPause(Vec2(0, 0), 12);
  EXPECT_FALSE(UIManager.pauseTipUI);
  Step(1);
  EXPECT_TRUE(g_gameScene->IsGamePause());
}

TEST_F(HudTips, ATipWhoseFadeOutIsCutShortByANewTipDoesNotStayOnScreen) {
  StartRun(1);
  UIManager.SetTipsPause(Vec2(0, 0), 1);
  Step(40);
  UIRef old = El("s_tutor_item1");
  UIManager.DetachTipsPause();
  Step(16);  // half way out
  ASSERT_TRUE(old.IsShown());
  ASSERT_GT(old.Alpha(), 0);
  UIManager.SetTipsPause(Vec2(0, 0), 13);
  EXPECT_FALSE(old.IsShown());
  Step(80);
  EXPECT_FALSE(old.IsVisible());
  EXPECT_TRUE(El("s_tutor_star").IsVisible());
  // The same with a tutorial tip fading out when a first-sight tip comes.
  UIManager.DetachTipsPause();
  Step(40);
  UIManager.ShowTutorialTips(7, true, true);
  Step(40);
  UIManager.ShowTutorialTips(7, false, true);
  Step(8);
  UIManager.SetTipsPause(Vec2(0, 0), 2);
  EXPECT_FALSE(El("s_tutorial_2jump").IsShown());
  EXPECT_TRUE(El("s_tutor_item2").IsVisible());
}

TEST_F(HudTips, APauseTipFollowsTheDisplayAndARunStartPutsItAway) {
  StartRun(1);
  UIManager.SetTipsPause(Vec2(0, 0), 5);
  Step(40);
  UIRef tip = El("s_tutor_item5");
  UIManager.ShowInGameUI(false);
  EXPECT_FALSE(tip.IsShown());
  UIManager.ShowInGameUI(true);
  EXPECT_TRUE(tip.IsShown());
  EXPECT_EQ(UIManager.pauseTipUI, tip);
  UIManager.ResetInGameUI();
  EXPECT_FALSE(tip.IsShown());
  EXPECT_FALSE(UIManager.pauseTipUI);
}

TEST_F(HudTips, WithoutTheFadeEffectATipPausesAndShowsNothing) {
  StartRun(1);
  UIManager.UIEffectList[UI_FADE_EFFECT].reset();
  UIManager.SetTipsPause(Vec2(0, 0), 4);
  EXPECT_TRUE(UIManager.isTipPause);
  EXPECT_FALSE(El("s_tutor_item4").IsVisible()) << "the layout keeps it hidden until a fade shows it";
  Step(1);
  EXPECT_TRUE(g_gameScene->IsGamePause());
}

}  // namespace
