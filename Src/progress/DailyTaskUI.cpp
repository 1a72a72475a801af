/*
 * Keeps the task's rules on the player record and plays the result back from copies held by the
 * panel. An opening applies the expiry, copies the points, pays those reached and stores the old
 * and new road positions; once the slide ends, Tick fills the bars from old to new and reveals
 * rewards that are already in the purse. The sign of dailyMileage carries the main state: negative
 * means a road is drawn but not accepted, zero or more means metres are counting. Button handlers
 * change the record through the rules and then switch the panel's elements to match.
 */
#include "progress/DailyTaskUI.h"

#include <engine/engine.h>

#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "runner/Actor.h"
#include "runner/ActorStates.h"
#include "screens/MainMenu.h"
#include "screens/ObjectivePanel.h"
#include "screens/UIGlobalFunction.h"
#include "ui/UIManager.h"

using engine::UIEvent;
using engine::UIRef;

DailyTaskUIRecord DailyTaskUI;

namespace {

// Bars, lights and mileage numbers are cleared by this count, while Point checks its argument
// against the table, so it has to agree with the number of RoadPointInfo rows.
constexpr int kPoints = 5;
// A fill that lands on its target within rounding has reached it.
constexpr double kFillEpsilon = 1e-9;

std::string Num(int i) { return std::to_string(i); }

// False without a scene or an actor, which is the case when the panel is opened outside a run;
// Show then plays the menu's drop-in.
bool RunnerIsDead() {
  Actor* a = g_gameScene ? g_gameScene->actor.get() : nullptr;
  return a && a->IsInState(kActorDieState);
}

bool ReleasedThisFrame() {
  if (engine::input::Mouse().released[0]) return true;
  for (const auto& t : engine::input::Touches())
    if (t.phase == engine::TouchPhase::Released) return true;
  return false;
}

void BindPressRelease(UIRef layout, std::string_view press, std::string_view release) {
  layout.Bind(UIEvent::Press, press, true);
  layout.Bind(UIEvent::Release, release, true);
}

// The run display's counter that flashes when a point of this kind pays.
struct AwardCounter {
  const char* name;
  bool fades;
};
// The strings are element names looked up in the run display, so their spelling has to match the
// layout. An unknown kind gives an empty name, which ShowItemUI takes as no counter to flash.
AwardCounter AwardCounterOf(const std::string& kind) {
  if (kind == "coin") return {"n_player_price", false};
  if (kind == "diamond") return {"n_dimond", false};
  if (kind == "rabbit") return {"s_rabet_icon_light", true};
  if (kind == "cake") return {"s_cake_icon_light", true};
  if (kind == "shell") return {"s_shield_icon_light", true};
  return {"", false};
}

// The three buttons that exist only before acceptance; they are shown and enabled, or hidden and
// disabled, together. At namespace scope the list's backing array lives as long as the list
// itself.
const std::initializer_list<const char*> kDrawButtons = {"b_accept", "b_coin_refurish", "b_diamond_refurish"};

// Runs during static initialization, so the names are registered before Load binds them to the
// layouts. A handler renamed here has to be renamed in the BindPressRelease calls too.
const bool kDailyTaskHandlersRegistered = [] {
  engine::ui::RegisterHandler("DailyTaskUIOnPress", DailyTaskUIOnPress);
  engine::ui::RegisterHandler("DailyTaskUIOnRelease", DailyTaskUIOnRelease);
  engine::ui::RegisterHandler("DailyTaskResetConfirmUIOnPress", DailyTaskResetConfirmUIOnPress);
  engine::ui::RegisterHandler("DailyTaskResetConfirmUIOnRelease", DailyTaskResetConfirmUIOnRelease);
  engine::ui::RegisterHandler("DailyTaskBuyConfirmUIOnPress", DailyTaskBuyConfirmUIOnPress);
  engine::ui::RegisterHandler("DailyTaskBuyConfirmUIOnRelease", DailyTaskBuyConfirmUIOnRelease);
  return true;
}();

}  // namespace

// Keeps the list's order, because the position Roulette returns is used to pick the row from that
// same list.
std::vector<int> DailyTaskUIRecord::BuildProbTable(const std::vector<RoadMileageEntry>& list) {
  std::vector<int> weights;
  for (const auto& e : list) weights.push_back(e.weight);
  return weights;
}

std::vector<int> DailyTaskUIRecord::BuildProbTable(const std::vector<RoadItemEntry>& list) {
  std::vector<int> weights;
  for (const auto& e : list) weights.push_back(e.weight);
  return weights;
}

// Draws distances as steps and stores them as running totals in road units: steps of 2, 2, 3, 3
// and 4 give points at 2, 4, 7, 10 and 14, so with 1000 metres per unit the road ends at 14000
// metres.
void DailyTaskUIRecord::UpdateMission() {
  if (!g_playinfo || g_playinfo->dailyMileage >= 0) return;
  PlayerInfo& p = *g_playinfo;
  p.dailyTask.clear();
  ClearCloneUIs();
  int total = 0;
  for (const RoadPointRow& row : DailyTaskConfig.RoadPointInfo) {
    // Roulette's result counts from 1, hence the subtraction when the rows are indexed below.
    const int mi = Roulette(engine::random::Roll(), BuildProbTable(row.Mileage));
    const int ii = Roulette(engine::random::Roll(), BuildProbTable(row.Items));
    const RoadMileageEntry& m = row.Mileage[static_cast<std::size_t>(mi) - 1];
    const RoadItemEntry& item = row.Items[static_cast<std::size_t>(ii) - 1];
    total += m.units;
    DailyTaskPoint point;
    point.mileage = total;
    point.count = item.count;
    point.item = item.kind;
    point.state = 0;
    p.dailyTask.push_back(point);
    // The point has to be in the list before it is shown, since ShowItemUI ignores a number beyond
    // the list's size.
    const int n = static_cast<int>(p.dailyTask.size());
    ShowItemUI(p.dailyTask, n, 0);
    SetProgress(n, 0);
  }
  SavePlayerInfo();
  PlaySoundEffect(DailyTaskConfig.RefreshSound);
}

void DailyTaskUIRecord::AcceptMission() {
  if (!g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  // Leaving the negative range is what accepts the road: from here UpdateMission returns at once
  // and RefreshMission takes no payment, until ResetParams sets -1 again.
  p.dailyMileage = 0;
  // Stored as local time and converted back to epoch seconds in GetRestTime, so both conversions
  // have to stay a pair.
  p.dailyTaskEndTime = engine::time::LocalFromEpoch(engine::time::EpochSeconds() + DailyTaskConfig.DailyTaskTime);
  p.dailyTaskFinished = false;
  SavePlayerInfo();
  UpdateCountDownUI();
  PlaySoundEffect(DailyTaskConfig.AcceptSound);
}

// Changes the purse but not the point's state; the caller marks the point, which is what stops a
// second payment. An unknown kind pays nothing yet still counts as a finished node.
void DailyTaskUIRecord::AddPresent(const std::string& kind, int count, int point) {
  if (!g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  const std::string n = std::to_string(count);
  if (kind == "rabbit") {
    p.IncRabbit(count);
    engine::services::StatsEvent("DT_GetRabbitCount", "Rabbit:" + n);
  } else if (kind == "cake") {
    p.IncCake(count);
    engine::services::StatsEvent("DT_GetCakeCount", "Cake:" + n);
  } else if (kind == "shell") {
    p.IncShield(count);
    engine::services::StatsEvent("DT_GetShieldCount", "Shield:" + n);
  } else if (kind == "coin") {
    // A count of 60 pays 600 coins, while the statistics event below carries the plain 60.
    coinCount += count * 10;
    p.IncCoin(count * 10);
    engine::services::StatsEvent("DT_GetCoinCount", "Coin:" + n);
  } else if (kind == "diamond") {
    p.IncDiamond(count);
    engine::services::StatsEvent("DT_GetDiamondCount", "Diamond:" + n);
  }
  engine::services::StatsEvent("DT_FinishNodeCount", "FinishNode" + std::to_string(point));
}

// Turns the metres into a road position: the segment being walked, from 1, and the fraction of it
// covered. With points at 2, 5 and 9 units and 3500 metres, point 1 is paid and the position is
// segment 2 at (3500 - 2000) / (5000 - 2000) = 0.5. Points in state 1 are skipped, so evaluating
// twice pays once.
void DailyTaskUIRecord::SaveDailyTaskResult() {
  if (!g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  dailyTaskFinishedView = false;
  coinCount = 0;
  const double unit = DailyTaskConfig.MileageUnit;
  auto& points = p.dailyTask;
  int segment = 1;
  double fraction = 0;
  // Reaching the last point exactly counts as finished. An empty list goes to the other branch and
  // keeps segment 1 at fraction 0.
  if (!points.empty() && p.dailyMileage >= points.back().mileage * unit) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (points[i].state == 0) {
        AddPresent(points[i].item, points[i].count, static_cast<int>(i) + 1);
        points[i].state = 1;
      }
    }
    segment = static_cast<int>(points.size());
    fraction = 1;
    // The old flag is read before it is set, so the opening that first finds the road complete
    // still plays the animation and only later openings show the finished state.
    dailyTaskFinishedView = p.dailyTaskFinished;
    p.dailyTaskFinished = true;
  } else {
    double start = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double metres = points[i].mileage * unit;
      if (metres > p.dailyMileage) {
        segment = static_cast<int>(i) + 1;
        // The divisor is above zero because the table's steps are at least 1 unit. On an
        // unaccepted road, -1 metres gives a fraction just below 0, which the comparison further
        // down rejects, so the stored position stays.
        fraction = (p.dailyMileage - start) / (metres - start);
        break;
      }
      if (points[i].state == 0) {
        points[i].state = 1;
        AddPresent(points[i].item, points[i].count, static_cast<int>(i) + 1);
      }
      start = metres;
    }
  }
  // Start and end become the same position, which leaves nothing to animate on a road that was
  // finished before.
  if (dailyTaskFinishedView) {
    p.progressIndex = p.progressLastIndex = segment;
    // The position only moves forward, and the former end becomes the new start. Opening again
    // without new metres changes neither pair, so the same stretch plays again.
    p.progressNum = p.progressLastNum = fraction;
  } else if (segment > p.progressIndex || (segment == p.progressIndex && fraction > p.progressNum)) {
    p.progressLastIndex = p.progressIndex;
    p.progressLastNum = p.progressNum;
    p.progressIndex = segment;
    p.progressNum = fraction;
  }
  // The panel animates towards these copies, so they have to be refreshed even when the position
  // did not move.
  progressIndexView = p.progressIndex;
  progressNumView = p.progressNum;
  progressLastIndexView = p.progressLastIndex;
  progressLastNumView = p.progressLastNum;
  SavePlayerInfo();
}

DailyTaskRestTime DailyTaskUIRecord::GetRestTime() {
  // Nothing stored: no task is running, so no time is left either.
  if (!g_playinfo || !g_playinfo->dailyTaskEndTime) return {};
  // Not a plain getter: at zero or less it clears the task and saves, so callers must read
  // dailyMileage and the points after this call. For 5000 seconds left it returns 1 hour, 23
  // minutes and 20 seconds.
  const long long rest = engine::time::EpochFromLocal(*g_playinfo->dailyTaskEndTime) - engine::time::EpochSeconds();
  if (rest <= 0) {
    ResetParams();
    return {};
  }
  return {rest / 3600, static_cast<int>(rest % 3600 / 60), static_cast<int>(rest % 60)};
}

void DailyTaskUIRecord::UpdateCountDownUI() {
  // Comes before the test below because it may expire the task; dailyMileage is then -1 and both
  // numbers show 0.
  const DailyTaskRestTime left = GetRestTime();
  const bool accepted = g_playinfo && g_playinfo->dailyMileage >= 0;
  mainUI.Find("n_time_h").SetNumber(accepted ? static_cast<double>(left.hours) : 0);
  mainUI.Find("n_time_m").SetNumber(accepted ? left.minutes : 0);
}

// Restores the state of no accepted task, with an empty road and the position back at the start of
// segment 1. It draws nothing itself; the next UpdateMission or opening of the panel does.
void DailyTaskUIRecord::ResetParams() {
  if (!g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  ClearCloneUIs();
  p.dailyTask.clear();
  p.dailyMileage = -1;
  p.dailyTaskEndTime.reset();
  p.dailyTaskFinished = true;
  p.progressIndex = 1;
  p.progressNum = 0;
  p.progressLastIndex = 1;
  p.progressLastNum = 0;
  SavePlayerInfo();
}

void DailyTaskUIRecord::ResetMission() {
  ClearProgressBar();
  HideLightUI();
  // Has to come before UpdateMission at the end, which would return without drawing while
  // dailyMileage is still zero or more.
  ResetParams();
  ClearMileage();
  ShowUIs({"s_timeboard", "b_reset", "s_tip", "s_complete", "s_missionaccept"}, false);
  ShowUIs(kDrawButtons, true);
  EnableButtons(kDrawButtons);
  // Stops an animation still running for the old road, which would otherwise go on filling bars
  // and revealing points on the new one.
  SetProgressState(0);
  PlaySoundEffect(DailyTaskConfig.ResetSound);
  UpdateMission();
}

bool DailyTaskUIRecord::RefreshMission(bool withDiamonds) {
  if (!g_playinfo) return false;
  PlayerInfo& p = *g_playinfo;
  // Redraws are offered only before acceptance; paying then would draw nothing.
  if (p.dailyMileage >= 0) return true;
  // Payment comes before the draw, so a short purse leaves the current road as it was.
  const bool paid = withDiamonds ? p.DecDiamond(DailyTaskConfig.DiamondCost) : p.DecCoin(DailyTaskConfig.CoinCost);
  if (!paid) return false;
  UpdateMission();
  engine::services::StatsEvent(withDiamonds ? "DT_DiamondRefreshCount" : "DT_CoinRefreshCount");
  return true;
}

bool DailyTaskUIRecord::ResetMissionForDiamonds() {
  // The record is tested first and the payment last, so the road is cleared only once the diamonds
  // are taken.
  if (!g_playinfo || !g_playinfo->DecDiamond(DailyTaskConfig.ResetCost)) return false;
  ResetMission();
  engine::services::StatsEvent("DT_ResetCount");
  return true;
}

// ---------------------------------------------------------------- after a death

namespace {

// What leads on from the end-of-run screens: a touch lifted or moved (the
// mouse stands in for touch), or J or D.
bool LeadOnInput() {
  const auto& mouse = engine::input::Mouse();
  if (mouse.released[0] || (mouse.held[0] && mouse.moved)) return true;
  for (const auto& t : engine::input::Touches())
    if (t.phase == engine::TouchPhase::Released || t.phase == engine::TouchPhase::Moved) return true;
  return engine::input::KeyPressed(engine::Key::J) || engine::input::KeyPressed(engine::Key::D);
}

}  // namespace

void DailyTaskUIRecord::ShowInGame() {
  if (!g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  // The run counts metres on its actor; they have to reach the record before Show evaluates it, or
  // the points passed in this run would stay unpaid.
  if (g_gameScene && g_gameScene->actor) p.dailyMileage = g_gameScene->actor->dailyMileage;
  // The expiry first: a task that ran out during the run pays nothing, and
  // the objective screen shows alone (a fresh road here could not be accepted).
  UpdateCountDownUI();
  if (p.dailyMileage >= 0) {
    Show(true);  // the heroine is dead: no drop-in
    // Started after Show, which moves the panel to its home position and would undo the slide's
    // offset. CBFun runs at the end and starts the bars only if the flag set below is still on.
    PlayHoriMoveUIEffect(mainUI, 1, g_UIResolutionWidth, UI_HORI_MOVE_EFFECT, DailyTaskConfig.YOffset, CBFun);
    ShowFrame(false);
    enableDailyTaskUITick = true;
    enableStartMoveProgress = true;
  }
  ShowObjectiveUI(true);
  if (auto* e = UIManager.Effect(UI_NO_ENERGY_HL_EFFECT)) e->Reset();
  if (auto* e = UIManager.Effect(UI_CD_HL_EFFECT)) e->Reset();
  ShowUIs({"b_help"}, false);
  if (!mainUI.IsShown()) return;
  // The road and its stamp draw above the objective screen; the signs and
  // the reset button below the road would stand over it, and do nothing here.
  ShowUIs({"s_tip", "s_timeboard", "b_reset", "s_missionaccept"}, false);
  // Hidden and shown again to come out above the objective screen that was opened after it. The
  // element is used directly because the record's own Show(false) would drop the icons, cancel the
  // slide and reset the animation.
  mainUI.Show(false);
  mainUI.Show(true);
}

void DailyTaskUIRecord::ShowObjectiveUI(bool afterDailyTask) {
  if (!ObjectiveUI) ObjectiveUI = LoadUIResource("ui_objective.vui");
  // Below the panel's road when the panel shows, so that both are seen. Its
  // places move, not its offsets, which its own effects set back to 0.
  const double lower = afterDailyTask && mainUI.IsShown() ? -DailyTaskConfig.YOffset : 0;
  // Only the difference from the current lowering is applied, so repeated calls do not add up:
  // with YOffset -110 the first call shifts by 110, a second by nothing, and a later call without
  // the panel by -110.
  if (engine::UIElement* root = ObjectiveUI.Get(); root && lower != objectiveLowered) {
    // Lowered, the panel reaches the bottom edge: its tap line stands beside
    // it, on the right, and goes back under it afterwards.
    engine::UIElement* tap = ObjectiveUI.Find("s_objective_tap").Get();
    if (tap && objectiveLowered != 0) {
      tap->place = objectiveTapPlace;
      tap->size = objectiveTapSize;
    }
    ShiftPlace(root, engine::Vec2(0, lower - objectiveLowered));
    // Runs after any restore above, so what is saved is the authored place and size, not the
    // temporary one.
    if (tap && lower != 0) {
      objectiveTapPlace = tap->place;
      objectiveTapSize = tap->size;
      tap->size = engine::Vec2(200, tap->size.y);
      tap->place = engine::Vec2(745, 640 - tap->size.y - 20);
    }
    objectiveLowered = lower;
  }
  ObjectiveUI.Show(true);
  InitObjectiveContent(ObjectiveUI, true, true);
  ShowInGameActionUI(!afterDailyTask);
  if (g_gameScene) g_gameScene->Pause();
}

void DailyTaskUIRecord::TickInGame() {
  const bool objectiveShown = ObjectiveUI && ObjectiveUI.IsShown();
  if (objectiveShown) DisplayObjectiveContent(ObjectiveUI);
  // While that pop-up is open, neither the panel's animation nor the lead-on input is handled.
  if (IsBonusConfirmUIShowing()) return;
  if (enableDailyTaskUITick) {
    // Ticked before the input is read, so the panel also advances in the frame that closes it.
    Tick();
    // Also while the bars still fill.
    if (!LeadOnInput()) return;
    Show(false);
    UIManager.ShowSettlementUI(true);
    // Also gives the panel's buttons back their function, since DailyTaskUIOnRelease returns early
    // while this is set.
    enableDailyTaskUITick = false;
    ObjectiveUI.Show(false);
  } else if (objectiveShown && LeadOnInput()) {
    UIManager.ShowSettlementUI(true);
    ObjectiveUI.Show(false);
  }
}

// ---------------------------------------------------------------- panel

UIRef DailyTaskUIRecord::Point(int i) const {
  // Points count from 1; a number outside the table yields an empty reference, which ShowItemUI
  // tests before using it.
  if (i < 1 || i > static_cast<int>(DailyTaskConfig.RoadPointInfo.size())) return UIRef();
  return mainUI.Find(DailyTaskConfig.RoadPointInfo[static_cast<std::size_t>(i) - 1].UIName);
}

void DailyTaskUIRecord::Load() {
  // Show calls this on opening and closing alike, so the layouts are loaded only when their
  // references are still empty, while bars and lights are reset each time.
  if (!mainUI) mainUI = LoadUIResource("ui_daymission.vui");
  if (!resetConfirmUI) resetConfirmUI = LoadUIResource("ui_popupwindow8a.vui");
  BindPressRelease(mainUI, "DailyTaskUIOnPress", "DailyTaskUIOnRelease");
  BindPressRelease(resetConfirmUI, "DailyTaskResetConfirmUIOnPress", "DailyTaskResetConfirmUIOnRelease");
  ClearProgressBar();
  // The three effects are made together, so testing one covers all. The two pulses start without a
  // target; Play names the element when a point is revealed.
  if (!ItemEffect) {
    ItemEffect = std::make_unique<HLEffect>();
    ItemEffect->Init(UIRef(), "", 0.2, 0.4, 0.5, false);
    AwardEffect = std::make_unique<HLEffect>();
    AwardEffect->Init(UIRef(), "", 0.15, 0.3, 1, false);
    CompleteEffect = std::make_unique<SealEffect>();
    CompleteEffect->Init(DailyTaskConfig.CompleteUILastTime, DailyTaskConfig.CompleteUIAccel,
                         DailyTaskConfig.CompleteUIStartScale);
  }
  HideLightUI();
}

void DailyTaskUIRecord::Show(bool show) {
  Load();
  if (!show) {
    mainUI.Show(false);
    ClearCloneUIs();
    // A slide-in cut short starts no animation on the hidden panel.
    if (auto* slide = UIManager.EffectAs<HoriMoveUIEff>(UI_HORI_MOVE_EFFECT); slide && slide->UI == mainUI)
      slide->bEnable = false;
    enableStartMoveProgress = false;
    progressState = 0;
    missionIndex = 0;
    missionProgress = 0;
    accumProgress = 0;
    return;
  }
  if (!g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  // The first opening shows the help instead and evaluates nothing; when the help closes, Tick
  // calls Show again and the steps below run.
  if (p.firstUseDailyTask) {
    ShowDailyTaskHelp();
    return;
  }
  // Home position, also after an after-run slide left its offset.
  mainUI.MoveTo(engine::Vec2(0, 0));
  mainUI.Show(true);
  ClearCloneUIs();
  ShowUIs({"b_help"}, true);
  ClearProgressBar();
  UpdateCoinItems(mainUI);
  // Has to precede the copy of dailyMileage and the evaluation: a task that has run out is cleared
  // here, pays nothing, and the empty road is redrawn below.
  UpdateCountDownUI();
  // Over a dead runner the panel is moved by ShowInGame's slide instead, so the drop-in and its
  // callback are left out.
  if (!RunnerIsDead()) UIManager.PlayMovementUIEffect(mainUI, CBFunInMainUI);
  dailyMileageView = p.dailyMileage;
  if (p.dailyTask.empty()) UpdateMission();
  // Copied before the evaluation marks the paid points. A point reached since the last opening is
  // 1 in the record but still 0 in this copy, and that 0 makes the animation reveal it.
  dailyTaskView = p.dailyTask;
  SaveDailyTaskResult();
  ShowFrame(true);
  if (dailyMileageView >= 0) {
    ShowMissionItems(dailyTaskView);
    // Puts the bars where the previous position ended; the way from there to the new position is
    // left to UpdateProgress.
    SetCurMissionProgress(dailyTaskView, progressLastIndexView, progressLastNumView);
    DisableButtons(kDrawButtons);
    ShowUIs(kDrawButtons, false);
    ShowUIs({"b_reset", "s_timeboard"}, true);
    ShowUIs({"s_complete"}, dailyTaskFinishedView);
    ShowUIs({"s_tip", "s_missionaccept"}, !dailyTaskFinishedView);
  } else {
    EnableButtons(kDrawButtons);
    ShowMissionItems(p.dailyTask);
    ShowUIs({"s_timeboard", "b_reset", "s_complete", "s_tip", "s_missionaccept"}, false);
    ShowUIs(kDrawButtons, true);
  }
}

// Chooses the icon's look from mode and state, then clones the matching template onto the point.
// Revealing sets the state in the list passed in, so a second mode 1 call on that list shows the
// empty look without a pulse.
void DailyTaskUIRecord::ShowItemUI(std::vector<DailyTaskPoint>& points, int i, int mode) {
  if (i < 1 || i > static_cast<int>(points.size())) return;
  DailyTaskPoint& point = points[static_cast<std::size_t>(i) - 1];
  const UIRef at = Point(i);
  if (!at) return;
  UIRef award = at.Find("n_award");
  award.SetNumber(point.count);
  award.Show(true);
  mainUI.Find("n_p" + Num(i)).SetNumber(point.mileage);
  const UIRef light = at.Find("s_light_eff(-3)");
  std::string look;
  if (mode == 0) {
    look = "_disable";
    light.Show(false);
  } else if (point.state == 0) {
    look = "_default";
    point.state = 1;
    if (ItemEffect) ItemEffect->Play(light, true);
    const AwardCounter counter = AwardCounterOf(point.item);
    if (AwardEffect && *counter.name) AwardEffect->Play(UIManager.InGameUI.Find(counter.name), counter.fades);
  } else {
    look = "_empty";
    light.Show(true);
    light.SetAlpha(1);
  }
  // The templates stand at the layout's top level; their copies on the
  // points carry the same names.
  const std::string name = "s_" + point.item + look;
  UIRef tpl;
  for (const UIRef& c : mainUI.Children())
    if (c.Name() == name) tpl = c;
  if (!tpl) return;
  // One icon per point: a new look replaces the one placed before.
  for (auto it = cloneUIs.begin(); it != cloneUIs.end();) {
    if (it->Parent() == at) {
      engine::ui::Unload(*it);
      it = cloneUIs.erase(it);
    } else {
      ++it;
    }
  }
  UIRef copy = tpl.Clone();
  copy.Attach(at);
  copy.Show(true);
  // Placed by its authored corner, which the layout's slides (they set
  // offsets) leave alone; it takes the point's offset of the moment.
  if (engine::UIElement* e = copy.Get()) e->place = at.Get()->place;
  copy.MoveTo(at.Offset());
  cloneUIs.push_back(copy);
}

// Gives all points the look of being ahead; SetCurMissionProgress runs afterwards and replaces the
// icons of those already passed.
void DailyTaskUIRecord::ShowMissionItems(std::vector<DailyTaskPoint>& points) {
  ClearCloneUIs();
  for (int i = 1; i <= static_cast<int>(points.size()); ++i) ShowItemUI(points, i, 0);
}

void DailyTaskUIRecord::SetCurMissionProgress(std::vector<DailyTaskPoint>& points, int lastIndex, double lastNum) {
  if (dailyTaskFinishedView) {
    // Every point is paid: they show empty with their lights on.
    for (int i = 1; i <= lastIndex; ++i) {
      SetProgress(i, 1);
      if (g_playinfo) ShowItemUI(g_playinfo->dailyTask, i, 1);
    }
    return;
  }
  // Points before the old position were paid at an earlier opening, so they show empty with full
  // bars. The segment holding that position gets only its partial bar.
  for (int i = 1; i < lastIndex; ++i) {
    SetProgress(i, 1);
    ShowItemUI(points, i, 1);
  }
  SetProgress(lastIndex, lastNum);
}

void DailyTaskUIRecord::SetProgress(int segment, double fraction) {
  mainUI.Find("p_" + Num(segment) + "p").SetProgress(fraction);
}

void DailyTaskUIRecord::ClearProgressBar() {
  for (int i = 1; i <= kPoints; ++i) SetProgress(i, 0);
}

void DailyTaskUIRecord::HideLightUI() {
  for (int i = 1; i <= kPoints; ++i) Point(i).Find("s_light_eff(-3)").Show(false);
}

void DailyTaskUIRecord::ClearCloneUIs() {
  // The copies are unloaded before the list is emptied, as the list holds the only handles kept
  // for them here.
  for (const UIRef& copy : cloneUIs) engine::ui::Unload(copy);
  cloneUIs.clear();
}

void DailyTaskUIRecord::ClearMileage() {
  for (int i = 1; i <= kPoints; ++i) {
    mainUI.Find("n_p" + Num(i)).SetNumber(0);
    Point(i).Find("n_award").Show(false);
  }
}

void DailyTaskUIRecord::ShowFrame(bool show) { mainUI.Find("s_2back02").Show(show); }

void DailyTaskUIRecord::ShowUIs(std::initializer_list<const char*> names, bool show) {
  for (const char* n : names) mainUI.Find(n).Show(show);
}

void DailyTaskUIRecord::DisableButtons(std::initializer_list<const char*> names) {
  for (const char* n : names) mainUI.Find(n).SetState(engine::UIState::Disabled);
}

void DailyTaskUIRecord::EnableButtons(std::initializer_list<const char*> names) {
  for (const char* n : names) mainUI.Find(n).SetState(engine::UIState::Default);
}

void DailyTaskUIRecord::SetProgressState(int state) { progressState = state; }

void DailyTaskUIRecord::StartMoveProgress() {
  // The slide callbacks arrive for unaccepted roads as well; those have no progress to play.
  if (!g_playinfo || g_playinfo->dailyMileage < 0) return;
  SetProgressState(1);
  UpdateCountDownUI();
  // Loads the old position as the starting point; state 1 then works out how far the segment has
  // to fill.
  missionIndex = g_playinfo->progressLastIndex;
  accumProgress = g_playinfo->progressLastNum;
}

void DailyTaskUIRecord::UpdateProgress() {
  switch (progressState) {
    case 1:
      if (dailyMileageView < 0) return;
      missionProgress = missionIndex < progressIndexView ? 1 : progressNumView;
      SetProgressState(2);
      pointRevealArmed = true;
      break;
    case 2: {
      accumProgress += DailyTaskConfig.ProgressSpeed * g_ActualDeltaTime;
      if (accumProgress < missionProgress - kFillEpsilon) {
        SetProgress(missionIndex, accumProgress);
        break;
      }
      // Cuts off the overshoot of a long frame. It also holds the bar full while this case
      // repeats, waiting for the point's pulse to end.
      accumProgress = missionProgress;
      SetProgress(missionIndex, accumProgress);
      if (missionIndex >= progressIndexView) {
        SetProgressState(3);
        // Only a finished road ends on a full fraction; an end between points stays below 1 and
        // reveals nothing.
        if (missionProgress >= 1) {
          // The last point reached.
          ShowItemUI(dailyTaskView, missionIndex, 1);
          const UIRef complete = mainUI.Find("s_complete");
          // The stamp and its sound belong to the first showing of a completed road; otherwise the
          // mark simply appears.
          if (!dailyTaskFinishedView) {
            PlaySoundEffect(DailyTaskConfig.CompleteSound);
            if (CompleteEffect) CompleteEffect->Play(complete);
          }
          complete.Show(true);
        }
        break;
      }
      // A point passed: revealed once, then the next segment once its pulse
      // is over (a point paid earlier has none, so it goes on at once).
      if (pointRevealArmed) {
        pointRevealArmed = false;
        ShowItemUI(dailyTaskView, missionIndex, 1);
        PlaySoundEffect(DailyTaskConfig.PointSound);
      }
      if (!ItemEffect || !ItemEffect->IsPlay()) {
        ++missionIndex;
        SetProgressState(1);
        accumProgress = 0;
        SetProgress(missionIndex, 0);
      }
      break;
    }
    case 3:
      SetProgressState(0);
      break;
    default:
      break;
  }
}

void DailyTaskUIRecord::Tick() {
  // Read once at the start, so the whole tick works with the same answer. The panel is hidden
  // behind an open help, and the tick has to go on for the help to be closed.
  const bool helpShown = DailyTaskHelpUI.IsShown();
  if (!mainUI.IsShown() && !helpShown) return;
  if (g_playinfo && g_playinfo->dailyMileage >= 0) {
    UpdateProgress();
    // The time left runs on game time: it stands while the game is paused.
    countDownAccum += g_deltaTime;
    if (countDownAccum > countDownInterval) {
      UpdateCountDownUI();
      countDownAccum = 0;
    }
  }
  if (ItemEffect && !ItemEffect->Tick()) {
    // The point's light stays on after its pulse.
    ItemEffect->UI.Show(true);
    ItemEffect->UI.SetAlpha(1);
  }
  if (AwardEffect) AwardEffect->Tick();
  if (CompleteEffect && !CompleteEffect->Tick()) PlaySoundEffect(DailyTaskConfig.CompleteSoundEffect);
  // The release that opened the help reaches this tick too: only a later one closes it.
  if (helpShown && engine::time::FrameNumber() != helpShownFrame && ReleasedThisFrame()) {
    DailyTaskHelpUI.Show(false);
    // The opening's drop-in starts the animation when it ends.
    Show(true);
  }
}

void DailyTaskUIRecord::ShowDailyTaskHelp() {
  if (!DailyTaskHelpUI) DailyTaskHelpUI = LoadUIStoryBoradResource("daytask_help.vui");
  // Cleared as soon as the help opens; otherwise the Show call made when it closes would open the
  // help again instead of the panel.
  if (g_playinfo) g_playinfo->firstUseDailyTask = false;
  DailyTaskHelpUI.Show(true);
  helpShownFrame = engine::time::FrameNumber();
  SavePlayerInfo();
}

void DailyTaskUIRecord::ShowResetConfirmUI(bool show) {
  engine::ui::ShowModal(resetConfirmUI, show);
  resetConfirmUI.Show(show);
}

void DailyTaskUIRecord::ShowBuyConfirmUI(bool show) {
  UIRef popup = UIManager.resurrectConfirmUI;
  if (show) {
    // The pop-up is shared with other screens: this panel's answers only.
    popup.Unbind(UIEvent::Press, true);
    popup.Unbind(UIEvent::Release, true);
    BindPressRelease(popup, "DailyTaskBuyConfirmUIOnPress", "DailyTaskBuyConfirmUIOnRelease");
  }
  engine::ui::ShowModal(popup, show);
  popup.Show(show);
}

void CBFun() {
  if (!DailyTaskUI.enableStartMoveProgress) return;
  DailyTaskUI.StartMoveProgress();
  DailyTaskUI.enableStartMoveProgress = false;
}

void CBFunInMainUI() { DailyTaskUI.StartMoveProgress(); }

// ---------------------------------------------------------------- handlers

void DailyTaskUIOnPress(const std::string&, bool) {}

void DailyTaskUIOnRelease(const std::string& element, bool) {
  DailyTaskUIRecord& d = DailyTaskUI;
  // Over a dead run the tap leads on to the result screen instead ("b_close"
  // would show the main menu inside the run).
  if (d.enableDailyTaskUITick) return;
  PlayUIButtonPressSound();
  const std::string& n = element;
  if (n == "b_close") {
    d.Show(false);
    UIManager.ShowMainUI(true);
  } else if (n == "b_diamond_refurish" || n == "b_coin_refurish") {
    if (d.RefreshMission(n == "b_diamond_refurish")) {
      UpdateCoinItems(d.mainUI);
      d.EnableButtons({"b_accept"});
    } else {
      d.ShowBuyConfirmUI(true);
    }
  } else if (n == "b_accept") {
    // The record is changed first, then the elements switch to the accepted state: draw buttons
    // off, time and reset on.
    d.AcceptMission();
    d.DisableButtons(kDrawButtons);
    d.ShowUIs(kDrawButtons, false);
    d.ShowUIs({"s_timeboard", "b_reset", "s_tip", "s_missionaccept"}, true);
    engine::services::StatsEvent("DT_AcceptCount");
  } else if (n == "b_reset") {
    d.ShowResetConfirmUI(true);
  } else if (n == "b_help") {
    // The panel closes first so that only the help stands; Tick brings the panel back through a
    // full opening.
    d.Show(false);
    d.ShowDailyTaskHelp();
  }
  SavePlayerInfo();
}

void DailyTaskResetConfirmUIOnPress(const std::string&, bool) {}

void DailyTaskResetConfirmUIOnRelease(const std::string& element, bool) {
  DailyTaskUIRecord& d = DailyTaskUI;
  PlayUIButtonPressSound();
  if (element == "b_yes") {
    // Closed before the payment is tried, so the purchase question does not open on top of this
    // one.
    d.ShowResetConfirmUI(false);
    if (d.ResetMissionForDiamonds())
      UpdateCoinItems(d.mainUI);
    else
      d.ShowBuyConfirmUI(true);
  } else if (element == "b_no") {
    d.ShowResetConfirmUI(false);
  }
}

void DailyTaskBuyConfirmUIOnPress(const std::string&, bool) {}

void DailyTaskBuyConfirmUIOnRelease(const std::string& element, bool) {
  PlayUIButtonPressSound();
  if (element == "b_yes") {
    // The panel is closed before the store opens, which also drops its icons and animation state;
    // the pop-up goes last.
    DailyTaskUI.Show(false);
    UIManager.ShowGoldCoinUI(true);
    DailyTaskUI.ShowBuyConfirmUI(false);
  } else if (element == "b_no") {
    DailyTaskUI.ShowBuyConfirmUI(false);
  }
}
