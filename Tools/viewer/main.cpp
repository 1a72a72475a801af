// hv-viewer: looks at the game's assets. Requests come from the command line
// (applied before the first frame) and, in a window, from standard input, one
// per line ("skin character/velra_cloth_0101.vsk").
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <engine/engine.h>
#include <engine/headless.h>

#include "Host.h"
#include "Viewer.h"

#ifdef HV_HAVE_SDL
#include <engine/sdl.h>
#endif

namespace {

void Usage() {
  std::puts(
      "usage: hv-viewer [--skin PATH] [--sequence PATH] [--static PATH | --group PATH]\n"
      "                 [--material PATH] [--ui PATH] [--particle PATH] [--alpha N]\n"
      "                 [--headless] [--frames N] [--dt SECONDS] [--width PX] [--height PX]\n"
      "  PATH is a game path (\"character/velra_cloth_0101.vsk\", searched in the source and\n"
      "  generated Resources) or an absolute path.\n"
      "  --alpha N    alpha-test reference N/100 on the models, once they are loaded\n"
      "  --headless   run without a window and print a JSON report of what is shown\n"
      "  --frames N   frames to run (headless default 2; in a window: quit after N frames)\n"
      "In a window, standard input takes one request per line: KIND PATH, with KIND one of\n"
      "skin, sequence, static, group, material, ui, particle, or \"alpha N\".");
}

// The whole text must be a number: strtod has to stop at the terminating zero, so "12px" is
// refused and out keeps its old value.
bool ParseNumber(const char* s, double& out) {
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (!end || *end != '\0') return false;
  out = v;
  return true;
}

// Hands requests over, reporting the ones that cannot be used.
void ApplyAll(const std::vector<viewer::host::Request>& rs) {
  // A refused request is reported with its reason, and the remaining ones still go through.
  for (const auto& r : rs) {
    std::string why;
    if (!viewer::host::Apply(r, &why)) std::fprintf(stderr, "hv-viewer: %s %s: %s\n", r.kind.c_str(), r.arg.c_str(), why.c_str());
  }
}

}  // namespace

// Returns 2 for a bad command line, 0 after --help or a headless run, and otherwise the window
// loop's own code.
int main(int argc, char** argv) {
  bool headless = false;
  bool framesGiven = false;
  engine::headless::Options opt;
  opt.frames = 2;
  std::vector<viewer::host::Request> loads;  // before the first frame
  std::vector<viewer::host::Request> later;  // once the first frame loaded the models
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument as the option's value and moves i onto it, so the loop goes on
    // behind it; a still names the option.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", argv[i]);
        std::exit(2);
      }
      return argv[++i];
    };
    auto number = [&]() {
      double v = 0;
      std::string s = value();
      if (!ParseNumber(s.c_str(), v)) {
        // value() has already moved i onto the number, so the option's name is one back.
        std::fprintf(stderr, "%s needs a number\n", argv[i - 1]);
        std::exit(2);
      }
      return v;
    };
    if (a == "--headless") headless = true;
    else if (a == "--frames") { opt.frames = static_cast<int>(number()); framesGiven = true; }
    else if (a == "--dt") opt.dt = number();
    else if (a == "--width") opt.width = number();
    else if (a == "--height") opt.height = number();
    else if (a == "--alpha") later.push_back({"alpha", value()});
    else if (a == "--help" || a == "-h") { Usage(); return 0; }
    else if (a.size() > 2 && a.substr(0, 2) == "--") {
      // What follows the dashes must be a request kind: "--skin PATH" becomes the request {"skin",
      // PATH}. A kind added to Kinds() is accepted here without further code.
      std::string kind(a.substr(2));
      const auto& kinds = viewer::host::Kinds();
      if (kind == "alpha" || std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
        std::fprintf(stderr, "unknown option %s\n", argv[i]);
        Usage();
        return 2;
      }
      loads.push_back({kind, value()});
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      Usage();
      return 2;
    }
  }
  // Negated comparisons, because strtod also accepts "nan": a comparison such as dt >= 0 is false
  // for it, so !(dt >= 0) refuses it where dt < 0 would let it pass.
  if (opt.frames < 0 || !(opt.dt >= 0) || opt.dt > 10 ||
      !(opt.width >= 1 && opt.width <= 16384 && opt.height >= 1 && opt.height <= 16384)) {
    std::fprintf(stderr, "frames, dt, width and height must be sensible\n");
    return 2;
  }
  // The same order as the frame handles them, so the command line's order does not matter.
  std::stable_sort(loads.begin(), loads.end(), [](const auto& x, const auto& y) {
    // The place in Kinds() is the sort key. The sort is stable, so of two --skin options the one
    // given last is still applied last.
    const auto& k = viewer::host::Kinds();
    return std::find(k.begin(), k.end(), x.kind) < std::find(k.begin(), k.end(), y.kind);
  });
  engine::SetLogEcho(true);

#ifdef HV_HAVE_SDL
  if (!headless) {
    engine::sdl::Options so;
    so.title = "Hopping Velra - model viewer";
    so.width = static_cast<int>(opt.width);
    so.height = static_cast<int>(opt.height);
    // The default of 2 frames is meant for headless runs; a window gets 0 unless --frames was
    // given.
    so.frames = framesGiven ? opt.frames : 0;
    // Outlives the reader thread, which may still be blocked in a read at exit.
    static auto* queue = new viewer::host::RequestQueue();
    viewer::host::StartStdinReader(*queue);
    int frame = 0;
    // Alpha acts at once on the models shown, so it waits for the second frame, when the first has
    // handled the load requests. Lines from standard input are applied after the command line's.
    so.beforeFrame = [&] {
      if (frame == 0) ApplyAll(loads);
      if (frame == 1) ApplyAll(later);
      ++frame;
      ApplyAll(queue->Drain());
    };
    int rc = engine::sdl::RunGame([] { return std::make_unique<viewer::Wex>(); }, so, {});
    viewer::host::ExternalFiles::Get().Clear();
    // Only a missing display goes on to the headless run below; other result codes end the program
    // here.
    if (rc != engine::sdl::kNoDisplay) return rc;
    std::fprintf(stderr, "no display: running headless instead\n");
  }
#else
  (void)framesGiven;
  if (!headless) std::fprintf(stderr, "built without the desktop backend: running headless\n");
#endif

  engine::headless::Prepare(opt);
  viewer::Wex app;
  app.Create();
  ApplyAll(loads);
  int ran = 0;
  for (int f = 0; f < opt.frames; ++f) {
    // Alpha waits for the loaded models here too, so 2 frames, the default, is the smallest number
    // at which --alpha acts.
    if (f == 1) ApplyAll(later);
    engine::RunOneFrame(app, opt.dt);
    ++ran;
  }
  // Taken before Destroy, while the scene it reports on still stands.
  nlohmann::json report = viewer::host::Report();
  report["frames"] = ran;
  app.Destroy();
  viewer::host::ExternalFiles::Get().Clear();
  std::cout << report.dump(2) << std::endl;
  return 0;
}
