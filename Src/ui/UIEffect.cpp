/*
 * Animates UI elements frame by frame. A Play, Show or ShowUI call arms an effect, and its Tick
 * then advances a clock and writes alpha, scale, offset, a number or a printed text. Pulses run
 * their clock from a negative fade-in time through zero to an end time, while slides gather frame
 * time and finish by distance covered. Effects that run an end callback settle their own state
 * first, so the callback can start the same effect again.
 */
#include "ui/UIEffect.h"

#include <algorithm>
#include <cmath>

#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "ui/UIManager.h"

namespace {

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double Length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Calls an end callback from a copy: the callback may restart the effect
// and replace its own callback.
template <class F, class... A>
void Call(const F& cb, A&... args) {
  F f = cb;
  if (f) f(args...);
}

// The stepped motion of the drop-in slide and the move toward a point:
// gathered real time, at least 0.01 s, taken as one step of at least the
// game step.
double SteppedMotion(double& clock) {
  // Until enough time is gathered the step is 0 and the clock is kept: with 0.004 s frames three
  // ticks add up 0.012 s, and the fourth spends it in one step.
  if (clock < 0.01) return 0;
  double s = std::max(g_deltaTime, clock);
  clock = 0;
  return s;
}

// The sideways slides step on real time alone.
double RealStep(double& clock) {
  if (clock < 0.01) return 0;
  double s = std::max(g_ActualDeltaTime, clock);
  clock = 0;
  return s;
}

}  // namespace

// ---------------------------------------------------------------- UICDEffect

void UICDEffect::Init(engine::UIRef layout, std::string_view cdName, double cdTime, std::string_view hlName,
                      double hlTime, double hlEndTime) {
  CDUI = layout.Find(cdName);
  EnableUI = layout.Find(hlName);
  CDUITime = cdTime;
  EnableTime = hlTime;
  EnableEndTime = hlEndTime;
  // The sweep stops hlTime early, so the pulse's fade-in ends just as the cool-down does: 10 s
  // with a 0.05 s fade-in sweeps for 9.95 s.
  CDTickUITime = cdTime - hlTime;
  EnableTickTime = kIdleTickTime;
}

void UICDEffect::Play() {
  // Reset zeroes the sweep clock, so it has to run before the clock is loaded below.
  Reset();
  CDUI.Show(true);
  CDTickUITime = CDUITime - EnableTime;
}

bool UICDEffect::Tick() {
  if (CDUI && CDTickUITime > 0) {
    // Runs from 0 to 1 over the sweep, taking the element from opaque black to transparent white;
    // half way it is mid grey at half alpha.
    double g = 1 - CDTickUITime / (CDUITime - EnableTime);
    CDUI.SetColor(engine::Color(g, g, g, 1 - g));
    CDTickUITime -= g_deltaTime;
    // A sweep that lands exactly on zero is over too; otherwise it would
    // never end, since the sweep runs only while the clock is above zero.
    if (CDTickUITime <= 0) {
      CDUI.Show(false);
      EnableUI.Show(true);
      // The pulse block below picks this up in the same tick, starting at alpha 0 and scale 1.
      EnableTickTime = -EnableTime;
      PlaySoundEffect(Config.CDOver);
    }
  }
  if (EnableUI && EnableTickTime <= EnableEndTime) {
    // Rises from 0 to 1 while the clock is negative, then falls back to 0 at EnableEndTime. With
    // an end time of 0.5 s, a clock of 0.25 gives 0.5 and a scale of 1.25.
    double k = EnableTickTime < 0 ? (EnableTime + EnableTickTime) / EnableTime
                                  : (EnableEndTime - EnableTickTime) / EnableEndTime;
    EnableTickTime += g_deltaTime;
    double scale = 1 + 0.5 * k;
    // Returns before the alpha and scale writes below, which would otherwise overwrite what Reset
    // has just set.
    if (EnableTickTime > EnableEndTime) {
      Reset();
      return false;
    }
    EnableUI.SetAlpha(k);
    EnableUI.SetScale(scale);
  }
  return true;
}

void UICDEffect::Reset() {
  EnableUI.Show(false);
  CDTickUITime = 0;
  EnableTickTime = kIdleTickTime;
  // The cool-down element is made transparent rather than hidden; Tick hides it when a sweep ends.
  CDUI.SetColor(engine::Color(1, 1, 1, 0));
  EnableUI.SetAlpha(0);
  EnableUI.SetScale(1);
}

// ---------------------------------------------------------------- SealEffect

void SealEffect::Init(double totalTime, double accel, double startScale) {
  TotalTime = totalTime;
  a = accel;
  ScaleRate = startScale;
  TickTime = kIdleTickTime;
}

void SealEffect::Play(engine::UIRef element) {
  UI = element;
  UI.Show(true);
  TickTime = 0;
  bPlay = true;
  // Both sums must start from zero, or a second stamp would begin already shrunk and moving.
  deltaDist = 0;
  v = 0;
}

bool SealEffect::Tick() {
  if (UI && TickTime <= TotalTime) {
    double dt = g_ActualDeltaTime;
    TickTime += dt;
    // The speed is updated before it is used. With an acceleration of 100 and a 0.1 s frame, the
    // speed becomes 10 and the shrink 1.5, so a start scale of 3 drops to 1.5.
    v += a * dt;
    deltaDist += v * dt + 0.5 * a * dt * dt;
    // Once down to its natural size the stamp rests there until TotalTime runs out.
    double scale = std::max(1.0, ScaleRate - deltaDist);
    if (TickTime > TotalTime) {
      Reset();
      bPlay = false;
      Call(cb);
      return false;
    }
    UI.SetScale(scale);
  }
  return true;
}

void SealEffect::Reset() {
  TickTime = kIdleTickTime;
  UI.SetScale(1);
}

// ---------------------------------------------------------------- HLEffect

void HLEffect::Init(engine::UIRef layout, std::string_view name, double time, double endTime, double scaleRate,
                    bool loop) {
  // With an empty name there is no element yet; Play supplies one.
  UI = name.empty() ? engine::UIRef() : layout.Find(name);
  Time = time;
  EndTime = endTime;
  ScaleRate = scaleRate;
  Loop = loop;
  TickTime = kIdleTickTime;
}

void HLEffect::ShowUI(bool show) {
  UI.Show(show);
  if (show) TickTime = -Time;
  bPlay = show;
}

void HLEffect::Play(engine::UIRef element, bool alphaFade) {
  UI = element;
  UI.Show(true);
  TickTime = -Time;
  bAlphaFade = alphaFade;
  bPlay = true;
}

bool HLEffect::Tick() {
  if (!bPlay) return true;
  // Strength of the pulse, 0 to 1 and back to 0, with the peak at clock zero, where the scale is 1
  // + ScaleRate.
  double k = TickTime < 0 ? (Time + TickTime) / Time : (EndTime - TickTime) / EndTime;
  TickTime += g_ActualDeltaTime;
  double scale = 1 + k * ScaleRate;
  if (TickTime > EndTime) {
    Reset();
    if (Loop) {
      // Reset has cleared bPlay and may have hidden the element, so a loop needs ShowUI to show
      // it, rewind the clock and set bPlay again.
      ShowUI(true);
    } else {
      bPlay = false;
      Call(cb);
      return false;
    }
  }
  if (bAlphaFade) UI.SetAlpha(Clamp01(k));
  UI.SetScale(scale);
  return true;
}

void HLEffect::Reset() {
  TickTime = kIdleTickTime;
  // Without the alpha fade the element stays visible at its natural size after the pulse.
  if (bAlphaFade) {
    UI.Show(false);
    UI.SetAlpha(0);
  }
  UI.SetScale(1);
  bPlay = false;
}

// ---------------------------------------------------------------- MovementUIEffect

void MovementUIEffect::Show(engine::UIRef layout) {
  UI = layout;
  UI.MoveTo(engine::Vec2(0, 640));
  bEnable = true;
  TickUITime = 0;
  state = 0;
  PlaySoundEffect(Config.UIMovement);
}

// Three legs: 640 units at 1500 a second to the resting place, at least 30 back out at 500, then
// home at 200. A leg change returns before the clock is fed, so the next leg's first tick does not
// move.
bool MovementUIEffect::Tick() {
  if (!bEnable) return true;
  double s = SteppedMotion(TickUITime);
  if (state == 0) {
    double d = 1500 * s;
    UI.MoveBy(engine::Vec2(0, -d));
    AccumMovement += d;
    if (AccumMovement >= 640) {
      UI.MoveTo(engine::Vec2(0, 0));
      AccumMovement = 0;
      state = 1;
      return true;
    }
  } else if (state == 1) {
    double d = 500 * s;
    UI.MoveBy(engine::Vec2(0, d));
    AccumMovement += d;
    if (AccumMovement >= 30) {
      // A step can pass 30, so the distance really covered is kept for the way back: steps of
      // 0.033 s move 16.5 each and stop at 33.
      LastAccumMovement = AccumMovement;
      AccumMovement = 0;
      state = 2;
      return true;
    }
  } else {
    double d = 200 * s;
    UI.MoveBy(engine::Vec2(0, -d));
    AccumMovement += d;
    if (AccumMovement >= LastAccumMovement) {
      // The last step may go too far, so the layout is set exactly on its resting place.
      UI.MoveTo(engine::Vec2(0, 0));
      AccumMovement = 0;
      bEnable = false;
      Call(cb);
      return false;
    }
  }
  // A long frame adds at most 0.033 s, which keeps a stall from feeding the slide one large jump.
  TickUITime += std::min(0.033, g_ActualDeltaTime);
  return true;
}

// ---------------------------------------------------------------- HoriMoveUIEff

void HoriMoveUIEff::Show(engine::UIRef layout) {
  UI = layout;
  // YOffset is read here and again at each snap to the resting place, so it must be set before
  // Show and left alone until the slide ends.
  UI.MoveTo(engine::Vec2(-960, YOffset));
  bEnable = true;
  TickUITime = 0;
  state = 0;
  PlaySoundEffect(Config.UIMovement);
}

bool HoriMoveUIEff::Tick() {
  if (!bEnable) return true;
  double s = RealStep(TickUITime);
  if (state == 0) {
    double d = 2500 * s;
    UI.MoveBy(engine::Vec2(d, 0));
    AccumMovement += d;
    if (AccumMovement >= 960) {
      UI.MoveTo(engine::Vec2(0, YOffset));
      AccumMovement = 0;
      state = 1;
      return true;
    }
  } else if (state == 1) {
    double d = 600 * s;
    UI.MoveBy(engine::Vec2(-d, 0));
    AccumMovement += d;
    if (AccumMovement >= 30) {
      // The overshoot is measured, as in MovementUIEffect: 0.02 s steps move 12 each and stop at
      // 36, which the last leg then covers.
      LastAccumMovement = AccumMovement;
      AccumMovement = 0;
      state = 2;
      return true;
    }
  } else {
    double d = 300 * s;
    UI.MoveBy(engine::Vec2(d, 0));
    AccumMovement += d;
    if (AccumMovement >= LastAccumMovement) {
      UI.MoveTo(engine::Vec2(0, YOffset));
      AccumMovement = 0;
      bEnable = false;
      Call(cb);
      return false;
    }
  }
  // The full frame time is gathered here, without the cap MovementUIEffect has.
  TickUITime += g_ActualDeltaTime;
  return true;
}

// ---------------------------------------------------------------- DrawerUIEff

void DrawerUIEff::Show(engine::UIRef element) {
  // Sets no start offset and no direction: the element slides from where it stands, by the initDir
  // and moveDistance the owner has set.
  UI = element;
  bEnable = true;
  TickUITime = 0;
  PlaySoundEffect(Config.UIMovement);
}

bool DrawerUIEff::Tick() {
  if (!bEnable) return true;
  double s = RealStep(TickUITime);
  double d = 2500 * s;
  UI.MoveBy(engine::Vec2(initDir * d, 0));
  AccumMovement += d;
  if (AccumMovement >= moveDistance) {
    bEnable = false;
    AccumMovement = 0;
    // Direction -1 ends at -moveDistance and any other value at 0, so an opening drawer has to
    // start moveDistance to the left for the slide to meet its end.
    UI.MoveTo(initDir == -1 ? engine::Vec2(-moveDistance, 0) : engine::Vec2(0, 0));
    // The finishing tick answers true like the others; bEnable is what tells an owner that the
    // drawer has arrived.
    return true;
  }
  TickUITime += g_ActualDeltaTime;
  return true;
}

// ---------------------------------------------------------------- FadeEffect

void FadeEffect::Init(double time) {
  lasttime = time;
  timer = 0;
}

void FadeEffect::AddUI(engine::UIRef element) { UI.push_back(element); }

void FadeEffect::Play(bool fadeOut, double time) {
  bfadeout = fadeOut;
  lasttime = time;
  for (auto& e : UI) {
    e.Show(true);
    // Starting transparent keeps the elements from flashing at full strength before the first
    // Tick.
    if (!fadeOut) e.SetAlpha(0);
  }
  timer = 0;
  bisplaying = true;
}

bool FadeEffect::Tick() {
  if (!UI.empty() && timer <= lasttime) {
    // Share of the time left: 0.25 s into a 1 s fade it is 0.75, used as is for a fade-out and
    // turned into 0.25 for a fade-in.
    double k = (lasttime - timer) / lasttime;
    timer += g_ActualDeltaTime;
    if (!bfadeout) k = 1 - k;
    for (auto& e : UI) e.SetAlpha(k);
  } else {
    bisplaying = false;
    // This branch runs on each tick after the end, so faded-out elements are hidden again until
    // Play or Reset.
    if (bfadeout)
      for (auto& e : UI) e.Show(false);
  }
  return true;
}

void FadeEffect::Reset() {
  timer = 0;
  bisplaying = false;
  for (auto& e : UI) e.SetAlpha(1);
  // The group is dropped, so elements must be added again before the next Play.
  UI.clear();
}

// ---------------------------------------------------------------- DTHLEffect

void DTHLEffect::Init(engine::UIRef layout, std::string_view name, double time, double endTime, double scaleRate1,
                      double scaleRate2, bool loop) {
  UI = name.empty() ? engine::UIRef() : layout.Find(name);
  Time = time;
  EndTime = endTime;
  ScaleRate1 = scaleRate1;
  ScaleRate2 = scaleRate2;
  Loop = loop;
  scale = 1;
  alpha = 0;
  StopTickTime = 0;
  StopStage = 0;
  TickTime = kIdleTickTime;
}

void DTHLEffect::ShowUI(bool show) {
  UI.Show(show);
  if (show) TickTime = -Time;
  bPlay = show;
}

void DTHLEffect::Play(engine::UIRef element, bool alphaFade) {
  UI = element;
  UI.Show(true);
  TickTime = -Time;
  bAlphaFade = alphaFade;
  bPlay = true;
}

bool DTHLEffect::Tick() {
  if (!UI || TickTime > EndTime) return true;
  double dt = g_ActualDeltaTime;
  // Stage 0 rises and fades in, stage 1 holds alpha, scale and clock still, and stage 2 fades out.
  if (StopStage != 1) {
    if (TickTime < 0) {
      alpha = (Time + TickTime) / Time;
      // Growth adds up frame by frame at ScaleRate1 a second, then at ScaleRate2, so it carries on
      // from the scale reached instead of following the alpha.
      scale += dt * ScaleRate1;
      double d = 1500 * dt;
      UI.MoveBy(engine::Vec2(0, d));
      AccumMovement += d;
      // At 1500 units a second the rise takes 0.128 s to reach 192; a shorter Time stops it
      // earlier, at 75 for 0.05 s.
      if (AccumMovement >= 192) {
        UI.MoveTo(engine::Vec2(0, 192));
        AccumMovement = 0;
      }
    } else {
      alpha = (EndTime - TickTime) / EndTime;
      scale += dt * ScaleRate2;
    }
    TickTime += dt;
    // The stage test lets the hold begin only once; without it each fading tick would start
    // another hold.
    if (TickTime >= 0 && StopStage == 0) StopStage = 1;
  } else {
    if (StopTickTime >= 0.5)
      StopStage = 2;
    else
      StopTickTime += dt;
  }
  if (TickTime > EndTime) {
    // Stage, scale and offset have to be back at their start before a loop plays again, or it
    // would skip the rise and the hold.
    Reset();
    if (Loop) {
      ShowUI(true);
    } else {
      bPlay = false;
      Call(cb);
      return false;
    }
  }
  if (bAlphaFade) UI.SetAlpha(Clamp01(alpha));
  UI.SetScale(scale);
  return true;
}

void DTHLEffect::Reset() {
  TickTime = kIdleTickTime;
  if (bAlphaFade) {
    UI.Show(false);
    UI.SetAlpha(0);
  }
  scale = 1;
  StopTickTime = 0;
  StopStage = 0;
  UI.SetScale(1);
  UI.MoveTo(engine::Vec2(0, 0));
}

// ---------------------------------------------------------------- MoveToUIEffect

void MoveToUIEffect::Show(engine::UIRef element, engine::Vec2 target) {
  UI = element;
  OrigPos = element.TopLeft();
  engine::Vec2 d = target - OrigPos;
  // The path is counted short by the element's diagonal. A 30 by 40 element 250 away gets a
  // Distance of 200, and Dir, divided by that, has length 1.25, so a count of 200 still moves it
  // the full 250.
  Distance = Length(d) - Length(element.Size());
  // A target within the element's own size finishes without moving.
  Dir = Distance > 0 ? d * (1 / Distance) : engine::Vec2(0, 0);
  AccumMovement = 0;
  bEnable = true;
  TickUITime = 0;
  PlaySoundEffect(Config.UIMovement);
}

bool MoveToUIEffect::Tick() {
  if (!bEnable) return true;
  double s = SteppedMotion(TickUITime);
  // With no distance to cover the step is 0, and the test below ends the effect on this tick.
  double step = Distance > 0 ? 400 * s : 0;
  UI.MoveBy(Dir * step);
  AccumMovement += step;
  if (AccumMovement >= Distance) {
    // The element is back at offset 0 before the callback runs, and the callback receives this
    // effect by reference.
    UI.MoveTo(engine::Vec2(0, 0));
    bEnable = false;
    Call(cb, *this);
    return false;
  }
  TickUITime += std::min(0.033, g_ActualDeltaTime);
  return true;
}

// Stops the move and puts the element back without running the callback.
void MoveToUIEffect::Reset() {
  TickUITime = 0;
  AccumMovement = 0;
  UI.MoveTo(engine::Vec2(0, 0));
  bEnable = false;
}

// ---------------------------------------------------------------- TextMoveToUIEffect

void TextMoveToUIEffect::Play(std::string_view t, double sz, engine::Color c, engine::Vec2 f, engine::Vec2 dest,
                              double sp) {
  // Copied, since the text is printed again on later ticks, when the caller's view may be gone.
  text = std::string(t);
  size = sz;
  color = c;
  from = f;
  to = dest;
  speed = sp;
  cur = from;
  Distance = Length(to - from);
  dir = Distance > 0 ? (to - from) * (1 / Distance) : engine::Vec2(0, 0);
  AccumMovement = 0;
  bEnable = true;
  TickUITime = 0;
}

bool TextMoveToUIEffect::Tick() {
  if (!bEnable) return true;
  // Uses the time gathered on the previous tick, so the first tick prints nothing unless start and
  // end coincide.
  double step = speed * TickUITime;
  if (step > 0) {
    cur = cur + dir * step;
    AccumMovement += step;
    TickUITime = 0;
    PrintTextWithDummyPos(cur, text, size, color);
  }
  if (AccumMovement >= Distance) {
    PrintTextWithDummyPos(to, text, size, color);
    bEnable = false;
    Call(cb, *this);
    return false;
  }
  TickUITime += g_ActualDeltaTime;
  return true;
}

void TextMoveToUIEffect::Reset() {
  bEnable = false;
  TickUITime = 0;
  AccumMovement = 0;
}

// ---------------------------------------------------------------- HLFadeEffect

void HLFadeEffect::Init(engine::UIRef layout, std::string_view name, double time, double scaleRate) {
  UI = name.empty() ? engine::UIRef() : layout.Find(name);
  Time = time;
  ScaleRate = scaleRate;
  TickTime = 0;
}

void HLFadeEffect::Play(engine::UIRef element, bool fadeIn) {
  UI = element;
  UI.Show(true);
  TickTime = 0;
  bFadeIn = fadeIn;
  bPlay = true;
}

void HLFadeEffect::ShowUI(bool show) {
  UI.Show(show);
  // The clock is not rewound, so showing again resumes the fade where it stopped; Play starts it
  // afresh.
  bPlay = show;
}

bool HLFadeEffect::Tick() {
  if (!UI || !bPlay) return true;
  double f = TickTime / Time;
  TickTime += g_ActualDeltaTime;
  // Growth goes the same way in both directions: half way with a ScaleRate of 1, alpha is 0.5 and
  // scale 1.5 whether fading in or out.
  double scale = 1 + f * ScaleRate;
  if (TickTime > Time) {
    Reset();
    bPlay = false;
    Call(cb);
    return false;
  }
  UI.SetAlpha(bFadeIn ? Clamp01(f) : Clamp01(1 - f));
  UI.SetScale(scale);
  return true;
}

void HLFadeEffect::Reset() {
  bPlay = false;
  // A fade-in leaves the element fully visible, a fade-out leaves it transparent and hidden.
  if (bFadeIn) {
    UI.SetAlpha(1);
  } else {
    UI.SetAlpha(0);
    UI.Show(false);
  }
}

// ---------------------------------------------------------------- UINumberEffect

void UINumberEffect::Play(engine::UIRef element, double time, double f, double t) {
  UI = element;
  Time = time;
  from = f;
  to = t;
  // No time to count in: the end value shows on the first tick.
  if (time > 0) {
    speed = (to - from) / time;
  } else {
    speed = 0;
    from = std::max(from, to);
  }
  TickTime = 0;
  UI.Show(true);
  bPlay = true;
}

bool UINumberEffect::Tick() {
  if (!UI || !bPlay) return true;
  // Also true at once when the start is not below the end: there is no counting down, and the end
  // value shows directly. Setting it from the target hides any excess of the last step.
  if (from >= to) {
    UI.SetNumber(to);
    bPlay = false;
    PlaySoundEffect(Config.Buy);
    return false;
  }
  UI.SetNumber(from);
  // Multiplies by the time since Play, not by the frame time, so the steps grow: 0 to 100 over 1 s
  // at 0.1 s frames adds 0, 10, 20, then 30.
  from += speed * TickTime;
  TickTime += g_ActualDeltaTime;
  return true;
}
