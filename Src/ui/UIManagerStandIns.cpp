// Least stand-ins for the screen manager's operations whose screens are not
// built yet: the menu screens that the run and the scene call, the result
// screen's and the daily challenge's per-frame work, the panels of other
// modules, and the shared release handler of the menus and the run display.
// Each keeps its name and signature; the work that builds it replaces the
// body (and strikes it from docs/stand-ins.md).
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "loop/SceneStandIns.h"
#include "runner/Actor.h"
#include "screens/UIGlobalFunction.h"
#include "ui/UIManager.h"
#include "ui/UIScreens.h"

// The shared log of stand-in calls (Src/loop/SceneStandIns.cpp), which the
// scene's tests read.
namespace standin {
void Note(std::string entry);
}

namespace {
std::string WithFlag(const char* name, bool flag) { return std::string(name) + (flag ? "(true)" : "(false)"); }

const bool kStandInHandlersRegistered = [] {
  engine::ui::RegisterHandler("TestUIOnRelease", TestUIOnRelease);
  return true;
}();
}  // namespace

// ---- Menu screens
void UIManagerRecord::ShowMainUI(bool show) {
  standin::Note(WithFlag("ShowMainUI", show));
  MainUI.Show(show);
  // The bar's buttons answer through the shared handlers, bound on every call.
  StaticMainUI.Bind(engine::UIEvent::Press, "TestUIOnPress", true);
  StaticMainUI.Bind(engine::UIEvent::Release, "TestUIOnRelease", true);
  StaticMainUI.Show(show);
}
bool UIManagerRecord::IsPreviewing() const { return bIsPreviewing; }
void UIManagerRecord::ShowLeaveConfirmUI(bool show) { leaveConfirmUI.Show(show); }
void UIManagerRecord::ShowInGamePauseUI(bool show) { InGamePauseUI.Show(show); }
void UIManagerRecord::ShowSettlementUI(bool show) { SettlementUI.Show(show); }
// The store's crediting: a bought pack queues its statistics event and asks
// for a save on the next tick, as the purse's own crediting does.
void UIManagerRecord::DeferredPurchaseProduct(const std::string& productId, bool success) {
  if (!success) return;
  statisticEventList.emplace_back("BuyCount", "Coin:" + productId);
  DeferredSavePlayinfo = true;
}
UIRef UIManagerRecord::LoadClothUIResource() {
  if (!clothUI) clothUI = LoadUIResource("ui_shop_cloth.vui");
  return clothUI;
}
void UIManagerRecord::LoadAchievementUI() {
  if (!MainAchievementUI) MainAchievementUI = LoadUIResource("ui_ach_list.vui");
}
void UIManagerRecord::TickSnapshotImage() {}
void UIManagerRecord::TickSnapshotShine() {}
void UIManagerRecord::TickSettlementUI() {}
void UIManagerRecord::TickDailyChallege() {}

// ---- The shared release handler: only the buttons of the boot screens'
// storyboard and of the run display, as their screens will handle them.
void TestUIOnRelease(const std::string& element, bool) {
  UIManagerRecord& m = UIManager;
  if (element == "b_booK") {
    m.ShowStoryBoard();
  } else if (element == "b_plause") {
    if (g_gameScene && !g_gameScene->IsGamePause()) PauseGame();
  } else if (element == "b_continue") {
    m.ShowInGamePauseUI(false);
    m.ShowInGameUI(true);
    if (g_gameScene) g_gameScene->Resume();
  } else if (element == "b_snap") {
    StartFlash();
  } else if (element == "b_saveme" || element == "b_saveme_free") {
    SaveMeStandIn::OnSaveMeRelease(element == "b_saveme_free");
  }
}

// ---- Panels of other modules
void TickDailyTaskPanel() {}
void TickStartItemPanel() {}
void LoadPlayScreens() {}
void TickDailyTaskInGame() {}
void DisplayObjectiveContent(engine::UIRef) {}
void ResetUIScreenState() {}
