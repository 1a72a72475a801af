/*
 * Gathers the current state into one JSON object, section by section, reading the global scene,
 * the player record, the actor, the tutorial and the UI without changing them. A section whose
 * source is missing is left out, except sceneState and lastResult, which are then written as null,
 * so a reader has to test for keys before using them. The screen list comes from a walk over the
 * drawn UI items and is an empty array when nothing shows.
 */
#include "loop/HeadlessReport.h"

#include "loop/GameScene.h"
#include "loop/TeachingMode.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "screens/SettlementUI.h"
#include "ui/UIReport.h"

nlohmann::json BuildHeadlessReport() {
  nlohmann::json r = nlohmann::json::object();
  if (g_gameScene && g_gameScene->HasStates()) {
    r["sceneState"] = g_gameScene->States().CurrentStateName();
    r["gameMode"] = g_gameScene->gameMode;
    r["paused"] = g_gameScene->IsGamePause();
  } else {
    // gameMode and paused are not written in this case; a null sceneState is the sign that no
    // scene with states exists.
    r["sceneState"] = nullptr;
  }
  if (g_playinfo) {
    // A brace list whose items are all pairs starting with a string becomes a JSON object. The
    // gems list further down holds bare values instead, so it becomes an array in the order red,
    // yellow, blue.
    r["purse"] = {{"coinNumber", g_playinfo->coinNumber},
                  {"diamondNumber", g_playinfo->diamondNumber},
                  {"relife", g_playinfo->relife},
                  {"restorePower", g_playinfo->restorePower},
                  {"shield", g_playinfo->shield}};
    r["teachingMode"] = g_playinfo->teachingMode;
    r["teachingAwardPaid"] = g_playinfo->teachingAwardPaid;
    r["playCount"] = g_playinfo->playCount;
  }
  if (g_gameScene && g_gameScene->actor) {
    const Actor& a = *g_gameScene->actor;
    r["actorState"] = a.CurrentStateName();
    r["mileage"] = a.mileage;
    r["curScore"] = a.curScore;
    r["power"] = a.power;
    // The run's figures.
    r["run"] = {{"dieReason", a.dieReason},
                {"xPos", a.xPos},
                {"yPos", a.yPos},
                {"moveSpeed", a.moveSpeed},
                {"runningSpeed", a.runningSpeed},
                {"speedUpLevel", a.speedUpLevel},
                {"dreamPoint", a.dreamPoint},
                {"readyToDie", a.readyToDie},
                {"saveMeWindowOpen", a.enableCallForHelp},
                {"gems", {a.curRedStar, a.curYellowStar, a.curBlueStar}},
                {"timeModeBonus", a.timeModeBonus},
                {"timeModeRate", a.timeModeRate},
                {"timeModeExBonus", a.timeModeExBonus},
                {"timeModeExRate", a.timeModeExRate}};
    if (g_gameScene) {
      r["run"]["countDown"] = g_gameScene->countDown;
      r["run"]["timeModeStage"] = g_gameScene->timeModeStage;
      r["run"]["dreamTime"] = g_gameScene->IsInDreamTime();
    }
  }
  // How far the tutorial went.
  if (const TeachingMode* t = GetTeachingMode())
    r["tutorial"] = {{"stage", t->teachingStage}, {"awardPaid", t->bIsFinished}, {"enableAttack", t->enableAttack}};
  // The layouts on screen, back to front.
  nlohmann::json screens = nlohmann::json::array();
  engine::ui::Walk([&](const std::string& path, const engine::ui::DrawItem& item) {
    // Depth 0 keeps the root item of a layout and drops its children, so a layout appears once per
    // root rather than once per widget.
    if (item.depth == 0 && item.visible) screens.push_back({{"layout", path}, {"modal", item.modalLayout}});
  });
  r["screens"] = screens;
  // The run display: distance, coins and button states.
  r["runDisplay"] = InGameDisplayReport();
  // What the latest result screen paid.
  if (const auto& paid = g_lastSettlementPayment)
    r["lastResult"] = {{"purseBefore", paid->purseBefore}, {"coinsPaid", paid->coinsPaid}, {"purseAfter", paid->purseAfter}};
  else
    r["lastResult"] = nullptr;
  r["saveFolder"] = engine::storage::PrivateFolder();
  return r;
}
