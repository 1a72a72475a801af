#include "ui/UIManager.h"

#include "progress/PlayerInfo.h"

UIManagerRecord UIManager;

void UIManagerRecord::CreateWithStage(int stage) {
  if (stage >= 0 && stage < 31) createdStages |= 1 << stage;
}

void UIManagerRecord::Tick() {
  // A save asked for by a platform callback runs here, once per frame; a
  // save that failed earlier is tried again.
  if (DeferredSavePlayinfo) {
    DeferredSavePlayinfo = false;
    SavePlayerInfo();
  } else {
    RetryPendingSave();
  }
}

void UIManagerRecord::Destroy() { destroyed = true; }
