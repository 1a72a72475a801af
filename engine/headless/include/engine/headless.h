#pragma once
// The headless backend: a complete platform without a window. It advances
// time only when told (a fixed real step per frame), simulates the wall clock
// from the seed, feeds scripted input and records what a screen or speaker
// would have shown.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/backend.h"

namespace engine::headless {

struct Options {
  int frames = 60;
  double dt = 1.0 / 60.0;
  std::uint64_t seed = 1;
  std::string saveDir;         // empty: a fresh temporary folder
  std::string scriptPath;      // optional input script (JSON)
  nlohmann::json script;       // or the script itself
  double width = 960, height = 640;
};

// One scripted event, stamped with the frame before which it is applied.
struct ScriptEvent {
  int frame = 0;
  nlohmann::json body;
};

// Parses a script document ({"events":[...]}); false with a reason when malformed.
bool ParseScript(const nlohmann::json& doc, std::vector<ScriptEvent>& out, std::string* error);

class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
};

// Sets up the engine for a headless run: backend, simulated clock, seed,
// private folder root, resource roots and view size. Returns the save folder used.
std::string Prepare(const Options& options);

// Applies the events of one frame (input, life-cycle events, callbacks,
// scripted memory readings, clock jumps). Unknown events are logged and skipped.
void ApplyEvents(Application& app, const std::vector<ScriptEvent>& events, int frame);

// Runs a whole headless session: Create, the frames, then `report` on the
// final state, then Destroy. Returns what `report` gave, with "frames" set.
nlohmann::json Run(Application& app, const Options& options, const std::function<nlohmann::json()>& report,
                   std::string* error = nullptr);

}  // namespace engine::headless
