/*
 * Sets the player a distance to run, counts it down during the run and pays a random reward once
 * it is reached. InitDailyChallegeUI draws and announces the distance, ResetDailyChallange copies
 * it to the runner and arms the challenge, TickDailyChallege updates the counter, and
 * ShowDailyFirstGameAward pays. Two values last between runs in the player's data:
 * dailyChallageDist, where 0 means nothing is drawn, and dailyFirstGameFlag, the award's date,
 * which pauses the challenge while it is stored. A distance not reached stays for later runs.
 */
#include "screens/DailyChallenge.h"

#include <engine/engine.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/DailyTaskConfig.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "screens/PlayModeUI.h"
#include "screens/StartItemUI.h"
#include "ui/UIManager.h"

// True from the reset of a run with a challenge until the award or the next reset. The runner's
// own distance cannot tell this, since it also drops to 0 once the challenge is reached.
bool g_dailyChallengeArmed = false;

namespace {

using engine::UIRef;

constexpr std::int64_t kAwardPause = 86400;  // seconds from an award to the next challenge
const engine::Color kPaleYellow{1, 1, 0.6, 1};
const engine::Color kCounterTint{1, 1, 0.5, 1};

// The four rewards, in the order of the roll's weights.
struct AwardRow {
  int weight;
  const char* layout;
  const char* handler;
  int shields, cakes, rabbits, diamonds;
};
// The weights add up to 100. Each handler name must be among those registered below, as the pop-up
// is bound by this text.
const AwardRow kAwards[] = {
    {55, "ui_popupwindow13.vui", "FirstGameShieldAndCakeUIOnRelease", 1, 1, 0, 0},
    {25, "ui_popupwindow14.vui", "FirstGameShieldAndRabbitUIOnRelease", 1, 0, 1, 0},
    {15, "ui_popupwindow15.vui", "FirstGameCakeAndRabbitUIOnRelease", 0, 1, 1, 0},
    {5, "ui_dailychallege_award_pop.vui", "FirstGameDiamondUIOnRelease", 0, 0, 0, 10},
};

Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }

// False as well when there is no player data, so callers test g_playinfo themselves.
bool AwardDateStored() { return g_playinfo && g_playinfo->dailyFirstGameFlag.has_value(); }

void LookUpRunDisplay() {
  UIManagerRecord& m = UIManager;
  // The elements are looked up once and their handles kept; InGameUI has to be loaded before that.
  if (!m.dailyChallegeNumberUI) m.dailyChallegeNumberUI = m.InGameUI.Find("n_dailychallege");
  if (!m.dailyChallegeIconUI) m.dailyChallegeIconUI = m.InGameUI.Find("s_distance_icon004(3)");
}

void ShowRunDisplay(bool show) {
  UIManagerRecord& m = UIManager;
  m.dailyChallegeNumberUI.Show(show);
  m.dailyChallegeIconUI.Show(show);
  if (show) m.dailyChallegeIconUI.SetColor(kPaleYellow);
}

void OpenStartItems() {
  StartItemUI.bRestart = false;
  StartItemUI.Show(true);
}

double BestDistance(const PlayerInfo& p) {
  // The longest of the three records sets the band, whichever mode it was run in.
  return std::max({p.mileageRecord, p.timeModeExMileageRecord, p.timeModeMileageRecored});
}

// Every award pop-up's "b_yes": the reward was paid with the award's date;
// the pop-up only announces it.
void TakeAward(const std::string& element) {
  if (element != "b_yes") return;
  UIManagerRecord& m = UIManager;
  // The handle holds whichever of the four layouts was opened, so one function can close them all.
  engine::ui::ShowModal(m.dailyFirstGameAwardUI, false);
  SavePlayerInfo();
  PlaySoundEffect(Config.Buy);
  m.SettlementUI.Show(true);
}

const bool kDailyChallengeHandlersRegistered = [] {
  engine::ui::RegisterHandler("DailyChallengeNotifyUIOnRelease", DailyChallengeNotifyUIOnRelease);
  engine::ui::RegisterHandler("FirstGameShieldAndCakeUIOnRelease", FirstGameShieldAndCakeUIOnRelease);
  engine::ui::RegisterHandler("FirstGameShieldAndRabbitUIOnRelease", FirstGameShieldAndRabbitUIOnRelease);
  engine::ui::RegisterHandler("FirstGameCakeAndRabbitUIOnRelease", FirstGameCakeAndRabbitUIOnRelease);
  engine::ui::RegisterHandler("FirstGameDiamondUIOnRelease", FirstGameDiamondUIOnRelease);
  return true;
}();

}  // namespace

// ---------------------------------------------------------------- the draw

DailyChallengeBand DailyChallengeDrawBand(double best) {
  // Where the band starts at the best, a fractional best rounds up, so the
  // challenge never lies below it.
  const int from = static_cast<int>(std::ceil(best));
  // Checked from the top down, so each line needs only its lower bound. A best of 2345.2 makes
  // from 2346 and the band 2346 to 3000; 2999.5 gives 3000 to 3000, which is still not reversed.
  // Below 2000 and from 5000 up the band is fixed, so a best of 1800 gives 1000 to 2000.
  if (best >= 5000) return {5000, 9999, ">=5000"};
  if (best >= 4000) return {from, 5000, "4000 ~ 5000"};
  if (best >= 3000) return {from, 4000, "3000 ~ 4000"};
  if (best >= 2000) return {from, 3000, "2000 ~ 3000"};
  if (best >= 1000) return {1000, 2000, "1000 ~ 2000"};
  if (best >= 500) return {500, 1000, "500 ~ 1000"};
  return {400, 500, "<500"};
}

std::string DailyChallengeCompleteLabel(double d) {
  // Takes the drawn distance, not the record, and a bound belongs to the band above it: 3000 gives
  // "3000 ~ 4000".
  if (d >= 5000) return ">=5000";
  if (d >= 4000) return "4000 ~ 5000";
  if (d >= 3000) return "3000 ~ 4000";
  if (d >= 2000) return "2000 ~ 3000";
  if (d >= 1000) return "1000 ~ 2000";
  if (d >= 500) return "500 ~ 1000";
  return "<500";
}

// ---------------------------------------------------------------- before a run

void UIManagerRecord::InitDailyChallegeUI() {
  // 1.
  LoadInGameUI();
  PlayerInfo* p = g_playinfo;
  if (!p) return;
  // 2. Strictly more than a day: exactly 86400 s still holds the pause.
  if (p->dailyFirstGameFlag) {
    // A clock set back gives a small or negative difference, which keeps the pause.
    const std::int64_t since = engine::time::EpochSeconds() - engine::time::EpochFromLocal(*p->dailyFirstGameFlag);
    if (since > kAwardPause) {
      p->dailyFirstGameFlag.reset();
      SavePlayerInfo();
    } else {
      OpenStartItems();
    }
  }
  // 3.
  if (!p->dailyFirstGameFlag) {
    // Also reached when the step above has just removed the date. Only a distance of 0 is drawn
    // anew, so opening the screen again keeps the one already set.
    if (p->dailyChallageDist == 0) {
      const DailyChallengeBand band = DailyChallengeDrawBand(BestDistance(*p));
      p->dailyChallageDist = engine::random::Int(band.low, band.high);
      engine::services::StatsEvent("DC_Accept", band.label);
      // Saved at once, so that a restart of the game finds the same distance.
      SavePlayerInfo();
    }
    UIRef pop = PlayModeUI.dailyChallengeNotifyUI;
    if (!pop) {
      PlayModeUI.Load();
      // pop is a copy of the handle taken before loading, so it has to be read again.
      pop = PlayModeUI.dailyChallengeNotifyUI;
    }
    engine::ui::ShowModal(pop, true);
    UIRef distance = pop.Find("n_distance");
    distance.SetNumber(p->dailyChallageDist);
    distance.SetColor(kPaleYellow);
    pop.Find("s_words002").SetColor(kPaleYellow);
  }
  // 4.
  LookUpRunDisplay();
  ShowRunDisplay(!p->dailyFirstGameFlag);
}

void DailyChallengeNotifyUIOnRelease(const std::string& element, bool) {
  if (element != "b_yes") return;
  engine::ui::ShowModal(PlayModeUI.dailyChallengeNotifyUI, false);
  // With a challenge announced, the start items wait for this "b_yes"; during the pause
  // InitDailyChallegeUI opens them itself.
  OpenStartItems();
}

void ResetDailyChallange() {
  LookUpRunDisplay();
  // Hidden and disarmed first, so that the early return below leaves a run without a challenge.
  ShowRunDisplay(false);
  g_dailyChallengeArmed = false;
  Actor* a = Runner();
  if (!g_playinfo || !a || AwardDateStored() || !(g_playinfo->dailyChallageDist > 0)) return;
  // The runner gets its own copy, because TickDailyChallege overwrites it with 1 and 0, while the
  // stored distance has to last until the award.
  a->CurDailyChallageDist = g_playinfo->dailyChallageDist;
  g_dailyChallengeArmed = true;
  ShowRunDisplay(true);
}

// ---------------------------------------------------------------- in the run

void UIManagerRecord::TickDailyChallege() {
  Actor* a = Runner();
  if (!a || !g_playinfo || AwardDateStored()) return;
  // Three states in one number: above 1 it is the distance to reach, 1 means reached, 0 means
  // nothing left to do. Drawn distances start at 400, so 1 cannot be a real one.
  double& armed = a->CurDailyChallageDist;
  if (armed == 1) {
    // Reached on the last frame.
    PlaySoundEffect(Config.DailyChallengeComplete);
    PlayDailyChallengeCompleteHLUIEffect(dailyChallegeNumberUI, CBDailyChallegeCompleteFun);
    armed = 0;
  } else if (armed > 0) {
    if (!g_playinfo->teachingMode) {
      double left = armed - a->mileage;
      // With 450 to reach and a mileage of 450.3, left is -0.3 and is shown as 0, and the state
      // becomes 1. The next call plays the sound and the effect and sets 0, so both happen once.
      if (left <= 0) {
        left = 0;
        engine::services::StatsEvent("DC_Complete", DailyChallengeCompleteLabel(armed));
        armed = 1;
      }
      dailyChallegeNumberUI.SetNumber(left);
    } else {
      // In teaching mode the counter stays at the full distance and the state does not move on to
      // reached.
      dailyChallegeNumberUI.SetNumber(armed);
    }
    dailyChallegeNumberUI.SetColor(kCounterTint);
  }
}

void UIManagerRecord::PlayDailyChallengeCompleteHLUIEffect(UIRef element, std::function<void()> cb) {
  HLEffect* e = MakeEffect<HLEffect>(UI_DAILY_CHALLENGE_COMPLETE_EFFECT);
  // Without an effect the callback is dropped, so the counter is not hidden by it.
  if (!e) return;
  e->cb = std::move(cb);
  e->Play(element, true);
}

void CBDailyChallegeCompleteFun() {
  UIManagerRecord& m = UIManager;
  // The counter's effect leads here: the number goes and the icon plays the same effect in turn.
  m.dailyChallegeNumberUI.Show(false);
  // No callback this time, or the icon's end would start it again.
  m.PlayDailyChallengeCompleteHLUIEffect(m.dailyChallegeIconUI, {});
}

// ---------------------------------------------------------------- the award

bool DailyChallengeAwardDue(const Actor& a) {
  // The runner's distance is 1 or 0 once TickDailyChallege has seen the goal, and the mileage
  // still passes the test then. A distance of 0 would let any run pass, which is why the armed
  // flag is tested too.
  return g_playinfo && !AwardDateStored() && UIManager.enableDailyChallenge && g_dailyChallengeArmed &&
         a.mileage >= a.CurDailyChallageDist;
}

void UIManagerRecord::ShowDailyFirstGameAward() {
  Actor* a = Runner();
  // A second call pays nothing, since the first one stored the date and disarmed the challenge.
  if (!a || !DailyChallengeAwardDue(*a)) return;
  PlayerInfo& p = *g_playinfo;
  std::vector<int> weights;
  for (const AwardRow& row : kAwards) weights.push_back(row.weight);
  // Roulette counts from 1, the table from 0.
  const AwardRow& award = kAwards[Roulette(engine::random::Roll(), weights) - 1];
  // The date, the reward and the spent distance in one save: closing the
  // game while the pop-up is up loses nothing.
  p.dailyFirstGameFlag = engine::time::LocalNow();
  p.IncShield(award.shields);
  p.IncCake(award.cakes);
  p.IncRabbit(award.rabbits);
  p.IncDiamond(award.diamonds);
  // 0 makes InitDailyChallegeUI draw a new distance after the pause.
  p.dailyChallageDist = 0;
  g_dailyChallengeArmed = false;
  SavePlayerInfo();
  UIRef pop = LoadUIResource(award.layout);
  pop.Bind(engine::UIEvent::Press, "TestUIOnPress");
  pop.Bind(engine::UIEvent::Release, award.handler);
  dailyFirstGameAwardUI = pop;
  PlaySoundEffect(DailyTaskConfig.CompleteSound);
  engine::ui::ShowModal(pop, true);
}

// Each layout has its own handler name, but all four end in TakeAward, because the amounts were
// already added.
void FirstGameShieldAndCakeUIOnRelease(const std::string& element, bool) { TakeAward(element); }
void FirstGameShieldAndRabbitUIOnRelease(const std::string& element, bool) { TakeAward(element); }
void FirstGameCakeAndRabbitUIOnRelease(const std::string& element, bool) { TakeAward(element); }
void FirstGameDiamondUIOnRelease(const std::string& element, bool) { TakeAward(element); }

// Clears only the armed flag; the player's data and the element handles stay as they are.
void ResetDailyChallengeGlobals() { g_dailyChallengeArmed = false; }
