#include "screens/PauseSaveMe.h"

#include <engine/engine.h>

#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "loop/StatConfig.h"
#include "progress/DailyTaskUI.h"
#include "progress/ObjectiveConfig.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "runner/Actor.h"
#include "runner/ActorStates.h"
#include "screens/ObjectivePanel.h"
#include "screens/MainMenu.h"
#include "screens/StartItemUI.h"
#include "ui/UIManager.h"

namespace {

// The store product a save-me purchase waits for ("" when none).
std::string pendingProduct;

Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }

bool CameraFrozen() {
  MainCamera* cam = g_gameScene ? g_gameScene->camera.get() : nullptr;
  return cam && cam->HasStates() && cam->States().CurrentStateName() == "MainCamera_FrozenState";
}

// Ends the held items and runs the revive the death calls for: the dash
// after an obstacle (frozen camera), the jump after a fall.
void ReviveByCameraState(Actor& a) {
  a.ResetGameItem();
  if (CameraFrozen())
    ActorAttackRelive();
  else
    ActorSuperJumpRelive();
}

void HideDailyTaskPanel() { DailyTaskUI.Show(false); }

// One rescue rabbit bought with game currency, then the revive. The purchase
// comes first: a refused one leaves the window and its buttons as they are,
// so the player can still choose while it lasts.
void BuyRabbitAndRevive() {
  Actor* a = Runner();
  if (!a || !g_playinfo || !IsSaveMeWindowOpen()) return;
  if (!g_playinfo->BuyItem("li_rabbithelp")) return;
  if (g_gameScene) g_gameScene->Resume();
  UIManager.SetSaveMe10CoinVisible(false);
  UIManager.PlayBloodEdgeHLUIEffect(false);
  a->enableCallForHelp = false;
  ReviveByCameraState(*a);
}

// Asks the store for a product from the save-me pop-up; game time stands
// still while the answer is awaited, so the window cannot run out.
void RequestSaveMePurchase(const std::string& productId) {
  if (productId.empty()) return;
  if (!engine::services::StorePurchase(productId)) return;
  pendingProduct = productId;
  g_InGamePurchase = true;
  if (g_gameScene) g_gameScene->Pause();
}

const bool kHandlersRegistered = [] {
  engine::ui::RegisterHandler("LeaveConfirmUIOnRelease", LeaveConfirmUIOnRelease);
  engine::ui::RegisterHandler("SaveMeUIOnRelease", SaveMeUIOnRelease);
  return true;
}();

}  // namespace

bool IsSaveMeWindowOpen() {
  Actor* a = Runner();
  if (!a) return false;
  if (a->enableCallForHelp) return true;
  if (!a->IsInState(kActorDieState) || !CameraFrozen()) return false;
  auto* dying = dynamic_cast<Actor_DieState*>(a->States().CurrentState());
  return dying && dying->reason == DR_OBSTACLE && !dying->enableShowObjectiveUI;
}

void RelifeNow() {
  UIManager.SetSaveMeVisible(false);
  UIManager.SetSaveMeFreeVisible(false);
  UIManager.SetSaveMe10CoinVisible(false);
  engine::time::SetFrameTimeMultiplier(1);
  UIManager.PlayBloodEdgeHLUIEffect(false);
  Actor* a = Runner();
  // Nothing to revive from: a runner who is alive, or whose window has
  // closed, keeps her rabbits.
  if (!a || !IsSaveMeWindowOpen()) return;
  a->enableCallForHelp = false;
  const std::string label = GetStatDescIndex(StatConfig.UseRabbitMileageStat, a->mileage).value_or("");
  engine::services::StatsEvent("UseRabbitMileage", "mode " + std::to_string(g_gameScene->gameMode) + ":" + label);
  ReviveByCameraState(*a);
}

void UIManagerRecord::ShowLeaveConfirmUI(bool show) { leaveConfirmUI.Show(show); }

void UIManagerRecord::ShowInGamePauseUI(bool show) {
  InGamePauseUI.Show(show);
  if (show) InitObjectiveContent(InGamePauseUI, false, false);
}

bool PauseSaveMeOnRelease(const std::string& n) {
  UIManagerRecord& m = UIManager;
  if (n == "b_continue") {
    m.ShowInGamePauseUI(false);
    m.ShowInGameUI(true);
    // A tip that holds the run keeps holding it: only its own close resumes.
    if (g_gameScene && !m.isTipPause) g_gameScene->Resume();
  } else if (n == "b_repaly") {
    m.ShowInGamePauseUI(false);
    StartItemUI.bRestart = true;
    // The revive buttons and the slow motion stay until the player confirms:
    // "no" goes back to the pause screen with the window still usable.
    HideDailyTaskPanel();
    m.ShowLeaveConfirmUI(true);
  } else if (n == "b_mainmenu") {
    m.ShowInGamePauseUI(false);
    m.ShowLeaveConfirmUI(true);
    HideDailyTaskPanel();
  } else if (n == "b_saveme" || n == "b_saveme_free") {
    if (n == "b_saveme_free" && g_gameScene && g_gameScene->IsGamePause()) m.DetachTipsPause();
    RelifeNow();
  } else if (n == "b_saveme_10coin") {
    BuyRabbitAndRevive();
  } else {
    return false;
  }
  return true;
}

void LeaveConfirmUIOnRelease(const std::string& element, bool) {
  PlayUIButtonPressSound();
  UIManagerRecord& m = UIManager;
  if (element == "b_yes") {
    ClearObjectives();
    ResetObjectives();
    if (StartItemUI.bRestart) {
      m.ShowLeaveConfirmUI(false);
      m.HideSaveMeButtons();
      engine::time::SetFrameTimeMultiplier(1);
      StartItemUI.Show(true);
    } else if (g_gameScene) {
      g_gameScene->ForceReturnToMainUI();
    }
  } else if (element == "b_no") {
    m.ShowLeaveConfirmUI(false);
    m.ShowInGamePauseUI(true);
    StartItemUI.bRestart = false;
  }
}

void SaveMeUIOnRelease(const std::string& element, bool flag) {
  // One purchase at a time: a second request, or a revive bought beside a
  // pending one, would revive twice.
  if (g_InGamePurchase) return;
  if (element == "b_saveme_diamond") {
    TestUIOnRelease("b_saveme_10coin", flag);
  } else if (element == "b_saveme_buy") {
    RequestSaveMePurchase(GetCoinID("li_diamond1"));
  } else if (element == "b_saveme_fast") {
    RequestSaveMePurchase("FastRelife");
  }
}

bool ApplySaveMePurchaseResult(const std::string& productId, bool success) {
  if (!g_InGamePurchase || productId != pendingProduct) return false;
  g_InGamePurchase = false;
  pendingProduct.clear();
  if (g_gameScene) g_gameScene->Resume();
  if (!success) return false;
  if (productId == "FastRelife") {
    if (g_gameScene && IsSaveMeWindowOpen()) g_gameScene->fastRelife = true;
    return false;
  }
  if (!g_gameScene || !g_gameScene->HasStates() ||
      g_gameScene->States().CurrentStateName() != "GameScene_IngameState")
    return false;
  UIManager.HideSaveMeButtons();
  SaveMeUIOnRelease("b_saveme_diamond", true);
  return true;
}
