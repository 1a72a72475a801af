/*
 * Reports memory use in KB and runs full collections through World, counting them. The
 * auto-collect flag is only stored here; FullCollect does not consult it.
 */
#include "engine/memory.h"

#include "engine/object.h"

namespace engine::memory {

namespace {
struct MemoryData {
  bool autoCollect = true;
  std::uint64_t collections = 0;
  std::optional<double> scripted;
};
MemoryData& M() {
  static MemoryData m;
  return m;
}
}  // namespace

double InUseKB() {
  // A scripted figure hides the real one until it is set to nullopt or Reset is called.
  if (M().scripted) return *M().scripted;
  return static_cast<double>(World::ObjectBytes()) / 1024.0;
}

void FullCollect() {
  World::Collect();
  ++M().collections;
}

void SetAutoCollect(bool on) { M().autoCollect = on; }
bool AutoCollect() { return M().autoCollect; }
std::uint64_t FullCollectCount() { return M().collections; }
void SetScriptedInUseKB(std::optional<double> kb) { M().scripted = kb; }
void Reset() { M() = MemoryData{}; }

}  // namespace engine::memory
