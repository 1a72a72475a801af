/*
 * Takes the player from the lobby to the start of a run: a mode tab, a scene, the help pages and a
 * one-off gift. The chosen tab is kept twice, as curTab for the view and as the game scene's
 * gameMode, which StartGame reads; the chosen scene is SceneSelectUI.curScene, with 0 for none.
 * The start button leads to the start-item screen or the daily challenge, while StartGame sends
 * "GameStart" at once or leaves that to the closing of a first-time help page. LoadPlayScreens has
 * to run before either screen is shown, since the methods work on the layout references it fills.
 */
#include "screens/PlayModeUI.h"

#include <engine/services.h>

#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/DailyTaskConfig.h"
#include "progress/DailyTaskUI.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "screens/DailyChallenge.h"
#include "screens/MainMenu.h"
#include "screens/StartItemUI.h"
#include "screens/UIGlobalFunction.h"
#include "ui/UIManager.h"
#include "ui/UIScreens.h"

using engine::UIEvent;
using engine::UIRef;
using engine::UIState;
using engine::Vec2;

PlayModeUIRecord PlayModeUI;
SceneSelectUIRecord SceneSelectUI;
// Keeps the gift window from opening again until ResetPlayModeScreens; the lasting record is the
// player's hasGivenItems.
bool g_bGiveItemUIShown = false;

namespace {

// Handlers are bound by name, so a name has to be registered as well; this screen's release
// handlers are in kPlayModeHandlersRegistered.
void BindPressRelease(UIRef layout, std::string_view press, std::string_view release) {
  layout.Bind(UIEvent::Press, press, true);
  layout.Bind(UIEvent::Release, release, true);
}

void SendGameStart() {
  // With no scene or no state machine the command is dropped.
  if (g_gameScene && g_gameScene->HasStates()) g_gameScene->States().SendCommand("GameStart");
}

void SetGameMode(int mode) {
  if (g_gameScene) g_gameScene->gameMode = mode;
}
// Without a scene the mode reads as 1, which sends StartGame down its classic branch.
int GameMode() { return g_gameScene ? g_gameScene->gameMode : 1; }

int SceneCount() { return static_cast<int>(SceneInfo.size()); }

// The road from the start button to the start-item screen.
void StartFromPlayMode() {
  UIManagerRecord& m = UIManager;
  PlayModeUI.MainUI.Show(false);
  // The teaching run skips the daily challenge: it is switched off, its number and icon are hidden
  // in the run display, and the start-item screen opens as a fresh start rather than a restart.
  if (g_playinfo && g_playinfo->teachingMode) {
    m.enableDailyChallenge = false;
    // The references are looked up only if still empty, because the lines below use them at once.
    if (!m.dailyChallegeNumberUI) m.dailyChallegeNumberUI = m.InGameUI.Find("n_dailychallege");
    if (!m.dailyChallegeIconUI) m.dailyChallegeIconUI = m.InGameUI.Find("s_distance_icon004(3)");
    m.dailyChallegeNumberUI.Show(false);
    m.dailyChallegeIconUI.Show(false);
    StartItemUI.bRestart = false;
    StartItemUI.Show(true);
    return;
  }
  m.InitDailyChallegeUI();
}

const bool kPlayModeHandlersRegistered = [] {
  engine::ui::RegisterHandler("PlayModeUIOnRelease", PlayModeUIOnRelease);
  engine::ui::RegisterHandler("GiveItemUIOnRelease", GiveItemUIOnRelease);
  engine::ui::RegisterHandler("SceneSelectUIOnPress", SceneSelectUIOnPress);
  engine::ui::RegisterHandler("SceneSelectUIOnRelease", SceneSelectUIOnRelease);
  engine::ui::RegisterHandler("SceneSelectBuyConfirmUIOnPress", SceneSelectBuyConfirmUIOnPress);
  engine::ui::RegisterHandler("SceneSelectBuyConfirmUIOnRelease", SceneSelectBuyConfirmUIOnRelease);
  return true;
}();

}  // namespace

void ResetPlayModeScreens() {
  // Only the references are dropped here, nothing is unloaded. With them empty the guards in both
  // Load methods let the layouts be loaded again.
  PlayModeUI = PlayModeUIRecord();
  SceneSelectUI.mainUI = UIRef();
  SceneSelectUI.curScene = 0;
  SceneSelectUI.curPage = 1;
  SceneSelectUI.pageMap = {};
  SceneSelectUI.cloneSceneUI = UIRef();
  g_bGiveItemUIShown = false;
}

void LoadPlayScreens() {
  PlayModeUI.Load();
  SceneSelectUI.Load();
}

// ---------------------------------------------------------------- play-mode screen

void PlayModeUIRecord::Load() {
  // A held layout makes a second call do nothing, so the layouts are neither loaded nor bound
  // twice.
  if (MainUI) return;
  dailyChallengeNotifyUI = LoadUIResource("ui_dailychallege_pop.vui");
  MainUI = LoadUIResource("ui_playmode.vui");
  classicModeUI = MainUI.Find("s_classicmode");
  timeModeUI = MainUI.Find("s_timemode");
  rushModeUI = MainUI.Find("s_rushmode");
  HideModeUIs();
  BindPressRelease(MainUI, "TestUIOnPress", "PlayModeUIOnRelease");
  BindPressRelease(dailyChallengeNotifyUI, "TestUIOnPress", "DailyChallengeNotifyUIOnRelease");
}

void PlayModeUIRecord::ShowPlayModeUI() {
  // 1. A forced redraw of the tab shown last.
  const int tab = curTab;
  // Each tab method returns early when its tab is already current. With tab 2 shown last, curTab
  // goes to 0, ShowTimeModeUI passes its check, redraws and sets 2 again. A value other than 2 or
  // 3 falls back to the classic tab.
  curTab = 0;
  if (tab == 2)
    ShowTimeModeUI();
  else if (tab == 3)
    ShowRushModeUI();
  else
    ShowClassicModeUI();
  // 2.
  UIManager.ShowMainUI(false);
  MainUI.Show(true);
  // 3.
  SceneSelectUI.ShowCurScene();
  // 4.
  if (g_playinfo) {
    MainUI.Find("n_class_score").SetNumber(g_playinfo->mileageRecord);
    MainUI.Find("n_run_timescoredis").SetNumber(g_playinfo->timeModeMileageRecored);
    MainUI.Find("n_run_tm_ex").SetNumber(g_playinfo->timeModeExMileageRecord);
  }
  // 5.
  UIManager.PlayMovementUIEffect(MainUI, CBGiveItemFun);
}

void PlayModeUIRecord::HideModeUIs() {
  classicModeUI.Show(false);
  timeModeUI.Show(false);
  rushModeUI.Show(false);
}

void PlayModeUIRecord::MarkTab() const {
  // The chosen tab stands out in its highlighted look.
  const char* tabs[] = {"b_classicmode", "b_timemode", "b_rushmode"};
  // Tabs count from 1 and the array from 0, so curTab 2 highlights tabs[1], "b_timemode", and the
  // other two return to their default look.
  for (int t = 1; t <= 3; ++t) MainUI.Find(tabs[t - 1]).SetState(t == curTab ? UIState::Highlighted : UIState::Default);
}

void PlayModeUIRecord::ShowClassicModeUI() {
  if (curTab == 1) return;
  // Set before MarkTab, which reads it to pick the button to highlight.
  curTab = 1;
  MarkTab();
  HideModeUIs();
  classicModeUI.Show(true);
  MainUI.Find("b_start").SetState(UIState::Default);
}

void PlayModeUIRecord::ShowTimeModeUI() {
  if (curTab == 2) return;
  curTab = 2;
  MarkTab();
  HideModeUIs();
  timeModeUI.Show(true);
  MainUI.Find("s_unclocked").Show(false);
  timeModeUI.Find("s_tmunclok").Show(false);
  timeModeUI.Find("s_bestscore").Show(true);
  MainUI.Find("b_start").SetState(UIState::Default);
}

void PlayModeUIRecord::ShowRushModeUI() {
  if (curTab == 3) return;
  curTab = 3;
  MarkTab();
  HideModeUIs();
  rushModeUI.Show(true);
  // The same name is searched for in the whole layout and then inside the rush view, which covers
  // the case where the two searches end at different elements.
  MainUI.Find("s_unclocked").Show(false);
  rushModeUI.Find("s_unclocked").Show(false);
  rushModeUI.Find("s_tmunclok_ex").Show(false);
  rushModeUI.Find("s_bestscore004").Show(true);
  MainUI.Find("b_start").SetState(UIState::Default);
}

// The first-play flag falls when the page opens, not when it closes. Reading the help from the
// introduction button therefore also counts, and StartGame will not show it unasked afterwards.
void PlayModeUIRecord::ShowTimeModeHelp() {
  if (!TimeModeHelpUI) TimeModeHelpUI = LoadUIStoryBoradResource("introdution.vui");
  if (g_playinfo) g_playinfo->bFirstPlayTimeMode = false;  // saved by the run start
  TimeModeHelpUI.Show(true);
}

void PlayModeUIRecord::ShowTimeModeExHelp() {
  if (!TimeModeExHelpUI) TimeModeExHelpUI = LoadUIStoryBoradResource("introdution2.vui");
  if (g_playinfo) g_playinfo->bFirstPlayTimeModeEx = false;
  TimeModeExHelpUI.Show(true);
}

// Closes the help page that is open, and the flags say what follows. A page opened by StartGame
// has held the run back, so closing it sends "GameStart"; a page opened from an introduction
// button returns to the play-mode screen. With no flag set nothing happens.
void PlayModeUIRecord::ShowModeHelpUI() {
  if (ShowTimeModeHelpUIForPlay) {
    ShowTimeModeHelpUIForPlay = false;
    TimeModeHelpUI.Show(false);
    SendGameStart();
  } else if (ShowTimeModeHelpUI) {
    ShowTimeModeHelpUI = false;
    TimeModeHelpUI.Show(false);
    MainUI.Show(true);
  }
  if (ShowTimeModeExHelpUIForPlay) {
    ShowTimeModeExHelpUIForPlay = false;
    TimeModeExHelpUI.Show(false);
    SendGameStart();
  } else if (ShowTimeModeExHelpUI) {
    ShowTimeModeExHelpUI = false;
    TimeModeExHelpUI.Show(false);
    MainUI.Show(true);
  }
}

void PlayModeUIOnRelease(const std::string& element, bool) {
  PlayUIButtonPressSound();
  PlayModeUIRecord& p = PlayModeUI;
  const std::string& n = element;
  if (n == "b_classicmode") {
    p.ShowClassicModeUI();
    // The tab method changes only the view; the mode has to be set beside it because StartGame and
    // "b_introduction_ex" go by the mode.
    SetGameMode(1);
  } else if (n == "b_timemode") {
    p.ShowTimeModeUI();
    SetGameMode(2);
  } else if (n == "b_rushmode") {
    p.ShowRushModeUI();
    SetGameMode(3);
  } else if (n == "b_start") {
    StartFromPlayMode();
  } else if (n == "b_introduction") {
    p.MainUI.Show(false);
    // This button opens the time-mode help in whichever mode is set. The flag tells ShowModeHelpUI
    // to come back to this screen instead of starting a run.
    p.ShowTimeModeHelpUI = true;
    p.ShowTimeModeHelp();
  } else if (n == "b_introduction_ex") {
    // In the classic mode there is no help to show, and hiding the screen
    // would leave the lobby without a menu: the screen stays.
    const int mode = GameMode();
    if (mode == 2) {
      p.MainUI.Show(false);
      p.ShowTimeModeHelpUI = true;
      p.ShowTimeModeHelp();
    } else if (mode == 3) {
      p.MainUI.Show(false);
      p.ShowTimeModeExHelpUI = true;
      p.ShowTimeModeExHelp();
    }
  } else if (n == "b_back") {
    p.MainUI.Show(false);
    UIManager.ShowMainUI(true);
  } else if (n == "b_scenceselect") {
    p.MainUI.Show(false);
    SceneSelectUI.Show(true);
  } else if (n == "b_task") {
    p.MainUI.Show(false);
    DailyTaskUI.Show(true);
  }
}

void StartGame() {
  UIManagerRecord& m = UIManager;
  PlayModeUIRecord& p = PlayModeUI;
  switch (GameMode()) {
    case 2:
      m.EnableTimeMode(true);
      // On the first play the help page comes up instead of the run, and "GameStart" is sent when
      // ShowModeHelpUI closes it.
      if (g_playinfo && g_playinfo->bFirstPlayTimeMode) {
        p.ShowTimeModeHelpUIForPlay = true;
        p.ShowTimeModeHelp();
      } else {
        SendGameStart();
      }
      break;
    case 3:
      m.EnableTimeModeEx(true);
      if (g_playinfo && g_playinfo->bFirstPlayTimeModeEx) {
        p.ShowTimeModeExHelpUIForPlay = true;
        p.ShowTimeModeExHelp();
      } else {
        SendGameStart();
      }
      break;
    default:
      // A classic run switches both timed modes off, as an earlier choice may have left one on.
      m.EnableTimeMode(false);
      m.EnableTimeModeEx(false);
      SendGameStart();
      break;
  }
  // Reached in every mode, also while a help page still holds the start back; in that case it runs
  // before "GameStart" is sent.
  ResetDailyChallange();
}

// ---------------------------------------------------------------- one-off gift

void CBGiveItemFun() {
  // Runs as the callback of the movement effect at each showing of the play-mode screen, so these
  // tests are what make the gift a one-off. The window flag rises on showing and hasGivenItems
  // only on "b_yes", so a gift that was never confirmed stays available after a reset.
  if (!g_playinfo || g_playinfo->hasGivenItems || g_bGiveItemUIShown) return;
  PlayModeUIRecord& p = PlayModeUI;
  if (!p.giveItemUI) {
    p.giveItemUI = LoadUIResource("ui_popupwindow11.vui");
    BindPressRelease(p.giveItemUI, "TestUIOnPress", "GiveItemUIOnRelease");
  }
  g_bGiveItemUIShown = true;
  PlaySoundEffect(DailyTaskConfig.CompleteSound);
  engine::ui::ShowModal(p.giveItemUI, true);
  p.giveItemUI.Show(true);
}

void GiveItemUIOnRelease(const std::string& element, bool) {
  if (element != "b_yes") return;
  PlayModeUIRecord& p = PlayModeUI;
  // The window is closed before the player is checked, so it never stays up as a modal without
  // one.
  engine::ui::ShowModal(p.giveItemUI, false);
  p.giveItemUI.Show(false);
  if (!g_playinfo) return;
  g_playinfo->IncShield(1);
  g_playinfo->IncCake(1);
  PlaySoundEffect(Config.Buy);
  // Set before the save so that the items and the mark are stored together; saving first could
  // hand the gift out again after a restart.
  g_playinfo->hasGivenItems = true;
  SavePlayerInfo();
  UpdateCoinItems(UIManager.shopStaticUI);
}

// ---------------------------------------------------------------- scene-select screen

void SceneSelectUIRecord::Load() {
  if (mainUI) return;
  mainUI = LoadUIResource("ui_scenceselect.vui");
  for (int page = 1; page <= maxPageCount; ++page) {
    UIRef pageUI = mainUI.Find("s_sce_pag" + std::to_string(page));
    // Pages count from 1 and pageMap from 0, hence the shift here and wherever the map is indexed
    // by page.
    pageMap[static_cast<std::size_t>(page - 1)] = pageUI;
    for (int k = 1; k <= pageSceneCount; ++k) {
      UIRef slot = pageUI.Find("s_sce_" + std::to_string(k));
      UIRef button = pageUI.Find("b_sec" + std::to_string(k));
      // A page without this slot or button is tolerated and the pair is skipped.
      if (slot && button) button.Attach(slot);
    }
  }
  HideAllPages();
  BindPressRelease(mainUI, "SceneSelectUIOnPress", "SceneSelectUIOnRelease");
  mainUI.Find("b_ok(5)").Show(true);
  mainUI.Find("b_buy").Show(false);
}

void SceneSelectUIRecord::Show(bool show) {
  if (!show) {
    mainUI.Show(false);
    return;
  }
  mainUI.Show(true);
  // ShowPage reveals a page without hiding the others, so they are all hidden first.
  HideAllPages();
  ShowPage(GetPageByCurScene(curScene));
  ShowMoney(mainUI);
}

// Scenes count from 1, so one is taken off before dividing. With six scenes a page, scene 6 gives
// 5 / 6 + 1 = 1 and scene 7 gives 6 / 6 + 1 = 2. With no scene chosen the current page is kept.
int SceneSelectUIRecord::GetPageByCurScene(int scene) const {
  if (scene <= 0) return curPage;
  return (scene - 1) / pageSceneCount + 1;
}

// Turns a scene number into its slot on its page: with six a page, scene 8 is on page 2 and 8 - 6
// gives slot 2. A number outside the table, or beyond the last page, gives an empty reference.
UIRef SceneSelectUIRecord::SlotOf(int scene) const {
  if (scene < 1 || scene > SceneCount()) return UIRef();
  const int page = GetPageByCurScene(scene);
  if (page > maxPageCount) return UIRef();
  const int slot = scene - (page - 1) * pageSceneCount;
  return pageMap[static_cast<std::size_t>(page - 1)].Find("s_sce_" + std::to_string(slot));
}

void SceneSelectUIRecord::ShowPage(int page) {
  if (page < 1 || page > maxPageCount) return;
  UIRef pageUI = pageMap[static_cast<std::size_t>(page - 1)];
  pageUI.Show(true);
  const int first = (page - 1) * pageSceneCount + 1;
  // The last page may be only partly filled; slots beyond the last scene are not touched.
  for (int scene = first; scene < first + pageSceneCount && scene <= SceneCount(); ++scene)
    ShowSceneTags(pageUI, scene);
  // Set before the highlights are cleared, because HideAllSelectHighLight works on the current
  // page only.
  curPage = page;
  HideAllSelectHighLight();
  if (curScene != 0) ShowSelectHightLight();
}

void SceneSelectUIRecord::HideAllPages() {
  for (UIRef page : pageMap) page.Show(false);
}

void SceneSelectUIRecord::ShowSceneTags(UIRef page, int scene) {
  if (scene < 1 || scene > SceneCount()) return;
  const int slotNumber = scene - (GetPageByCurScene(scene) - 1) * pageSceneCount;
  UIRef slot = page.Find("s_sce_" + std::to_string(slotNumber));
  const SceneInfoRow& row = SceneInfo[static_cast<std::size_t>(scene - 1)];
  const bool inCoins = IsCoinPrice(row.MoneyType);
  UIRef coin = slot.Find("s_coin"), diamond = slot.Find("s_diamon");
  UIRef owned = slot.Find("s_have"), price = slot.Find("n_scence_price");
  // The currency icon is chosen by price type first; an owned scene then hides both icons and the
  // price, leaving just the owned mark.
  coin.Show(inCoins);
  diamond.Show(!inCoins);
  if (g_playinfo && g_playinfo->IsLevelOwned(scene)) {
    owned.Show(true);
    owned.SetState(UIState::Pressed);
    coin.Show(false);
    diamond.Show(false);
    price.Show(false);
  } else {
    owned.Show(false);
    owned.SetState(UIState::Default);
    price.Show(true);
    price.SetNumber(row.price);
  }
}

// Without a player both balances show 0.
void SceneSelectUIRecord::ShowMoney(UIRef layout) {
  layout.Find("n_player_price").SetNumber(g_playinfo ? g_playinfo->GetCoin() : 0);
  layout.Find("n_dimond").SetNumber(g_playinfo ? g_playinfo->GetDiamond() : 0);
}

void SceneSelectUIRecord::HideAllSelectHighLight() {
  if (curPage < 1 || curPage > maxPageCount) return;
  UIRef pageUI = pageMap[static_cast<std::size_t>(curPage - 1)];
  for (int k = 1; k <= pageSceneCount; ++k) pageUI.Find("s_sce_" + std::to_string(k)).Find("s_sec_light").Show(false);
}

void SceneSelectUIRecord::ShowSelectHightLight() { SlotOf(curScene).Find("s_sec_light").Show(true); }

void SceneSelectUIRecord::ShowCurScene() {
  // The previous copy is unloaded first, or copies would pile up on the button. The reference is
  // then emptied even if no new copy follows, so that the next call does not unload it twice.
  if (cloneSceneUI) engine::ui::Unload(cloneSceneUI);
  cloneSceneUI = UIRef();
  if (curScene <= 0) return;
  UIRef icon = SlotOf(curScene).Find("s_sce_icon");
  if (!icon) return;
  UIRef copy = icon.Clone();
  // The copy takes over the slot's marks, which have no place on the play-mode button; hiding them
  // here leaves the slot in the list as it is.
  copy.Find("s_sec_light").Show(false);
  copy.Find("s_coin").Show(false);
  copy.Find("s_diamon").Show(false);
  UIRef button = PlayModeUI.MainUI.Find("b_scenceselect");
  copy.Attach(button);
  copy.Show(true);
  PlaceAtPoint(copy, button.Find("s_scencepoint"));
  cloneSceneUI = copy;
}

void SceneSelectUIRecord::ShowBuyConfirmUI(bool show) {
  UIRef popup = UIManager.resurrectConfirmUI;
  if (show) {
    // The pop-up is shared with other screens: this screen's answers only.
    popup.Unbind(UIEvent::Press, true);
    popup.Unbind(UIEvent::Release, true);
    BindPressRelease(popup, "SceneSelectBuyConfirmUIOnPress", "SceneSelectBuyConfirmUIOnRelease");
  }
  // The modal state follows the visibility both ways, so closing the pop-up gives input back to
  // the screen beneath.
  engine::ui::ShowModal(popup, show);
  popup.Show(show);
}

// Presses need no action on these two screens; the empty handlers give the bound names something
// to call.
void SceneSelectUIOnPress(const std::string&, bool) {}
void SceneSelectBuyConfirmUIOnPress(const std::string&, bool) {}

void SceneSelectUIOnRelease(const std::string& element, bool) {
  SceneSelectUIRecord& s = SceneSelectUI;
  const std::string& n = element;
  // Accepts exactly "b_sec1" to "b_sec6". The digit counts within the page: with six a page,
  // "b_sec3" on page 2 is scene 6 + 3 = 9.
  if (n.size() == 6 && n.starts_with("b_sec") && n[5] >= '1' && n[5] <= '6') {
    const int scene = (s.curPage - 1) * SceneSelectUIRecord::pageSceneCount + (n[5] - '0');
    // A slot beyond the last scene is ignored before the selection changes.
    if (scene > SceneCount()) return;
    s.curScene = scene;
    s.HideAllSelectHighLight();
    s.ShowSelectHightLight();
    UIRef ok = s.mainUI.Find("b_ok(5)"), buy = s.mainUI.Find("b_buy");
    // An owned scene offers "b_ok(5)" and an unowned one "b_buy" in its place. The selection is
    // set in both cases, since BuyCurScene buys whatever is selected.
    if (g_playinfo && g_playinfo->IsLevelOwned(scene)) {
      ok.Show(true);
      ok.SetState(UIState::Default);
      buy.Show(false);
    } else {
      ok.Show(false);
      buy.Show(true);
      buy.SetState(UIState::Default);
    }
  } else if (n == "b_ok(5)") {
    // The player may have turned pages since selecting, so the current page goes back to the one
    // that holds the chosen scene.
    if (s.curScene != 0) s.curPage = s.GetPageByCurScene(s.curScene);
    PlayModeUI.ShowPlayModeUI();
    s.Show(false);
  } else if (n == "b_random") {
    // 0 stands for no fixed scene, and ShowCurScene then leaves the play-mode button without a
    // picture.
    s.curScene = 0;
    PlayModeUI.ShowPlayModeUI();
    s.Show(false);
  } else if (n == "b_add_coin" || n == "b_add_diamon") {
    // The selection is dropped on the way to the coin screen, so a scene that was only highlighted
    // is not carried along.
    s.curScene = 0;
    s.Show(false);
    UIManager.ShowGoldCoinUI(true);
  } else if (n == "b_before" || n == "b_next") {
    const bool back = n == "b_before";
    // Page turning stops at both ends and does not wrap around.
    if (back ? s.curPage <= 1 : s.curPage >= SceneSelectUIRecord::maxPageCount) return;
    s.curPage += back ? -1 : 1;
    s.HideAllPages();
    s.HideAllSelectHighLight();
    s.ShowPage(s.curPage);
  } else if (n == "b_buy") {
    BuyCurScene();
  }
}

void BuyCurScene() {
  SceneSelectUIRecord& s = SceneSelectUI;
  const int scene = s.curScene;
  if (scene == 0 || !g_playinfo) return;
  // A refusal leaves the slot and the selection unchanged and asks through the shared pop-up,
  // whose "b_yes" leads to the coin screen.
  if (!g_playinfo->BuyScene(scene)) {
    s.ShowBuyConfirmUI(true);
    return;
  }
  PlaySoundEffect(Config.Buy);
  engine::services::StatsEvent("BuySceneCount", "scene " + std::to_string(scene));
  // Brings this one slot to the look that ShowSceneTags gives an owned scene, without redrawing
  // the page.
  UIRef slot = s.SlotOf(scene);
  UIRef owned = slot.Find("s_have");
  owned.Show(true);
  owned.SetState(UIState::Pressed);
  // Read again after the purchase so that the balances show what is left.
  s.ShowMoney(s.mainUI);
  s.mainUI.Find("b_ok(5)").Show(true);
  s.mainUI.Find("b_buy").Show(false);
  slot.Find("n_scence_price").Show(false);
  slot.Find("s_coin").Show(false);
  slot.Find("s_diamon").Show(false);
}

void SceneSelectBuyConfirmUIOnRelease(const std::string& element, bool) {
  SceneSelectUIRecord& s = SceneSelectUI;
  if (element == "b_yes") {
    // Going to the coin screen gives up the selected scene, while "b_no" only closes the pop-up
    // and keeps it.
    s.curScene = 0;
    s.Show(false);
    UIManager.ShowGoldCoinUI(true);
    s.ShowBuyConfirmUI(false);
  } else if (element == "b_no") {
    s.ShowBuyConfirmUI(false);
  }
}
