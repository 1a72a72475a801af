#pragma once
// The application object the engine creates, ticks and destroys, and the
// frame the engine runs around it.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LifeCycleEvent { WillResignActive, DidEnterBackground, WillEnterForeground, DidBecomeActive, WillTerminate };
bool LifeCycleFromName(std::string_view name, LifeCycleEvent& out);  // "WillResignActive", ...

class Application {
 public:
  virtual ~Application() = default;
  virtual void Create() = 0;
  virtual void Tick() = 0;
  virtual void Destroy() = 0;
  virtual void OnWillResignActive() {}
  virtual void OnDidEnterBackground() {}
  virtual void OnWillEnterForeground() {}
  virtual void OnDidBecomeActive() {}
  virtual void OnWillTerminate() {}
};

void DeliverLifeCycle(Application& app, LifeCycleEvent e);

// One frame: the clocks advance by the real step, the application ticks, the
// UI events of the frame are dispatched at their fixed point, then the
// per-frame input is cleared. Backends call this once per frame after
// pushing the frame's input.
void RunOneFrame(Application& app, double realStep);

// The UI layer installs its dispatcher (run right after the application's Tick).
void SetUIDispatcher(std::function<void()> dispatch);
// And its touch pre-pass (run right before the application's Tick): it marks
// the touches that UI targets take, so the game's input sees the marks.
void SetUIPrepass(std::function<void()> prepass);

}  // namespace engine
