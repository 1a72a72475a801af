/*
 * Shows the studio, runs the white flash, and then shares or saves the picture from the preview. A
 * list selection changes the decoration and CanPhoto decides between buying and shooting; the
 * camera button starts two timers that TickSnapshotShine advances until the preview replaces the
 * studio and the game is paused. Sharing or saving only sets a status and a mode:
 * TickSnapshotImage moves the status from 1 to 2 and FinishSnapshot then acts on the mode over two
 * further ticks. Both tick methods have to be called every frame for these sequences to end.
 */
#include "screens/Photoshop.h"

#include <algorithm>

#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "runner/Actor.h"
#include "screens/MainMenu.h"
#include "screens/SettlementUI.h"
#include "ui/UIManager.h"

using engine::UIRef;
using engine::UIState;

namespace {

// The studio's controls that the flash hides so they stay out of the picture.
constexpr const char* kFlashHidden[] = {"b_buy", "b_camera", "b_camera001", "l_photolist", "b_back", "s_cover_cloth(1)"};
constexpr const char* kWhiteFlash = "s_cover(10)_whiteflash";

// The carriers' own builds have no share button.
bool ChannelHidesShare() {
  const int c = Config.AgentPathIndex;
  return c == 266 || c == 32 || c == 56;
}

// Speed 0 holds the heroine in her pose and 1 lets her move again; without a scene, a runner or an
// animation component the call does nothing.
void SetHeroineAnimationSpeed(double speed) {
  Actor* runner = g_gameScene ? g_gameScene->actor.get() : nullptr;
  if (runner && runner->skinAnimComp) runner->skinAnimComp->SetPlaybackSpeed(speed);
}

// "b_camera001" is drawn beside "b_camera" and always shares its state.
void SetCameraButtons(UIState state) {
  UIRef studio = UIManager.PhotoShopUI;
  studio.Find("b_camera").SetState(state);
  studio.Find("b_camera001").SetState(state);
}

// A row is selected and either what is worn is owned or the selected row is
// free: the same rule at every opening of the studio.
void SetCameraButtonsOnOpening() {
  UIManagerRecord& m = UIManager;
  const DecorationInfoRow* row = DecorationInfo.Find(m.selectDecorationItemName);
  // A selected name that the table does not know gives a null row, and then CanPhoto alone
  // decides.
  const bool on = !m.selectDecorationItemName.empty() && (m.CanPhoto() == 0 || (row && row->price == 0));
  SetCameraButtons(on ? UIState::Default : UIState::Disabled);
}

// Undoes the hiding done by PrepareSnapshot, except that the share button stays hidden on the
// builds that ChannelHidesShare picks out.
void ShowPreviewButtons() {
  UIRef preview = UIManager.PreviewUI;
  preview.Find("b_back").Show(true);
  preview.Find("b_save").Show(true);
  preview.Find("b_share").Show(!ChannelHidesShare());
}

// The constant exists for its initializer, which registers the handlers during static
// initialization so that layouts can bind them by name.
const bool kPhotoHandlersRegistered = [] {
  engine::ui::RegisterHandler("PhotoShopListItemSelect", PhotoShopListItemSelect);
  engine::ui::RegisterHandler("PhotoShopUIOnRelease", PhotoShopUIOnRelease);
  engine::ui::RegisterHandler("PreviewUIOnRelease", PreviewUIOnRelease);
  engine::ui::RegisterHandler("NotificationUIOnRelease", NotificationUIOnRelease);
  return true;
}();

}  // namespace

// ---------------------------------------------------------------- opening and closing

void UIManagerRecord::ShowDecorationUI(bool show, bool returnToMenu) {
  if (!show) {
    if (returnToMenu) ShowMainUI(true);
    ShowPhotoShopUI(false);
    return;
  }
  ShowMainUI(false);
  ShowPhotoShopUI(true);
  LoadDecorationUI();
  isTakingPhoto = true;
  if (g_playinfo) g_playinfo->InitDecoration();
  // ShowPhotoShopUI has already applied this rule, but before the free rows were recorded as owned
  // and before InitDecoration ran, so it is applied again on the final state.
  SetCameraButtonsOnOpening();
}

void UIManagerRecord::ShowPhotoShopUI(bool show) {
  PhotoShopUI.Show(show);
  // The flash ends without writing a last alpha, so the remainder of its fade is cleared here, on
  // hiding as well as on showing.
  PhotoShopUI.Find(kWhiteFlash).SetAlpha(0);
  SetCameraButtonsOnOpening();
}

void UIManagerRecord::LoadDecorationUI() {
  for (UIRef row : PhotoShopUI.Find("l_photolist").Rows()) {
    const DecorationInfoRow* info = DecorationInfo.Find(row.Name());
    if (!info) continue;
    // Every frame and pose is priced in coins.
    row.Find("s_diamon").Show(false);
    row.Find("s_coin").Show(true);
    // Free rows are recorded as owned just by being listed. Paid rows only have their mark drawn
    // from the player's record, and without a player they show as not owned.
    if (info->price == 0)
      SetDecorationItemHasBuyFlag(row.Name());
    else
      row.Find("s_have").SetState(g_playinfo && g_playinfo->HasBuyDecoration(row.Name()) ? UIState::Pressed
                                                                                          : UIState::Default);
    row.Find("n_photo_price").SetNumber(info->price);
  }
  // One save after the loop covers all the free rows recorded in it.
  SavePlayerInfo();
}

// Returns 0 when both the frame and the pose are owned, 1 when only the frame is missing, 2 when
// only the pose is missing and 3 when both are or there is no player. An owned frame with an
// unowned pose passes the first two tests and gives 2.
int UIManagerRecord::CanPhoto() const {
  if (!g_playinfo) return 3;
  const bool rahmenOwned = g_playinfo->HasBuyRahmen(dec_rahmen);
  const bool poseOwned = g_playinfo->HasBuyPose(dec_pose);
  if (rahmenOwned && poseOwned) return 0;
  if (!rahmenOwned && !poseOwned) return 3;
  return rahmenOwned ? 2 : 1;
}

void SetDecorationItemHasBuyFlag(const std::string& rowName) {
  const DecorationInfoRow* info = DecorationInfo.Find(rowName);
  if (!info || !g_playinfo) return;
  UIManager.PhotoShopUI.Find("l_photolist").Find(rowName).Find("s_have").SetState(UIState::Pressed);
  // The row's type picks the list, and the table's name is what gets stored. The search keeps
  // repeated calls from adding duplicates, which matters because LoadDecorationUI comes here for
  // each free row at every opening.
  std::vector<std::string>& owned = info->type == Rahmen ? g_playinfo->buy_rahmen : g_playinfo->buy_pose;
  if (std::find(owned.begin(), owned.end(), info->name) == owned.end()) owned.push_back(info->name);
}

// ---------------------------------------------------------------- list and buttons

void PhotoShopListItemSelect(const std::string& element, bool) {
  UIManagerRecord& m = UIManager;
  m.selectDecorationItemName = element;
  if (g_playinfo) g_playinfo->ChangeDecoration(element);
  const bool canPhoto = m.CanPhoto() == 0;
  // Exactly one of buying and shooting is enabled after a selection, both driven by the same
  // answer.
  m.PhotoShopUI.Find("b_buy").SetState(canPhoto ? UIState::Disabled : UIState::Default);
  SetCameraButtons(canPhoto ? UIState::Default : UIState::Disabled);
}

void PhotoShopUIOnRelease(const std::string& element, bool) {
  UIManagerRecord& m = UIManager;
  if (element == "b_back") {
    m.ShowDecorationUI(false, true);
    if (g_playinfo) g_playinfo->RevertDecoration();
    // The flag set by ShowDecorationUI falls here, on leaving for the menu, and not when the flash
    // or the preview hides the studio.
    m.isTakingPhoto = false;
  } else if (element == "b_buy") {
    const std::string row = m.selectDecorationItemName;
    if (row.empty() || !g_playinfo) return;
    // A refused purchase opens the pop-up and returns before anything is marked as owned.
    if (!g_playinfo->BuyDecoration(row)) {
      m.ShowResurrectConfirmUI(true);
      return;
    }
    g_playinfo->ChangeDecoration(row);
    SetDecorationItemHasBuyFlag(row);
    PlaySoundEffect(Config.Buy);
    m.PhotoShopUI.Find("b_buy").SetState(UIState::Disabled);
    // Buying one half may not be enough: with a new frame and a pose still unowned CanPhoto gives
    // 2, and the camera buttons stay as they were.
    if (m.CanPhoto() == 0) SetCameraButtons(UIState::Default);
  } else if (element == "b_camera") {
    engine::services::StatsEvent("TakePhotoCount");
    PlaySoundEffect(Config.SnapshotSound);
    m.PreparePreviewUI(true, false, true);
  }
}

// ---------------------------------------------------------------- flash

void UIManagerRecord::PreparePreviewUI(bool preview, bool back, bool flash) {
  // The flash path ignores "back" and reaches the preview by itself when its timers run out; the
  // other path switches at once.
  if (preview && flash)
    StartSnapshotShine(SnapshotShineBloomTime, SnapshotShineFadeTime);
  else
    ShowPreviewUI(preview, back);
}

void UIManagerRecord::StartSnapshotShine(double bloomTime, double fadeTime) {
  bIsSnapshotShining = true;
  // The flash already counts as previewing, and the flag stays up until ShowPreviewUI is called to
  // go back to the studio.
  bIsPreviewing = true;
  snapshotShineBloomTime = bloomTime;
  snapshotShineFadeTime = fadeTime;
  snapshotShineBloomTimer = 0;
  snapshotShineFadeTimer = 0;
  ShowMainUI(false);
  for (const char* name : kFlashHidden) PhotoShopUI.Find(name).Show(false);
  SetHeroineAnimationSpeed(0);
}

void UIManagerRecord::TickSnapshotShine() {
  if (!bIsSnapshotShining) return;
  // On game time, as the heroine it freezes.
  const double dt = g_deltaTime;
  UIRef overlay = PhotoShopUI.Find(kWhiteFlash);
  // Each phase has an outer test that skips it once its timer has passed the limit. With a bloom
  // time of 2 and steps of 0.5, alpha goes 0.25, 0.5, 0.75, 1; the next step makes the timer 2.5,
  // and that same frame falls through to the first step of the fade.
  if (snapshotShineBloomTimer <= snapshotShineBloomTime) {
    snapshotShineBloomTimer += dt;
    if (snapshotShineBloomTimer <= snapshotShineBloomTime) {
      // A zero bloom time can get here on a frame with zero delta, where the division would be 0
      // by 0; full white is used instead.
      overlay.SetAlpha(snapshotShineBloomTime > 0 ? snapshotShineBloomTimer / snapshotShineBloomTime : 1);
      return;
    }
  }
  if (snapshotShineFadeTimer <= snapshotShineFadeTime) {
    snapshotShineFadeTimer += dt;
    if (snapshotShineFadeTimer <= snapshotShineFadeTime) {
      overlay.SetAlpha(1 - snapshotShineFadeTimer / snapshotShineFadeTime);
      return;
    }
  }
  bIsSnapshotShining = false;
  ShowPhotoShopUI(false);
  // The controls are restored after their layout is hidden, so they do not flash up now but are
  // there at the next opening.
  for (const char* name : kFlashHidden) PhotoShopUI.Find(name).Show(true);
  SetHeroineAnimationSpeed(1);
  PreviewUI.Show(true);
  PreviewUI.Find("b_share").Show(!ChannelHidesShare());
  PreviewUI.Find("b_save").SetState(UIState::Default);
  // The pause comes last because the flash runs on game time and would not advance under it.
  if (g_gameScene) g_gameScene->Pause();
}

// ---------------------------------------------------------------- preview and notice

void UIManagerRecord::ShowPreviewUI(bool show, bool back) {
  if (show) {
    PreviewUI.Show(true);
    ShowMainUI(false);
    ShowPhotoShopUI(false);
    PreviewUI.Find("b_save").SetState(UIState::Default);
    if (g_gameScene) g_gameScene->Pause();
    bIsPreviewing = true;
    return;
  }
  // Only "back" reopens the studio, resumes the game and ends the previewing state. Without it the
  // preview is merely hidden and the game stays paused, as the save notice needs.
  if (back) {
    ShowDecorationUI(true, false);
    if (g_gameScene) g_gameScene->Resume();
    bIsPreviewing = false;
  }
  PreviewUI.Show(false);
}

bool UIManagerRecord::IsPreviewing() const { return bIsPreviewing; }

void UIManagerRecord::ShowNotificationUI(bool show) {
  NotificationUI.Show(show);
  if (show)
    ShowPreviewUI(false, false);
  else
    PreparePreviewUI(true, false, false);
}

void PreviewUIOnRelease(const std::string& element, bool) {
  if (element == "b_back") {
    UIManager.ShowPreviewUI(false, true);
  } else if (element == "b_share") {
    PlayUIButtonPressSound();
    SharePhoto();
  } else if (element == "b_save") {
    SavePhoto();
    PlayUIButtonPressSound();
  }
}

void NotificationUIOnRelease(const std::string& element, bool) {
  if (element != "b_yes") return;
  // Closing re-enables "b_save"; one save per picture, so it is disabled after.
  UIManager.ShowNotificationUI(false);
  UIManager.PreviewUI.Find("b_save").SetState(UIState::Disabled);
  PlaySoundEffect(Config.SettleUIEffect);
}

// ---------------------------------------------------------------- capture

void SharePhoto() {
  g_bShareScore = false;  // a photo share earns no share reward
  UIManager.PrepareSnapshot();
  // Mode 0 shares and mode 1 saves. It is read only once the status is 2, so setting it after
  // PrepareSnapshot is early enough.
  UIManager.snapshotImageMode = 0;
}

void SavePhoto() {
  UIManager.PrepareSnapshot();
  UIManager.snapshotImageMode = 1;
}

// The preview's buttons stay out of the picture.
void UIManagerRecord::PrepareSnapshot() {
  snapshotImageStatus = 1;
  for (const char* name : {"b_back", "b_share", "b_save"}) PreviewUI.Find(name).Show(false);
}

// Uses up one tick between hiding the buttons and capturing, so that a frame without them can be
// drawn first.
void UIManagerRecord::BeginSnapshot() { snapshotImageStatus = 2; }

// Runs on two successive ticks. A save enters with mode 1, captures and sets mode 2; the next tick
// sees 2, shows the notice and returns the status to 0. A share goes from 0 to 3 and ends without
// a notice.
void UIManagerRecord::FinishSnapshot() {
  // The buttons come back one frame after the capture, so the captured frame
  // (drawn before this one) never shows them.
  if (snapshotImageMode == 2 || snapshotImageMode == 3) {
    if (snapshotImageMode == 2) ShowNotificationUI(true);
    snapshotImageStatus = 0;
    ShowPreviewButtons();
  } else if (snapshotImageMode == 0) {
    const std::string& text = Config.AppBundleID == "HoppingVelraCN" ? Config.ShareText.textCN : Config.ShareText.textEN;
    engine::services::ShareScreenImage(text, "");
    engine::services::StatsEvent("SharePhotoCount");
    snapshotImageMode = 3;
  } else if (snapshotImageMode == 1) {
    engine::services::SaveScreenImageToAlbum();
    snapshotImageMode = 2;
  }
}

// At most one step is taken per call, and status 0 means no picture is wanted.
void UIManagerRecord::TickSnapshotImage() {
  if (snapshotImageStatus == 1)
    BeginSnapshot();
  else if (snapshotImageStatus == 2)
    FinishSnapshot();
}
