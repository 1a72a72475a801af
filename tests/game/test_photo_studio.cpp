// The photo studio through its real layouts, headless: the free frame and
// pose, trying on and buying, the camera buttons' rule, the white flash on
// game time, the preview's share and save frame by frame, the notice, the
// carriers without sharing and the ways out.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <algorithm>
#include <string>
#include <vector>

#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "runner/Actor.h"
#include "screens/MainMenu.h"
#include "screens/Photoshop.h"
#include "support/game_fixture.h"
#include "ui/UIManager.h"

namespace {

using engine::UIRef;
using engine::UIState;
namespace ui = engine::ui;

// A power of two, so frame times add up without rounding error and the flash test can predict the
// overlay's alpha closely.
constexpr double kDt = 1.0 / 64;

// Used on the owned lists as well as on logs: 1 means owned exactly once, so a doubled entry fails
// just as a missing one does.
int Count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// Drives the studio by calling the handlers with button and row names, then reads the layouts, the
// logs and the store record. The usual order is StartInLobby, OpenStudio, a selection,
// TakePicture; each helper relies on the screen the one before it left open.
class PhotoStudio : public hvtest::GameTest {
 protected:
  void StartInLobby() {
    // The logo is turned off before Start so that the few frames below are enough to reach the
    // lobby.
    Config.ShowLogo = false;
    Start();
    Frames(3, kDt);
    ASSERT_TRUE(UIManager.MainUI.IsShown());
  }
  // The main menu's camera button, as the player reaches the studio.
  void OpenStudio() {
    // Works only from the lobby, so a test that opens the studio twice has to leave it with b_back
    // in between.
    TestUIOnRelease("b_camera", true);
    ASSERT_TRUE(UIManager.PhotoShopUI.IsShown());
  }
  // The last row selected is the one b_buy acts on, while the other category keeps what was chosen
  // before. Tests therefore select the frame and the pose in a deliberate order.
  static void Select(const std::string& row) { ui::CallHandler("PhotoShopListItemSelect", row, true); }
  static void Studio(const std::string& button) { ui::CallHandler("PhotoShopUIOnRelease", button, true); }
  static void Preview(const std::string& button) { ui::CallHandler("PreviewUIOnRelease", button, true); }
  static UIRef S(const char* name) { return UIManager.PhotoShopUI.Find(name); }
  static UIRef P(const char* name) { return UIManager.PreviewUI.Find(name); }
  static UIRef Row(const std::string& key) { return UIManager.PhotoShopUI.Find("l_photolist").Find(key); }
  // Checks that both buttons agree and then returns one state for the two. It uses EXPECT because
  // a gtest ASSERT cannot stand in a function that returns a value.
  static UIState Camera() {
    EXPECT_EQ(S("b_camera").State(), S("b_camera001").State()) << "the two camera buttons go together";
    return S("b_camera").State();
  }
  static int Sounds(const std::string& file) {
    const auto& log = engine::audio::SoundLog();
    return static_cast<int>(std::count(log.begin(), log.end(), "Resources/Sounds/" + file));
  }
  static int Stats(const std::string& name) {
    int n = 0;
    for (const auto& e : engine::services::StatsLog()) n += e.name == name;
    return n;
  }
  // Reads the record back from the store, so a test sees what was really written and not what the
  // player object holds in memory.
  static nlohmann::json Saved() { return engine::store::LoadRecord(kPlayerInfoFile).value; }
  // Runs the flash to its end, with the game's own frames.
  void RunFlash() {
    // The limit of 200 frames is 200 / 64 = 3.125 s, far more than the flash needs, so a flash
    // that never ends fails the check below and does not hang the test.
    for (int i = 0; i < 200 && UIManager.bIsSnapshotShining; ++i) Frames(1, kDt);
    ASSERT_FALSE(UIManager.bIsSnapshotShining);
  }
  // From the studio to the open preview.
  void TakePicture() {
    // Needs running time, because a paused game holds the flash. An open preview pauses the game,
    // so its b_back has to be pressed before another picture is taken.
    Studio("b_camera");
    RunFlash();
    ASSERT_TRUE(UIManager.PreviewUI.IsShown());
  }
  // Null when there is no scene, which the caller below tests for.
  static Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }
  // Returns -1 when there is no runner or no animation, which keeps that case apart from a frozen
  // heroine at 0 and a normal one at 1.
  static double AnimationSpeed() {
    Actor* a = Runner();
    return a && a->skinAnimComp ? a->skinAnimComp->PlaybackSpeed() : -1;
  }
};

// ---------------------------------------------------------------- opening and CanPhoto

TEST_F(PhotoStudio, TheFreeFrameAndPoseAreOwnedAndSavedOnceFromTheFirstOpening) {
  StartInLobby();
  // The second round is the real test of "once": a grant repeated at each opening would make these
  // counts 2.
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    OpenStudio();
    EXPECT_EQ(Count(g_playinfo->buy_rahmen, "rahmen4"), 1);
    EXPECT_EQ(Count(g_playinfo->buy_pose, "posedefault"), 1);
    const nlohmann::json saved = Saved();
    // The empty default turns a missing key into a count of 0, so the test fails with a readable
    // message and not with an exception.
    EXPECT_EQ(Count(saved.value("buy_rahmen", std::vector<std::string>{}), "rahmen4"), 1);
    EXPECT_EQ(Count(saved.value("buy_pose", std::vector<std::string>{}), "posedefault"), 1);
    // The Pressed state of s_have marks an owned row and Default one still for sale, as the price
    // check on li_rahmen1 shows.
    EXPECT_EQ(Row("li_rahmen4").Find("s_have").State(), UIState::Pressed);
    EXPECT_EQ(Row("li_pose4").Find("s_have").State(), UIState::Pressed);
    EXPECT_EQ(Row("li_rahmen1").Find("s_have").State(), UIState::Default);
    EXPECT_EQ(Row("li_rahmen1").Find("n_photo_price").Number(), 1200);
    EXPECT_TRUE(Row("li_rahmen1").Find("s_coin").IsShown());
    EXPECT_FALSE(Row("li_rahmen1").Find("s_diamon").IsShown());
    EXPECT_FALSE(UIManager.MainUI.IsShown());
    EXPECT_TRUE(UIManager.isTakingPhoto);
    Studio("b_back");
  }
}

TEST_F(PhotoStudio, CanPhotoTellsWhichOfTheWornFrameAndPoseIsNotOwned) {
  StartInLobby();
  OpenStudio();
  struct Case {
    const char *rahmen, *pose;
    int answer;
  };
  // The answer adds 1 for a frame that is not owned and 2 for such a pose, so rahmen1 with pose1
  // gives 1 + 2 = 3.
  for (const Case& c : {Case{"rahmen4", "posedefault", 0}, Case{"", "", 0}, Case{"rahmen1", "posedefault", 1},
                        Case{"rahmen4", "pose1", 2}, Case{"rahmen1", "pose1", 3}}) {
    SCOPED_TRACE(std::string(c.rahmen) + " / " + c.pose);
    // Written straight into the manager, which leaves row selection and its button updates out of
    // the test.
    UIManager.dec_rahmen = c.rahmen;
    UIManager.dec_pose = c.pose;
    EXPECT_EQ(UIManager.CanPhoto(), c.answer);
  }
}

// ---------------------------------------------------------------- choosing and buying

TEST_F(PhotoStudio, AnUnownedFrameIsTriedOnAndBoughtOnceThenTheCameraOpens) {
  StartInLobby();
  OpenStudio();
  EXPECT_EQ(Camera(), UIState::Disabled) << "no row selected yet";
  g_playinfo->coinNumber = 5000;
  // The owned pose goes on first, so that the frame is the current row for b_buy and the only
  // reason left for the camera to be off.
  Select("li_pose4");
  Select("li_rahmen1");
  EXPECT_EQ(UIManager.dec_rahmen, "rahmen1");
  EXPECT_TRUE(g_gameScene->bgRahmen) << "the frame is put around the scene";
  EXPECT_EQ(Camera(), UIState::Disabled) << "the pose is owned, the frame is not";
  EXPECT_EQ(S("b_buy").State(), UIState::Default);

  // Both counts are taken before the press: the purchase has to add one buying sound and no click.
  const int buys = Sounds(Config.Buy), clicks = Sounds(Config.ButtonPress);
  Studio("b_buy");
  // 5000 - 1200, the price shown on the li_rahmen1 row.
  EXPECT_EQ(g_playinfo->coinNumber, 3800);
  EXPECT_EQ(Count(g_playinfo->buy_rahmen, "rahmen1"), 1);
  EXPECT_EQ(Stats("PhotoWallpaperCount"), 1);
  EXPECT_EQ(Sounds(Config.Buy), buys + 1);
  EXPECT_EQ(Sounds(Config.ButtonPress), clicks) << "the studio's buttons do not click";
  EXPECT_EQ(S("b_buy").State(), UIState::Disabled);
  EXPECT_EQ(Camera(), UIState::Default);
  EXPECT_EQ(Row("li_rahmen1").Find("s_have").State(), UIState::Pressed);
  // The purchase must reach the store record straight away, without waiting for the player to
  // leave the studio.
  EXPECT_EQ(Count(Saved().value("buy_rahmen", std::vector<std::string>{}), "rahmen1"), 1);

  // Pressed again later for the same row: nothing is paid or recorded twice.
  Select("li_rahmen1");
  // Put back to enabled by hand, so that the button's state is no protection and the repeated
  // press has to be stopped by the ownership of the row.
  S("b_buy").SetState(UIState::Default);
  Studio("b_buy");
  EXPECT_EQ(g_playinfo->coinNumber, 3800);
  EXPECT_EQ(Count(g_playinfo->buy_rahmen, "rahmen1"), 1);
  EXPECT_EQ(Stats("PhotoWallpaperCount"), 1);
}

TEST_F(PhotoStudio, ABoughtFrameLeavesTheCameraOffWhileTheWornPoseIsNotOwned) {
  StartInLobby();
  OpenStudio();
  g_playinfo->coinNumber = 5000;
  // Put on but never bought. The later purchase covers the frame row alone, so CanPhoto's rule
  // still finds one item that is not owned and the camera stays off.
  Select("li_pose1");
  Select("li_rahmen1");
  Studio("b_buy");
  EXPECT_EQ(Count(g_playinfo->buy_rahmen, "rahmen1"), 1);
  EXPECT_EQ(S("b_buy").State(), UIState::Disabled);
  EXPECT_EQ(Camera(), UIState::Disabled);
}

TEST_F(PhotoStudio, ARefusedPurchaseShowsTheMoneyPopUpAndKeepsTheTryOn) {
  StartInLobby();
  OpenStudio();
  // Too little for the row chosen next, so the press is refused. The refusal must leave the coins,
  // the owned list, the statistics and the sound log untouched.
  g_playinfo->coinNumber = 100;
  Select("li_rahmen2");
  const int buys = Sounds(Config.Buy);
  Studio("b_buy");
  EXPECT_TRUE(UIManager.resurrectConfirmUI.IsShown());
  EXPECT_EQ(g_playinfo->coinNumber, 100);
  EXPECT_EQ(Count(g_playinfo->buy_rahmen, "rahmen2"), 0);
  EXPECT_EQ(Stats("PhotoWallpaperCount"), 0);
  EXPECT_EQ(Sounds(Config.Buy), buys);
  // The frame stays on and the buy button stays enabled, so the player can try again after getting
  // coins.
  EXPECT_EQ(UIManager.dec_rahmen, "rahmen2");
  EXPECT_TRUE(g_gameScene->bgRahmen);
  EXPECT_EQ(S("b_buy").State(), UIState::Default);
  EXPECT_EQ(Camera(), UIState::Disabled);
}

TEST_F(PhotoStudio, TheFreePoseUnderAnUnownedFrameChargesNothingAndKeepsTheCameraOff) {
  StartInLobby();
  OpenStudio();
  g_playinfo->coinNumber = 5000;
  Select("li_rahmen3");
  // The free pose is now the current row, so b_buy deals with it and not with the unowned frame
  // that is still worn.
  Select("li_pose4");
  EXPECT_EQ(S("b_buy").State(), UIState::Default);
  const int buys = Sounds(Config.Buy);
  Studio("b_buy");
  EXPECT_EQ(g_playinfo->coinNumber, 5000);
  // The buying sound plays although no coins are taken; the purse and the single posedefault entry
  // show that nothing was bought a second time.
  EXPECT_EQ(Sounds(Config.Buy), buys + 1);
  EXPECT_EQ(S("b_buy").State(), UIState::Disabled);
  EXPECT_EQ(Camera(), UIState::Disabled);
  EXPECT_EQ(Count(g_playinfo->buy_pose, "posedefault"), 1);
}

TEST_F(PhotoStudio, ReopeningWithAFreeRowSelectedEnablesTheCameraWhateverTheFrame) {
  StartInLobby();
  OpenStudio();
  Select("li_rahmen5");
  Select("li_pose4");
  EXPECT_EQ(Camera(), UIState::Disabled);
  // Neither the frame nor the selected row is changed between the two camera checks; leaving and
  // opening again is the only difference. On opening, the state follows the row still selected,
  // here the free pose.
  Studio("b_back");
  OpenStudio();
  EXPECT_EQ(UIManager.dec_rahmen, "rahmen5") << "the chosen frame is back on";
  EXPECT_EQ(Camera(), UIState::Default);
}

TEST_F(PhotoStudio, WithNoRowSelectedBuyDoesNothingNotEvenAClick) {
  StartInLobby();
  OpenStudio();
  // With an empty purse a purchase that did go ahead would bring up the money pop-up, so its
  // absence shows that the press ended before any price was looked at.
  g_playinfo->coinNumber = 0;
  // The whole log is measured, so any sound at all would fail the test, not just the click or the
  // buying sound.
  const std::size_t sounds = engine::audio::SoundLog().size();
  Studio("b_buy");
  EXPECT_EQ(engine::audio::SoundLog().size(), sounds);
  EXPECT_FALSE(UIManager.resurrectConfirmUI.IsShown());
  EXPECT_EQ(Camera(), UIState::Disabled);
}

// ---------------------------------------------------------------- the flash

TEST_F(PhotoStudio, TheFlashHidesTheControlsFreezesTheHeroineAndOpensThePausedPreview) {
  StartInLobby();
  OpenStudio();
  // The camera stays disabled until a row is selected, so a free one is chosen before the press.
  Select("li_rahmen4");
  ASSERT_EQ(Camera(), UIState::Default);
  const int shutter = Sounds("ui/photo.wav");
  Studio("b_camera");
  EXPECT_EQ(Stats("TakePhotoCount"), 1);
  EXPECT_EQ(Sounds("ui/photo.wav"), shutter + 1);
  EXPECT_TRUE(UIManager.IsPreviewing());
  const char* const controls[] = {"b_buy", "b_camera", "b_camera001", "l_photolist", "b_back", "s_cover_cloth(1)"};
  for (const char* c : controls) EXPECT_FALSE(S(c).IsShown()) << c;
  EXPECT_FALSE(UIManager.MainUI.IsShown());
  // Speed 0 holds the heroine in her pose for the picture; the flash has to set it back to 1 at
  // its end.
  EXPECT_EQ(AnimationSpeed(), 0);

  // The lobby's drag does not turn the heroine meanwhile.
  const double yaw = lobby::turntableAngle;
  // A drag of 40 to the right, with press, move and release each given a frame of its own so that
  // the lobby would see all three. The flash is still running throughout.
  engine::input::PushMouseButton(0, true, 100, 100);
  Frames(1, kDt);
  engine::input::PushMouseMove(140, 100);
  Frames(1, kDt);
  engine::input::PushMouseButton(0, false, 140, 100);
  Frames(1, kDt);
  EXPECT_EQ(lobby::turntableAngle, yaw);

  RunFlash();
  // The controls have their own shown flags back although the studio as a whole is now hidden
  // behind the preview, so they are ready when it opens again.
  for (const char* c : controls) EXPECT_TRUE(S(c).IsShown()) << c;
  EXPECT_FALSE(UIManager.PhotoShopUI.IsShown());
  EXPECT_EQ(AnimationSpeed(), 1);
  EXPECT_TRUE(UIManager.PreviewUI.IsShown());
  EXPECT_EQ(P("b_save").State(), UIState::Default);
  // The preview stops game time, which is why the way back to the studio has to resume it before
  // another flash can run.
  EXPECT_TRUE(g_gameScene->IsGamePause());
  EXPECT_TRUE(UIManager.IsPreviewing());
}

TEST_F(PhotoStudio, TheOverlayRisesAndFadesInProportionToGameTime) {
  StartInLobby();
  OpenStudio();
  Select("li_rahmen4");
  Studio("b_camera");
  UIRef overlay = S("s_cover(10)_whiteflash");
  EXPECT_EQ(overlay.Alpha(), 0);
  double t = 0;
  // The rise lasts 0.05 s. Three frames make 3/64 = 0.046875 s and an alpha of 0.9375; a fourth
  // would pass the end, so the loop stops at three.
  for (int i = 0; i < 3; ++i) {  // 3/64 s: still rising
    Frames(1, kDt);
    t += kDt;
    EXPECT_NEAR(overlay.Alpha(), t / 0.05, 1e-9) << t;
  }
  // A paused game holds the flash where it is.
  g_gameScene->Pause();
  // Five frames would be more than enough to finish the rise, yet the alpha has to stay at 0.9375
  // because the flash counts game time.
  Frames(5, kDt);
  EXPECT_NEAR(overlay.Alpha(), t / 0.05, 1e-9);
  g_gameScene->Resume();
  // The first step past the rise fades by its own length.
  Frames(1, kDt);
  // The time reaches 4/64 = 0.0625 s, past the rise. The whole step counts towards the fade, not
  // just the 0.0125 s beyond 0.05, which gives 1 - 0.015625 / 0.7, about 0.978.
  EXPECT_NEAR(overlay.Alpha(), 1 - kDt / 0.7, 1e-9);
  double last = overlay.Alpha();
  // Starts at 1 because the step just above was already the first one of the fade.
  int fadeFrames = 1;
  while (UIManager.bIsSnapshotShining && fadeFrames < 200) {
    Frames(1, kDt);
    ++fadeFrames;
    // The frame that ends the flash is counted, but its alpha is not compared, as the overlay no
    // longer follows the formula then.
    if (!UIManager.bIsSnapshotShining) break;
    EXPECT_NEAR(overlay.Alpha(), 1 - fadeFrames * kDt / 0.7, 1e-9);
    EXPECT_LT(overlay.Alpha(), last);
    last = overlay.Alpha();
  }
  // After 44 fading frames the alpha is 1 - 44 / 44.8, about 0.018, which is within the allowed
  // two frames' worth of about 0.045.
  EXPECT_LT(last, 2 * kDt / 0.7) << "it falls back to about 0";
  // 0.7 s is 44.8 frames of 1/64 s; the cast cuts that to 44, and the one added is the frame that
  // crosses the end, giving 45.
  EXPECT_EQ(fadeFrames, static_cast<int>(0.7 / kDt) + 1) << "0.7 s of fading";
}

// ---------------------------------------------------------------- capture frames

TEST_F(PhotoStudio, ShareAndSaveCaptureOnTheSecondFrameAndBringTheButtonsBackOnTheThird) {
  StartInLobby();
  // With this channel the preview shows its share button; other values checked further down hide
  // it, and the button checks in this test would then fail.
  Config.AgentPathIndex = 1;
  OpenStudio();
  Select("li_rahmen4");
  // A reference to the live list, so each size() below sees the requests added since.
  const auto& shares = engine::services::ShareRequests();
  for (const std::string bundle : {"HoppingVelraCN", "IPATest"}) {
    for (const char* button : {"b_share", "b_save"}) {
      SCOPED_TRACE(bundle + " " + button);
      // Changed for each pass because the share text is picked by bundle: the first one gets
      // textCN, the other textEN.
      Config.AppBundleID = bundle;
      TakePicture();
      const bool share = std::string(button) == "b_share";
      // Logs and counters run on through all four passes, so each pass compares with values read
      // after its own picture was taken.
      const int clicks = Sounds(Config.ButtonPress), shareStats = Stats("SharePhotoCount");
      const std::size_t shared = shares.size();
      const int saved = engine::services::AlbumSaveCount();
      // Frame 0: the press.
      Preview(button);
      EXPECT_EQ(Sounds(Config.ButtonPress), clicks + 1);
      // The press only sets the status to 1 and hides the buttons. The next frame moves it to 2,
      // the second one captures, and the third returns it to 0 and shows the buttons again.
      EXPECT_EQ(UIManager.snapshotImageStatus, 1);
      for (const char* b : {"b_back", "b_share", "b_save"}) EXPECT_FALSE(P(b).IsShown()) << b;
      Frames(1, kDt);
      EXPECT_EQ(UIManager.snapshotImageStatus, 2);
      EXPECT_EQ(shares.size(), shared);
      EXPECT_EQ(engine::services::AlbumSaveCount(), saved);
      Frames(1, kDt);
      if (share) {
        ASSERT_EQ(shares.size(), shared + 1);
        EXPECT_EQ(shares.back().text, bundle == "HoppingVelraCN" ? Config.ShareText.textCN : Config.ShareText.textEN);
        EXPECT_EQ(Stats("SharePhotoCount"), shareStats + 1);
        EXPECT_EQ(engine::services::AlbumSaveCount(), saved);
      } else {
        EXPECT_EQ(engine::services::AlbumSaveCount(), saved + 1);
        EXPECT_EQ(shares.size(), shared);
      }
      // Still hidden on the very frame that captures; showing them any earlier would put them on
      // screen while the picture is taken.
      for (const char* b : {"b_back", "b_share", "b_save"}) EXPECT_FALSE(P(b).IsShown()) << b;
      Frames(1, kDt);
      EXPECT_EQ(UIManager.snapshotImageStatus, 0);
      for (const char* b : {"b_back", "b_share", "b_save"}) EXPECT_TRUE(P(b).IsShown()) << b;
      // A save ends with the notice in place of the preview, while a share goes straight back to
      // the preview.
      EXPECT_EQ(UIManager.NotificationUI.IsShown(), !share);
      EXPECT_EQ(UIManager.PreviewUI.IsShown(), share);
      // More frames with no press: a status that failed to return to 0 would capture again and
      // raise one of the counts.
      Frames(3, kDt);
      EXPECT_EQ(shares.size(), shared + (share ? 1 : 0)) << "one capture per press";
      EXPECT_EQ(engine::services::AlbumSaveCount(), saved + (share ? 0 : 1));
      // The notice has to be answered first, since that is what brings the preview back for the
      // b_back press.
      if (!share) ui::CallHandler("NotificationUIOnRelease", "b_yes", true);
      Preview("b_back");
    }
  }
}

TEST_F(PhotoStudio, TheNoticeAllowsOneSavePerPictureWhileSharingGoesOn) {
  StartInLobby();
  Config.AgentPathIndex = 1;
  OpenStudio();
  Select("li_rahmen4");
  TakePicture();
  Preview("b_save");
  // Three frames take the capture through to its end, where the notice opens.
  Frames(3, kDt);
  ASSERT_TRUE(UIManager.NotificationUI.IsShown());
  const int settle = Sounds("ui/settle_effect.wav");
  ui::CallHandler("NotificationUIOnRelease", "b_yes", true);
  EXPECT_FALSE(UIManager.NotificationUI.IsShown());
  EXPECT_TRUE(UIManager.PreviewUI.IsShown());
  EXPECT_TRUE(g_gameScene->IsGamePause());
  // The picture is already in the album, so saving is shut for it, while b_share stays enabled and
  // is used right below.
  EXPECT_EQ(P("b_save").State(), UIState::Disabled);
  EXPECT_EQ(Sounds("ui/settle_effect.wav"), settle + 1);
  EXPECT_EQ(P("b_share").State(), UIState::Default);
  Preview("b_share");
  Frames(3, kDt);
  EXPECT_EQ(engine::services::ShareRequests().size(), 1u);

  // Back to the studio and a new picture: saving is open again.
  Preview("b_back");
  // The new picture opens the preview afresh, and that has to undo the disabled state left by the
  // last save.
  TakePicture();
  EXPECT_EQ(P("b_save").State(), UIState::Default);
}

TEST_F(PhotoStudio, TheCarriersNeverShowTheShareButton) {
  StartInLobby();
  OpenStudio();
  Select("li_rahmen4");
  // The first three channels must hide b_share and the last must show it, so the test also proves
  // that the button is not simply missing.
  for (int channel : {266, 32, 56, 1}) {
    SCOPED_TRACE(channel);
    Config.AgentPathIndex = channel;
    TakePicture();
    const bool carrier = channel != 1;
    EXPECT_EQ(P("b_share").IsShown(), !carrier);
    // Saving runs the cycle that hides the buttons and shows them again; the second showing has to
    // respect the channel just as the first did.
    Preview("b_save");
    Frames(3, kDt);
    EXPECT_EQ(P("b_share").IsShown(), !carrier) << "nor when the buttons come back";
    EXPECT_TRUE(P("b_save").IsShown());
    ui::CallHandler("NotificationUIOnRelease", "b_yes", true);
    Preview("b_back");
  }
}

// ---------------------------------------------------------------- ways out

TEST_F(PhotoStudio, TheStudiosBackTakesEverythingOffSilentlyAndSaves) {
  StartInLobby();
  OpenStudio();
  Select("li_rahmen1");
  // Neither the frame nor the pose is owned, so leaving has to remove things that were only tried
  // on.
  Select("li_pose1");
  ASSERT_TRUE(g_gameScene->bgRahmen);
  ASSERT_TRUE(Runner()->poseEffect.attachModel);
  const int clicks = Sounds(Config.ButtonPress);
  // The count is compared before and after, so the test proves that leaving writes the record,
  // whatever was saved earlier.
  const auto saves = engine::store::SaveCount();
  Studio("b_back");
  EXPECT_TRUE(UIManager.MainUI.IsShown());
  EXPECT_FALSE(UIManager.PhotoShopUI.IsShown());
  EXPECT_FALSE(g_gameScene->bgRahmen);
  EXPECT_FALSE(Runner()->poseEffect.attachModel);
  EXPECT_GT(engine::store::SaveCount(), saves);
  EXPECT_FALSE(UIManager.isTakingPhoto);
  EXPECT_EQ(Sounds(Config.ButtonPress), clicks);
}

TEST_F(PhotoStudio, ThePreviewsBackReturnsToTheDressedStudioWithTimeRunning) {
  StartInLobby();
  OpenStudio();
  Select("li_rahmen4");
  Select("li_pose4");
  TakePicture();
  const int clicks = Sounds(Config.ButtonPress);
  Preview("b_back");
  EXPECT_FALSE(UIManager.PreviewUI.IsShown());
  EXPECT_TRUE(UIManager.PhotoShopUI.IsShown());
  // Frame and pose are still on after the preview, unlike the studio's own b_back, which takes
  // them off.
  EXPECT_EQ(g_playinfo->rahmen, "rahmen4");
  EXPECT_TRUE(g_gameScene->bgRahmen);
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_FALSE(UIManager.IsPreviewing());
  EXPECT_EQ(Sounds(Config.ButtonPress), clicks);
}

TEST_F(PhotoStudio, TheMoneyPopUpLeadsToTheCoinShopWhoseBackReturnsToTheDressedStudio) {
  StartInLobby();
  OpenStudio();
  // With no coins the frame is refused. It is selected after the pose, so it is the row the press
  // tries to buy, and both unowned items are worn when the pop-up opens.
  g_playinfo->coinNumber = 0;
  Select("li_pose1");
  Select("li_rahmen1");
  Studio("b_buy");
  ASSERT_TRUE(UIManager.resurrectConfirmUI.IsShown());
  TestUIOnRelease("b_yes", true);
  EXPECT_FALSE(UIManager.PhotoShopUI.IsShown());
  EXPECT_FALSE(UIManager.PreviewUI.IsShown());
  EXPECT_FALSE(UIManager.MainUI.IsShown());
  EXPECT_TRUE(UIManager.goldCoinUI.IsShown());
  // The frame and the pose model come off while the shop is open and have to be put back on when
  // it closes.
  EXPECT_FALSE(g_gameScene->bgRahmen);
  EXPECT_FALSE(Runner()->poseEffect.attachModel);
  // Still set during the detour through the shop, whereas leaving by the studio's own back clears
  // it.
  EXPECT_TRUE(UIManager.isTakingPhoto);

  ui::CallHandler("GoldCoinUIOnRelease", "b_back", true);
  EXPECT_FALSE(UIManager.goldCoinUI.IsShown());
  EXPECT_TRUE(UIManager.PhotoShopUI.IsShown());
  EXPECT_TRUE(g_gameScene->bgRahmen);
  EXPECT_TRUE(Runner()->poseEffect.attachModel);
  // The tried-on names are kept although neither item was bought, so the player finds the same
  // outfit after the shop.
  EXPECT_EQ(g_playinfo->rahmen, "rahmen1");
  EXPECT_EQ(g_playinfo->pose, "pose1");
}

}  // namespace
