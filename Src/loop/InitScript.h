#pragma once
// The application object the engine creates, ticks and destroys, the
// letterbox, the memory policy and the life-cycle callbacks.
#include <engine/engine.h>

#include <string>
#include <string_view>

class GameScene;

inline constexpr const char* kPrivateFolderName = "/HoppingVelra/";

extern double g_StartTime;
extern double gcThreshold;

struct Letterbox {
  double renderWidth = 0, renderHeight = 0;
  engine::Viewport viewport;
};
// The letterboxed picture of a view W x H pixels: a 3:2 band for screens at
// least 960 wide and taller than 3:2, the whole view otherwise.
Letterbox ComputeLetterbox(double W, double H);

// "iPad", "iPhone" (also for an iPod) or "渠道".
std::string DeviceLabel(std::string_view identity);

class Wex : public engine::Application {
 public:
  void Create() override;
  void Tick() override;
  void Destroy() override;
  void OnWillResignActive() override;
  void OnDidEnterBackground() override;
  void OnWillEnterForeground() override;
  void OnDidBecomeActive() override;
  void OnWillTerminate() override;

  engine::Handle<GameScene> Scene;
  engine::RenderView* defaultRV = nullptr;
  bool lastFrameCollected = false;  // the memory policy's mark of the previous frame
  double laidOutWidth = 0, laidOutHeight = 0;  // the view size the letterbox was computed for
};

// The running application object (set by Create, cleared by Destroy).
extern Wex* g_wex;
