// The in-run display "ui_ingame.vui": distance and record, the run's coins
// and the purse's consumables, the jump and action buttons with their
// states, the cool-down sweeps, the dream-time panel with its start-item
// icons, the pause and snapshot buttons, the save-me buttons with the red
// screen edge, and the flashes the runner asks for.
#include <algorithm>
#include <array>
#include <string>

#include "loop/Common.h"
#include "loop/GameScene.h"
#include "progress/DailyTaskUI.h"
#include "progress/ObjectiveConfig.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "runner/ActorStates.h"
#include "screens/StartItemUI.h"
#include "ui/UIManager.h"
#include "ui/UIReport.h"
#include "ui/UIScreens.h"

namespace {

using engine::UIEvent;
using engine::UIState;

Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }

bool InSwanFlight() {
  const Actor* a = Runner();
  return a && a->IsInState(kActorBirdFlyState);
}

// A missing player record or an unknown flag counts as not chosen; the lookup adds no entry to the
// map.
bool StartItemChosen(const char* flag) {
  if (!g_playinfo) return false;
  auto it = g_playinfo->StartItemState.find(flag);
  return it != g_playinfo->StartItemState.end() && it->second;
}

void BindPressRelease(UIRef e, std::string_view release, bool children) {
  e.Bind(UIEvent::Press, "TestUIOnPress", children);
  e.Bind(UIEvent::Release, release, children);
}

// The start-item icons cloned for the dream-time panel, by flag (0 to 5);
// made once and kept.
std::array<UIRef, 6>& StartItemIcons() {
  static std::array<UIRef, 6> icons;
  return icons;
}

// The sprites of both button sides. ChangeInGameJumpRush hides them all, so none stays lit on the
// side just left.
const char* const kSideSprites[] = {"s_action_cooling",  "s_action_light",     "s_energyshort(3)", "s_cdsign1(5)",
                                    "s_action_cooling2", "s_action_light2",    "s_energyshort02(3)",
                                    "s_cdsign2(5)"};

}  // namespace

// Puts the display's globals, including the power bar's and the time-up banner's, back to their
// starting values. The cloned icons are dropped too, so InitStartItemIcon clones new ones instead
// of using handles from the former layout.
void ResetInGameDisplayGlobals() {
  StartItemIcons() = {};
  IsEnergyEffectEnable = false;
  EnergyWarning = false;
  EnergyAlphaTickTime = 1;
  EnergyAlpha = 1;
  HasShowTimeOut = false;
  TimeOutUI = UIRef();
  achieveBannersFlyState = 0;
  achieveBannersFlyTime = 0;
  achieveBannersFlyState1Time = 0;
  bFirstPlayEffect = true;
}

// ---------------------------------------------------------------- loading

void UIManagerRecord::LoadInGameUI() {
  // The whole set-up runs once per layout; later calls return here, so handlers are not bound
  // again and elements shown since are not hidden.
  if (InGameUI) return;
  InGameUI = LoadUIResource("ui_ingame.vui");
  GemsCollectUI = InGameUI.Find("s_cover_gem_tray(1)");
  for (const auto& [colour, row] : Config.GemsHighLightUI) GemsCollectUI.Find(row.effect).Show(false);
  // Found among all loaded layouts, each bound alone.
  for (const char* name : {"b_plause", "b_next", "b_snap"})
    BindPressRelease(engine::ui::FindAnywhere(name), "TestUIOnRelease", false);
  for (const auto& [slot, row] : Config.CD_Effect_Config) {
    InGameUI.Find(row.CDUIName).Show(false);
    InGameUI.Find(row.HLUIName).Show(false);
  }
  InGame_AchievementRoot = InGameUI.Find("s_achievement_ingame");
  InGame_AchievementRoot.Show(false);
  EnergyHLUI = InGameUI.Find("s_energy_light01");
  EnergyHLUI.SetAlpha(0);
  // Entry i of SpeedupLevelUI belongs to speed level i, so the order matters and not the number in
  // the name: level 2 shows "s_speedx1" and level 5 "s_speedmax".
  const char* const levels[] = {"s_speedx4", "s_speedx1", "s_speedx2", "s_speedx3", "s_speedmax"};
  for (int i = 1; i <= 5; ++i) SpeedupLevelUI[i] = InGameUI.Find(levels[i - 1]);
  SpeedupTimeUI = InGameUI.Find("p_time");
  PowerProgressUI = InGameUI.Find("p_energy");
  // Both need InGameUI or stand beside it: the save-me buttons are looked up in the layout just
  // loaded, and the pause layout loads only if it is not there yet.
  InitSavemeButtons();
  LoadInGamePauseUI();
}

// Hides the save-me buttons and binds them with their children. The quick revive pop-up is a
// layout of its own with its own release handler, and it is loaded only the first time.
void UIManagerRecord::InitSavemeButtons() {
  for (const char* name : {"b_saveme_free", "b_saveme", "b_saveme_10coin", "b_saveme_no"}) {
    UIRef b = InGameUI.Find(name);
    b.Show(false);
    BindPressRelease(b, "TestUIOnRelease", true);
  }
  if (!FastRelifeUI) {
    FastRelifeUI = LoadUIResource("ui_relief_pop.vui");
    FastRelifeUI.Show(false);
    BindPressRelease(FastRelifeUI, "SaveMeUIOnRelease", true);
  }
  bloodEdge = InGameUI.Find("s_redsave");
  bloodEdge.Show(false);
}

// ---------------------------------------------------------------- button side

void UIManagerRecord::ChangeInGameJumpRush() {
  // Without a player record the default side is used. Everything that depends on the side is
  // chosen from this one flag, so buttons, cool-down sprites, hand effects and arrows stay in
  // step.
  const bool def = !g_playinfo || g_playinfo->EnableDefaultButton;
  OptionUI.Find("s_button").SetState(def ? UIState::Default : UIState::Pressed);
  bJump = def ? "b_jump" : "b_jump2";
  bAction = def ? "b_action" : "b_action2";
  bJump2 = def ? "b_jump2" : "b_jump";
  bAction2 = def ? "b_action2" : "b_action";
  // The sprite names are written into the shared configuration rows. PlayCDUIEffect,
  // CreateHLUIEffect and PlayRushCDUIEffect read them from there when they set up an effect, so a
  // change of side reaches them without further calls.
  auto& cd = Config.CD_Effect_Config[ACTION_CD_EFFECT];
  cd.CDUIName = def ? "s_action_cooling" : "s_action_cooling2";
  cd.HLUIName = def ? "s_action_light" : "s_action_light2";
  Config.HL_Effect_Config[UI_NO_ENERGY_HL_EFFECT].HLUIName = def ? "s_energyshort(3)" : "s_energyshort02(3)";
  Config.HL_Effect_Config[UI_CD_HL_EFFECT].HLUIName = def ? "s_cdsign1(5)" : "s_cdsign2(5)";
  jumpHandEffectIndex = def ? UI_LEFT_HAND_EFFECT : UI_RIGHT_HAND_EFFECT;
  actionHandEffectIndex = def ? UI_RIGHT_HAND_EFFECT : UI_LEFT_HAND_EFFECT;
  bArrowAction = "s_tutorial_arrow";
  bArrowJump = def ? "s_tutorial_arrow2" : "s_arrow_flash2";
  for (const char* name : kSideSprites) InGameUI.Find(name).Show(false);
}

// ---------------------------------------------------------------- showing

void UIManagerRecord::CreateHLUIEffect(int slot) {
  // A slot without a configuration row gets no effect. The effect is only set up here;
  // TickInGameUI or PlayRushCDUIEffect starts it later.
  auto row = Config.HL_Effect_Config.find(slot);
  if (row == Config.HL_Effect_Config.end()) return;
  HLEffect* e = MakeEffect<HLEffect>(slot);
  if (!e) return;
  e->Init(InGameUI, row->second.HLUIName, 0.5, 0.5, 0.3, true);
}

void UIManagerRecord::ShowInGameUI(bool show) {
  // 1.
  InGameUI.Show(show);
  for (const char* name : {"s_distance_light", "s_rabbithelp_back", "s_energyshort(3)"}) InGameUI.Find(name).Show(false);
  // 2.
  ChangeInGameJumpRush();
  // These lookups use the names that ChangeInGameJumpRush has just set, so they must follow it.
  // The cached handles are renewed on each call because the player may have changed sides.
  JumpUI = InGameUI.Find(bJump);
  JumpUI2 = InGameUI.Find(bJump2);
  ActionUI = InGameUI.Find(bAction);
  ActionUI2 = InGameUI.Find(bAction2);
  SnapButton = InGameUI.Find("b_snap");
  if (!RunDisUINumber) RunDisUINumber = InGameUI.Find("n_run_dis");
  if (!RunHistoryDisUINumber) RunHistoryDisUINumber = InGameUI.Find("n_run_hsitorydis");
  // 3.
  const bool swan = InSwanFlight();
  // During the swan flight the snapshot button takes the place of the jump and action buttons. The
  // second pair, which belongs to the side not in use, is hidden in either case.
  SnapButton.Show(swan);
  JumpUI.Show(!swan);
  ActionUI.Show(!swan);
  JumpUI2.Show(false);
  ActionUI2.Show(false);
  // 4. Nothing raises the gem count in play, so the tray stays hidden.
  const Actor* a = Runner();
  GemsCollectUI.Show(show && a && a->starNumber > 0);
  // 5.
  CreateHLUIEffect(UI_NO_ENERGY_HL_EFFECT);
  CreateHLUIEffect(UI_CD_HL_EFFECT);
  // 6.
  if (pauseTipUI) ShowItemPauseTips(pauseTipUI, show, false);
  // 7.
  if (!DreamTimeUI) {
    // Found once and kept. The two flash sprites inside start hidden, and PlayDreamTimeHLUIEffect
    // brings them up.
    DreamTimeUI = InGameUI.Find("s_dream_time");
    DreamTimeProgressUI = DreamTimeUI.Find("p_time(255)");
    DreamTimeUI.Find("s_dream_time_light").Show(false);
    DreamTimeUI.Find("s_dream_time_effect").Show(false);
  }
  DreamTimeUI.Show(!swan);
  // 8. The flags follow what the runner still holds: a small-heroine item
  // spent in this run, or a double-coin item that has ended, stays off.
  const double mileage = a ? a->mileage : 0;
  // The icons are set up only near the start of a run, below the double-coin item's distance.
  // Without a runner the mileage counts as 0, so the icons then follow the chosen flags alone.
  if (show && mileage < Config.StartItemConfig.DoubleItem.distance) {
    const bool shrunkYet = a && a->littleVelra != 0;
    const bool doubleGone = a && !a->DoubleItem.holding;
    InitStartItemIcon({StartItemChosen("DoubleItem") && !doubleGone, StartItemChosen("GoldenSpeedUp"),
                       StartItemChosen("StarPolar"), StartItemChosen("DreamTimeChargeSpeedUp"),
                       StartItemChosen("DreamTimeLastLong"), StartItemChosen("LittleVelra") && !shrunkYet});
  }
}

// Works on the handles cached by ShowInGameUI, so that must have run first. It does not look at
// the swan flight.
void ShowInGameActionUI(bool show) {
  UIManager.JumpUI.Show(show);
  UIManager.ActionUI.Show(show);
  UIManager.DreamTimeUI.Show(show);
}

// Shows the icons of the set flags and packs them without gaps. With only flags 1 and 3 set, icon
// 1 goes to "s_item_dummy1" and icon 3 to "s_item_dummy2".
void UIManagerRecord::InitStartItemIcon(const std::array<bool, 6>& flags) {
  if (!GetStartItemScreenState().loaded) return;
  auto& icons = StartItemIcons();
  int place = 1;
  for (int i = 0; i < 6; ++i) {
    // Clone numbers count from 1 while flags count from 0. A clone is made even for a flag that is
    // off, and is then hidden.
    if (!icons[i]) icons[i] = CloneItemIconUI(i + 1);
    icons[i].Show(flags[i]);
    if (!flags[i]) continue;
    AttachItemIconUI(icons[i], DreamTimeUI, "s_item_dummy" + std::to_string(place), 0.55);
    ++place;
  }
}

// ---------------------------------------------------------------- run reset

void UIManagerRecord::ResetGemUI(UIState state) {
  GemsCollectUI.SetState(state);
  GemsCollectUI.Find("s_gem01").SetState(state);
}

// Brings the display back to its state before a run: effects stopped, tips cleared, the record
// mark and the time-up flag taken back. The effects must be reset before the action buttons are
// set to default below.
void UIManagerRecord::ResetInGameUI() {
  ResetGemUI(UIState::Default);
  ResetUIEFfects();
  ResetTips();
  EndPowerSlotUIEffect(false);
  BreakMileageRecord = false;
  InitTimeModeUI();
  InitTimeModeExUI();
  if (pauseTipUI) {
    ShowItemPauseTips(pauseTipUI, false, false);
    // Dropping the handle keeps the next ShowInGameUI from bringing the old tip back.
    pauseTipUI = UIRef();
  }
  // The action button is disabled only while the low-power pulse runs, and
  // the reset above stopped it: a run that ended short of power must not
  // hand its disabled button to the next one.
  InGameUI.Find("b_action").SetState(UIState::Default);
  InGameUI.Find("b_action2").SetState(UIState::Default);
}

// ---------------------------------------------------------------- per frame

void UIManagerRecord::TickInGameUI() {
  Actor* a = Runner();
  // 1.
  TickAchieveBanners();
  TickSettlementUI();
  TickPowerSlot();
  TickTimeModeEx();
  // 2.
  if (GetStartItemScreenState().showing) StartItemUI.Tick();
  // 3.-4. The display keeps the base costs of the tuning table, not the
  // runner's upgraded ones.
  const double power = a ? a->GetPower() : 0;
  // In these three states the button shows whether the power covers a second flight: Highlighted
  // when it falls short, Pressed when it is enough. In other states, or without a runner, it is
  // Default.
  if (a && (a->IsInState(kActorFlyState) || a->IsInState(kActorJumpState2) || a->IsInState(kActorDropState2)))
    JumpUI.SetState(power < Config.power.secondFlyCostPower ? UIState::Highlighted : UIState::Pressed);
  else
    JumpUI.SetState(UIState::Default);
  HLEffect* lowPower = EffectAs<HLEffect>(UI_NO_ENERGY_HL_EFFECT);
  // The low-power pulse also serves as the memory that the button is disabled. The button returns
  // to Default only in the frame where power is back and the pulse still plays, so stopping the
  // pulse elsewhere means restoring the button there too.
  if (power < Config.power.attackCostPower) {
    ActionUI.SetState(UIState::Disabled);
    // Started only when not yet playing; a start on every frame would hold the pulse at its
    // beginning.
    if (lowPower && !lowPower->IsPlay()) lowPower->ShowUI(true);
  } else if (lowPower && lowPower->IsPlay()) {
    ActionUI.SetState(UIState::Default);
    lowPower->Reset();
  }
  // 5.
  UpdateCoinItems(InGameUI);
  // 6.
  if (a) RunDisUINumber.SetNumber(a->mileage);
  // 7.
  TickDailyChallege();
  // 8.
  if (g_playinfo && g_gameScene) {
    // Each game mode keeps its own best distance; in a mode outside 1 to 3 the number stays as it
    // was.
    switch (g_gameScene->gameMode) {
      case 1: RunHistoryDisUINumber.SetNumber(g_playinfo->mileageRecord); break;
      case 2: RunHistoryDisUINumber.SetNumber(g_playinfo->timeModeMileageRecored); break;
      case 3: RunHistoryDisUINumber.SetNumber(g_playinfo->timeModeExMileageRecord); break;
      default: break;
    }
  }
  // 9.
  if ((g_gameScene && g_gameScene->bGamePause && isTipPause) || IsSaveMeFreeVisible()) tipTimer += g_ActualDeltaTime;
  // 10.
  DailyTaskUI.TickInGame();
  // 11. In dream time the runner drives the bar itself.
  if (a && !(g_gameScene && g_gameScene->IsInDreamTime()))
    DreamTimeProgressUI.SetProgress(a->dream_time_length > 0 ? a->dreamPoint / a->dream_time_length : 0);
  // 12.
  if (InGamePauseUI && InGamePauseUI.IsShown()) DisplayObjectiveContent(InGamePauseUI);
}

// ---------------------------------------------------------------- cool-downs

void UIManagerRecord::PlayCDUIEffect(int slot) {
  auto row = Config.CD_Effect_Config.find(slot);
  if (row == Config.CD_Effect_Config.end()) return;
  // Consumables share one cool-down time, and only the action slot replaces it with the attack
  // time. Shield and power refill also play their sound here; other slots are silent.
  double time = Config.ItemCDTime;
  if (slot == SHIELD_CD_EFFECT) PlaySoundEffect(Config.UseShield);
  else if (slot == REPOWER_CD_EFFECT) PlaySoundEffect(Config.UsePower);
  else if (slot == ACTION_CD_EFFECT) time = Config.AttackCDTime;
  UICDEffect* e = MakeEffect<UICDEffect>(slot);
  if (!e) return;
  // Set up on every play: the action row follows the button side, and its
  // time the skill grade of the run.
  const ConfigTable::CDEffectRow& r = row->second;
  e->Init(InGameUI, r.CDUIName, time, r.HLUIName, r.HLTime, r.HLEndTime);
  e->Play();
}

// The start runs the action cool-down and a repeating sign beside it. The end stops only the sign;
// the cool-down sweep is left to finish by itself.
void UIManagerRecord::PlayRushCDUIEffect(bool start) {
  if (start) {
    PlayCDUIEffect(ACTION_CD_EFFECT);
    HLEffect* sign = MakeEffect<HLEffect>(UI_CD_HL_EFFECT);
    // Set up again on each start, since the sprite name in the row depends on the button side.
    sign->Init(InGameUI, Config.HL_Effect_Config[UI_CD_HL_EFFECT].HLUIName, 0.5, 0.5, 0.3, true);
    sign->ShowUI(true);
  } else if (HLEffect* sign = EffectAs<HLEffect>(UI_CD_HL_EFFECT)) {
    sign->Reset();
  }
}

// ---------------------------------------------------------------- flashes

void UIManagerRecord::PlayDreamTimeHLUIEffect() {
  PlaySoundEffect(Config.GetAllGems);
  // Called at both ends of dream time; it flashes only at the start.
  if (!g_gameScene || !g_gameScene->IsInDreamTime()) return;
  // Two effects run together, each made the first time and reused later: one on the effect sprite,
  // one on the light.
  DTHLEffect* flash = EffectAs<DTHLEffect>(GEMS_HL_EFFECT);
  if (!flash) {
    flash = MakeEffect<DTHLEffect>(GEMS_HL_EFFECT);
    flash->Init(InGameUI, "s_dream_time_effect", 0.15, 0.5, 15, 10, false);
  }
  flash->ShowUI(true);
  DTHLEffect* light = EffectAs<DTHLEffect>(DREAM_TIME_FLASH_EFFECT);
  if (!light) {
    light = MakeEffect<DTHLEffect>(DREAM_TIME_FLASH_EFFECT);
    light->Init(InGameUI, "s_dream_time_light", 0.135, 0.8, 8, 10, false);
  }
  light->StopStage = 2;  // no hold
  light->ShowUI(true);
}

void UIManagerRecord::PlayBreakRecordeHLUIEffect() {
  PlaySoundEffect(Config.BreakRecord);
  HLEffect* e = EffectAs<HLEffect>(UI_BREAK_RECORD_HL_EFFECT);
  if (!e) {
    e = MakeEffect<HLEffect>(UI_BREAK_RECORD_HL_EFFECT);
    e->Init(InGameUI, "s_distance_light", Config.GemsHLTime, Config.GemsHLEndTime, 0.5, false);
  }
  e->ShowUI(true);
  // Marks the record as broken for this run; ResetInGameUI clears it.
  BreakMileageRecord = true;
}

// Switches the red screen edge and its repeating fade together. Calling it again with true lets a
// fade in progress go on instead of restarting it.
void UIManagerRecord::PlayBloodEdgeHLUIEffect(bool on) {
  bloodEdge.Show(on);
  HLEffect* e = EffectAs<HLEffect>(UI_BLOOD_EDGE_HL_EFFECT);
  if (on) {
    if (!e) {
      e = MakeEffect<HLEffect>(UI_BLOOD_EDGE_HL_EFFECT);
      e->Init(InGameUI, "s_redsave", Config.BloodEdgeFadeInTime, Config.BloodEdgeFadeOutTime, 0, true);
    }
    if (!e->IsPlay()) e->ShowUI(true);
  } else if (e) {
    e->Reset();
  }
}

void UIManagerRecord::PlayGetCoinHLUIEffect(int coinMultiple) {
  HLEffect* e = EffectAs<HLEffect>(UI_GET_COIN_HL_EFFECT);
  if (!e) {
    e = MakeEffect<HLEffect>(UI_GET_COIN_HL_EFFECT);
    e->Init(InGameUI, "n_player_price", 0.1, 0.2, 0.7, false);
  }
  // Set on every call because one effect serves all coins: a multiple of 2 gives 1.2, a multiple
  // of 1 gives 0.7.
  e->ScaleRate = coinMultiple > 1 ? 1.2 : 0.7;
  // No alpha fade: the number never hides.
  e->Play(InGameUI.Find("n_player_price"), false);
}

// ---------------------------------------------------------------- save-me buttons

void UIManagerRecord::SetSaveMeVisible(bool show) { InGameUI.Find("b_saveme").Show(show); }
void UIManagerRecord::SetSaveMe10CoinVisible(bool show) { InGameUI.Find("b_saveme_10coin").Show(show); }
void UIManagerRecord::SetSaveMeFreeVisible(bool show) { InGameUI.Find("b_saveme_free").Show(show); }
void UIManagerRecord::SetSaveMeNoVisible(bool show) { InGameUI.Find("b_saveme_no").Show(show); }
// TickInGameUI also reads this: the tip timer runs while the free button is shown.
bool UIManagerRecord::IsSaveMeFreeVisible() const { return InGameUI.Find("b_saveme_free").IsShown(); }

// Takes down everything the save-me offer may have put up, including the red edge, so callers need
// not know which button was showing.
void UIManagerRecord::HideSaveMeButtons() {
  SetSaveMeVisible(false);
  SetSaveMe10CoinVisible(false);
  SetSaveMeFreeVisible(false);
  SetSaveMeNoVisible(false);
  // The pop-up gives up its modal state before it is hidden, and only if it holds it.
  if (engine::ui::IsModal(FastRelifeUI)) engine::ui::ShowModal(FastRelifeUI, false);
  FastRelifeUI.Show(false);
  PlayBloodEdgeHLUIEffect(false);
}

// ---------------------------------------------------------------- report

nlohmann::json InGameDisplayReport() {
  const UIManagerRecord& m = UIManager;
  // Before the layout is loaded the report is a JSON null rather than an object with empty values.
  if (!m.InGameUI) return nullptr;
  // An empty handle gives an empty name, so the report also works before ShowInGameUI has filled
  // JumpUI and ActionUI.
  auto button = [](UIRef b) {
    return nlohmann::json{{"name", b ? b.Name() : std::string()},
                          {"shown", b.IsVisible()},
                          {"state", std::string(engine::UIStateName(b.State()))}};
  };
  nlohmann::json saveMe = nlohmann::json::object();
  for (const char* name : {"b_saveme_free", "b_saveme", "b_saveme_10coin", "b_saveme_no"})
    saveMe[name] = m.InGameUI.Find(name).IsVisible();
  // The count-down is reported as null while its panel is not visible, so a number left from an
  // earlier run is not taken for a running clock.
  return {{"shown", m.InGameUI.IsShown()},
          {"distance", m.InGameUI.Find("n_run_dis").Number()},
          {"record", m.InGameUI.Find("n_run_hsitorydis").Number()},
          {"coins", m.InGameUI.Find("n_player_price").Number()},
          {"jump", button(m.JumpUI)},
          {"action", button(m.ActionUI)},
          {"pause", button(m.InGameUI.Find("b_plause"))},
          {"snap", button(m.InGameUI.Find("b_snap"))},
          {"saveMe", saveMe},
          {"countDown", m.InGameUI.Find("s_timecount_cat").IsVisible()
                            ? nlohmann::json(m.InGameUI.Find("n_run_timecount").Number())
                            : nlohmann::json(nullptr)}};
}
