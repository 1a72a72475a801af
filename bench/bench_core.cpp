// Hot paths of a run frame: the staged-table lookup and the roulette run
// several times per frame; objects are spawned and destroyed all the time;
// a whole headless frame of the started game.
#include <benchmark/benchmark.h>

#include <engine/engine.h>
#include <engine/headless.h>

#include <filesystem>

#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/InitScript.h"
#include "runner/Actor.h"

namespace {

StagedTable MakeTable() {
  StagedTable t;
  for (int i = 0; i < 24; ++i) t.push_back({i * 250.0, {10, 20, 30, 40}});
  return t;
}

void BM_RowInForceAndRoulette(benchmark::State& state) {
  StagedTable table = MakeTable();
  int roll = 1;
  for (auto _ : state) {
    const auto& row = Config.GetProbTableByCondition(0, table, "bench");
    benchmark::DoNotOptimize(Roulette(roll, row));
    roll = roll % 100 + 1;
  }
}
BENCHMARK(BM_RowInForceAndRoulette);

void BM_SpawnDestroyCollect(benchmark::State& state) {
  engine::ResetAll();
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) {
      auto o = engine::NewEmptyObject();
      engine::DestroyObject(o);
    }
    engine::World::Collect();
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_SpawnDestroyCollect);

void BM_HeadlessFrame(benchmark::State& state) {
  engine::ResetAll();
  auto dir = std::filesystem::temp_directory_path() / "hv-bench-frame";
  std::filesystem::remove_all(dir);
  engine::headless::Options o;
  o.saveDir = dir.string();
  engine::headless::Prepare(o);
  Wex app;
  app.Create();
  for (auto _ : state) engine::RunOneFrame(app, 1.0 / 60.0);
  app.Destroy();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessFrame);

}  // namespace
