/*
 * Holds the one UI manager and the services the screens share: loading layouts from the folder of
 * the current language, binding their handlers by name, and running effects, slides, fades and
 * placed text. CreateWithStage and LoadResource fill the manager's layout handles on demand, and a
 * handle already set means its layout is not loaded again. Tick then drives each frame: first the
 * effects in their numbered slots, then queued statistics and saves, then purchase results.
 * Platform callbacks only leave work in those queues. ResetUIManager puts the manager and the
 * globals around it back to their starting state.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>

#include "loop/Common.h"
#include "loop/GameScene.h"
#include "progress/DailyTaskUI.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "screens/BagUI.h"
#include "screens/ClothShop.h"
#include "screens/DailyChallenge.h"
#include "screens/MainMenu.h"
#include "screens/PlayModeUI.h"
#include "screens/SettlementUI.h"
#include "screens/ShopUI.h"
#include "screens/StartItemUI.h"
#include "ui/UIScreens.h"

UIManagerRecord UIManager;

double LogoShowTickTime = 0;
// FadeUI keeps its phase and time in these globals, so elements faded at the same time would share
// one clock.
bool FadeIn = false;
bool FadeOut = false;
double FadeTickTime = 0;
int Stage = 4;
bool g_InGamePurchase = false;
// The rows listed here are unloaded by Destroy, which then empties the list.
std::vector<UIRef> g_clothItems;

namespace {

// The language folders; once switched to the English ones they stay.
std::string g_uiFolder = "Resources/ui_cn/";
std::string g_storyFolder = "Resources/StoryBoard_cn/";

// All three conditions must hold: the test bundle and a language that is neither "cns" nor "cnt".
// Otherwise the folder is left as it is.
bool UsesEnglishFolders() {
  return Config.AppBundleID == "IPATest" && Config.Language != "cns" && Config.Language != "cnt";
}

// Binds the shared press handler and a screen's release handler on a layout
// and all its children.
void BindPressRelease(UIRef layout, std::string_view release) {
  layout.Bind(engine::UIEvent::Press, "TestUIOnPress", true);
  layout.Bind(engine::UIEvent::Release, release, true);
}

// The constant exists so that its initialiser runs at program start and registers the handlers
// under the names that layouts are bound with.
const bool kHandlersRegistered = [] {
  engine::ui::RegisterHandler("TestUIOnPress", TestUIOnPress);
  engine::ui::RegisterHandler("GameTitleUIOnRelease", GameTitleUIOnRelease);
  return true;
}();

}  // namespace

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

// The manager is destroyed and built again in the same storage, so references to UIManager stay
// usable while its handles, queues and effects start afresh. The globals outside the record are
// not covered by that and are reset one by one.
void ResetUIManager() {
  UIManager.~UIManagerRecord();
  new (&UIManager) UIManagerRecord();
  LogoShowTickTime = 0;
  FadeIn = false;
  FadeOut = false;
  FadeTickTime = 0;
  Stage = 4;
  g_InGamePurchase = false;
  g_clothItems.clear();
  // This is the only way back to the first folders, since loading a layout switches them in one
  // direction only.
  g_uiFolder = "Resources/ui_cn/";
  g_storyFolder = "Resources/StoryBoard_cn/";
  ResetInGameDisplayGlobals();
  ResetUIScreenState();
}

// ---------------------------------------------------------------- folders

UIRef LoadUIResource(std::string_view fileName) {
  // Checked on each load, so a language set after start-up counts from the next layout on:
  // "ui_main.vui" then comes from "Resources/ui/ui_main.vui".
  if (UsesEnglishFolders()) g_uiFolder = "Resources/ui/";
  return engine::ui::LoadLayout(g_uiFolder + std::string(fileName));
}

UIRef PreLoadPopupDialog(std::string_view fileName) { return LoadUIResource(fileName); }

// Also true when the switch is due but no layout has been loaded since, so the answer fits the
// next load as well.
bool EnglishLayoutsInUse() { return g_uiFolder == "Resources/ui/" || UsesEnglishFolders(); }

UIRef LoadUIStoryBoradResource(std::string_view fileName) {
  if (UsesEnglishFolders()) g_storyFolder = "Resources/StoryBoard/";
  return engine::ui::LoadLayout(g_storyFolder + std::string(fileName));
}

// ---------------------------------------------------------------- start-up

void UIManagerRecord::Create() {
  // The guards let Create be called more than once without making the pulse or the shop layout
  // again.
  if (!Effect(UI_DAILYTASK_TIP_HL_EFFECT)) {
    // The main menu gives this pulse its element when it plays it.
    HLEffect* e = MakeEffect<HLEffect>(UI_DAILYTASK_TIP_HL_EFFECT);
    e->Init(UIRef(), "", 0.5, 0.5, 0.5, true);
  }
  if (!shopStaticUI) {
    shopStaticUI = LoadUIResource("ui_shop_static.vui");
    shopStaticUI.Show(false);
  }
}

void UIManagerRecord::CreateWithStage(int stage) {
  // One bit per stage: stage 0 sets the value 1, stage 1 the value 2, both together 3. Other stage
  // numbers are not recorded and load nothing.
  if (stage == 0 || stage == 1) createdStages |= 1 << stage;
  if (stage == 0) {
    // MainUI stands for the whole group: the confirm dialog and the static main layout are loaded
    // along with it and not checked by themselves.
    if (!MainUI) {
      resurrectConfirmUI = PreLoadPopupDialog("ui_popupwindow.vui");
      BindPressRelease(resurrectConfirmUI, "TestUIOnRelease");
      MainUI = LoadUIResource("ui_main.vui");
      BindPressRelease(MainUI, "TestUIOnRelease");
      StaticMainUI = LoadUIResource("ui_main_static.vui");
      StaticMainUI.Find("s_new").Show(Config.Language == "cns" || Config.Language == "cnt");
    }
    if (!LoadingUI) LoadingUI = LoadUIResource("ui_loding.vui");
    achieveBanners.clear();
    LoadInGameUI();
    // LoadInGameUI loads the pause layout too on its first run; the check inside makes this second
    // call harmless.
    LoadInGamePauseUI();
  } else if (stage == 1) {
    if (!NotificationUI) {
      NotificationUI = LoadUIResource("ui_popupwindow2.vui");
      BindPressRelease(NotificationUI, "NotificationUIOnRelease");
    }
    LoadAchievementUI();
  }
}

void UIManagerRecord::LoadInGamePauseUI() {
  if (InGamePauseUI) return;
  InGamePauseUI = LoadUIResource("ui_pause.vui");
  BindPressRelease(InGamePauseUI, "TestUIOnRelease");
}

// Loads a named group of screens, each behind its own check, so a group may be asked for again at
// any time. A name that matches no group does nothing.
void UIManagerRecord::LoadResource(std::string_view group) {
  if (group == "shop_resource") {
    if (!ShopUI) {
      ShopUI = LoadUIResource("ui_shop.vui");
      BindPressRelease(ShopUI, "TestUIOnRelease");
      HideGameDataUI(ShopUI);
    }
    if (!clothUI) {
      LoadClothUIResource();
      HideGameDataUI(clothUI);
    }
    if (!skillUI) {
      skillUI = LoadUIResource("ui_shop_skill.vui");
      skillList = skillUI.Find("l_clotheslist");
      BindPressRelease(skillUI, "SkillUIOnRelease");
      // List selection is bound to the list alone, without its children, unlike the press and
      // release handlers of the layout.
      skillList.Bind(engine::UIEvent::ListSelect, "SkillListItemSelect", false);
      HideGameDataUI(skillUI);
    }
  } else if (group == "play_resource") {
    LoadPlayScreens();
    if (!leaveConfirmUI) {
      leaveConfirmUI = LoadUIResource("ui_popupwindow3.vui");
      BindPressRelease(leaveConfirmUI, "LeaveConfirmUIOnRelease");
    }
  } else if (group == "camera_resource") {
    if (!PreviewUI) {
      PreviewUI = LoadUIResource("ui_photoshare.vui");
      BindPressRelease(PreviewUI, "PreviewUIOnRelease");
    }
    if (!PhotoShopUI) {
      PhotoShopUI = LoadUIResource("ui_photoshop.vui");
      BindPressRelease(PhotoShopUI, "PhotoShopUIOnRelease");
      PhotoShopUI.Find("l_photolist").Bind(engine::UIEvent::ListSelect, "PhotoShopListItemSelect", false);
      HideGameDataUI(PhotoShopUI);
    }
  }
}

void UIManagerRecord::Destroy() {
  // The rows are unloaded before the list is cleared, since the list holds the handles needed for
  // it.
  for (UIRef row : g_clothItems) engine::ui::Unload(row);
  g_clothItems.clear();
  achieveBanners.clear();
}

// ---------------------------------------------------------------- per frame

void UIManagerRecord::Tick() {
  TickUIEFfects();
  TickStatisticEvent();
  TickPurchaseProduct();
}

// Slot 0 is not used. A number out of range and a slot with no effect yet both give null, so
// callers need just one check.
UIEffect* UIManagerRecord::Effect(int slot) const {
  if (slot < 1 || slot >= static_cast<int>(UIEffectList.size())) return nullptr;
  return UIEffectList[slot].get();
}

void UIManagerRecord::TickUIEFfects() {
  for (int slot = 1; slot <= UI_HL_EFFECT_NUMS; ++slot) {
    UIEffect* e = Effect(slot);
    if (!e) continue;
    bool going = e->Tick();
    // Once the gem flash has ended, the tray is hidden unless the runner still holds stars. This
    // is tested on each frame in which the flash is not playing.
    if (slot == GEMS_HL_EFFECT && !going) {
      Actor* actor = g_gameScene ? g_gameScene->actor.get() : nullptr;
      if (!actor || actor->starNumber == 0) GemsCollectUI.Show(false);
    }
  }
}

void UIManagerRecord::ResetUIEFfects() {
  for (int slot = 1; slot <= UI_HL_EFFECT_NUMS; ++slot)
    if (UIEffect* e = Effect(slot)) e->Reset();
}

void UIManagerRecord::TickStatisticEvent() {
  // Swapped out first: whatever the sends or the save queue goes out next frame.
  auto events = std::move(statisticEventList);
  // A vector that has been moved from need not be empty, so it is cleared before new events may
  // arrive.
  statisticEventList.clear();
  for (const auto& [name, value] : events) engine::services::StatsEvent(name, value);
  // A save asked for by a platform callback runs here, once per frame; a
  // save that failed earlier is tried again.
  if (DeferredSavePlayinfo) {
    // The flag is cleared before saving, so a request raised during the save is kept for the next
    // frame.
    DeferredSavePlayinfo = false;
    SavePlayerInfo();
  } else {
    RetryPendingSave();
  }
}

void UIManagerRecord::TickPurchaseProduct() {
  // Results are taken out before they are handled, so one that arrives during the loop waits for
  // the next frame and does not disturb the iteration.
  auto results = std::move(productList);
  productList.clear();
  for (const auto& [id, ok] : results) DeferredPurchaseProduct(id, ok);
}

void UIManagerRecord::TickOutGameUI() {
  TickSnapshotImage();
  TickSnapshotShine();
  UpdateCoinItems(MainUI);
  DailyTaskUI.Tick();
  StartItemUI.Tick();
}

// Only notes the result; TickPurchaseProduct handles it in the next Tick.
void CBPurchaseProductState(const std::string& productId, bool success) {
  UIManager.productList.emplace_back(productId, success);
}

// ---------------------------------------------------------------- shared displays

void UpdateCoinItems(UIRef layout) {
  if (!layout) return;
  PlayerInfo* info = g_playinfo;
  double coinsOwned = info ? info->coinNumber : 0;
  double diamonds = info ? info->diamondNumber : 0;
  double rabbits = info ? info->relife : 0;
  double cakes = info ? info->restorePower : 0;
  double shields = info ? info->shield : 0;
  double total = info ? info->totalMileage : 0;
  UIManagerRecord& m = UIManager;
  // The run display differs from other layouts in two ways: its price number shows the coins of
  // the current run, not the purse, and its elements are looked up once and cached because it is
  // refreshed every frame.
  if (layout == m.InGameUI) {
    if (!m.coinItemsCached) {
      m.n_player_price = layout.Find("n_player_price");
      m.n_dimond = layout.Find("n_dimond");
      m.n_rabbithelp = layout.Find("n_rabbithelp");
      m.n_buttercake = layout.Find("n_buttercake");
      m.n_shield = layout.Find("n_shield");
      m.n_whole_dis = layout.Find("n_whole_dis");
      m.coinItemsCached = true;
    }
    Actor* actor = g_gameScene ? g_gameScene->actor.get() : nullptr;
    // Without a runner the run's coins show as 0.
    m.n_player_price.SetNumber(actor ? actor->curScore : 0);
    m.n_dimond.SetNumber(diamonds);
    m.n_rabbithelp.SetNumber(rabbits);
    m.n_buttercake.SetNumber(cakes);
    m.n_shield.SetNumber(shields);
    m.n_whole_dis.SetNumber(total);
    return;
  }
  layout.Find("n_player_price").SetNumber(coinsOwned);
  layout.Find("n_dimond").SetNumber(diamonds);
  layout.Find("n_rabbithelp").SetNumber(rabbits);
  layout.Find("n_buttercake").SetNumber(cakes);
  layout.Find("n_shield").SetNumber(shields);
  layout.Find("n_whole_dis").SetNumber(total);
}

void UIManagerRecord::HideGameDataUI(UIRef layout) {
  static const char* kNames[] = {"n_player_price",      "n_buttercake",        "n_rabbithelp",   "n_shield",
                                 "n_dimond",            "n_whole_dis",         "s_coin_player01", "s_coin_player",
                                 "s_coin_player002",    "s_buttercake_number", "s_rabbithelp_number",
                                 "s_shield_icon",       "s_whole_disicon",     "s_rabbit'shelp_number"};
  if (!layout) return;
  for (const char* n : kNames) layout.Find(n).Show(false);
}

// Fades the element from black to full colour and back, each way lasting d seconds. With d at 2
// and the timer at 0.5, the fade-in gives a brightness of 0.25. Each phase starts the other at its
// end, so the cycle goes on until both flags are cleared; with both false the call does nothing.
void FadeUI(UIRef element, double d) {
  if (FadeIn && FadeTickTime <= d) {
    double k = std::min(1.0, FadeTickTime / d);
    element.SetColor(engine::Color(k, k, k, 1));
    FadeTickTime += g_deltaTime;
    if (FadeTickTime > d) {
      FadeTickTime = 0;
      element.SetColor(engine::Color(1, 1, 1, 1));
      FadeIn = false;
      FadeOut = true;
    }
  }
  if (FadeOut && FadeTickTime <= d) {
    double k = std::max(0.0, 1 - FadeTickTime / d);
    element.SetColor(engine::Color(k, k, k, 1));
    FadeTickTime += g_deltaTime;
    if (FadeTickTime > d) {
      FadeTickTime = 0;
      FadeOut = false;
      element.SetColor(engine::Color(0, 0, 0, 1));
      FadeIn = true;
    }
  }
}

void UIManagerRecord::ShowLoadingUI(bool show) {
  // Loaded here if stage 0 has not done so, so the loading picture can be shown at any time.
  if (!LoadingUI) LoadingUI = LoadUIResource("ui_loding.vui");
  LoadingUI.Show(show);
}

void BeginLoadingProcess() { UIManager.ShowLoadingUI(true); }
void EndLoadingProcess() { UIManager.ShowLoadingUI(false); }
// Draws a frame at once, so the screen can change in the middle of a load.
void UpdateLoadingProcess() { engine::render::RenderFrameNow(); }

// Does nothing on purpose of its own, but the name must stay registered because the layouts bind
// their press event to it.
void TestUIOnPress(const std::string&, bool) {}

// ---------------------------------------------------------------- slides

void UIManagerRecord::PlayMovementUIEffect(UIRef layout, std::function<void()> cb) {
  MovementUIEffect* e = MakeEffect<MovementUIEffect>(UI_MOVEMENT_EFFECT);
  // The callback is stored before Show starts the slide, so it is in place however soon the slide
  // ends.
  e->cb = std::move(cb);
  e->Show(layout);
}

void UIManagerRecord::PlayDrawerMoveUIEffect(UIRef element, int dir, double distance, int slot) {
  DrawerUIEff* e = MakeEffect<DrawerUIEff>(slot);
  if (!e) return;
  e->initDir = dir;
  e->moveDistance = distance;
  e->Show(element);
}

void PlayHoriMoveUIEffect(UIRef layout, int, double, int slot, double yOffset, std::function<void()> cb) {
  HoriMoveUIEff* e = UIManager.MakeEffect<HoriMoveUIEff>(slot);
  if (!e) return;
  e->cb = std::move(cb);
  e->YOffset = yOffset;
  e->Show(layout);
}

// ---------------------------------------------------------------- text

void PrintTextWithDummyPos(engine::Vec2 p, std::string_view text, double size, engine::Color color) {
  // The UI stands in the letterboxed band of the view; the text is placed
  // in that band too, so it lands on the design point on any screen shape.
  const engine::Viewport& vp = engine::DefaultRenderView().GetViewport();
  // Design coordinates are turned into a share of the screen and then offset by the viewport's
  // corner: half of g_UIResolutionWidth lands at vp.left plus half of g_RenderScreenWidth.
  double x = vp.left + p.x / g_UIResolutionWidth * g_RenderScreenWidth;
  double y = vp.top + p.y / g_UIResolutionHeight * g_RenderScreenHeight;
  // The size follows the screen height but stops at 50 pixels: a twentieth of the design height
  // would be 60 on a screen 1200 high, and is drawn at 50.
  double px = std::min(size / g_UIResolutionHeight * g_RenderScreenHeight, 50.0);
  engine::ui::PrintText(engine::Vec2(x, y), text, px, color);
}

void PrintTextWithDummyUI(UIRef element, std::string_view text, double size, engine::Color color) {
  PrintTextWithDummyPos(element.TopLeft(), text, size, color);
}

void PrintTextBorder(engine::Vec2 p, std::string_view text, double size, engine::Color color, engine::Color border) {
  // The outline is four copies of the text, shifted by one design unit towards each corner. The
  // text itself must be drawn last, or the copies would cover it.
  PrintTextWithDummyPos(engine::Vec2(p.x + 1, p.y + 1), text, size, border);
  PrintTextWithDummyPos(engine::Vec2(p.x - 1, p.y + 1), text, size, border);
  PrintTextWithDummyPos(engine::Vec2(p.x - 1, p.y - 1), text, size, border);
  PrintTextWithDummyPos(engine::Vec2(p.x + 1, p.y - 1), text, size, border);
  PrintTextWithDummyPos(p, text, size, color);
}
