/*
 * Starts, ticks and ends the application around one GameScene. Create prepares storage, device
 * settings, the letterbox and the script classes before it spawns the scene, because the scene and
 * the objects it makes read these while they are created. Tick follows a changed view size,
 * applies the memory policy and then ticks the scene. The life-cycle callbacks share g_StartTime
 * to measure how long the game stayed in the foreground, and report it as a bucket label when the
 * application resigns.
 */
#include "loop/InitScript.h"

#include <algorithm>

#include "course/Background.h"
#include "course/Coin.h"
#include "course/Item.h"
#include "course/Obstacle.h"
#include "course/Platform.h"
#include "course/Star.h"
#include "hv/BuildSettings.h"
#include "loop/CollisionComponent.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "loop/StatConfig.h"
#include "loop/TeachingMode.h"
#include "progress/DailyTaskUI.h"
#include "progress/PlayerInfo.h"
#include "screens/GoldCoinUI.h"
#include "screens/MainMenu.h"
#include "screens/SettlementUI.h"
#include "runner/Actor.h"
#include "screens/UIGlobalFunction.h"
#include "ui/UIManager.h"

// Wall-clock second from which foreground time is counted: set in Create, set again on a return to
// the foreground, and read when the application resigns.
double g_StartTime = 0;
// In kilobytes, like the InUseKB value that Tick compares with it. It moves while the game runs.
double gcThreshold = 1224;
Wex* g_wex = nullptr;

namespace {
constexpr double kAndroidThreshold = 1624;
// A collection made while the threshold stands above the ceiling drops it to kThresholdReset, so
// steps of kThresholdStep cannot raise it without end.
constexpr double kThresholdCeiling = 1724;
constexpr double kThresholdReset = 1524;
constexpr double kThresholdStep = 5;

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Foreground time counts wall-clock seconds: processor time would undercount
// a game that mostly waits for the next frame.
double ForegroundClock() { return engine::time::WallClock(); }
}  // namespace

Letterbox ComputeLetterbox(double W, double H) {
  Letterbox lb;
  lb.renderWidth = W;
  // The band takes the design's shape from the width: with a 960 x 640 design, a 1200 x 900 view
  // gets 1200 * 640 / 960 = 800. A 1920 x 1080 view would get 1280, which the min below cuts to
  // 1080.
  double h = W >= g_UIResolutionWidth ? W * g_UIResolutionHeight / g_UIResolutionWidth : H;
  lb.renderHeight = std::min(h, H);
  // Half the unused height goes above the picture, which centres it: 900 - 800 leaves 100, so the
  // band starts at 50. The max keeps the offset from going negative.
  lb.viewport = {0, std::max(0.0, H - lb.renderHeight) * 0.5, lb.renderWidth, lb.renderHeight};
  return lb;
}

// The match is a case-sensitive search for a part of the identity, and an identity that holds none
// of the names gets the last label.
std::string DeviceLabel(std::string_view identity) {
  if (Contains(identity, "iPad")) return "iPad";
  if (Contains(identity, "iPhone") || Contains(identity, "iPod")) return "iPhone";
  return "渠道";
}

void Wex::Create() {
  // Set before the scene is spawned, so code that runs inside the spawn can already reach the
  // application.
  g_wex = this;
  engine::memory::SetAutoCollect(true);
  // 1. The sharing service's key comes from the build settings.
  engine::services::ShareSetAppKey(hv::build::kShareAppKey);
  // 2. The records live in the private folder. The game plays on when it
  // cannot write there, but the player hears so at once.
  engine::storage::SetPrivateFolder(kPrivateFolderName);
  if (std::string why = engine::storage::WriteProblem(); !why.empty())
    engine::Notice("records cannot be saved in " + engine::storage::PrivateFolder() + " (" + why +
                   "); the game plays, but its progress is not kept");
  // 3.
  g_StartTime = ForegroundClock();
  // 4.
  const auto& device = engine::services::Device();
  const std::string& identity = device.identity;
  std::string label = DeviceLabel(identity);
  // 5.
  if (!Contains(identity, "Windows") && !Contains(identity, "Android")) {
    // On Windows and Android the language and bundle id keep the values that Config already has.
    Config.Language = device.language;
    Config.AppBundleID = device.bundleId;
  }
  // 6.
  engine::services::StatsEnable(label);
  engine::services::StatsEvent("Gaming", "Device:" + identity);
  // 7.
  if (Contains(identity, "iPad")) {
    // Has to happen before the scene is spawned: MainCamera::Create copies this distance into the
    // camera, and a later change here would not reach that copy.
    Config.camera.distToActor = 2.5;
  } else if (Contains(identity, "Android")) {
    gcThreshold = kAndroidThreshold;
  }
  // 8. Letterbox.
  engine::RenderView& view = engine::DefaultRenderView();
  Letterbox lb = ComputeLetterbox(view.Width(), view.Height());
  g_RenderScreenWidth = lb.renderWidth;
  g_RenderScreenHeight = lb.renderHeight;
  // The raw view size is kept, not the letterboxed one, because Tick compares it with the view to
  // notice a resize.
  laidOutWidth = view.Width();
  laidOutHeight = view.Height();
  engine::render::SetUIDesignResolution(g_UIResolutionWidth, g_UIResolutionHeight);
  view.SetViewport(lb.viewport);
  view.SetClear(true, true, engine::Color{0, 0, 0, 1});
  defaultRV = &view;
  // 9. Script classes made by class name, in this order.
  engine::RegisterScriptClass<SphereCollider>("SphereCollider");
  engine::RegisterScriptClass<BoxCollider>("BoxCollider");
  engine::RegisterScriptClass<TeachingMode>("TeachingMode");
  engine::RegisterScriptClass<GameScene>("GameScene");
  engine::RegisterScriptClass<PlayerInfo>("PlayerInfo");
  engine::RegisterScriptClass<GameData>("GameData");
  engine::RegisterScriptClass<Coin>("Coin");
  engine::RegisterScriptClass<CoinSet>("CoinSet");
  engine::RegisterScriptClass<CoinManager>("CoinManager");
  engine::RegisterScriptClass<Item>("Item");
  engine::RegisterScriptClass<ItemManager>("ItemManager");
  engine::RegisterScriptClass<Star>("Star");
  engine::RegisterScriptClass<StarManager>("StarManager");
  engine::RegisterScriptClass<Background>("Background");
  engine::RegisterScriptClass<BackgroundManager>("BackgroundManager");
  engine::RegisterScriptClass<Obstacle>("Obstacle");
  engine::RegisterScriptClass<ObstacleManager>("ObstacleManager");
  engine::RegisterScriptClass<MainCamera>("MainCamera");
  engine::RegisterScriptClass<Platform>("Platform");
  engine::RegisterScriptClass<PlatformManager>("PlatformManager");
  engine::RegisterScriptClass<Actor>("Actor");
  RegisterPlayerInfoCallbacks();
  RegisterMainMenuCallbacks();
  RegisterStoreCallbacks();
  RegisterSettlementCallbacks();
  // 10. The scene; its Create runs inside the spawn, after the slot is set.
  engine::Handle<engine::GameObject> scene;
  // The spawn looks the class up by its name, so the registrations above must come first.
  engine::SpawnByName("GameScene", scene);
  Scene = engine::HandleCast<GameScene>(scene);
  // 11. From here on memory is collected only by the policy in Tick.
  engine::memory::SetAutoCollect(false);
  // 12.
  if (Config.FPS > 0) engine::time::SetFrameRateCap(static_cast<int>(Config.FPS));
  // 13.
  Config.AgentPathIndex = device.channel;
  engine::Log("channel number " + std::to_string(device.channel));
}

void Wex::Tick() {
  // A desktop window can be resized (the backend lays the view out again):
  // the screen's sides, the course's right edge and the taps follow the new size.
  if (const engine::RenderView& view = engine::DefaultRenderView();
      view.Width() != laidOutWidth || view.Height() != laidOutHeight) {
    // The global sizes are updated before the scene ticks below, so the frame in which the resize
    // is noticed already runs with the new ones.
    const Letterbox lb = ComputeLetterbox(view.Width(), view.Height());
    g_RenderScreenWidth = lb.renderWidth;
    g_RenderScreenHeight = lb.renderHeight;
    laidOutWidth = view.Width();
    laidOutHeight = view.Height();
    // The cameras keep their field of view and take the picture's new shape.
    if (lb.renderHeight > 0)
      engine::World::ForEachLive([&](engine::GameObject* o) {
        for (engine::Camera* c : o->GetComponents<engine::Camera>())
          c->SetPerspective(c->FovY(), lb.renderWidth / lb.renderHeight, c->Near(), c->Far());
      });
  }
  double inUse = engine::memory::InUseKB();
  // Needing a collection in the previous frame suggests that the limit is too tight, so it is
  // loosened a little. From 1624, collecting frame after frame gives 1629, 1634 and so on; once
  // 1729 is exceeded too, the check below puts it back to 1524.
  if (lastFrameCollected) gcThreshold += kThresholdStep;
  if (inUse > gcThreshold) {
    engine::memory::FullCollect();
    engine::memory::SetAutoCollect(false);
    lastFrameCollected = true;
    if (gcThreshold > kThresholdCeiling) gcThreshold = kThresholdReset;
  } else {
    // A frame without a collection ends the streak, and the threshold then stays where it is.
    lastFrameCollected = false;
  }
  engine::TickObject(Scene.get());
}

void Wex::Destroy() {
  // The UI goes before the scene, and the full collection comes last, when the scene handle and
  // the view pointer have been let go.
  UIManager.Destroy();
  engine::DestroyObject(Scene);
  Scene.Reset();
  defaultRV = nullptr;
  engine::memory::FullCollect();
  // Cleared when it still points here, so a newer application object that has taken the slot keeps
  // it.
  if (g_wex == this) g_wex = nullptr;
}

void Wex::OnWillResignActive() {
  PauseGame();
  // With 125 seconds in the foreground the bucket is "61 - 180", and the event label is that text
  // followed by the language in angle brackets. An empty bucket label is sent when no row matches.
  double seconds = ForegroundClock() - g_StartTime;
  auto label = GetStatDescIndex(StatConfig.RetentionTimeStat, seconds);
  engine::services::StatsEvent("RetentionTimeInGame", label.value_or("") + "<" + Config.Language + ">");
}

void Wex::OnDidEnterBackground() {}

void Wex::OnWillEnterForeground() {
  // The clock and the notifications are handled before the record is checked, so they are dealt
  // with even when no player record exists; music and the daily countdown need the record.
  g_StartTime = ForegroundClock();
  engine::services::CancelAllLocalNotifications();
  if (!g_playinfo) return;
  engine::audio::SetMusicPlaying(g_playinfo->EnableMusic);
  DailyTaskUI.UpdateCountDownUI();
}

void Wex::OnDidBecomeActive() { engine::services::CancelAllLocalNotifications(); }

void Wex::OnWillTerminate() {}
