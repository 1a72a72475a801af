// The cost of one run frame of an autoplayed classic run at 100 m, 2,000 m
// and 10,000 m. The autoplayer plays through the screen halves; a fall or
// an obstacle death on the way is saved with a rabbit as the save-me button
// does it, so that the run reaches the far distances.
#include <benchmark/benchmark.h>

#include <engine/engine.h>
#include <engine/headless.h>

#include <filesystem>

#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "loop/InitScript.h"
#include "loop/MainCamera.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "runner/ActorStates.h"
#include "runner/AutoPlay.h"
#include "ui/UIManager.h"

namespace {

constexpr double kDt = 1.0 / 32;

class AutoplayedRun {
 public:
  AutoplayedRun() {
    engine::ResetAll();
    ResetConfig();
    Config.ShowLogo = false;
    dir_ = std::filesystem::temp_directory_path() / "hv-bench-run";
    std::filesystem::remove_all(dir_);
    engine::headless::Options o;
    o.saveDir = dir_.string();
    engine::headless::Prepare(o);
    app_.Create();
    for (int i = 0; i < 3; ++i) engine::RunOneFrame(app_, kDt);
    g_playinfo->teachingMode = false;
    g_playinfo->relife = 1000000;
    g_playinfo->useNewRabbitItemYet = true;
    g_gameScene->gameMode = 1;
    g_gameScene->States().SendCommand("GameStart");
  }
  ~AutoplayedRun() {
    app_.Destroy();
    engine::ResetAll();
    ResetConfig();
    std::filesystem::remove_all(dir_);
  }
  Actor& Heroine() { return *g_gameScene->actor; }
  void Frame() {
    player_.BeforeFrame();
    engine::RunOneFrame(app_, kDt);
    Actor& a = Heroine();
    // Saved by a release of the save-me button, through the handler the run
    // display binds on it: a fall in its window, or an obstacle death once
    // the camera has frozen.
    MainCamera* cam = g_gameScene->camera.get();
    const bool frozen = cam && cam->HasStates() && cam->States().CurrentStateName() == "MainCamera_FrozenState";
    if (a.enableCallForHelp || (a.IsInState(kActorDieState) && frozen)) {
      const engine::UIRef saveMe = UIManager.InGameUI.Find("b_saveme");
      engine::ui::CallHandler(saveMe.Handler(engine::UIEvent::Release), "b_saveme", true);
    }
  }
  void PlayTo(double metres) {
    for (int i = 0; i < 2000000 && Heroine().mileage < metres; ++i) Frame();
  }

 private:
  std::filesystem::path dir_;
  Wex app_;
  AutoPlayer player_;
};

void BM_RunFrame(benchmark::State& state) {
  AutoplayedRun run;
  run.PlayTo(static_cast<double>(state.range(0)));
  for (auto _ : state) run.Frame();
  state.counters["metres"] = run.Heroine().mileage;
}
// 20 s of game time at each distance, so that each figure belongs to it.
BENCHMARK(BM_RunFrame)->Arg(100)->Arg(2000)->Arg(10000)->Iterations(640)->Repetitions(3)->Unit(benchmark::kMicrosecond);

}  // namespace
