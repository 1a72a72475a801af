// The shop hub, the skill and item shops, their buyable counts and the money
// pop-up they share with other screens.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/SceneStandIns.h"
#include "progress/PlayerInfo.h"
#include "screens/MainMenu.h"
#include "screens/PlayModeUI.h"
#include "screens/ShopUI.h"
#include "support/game_fixture.h"
#include "ui/UIManager.h"

namespace {

using engine::UIEvent;
using engine::UIRef;
using engine::UIState;
namespace ui = engine::ui;

constexpr double kDt = 1.0 / 64;

class Shops : public hvtest::GameTest {
 protected:
  void StartInLobby() {
    Config.ShowLogo = false;
    Start();
    Frames(3, kDt);
    ASSERT_TRUE(UIManager.MainUI.IsShown());
    UIManager.LoadResource("shop_resource");
    standin::ClearCalls();
  }
  // Every element of the tree, the root included.
  static void EachElement(UIRef e, const std::function<void(UIRef)>& fn) {
    fn(e);
    for (UIRef c : e.Children()) EachElement(c, fn);
  }
  static std::vector<std::string> ReleaseHandlersSince(std::size_t from) {
    std::vector<std::string> out;
    const auto& log = ui::HandlerLog();
    for (std::size_t i = from; i < log.size(); ++i)
      if (log[i].handler.find("OnRelease") != std::string::npos) out.push_back(log[i].handler);
    return out;
  }
};

// ---------------------------------------------------------------- money pop-up

TEST_F(Shops, TheMoneyPopUpAnswersThroughTheDispatcherAfterOtherScreensBoundIt) {
  StartInLobby();
  UIRef popup = UIManager.resurrectConfirmUI;
  ASSERT_TRUE(popup);
  // The scene selection binds its own answers when it shows the pop-up...
  SceneSelectUI.ShowBuyConfirmUI(true);
  SceneSelectUI.ShowBuyConfirmUI(false);
  // ...and another screen (standing for the daily tasks) binds one button only.
  ui::RegisterHandler("FixtureConfirmOnRelease", [](const std::string&, bool) {});
  popup.Find("b_yes").Bind(UIEvent::Release, "FixtureConfirmOnRelease", false);

  UIManager.ShowResurrectConfirmUI(true);
  EXPECT_TRUE(popup.IsShown());
  EachElement(popup, [](UIRef e) {
    SCOPED_TRACE(e.Name());
    EXPECT_EQ(e.Handler(UIEvent::Press), "TestUIOnPress");
    EXPECT_EQ(e.Handler(UIEvent::Release), "TestUIOnRelease");
  });
  // A finger on "b_no": the dispatcher alone answers and closes the pop-up.
  std::size_t from = ui::HandlerLog().size();
  TapElement("b_no", kDt);
  EXPECT_EQ(ReleaseHandlersSince(from), std::vector<std::string>{"TestUIOnRelease"});
  EXPECT_FALSE(popup.IsShown());
  // Shown again: "b_yes" is the dispatcher's way on to the coin packs.
  UIManager.ShowResurrectConfirmUI(true);
  from = ui::HandlerLog().size();
  TapElement("b_yes", kDt);
  EXPECT_EQ(ReleaseHandlersSince(from), std::vector<std::string>{"TestUIOnRelease"});
  EXPECT_FALSE(popup.IsShown());
  UIManager.ShowResurrectConfirmUI(false);
  EXPECT_FALSE(popup.IsShown());
}

}  // namespace
