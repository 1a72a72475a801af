// The scene, the run state and the heroine still reach the tutorial through
// these names; they forward to the scene's tutorial object and go once the
// callers call it directly.
#include "loop/SceneStandIns.h"
#include "loop/TeachingMode.h"

namespace TeachingModeStandIn {
void Init() {
  if (TeachingMode* t = GetTeachingMode()) t->Init();
}
void MarkFinished() {
  if (TeachingMode* t = GetTeachingMode()) t->MarkFinished();
}
void Exit() {
  if (TeachingMode* t = GetTeachingMode()) t->Exit();
}
void NotifyFlyState() {
  if (TeachingMode* t = GetTeachingMode()) t->NotifyFlyState();
}
}  // namespace TeachingModeStandIn
