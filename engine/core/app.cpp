#include "engine/app.h"

#include "engine/animation.h"
#include "engine/input.h"
#include "engine/particles.h"
#include "engine/memory.h"
#include "engine/object.h"
#include "engine/record_store.h"
#include "engine/render.h"
#include "engine/time.h"

namespace engine {

namespace {
std::function<void()>& Dispatcher() {
  static std::function<void()> d;
  return d;
}
std::function<void()>& Prepass() {
  static std::function<void()> p;
  return p;
}
}  // namespace

bool LifeCycleFromName(std::string_view name, LifeCycleEvent& out) {
  struct Entry {
    std::string_view name;
    LifeCycleEvent e;
  };
  static constexpr Entry kNames[] = {
      {"WillResignActive", LifeCycleEvent::WillResignActive},
      {"DidEnterBackground", LifeCycleEvent::DidEnterBackground},
      {"WillEnterForeground", LifeCycleEvent::WillEnterForeground},
      {"DidBecomeActive", LifeCycleEvent::DidBecomeActive},
      {"WillTerminate", LifeCycleEvent::WillTerminate},
  };
  for (const auto& e : kNames) {
    if (name == e.name || (name.size() > 2 && name.substr(0, 2) == "On" && name.substr(2) == e.name)) {
      out = e.e;
      return true;
    }
  }
  return false;
}

void DeliverLifeCycle(Application& app, LifeCycleEvent e) {
  switch (e) {
    case LifeCycleEvent::WillResignActive: app.OnWillResignActive(); break;
    case LifeCycleEvent::DidEnterBackground:
      // A game in the background may be killed without a word: what it asked
      // to save is on the disk before it hears that it left.
      store::Flush();
      app.OnDidEnterBackground();
      break;
    case LifeCycleEvent::WillEnterForeground: app.OnWillEnterForeground(); break;
    case LifeCycleEvent::DidBecomeActive: app.OnDidBecomeActive(); break;
    case LifeCycleEvent::WillTerminate: app.OnWillTerminate(); break;
  }
}

void RunOneFrame(Application& app, double realStep) {
  // With automatic collection on, destroyed objects go at every frame start.
  if (memory::AutoCollect()) World::Collect();
  time::BeginFrame(realStep);
  // Lights and draw requests are asked for anew every frame; the backend drew
  // last frame's after the previous RunOneFrame returned.
  DefaultRenderView().ClearLights();
  DefaultRenderView().ClearDrawRequests();
  if (Prepass()) Prepass()();
  app.Tick();
  // Models and effects move on game time, after the game placed them.
  AdvanceAnimations(time::GameFrameTime());
  AdvanceEffects(time::GameFrameTime());
  if (Dispatcher()) Dispatcher()();
  input::EndFrame();
}

void SetUIDispatcher(std::function<void()> dispatch) { Dispatcher() = std::move(dispatch); }
void SetUIPrepass(std::function<void()> prepass) { Prepass() = std::move(prepass); }

}  // namespace engine
