#include "screens/MenuStandIns.h"

#include "loop/GameScene.h"
#include "loop/SceneStandIns.h"
#include "screens/PlayModeUI.h"
#include "screens/StartItemUI.h"
#include "ui/UIManager.h"

namespace standin {
void Note(std::string entry);
}

namespace {
std::string WithFlag(const char* name, bool flag) { return std::string(name) + (flag ? "(true)" : "(false)"); }
std::string WithFlags(const char* name, bool a, bool b) {
  return std::string(name) + "(" + (a ? "true" : "false") + "," + (b ? "true" : "false") + ")";
}
}  // namespace

// The challenge pop-up's handler: its "b_yes" closes it and goes on to the
// start items, as the stand-in way to them does.
void DailyChallengeNotifyUIOnRelease(const std::string& element, bool) {
  standin::Note("DailyChallengeNotifyUIOnRelease(" + element + ")");
  if (element != "b_yes") return;
  PlayModeUI.dailyChallengeNotifyUI.Show(false);
  StartItemUI.bRestart = false;
  StartItemUI.Show(true);
}

namespace {
const bool kChallengeHandlerRegistered = [] {
  engine::ui::RegisterHandler("DailyChallengeNotifyUIOnRelease", DailyChallengeNotifyUIOnRelease);
  return true;
}();
}  // namespace

void DailyChallengeStandIn::InitDailyChallegeUI() {
  standin::Note("InitDailyChallegeUI");
  StartItemUI.bRestart = false;
  StartItemUI.Show(true);
}

void UIManagerStandIn::ShowDecorationUI(bool show, bool returnToMenu) {
  standin::Note(WithFlags("ShowDecorationUI", show, returnToMenu));
}
void UIManagerStandIn::ShowPreviewUI(bool show, bool share) { standin::Note(WithFlags("ShowPreviewUI", show, share)); }

void DailyTaskUIStandIn::Show(bool show) { standin::Note(WithFlag("DailyTaskUI.Show", show)); }
void DailyTaskUIStandIn::ShowDailyTaskHelp() { standin::Note("DailyTaskUI.ShowDailyTaskHelp"); }

