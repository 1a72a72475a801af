#pragma once
// A started game whose record and runner the progress tests work on, with
// every table that a run start rewrites put back first, and helpers that
// read the statistics sent and the saves written since a mark.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "course/Object.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/DailyTaskUI.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "support/game_fixture.h"
#include "ui/UIManager.h"

namespace hvtest {

using StatPair = std::pair<std::string, std::string>;

// One point of a daily-task road.
inline DailyTaskPoint Point(int mileage, const char* item, int count, int state = 0) {
  DailyTaskPoint p;
  p.mileage = mileage;
  p.item = item;
  p.count = count;
  p.state = state;
  return p;
}

class ProgressTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ResetObject();
    ResetUIManager();
    DailyTaskUI = DailyTaskUIRecord{};
    BeforeStart();
    Start();
    ASSERT_NE(g_playinfo, nullptr);
    ASSERT_NE(g_gameScene, nullptr);
    ASSERT_NE(g_gameScene->actor.get(), nullptr);
    Mark();
  }
  void TearDown() override {
    GameTest::TearDown();
    ResetObject();
    ResetUIManager();
    DailyTaskUI = DailyTaskUIRecord{};
  }

  // What a fixture sets before the game starts (the tuning, the catalogues).
  virtual void BeforeStart() {}

  PlayerInfo& P() { return *g_playinfo; }
  Actor& A() { return *g_gameScene->actor.get(); }

  // Statistics and saves are read relative to the last mark.
  void Mark() {
    statMark_ = engine::services::StatsLog().size();
    saveMark_ = engine::store::SaveCount();
  }
  std::vector<StatPair> Stats() const {
    std::vector<StatPair> out;
    const auto& log = engine::services::StatsLog();
    for (std::size_t i = statMark_; i < log.size(); ++i) out.emplace_back(log[i].name, log[i].value.value_or("<none>"));
    return out;
  }
  // Each save writes both records.
  std::uint64_t Saves() const { return (engine::store::SaveCount() - saveMark_) / 2; }
  // The player record as the file holds it now.
  static nlohmann::json Stored() {
    auto r = engine::store::LoadRecord(kPlayerInfoFile);
    EXPECT_EQ(r.status, engine::store::LoadStatus::Loaded);
    return r.value;
  }

 private:
  std::size_t statMark_ = 0;
  std::uint64_t saveMark_ = 0;
};

}  // namespace hvtest
