// The in-run meters: the power bar and its two blinks, the count-down of the
// timed modes to the time-up and the finish, and the rush mode's level panel.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <cmath>
#include <string>

#include "test_run_fixture.h"
#include "ui/UIManager.h"

namespace {

using engine::Color;
using engine::UIRef;
using runtest::kDt;
using runtest::SoundCount;

class HudMeters : public runtest::RunTest {
 protected:
  void SetUp() override {
    runtest::RunTest::SetUp();
    g_playinfo->StarTipsFlag = false;
    g_playinfo->ItemTipsFlag.assign(6, true);
    g_playinfo->ObstacleTipsFlag.assign(5, true);
  }
  UIRef El(const char* name) const { return UIManager.InGameUI.Find(name); }
  UIRef Bar() const { return UIManager.PowerProgressUI; }
  UIRef Light() const { return UIManager.EnergyHLUI; }
  // One meter step with a chosen game and real time.
  void Tick(double game, double real) {
    g_deltaTime = game;
    g_ActualDeltaTime = real;
    UIManager.TickPowerSlot();
    UIManager.TickTimeModeEx();
  }
};

// ---------------------------------------------------------------- power bar

TEST_F(HudMeters, TheWarningBlinksTheBarOnceASecondOfGameTime) {
  StartRun(1);
  UIManager.BeginPowerSlotUIEffect(true);
  ASSERT_TRUE(IsEnergyEffectEnable);
  EXPECT_EQ(EnergyAlphaTickTime, -0.5);
  // |2 x clock| before the clock grows; past 0.5 it goes back to -0.5.
  const double alphas[] = {1, 0.75, 0.5, 0.25, 0, 0.25, 0.5, 0.75, 1, 1, 0.75};
  a->power = 20;
  for (double alpha : alphas) {
    Tick(0.125, 0.125);
    EXPECT_EQ(EnergyAlpha, alpha);
    EXPECT_EQ(Bar().Alpha(), alpha);
    EXPECT_EQ(Bar().GetColor(), Color(1, 1, 1, alpha));
    EXPECT_EQ(Light().GetColor(), Color(1, 1, 1, alpha));
    EXPECT_EQ(Bar().Progress(), 0.2);
  }
  // A paused game holds it.
  Tick(0, 0.125);
  EXPECT_EQ(EnergyAlpha, 0.5);
  Tick(0, 0.125);
  EXPECT_EQ(EnergyAlpha, 0.5);
  // The bar alone: its children keep their look.
  UIManager.EndPowerSlotUIEffect(true);
  EXPECT_FALSE(IsEnergyEffectEnable);
  EXPECT_EQ(EnergyAlphaTickTime, 1);
  EXPECT_EQ(Bar().GetColor(), Color(1, 1, 1, 1));
  EXPECT_EQ(Light().Alpha(), 0);
  // Idle: the bar still shows the power.
  a->power = 64;
  Tick(0.125, 0.125);
  EXPECT_EQ(Bar().Progress(), 0.64);
  EXPECT_EQ(Bar().GetColor(), Color(1, 1, 1, 1));
}

TEST_F(HudMeters, TheSpeedUpBlinkWinsOverTheWarningAndEachEndStopsOnlyItsOwn) {
  StartRun(1);
  // A speed-up during a warning takes its colours and keeps its clock.
  UIManager.BeginPowerSlotUIEffect(true);
  Tick(0.125, 0.125);
  Tick(0.125, 0.125);
  ASSERT_EQ(EnergyAlphaTickTime, -0.25);
  UIManager.BeginPowerSlotUIEffect(false);
  EXPECT_FALSE(EnergyWarning);
  EXPECT_EQ(EnergyAlphaTickTime, -0.25);
  Tick(0.125, 0.125);
  EXPECT_EQ(Bar().GetColor(), Color(0, 1, 1, 1));
  EXPECT_EQ(Light().GetColor(), Color(0, 1, 0, 0.5));
  // A warning asked during the speed-up changes nothing, nor does its end.
  UIManager.BeginPowerSlotUIEffect(true);
  EXPECT_FALSE(EnergyWarning);
  UIManager.EndPowerSlotUIEffect(true);
  EXPECT_TRUE(IsEnergyEffectEnable);
  // The speed-up's end leaves the bar plain; a warning starts afresh at the
  // runner's next power change.
  UIManager.EndPowerSlotUIEffect(false);
  EXPECT_FALSE(IsEnergyEffectEnable);
  EXPECT_EQ(Bar().GetColor(), Color(1, 1, 1, 1));
  a->power = 20;
  a->ChangePower(-1);
  EXPECT_TRUE(IsEnergyEffectEnable);
  EXPECT_TRUE(EnergyWarning);
  EXPECT_EQ(EnergyAlphaTickTime, -0.5);
  // A run reset ends a speed-up blink.
  UIManager.BeginPowerSlotUIEffect(false);
  UIManager.ResetInGameUI();
  EXPECT_FALSE(IsEnergyEffectEnable);
}

// ---------------------------------------------------------------- count-down

TEST_F(HudMeters, TheLastTenSecondsTickAndPulseAndAddedTimeStopsThePulse) {
  StartRun(2);
  EXPECT_EQ(El("n_run_timecount").Number(), 120);
  const int ticks = SoundCount(Config.TimeOutCountdownEffect);
  UIManager.SetTimeModeUI(11);
  EXPECT_EQ(UIManager.Effect(UI_TIME_MODE_HL_EFFECT), nullptr);
  EXPECT_EQ(SoundCount(Config.TimeOutCountdownEffect), ticks);
  UIManager.SetTimeModeUI(10);
  auto* red = UIManager.EffectAs<HLEffect>(UI_TIME_MODE_HL_EFFECT);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->UI, El("s_timecount_catred"));
  EXPECT_TRUE(red->IsPlay());
  EXPECT_TRUE(red->Loop);
  EXPECT_EQ(red->TickTime, -0.1);
  EXPECT_EQ(SoundCount(Config.TimeOutCountdownEffect), ticks + 1);
  UIManager.SetTimeModeUI(9);
  UIManager.SetTimeModeUI(8);
  EXPECT_TRUE(red->IsPlay());
  EXPECT_EQ(SoundCount(Config.TimeOutCountdownEffect), ticks + 3);
  // A sandglass at 8 s: 13 shows, the pulse stops, the number flashes.
  UIManager.SetTimeModeUI(13);
  UIManager.PlayAddTimeUIEffect();
  EXPECT_EQ(El("n_run_timecount").Number(), 13);
  EXPECT_FALSE(red->IsPlay());
  EXPECT_FALSE(El("s_timecount_catred").IsShown());
  EXPECT_EQ(SoundCount(Config.TimeOutCountdownEffect), ticks + 3);
  auto* added = UIManager.EffectAs<HLEffect>(UI_ADD_TIME_HL_EFFECT);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->UI, El("s_timecount_eff"));
  EXPECT_TRUE(added->IsPlay());
  EXPECT_FALSE(added->Loop);
  // 0 still ticks; below it nothing.
  UIManager.SetTimeModeUI(0);
  UIManager.SetTimeModeUI(-1);
  EXPECT_EQ(SoundCount(Config.TimeOutCountdownEffect), ticks + 4);
}

TEST_F(HudMeters, TheCountDownRunsToTheTimeUpAndTheFinish) {
  StartRun(2);
  UIManager.EnableTimeMode(true);
  EXPECT_TRUE(El("s_timecount_cat").IsShown());
  EXPECT_FALSE(El("s_time_dim").IsShown());
  g_gameScene->countDown = 10.5;
  StepQuiet(1);
  EXPECT_EQ(El("n_run_timecount").Number(), 11);
  StepQuiet(16);
  EXPECT_EQ(El("n_run_timecount").Number(), 10);
  EXPECT_TRUE(UIManager.EffectAs<HLEffect>(UI_TIME_MODE_HL_EFFECT)->IsPlay());
  g_gameScene->countDown = 0.25;
  StepQuiet(8);
  EXPECT_EQ(El("n_run_timecount").Number(), 0);
  EXPECT_FALSE(HasShowTimeOut);
  // Down to -1: the banner slides in on real time over the paused game.
  for (int i = 0; i < 40 && !HasShowTimeOut; ++i) StepQuiet(1);
  ASSERT_TRUE(HasShowTimeOut);
  ASSERT_TRUE(TimeOutUI);
  EXPECT_EQ(engine::ui::LayoutPath(TimeOutUI), "Resources/ui_cn/ui_tm_timeout.vui");
  EXPECT_TRUE(TimeOutUI.IsShown());
  EXPECT_EQ(TimeOutUI.Offset(), engine::Vec2(-960, 0));
  EXPECT_FALSE(UIManager.InGameUI.IsShown());
  EXPECT_EQ(a->moveSpeed, 0);
  EXPECT_TRUE(g_gameScene->IsGamePause());
  EXPECT_TRUE(runtest::Played(Config.TimeOutEffect));
  Step(8);
  EXPECT_GT(TimeOutUI.Offset().x, -960) << "it moves although the game is paused";
  // A second time-up in the run is ignored.
  const int sounds = SoundCount(Config.TimeOutEffect);
  UIManager.OnTimeOut();
  EXPECT_EQ(SoundCount(Config.TimeOutEffect), sounds);
  // 1.5 s of real time after the time-up: resumed, banner gone, the time-up death.
  Step(48);
  EXPECT_FALSE(TimeOutUI.IsShown());
  EXPECT_EQ(TimeOutUI.Offset(), engine::Vec2(0, 0));
  EXPECT_EQ(State(), kActorDieState);
  EXPECT_EQ(a->dieReason, DR_TIMEOUT_DIE);
  // The next run's reset arms the time-up again and hides the warnings.
  UIManager.ResetInGameUI();
  EXPECT_FALSE(HasShowTimeOut);
  EXPECT_FALSE(El("s_timecount_catred").IsShown());
  EXPECT_FALSE(El("s_timecount_eff").IsShown());
}

TEST_F(HudMeters, TheModeSwitchesShowTheirPanels) {
  StartRun(1);
  struct Case {
    void (UIManagerRecord::*op)(bool);
    bool show, count, dim;
  };
  const Case cases[] = {{&UIManagerRecord::EnableTimeModeEx, true, true, true},
                        {&UIManagerRecord::EnableTimeMode, true, true, false},
                        {&UIManagerRecord::EnableTimeModeEx, false, false, false},
                        {&UIManagerRecord::EnableTimeMode, false, false, false}};
  for (const Case& c : cases) {
    (UIManager.*c.op)(c.show);
    EXPECT_EQ(El("s_timecount_cat").IsShown(), c.count);
    EXPECT_EQ(El("s_time_dim").IsShown(), c.dim);
  }
}

// ---------------------------------------------------------------- rush levels

TEST_F(HudMeters, ALevelRisePopsItsLabelWithTheLightAndADropWithout) {
  StartRun(3);
  UIRef dim = El("s_time_dim");
  UIRef light = El("s_cover_speed_light(10)");
  Tick(kDt, kDt);
  EXPECT_FALSE(dim.IsShown()) << "level 1";
  a->IncreaseSpeed(0, false);
  a->IncreaseSpeed(0, false);
  ASSERT_EQ(a->speedUpLevel, 3);
  ASSERT_TRUE(UIManager.bShineSpeedupLabel);
  ASSERT_TRUE(UIManager.bShineSpeedupLight);
  UIRef label = El("s_speedx2");
  // s = timer x 5 + 0.5 on real time, the label capped at 1, for 0.15 s.
  const double timers[] = {kDt, 2 * kDt, 3 * kDt, 4 * kDt};
  for (double t : timers) {
    SCOPED_TRACE(t);
    Tick(0, t - UIManager.speedupLabelUIShineTimer);
    const double s = t * 5 + 0.5;
    EXPECT_TRUE(dim.IsShown());
    EXPECT_TRUE(label.IsShown());
    EXPECT_FALSE(El("s_speedx1").IsShown());
    EXPECT_EQ(label.Scale(), std::min(s, 1.0));
    EXPECT_TRUE(light.IsShown());
    EXPECT_EQ(light.Scale(), s);
    EXPECT_EQ(light.Alpha(), std::max(0.3, 1 - s / 0.75));
    EXPECT_EQ(UIManager.SpeedupTimeUI.Scale(), std::min(s, 1.0));
  }
  Tick(0, kDt);
  EXPECT_FALSE(UIManager.bShineSpeedupLabel);
  EXPECT_FALSE(light.IsShown());
  EXPECT_EQ(label.Scale(), 1);
  EXPECT_EQ(UIManager.SpeedupTimeUI.Scale(), 1);
  // A drop pops the new label without the light.
  a->IncreaseSpeed(-1, false);
  ASSERT_EQ(a->speedUpLevel, 2);
  Tick(0, kDt);
  EXPECT_TRUE(El("s_speedx1").IsShown());
  EXPECT_FALSE(label.IsShown());
  EXPECT_EQ(El("s_speedx1").Scale(), kDt * 5 + 0.5);
  EXPECT_FALSE(light.IsShown());
  // Back at level 1 the panel goes; its labels stay as they were.
  a->speedUpLevel = 1;
  Tick(kDt, kDt);
  EXPECT_FALSE(dim.IsShown());
  EXPECT_TRUE(El("s_speedx1").IsShown());
}

TEST_F(HudMeters, TheLevelBarBlinksBelowFortyPercentAndTheTopLevelGlows) {
  StartRun(3);
  for (int i = 0; i < 4; ++i) a->IncreaseSpeed(0, false);
  ASSERT_EQ(a->speedUpLevel, 5);
  UIManager.bShineSpeedupLabel = false;
  UIRef bar = UIManager.SpeedupTimeUI;
  UIRef light = El("s_cover_speed_light(10)");
  a->speedUpTimer = 0;
  UIManager.speedupTimeUIShineTimer = 0;
  UIManager.speedupMaxUIShineTimer = 0;
  Tick(kDt, kDt);
  EXPECT_EQ(bar.Progress(), a->GetSpeedupTimeProgress());
  EXPECT_EQ(bar.Alpha(), 1);
  // The glow at the top level, on real time.
  const double glow = (std::sin(8 * kDt) + 1) * 0.4 + 0.2;
  EXPECT_TRUE(El("s_speedmax").IsShown());
  EXPECT_TRUE(light.IsShown());
  EXPECT_EQ(light.Alpha(), glow);
  EXPECT_EQ(light.Scale(), glow + 0.2);
  EXPECT_FALSE(El("s_cover_speed_lightmax(11)").IsShown());
  // Little time left at the level: the bar blinks on game time.
  a->speedUpTimer = 3.5;
  ASSERT_LT(a->GetSpeedupTimeProgress(), 0.4);
  Tick(kDt, kDt);
  EXPECT_EQ(bar.Alpha(), (std::sin(8 * 2 * kDt) + 1) * 0.4 + 0.2);
  // Below the top level the glow's clock starts again.
  a->speedUpLevel = 4;
  Tick(kDt, kDt);
  EXPECT_EQ(UIManager.speedupMaxUIShineTimer, 0);
  EXPECT_FALSE(light.IsShown());
}

TEST_F(HudMeters, OtherModesLeaveTheLevelPanelAlone) {
  StartRun(2);
  a->speedUpLevel = 4;
  El("s_time_dim").Show(false);
  Tick(kDt, kDt);
  EXPECT_FALSE(El("s_time_dim").IsShown());
}

}  // namespace
