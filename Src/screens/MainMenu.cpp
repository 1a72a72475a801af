/*
 * Runs the lobby's menus. Layouts send the name of a released element to a handler registered by
 * name, and TestUIOnRelease turns it into resource loads and screen changes, passing names it does
 * not know to the settlement handler and then to the pause handler. The layouts are kept in
 * UIManager and loaded when first needed. Option changes go into g_playinfo first; SetOptions then
 * copies them to the widgets and the music and saves. The option, credits, channel and achievement
 * pages close by way of ShowMainUI(true), which redraws badges, tips and channel buttons from
 * g_playinfo and Config.
 */
#include "screens/MainMenu.h"

#include <engine/audio.h>
#include <engine/callbacks.h>
#include <engine/services.h>

#include <iterator>
#include <string>
#include <vector>

#include "course/Level.h"
#include "hv/BuildSettings.h"
#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/GameSceneState.h"
#include "progress/DailyTaskUI.h"
#include "progress/PlayerInfo.h"
#include "progress/ShopInfo.h"
#include "runner/Actor.h"
#include "screens/BagUI.h"
#include "screens/ClothShop.h"
#include "screens/PauseSaveMe.h"
#include "screens/SettlementUI.h"
#include "screens/PlayModeUI.h"
#include "screens/UIGlobalFunction.h"
#include "ui/UIManager.h"

using engine::UIEvent;
using engine::UIRef;
using engine::UIState;

// Toggled by SlideDrawer, not read back from the drawer's position, so code that moves the drawer
// by another way must keep this flag in step.
bool bSpan = true;

namespace {

// The bundle of the Chinese build, which has no foreign share buttons.
constexpr const char* kChineseBundle = "HoppingVelraCN";
// The achievement list has no scrolling: its rows wrap into columns.
constexpr int kAchievementRowsPerColumn = 10;
// Added to the row's width for every column step to the right.
constexpr double kAchievementColumnGap = 4;

// Each achievement group's picture (groups 1 to 20), as on its banners:
// distance, flight, gold coins, score, obstacles broken, runs without coins,
// the first rabbit, shield and cake, the three gems, the bear, the swan, the
// speed-up, the scenes, and the first jump, double jump, flight and rush.
constexpr const char* kAchievementGroupPictures[] = {
    "distance", "wings", "coin", "trophy", "axe",  "flag",  "rabbit", "shield", "cake", "gem",
    "gem",      "gem",   "bear", "swan",   "speed", "castle", "jump", "jump",   "wings", "rush"};

// The group (from 1) whose levels hold this name in the default table, 0 for
// none: a stored table may be malformed, the groups' meaning is fixed.
int AchievementGroupOf(const std::string& name) {
  // Built on the first call and kept, since the list asks once for each row it draws.
  static const std::vector<AchievementGroup> groups = DefaultAchievements();
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (const AchievementLevel& level : groups[g].detail)
      if (level.name == name) return static_cast<int>(g) + 1;
  // Groups are returned from 1 so that 0 is free to mean "not found".
  return 0;
}

// The row's icon shows its group's picture in every state it is drawn in.
void ShowAchievementGroupPicture(UIRef icon, const std::string& achieveName) {
  // A missing icon element or an unknown group leaves the looks as the layout made them. Group 4
  // reads index 3 of the table and gives "pictures/icons/trophy.png".
  const int group = AchievementGroupOf(achieveName);
  engine::UIElement* e = icon.Get();
  if (!e || group < 1 || group > static_cast<int>(std::size(kAchievementGroupPictures))) return;
  const std::string picture = std::string("pictures/icons/") + kAchievementGroupPictures[group - 1] + ".png";
  // Looks that are absent, or whose shape is "none", keep what they have.
  for (auto& look : e->looks)
    if (look && look->shape != "none") look->image = picture;
}

// The press handler is shared by the layouts bound here; the release handler is what tells them
// apart.
void BindPressRelease(UIRef layout, std::string_view release) {
  layout.Bind(UIEvent::Press, "TestUIOnPress", true);
  layout.Bind(UIEvent::Release, release, true);
}

// Null while there is no scene or the scene has no actor, so callers test the result.
Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }

// The option icons use the Pressed look to mean "off"; no press is involved.
UIState OffWhenPressed(bool on) { return on ? UIState::Default : UIState::Pressed; }

// Direction and panels are both chosen from the old bSpan, so the flip has to come last. Starting
// from true, the drawer moves with sign -1, s_btn_panel001 is shown and s_btn_panel002 hidden; the
// next call does the reverse.
void SlideDrawer() {
  UIRef drawer = UIManager.StaticMainUI.Find("s_slidebutton");
  drawer.Show(true);
  // The travel is taken from the drawer's width: 100 wide moves 175.
  const double distance = 1.75 * drawer.Size().x;
  UIManager.PlayDrawerMoveUIEffect(drawer, bSpan ? -1 : 1, distance, UI_DRAWER_EFFECT);
  drawer.Find("s_btn_panel001").Show(bSpan);
  drawer.Find("s_btn_panel002").Show(!bSpan);
  bSpan = !bSpan;
}

// Channel 266 opens its address as it stands, while channel 32 gets a path and its code appended.
// Other channels open nothing, which agrees with ShowMainUI showing the button for these two
// alone.
void OpenCarrierPortal() {
  if (Config.AgentPathIndex == 266) {
    engine::services::OpenWebPage(hv::build::kCarrierPortal266);
  } else if (Config.AgentPathIndex == 32) {
    engine::services::OpenWebPage(std::string(hv::build::kCarrierPortal32) + "/hd/yx?CAF=" +
                                  hv::build::kCarrierPortal32Code);
  }
}

// Loads the page on first use and hides the menu behind it; ReliefOnRelease is the way back.
void OpenReliefPage() {
  UIManagerRecord& m = UIManager;
  if (!m.reliefUI) m.reliefUI = LoadUIResource("ui_relief.vui");
  m.reliefUI.Show(true);
  BindPressRelease(m.reliefUI, "ReliefOnRelease");
  m.ShowMainUI(false);
}

// The money pop-up's "yes": leave the shop for the coin-pack store.
void LeaveShopsForCoinStore() {
  // Nothing here tells which shop raised the pop-up, so each possible one is hidden, whether or
  // not it was open.
  UIManagerRecord& m = UIManager;
  ExitClothShopping();
  m.ShowItemUI(false);
  m.ShowClothUI(false);
  m.ShowSkillUI(false);
  m.ShowGoldCoinUI(true);
  m.ShowResurrectConfirmUI(false);
  m.ShowPreviewUI(false, false);
  m.ShowDecorationUI(false, false);
  if (g_playinfo) g_playinfo->RevertDecoration();
}

// The bool merely gives the lambda an initialiser to run in, during static initialisation. Layouts
// bind these handlers by the strings given here, so a renamed string must be changed at its Bind
// calls too.
const bool kMainMenuHandlersRegistered = [] {
  engine::ui::RegisterHandler("TestUIOnRelease", TestUIOnRelease);
  engine::ui::RegisterHandler("OptionOnRelease", OptionOnRelease);
  engine::ui::RegisterHandler("CreatorsUIOnRelease", CreatorsUIOnRelease);
  engine::ui::RegisterHandler("ReliefOnRelease", ReliefOnRelease);
  engine::ui::RegisterHandler("AchievementOnRelease", AchievementOnRelease);
  engine::ui::RegisterHandler("AchievementListSelect", AchievementListSelect);
  return true;
}();

}  // namespace

void ResetMainMenuGlobals() { bSpan = true; }

// ---------------------------------------------------------------- sounds

void PlayUIButtonPressSound() { PlaySoundEffect(Config.ButtonPress); }

// The switch is stored even without a player record; the flags and the music then stay as they are
// until InnerEnableGameSounds runs with a record present.
void EnableGameSounds(bool enable) {
  Config.EnableSounds = enable;
  InnerEnableGameSounds();
}

// One switch sets both flags, so separate choices from the options page are overwritten: effects
// on and music off become both on after EnableGameSounds(true).
void InnerEnableGameSounds() {
  if (!g_playinfo) return;
  g_playinfo->EnableSoundEffect = Config.EnableSounds;
  g_playinfo->EnableMusic = Config.EnableSounds;
  engine::audio::SetMusicPlaying(Config.EnableSounds);
}

void RegisterMainMenuCallbacks() {
  engine::RegisterCallback("EnableGameSounds", [](const nlohmann::json& args) {
    // A call without a usable boolean leaves the switch as it is.
    if (!args.is_array() || args.empty() || !args[0].is_boolean()) return;
    EnableGameSounds(args[0].get<bool>());
  });
}

// ---------------------------------------------------------------- dispatcher

void TestUIOnRelease(const std::string& element, bool flag) {
  // Sound and count come before the name tests, so a name that no branch takes still clicks and is
  // counted.
  PlayUIButtonPressSound();
  engine::services::StatsEvent("ClickMainButtonCount", element);
  UIManagerRecord& m = UIManager;
  const std::string& n = element;
  // Main menu and its bar.
  if (n == "b_play") {
    // Both resource sets are loaded whatever the flag says; the flag decides only whether the
    // play-mode screen opens.
    m.LoadResource("play_resource");
    m.LoadResource("shop_resource");
    if (flag) PlayModeUI.ShowPlayModeUI();
  } else if (n == "b_button_shop") {
    m.LoadResource("shop_resource");
    m.ShowMainUI(false);
    m.ShowShopUI(true);
  } else if (n == "b_mycloth") {
    BagUI.Load();
    m.ShowMainUI(false);
    m.LoadResource("shop_resource");
    BagUI.Show(true);
  } else if (n == "b_camera") {
    m.LoadResource("camera_resource");
    m.ShowDecorationUI(true, false);
  } else if (n == "b_add_coin" || n == "b_add_diamon") {
    // Both "add" buttons lead to the same coin-pack store.
    m.LoadResource("shop_resource");
    m.ShowMainUI(false);
    m.ShowGoldCoinUI(true);
  } else if (n == "b_achievement") {
    // Loading also refills the list, so this call is needed at each opening, not just the first.
    m.LoadAchievementUI();
    m.ShowMainUI(false);
    m.ShowMainAchievementUI(true);
  } else if (n == "b_daymission") {
    m.ShowMainUI(false);
    m.ShowDailyTaskUI();
  } else if (n == "b_option") {
    m.ShowOptions(true);
  } else if (n == "b_creators") {
    // The about page has a button of its own leading on to the credits.
    if (IsSP())
      m.ShowAbout(true);
    else
      m.ShowCreators(true);
  } else if (n == "b_booK") {
    // The record is written just the first time; ShowMainUI reads the same flag to keep the "!"
    // hidden on later visits.
    if (g_playinfo && !g_playinfo->bStoryBookSeen) {
      g_playinfo->bStoryBookSeen = true;
      SavePlayerInfo();
    }
    m.StaticMainUI.Find("s_new").Show(false);
    m.ShowStoryBoard();
  } else if (n == "b_btn_panel") {
    SlideDrawer();
  } else if (n == "b_gamecenter") {
    engine::services::OpenFeedbackPage();
  } else if (n == "b_change") {
    engine::services::ShowRedeemDialog();
  } else if (n == "b_exit") {
    engine::services::Quit();
  } else if (n == "b_moregame(-1)") {
    OpenCarrierPortal();
  } else if (n == "b_reliefw") {
    OpenReliefPage();
  }
  // Shop hub.
  else if (n == "b_clothshop") {
    m.ShowShopUI(false);
    m.ShowClothUI(true);
  } else if (n == "b_clothshop01") {
    // This button opens the item shop and "b_clothshop02" below opens the coin store, in spite of
    // their names.
    m.ShowShopUI(false);
    m.ShowItemUI(true);
  } else if (n == "b_skillshop") {
    m.ShowShopUI(false);
    m.ShowSkillUI(true);
  } else if (n == "b_clothshop02") {
    m.ShowShopUI(false);
    m.ShowGoldCoinUI(true);
  } else if (n == "b_back") {
    m.ShowMainUI(true);
    m.ShowShopUI(false);
  }
  // Money pop-up.
  else if (n == "b_yes") {
    // The options and about layouts also have a "b_yes", but they are bound to handlers of their
    // own, so theirs does not arrive here.
    LeaveShopsForCoinStore();
  } else if (n == "b_no") {
    m.ShowResurrectConfirmUI(false);
  }
  // The run display, pause and save-me buttons.
  else if (n == "b_plause") {
    // Ignored without a scene and while the game is already paused, so a repeated release does not
    // pause twice.
    if (g_gameScene && !g_gameScene->IsGamePause()) PauseGame();
  } else if (n == "b_snap") {
    StartFlash();
  } else if (!SettlementUIOnRelease(n)) {
    // The pause screen, the leave paths and the revives.
    PauseSaveMeOnRelease(n);
  }
}

// ---------------------------------------------------------------- main menu

void UIManagerRecord::ShowMainUI(bool show) {
  // Called for hiding too: the banner comes and goes with the menu.
  engine::services::ShowAdBanner(show, true, "Bottom, Right", 0);
  MainUI.Show(show);
  if (show) {
    DailyTaskUI.UpdateCountDownUI();
    UIRef newMission = MainUI.Find("s_newmission");
    HLEffect* taskTip = EffectAs<HLEffect>(UI_DAILYTASK_TIP_HL_EFFECT);
    if (!taskTip) {
      // Made by Create; made the same way here when the menu shows first.
      taskTip = MakeEffect<HLEffect>(UI_DAILYTASK_TIP_HL_EFFECT);
      taskTip->Init(UIRef(), "", 0.5, 0.5, 0.5, true);
    }
    // Zero already counts as a mileage and hides the mark. A negative value, or no player record,
    // shows it and starts its pulse.
    if (g_playinfo && g_playinfo->dailyMileage >= 0) {
      newMission.Show(false);
      if (taskTip) taskTip->Reset();
    } else {
      newMission.Show(true);
      if (taskTip) taskTip->Play(newMission, false);
    }
    UIRef newShop = MainUI.Find("s_new_shop");
    // Shown before the menu's movement effect starts, then hidden again below unless a new-cloth
    // or new-skill flag is set.
    newShop.Show(true);
    PlayMovementUIEffect(MainUI);
    if (g_playinfo && (g_playinfo->bFirstTimeNewCloth || g_playinfo->bFirstTimeNewSkill)) {
      HLEffect* shopTip = MakeEffect<HLEffect>(UI_SHOP_NEW_HL_EFFECT);
      shopTip->Init(MainUI, "s_new_shop", 0.5, 0.5, Config.GemsHLScale, true);
      shopTip->ShowUI(true);
    } else {
      // Looked up without being made: if the tip was not needed before, there is nothing to reset.
      if (UIEffect* shopTip = Effect(UI_SHOP_NEW_HL_EFFECT)) shopTip->Reset();
      newShop.Show(false);
    }
    if (Actor* runner = Runner()) runner->ResetMileage();
    const int channel = Config.AgentPathIndex;
    // Channel 32 gets the more-games and relief buttons and keeps b_gamecenter; 266 gets
    // more-games and loses b_gamecenter; any other channel has b_gamecenter alone of the three.
    StaticMainUI.Find("b_moregame(-1)").Show(channel == 266 || channel == 32);
    StaticMainUI.Find("b_reliefw").Show(channel == 32);
    StaticMainUI.Find("b_gamecenter").Show(channel != 266);
    // The story button's "!" stays away once its story was seen.
    if (g_playinfo && g_playinfo->bStoryBookSeen) StaticMainUI.Find("s_new").Show(false);
  }
  // From here on the code runs for hiding as well, so these buttons are put right on both kinds of
  // call.
  const bool chinese = Config.AppBundleID == kChineseBundle;
  if (chinese) {
    StaticMainUI.Find("b_facebook").Show(false);
    StaticMainUI.Find("b_twitter").Show(false);
  }
  StaticMainUI.Find("b_limittime").Show(false);
  StaticMainUI.Find("b_freediamond").Show(false);
  BindPressRelease(StaticMainUI, "TestUIOnRelease");
  StaticMainUI.Show(show);
}

// ---------------------------------------------------------------- options

void UIManagerRecord::ShowOptions(bool show) {
  if (!OptionUI) {
    OptionUI = LoadUIResource("ui_setting.vui");
    BindPressRelease(OptionUI, "OptionOnRelease");
  }
  OptionUI.Show(show);
  // SetOptions ends in a save, so merely opening the page writes the record.
  if (show) SetOptions();
  // Closing is also the route back to the menu, so callers need not show it themselves.
  if (!show) ShowMainUI(true);
}

// The one place where the flags reach the page. Handlers change a flag in the record and call
// this, which keeps widgets, music and stored record in agreement; without a record it does
// nothing.
void UIManagerRecord::SetOptions() {
  if (!g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  OptionUI.Find("s_sound").SetState(OffWhenPressed(p.EnableSoundEffect));
  OptionUI.Find("s_music").SetState(OffWhenPressed(p.EnableMusic));
  engine::audio::SetMusicPlaying(p.EnableMusic);
  OptionUI.Find("s_shake").SetState(OffWhenPressed(p.EnableShake));
  ChangeInGameJumpRush();
  SavePlayerInfo();
}

void OptionOnRelease(const std::string& element, bool) {
  PlayUIButtonPressSound();
  UIManagerRecord& m = UIManager;
  PlayerInfo* p = g_playinfo;
  // Tested before the record, so that the page can be closed even when none is loaded.
  if (element == "b_yes") {
    m.ShowOptions(false);
    return;
  }
  if (!p) return;
  if (element == "b_sound") {
    p->EnableSoundEffect = !p->EnableSoundEffect;
    m.SetOptions();
  } else if (element == "b_music") {
    p->EnableMusic = !p->EnableMusic;
    // Turning music on starts the lobby track before SetOptions sets the playing state. Turning it
    // off needs no track, just the state.
    if (p->EnableMusic) PlayBGMusic(Level.LobbyConfig.Music);
    m.SetOptions();
  } else if (element == "b_shake") {
    p->EnableShake = !p->EnableShake;
    m.SetOptions();
  } else if (element == "b_button") {
    // SetOptions sets no widget state of its own for this flag, unlike the other three, but saves
    // it with them.
    p->EnableDefaultButton = !p->EnableDefaultButton;
    m.SetOptions();
  }
}

// ---------------------------------------------------------------- about and credits

void UIManagerRecord::ShowAbout(bool show) {
  if (!AboutUI) {
    AboutUI = LoadUIResource("ui_about.vui");
    AboutUI.Bind(UIEvent::Release, "CreatorsUIOnRelease", true);
  }
  // Given the same flag as Show, so the modal state is released when the page closes.
  engine::ui::ShowModal(AboutUI, show);
  AboutUI.Show(show);
  if (!show) ShowMainUI(true);
}

void UIManagerRecord::ShowCreators(bool show) {
  if (!CreatorsUI) {
    CreatorsUI = LoadUIResource("ui_credits.vui");
    CreatorsUI.Bind(UIEvent::Release, "CreatorsUIOnRelease", true);
  }
  CreatorsUI.Show(show);
  if (!show) ShowMainUI(true);
}

void CreatorsUIOnRelease(const std::string& element, bool) {
  PlayUIButtonPressSound();
  if (element == "b_ach_mainmenu") {
    UIManager.ShowCreators(false);
  } else if (element == "b_yes") {
    // Closing the about page brings the main menu back, and the credits are then shown with the
    // menu still up. Their "b_ach_mainmenu" closes them through ShowCreators(false).
    UIManager.ShowAbout(false);
    UIManager.ShowCreators(true);
  }
}

// ---------------------------------------------------------------- channel page

void ReliefOnRelease(const std::string& element, bool) {
  if (element != "b_ach_mainmenu") return;
  UIManager.reliefUI.Show(false);
  UIManager.ShowMainUI(true);
}

// ---------------------------------------------------------------- achievements

void UIManagerRecord::LoadAchievementUI() {
  // The layout is loaded once, while the list is rebuilt on each call to pick up new awards.
  if (!MainAchievementUI) MainAchievementUI = LoadUIResource("ui_ach_list.vui");
  InitAchievementList(MainAchievementUI);
}

void UIManagerRecord::ShowMainAchievementUI(bool show) { MainAchievementUI.Show(show); }

void InitAchievementList(UIRef layout) {
  if (!g_playinfo) return;
  BindPressRelease(layout, "AchievementOnRelease");
  // These checks run before the rows ask IsAchievementAwarded, so an award they give appears in
  // this same build of the list.
  if (Actor* runner = Runner()) {
    for (int group : {10, 11, 12}) {
      runner->AchievementProc(group, 1);
      runner->AchievementProc(group, 10);
    }
  }
  UIRef comments = layout.Find("s_achievement_comments");
  comments.Show(false);
  UIRef list = layout.Find("l_acheivelist");
  list.Bind(UIEvent::ListSelect, "AchievementListSelect", false);
  // Without this, a second opening would add its rows behind the old ones.
  list.ClearRows();
  int index = 0;
  for (const AchievementConfigRow& ach : AchievementConfig) {
    UIRef row = list.AddRow("li_achievement" + std::to_string(index + 1));
    // AddRow stacks rows downwards, so a later column goes right and back up. Index 23 is in
    // column 2: it moves right by two widths plus two gaps and up by 20 row steps, which leaves it
    // 3 steps below the top row.
    const int column = index / kAchievementRowsPerColumn;
    if (column > 0 && row) {
      const engine::Vec2 step = list.Get()->rowStep;
      row.MoveBy(engine::Vec2(column * (row.Size().x + kAchievementColumnGap),
                              -column * kAchievementRowsPerColumn * step.y));
    }
    // Counted before the early continue below, so a row without a text place still uses up its
    // number and position.
    ++index;
    UIRef place = row.Find("s_ach_tempword");
    if (!place) continue;
    // The texts are ready-made elements under s_achievement_comments, found by the row's UIName. A
    // copy goes into the row and the original is hidden; on a rebuild the original is already
    // hidden when cloned, hence the explicit Show on the copy.
    UIRef word = comments.Find(ach.UIName);
    if (word) {
      UIRef copy = word.Clone();
      word.Show(false);
      copy.Attach(row);
      copy.Show(true);
      // Puts the copy's centre on the place's top-left corner: corner (30, 40) and centre (10, 15)
      // give a move of (20, 25).
      const engine::Vec2 corner = place.TopLeft();
      const engine::Vec2 centre = copy.Centre();
      copy.MoveBy(engine::Vec2(corner.x - centre.x, corner.y - centre.y));
    }
    UIRef icon = row.Find("s_ach_icon");
    ShowAchievementGroupPicture(icon, ach.achieveName);
    // Pressed marks an awarded row; the picture was set on that look as well, so the icon keeps
    // it.
    if (g_playinfo->IsAchievementAwarded(ach.achieveName)) icon.SetState(UIState::Pressed);
  }
}

void AchievementOnRelease(const std::string& element, bool) {
  if (element != "b_ach_mainmenu") return;
  UIManager.ShowMainUI(true);
  UIManager.ShowMainAchievementUI(false);
  PlayUIButtonPressSound();
}

// Selecting a row has no effect, but the list binds this name, so the handler has to exist.
void AchievementListSelect(const std::string&, bool) {}

// ---------------------------------------------------------------- daily tasks

void UIManagerRecord::ShowDailyTaskUI() {
  // Loaded ahead of both branches, since either the help or the task panel follows. The first-use
  // flag is read here and not cleared.
  LoadResource("shop_resource");
  if (g_playinfo && g_playinfo->firstUseDailyTask)
    DailyTaskUI.ShowDailyTaskHelp();
  else
    DailyTaskUI.Show(true);
}
