#include "progress/DailyTaskUI.h"

#include <engine/engine.h>

#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "loop/SceneStandIns.h"
#include "runner/Actor.h"
#include "screens/MenuStandIns.h"
#include "screens/ObjectivePanel.h"
#include "ui/UIManager.h"

DailyTaskUIRecord DailyTaskUI;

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

void DailyTaskUIRecord::UpdateMission() {
  if (!g_playinfo || g_playinfo->dailyMileage >= 0) return;
  PlayerInfo& p = *g_playinfo;
  p.dailyTask.clear();
  ClearCloneUIs();
  int total = 0;
  for (const RoadPointRow& row : DailyTaskConfig.RoadPointInfo) {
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
    const int n = static_cast<int>(p.dailyTask.size());
    ShowItemUI(p.dailyTask, n, 0, 0);
    SetProgress(n, 0);
  }
  SavePlayerInfo();
  PlaySoundEffect(DailyTaskConfig.RefreshSound);
}

void DailyTaskUIRecord::AcceptMission() {
  if (!g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  p.dailyMileage = 0;
  p.dailyTaskEndTime = engine::time::LocalFromEpoch(engine::time::EpochSeconds() + DailyTaskConfig.DailyTaskTime);
  p.dailyTaskFinished = false;
  SavePlayerInfo();
  UpdateCountDownUI();
  PlaySoundEffect(DailyTaskConfig.AcceptSound);
}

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
    coinCount += count * 10;
    p.IncCoin(count * 10);
    engine::services::StatsEvent("DT_GetCoinCount", "Coin:" + n);
  } else if (kind == "diamond") {
    p.IncDiamond(count);
    engine::services::StatsEvent("DT_GetDiamondCount", "Diamond:" + n);
  }
  engine::services::StatsEvent("DT_FinishNodeCount", "FinishNode" + std::to_string(point));
}

void DailyTaskUIRecord::SaveDailyTaskResult() {
  if (!g_playinfo) return;
  PlayerInfo& p = *g_playinfo;
  dailyTaskFinishedView = false;
  coinCount = 0;
  const double unit = DailyTaskConfig.MileageUnit;
  auto& points = p.dailyTask;
  int segment = 1;
  double fraction = 0;
  if (!points.empty() && p.dailyMileage >= points.back().mileage * unit) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (points[i].state == 0) {
        AddPresent(points[i].item, points[i].count, static_cast<int>(i) + 1);
        points[i].state = 1;
      }
    }
    segment = static_cast<int>(points.size());
    fraction = 1;
    dailyTaskFinishedView = p.dailyTaskFinished;
    p.dailyTaskFinished = true;
  } else {
    double start = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double metres = points[i].mileage * unit;
      if (metres > p.dailyMileage) {
        segment = static_cast<int>(i) + 1;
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
  if (dailyTaskFinishedView) {
    p.progressIndex = p.progressLastIndex = segment;
    p.progressNum = p.progressLastNum = fraction;
  } else if (segment > p.progressIndex || (segment == p.progressIndex && fraction > p.progressNum)) {
    p.progressLastIndex = p.progressIndex;
    p.progressLastNum = p.progressNum;
    p.progressIndex = segment;
    p.progressNum = fraction;
  }
  progressIndexView = p.progressIndex;
  progressNumView = p.progressNum;
  progressLastIndexView = p.progressLastIndex;
  progressLastNumView = p.progressLastNum;
  SavePlayerInfo();
}

DailyTaskRestTime DailyTaskUIRecord::GetRestTime() {
  // Nothing stored: no task is running, so no time is left either.
  if (!g_playinfo || !g_playinfo->dailyTaskEndTime) return {};
  const long long rest = engine::time::EpochFromLocal(*g_playinfo->dailyTaskEndTime) - engine::time::EpochSeconds();
  if (rest <= 0) {
    ResetParams();
    return {};
  }
  return {rest / 3600, static_cast<int>(rest % 3600 / 60), static_cast<int>(rest % 60)};
}

void DailyTaskUIRecord::UpdateCountDownUI() {
  ++countDownUpdates;
  GetRestTime();
  // The panel writes the hours and minutes (0 and 0 without an accepted task).
}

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
  ResetParams();
  PlaySoundEffect(DailyTaskConfig.ResetSound);
  UpdateMission();
}

bool DailyTaskUIRecord::RefreshMission(bool withDiamonds) {
  if (!g_playinfo) return false;
  PlayerInfo& p = *g_playinfo;
  // Redraws are offered only before acceptance; paying then would draw nothing.
  if (p.dailyMileage >= 0) return true;
  const bool paid = withDiamonds ? p.DecDiamond(DailyTaskConfig.DiamondCost) : p.DecCoin(DailyTaskConfig.CoinCost);
  if (!paid) return false;
  UpdateMission();
  engine::services::StatsEvent(withDiamonds ? "DT_DiamondRefreshCount" : "DT_CoinRefreshCount");
  return true;
}

bool DailyTaskUIRecord::ResetMissionForDiamonds() {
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
  if (g_playinfo && g_gameScene && g_gameScene->actor) g_playinfo->dailyMileage = g_gameScene->actor->dailyMileage;
  // The expiry first: a task that ran out during the run pays nothing.
  UpdateCountDownUI();
  if (g_playinfo && g_playinfo->dailyMileage >= 0) SaveDailyTaskResult();
  ShowObjectiveUI(true);
  if (auto* e = UIManager.Effect(UI_NO_ENERGY_HL_EFFECT)) e->Reset();
  if (auto* e = UIManager.Effect(UI_CD_HL_EFFECT)) e->Reset();
}

void DailyTaskUIRecord::ShowObjectiveUI(bool afterDailyTask) {
  if (!ObjectiveUI) ObjectiveUI = LoadUIResource("ui_objective.vui");
  ObjectiveUI.Show(true);
  InitObjectiveContent(ObjectiveUI, true, true);
  ShowInGameActionUI(!afterDailyTask);
  if (g_gameScene) g_gameScene->Pause();
}

void DailyTaskUIRecord::TickInGame() {
  const bool objectiveShown = ObjectiveUI && ObjectiveUI.IsShown();
  if (objectiveShown) DisplayObjectiveContent(ObjectiveUI);
  if (IsBonusConfirmUIShowing()) return;
  if (DailyTaskUIStandIn::enableDailyTaskUITick) {
    // The panel's own per-frame work comes with the panel.
    if (!LeadOnInput()) return;
    DailyTaskUIStandIn::Show(false);
    UIManager.ShowSettlementUI(true);
    DailyTaskUIStandIn::enableDailyTaskUITick = false;
    ObjectiveUI.Show(false);
  } else if (objectiveShown && LeadOnInput()) {
    UIManager.ShowSettlementUI(true);
    ObjectiveUI.Show(false);
  }
}
