#include "screens/MenuStandIns.h"

#include "loop/SceneStandIns.h"
#include "ui/UIManager.h"

namespace standin {
void Note(std::string entry);
}

namespace {
std::string WithFlag(const char* name, bool flag) { return std::string(name) + (flag ? "(true)" : "(false)"); }
std::string WithFlags(const char* name, bool a, bool b) {
  return std::string(name) + "(" + (a ? "true" : "false") + "," + (b ? "true" : "false") + ")";
}
}  // namespace

void PlayModeUIStandIn::ShowPlayModeUI() { standin::Note("PlayModeUI.ShowPlayModeUI"); }

void UIManagerStandIn::ShowShopUI(bool show) {
  standin::Note(WithFlag("ShowShopUI", show));
  UIManager.ShopUI.Show(show);
}
void UIManagerStandIn::ShowClothUI(bool show) { standin::Note(WithFlag("ShowClothUI", show)); }
void UIManagerStandIn::ShowItemUI(bool show) { standin::Note(WithFlag("ShowItemUI", show)); }
void UIManagerStandIn::ShowSkillUI(bool show) { standin::Note(WithFlag("ShowSkillUI", show)); }
void UIManagerStandIn::ShowGoldCoinUI(bool show) { standin::Note(WithFlag("ShowGoldCoinUI", show)); }
void UIManagerStandIn::ShowDecorationUI(bool show, bool returnToMenu) {
  standin::Note(WithFlags("ShowDecorationUI", show, returnToMenu));
}
void UIManagerStandIn::ShowPreviewUI(bool show, bool share) { standin::Note(WithFlags("ShowPreviewUI", show, share)); }

void BagUIStandIn::Load() { standin::Note("BagUI.Load"); }
void BagUIStandIn::Show(bool show) { standin::Note(WithFlag("BagUI.Show", show)); }

void ClothShopStandIn::ExitClothShopping() { standin::Note("ExitClothShopping"); }

void DailyTaskUIStandIn::Show(bool show) { standin::Note(WithFlag("DailyTaskUI.Show", show)); }
void DailyTaskUIStandIn::ShowDailyTaskHelp() { standin::Note("DailyTaskUI.ShowDailyTaskHelp"); }

void PauseSaveMeStandIn::OnRelease(const std::string& element) { standin::Note("PauseSaveMe(" + element + ")"); }
void SettlementStandIn::OnRelease(const std::string& element) { standin::Note("Settlement(" + element + ")"); }
