#pragma once
// The screen manager: one global record holding every loaded layout, the
// shop, photo-studio and in-run display state, one UI effect per effect
// slot, and the deferred queues that platform callbacks fill (statistics
// events, a save request, store results), applied once per frame by Tick.
#include <engine/engine.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loop/Config.h"
#include "ui/UIEffect.h"

using UIRef = engine::UIRef;

class UIManagerRecord {
 public:
  // ---- Start-up and shut-down
  void Create();
  void CreateWithStage(int stage);
  void LoadResource(std::string_view group);
  void Destroy();

  // ---- Per frame
  void Tick();
  void TickUIEFfects();
  void ResetUIEFfects();
  void TickStatisticEvent();
  void TickPurchaseProduct();
  void TickOutGameUI();

  // ---- Shared displays
  void HideGameDataUI(UIRef layout);
  void ShowLoadingUI(bool show);
  void PlayMovementUIEffect(UIRef layout, std::function<void()> cb = {});
  void PlayDrawerMoveUIEffect(UIRef element, int dir, double distance, int slot);

  // ---- Effect slots (ids 1 to 38; made on first use, kept to shut-down)
  UIEffect* Effect(int slot) const;
  template <class T>
  T* EffectAs(int slot) const {
    return dynamic_cast<T*>(Effect(slot));
  }
  // The effect of class T in the slot, made there when the slot is empty
  // (or holds another class).
  template <class T>
  T* MakeEffect(int slot) {
    if (T* e = EffectAs<T>(slot)) return e;
    if (slot < 1 || slot >= UI_HL_EFFECT_NUMS) return nullptr;
    UIEffectList[slot] = std::make_unique<T>();
    return static_cast<T*>(UIEffectList[slot].get());
  }

  // ---- Boot screens
  void ShowLogo();
  bool TickLogo();
  void IgnoreCurLogoStage();
  void ShowStoryPage(engine::UIState page, double t, double fadeInEnd, double fadeOutStart);
  void EndLogo();
  void ShowGameTitleUI(bool show);
  void ShowStoryBoard();
  void ShowNextStoryBoard();
  void ShowNextStoryPage(engine::UIState page);

  // ---- In-run display
  void LoadInGameUI();
  void InitSavemeButtons();
  void ShowInGameUI(bool show);
  void ChangeInGameJumpRush();
  void CreateHLUIEffect(int slot);
  void ResetInGameUI();
  void ResetGemUI(engine::UIState state = engine::UIState::Default);
  void TickInGameUI();
  void PlayCDUIEffect(int slot);
  void PlayRushCDUIEffect(bool start);
  void PlayDreamTimeHLUIEffect();
  void PlayBreakRecordeHLUIEffect();
  void PlayBloodEdgeHLUIEffect(bool on);
  void PlayGetCoinHLUIEffect(int coinMultiple);
  void InitStartItemIcon(const std::array<bool, 6>& flags);
  void HideSaveMeButtons();
  void SetSaveMeVisible(bool show);
  void SetSaveMe10CoinVisible(bool show);
  void SetSaveMeFreeVisible(bool show);
  void SetSaveMeNoVisible(bool show);
  bool IsSaveMeFreeVisible() const;

  // ---- HUD meters and mode displays
  void BeginPowerSlotUIEffect(bool warning);
  void EndPowerSlotUIEffect(bool warning);
  void TickPowerSlot();
  void TickTimeModeEx();
  void BeginShineSpeedLabel(bool light);
  void EnableTimeMode(bool show);
  void EnableTimeModeEx(bool show);
  void InitTimeModeUI();
  void InitTimeModeExUI();
  void SetTimeModeUI(int secondsLeft);
  void PlayAddTimeUIEffect();
  void OnTimeOut();
  void FinishTimeMode();

  // ---- HUD banners and tips
  void AddBanner(UIRef banner);
  void AddAchievementBanner(std::string_view achievementName);
  void ShowSpeedUp();
  void TickAchieveBanners();
  void ResetTips();
  void ShowTutorialTips(int stage, bool show, bool fade);
  void ShowTutorialPreTips(int stage, int index, bool show, bool fade);
  void ShowPreTutorialHint(bool show, bool fade);
  void ShowItemPauseTips(UIRef tip, bool show, bool fade);
  void SetTipsPause(engine::Vec2 screenPos, int kind);
  void DetachTipsPause();
  bool CanDetachTipsPause() const;

  // ---- Menu screens that the run and the scene call (built with the screens)
  void ShowMainUI(bool show);
  bool IsPreviewing() const;
  void ShowLeaveConfirmUI(bool show);
  void ShowInGamePauseUI(bool show);
  void LoadInGamePauseUI();
  void ShowSettlementUI(bool show);
  // The result screen as a view only (the lobby's debug key): shown without
  // paying, sending or saving anything.
  void ShowSettlementView(bool show);
  void InitExtraModeSettlementUI();
  void InitTimModeSettlementUI();
  void InitTimeModeExSettlementUI();
  // A stage of the timed modes' rating; true while the stage is held for
  // the next star.
  bool TickExtraModeSettlementUI();
  bool TickTimModeSettlementUI();
  bool TickTimModeExSettlementUI();
  void DeferredPurchaseProduct(const std::string& productId, bool success);
  // ---- Outfit shop (screens/ClothShop.cpp)
  UIRef LoadClothUIResource();
  void CreateClothUI();
  void LoadClothUI();
  void ShowClothUI(bool show);
  void ClearOrigAvatars();
  void ClearOrigAvatarBySelectClothItem();
  UIRef SettingClothAttributeUI(std::string_view attribute, UIRef parent, std::string_view placeholder);
  // ---- Shops
  void ShowShopUI(bool show);
  void ShowSkillUI(bool show);
  void LoadItemUI();
  void ShowItemUI(bool show);
  void ShowScenePreview(const std::string& rowName);
  void HideAllScenePreview(UIRef layout);
  void CheckItemFlag(const std::string& rowName);
  void ShowResurrectConfirmUI(bool show);
  void LoadGoldCoinUI();
  void ShowGoldCoinUI(bool show);
  void PausePurchasing(bool purchasing);
  void LoadAchievementUI();
  // ---- Main menu's own screens
  void ShowOptions(bool show);
  void SetOptions();
  void ShowAbout(bool show);
  void ShowCreators(bool show);
  void ShowMainAchievementUI(bool show);
  void ShowDailyTaskUI();
  // ---- Photo studio
  void ShowDecorationUI(bool show, bool returnToMenu);
  void ShowPhotoShopUI(bool show);
  void LoadDecorationUI();
  // 0: the frame and pose worn are owned; 1: not the frame; 2: not the pose;
  // 3: neither.
  int CanPhoto() const;
  void StartSnapshotShine(double bloomTime, double fadeTime);
  void TickSnapshotShine();
  void PreparePreviewUI(bool preview, bool back, bool flash);
  void ShowPreviewUI(bool show, bool back);
  void ShowNotificationUI(bool show);
  void PrepareSnapshot();
  void BeginSnapshot();
  void FinishSnapshot();
  void TickSnapshotImage();
  void TickSettlementUI();
  void TickDailyChallege();
  // ---- Daily challenge
  void InitDailyChallegeUI();
  void PlayDailyChallengeCompleteHLUIEffect(UIRef element, std::function<void()> cb);
  void ShowDailyFirstGameAward();

  // ---- Front-end layouts
  UIRef MainUI, StaticMainUI, LoadingUI, resurrectConfirmUI, NotificationUI, MainAchievementUI, OptionUI, CreatorsUI,
      AboutUI, reliefUI, shopStaticUI, ShopUI, clothUI, skillUI, skillList, itemUI, goldCoinUI, leaveConfirmUI,
      SettlementUI, PhotoShopUI, PreviewUI;
  // ---- Boot layouts
  UIRef EngineLogoUI, StudioLogoUI, TarnwickLogoUI, GameTitleUI, StoryboardUI;
  // ---- Run layouts and elements
  UIRef InGameUI, InGamePauseUI, FastRelifeUI, PowerProgressUI, EnergyHLUI, InGame_AchievementRoot, GemsCollectUI,
      TutorialTipsUI, TutorialPreTipsUI, preTeachingTip, pauseTipUI, bloodEdge, SpeedupTimeUI;
  std::array<UIRef, 6> SpeedupLevelUI;  // slots 1 to 5 (0 unused)

  // ---- Effects, by slot id (0 unused)
  std::array<std::unique_ptr<UIEffect>, UI_HL_EFFECT_NUMS + 1> UIEffectList;

  // ---- Run display state
  std::vector<UIRef> achieveBanners;
  bool BreakMileageRecord = false;
  double speedupTimeUIShineTimer = 0;
  bool bShineSpeedupLabel = false;
  double speedupLabelUIShineTimer = 0;
  double speedupLabelUIShineTime = 0.15;
  double speedupLabelUIShineTimeEpsilon = 5;
  double speedupMaxUIShineTimer = 0;
  bool bShineSpeedupLight = false;
  int jumpHandEffectIndex = UI_LEFT_HAND_EFFECT;
  int actionHandEffectIndex = UI_RIGHT_HAND_EFFECT;
  std::string bArrowAction = "s_tutorial_arrow";
  std::string bArrowJump = "s_tutorial_arrow2";
  double tipTimer = 0;
  bool isTipPause = false;
  // Set while the display is shown.
  std::string bJump, bAction, bJump2, bAction2;
  UIRef JumpUI, ActionUI, JumpUI2, ActionUI2, SnapButton, DreamTimeUI, DreamTimeProgressUI, RunDisUINumber,
      RunHistoryDisUINumber;
  // The run display's currency numbers, looked up once.
  UIRef n_player_price, n_dimond, n_rabbithelp, n_buttercake, n_shield, n_whole_dis;
  bool coinItemsCached = false;

  // ---- Storyboard
  bool ShowStoryboard = false;

  // ---- Shop state
  std::string selectClothItemName, selectItemName, selectSkillItemName, selectGoldCoinItemName;
  std::string orig_hair, orig_face, orig_body;
  int coinSopUIResConfig = 1;

  // ---- Photo studio
  bool isTakingPhoto = false;
  std::string selectDecorationItemName, dec_rahmen, dec_pose, dec_pose_attach;
  int snapshotImageStatus = 0;
  int snapshotImageMode = 0;
  bool bIsPreviewing = false;
  bool bIsSnapshotShining = false;
  double snapshotShineBloomTime = 0;
  double snapshotShineFadeTime = 0;
  double snapshotShineBloomTimer = 0;
  double snapshotShineFadeTimer = 0;

  // ---- Deferred queues
  std::vector<std::pair<std::string, std::string>> statisticEventList;
  bool DeferredSavePlayinfo = false;
  std::vector<std::pair<std::string, bool>> productList;

  // Start-up stages run so far, a bit per stage (read by start-up checks).
  int createdStages = 0;

  // ---- Daily challenge
  bool enableDailyChallenge = true;
  UIRef dailyChallegeNumberUI, dailyChallegeIconUI, dailyFirstGameAwardUI;
};

extern UIManagerRecord UIManager;

// ---- Globals of the screen manager's module
extern double LogoShowTickTime;
extern bool FadeIn, FadeOut;
extern double FadeTickTime;
extern int Stage;
extern bool g_InGamePurchase;
extern std::vector<UIRef> g_clothItems;

// ---- Globals of the in-run meters and banners
// Power bar blink: on, its mode (true: low-power warning, false: speed-up),
// its clock (1: idle) and the alpha it gives.
extern bool IsEnergyEffectEnable;
extern bool EnergyWarning;
extern double EnergyAlphaTickTime;
extern double EnergyAlpha;
// The time-up banner has shown in this run; the banner's layout.
extern bool HasShowTimeOut;
extern UIRef TimeOutUI;
// Banner motion: state (0 in, 1 hold, 2 out), the step clock, the time in
// the state, and whether the arrival sound is still to play.
extern int achieveBannersFlyState;
extern double achieveBannersFlyTime;
extern double achieveBannersFlyState1Time;
extern bool bFirstPlayEffect;

// Puts the record and the module globals back to their start (tests).
void ResetUIManager();
// The parts of that reset that belong to the in-run display's modules.
void ResetInGameDisplayGlobals();

// ---- Layout loading by language folder
UIRef LoadUIResource(std::string_view fileName);
UIRef PreLoadPopupDialog(std::string_view fileName);
UIRef LoadUIStoryBoradResource(std::string_view fileName);
// The layouts come from the English folder (or will, at the next load).
bool EnglishLayoutsInUse();

// ---- Shared helpers
void FadeUI(UIRef element, double duration);
void UpdateCoinItems(UIRef layout);
void TestUIOnPress(const std::string& element, bool flag);
void BeginLoadingProcess();
void EndLoadingProcess();
void UpdateLoadingProcess();
void PlayHoriMoveUIEffect(UIRef layout, int dir, double distance, int slot, double yOffset,
                          std::function<void()> cb = {});

// ---- Text printed for one frame with the game font
void PrintTextWithDummyPos(engine::Vec2 p, std::string_view text, double size, engine::Color color);
void PrintTextWithDummyUI(UIRef element, std::string_view text, double size, engine::Color color);
void PrintTextBorder(engine::Vec2 p, std::string_view text, double size, engine::Color color, engine::Color border);

// ---- Boot screens and the in-run display
void GameTitleUIOnRelease(const std::string& element, bool flag);
bool IsSP();
void ShowInGameActionUI(bool show);

// ---- Handlers of the menu screens that the boot screens and the run
// display bind (built with the screens)
void TestUIOnRelease(const std::string& element, bool flag);

// ---- Store results from the platform: queued for the next frame's tick.
void CBPurchaseProductState(const std::string& productId, bool success);
