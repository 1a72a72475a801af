#pragma once
// The screen manager record. Until the UI lands it only runs the per-frame
// deferred save and remembers what start-up asked of it.
class UIManagerRecord {
 public:
  void CreateWithStage(int stage);
  void Tick();
  void Destroy();

  bool DeferredSavePlayinfo = false;
  int createdStages = 0;  // bit per stage created
  bool destroyed = false;
};

extern UIManagerRecord UIManager;
