// Three meters of the in-run display: the power bar with its low-power and
// speed-up blinks, the count-down of the time and rush modes with the
// time-up banner, and the rush mode's speed-level panel.
#include <algorithm>
#include <cmath>
#include <string>

#include "loop/Common.h"
#include "loop/GameScene.h"
#include "runner/Actor.h"
#include "ui/UIManager.h"

// The blink state is global and shared: BeginPowerSlotUIEffect sets it, TickPowerSlot advances it,
// EndPowerSlotUIEffect parks it. EnergyWarning tells which of the two blinks runs and counts only
// while IsEnergyEffectEnable is true.
bool IsEnergyEffectEnable = false;
bool EnergyWarning = false;
double EnergyAlphaTickTime = 1;
double EnergyAlpha = 1;
bool HasShowTimeOut = false;
UIRef TimeOutUI;

namespace {

Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }

// Parked value of EnergyAlphaTickTime. A running blink keeps that timer between -0.5 and 0.5, so 1
// cannot be mistaken for a phase.
constexpr double kBlinkIdle = 1;

// A glow between 0.2 and 1.0, about 1.3 times a second.
double Glow(double timer) { return (std::sin(8 * timer) + 1) * 0.4 + 0.2; }

}  // namespace

// ---------------------------------------------------------------- power bar

void UIManagerRecord::BeginPowerSlotUIEffect(bool warning) {
  // Asking again for the blink that already runs changes nothing, so repeated calls do not restart
  // its phase.
  if (IsEnergyEffectEnable && EnergyWarning == warning) return;
  // The speed-up blink wins over the warning.
  if (IsEnergyEffectEnable && !EnergyWarning && warning) return;
  IsEnergyEffectEnable = true;
  // Only a parked timer is put at the start; a warning that turns into the speed-up blink keeps
  // its phase.
  if (EnergyAlphaTickTime == kBlinkIdle) {
    EnergyAlpha = 1;
    EnergyAlphaTickTime = -0.5;
  }
  EnergyWarning = warning;
}

// Stops only the blink of the given kind: ending the warning while the speed-up blink runs has no
// effect. Both alpha and colour are restored, since one blink changes the bar's alpha and the
// other its colour.
void UIManagerRecord::EndPowerSlotUIEffect(bool warning) {
  if (!IsEnergyEffectEnable || EnergyWarning != warning) return;
  PowerProgressUI.SetAlpha(1, false);
  PowerProgressUI.SetColor(engine::Color(1, 1, 1, 1), false);
  EnergyHLUI.SetAlpha(0);
  EnergyAlphaTickTime = kBlinkIdle;
  IsEnergyEffectEnable = false;
}

void UIManagerRecord::TickPowerSlot() {
  if (IsEnergyEffectEnable) {
    // The timer runs from -0.5 to 0.5 in one second, so the alpha goes from 1 down to 0 and back
    // to 1; at -0.25 it is 0.5.
    EnergyAlpha = std::fabs(2 * EnergyAlphaTickTime);
    EnergyAlphaTickTime += g_deltaTime;
    if (EnergyAlphaTickTime > 0.5) EnergyAlphaTickTime = -0.5;
    if (EnergyWarning) {
      PowerProgressUI.SetAlpha(EnergyAlpha, false);
      EnergyHLUI.SetColor(engine::Color(1, 1, 1, EnergyAlpha));
    } else {
      PowerProgressUI.SetColor(engine::Color(0, 1, 1, 1), false);
      EnergyHLUI.SetColor(engine::Color(0, 1, 0, EnergyAlpha));
    }
  }
  if (const Actor* a = Runner()) PowerProgressUI.SetProgress(a->GetPower() * 0.01);
}

// ---------------------------------------------------------------- count-down

void UIManagerRecord::EnableTimeMode(bool show) {
  InGameUI.Find("s_timecount_cat").Show(show);
  InGameUI.Find("s_time_dim").Show(false);
}

void UIManagerRecord::EnableTimeModeEx(bool show) {
  InGameUI.Find("s_timecount_cat").Show(show);
  InGameUI.Find("s_time_dim").Show(show);
}

// Clears the flag that lets OnTimeOut run just once, so it has to be called before each new timed
// run.
void UIManagerRecord::InitTimeModeUI() {
  HasShowTimeOut = false;
  InGameUI.Find("s_timecount_catred").Show(false);
  InGameUI.Find("s_timecount_eff").Show(false);
}

void UIManagerRecord::InitTimeModeExUI() {
  InitTimeModeUI();
  for (int i = 1; i <= 5; ++i) SpeedupLevelUI[i].Show(false);
}

void UIManagerRecord::SetTimeModeUI(int secondsLeft) {
  // The number is drawn centred on its place (the layout aligns it).
  InGameUI.Find("n_run_timecount").SetNumber(secondsLeft);
  HLEffect* warning = EffectAs<HLEffect>(UI_TIME_MODE_HL_EFFECT);
  // The red pulse starts at exactly 10, goes on untouched below that, and stops when added time
  // lifts the count above 10.
  if (secondsLeft == 10) {
    if (!warning) {
      warning = MakeEffect<HLEffect>(UI_TIME_MODE_HL_EFFECT);
      warning->Init(InGameUI, "s_timecount_catred", 0.1, 0.9, 0.3, true);
    }
    warning->ShowUI(true);
  } else if (secondsLeft > 10 && warning) {
    warning->Reset();
  }
  if (secondsLeft >= 0 && secondsLeft <= 10) PlaySoundEffect(Config.TimeOutCountdownEffect);
}

void UIManagerRecord::PlayAddTimeUIEffect() {
  HLEffect* e = EffectAs<HLEffect>(UI_ADD_TIME_HL_EFFECT);
  if (!e) {
    e = MakeEffect<HLEffect>(UI_ADD_TIME_HL_EFFECT);
    e->Init(InGameUI, "s_timecount_eff", 0.3, 1.5, 0.3, false);
  }
  e->ShowUI(true);
}

void UIManagerRecord::OnTimeOut() {
  // Later calls in the same run stop here, so the banner, the pause and the sound come once.
  if (HasShowTimeOut) return;
  HasShowTimeOut = true;
  if (!TimeOutUI) TimeOutUI = LoadUIResource("ui_tm_timeout.vui");
  TimeOutUI.Show(true);
  // It slides on real time, so it comes in although the game is paused.
  PlayHoriMoveUIEffect(TimeOutUI, 1, 960, UI_HORI_MOVE_EFFECT, 0);
  ShowInGameUI(false);
  if (Actor* a = Runner()) a->moveSpeed = 0;
  if (g_gameScene) g_gameScene->Pause();
  PlaySoundEffect(Config.TimeOutEffect);
}

void UIManagerRecord::FinishTimeMode() {
  // Undoes the pause made by OnTimeOut before the runner is told to die of the time-out.
  if (g_gameScene) g_gameScene->Resume();
  TimeOutUI.Show(false);
  if (Actor* a = Runner()) a->TimeoutDead();
}

// ---------------------------------------------------------------- rush speed levels

void UIManagerRecord::BeginShineSpeedLabel(bool light) {
  bShineSpeedupLabel = true;
  bShineSpeedupLight = light;
  speedupLabelUIShineTimer = 0;
  speedupTimeUIShineTimer = 0;
}

void UIManagerRecord::TickTimeModeEx() {
  if (!g_gameScene || g_gameScene->gameMode != 3) return;
  const Actor* a = Runner();
  if (!a) return;
  const UIRef panel = InGameUI.Find("s_time_dim");
  const int level = a->speedUpLevel;
  // Levels 0 and 1 have no panel. The warning timer is cleared so that the next glow starts from
  // its beginning.
  if (level < 2) {
    // The labels are left as they are.
    panel.Show(false);
    speedupTimeUIShineTimer = 0;
    return;
  }
  const UIRef light = InGameUI.Find("s_cover_speed_light(10)");
  // 1.
  panel.Show(true);
  for (int i = 1; i <= 5; ++i) SpeedupLevelUI[i].Show(false);
  light.Show(false);
  InGameUI.Find("s_cover_speed_lightmax(11)").Show(false);
  // Levels above 5 share the last label: level 7 shows entry 5.
  const UIRef label = SpeedupLevelUI[std::min(level, 5)];
  label.Show(true);
  // 2.
  const double p = a->GetSpeedupTimeProgress();
  SpeedupTimeUI.SetProgress(p);
  speedupTimeUIShineTimer += g_deltaTime;
  SpeedupTimeUI.SetAlpha(p < Config.timeModeEx.SpeedupTimeWarningThreshold ? Glow(speedupTimeUIShineTimer) : 1, false);
  // 3.
  if (bShineSpeedupLabel) {
    speedupLabelUIShineTimer += g_ActualDeltaTime;
    if (speedupLabelUIShineTimer <= speedupLabelUIShineTime) {
      // The scale starts near 0.5 and reaches 1 after 0.1 seconds. The label stops there, while
      // the light keeps growing past it.
      const double s = speedupLabelUIShineTimer * 5 + 0.5;
      label.SetScale(std::min(s, 1.0));
      if (bShineSpeedupLight) {
        light.Show(true);
        light.SetScale(s);
        light.SetAlpha(std::max(0.3, 1 - s / 0.75));
        SpeedupTimeUI.SetScale(std::min(s, 1.0));
      }
    } else {
      // The last step may have left the light larger than normal, so every scale is set back to 1
      // when the shine ends.
      bShineSpeedupLabel = false;
      bShineSpeedupLight = false;
      speedupLabelUIShineTimer = 0;
      light.Show(false);
      label.SetScale(1);
      light.SetScale(1);
      SpeedupTimeUI.SetScale(1);
    }
  }
  // 4.
  if (level >= 5) {
    // This comes after the shine, so at level 5 and above its alpha and scale replace those set
    // there. The scale swings between 0.4 and 1.2.
    light.Show(true);
    speedupMaxUIShineTimer += g_ActualDeltaTime;
    const double glow = Glow(speedupMaxUIShineTimer);
    light.SetAlpha(glow);
    light.SetScale(glow + 0.2);
  } else {
    speedupMaxUIShineTimer = 0;
  }
}
