// hopping-velra: the game. Runs in a window when the desktop backend is built
// and a display is there, otherwise (or with --headless) without one.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include <engine/engine.h>
#include <engine/headless.h>

#include "loop/AutoPlaySession.h"
#include "loop/HeadlessReport.h"
#include "loop/InitScript.h"
#include "progress/PlayerInfo.h"

#ifdef HV_HAVE_SDL
#include <engine/sdl.h>
#endif

namespace {

// Printed to stdout both for --help, which then exits with 0, and for an unknown option, which
// exits with 2.
void Usage() {
  std::puts(
      "usage: hopping-velra [--headless] [--frames N] [--dt SECONDS] [--seed N]\n"
      "                     [--save-dir DIR] [--record FILE] [--script FILE]\n"
      "                     [--width PX] [--height PX] [--fps N] [--no-vsync] [--stats]\n"
      "                     [--screenshot FILE [--screenshot-frame N]]\n"
      "                     [--store-answer ok|fail] [--share-answer ok|fail]\n"
      "                     [--redeem-code N] [--rating-answer N]\n"
      "                     [--screenshot-at WHEN:FILE]... [--autoplay SECONDS [--autoplay-idle]]\n"
      "Controls (the mouse stands in for touch):\n"
      "  left half of the window   jump; again in the air for a double jump, hold a third\n"
      "                            touch to fly (the halves swap in the options)\n"
      "  right half of the window  rush\n"
      "  D jump (hold to fly)   J rush   P pause   C continue   R back to the lobby\n"
      "  in the lobby: F classic run, T time mode, E rush mode, Q the result view\n"
      "Records (GameData.plist, PlayerInfo.bin) are kept in a window in\n"
      "  $XDG_DATA_HOME/HoppingVelra/ (default ~/.local/share/HoppingVelra/), and in a headless\n"
      "  run in a temporary folder removed at exit; --save-dir names the folder instead.\n"
      "  Exit status 3: something the game asked to save could not be written.\n"
      "  --headless   run without a window and print a JSON report of the final state\n"
      "  --frames N   frames to run headless (default 600)\n"
      "  --dt S       fixed real step of a headless frame, above 0 (default 1/60)\n"
      "  --seed N     seed of the random generator and the simulated clock\n"
      "  --save-dir   folder of the saved records (see above)\n"
      "  --record F   start from this record (JSON, fields by name, over the defaults)\n"
      "  --script F   input script for a headless run (docs/headless.md)\n"
      "  --autoplay S play by itself: tap through the logos and the title, start a classic\n"
      "               run (F) and hop the course; quit after S seconds of the run (0: play on). With\n"
      "               --stats the report covers the run only; at exit an \"autoplay\" line\n"
      "               (headless: field) tells how the run went and how long the save-me\n"
      "               choices of a fall showed\n"
      "  --autoplay-idle  with --autoplay: start the run but do not play; quit once she fell\n"
      "In a window (the default when a display is there; without one the game runs headless):\n"
      "  --width, --height  window size at start (default 960 x 640; resizable)\n"
      "  --frames N   quit after N frames (default: run until the window closes)\n"
      "  --fps N      frame-rate cap, 0 for none (default: the display's refresh with vsync,\n"
      "               60 without)\n"
      "  --no-vsync   do not wait for the display's refresh\n"
      "  --stats      print frame times and CPU use at exit (JSON)\n"
      "  --screenshot F       save the window as PNG at the frame given, or at exit\n"
      "  --screenshot-frame N the frame of the screenshot\n"
      "  --screenshot-at WHEN:FILE  also save FILE at frame WHEN, or at PHASE+N: the N-th frame\n"
      "               after the game first shows PHASE (logo, title, lobby, run); repeatable.\n"
      "               WHEN-PART draws that frame again without PART (heroine, platforms,\n"
      "               title, display:NAME). =NAME+N / !NAME+N: the N-th frame after the UI\n"
      "               element NAME came on / went off the screen (NAME/STATE: in that state,\n"
      "               OUTER.NAME: under OUTER), each after the one given before it\n"
      "  --store-answer ok|fail, --share-answer ok|fail, --redeem-code N, --rating-answer N\n"
      "               answer those requests at once instead of asking in the window's panel");
}

// Exit status of a run that lost a save.
constexpr int kSavesLost = 3;

// At exit: a save the game asked for that never reached the disk is told, and
// the exit status says so.
int WithSaveStatus(int rc) {
  // With no save lost, the run's own status passes through untouched.
  if (!SavesLostAtExit()) return rc;
  engine::Notice("progress was not saved in " + engine::storage::PrivateFolder() +
                 (SaveProblem().empty() ? std::string() : " (" + SaveProblem() + ")"));
  // An earlier failure keeps its own status: 0 becomes 3, but a 1 stays 1, so status 3 means the
  // lost save was the only trouble.
  return rc == 0 ? kSavesLost : rc;
}

// A temporary save folder of a headless run, removed when the run ends.
struct TempSaveFolder {
  // Stays empty when --save-dir names the folder, and the destructor then deletes nothing. Only a
  // folder made by this run may be put here, because everything under it is removed.
  std::string path;
  ~TempSaveFolder() {
    if (path.empty()) return;
    // Has to come before the removal, while the folder that the writes are meant for still exists.
    engine::store::DiscardWrites();
    std::error_code ec;
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor, which would end the program. The result is ignored.
    std::filesystem::remove_all(path, ec);
  }
};

// Succeeds only if strtod stops at the end of the text, so "12x" is refused and out keeps its old
// value. strtod also reads "nan" and "inf", so the callers have to check the range themselves.
bool ParseNumber(const char* s, double& out) {
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (!end || *end != '\0') return false;
  out = v;
  return true;
}

// Lays the given record over the defaults: written as the saved record, the
// load completes every field it lacks.
bool WriteStartRecord(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read record %s\n", path.c_str());
    return false;
  }
  // The false argument turns exceptions off: malformed JSON comes back as a discarded value, which
  // the next test catches together with valid JSON that is not an object, such as a list.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    std::fprintf(stderr, "record %s is not a JSON object\n", path.c_str());
    return false;
  }
  // SaveRecord is given a bare file name, so the folder has to be chosen before it is called.
  engine::storage::SetPrivateFolder(kPrivateFolderName);
  if (!engine::store::SaveRecord("PlayerInfo.bin", j)) {
    std::fprintf(stderr, "cannot write the start record\n");
    return false;
  }
  return true;
}

// The headless run with the autoplayer's input before each frame, after the
// script's events of that frame.
nlohmann::json RunHeadlessAutoplay(Wex& app, engine::headless::Options opt, double seconds, bool idle,
                                   std::string* error) {
  // A script file, when one is named, replaces the script already held in the options.
  nlohmann::json script = opt.script;
  if (!opt.scriptPath.empty()) {
    std::ifstream in(opt.scriptPath);
    if (in) script = nlohmann::json::parse(in, nullptr, false);
    // An unreadable file and malformed JSON end the same way: the error text is set and a null
    // report goes back, which main takes as failure.
    if (!in || script.is_discarded()) {
      *error = "cannot read the script " + opt.scriptPath + " as JSON";
      return nullptr;
    }
  }
  std::vector<engine::headless::ScriptEvent> events;
  // A null script means that none was given; the event list stays empty and the autoplayer alone
  // supplies the input.
  if (!script.is_null() && !engine::headless::ParseScript(script, events, error)) return nullptr;
  // opt is this function's own copy, so storing the parsed script for Prepare leaves the caller's
  // options alone.
  opt.script = script;
  engine::headless::Prepare(opt);
  AutoPlaySession bot(seconds);
  bot.SetIdle(idle);
  app.Create();
  int ran = 0;
  // Ends at the frame limit or as soon as something asks to quit, whichever comes first. The
  // request is tested before each frame, so a frame that has begun is always finished.
  for (int f = 0; f < opt.frames && !engine::services::QuitRequested(); ++f) {
    engine::headless::ApplyEvents(app, events, f);
    bot.BeforeFrame();
    engine::RunOneFrame(app, opt.dt);
    ++ran;
  }
  // Taken before app.Destroy(), while the game's final state is still there to be read.
  nlohmann::json out = BuildHeadlessReport();
  // Fields can be added by name only to an object. This also keeps a successful run from returning
  // null, which main would read as an error.
  if (!out.is_object()) out = nlohmann::json::object();
  // The frames really run, which is less than opt.frames when a quit request ended the loop early.
  out["frames"] = ran;
  out["autoplay"] = bot.Report();
  app.Destroy();
  return out;
}

}  // namespace

// Reads the options, then tries the window if the desktop backend is built and --headless is
// absent; without a display it falls through to the headless run with the same options. Exit
// status 1 means that the headless setup or run failed, 2 a bad option, and 3 a lost save.
int main(int argc, char** argv) {
  bool headless = false;
  engine::headless::Options opt;
  opt.frames = 600;
  std::string recordPath;
  // Tells an explicit --frames from the default 600, which suits neither a window, where the run
  // is open-ended, nor a headless autoplay, whose length follows from its seconds.
  bool framesGiven = false;
  double autoplaySeconds = -1;  // < 0: no autoplay
  bool autoplayIdle = false;
  CaptureSchedule captures;
#ifdef HV_HAVE_SDL
  engine::sdl::Options so;
#endif
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Reads the argument after the option and steps over it. The index moves only after success,
    // so the error message still names the option. On failure the program exits here with 2.
    auto next = [&](double& v) {
      if (i + 1 >= argc || !ParseNumber(argv[i + 1], v)) {
        std::fprintf(stderr, "%s needs a number\n", argv[i]);
        std::exit(2);
      }
      ++i;
    };
    // Takes the next argument whatever it looks like: "--record --stats" makes "--stats" the file
    // name.
    auto nextText = [&](std::string& v) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", argv[i]);
        std::exit(2);
      }
      v = argv[++i];
    };
    double n = 0;
    if (a == "--headless") headless = true;
    else if (a == "--frames") { next(n); opt.frames = static_cast<int>(n); framesGiven = true; }
    else if (a == "--dt") { next(n); opt.dt = n; }
    else if (a == "--seed") { next(n); opt.seed = static_cast<std::uint64_t>(n); }
    else if (a == "--width") { next(n); opt.width = n; }
    else if (a == "--height") { next(n); opt.height = n; }
    else if (a == "--save-dir") nextText(opt.saveDir);
    else if (a == "--record") nextText(recordPath);
    else if (a == "--script") nextText(opt.scriptPath);
    else if (a == "--autoplay") {
      next(n);
      // Written as a negated range so that NaN, which fails every comparison, is refused too.
      // Negative values must not pass, since below 0 stands for no autoplay.
      if (!(n >= 0 && n <= 1e6)) {
        std::fprintf(stderr, "--autoplay takes the seconds of the run (0: play on)\n");
        return 2;
      }
      autoplaySeconds = n;
    }
    else if (a == "--autoplay-idle") autoplayIdle = true;
    else if (a == "--screenshot-at") {
      std::string v, why;
      nextText(v);
      CaptureAt c;
      if (!ParseCaptureAt(v, c, &why)) {
        std::fprintf(stderr, "--screenshot-at: %s\n", why.c_str());
        return 2;
      }
      captures.Add(std::move(c));
    }
    else if (a == "--help" || a == "-h") { Usage(); return 0; }
    else if (a == "--fps") {
      // The range is checked in every build, but the value is kept only with the desktop backend,
      // as a headless run steps by --dt.
      next(n);
      if (!(n >= 0 && n <= 1000)) {
        std::fprintf(stderr, "--fps takes a frame rate from 0 (no cap) to 1000\n");
        return 2;
      }
#ifdef HV_HAVE_SDL
      so.fps = static_cast<int>(n);
#endif
    }
#ifdef HV_HAVE_SDL
    else if (a == "--no-vsync") so.vsync = false;
    else if (a == "--stats") so.stats = true;
    else if (a == "--screenshot") nextText(so.screenshotPath);
    else if (a == "--screenshot-frame") { next(n); so.screenshotFrame = static_cast<int>(n); }
    else if (a == "--store-answer" || a == "--share-answer") {
      std::string v;
      nextText(v);
      if (v != "ok" && v != "fail") {
        // nextText has already moved i on to the value, so the option's name is taken from a. It
        // views a whole argv string and therefore ends in a null, as %s needs.
        std::fprintf(stderr, "%s takes ok or fail\n", a.data());
        return 2;
      }
      (a == "--store-answer" ? so.storeAnswer : so.shareAnswer) = v;
    }
    else if (a == "--redeem-code") { next(n); so.redeemCode = std::max(0, static_cast<int>(n)); }
    else if (a == "--rating-answer") { next(n); so.ratingAnswer = std::max(0, static_cast<int>(n)); }
#else
    else if (a == "--screenshot-frame" || a == "--redeem-code" || a == "--rating-answer" ||
             a == "--screenshot" || a == "--store-answer" || a == "--share-answer") { ++i; }
    else if (a == "--no-vsync" || a == "--stats") {}
#endif
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      Usage();
      return 2;
    }
  }
  // !(dt > 0) catches NaN as well as zero and negatives; infinity falls to the upper limit.
  if (opt.frames < 0 || !(opt.dt > 0) || opt.dt > 10) {
    std::fprintf(stderr, "frames must be 0 or more and dt above 0 and at most 10 seconds\n");
    return 2;
  }
  // Also keeps NaN and huge values away from the conversion to int for the window below.
  if (!(opt.width >= 1 && opt.width <= 16384 && opt.height >= 1 && opt.height <= 16384)) {
    std::fprintf(stderr, "width and height must be between 1 and 16384\n");
    return 2;
  }

#ifdef HV_HAVE_SDL
  if (!headless) {
    so.saveDir = opt.saveDir;
    so.recordPath = recordPath;
    so.width = static_cast<int>(opt.width);
    so.height = static_cast<int>(opt.height);
    // The default 600 must not close a window, so without --frames this is 0, which means no
    // limit.
    so.frames = framesGiven ? opt.frames : 0;
    // Stays null without --autoplay. An explicit 0 still makes a player, since only negative
    // values mean none.
    std::unique_ptr<AutoPlaySession> bot;
    if (autoplaySeconds >= 0) bot = std::make_unique<AutoPlaySession>(autoplaySeconds);
    if (bot) bot->SetIdle(autoplayIdle);
    if (bot) bot->SetHoldWhile([&captures] { return captures.Pending(); });
    // Holds bot by reference, so bot has to live until RunGame returns.
    if (bot) so.beforeFrame = [&bot] { bot->BeforeFrame(); };
    // Outlive the callback, which runs inside RunGame below.
    bool statsRestarted = false;
    // Raised before each use, so the first finished frame is number 1.
    std::uint64_t frame = 0;
    if (bot || !captures.Empty()) {
      so.afterFrame = [&] {
        engine::sdl::Options::AfterFrame after;
        for (CaptureAt& c : captures.Due(++frame)) {
          engine::sdl::Options::Capture shot;
          shot.path = c.path;
          // The part's name is copied into the callback, which is handed on and may run after c is
          // gone. An empty name leaves the shot without a change.
          if (!c.without.empty()) shot.change = [part = c.without] { return HideForCapture(part); };
          after.captures.push_back(std::move(shot));
        }
        // The report covers the autoplayed run, from its first frame after loading.
        if (bot && bot->InRun() && !statsRestarted) after.restartStats = statsRestarted = true;
        return after;
      };
    }
    int rc = engine::sdl::RunGame([] { return std::make_unique<Wex>(); }, so, WriteStartRecord);
    // Without a display no windowed run took place, so there is nothing to report; the headless
    // path below makes its own player.
    if (bot && rc != engine::sdl::kNoDisplay) {
      std::printf("%s\n", nlohmann::json{{"autoplay", bot->Report()}}.dump().c_str());
      std::fflush(stdout);
    }
    if (rc != engine::sdl::kNoDisplay) return WithSaveStatus(rc);
    std::fprintf(stderr, "no display: %s; running headless instead\n", engine::sdl::NoDisplayReason().c_str());
  }
#else
  (void)framesGiven;
  if (!headless) std::fprintf(stderr, "built without the desktop backend: running headless\n");
#endif

  Wex app;
  TempSaveFolder temp;
  if (opt.saveDir.empty()) {
    // Nothing of a headless run without --save-dir outlives it.
    std::string tmpl = (std::filesystem::temp_directory_path() / "hopping-velra-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the name has to be a writable string, and tmpl
    // then holds the real path.
    if (!::mkdtemp(tmpl.data())) {
      std::fprintf(stderr, "cannot make a temporary save folder: %s\n", std::strerror(errno));
      return 1;
    }
    // Handed to temp only after the folder was made. From here on every return, early ones
    // included, removes it.
    opt.saveDir = temp.path = tmpl;
  }
  if (!recordPath.empty()) {
    // The record can be written only once the storage is prepared. The run prepares again later,
    // so the folder returned here is put in the options to make it load from the place the record
    // was written to.
    std::string dir = engine::headless::Prepare(opt);
    opt.saveDir = dir;
    if (!WriteStartRecord(recordPath)) return 1;
  }
  std::string error;
  nlohmann::json report;
  // The frame limit below adds 120 s to the autoplay time: 60 s at a step of 1/60 gives 180 * 60 =
  // 10800 frames. Steps under 0.001 count as 0.001, so even the largest time, 1e6 s, stays near
  // 1e9 and fits an int.
  if (autoplaySeconds >= 0) {
    // Without --frames the run's own time ends it (the logos and the lobby come first).
    if (!framesGiven) opt.frames = static_cast<int>(std::min(2e9, (autoplaySeconds + 120) / std::max(opt.dt, 1e-3)));
    report = RunHeadlessAutoplay(app, opt, autoplaySeconds, autoplayIdle, &error);
  } else {
    report = engine::headless::Run(app, opt, BuildHeadlessReport, &error);
  }
  // Null is the sign of a failed run; error then holds the reason.
  if (report.is_null()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::cout << report.dump(2) << std::endl;
  // The status is worked out before the locals are destroyed, so lost saves are counted before
  // temp discards writes and deletes the folder.
  return WithSaveStatus(0);
}
