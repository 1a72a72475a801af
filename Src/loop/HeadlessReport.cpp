#include "loop/HeadlessReport.h"

#include "loop/GameScene.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"

nlohmann::json BuildHeadlessReport() {
  nlohmann::json r = nlohmann::json::object();
  if (g_gameScene && g_gameScene->HasStates()) {
    r["sceneState"] = g_gameScene->States().CurrentStateName();
    r["gameMode"] = g_gameScene->gameMode;
    r["paused"] = g_gameScene->IsGamePause();
  } else {
    r["sceneState"] = nullptr;
  }
  if (g_playinfo) {
    r["purse"] = {{"coinNumber", g_playinfo->coinNumber},
                  {"diamondNumber", g_playinfo->diamondNumber},
                  {"relife", g_playinfo->relife},
                  {"restorePower", g_playinfo->restorePower},
                  {"shield", g_playinfo->shield}};
    r["teachingMode"] = g_playinfo->teachingMode;
    r["playCount"] = g_playinfo->playCount;
  }
  r["saveFolder"] = engine::storage::PrivateFolder();
  return r;
}
