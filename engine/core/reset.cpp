#include "engine/engine.h"

namespace engine {

void ResetAll() {
  World::Reset();
  time::Reset();
  input::Reset();
  random::ClearScript();
  random::Seed(1);
  ClearLog();
  memory::Reset();
  audio::Reset();
  services::Reset();
  render::Reset();
  store::DiscardWrites();  // nothing of the last run lands in the next one
  storage::Reset();
  store::SetFailSaves(false);
  assets::ClearCache();
  ClearCallbacks();
  ClearEventHandlers();
  SetUIDispatcher({});
  ui::Reset();  // unloads every layout and installs the UI dispatcher again
}

}  // namespace engine
