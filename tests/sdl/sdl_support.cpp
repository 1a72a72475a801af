/*
 * Runs shell commands and reads back files, pictures and layouts for the window tests.
 * DriveThroughPlan ties most of it together: it writes the plan, asks LayoutPlace where the start
 * button stands, builds one quoted command line, runs it through Shell and gathers the logs with
 * ReadAll. Nothing is shared between calls except the files under `work` and `shots`.
 */
#include "sdl/sdl_support.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <engine/ui.h>

#include "hv/BuildSettings.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace hvtest {

std::string Quote(const std::string& s) {
  std::string q = "'";
  // An embedded quote closes the word, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int Shell(const std::string& cmd) {
  int st = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code: an exit with 77 arrives as 19712 on
  // Linux until WEXITSTATUS unpacks it.
  if (st == -1 || !WIFEXITED(st)) return -1;
  return WEXITSTATUS(st);
}

bool LoadPixels(const std::string& path, int channels, int& w, int& h, std::vector<unsigned char>& px) {
  int n = 0;
  unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, channels);
  if (!p) return false;
  // stb_image converts to the requested channel count, so the size uses `channels`, not the file's
  // own `n`.
  px.assign(p, p + static_cast<std::size_t>(w) * h * channels);
  stbi_image_free(p);
  return true;
}

std::optional<Box> LayoutPlace(const std::string& file, const std::string& name, const std::string& within,
                               const std::string& folder) {
  const std::filesystem::path p = std::filesystem::path(hv::build::kGeneratedResources) / folder / file;
  auto root = engine::ui::ParseLayout(ReadAll(p.string()));
  if (!root) return std::nullopt;
  engine::UIElement* e = root.get();
  // Searching below `within` first picks the right element when a name occurs more than once.
  if (!within.empty() && !(e = e->Find(within))) return std::nullopt;
  if (!(e = e->Find(name))) return std::nullopt;
  return Box{int(e->place.x), int(e->place.y), int(e->place.x + e->size.x), int(e->place.y + e->size.y)};
}

DrivenGame DriveThroughPlan(const std::string& plan, const std::string& work, const std::string& shots,
                            const std::string& gameArgs, const std::string& env) {
  namespace fs = std::filesystem;
  const std::string here = std::string(HV_TESTS_DIR) + "/sdl";
  const std::string planFile = (fs::path(work) / "plan.txt").string();
  // The temporary stream closes at the end of this statement, so the plan is on disk before the
  // driver starts.
  std::ofstream(planFile) << plan;
  const auto start = LayoutPlace("ui_start.vui", "b_start");
  // The click goes to the button's middle: edges 20 and 220 give 120. The two dashes keep the
  // later arguments in position when there is no button.
  const std::string startAt =
      start ? std::to_string((start->x0 + start->x1) / 2) + " " + std::to_string((start->y0 + start->y1) / 2)
            : std::string("- -");
  // `env` and `gameArgs` go in unquoted so that the shell splits them into words; callers quote
  // the values inside.
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + env + " HV_PLAN=" + Quote(planFile) + " bash " + Quote(here + "/with_xvfb.sh") +
                    " bash " + Quote(here + "/drive_game.sh") + " " + Quote(shots) + " " + startAt + " " +
                    Quote(HV_GAME_BINARY) + " " + gameArgs;
  // The driver follows the start screens by the pictures the game saves.
  for (const char* at : {"logo+60:", "title+30:", "lobby+60:"}) {
    const std::string when = at;
    // "logo+60:" becomes logo+60:<shots>/logo.png.
    cmd += " --screenshot-at " + Quote(when + shots + "/" + when.substr(0, when.find('+')) + ".png");
  }
  const std::string out = (fs::path(work) / "driver.out").string();
  DrivenGame g;
  g.rc = Shell(cmd + " >" + Quote(out) + " 2>&1");
  g.err = ReadAll(shots + "/stderr");
  if (const char* keep = std::getenv("HV_WINDOW_SHOTS"); keep && *keep) {
    // With an error code passed, a failed copy does not throw, so the run's result still comes
    // back.
    std::error_code ec;
    fs::create_directories(keep, ec);
    fs::copy(shots, keep, fs::copy_options::overwrite_existing | fs::copy_options::recursive, ec);
  }
  g.trail = ReadAll(out) + ReadAll(shots + "/drive.log") + g.err;
  return g;
}

}  // namespace hvtest
