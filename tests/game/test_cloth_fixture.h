#pragma once
// A started game in the lobby for the outfit shop and wardrobe tests, the
// outfit catalogue put back after each test, and taps by element name.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <string>
#include <vector>

#include "loop/GameSceneState.h"
#include "progress/ShopInfo.h"
#include "test_progress_fixture.h"
#include "ui/UIManager.h"

namespace clothtest {

constexpr double kDt = 1.0 / 64;
inline const std::string kClick = "Resources/Sounds/ui/click.wav";

inline std::string Mesh(const std::string& name) { return "Resources/character/" + name + ".vsk"; }

inline int Count(const std::vector<std::string>& log, const std::string& what) {
  return static_cast<int>(std::count(log.begin(), log.end(), what));
}
inline int Clicks() { return Count(engine::audio::SoundLog(), kClick); }

// The default fill of an element's look (a part picture's colour).
inline engine::Color Fill(engine::UIRef e) {
  const engine::UIElement* x = e.Get();
  return x && x->looks[0] ? x->looks[0]->fill : engine::Color{0, 0, 0, 0};
}

class ClothTest : public hvtest::ProgressTest {
 protected:
  void BeforeStart() override {
    Config.ShowLogo = false;
    catalogue_ = ClothInfo;
  }
  void SetUp() override {
    hvtest::ProgressTest::SetUp();
    Frames(3, kDt);
    ASSERT_EQ(g_gameScene->States().CurrentStateName(), kScenePrepareState);
    Mark();
  }
  void TearDown() override {
    hvtest::ProgressTest::TearDown();
    ClothInfo = catalogue_;
  }
  void Tap(const std::string& element) { TapElement(element.c_str(), kDt); }
  std::vector<std::string> StatValues(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [n, v] : Stats())
      if (n == name) out.push_back(v);
    return out;
  }

  ShopCatalogue<ClothInfoRow> catalogue_ = ClothInfo;
};

}  // namespace clothtest
