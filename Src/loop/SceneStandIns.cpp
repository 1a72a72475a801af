/*
 * Turns the flag into a button name and hands the release on to the pause and save-me screen.
 */
#include "loop/SceneStandIns.h"

#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "runner/Actor.h"
#include "screens/PauseSaveMe.h"
#include "ui/UIManager.h"

namespace SaveMeStandIn {
void OnSaveMeRelease(bool freeButton) { PauseSaveMeOnRelease(freeButton ? "b_saveme_free" : "b_saveme"); }
}  // namespace SaveMeStandIn
