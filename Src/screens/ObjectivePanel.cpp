/*
 * Replays objective results on a panel of three rows. InitObjectiveContent copies the start values
 * and the results into g_objectivePanel, and DisplayObjectiveContent, called per frame, fills the
 * bar of curRow up to its target. With animate on, a full row sends a star through a chain of end
 * callbacks: a pulse, a flight to the rating stars, a second pulse, then the next objective's text
 * and, when the stars are complete, a bonus stamp and pop-up. The chain's last callback moves
 * curRow on, so a link that does not call back halts the replay.
 */
#include "screens/ObjectivePanel.h"

#include <algorithm>

#include "loop/Common.h"
#include "loop/Config.h"
#include "loop/GameScene.h"
#include "progress/DailyTaskConfig.h"
#include "progress/ObjectiveConfig.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "ui/TextForLanguage.h"
#include "ui/UIManager.h"
#include "ui/UIScreens.h"

ObjectivePanelState g_objectivePanel;

// Read from the configuration on each call: a leaderBoardFont of 20 gives 14 for the rows and 15
// for the pop-up.
double ObjectiveRowTextSize() { return 0.7 * Config.PlayModeUI.leaderBoardFont; }
double ObjectivePopTextSize() { return 0.75 * Config.PlayModeUI.leaderBoardFont; }

namespace {

using engine::UIRef;

// The stamp starts ten times its size on this panel (the daily-task panel's
// own stamp starts smaller).
constexpr double kBonusStampStartScale = 10;
const engine::Color kWhite{1, 1, 1, 1};

ObjectivePanelState& S() { return g_objectivePanel; }

Actor* Runner() { return g_gameScene ? g_gameScene->actor.get() : nullptr; }

// Rows count from 1. A flyRow or slideRow of 0 means none, and a curRow of 4 means the replay is
// over.
bool RowInRange(int row) { return row >= 1 && row <= 3; }
// Unchecked: row 0 would wrap to a huge index, so callers test RowInRange first or pass a fixed 1
// to 3.
ObjectivePanelRow& Row(int row) { return S().rows[static_cast<std::size_t>(row) - 1]; }

const ObjectiveSeries& SeriesOf(int row) {
  switch (row) {
    case 1: return ObjectiveConfig.OneGame;
    case 2: return ObjectiveConfig.Accum;
    default: return ObjectiveConfig.Other;
  }
}

// Bonuses count from 1 as well; null past the end of the table, which happens after the last bonus
// was earned.
const ObjectiveBonus* BonusAt(int b) {
  if (b < 1 || static_cast<std::size_t>(b) > ObjectiveConfig.Bonus.size()) return nullptr;
  return &ObjectiveConfig.Bonus[static_cast<std::size_t>(b) - 1];
}

UIRef RowUI(int row) { return S().root.Find("s_objective" + std::to_string(row)); }
UIRef RateStarUI(int n) { return S().root.Find("s_ratestar" + std::to_string(n)); }

UIRef BonusArea() {
  // The area may carry either name in the layout; the suffixed one is tried first.
  if (UIRef area = S().root.Find("s_objective_bk(-1)")) return area;
  return S().root.Find("s_objective_bk");
}

// After row 3 this leaves curRow at 4, where InitAccumProcess and AdvanceCurrentRow both return at
// once; that is how the replay ends.
void MoveToNextRow(int row) {
  S().curRow = row + 1;
  InitAccumProcess();
}

std::optional<ObjectiveRowInfo> ToRowInfo(const std::optional<ObjectiveProgress>& p) {
  if (!p) return std::nullopt;
  return ObjectiveRowInfo{p->Desc, p->percent, false};
}

// The star flight's end callback hands the effect over; the panel needs no more.
void OnStarMoveTo(MoveToUIEffect&) { OnStarMoveToFinished(); }

const bool kObjectivePanelHandlersRegistered = [] {
  engine::ui::RegisterHandler("BonusConfirmUIOnRelease", BonusConfirmUIOnRelease);
  return true;
}();

}  // namespace

// ---------------------------------------------------------------- set-up

double ObjectiveStartRatio(int row) {
  // Row 1's value is used as a ratio already, while the others are divided by their milestone: 30
  // of 120 gives 0.25. The result can exceed 1, so code that draws it caps it.
  if (!RowInRange(row)) return 0;
  const ObjectiveRecord& r = Row(row).record;
  if (row == 1) return r.value;
  const ObjectiveSeries& s = SeriesOf(row);
  // A finished series may leave the record past its table.
  const ObjectiveRow* at = s.Row(r.seriesIndex);
  const std::optional<double> milestone = at ? s.Target(*at) : std::nullopt;
  if (!milestone || *milestone <= 0) return 0;
  return r.value / *milestone;
}

// Call before DisplayObjectiveContent, with a root that stays loaded while the panel is shown.
// With evaluate the runner's results are applied to the objectives; without it, current progress
// is merely read. animate adds the star replay and the real roll-over at the end.
void InitObjectiveContent(UIRef root, bool evaluate, bool animate) {
  ObjectivePanelState& s = S();
  // 1.
  s.root = root;
  s.animate = animate;
  s.fill = 0;
  for (ObjectivePanelRow& r : s.rows) r = ObjectivePanelRow{};
  s.starNumShown = g_playinfo ? g_playinfo->StarNum : 0;
  // Without a record the panel shows no stars and the first bonus.
  s.bonusShown = g_playinfo ? g_playinfo->BonusIndex : 1;
  s.awardingBonus = false;
  // 2. Copied before the evaluation, so that the bars start from the run's
  // start values.
  Actor* a = Runner();
  if (a) {
    Row(1).record = a->curOneGameObjective;
    Row(2).record = a->curAccumObjective;
    Row(3).record = a->curOtherObjective;
  }
  // 3.
  ObjectiveProgressSet infos;
  if (evaluate) {
    if (a) UpdateObjectives(*a);
    infos = GetCurObjectiveInfo();
  } else {
    infos = GetCurObjectiveProgress();
  }
  Row(1).info = ToRowInfo(infos.oneGameInfo);
  Row(2).info = ToRowInfo(infos.accumInfo);
  Row(3).info = ToRowInfo(infos.otherInfo);
  // 4. After the evaluation and before the roll-over: the next objective's
  // text is read from these positions.
  if (g_playinfo) {
    Row(1).position = g_playinfo->OneGameSeriesIndex;
    Row(2).position = g_playinfo->AccumSeriesIndex;
    Row(3).position = g_playinfo->OtherSeriesIndex;
  }
  // 5.
  for (int i = 1; i <= 3; ++i) {
    const UIRef row = RowUI(i);
    row.Find("s_obj_star").Show(true);
    // A start ratio of 1.3 is drawn as a full bar with its mark already showing.
    const double start = std::min(ObjectiveStartRatio(i), 1.0);
    row.Find("p_objective").SetProgress(start);
    row.Find("s_complete").Show(start >= 1);
  }
  // 6.
  s.curRow = 1;
  s.fill = ObjectiveStartRatio(1);
  // 7.
  for (int n = 1; n <= 5; ++n) RateStarUI(n).Show(false);
  // This clears the star marks, so the loop that lights the stars already earned has to follow it:
  // with 2 earned of 5, stars 1 and 2 are lit.
  DisplayBonusContent(s.bonusShown);
  if (const ObjectiveBonus* bonus = BonusAt(s.bonusShown)) {
    for (int n = 1; n <= std::min(bonus->starNum, 5); ++n) {
      const UIRef star = RateStarUI(n);
      star.Show(true);
      star.Find("s_complete").Show(n <= s.starNumShown);
    }
  }
  // 8.
  s.flyRow = 0;
  s.slideRow = 0;
  s.targetStar = UIRef();
  root.Find("s_bonus_effect").Show(false);
  root.Find("s_bonus_light").Show(false);
  // The effects belong to the shared state, not to one root, so whatever an earlier panel left
  // running is stopped before this one ticks them.
  s.starEffect.Reset();
  s.starMove.Reset();
  s.textMove.Reset();
  s.bonusEffect.Reset();
  s.iconFade.Reset();
  // 9.
  if (animate && a) {
    // The real objectives move on and are saved before the animation plays. The replay then works
    // from the copies taken above, so its length or an early close does not affect the record.
    ClearObjectives();
    ReadNextObjective(*a);
    SavePlayerInfo();
  }
}

// ---------------------------------------------------------------- bonus

void DisplayBonusContent(int b) {
  ObjectivePanelState& s = S();
  const ObjectiveBonus* bonus = BonusAt(b);
  // With no bonus left, the old icon and stars stay as they are.
  if (!bonus) return;
  s.bonusTypeShown = bonus->BonusType;
  // The previous icon goes first, otherwise the new one would be added beside it.
  engine::ui::Unload(s.bonusIcon);
  s.bonusIcon = bonus->SetIconUI(BonusArea(), "s_icon_dummy");
  engine::ui::Unload(s.bonusIcon.Find("s_nonsaled"));
  for (int n = 1; n <= 5; ++n) {
    const UIRef star = RateStarUI(n);
    star.Show(n <= bonus->starNum);
    star.Find("s_complete").Show(false);
  }
}

bool IsBonusConfirmUIShowing() { return S().bonusPopUI && S().bonusPopUI.IsShown(); }

void ShowBonusConfirmUI(bool show) {
  ObjectivePanelState& s = S();
  if (!s.bonusPopUI) {
    s.bonusPopUI = LoadUIResource("ui_objective_bonus_pop.vui");
    s.bonusPopUI.Bind(engine::UIEvent::Press, "StartItemUIOnPress", true);
    s.bonusPopUI.Bind(engine::UIEvent::Release, "BonusConfirmUIOnRelease", true);
  }
  engine::ui::ShowModal(s.bonusPopUI, show);
  s.bonusPopUp = show;
  // Borrows the icon of the bonus just earned, so the pop-up must open before DisplayBonusContent
  // unloads that icon for the next one.
  if (show) AttachItemIconUI(s.bonusIcon, s.bonusPopUI.Find("s_cat"), "s_dummy", 1.5);
}

void BonusConfirmUIOnRelease(const std::string& element, bool) {
  if (element != "b_ok") return;
  ObjectivePanelState& s = S();
  // The earned bonus stays the one shown; the area moves on to the next.
  DisplayBonusContent(s.bonusShown + 1);
  s.root.Find("s_bonus_effect").Show(false);
  s.root.Find("s_bonus_light").Show(false);
  s.root.Find("s_bonus").Show(true);
  ShowBonusConfirmUI(false);
  // A bonus without an icon has nothing to fade in; the fade would never end
  // and the replay would stop here.
  if (!s.bonusIcon) {
    OnNewBonusEffectFinished();
    return;
  }
  // awardingBonus holds the rows still until this fade's callback clears it.
  s.iconFade.Init(s.root, "", 1, 0.5);
  s.iconFade.cb = OnNewBonusEffectFinished;
  s.iconFade.Play(s.bonusIcon, true);
}

// ---------------------------------------------------------------- replay

void InitAccumProcess() {
  if (!RowInRange(S().curRow)) return;
  // The fill starts from where the row stood before, so its bar grows from there and not from
  // zero.
  S().fill = ObjectiveStartRatio(S().curRow);
}

void PlayObjectiveTextEffect(std::string_view text) {
  ObjectivePanelState& s = S();
  if (!RowInRange(s.flyRow)) return;
  // The text starts 250 to the right of its place and slides left into it. Setting slideRow makes
  // PrintRowTexts leave out that row's still text meanwhile, so it is not drawn twice.
  const engine::Vec2 to = RowUI(s.flyRow).Find("s_text_dummy").TopLeft();
  s.slideRow = s.flyRow;
  s.textMove.Play(TextForLanguage(text), ObjectiveRowTextSize(), kWhite, to + engine::Vec2(250, 0), to, 800);
}

namespace {

void LaunchStar(int r) {
  ObjectivePanelState& s = S();
  const UIRef mark = RowUI(r).Find("s_complete");
  s.starEffect.Init(s.root, "", 0.3, 0.3, 2.5, false);
  s.starEffect.cb = OnStarEffectFinished;
  s.starEffect.Play(mark, false);
  PlaySoundEffect(DailyTaskConfig.PointSound);
  // The row stays current and full for the whole flight; this flag keeps later frames from
  // launching a second star.
  Row(r).starLaunched = true;
  s.flyRow = r;
  // The next unlit star: with 2 shown, s_ratestar3.
  s.targetStar = RateStarUI(s.starNumShown + 1).Find("s_complete");
}

void PrintRowTexts() {
  ObjectivePanelState& s = S();
  if (s.bonusPopUp) {
    // Bonus types other than 1 and 2 print no text.
    const char* text = s.bonusTypeShown == 1 ? kObjectiveStartItemBonusText : s.bonusTypeShown == 2 ? kObjectiveOutfitBonusText : "";
    if (*text) PrintTextWithDummyUI(s.bonusPopUI.Find("s_text_dummy"), TextForLanguage(text), ObjectivePopTextSize(), kWhite);
  }
  for (int i = 1; i <= 3; ++i) {
    const ObjectivePanelRow& row = Row(i);
    const UIRef ui = RowUI(i);
    if (!row.info) ui.Find("s_obj_star").Show(false);
    // Row texts pause under the pop-up, and so does a running slide, which is ticked below this
    // point.
    if (s.bonusPopUp) continue;
    if (s.slideRow != i) {
      PrintTextWithDummyUI(ui.Find("s_text_dummy"), TextForLanguage(row.info ? row.info->desc : kObjectiveNoneText),
                           ObjectiveRowTextSize(), kWhite);
    } else if (!s.textMove.Tick() || !s.textMove.bEnable) {
      // From the next frame the row's text is printed in place again.
      s.slideRow = 0;
    }
  }
}

void AdvanceCurrentRow() {
  ObjectivePanelState& s = S();
  const int r = s.curRow;
  if (!RowInRange(r) || s.awardingBonus) return;
  ObjectivePanelRow& row = Row(r);
  // A row without an objective is passed over in one frame.
  if (!row.info) {
    MoveToNextRow(r);
    return;
  }
  ObjectiveRowInfo& info = *row.info;
  // A partly done objective stops at its target: with target 0.6 and fill 0.7, 0.6 is drawn and
  // the replay goes on to the next row. The drawn value is taken before that move, because the
  // move resets the fill for the new row.
  const double shown = std::min(s.fill, info.target);
  if (s.fill >= info.target && shown < 1 && !info.presented) {
    info.presented = true;
    MoveToNextRow(r);
  }
  const UIRef ui = RowUI(r);
  ui.Find("p_objective").SetProgress(shown);
  const UIRef complete = ui.Find("s_complete");
  if (shown < 1) {
    complete.Show(false);
    return;
  }
  complete.Show(true);
  // Without animation a full row needs no star, so the next one starts at once.
  if (!s.animate) {
    MoveToNextRow(r);
  } else if (!s.starEffect.IsPlay() && !row.starLaunched) {
    LaunchStar(r);
  }
}

}  // namespace

void DisplayObjectiveContent(UIRef root) {
  ObjectivePanelState& s = S();
  // Only the panel set up last is live.
  if (!root || root != s.root) return;
  // 1.-2. The text slide advances here, where it draws.
  PrintRowTexts();
  // 3.
  AdvanceCurrentRow();
  // 4.
  s.starEffect.Tick();
  s.starMove.Tick();
  s.bonusEffect.Tick();
  s.iconFade.Tick();
  // 5. Real time: the end-of-run screen stands over a paused run.
  s.fill += DailyTaskConfig.ProgressSpeed * 2 * g_ActualDeltaTime;
}

// ---------------------------------------------------------------- effect ends

void OnStarEffectFinished() {
  ObjectivePanelState& s = S();
  // The flight needs the row whose star was launched; with flyRow at 0 there is no start point.
  if (!RowInRange(s.flyRow)) return;
  s.starMove.cb = OnStarMoveTo;
  s.starMove.Show(RowUI(s.flyRow).Find("s_complete"), s.targetStar.TopLeft());
}

void OnStarMoveToFinished() {
  ObjectivePanelState& s = S();
  s.targetStar.Show(true);
  // The same pulse again, shorter and on the rating star.
  s.starEffect.Init(s.root, "", 0.15, 0.15, 1, false);
  // The effect object is reused, so its callback must be replaced; the first one would start the
  // flight again.
  s.starEffect.cb = OnStarEffect2Finished;
  s.starEffect.Play(s.targetStar, false);
  PlaySoundEffect(DailyTaskConfig.PointSound);
}

void OnStarEffect2Finished() {
  ObjectivePanelState& s = S();
  const int r = s.flyRow;
  if (!RowInRange(r)) return;
  ObjectivePanelRow& row = Row(r);
  // row.position was copied before the roll-over, so the text after it is the objective that the
  // record has already moved to.
  if (const std::optional<std::string> next = GetNextObjectiveDesc(SeriesOf(r), row.position)) {
    // Target 0 keeps the new bar empty, and marking it presented stops AdvanceCurrentRow from
    // moving on before this chain does.
    row.info = ObjectiveRowInfo{*next, 0, true};
    const UIRef ui = RowUI(r);
    ui.Find("p_objective").SetProgress(0);
    ui.Find("s_complete").Show(false);
    PlayObjectiveTextEffect(*next);
  } else {
    // The series is finished: PrintRowTexts now prints the "none" text and hides the row's star.
    row.info.reset();
  }
  s.starNumShown += 1;
  const ObjectiveBonus* bonus = BonusAt(s.bonusShown);
  // For a bonus of 3 stars, the step from 2 to 3 starts the stamp. The move to the next row then
  // waits for the pop-up to be confirmed and the new icon to fade in.
  if (bonus && s.starNumShown == bonus->starNum) {
    s.awardingBonus = true;
    s.root.Find("s_bonus").Show(false);
    s.bonusEffect.Init(DailyTaskConfig.CompleteUILastTime, DailyTaskConfig.CompleteUIAccel, kBonusStampStartScale);
    s.bonusEffect.cb = OnBonusEffectFinished;
    s.bonusEffect.Play(s.root.Find("s_bonus_effect"));
    PlaySoundEffect(DailyTaskConfig.CompleteSound);
  } else {
    MoveToNextRow(r);
  }
}

void OnBonusEffectFinished() { ShowBonusConfirmUI(true); }

void OnNewBonusEffectFinished() {
  ObjectivePanelState& s = S();
  s.awardingBonus = false;
  // Stars now count towards the next bonus, from s_ratestar1 again.
  s.starNumShown = 0;
  // flyRow still names the row whose star earned the bonus, so the replay goes on with the row
  // after it.
  MoveToNextRow(s.flyRow);
}

void ResetObjectivePanel() { g_objectivePanel = ObjectivePanelState{}; }
