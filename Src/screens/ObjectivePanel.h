#pragma once
// The objective panel: the three current objectives (one-run, accumulated,
// other) with a bar each, the rating stars toward the current star bonus and
// that bonus's icon. The start-item, pause and end-of-run objective screens
// each hold one; only the one set up last is live. Animated (end of run), it
// replays the run: bars fill, a finished objective's star flies to the
// rating row and the next objective slides in, a reached bonus is stamped and
// announced by a pop-up.
#include <engine/ui.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "runner/Actor.h"
#include "ui/UIEffect.h"

// What the panel prints into its text dummies, and at which sizes.
inline constexpr const char* kObjectiveNoneText = "敬请期待";
inline constexpr const char* kObjectiveStartItemBonusText = "恭喜你解锁开局道具！开始游戏可选择使用！";
inline constexpr const char* kObjectiveOutfitBonusText = "恭喜你解锁服装部件！快去衣橱里穿上吧！！";
double ObjectiveRowTextSize();
double ObjectivePopTextSize();

struct ObjectiveRowInfo {
  std::string desc;
  double target = 0;  // the ratio the bar fills to
  bool presented = false;
};

struct ObjectivePanelRow {
  ObjectiveRecord record;  // the runner's record before evaluation
  int position = 0;        // the record's series position after evaluation
  std::optional<ObjectiveRowInfo> info;  // none: the series is finished
  bool starLaunched = false;
};

struct ObjectivePanelState {
  engine::UIRef root;
  bool animate = false;
  int curRow = 1;  // 1 to 3; above 3 the replay is over
  double fill = 0;
  std::array<ObjectivePanelRow, 3> rows;  // row n at [n - 1]
  int starNumShown = 0;
  int bonusShown = 1;
  // Held from the bonus stamp to the end of the new icon's fade-in, so that
  // no row moves on under the stamp and the pop-up.
  bool awardingBonus = false;

  // Kept across set-ups: there is one bonus icon and one pop-up in the game.
  engine::UIRef bonusIcon;
  int bonusTypeShown = 0;
  engine::UIRef bonusPopUI;
  bool bonusPopUp = false;

  // The panel's own effects, ticked by DisplayObjectiveContent.
  HLEffect starEffect;         // the star pulse (both pulses)
  MoveToUIEffect starMove;     // the star flight
  TextMoveToUIEffect textMove;  // the new objective's text slide
  SealEffect bonusEffect;      // the bonus stamp
  HLFadeEffect iconFade;       // the new bonus icon's fade-in
  int flyRow = 0;              // the row whose star flies (0 none)
  int slideRow = 0;            // the row whose text slides (0 none)
  engine::UIRef targetStar;    // the filled mark the star flies to
};

extern ObjectivePanelState g_objectivePanel;

// Sets the panel up under a root; `evaluate` runs the objectives' evaluation
// first, `animate` replays the run and rolls the series over.
void InitObjectiveContent(engine::UIRef root, bool evaluate, bool animate);
// The panel's per-frame work on the layout that holds it.
void DisplayObjectiveContent(engine::UIRef root);
// The bonus pop-up is loaded and shown.
bool IsBonusConfirmUIShowing();
void ShowBonusConfirmUI(bool show);
void BonusConfirmUIOnRelease(const std::string& element, bool flag);
// Shows bonus b (from 1) in the bonus area: its icon and its rating stars.
void DisplayBonusContent(int b);
// Restarts the fill at the current row's start ratio (nothing above row 3).
void InitAccumProcess();
void PlayObjectiveTextEffect(std::string_view text);
void OnStarEffectFinished();
void OnStarMoveToFinished();
void OnStarEffect2Finished();
void OnBonusEffectFinished();
void OnNewBonusEffectFinished();

// The ratio a row's bar starts from: its runner record's value over the
// milestone of the record's series position (the one-run row's value is its
// done flag, 0 or 1, and is the ratio itself).
double ObjectiveStartRatio(int row);

// Puts the panel back to its start (tests).
void ResetObjectivePanel();
