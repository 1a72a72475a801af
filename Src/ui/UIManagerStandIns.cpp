// Least stand-ins for the screen manager's operations whose screens are not
// built yet: the boot screens, the in-run display, the HUD meters, banners
// and tips, and the menu screens that the run and the scene call. Each keeps
// its name and signature; the work that builds it replaces the body (and
// strikes it from docs/stand-ins.md).
#include "loop/GameScene.h"
#include "runner/Actor.h"
#include "ui/UIManager.h"
#include "ui/UIScreens.h"

// The shared log of stand-in calls (Src/loop/SceneStandIns.cpp), which the
// scene's tests read.
namespace standin {
void Note(std::string entry);
}

namespace {
std::string WithFlag(const char* name, bool flag) { return std::string(name) + (flag ? "(true)" : "(false)"); }
}  // namespace

// ---- Boot screens
void UIManagerRecord::ShowLogo() { standin::Note("ShowLogo"); }
// The logos' own length, without pictures: over after 15 s of (capped) game time.
bool UIManagerRecord::TickLogo() {
  LogoShowTickTime += g_deltaTime;
  return LogoShowTickTime >= 15;
}
void UIManagerRecord::IgnoreCurLogoStage() { standin::Note("IgnoreCurLogoStage"); }
void UIManagerRecord::ShowStoryPage(engine::UIState, double, double, double) {}
void UIManagerRecord::EndLogo() {}
void UIManagerRecord::ShowGameTitleUI(bool show) { standin::Note(WithFlag("ShowGameTitleUI", show)); }
void UIManagerRecord::ShowStoryBoard() {}
void UIManagerRecord::ShowNextStoryBoard() { standin::Note("ShowNextStoryBoard"); }
void UIManagerRecord::ShowNextStoryPage(engine::UIState) {}
void GameTitleUIOnRelease(const std::string&, bool) {}
bool IsSP() { return Config.AgentPathIndex == 266 || Config.AgentPathIndex == 32 || Config.AgentPathIndex == 56; }

// ---- In-run display
void UIManagerRecord::LoadInGameUI() {
  if (!InGameUI) InGameUI = LoadUIResource("ui_ingame.vui");
}
void UIManagerRecord::InitSavemeButtons() {}
void UIManagerRecord::ShowInGameUI(bool show) {
  standin::Note(WithFlag("ShowInGameUI", show));
  InGameUI.Show(show);
}
void UIManagerRecord::ChangeInGameJumpRush() {}
void UIManagerRecord::CreateHLUIEffect(int) {}
void UIManagerRecord::ResetInGameUI() { ResetUIEFfects(); }
void UIManagerRecord::ResetGemUI(engine::UIState) {}
void UIManagerRecord::TickInGameUI() { UpdateCoinItems(InGameUI); }
void UIManagerRecord::PlayCDUIEffect(int) {}
void UIManagerRecord::PlayRushCDUIEffect(bool) {}
void UIManagerRecord::PlayDreamTimeHLUIEffect() {}
void UIManagerRecord::PlayBreakRecordeHLUIEffect() {}
void UIManagerRecord::PlayBloodEdgeHLUIEffect(bool) {}
void UIManagerRecord::PlayGetCoinHLUIEffect(int) {}
void UIManagerRecord::InitStartItemIcon(const std::array<bool, 6>&) {}
void UIManagerRecord::HideSaveMeButtons() { standin::Note("HideSaveMeButtons"); }
void UIManagerRecord::SetSaveMeVisible(bool) {}
void UIManagerRecord::SetSaveMe10CoinVisible(bool) {}
void UIManagerRecord::SetSaveMeFreeVisible(bool) {}
void UIManagerRecord::SetSaveMeNoVisible(bool) {}
bool UIManagerRecord::IsSaveMeFreeVisible() const { return false; }
void ShowInGameActionUI(bool) {}

// ---- HUD meters and mode displays
void UIManagerRecord::BeginPowerSlotUIEffect(bool) {}
void UIManagerRecord::EndPowerSlotUIEffect(bool) {}
void UIManagerRecord::TickPowerSlot() {}
void UIManagerRecord::TickTimeModeEx() {}
void UIManagerRecord::BeginShineSpeedLabel(bool) {}
void UIManagerRecord::EnableTimeMode(bool) {}
void UIManagerRecord::EnableTimeModeEx(bool) {}
void UIManagerRecord::InitTimeModeUI() {}
void UIManagerRecord::InitTimeModeExUI() {}
void UIManagerRecord::SetTimeModeUI(int) {}
void UIManagerRecord::PlayAddTimeUIEffect() {}
// The time-up: she stops and the game pauses; 1.5 real seconds later the
// finish resumes it and ends the run by the time-up death.
void UIManagerRecord::OnTimeOut() {
  standin::Note("OnTimeOut");
  if (!g_gameScene) return;
  if (Actor* a = g_gameScene->actor.get()) a->moveSpeed = 0;
  g_gameScene->Pause();
}
void UIManagerRecord::FinishTimeMode() {
  standin::Note("FinishTimeMode");
  if (!g_gameScene) return;
  g_gameScene->Resume();
  if (Actor* a = g_gameScene->actor.get()) a->TimeoutDead();
}

// ---- HUD banners and tips
void UIManagerRecord::AddBanner(UIRef) {}
void UIManagerRecord::AddAchievementBanner(std::string_view) {}
void UIManagerRecord::ShowSpeedUp() {}
void UIManagerRecord::TickAchieveBanners() {}
void UIManagerRecord::ResetTips() {}
void UIManagerRecord::ShowTutorialTips(int, bool, bool) {}
void UIManagerRecord::ShowTutorialPreTips(int, int, bool, bool) {}
void UIManagerRecord::ShowPreTutorialHint(bool, bool) {}
void UIManagerRecord::ShowItemPauseTips(UIRef, bool, bool) {}
void UIManagerRecord::SetTipsPause(engine::Vec2, int) {}
void UIManagerRecord::DetachTipsPause() {}
bool UIManagerRecord::CanDetachTipsPause() const { return tipTimer > 1; }

// ---- Menu screens
void UIManagerRecord::ShowMainUI(bool show) {
  standin::Note(WithFlag("ShowMainUI", show));
  MainUI.Show(show);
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

// ---- Panels of other modules
void TickDailyTaskPanel() {}
void TickStartItemPanel() {}
void LoadPlayScreens() {}
void ResetUIScreenState() {}
