#pragma once
// The play-mode screen (three mode tabs with their best distances, the mode
// helps, the road to a run through the daily challenge and the start items,
// the one-off gift) and the scene-select screen (three pages of six scenes,
// random or chosen, bought for coins or diamonds).
#include <engine/ui.h>

#include <array>
#include <string>

class PlayModeUIRecord {
 public:
  void Load();
  void ShowPlayModeUI();
  void ShowClassicModeUI();
  void ShowTimeModeUI();
  void ShowRushModeUI();
  void HideModeUIs();
  // Puts the tab buttons in the states that show `curTab` chosen.
  void MarkTab() const;
  void ShowTimeModeHelp();
  void ShowTimeModeExHelp();
  // Closes a help that is up (the lobby calls it on every touch release).
  void ShowModeHelpUI();

  engine::UIRef MainUI, classicModeUI, timeModeUI, rushModeUI;
  int curTab = 1;  // 1 classic, 2 time mode, 3 rush mode; 0 forces a redraw
  // Opened from the screen: closing goes back to the screen.
  bool ShowTimeModeHelpUI = false, ShowTimeModeExHelpUI = false;
  // Opened before the first run of the mode: closing starts the run.
  bool ShowTimeModeHelpUIForPlay = false, ShowTimeModeExHelpUIForPlay = false;
  engine::UIRef TimeModeHelpUI, TimeModeExHelpUI, dailyChallengeNotifyUI, giveItemUI;
};

extern PlayModeUIRecord PlayModeUI;

class SceneSelectUIRecord {
 public:
  static constexpr int pageSceneCount = 6;
  static constexpr int maxPageCount = 3;

  void Load();
  void Show(bool show);
  void ShowPage(int page);
  void HideAllPages();
  void ShowSceneTags(engine::UIRef page, int scene);
  void ShowMoney(engine::UIRef layout);
  void ShowCurScene();
  int GetPageByCurScene(int scene) const;
  void ShowSelectHightLight();
  void HideAllSelectHighLight();
  void ShowBuyConfirmUI(bool show);

  // The slot element of a scene on its page (no element past the catalogue).
  engine::UIRef SlotOf(int scene) const;

  engine::UIRef mainUI;
  // 0 random, else the scene's number in SceneInfo; the run start reads it.
  int curScene = 0;
  int curPage = 1;
  std::array<engine::UIRef, maxPageCount> pageMap;
  engine::UIRef cloneSceneUI;
};

extern SceneSelectUIRecord SceneSelectUI;

// Starts the run of the chosen mode (the start-item screen's start).
void StartGame();
// End of the play-mode screen's drop-in: offers the one-off gift.
void CBGiveItemFun();

// Handlers, registered by name.
void PlayModeUIOnRelease(const std::string& element, bool flag);
void GiveItemUIOnRelease(const std::string& element, bool flag);
void SceneSelectUIOnPress(const std::string& element, bool flag);
void SceneSelectUIOnRelease(const std::string& element, bool flag);
void SceneSelectBuyConfirmUIOnPress(const std::string& element, bool flag);
void SceneSelectBuyConfirmUIOnRelease(const std::string& element, bool flag);
void BuyCurScene();

// The gift pop-up has shown since the game started.
extern bool g_bGiveItemUIShown;

// Puts both screens' state back to its start (tests, shut-down of the UI).
void ResetPlayModeScreens();
