#pragma once
// Small UI animations: cool-down sweeps, highlight pulses, stamps, slides,
// fades, moves toward a point, moving texts and rolling numbers. Each owner
// calls Tick once per frame; Tick answers false on the frame the effect
// finishes by itself (after its end callback) and true otherwise.
#include <engine/engine.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The clock value that parks a pulse: beyond any end time, so Tick idles.
inline constexpr double kIdleTickTime = 10000;

class UIEffect {
 public:
  virtual ~UIEffect() = default;
  virtual bool Tick() = 0;
  virtual void Reset() = 0;
};

// Cool-down sweep on game time, then a short ready pulse.
class UICDEffect : public UIEffect {
 public:
  void Init(engine::UIRef layout, std::string_view cdName, double cdTime, std::string_view hlName, double hlTime,
            double hlEndTime);
  void Play();
  bool Tick() override;
  void Reset() override;

  engine::UIRef CDUI;
  double CDUITime = 0;
  double CDTickUITime = 0;
  engine::UIRef EnableUI;
  double EnableTime = 0.05;
  double EnableEndTime = 0.5;
  double EnableTickTime = 0;
};

// A stamp that shrinks from a large scale under constant acceleration.
class SealEffect : public UIEffect {
 public:
  void Init(double totalTime, double accel, double startScale);
  void Play(engine::UIRef element);
  bool Tick() override;
  void Reset() override;
  bool IsPlay() const { return bPlay; }

  engine::UIRef UI;
  double TotalTime = 0.5;
  double TickTime = 0;
  double ScaleRate = 1;
  bool bPlay = false;
  double a = 1;
  double deltaDist = 0;
  double v = 0;
  std::function<void()> cb;
};

// A pulse that fades in while growing and fades out while shrinking back.
class HLEffect : public UIEffect {
 public:
  void Init(engine::UIRef layout, std::string_view name, double time, double endTime, double scaleRate, bool loop);
  void ShowUI(bool show);
  void Play(engine::UIRef element, bool alphaFade);
  bool Tick() override;
  void Reset() override;
  bool IsPlay() const { return bPlay; }

  engine::UIRef UI;
  double Time = 0.05;
  double EndTime = 0.5;
  double TickTime = 0;
  bool Loop = false;
  double ScaleRate = 1;
  bool bAlphaFade = true;
  bool bPlay = false;
  std::function<void()> cb;
};

// A layout that drops in from one design height away, overshoots and settles.
class MovementUIEffect : public UIEffect {
 public:
  void Show(engine::UIRef layout);
  bool Tick() override;
  void Reset() override {}

  engine::UIRef UI;
  bool bEnable = false;
  double TickUITime = 0;
  double AccumMovement = 0;
  double LastAccumMovement = 0;
  int state = 0;
  std::function<void()> cb;
};

// A layout that slides in from the left, overshoots and settles.
class HoriMoveUIEff : public UIEffect {
 public:
  void Show(engine::UIRef layout);
  bool Tick() override;
  void Reset() override {}

  engine::UIRef UI;
  bool bEnable = false;
  double TickUITime = 0;
  double AccumMovement = 0;
  double LastAccumMovement = 0;
  int state = 0;
  double YOffset = 0;
  std::function<void()> cb;
};

// A drawer that slides sideways by a distance.
class DrawerUIEff : public UIEffect {
 public:
  void Show(engine::UIRef element);
  bool Tick() override;
  void Reset() override {}

  engine::UIRef UI;
  bool bEnable = false;
  double TickUITime = 0;
  double AccumMovement = 0;
  int initDir = 1;
  double moveDistance = 0;
};

// Fades a group of elements in or out together.
class FadeEffect : public UIEffect {
 public:
  void Init(double time);
  void AddUI(engine::UIRef element);
  void Play(bool fadeOut, double time);
  // Returns nothing meaningful: always true.
  bool Tick() override;
  void Reset() override;
  bool IsPlay() const { return bisplaying; }

  std::vector<engine::UIRef> UI;
  double lasttime = 0.05;
  double timer = 0;
  bool bfadeout = true;
  bool bisplaying = false;
};

// The dream-time flash: rises and grows, holds, then fades while growing further.
class DTHLEffect : public UIEffect {
 public:
  void Init(engine::UIRef layout, std::string_view name, double time, double endTime, double scaleRate1,
            double scaleRate2, bool loop);
  void ShowUI(bool show);
  void Play(engine::UIRef element, bool alphaFade);
  bool Tick() override;
  void Reset() override;
  bool IsPlay() const { return bPlay; }

  engine::UIRef UI;
  double Time = 0.05;
  double EndTime = 0.5;
  double TickTime = 0;
  bool Loop = false;
  double ScaleRate1 = 1;
  double ScaleRate2 = 1;
  double scale = 1;
  double alpha = 0;
  bool bAlphaFade = true;
  bool bPlay = false;
  double StopTickTime = 0;
  int StopStage = 0;
  double AccumMovement = 0;
  std::function<void()> cb;
};

// Moves an element from its top-left corner toward a point, then puts it back.
class MoveToUIEffect : public UIEffect {
 public:
  void Show(engine::UIRef element, engine::Vec2 target);
  bool Tick() override;
  void Reset() override;

  engine::UIRef UI;
  bool bEnable = false;
  double TickUITime = 0;
  double AccumMovement = 0;
  engine::Vec2 OrigPos{0, 0};
  engine::Vec2 Dir{0, 0};
  double Distance = 0;
  std::function<void(MoveToUIEffect&)> cb;
};

// A printed text that travels from one point to another.
class TextMoveToUIEffect : public UIEffect {
 public:
  void Play(std::string_view text, double size, engine::Color color, engine::Vec2 from, engine::Vec2 to, double speed);
  bool Tick() override;
  void Reset() override;

  bool bEnable = false;
  double TickUITime = 0;
  double AccumMovement = 0;
  std::string text;
  double size = 0;
  engine::Color color{1, 1, 1, 1};
  engine::Vec2 from{0, 0}, to{0, 0}, cur{0, 0}, dir{0, 0};
  double speed = 0;
  double Distance = 0;
  std::function<void(TextMoveToUIEffect&)> cb;
};

// A fade in or out with growth over a fixed time.
class HLFadeEffect : public UIEffect {
 public:
  void Init(engine::UIRef layout, std::string_view name, double time, double scaleRate);
  void Play(engine::UIRef element, bool fadeIn);
  void ShowUI(bool show);
  bool Tick() override;
  void Reset() override;
  bool IsPlay() const { return bPlay; }

  engine::UIRef UI;
  double Time = 0.05;
  double TickTime = 0;
  double ScaleRate = 1;
  bool bPlay = false;
  bool bFadeIn = true;
  std::function<void()> cb;
};

// A number element that counts up, faster as it goes.
class UINumberEffect : public UIEffect {
 public:
  void Play(engine::UIRef element, double time, double from, double to);
  bool Tick() override;
  void Reset() override { bPlay = false; }
  bool IsPlay() const { return bPlay; }

  engine::UIRef UI;
  double Time = 0;
  double TickTime = 0;
  double from = 0;
  double to = 0;
  double speed = 0;
  bool bPlay = false;
  std::function<void()> cb;
};
