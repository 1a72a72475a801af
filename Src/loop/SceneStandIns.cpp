#include "loop/SceneStandIns.h"

#include <algorithm>

#include "loop/GameScene.h"
#include "loop/MainCamera.h"
#include "runner/Actor.h"
#include "screens/PauseSaveMe.h"
#include "ui/UIManager.h"


namespace standin {
namespace {
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
}  // namespace
void Note(std::string entry) {
  auto& log = Log();
  if (log.size() >= 4096) log.erase(log.begin(), log.begin() + 1024);  // bounded
  log.push_back(std::move(entry));
}
const std::vector<std::string>& Calls() { return Log(); }
void ClearCalls() { Log().clear(); }
int CountCalls(std::string_view entry) { return static_cast<int>(std::count(Log().begin(), Log().end(), entry)); }
}  // namespace standin

using standin::Note;

namespace SceneSelectUIStandIn {
int curScene = 0;
}

namespace SaveMeStandIn {
void OnSaveMeRelease(bool freeButton) { PauseSaveMeOnRelease(freeButton ? "b_saveme_free" : "b_saveme"); }
}  // namespace SaveMeStandIn
