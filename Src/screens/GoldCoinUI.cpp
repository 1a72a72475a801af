#include "screens/GoldCoinUI.h"

#include <engine/callbacks.h>
#include <engine/services.h>

#include <cmath>

#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "screens/MainMenu.h"
#include "screens/PauseSaveMe.h"
#include "screens/ShopUI.h"
#include "ui/UIManager.h"

using engine::UIEvent;
using engine::UIRef;
using engine::UIState;

namespace {

constexpr const char* kFastRelife = "FastRelife";

const bool kHandlersRegistered = [] {
  engine::ui::RegisterHandler("GoldCoinUIOnRelease", GoldCoinUIOnRelease);
  engine::ui::RegisterHandler("GoldCoinListSelect", GoldCoinListSelect);
  return true;
}();

// A whole number in a platform answer; anything else is no code.
bool WholeNumber(const nlohmann::json& v, int& out) {
  if (v.is_number_integer()) {
    const auto n = v.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) return false;
    out = static_cast<int>(n);
    return true;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > INT32_MAX) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- shop screen

void UIManagerRecord::LoadGoldCoinUI() {
  if (goldCoinUI) return;
  // Its own folder rule: the Chinese copy for the Chinese bundle or a
  // simplified-Chinese device, the English copy otherwise.
  const bool chinese = Config.AppBundleID == "HoppingVelraCN" || Config.Language == "cns";
  goldCoinUI = engine::ui::LoadLayout(chinese ? "Resources/ui_cn/ui_shop_goldcoin.vui"
                                              : "Resources/ui/ui_shop_goldcoin.vui");
  if (!goldCoinUI) return;
  goldCoinUI.Bind(UIEvent::Press, "TestUIOnPress", true);
  goldCoinUI.Bind(UIEvent::Release, "GoldCoinUIOnRelease", true);
  goldCoinUI.Find("l_coinlist").Bind(UIEvent::ListSelect, "GoldCoinListSelect", false);
  HideGameDataUI(goldCoinUI);
}

void UIManagerRecord::ShowGoldCoinUI(bool show) {
  LoadGoldCoinUI();
  goldCoinUI.Show(show);
  shopStaticUI.Show(show);
  UpdateCoinItems(shopStaticUI);
}

void GoldCoinListSelect(const std::string& element, bool) {
  UIManager.selectGoldCoinItemName = element;
  MarkSelectedRow(UIManager.goldCoinUI.Find("l_coinlist"), element);
  UIManager.goldCoinUI.Find("b_buy").SetState(UIState::Default);
}

void GoldCoinUIOnRelease(const std::string& element, bool) {
  UIManagerRecord& m = UIManager;
  if (element == "b_back") {
    if (m.isTakingPhoto)
      m.ShowDecorationUI(true, false);
    else
      m.ShowShopUI(true);
    m.ShowGoldCoinUI(false);
    PlayUIButtonPressSound();
  } else if (element == "b_buy") {
    if (m.selectGoldCoinItemName.empty()) return;
    m.PausePurchasing(true);
    const std::string id = GetCoinID(m.selectGoldCoinItemName);
    // A request the store did not start has no result to wait for.
    if (id.empty() || !engine::services::StorePurchase(id)) m.PausePurchasing(false);
    PlayUIButtonPressSound();
  }
}

// Disables the shop's buy button while its purchase is under way. Game time
// is left alone: only the save-me pop-up's purchases stop it, and their
// result resumes it.
void UIManagerRecord::PausePurchasing(bool purchasing) {
  goldCoinUI.Find("b_buy").SetState(purchasing ? UIState::Disabled : UIState::Default);
}

// ---------------------------------------------------------------- store results

void UIManagerRecord::DeferredPurchaseProduct(const std::string& productId, bool success) {
  const bool fast = productId == kFastRelife;
  const bool pack = !fast && GetCoinInfo(productId).has_value();
  // An identifier that is no pack of the configuration in use pays nothing.
  const bool credited = success && (fast || pack);
  if (credited && pack && g_playinfo) {
    g_playinfo->BuyCoin(productId);
    UpdateCoinItems(shopStaticUI);
    PlaySoundEffect(Config.Buy);
  }
  // The save-me pop-up's own purchase: time runs again, and a bought pack
  // buys the rescue rabbit and revives.
  const bool revived = ApplySaveMePurchaseResult(productId, credited);
  if (credited && pack) SavePlayerInfo();
  g_InGamePurchase = false;
  if (!revived) PausePurchasing(false);
}

// ---------------------------------------------------------------- redeem codes

void OnRedeemSuccess(int code) {
  const long long row = static_cast<long long>(code) - 99;
  if (row < 1 || row > static_cast<long long>(ExchangeInfo.size()) || !g_playinfo) return;
  const ExchangeInfoRow& r = ExchangeInfo[static_cast<std::size_t>(row - 1)];
  if (r.coin > 0)
    g_playinfo->IncCoin(r.coin);
  else if (r.diamond > 0)
    g_playinfo->IncDiamond(r.diamond);
  UIManager.DeferredSavePlayinfo = true;
}

void RegisterStoreCallbacks() {
  engine::RegisterCallback("CBPurchaseProductState", [](const nlohmann::json& args) {
    // An answer without an identifier and a success flag is no result.
    if (!args.is_array() || args.size() < 2 || !args[0].is_string() || !args[1].is_boolean()) return;
    CBPurchaseProductState(args[0].get<std::string>(), args[1].get<bool>());
  });
  engine::RegisterCallback("OnRedeemSuccess", [](const nlohmann::json& args) {
    int code = 0;
    if (!args.is_array() || args.empty() || !WholeNumber(args[0], code)) return;
    OnRedeemSuccess(code);
  });
}
