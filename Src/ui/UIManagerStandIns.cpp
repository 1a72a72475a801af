// Least stand-ins for the screen manager's operations whose screens are not
// built yet: the menu screens that the run and the scene call, the result
// screen's and the daily challenge's per-frame work, and the panels of other
// modules.
// Each keeps its name and signature; the work that builds it replaces the
// body (and strikes it from docs/stand-ins.md).
#include "progress/DailyTaskUI.h"
#include "screens/BagUI.h"
#include "screens/ClothShop.h"
#include "screens/MainMenu.h"
#include "screens/ObjectivePanel.h"
#include "screens/PauseSaveMe.h"
#include "screens/PlayModeUI.h"
#include "screens/StartItemUI.h"
#include "screens/ShopUI.h"
#include "screens/DailyChallenge.h"
#include "screens/SettlementUI.h"
#include "ui/UIManager.h"
#include "ui/UIScreens.h"

// ---- Menu screens
void UIManagerRecord::ShowLeaveConfirmUI(bool show) { leaveConfirmUI.Show(show); }
void UIManagerRecord::ShowInGamePauseUI(bool show) {
  InGamePauseUI.Show(show);
  if (show) InitObjectiveContent(InGamePauseUI, false, false);
}

// ---- Panels of other modules
void ResetUIScreenState() {
  ResetMainMenuGlobals();
  ResetPlayModeScreens();
  ResetStartItemUI();
  ResetShopGlobals();
  ResetClothShopGlobals();
  ResetBagUI();
  ResetSettlementGlobals();
  ResetDailyChallengeGlobals();
  DailyTaskUI = DailyTaskUIRecord{};
}
