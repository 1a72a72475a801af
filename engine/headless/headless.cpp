/*
 * Runs an application for a set number of frames with a simulated clock and scripted input. Run
 * loads and checks the script, Prepare installs the backend, clock, random seed, storage and
 * resource roots, and then each frame takes its due events before the application steps.
 * ParseScript expands taps and sorts the events by frame, an order ApplyEvents needs to find them.
 * Backend and clock live in static storage because the engine is given pointers to them.
 */
#include "engine/headless.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/engine.h"
#include "hv/BuildSettings.h"

namespace engine::headless {

namespace fs = std::filesystem;

namespace {

HeadlessBackend& Backend() {
  static HeadlessBackend b;
  return b;
}

std::unique_ptr<time::SimulatedClock>& Clock() {
  static std::unique_ptr<time::SimulatedClock> c;
  return c;
}

// Design units (960 x 640) to pixels of the view, through the letterbox viewport.
std::pair<double, double> DesignToView(double x, double y) {
  // With a 480 by 320 viewport at (0, 40), design point (480, 320) becomes (240, 200).
  const Viewport& vp = DefaultRenderView().GetViewport();
  double sx = vp.width / render::UIDesignWidth();
  double sy = vp.height / render::UIDesignHeight();
  return {vp.left + x * sx, vp.top + y * sy};
}

// An element name takes precedence over x and y. Both are in design units and the results are view
// pixels. On failure x and y are left as they were.
bool PointOf(const nlohmann::json& j, double& x, double& y) {
  if (j.contains("element") && j["element"].is_string()) {
    auto at = LocateElement(j["element"].get<std::string>());
    if (!at) {
      Log("script: element not found: " + j["element"].get<std::string>());
      return false;
    }
    std::tie(x, y) = DesignToView(at->first, at->second);
    return true;
  }
  if (j.contains("x") && j.contains("y") && j["x"].is_number() && j["y"].is_number()) {
    std::tie(x, y) = DesignToView(j["x"].get<double>(), j["y"].get<double>());
    return true;
  }
  return false;
}

TouchPhase PhaseOf(const std::string& s) {
  if (s == "move" || s == "moved") return TouchPhase::Moved;
  if (s == "release" || s == "released" || s == "up") return TouchPhase::Released;
  return TouchPhase::Pressed;
}

}  // namespace

// Takes a bare list or an object with an "events" list, and appends to out. On failure, events
// read before the bad one stay in out.
bool ParseScript(const nlohmann::json& doc, std::vector<ScriptEvent>& out, std::string* error) {
  const nlohmann::json* events = &doc;
  if (doc.is_object()) {
    if (!doc.contains("events")) {
      if (error) *error = "script has no \"events\" list";
      return false;
    }
    events = &doc["events"];
  }
  if (!events->is_array()) {
    if (error) *error = "\"events\" is not a list";
    return false;
  }
  for (const auto& e : *events) {
    if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer()) {
      if (error) *error = "every event needs a whole \"frame\" number";
      return false;
    }
    int f = e["frame"].get<int>();
    if (e.contains("tap")) {
      // A tap at frame 10 becomes a press at 10 and a release at 11, so the application runs a
      // frame with the touch down. The contents of tap move to touch, the key ApplyEvents reads.
      nlohmann::json press = e, release = e;
      press.erase("tap");
      release.erase("tap");
      nlohmann::json t = e["tap"];
      t["phase"] = "press";
      press["touch"] = t;
      t["phase"] = "release";
      release["touch"] = t;
      release["frame"] = f + 1;
      out.push_back({f, press});
      out.push_back({f + 1, release});
    } else if (e.contains("keyTap")) {
      nlohmann::json down = {{"frame", f}, {"key", e["keyTap"]}, {"down", true}};
      nlohmann::json up = {{"frame", f + 1}, {"key", e["keyTap"]}, {"down", false}};
      out.push_back({f, down});
      out.push_back({f + 1, up});
    } else {
      out.push_back({f, e});
    }
  }
  // A tap and a key at frame 3 are stored as 3, 4, 3, so sorting is needed. It must be stable to
  // keep events of one frame in script order.
  std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

// Sets up global engine state and returns the save directory. It has to run before the application
// is created, so that Create already sees the simulated clock, the seed and the device facts.
std::string Prepare(const Options& o) {
  SetBackend(&Backend());
  Clock() = std::make_unique<time::SimulatedClock>(time::SimulatedClock::StartEpochForSeed(o.seed));
  time::SetClockSource(Clock().get());
  random::Seed(o.seed);
  std::string dir = o.saveDir;
  if (dir.empty()) {
    // The seed and a steady clock reading go into the name, so that runs with the same seed do not
    // share saved data.
    auto base = fs::temp_directory_path() / ("hopping-velra-" + std::to_string(o.seed) + "-" +
                                             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(base);
    dir = base.string();
  } else {
    std::error_code ec;
    fs::create_directories(dir, ec);
  }
  storage::SetRoot(dir, true);
  resources::SetRoots({hv::build::kSourceResources, hv::build::kGeneratedResources});
  DefaultRenderView().SetSize(o.width, o.height);
  DefaultRenderView().SetViewport({0, 0, o.width, o.height});
  if (o.script.is_object() && o.script.contains("device") && o.script["device"].is_object()) {
    // Starts from the current facts, so keys that are absent or of the wrong type keep their
    // values.
    services::DeviceFacts d = services::Device();
    const auto& j = o.script["device"];
    if (j.contains("identity") && j["identity"].is_string()) d.identity = j["identity"];
    if (j.contains("language") && j["language"].is_string()) d.language = j["language"];
    if (j.contains("bundleId") && j["bundleId"].is_string()) d.bundleId = j["bundleId"];
    if (j.contains("channel") && j["channel"].is_number_integer()) d.channel = j["channel"];
    services::SetDevice(d);
  }
  return dir;
}

void ApplyEvents(Application& app, const std::vector<ScriptEvent>& events, int frame) {
  // The binary search is right only if events are sorted by frame, as ParseScript leaves them.
  auto first = std::lower_bound(events.begin(), events.end(), frame,
                                [](const ScriptEvent& e, int f) { return e.frame < f; });
  for (auto it = first; it != events.end() && it->frame == frame; ++it) {
    const auto& e = it->body;
    if (e.contains("touch") && e["touch"].is_object()) {
      const auto& t = e["touch"];
      double x = 0, y = 0;
      // The point is worked out when the event is due, so a tap's release finds a moved element in
      // its new place. If the element is gone, the touch is dropped.
      if (!PointOf(t, x, y)) continue;
      Touch touch;
      touch.id = t.value("id", 0);
      touch.phase = PhaseOf(t.value("phase", std::string("press")));
      touch.x = x;
      touch.y = y;
      input::PushTouch(touch);
    } else if (e.contains("key") && e["key"].is_string()) {
      input::PushKey(KeyFromName(e["key"].get<std::string>()), e.value("down", true));
    } else if (e.contains("mouse") && e["mouse"].is_object()) {
      const auto& m = e["mouse"];
      double x = 0, y = 0;
      // The result is not tested, so a button event without a point is pushed at pixel (0, 0).
      PointOf(m, x, y);
      input::PushMouseButton(m.value("button", 0), m.value("down", true), x, y);
    } else if (e.contains("mouseMove") && e["mouseMove"].is_object()) {
      double x = 0, y = 0;
      if (PointOf(e["mouseMove"], x, y)) input::PushMouseMove(x, y);
    } else if (e.contains("wheel") && e["wheel"].is_number()) {
      input::PushMouseWheel(e["wheel"].get<double>());
    } else if (e.contains("lifecycle") && e["lifecycle"].is_string()) {
      LifeCycleEvent le;
      if (LifeCycleFromName(e["lifecycle"].get<std::string>(), le)) DeliverLifeCycle(app, le);
      else Log("script: unknown life-cycle event " + e["lifecycle"].get<std::string>());
    } else if (e.contains("callback") && e["callback"].is_string()) {
      nlohmann::json args = e.value("args", nlohmann::json::array());
      if (!InvokeCallback(e["callback"].get<std::string>(), args))
        Log("script: no callback named " + e["callback"].get<std::string>());
    } else if (e.contains("memoryKB")) {
      if (e["memoryKB"].is_number()) memory::SetScriptedInUseKB(e["memoryKB"].get<double>());
      else memory::SetScriptedInUseKB(std::nullopt);
    } else if (e.contains("advanceClock") && e["advanceClock"].is_number()) {
      if (Clock()) Clock()->Jump(e["advanceClock"].get<double>());
    } else {
      Log("script: unknown event at frame " + std::to_string(frame));
    }
  }
}

nlohmann::json Run(Application& app, const Options& o, const std::function<nlohmann::json()>& report,
                   std::string* error) {
  nlohmann::json script = o.script;
  if (!o.scriptPath.empty()) {
    std::ifstream in(o.scriptPath);
    if (!in) {
      if (error) *error = "cannot read script " + o.scriptPath;
      return nullptr;
    }
    script = nlohmann::json::parse(in, nullptr, false);
    if (script.is_discarded()) {
      if (error) *error = "script is not JSON: " + o.scriptPath;
      return nullptr;
    }
  }
  std::vector<ScriptEvent> events;
  if (!script.is_null()) {
    std::string why;
    // An object script needs an events list even if it just sets device facts; an empty list will
    // do.
    if (!ParseScript(script, events, &why)) {
      if (error) *error = "bad script: " + why;
      return nullptr;
    }
  }
  Options prepared = o;
  // Prepare reads the device facts from the script, so it needs the one loaded from the file.
  prepared.script = script;
  Prepare(prepared);
  app.Create();
  int ran = 0;
  // Quit is checked before each frame, so "frames" in the result can be lower than asked for.
  for (int f = 0; f < o.frames && !services::QuitRequested(); ++f) {
    ApplyEvents(app, events, f);
    RunOneFrame(app, o.dt);
    ++ran;
  }
  // Called before Destroy, while the application can still be looked at.
  nlohmann::json out = report ? report() : nlohmann::json::object();
  if (!out.is_object()) out = nlohmann::json::object();
  out["frames"] = ran;
  app.Destroy();
  store::Flush();  // what the run asked to save is on the disk when it returns
  return out;
}

}  // namespace engine::headless
