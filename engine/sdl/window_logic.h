#pragma once
// The window's bookkeeping that needs no SDL: the letterbox of a resized
// window, the order of the life-cycle callbacks as the window loses and
// regains the foreground, and the frame-time report. Kept apart so tests can
// run it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/render.h"

namespace engine::sdl {

// The picture inside a window of W x H pixels, as the game lays it out at
// start-up: a 3:2 band centred vertically on screens at least as wide as the
// design width and taller than 3:2, the whole window otherwise. The window
// re-applies it on every resize, since the game computes it only once.
inline Viewport LetterboxViewport(double W, double H, double designW = 960, double designH = 640) {
  double h = W >= designW ? W * designH / designW : H;
  h = std::min(h, H);
  return {0, std::max(0.0, H - h) * 0.5, W, h};
}

// The foreground as the game sees it: active, inactive (visible, no focus)
// or in the background. Every change yields the callbacks in the order a
// phone gives them, never skipping a step: active -> resign -> background,
// background -> enter foreground -> become active.
class Foreground {
 public:
  enum class Phase { Active, Inactive, Background };
  Phase Current() const { return phase_; }

  std::vector<LifeCycleEvent> ToActive() {
    std::vector<LifeCycleEvent> out;
    if (phase_ == Phase::Background) out.push_back(LifeCycleEvent::WillEnterForeground);
    if (phase_ != Phase::Active) out.push_back(LifeCycleEvent::DidBecomeActive);
    phase_ = Phase::Active;
    return out;
  }
  std::vector<LifeCycleEvent> ToInactive() {
    std::vector<LifeCycleEvent> out;
    if (phase_ == Phase::Active) out.push_back(LifeCycleEvent::WillResignActive);
    if (phase_ == Phase::Background) out.push_back(LifeCycleEvent::WillEnterForeground);
    phase_ = Phase::Inactive;
    return out;
  }
  std::vector<LifeCycleEvent> ToBackground() {
    std::vector<LifeCycleEvent> out;
    if (phase_ == Phase::Active) out.push_back(LifeCycleEvent::WillResignActive);
    if (phase_ != Phase::Background) out.push_back(LifeCycleEvent::DidEnterBackground);
    phase_ = Phase::Background;
    return out;
  }
  // Quitting: the app leaves the foreground first if it is still there.
  std::vector<LifeCycleEvent> Terminate() {
    std::vector<LifeCycleEvent> out;
    if (phase_ == Phase::Active) out.push_back(LifeCycleEvent::WillResignActive);
    out.push_back(LifeCycleEvent::WillTerminate);
    phase_ = Phase::Background;
    return out;
  }

 private:
  Phase phase_ = Phase::Active;
};

// Frame times of a session, for the --stats report.
class FrameStats {
 public:
  void Add(double ms) {
    if (std::isfinite(ms) && ms >= 0) ms_.push_back(ms);
  }
  std::size_t Count() const { return ms_.size(); }
  // Nearest-rank percentile (p in 0..100) of the recorded times; 0 when none.
  double Percentile(double p) const {
    if (ms_.empty()) return 0;
    std::vector<double> s = ms_;
    std::sort(s.begin(), s.end());
    p = std::clamp(p, 0.0, 100.0);
    std::size_t rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(s.size())));
    if (rank == 0) rank = 1;
    return s[rank - 1];
  }
  double Median() const { return Percentile(50); }
  double Max() const { return ms_.empty() ? 0 : *std::max_element(ms_.begin(), ms_.end()); }
  std::size_t CountOver(double ms) const {
    return static_cast<std::size_t>(std::count_if(ms_.begin(), ms_.end(), [ms](double v) { return v > ms; }));
  }

 private:
  std::vector<double> ms_;
};

}  // namespace engine::sdl
