/*
 * Compares a reported value with the group's levels in stored order and marks the first open one
 * it reaches, so a big jump is paid out over several reports. The lookup by name reads those same
 * marks, across all groups.
 */
#include "progress/Achievement.h"

#include <algorithm>

#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "ui/UIManager.h"

int AchievementProc(Actor& runner, int group, double value) {
  if (!g_playinfo || g_playinfo->teachingMode) return 0;
  AchievementGroup* g = g_playinfo->GetAchievementGroup(group);
  if (!g || !g->active) return 0;
  // Taken before the walk: a group goes inactive only at the report after
  // the one that gave its last level.
  const bool allDone = std::all_of(g->detail.begin(), g->detail.end(), [](const AchievementLevel& l) { return l.achieved; });
  for (std::size_t i = 0; i < g->detail.size(); ++i) {
    AchievementLevel& level = g->detail[i];
    // With targets 10, 20 and 30 and a value of 25 sent three times, the reports return 1, 2 and
    // then 0.
    if (level.achieved || level.num > value) continue;
    level.achieved = true;
    SavePlayerInfo();
    runner.achievementList.push_back(level.name);
    UIManager.AddAchievementBanner(level.name);
    return static_cast<int>(i) + 1;
  }
  if (allDone) {
    g->active = false;
    SavePlayerInfo();
  }
  return 0;
}

bool PlayerInfo::IsAchievementAwarded(const std::string& name) const {
  for (const AchievementGroup& g : Achievement)
    for (const AchievementLevel& level : g.detail)
      if (level.name == name && level.achieved) return true;
  return false;
}
