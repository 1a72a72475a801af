/*
 * Pauses a run behind the pause screen and moves element trees by rewriting their authored places.
 * PlaceAtPoint only works out a shift; ShiftPlace carries it through the subtree.
 */
#include "screens/UIGlobalFunction.h"

#include "loop/GameScene.h"
#include "progress/DailyTaskUI.h"
#include "progress/ObjectiveConfig.h"
#include "ui/UIManager.h"

namespace {

bool Shown(const engine::UIRef& root) { return root && root.IsShown(); }

}  // namespace

void PauseGame() {
  if (!g_gameScene || !g_gameScene->HasStates()) return;
  if (g_gameScene->States().CurrentStateName() != "GameScene_IngameState") return;
  UIManagerRecord& m = UIManager;
  // Screens that hold the run themselves, and a store purchase whose answer
  // is awaited, are not paused over.
  if (Shown(m.SettlementUI) || g_InGamePurchase || GetStartItemScreenState().showing || Shown(m.FastRelifeUI)) return;
  // Over an open objective panel the scene still pauses, without the pause screen.
  if (!Shown(DailyTaskUI.ObjectiveUI)) {
    m.ShowInGamePauseUI(true);
    m.ShowInGameUI(false);
  }
  g_gameScene->Pause();
}

void ShiftPlace(engine::UIElement* e, engine::Vec2 d) {
  e->place = engine::Vec2(e->place.x + d.x, e->place.y + d.y);
  for (engine::UIElement* c : e->Children()) ShiftPlace(c, d);
}

void PlaceAtPoint(engine::UIRef picture, engine::UIRef point) {
  engine::UIElement* pic = picture.Get();
  const engine::UIElement* at = point.Get();
  if (!pic || !at) return;
  const engine::Vec2 centre(pic->place.x + pic->size.x / 2, pic->place.y + pic->size.y / 2);
  // The top-left ends half a size past the point: a 100 by 50 picture aimed at (300, 200) lands at
  // (350, 225).
  ShiftPlace(pic, engine::Vec2(at->place.x - centre.x + pic->size.x, at->place.y - centre.y + pic->size.y));
}
