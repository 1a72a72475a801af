#pragma once
// The desktop backend: the game in a window (SDL2 window and input, OpenGL
// 3.3 core, SDL2_mixer sound, SDL2_ttf text). Only main() calls it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"

namespace engine::sdl {

struct Options {
  std::string saveDir;     // exact private folder; empty: the user's data folder
  std::string recordPath;  // start record (JSON) laid over the defaults
  int width = 960, height = 640;
  bool vsync = true;
  bool stats = false;      // print the frame-time report at exit
  int fps = -1;            // frame-rate cap from the command line; -1: the game's own
  int frames = 0;          // quit after this many frames; 0: run until closed
  std::string screenshotPath;  // PNG of the frame given by screenshotFrame
  int screenshotFrame = 0;     // 0: at the last frame (with `frames`) or at exit
  std::string storeAnswer;     // "ok" / "fail": answer store requests at once; empty: ask in the panel
  std::string shareAnswer;     // "ok" / "fail": answer share requests at once
  int redeemCode = -1;         // answer the redeem dialog with this code; -1: ask in the panel
  int ratingAnswer = -1;       // answer the rating window with this result; -1: ask in the panel
  std::string title;           // window title; empty: the game's name

  // The game's own hooks for tests and measuring. `beforeFrame` runs once the
  // window's input of the frame was handed over, right before the frame runs;
  // `afterFrame` once the frame ran, before it is drawn.
  struct Capture {
    std::string path;  // PNG of this frame
    // When set, the frame is drawn once more for this picture: `change` is
    // called first and gives back what undoes it afterwards.
    std::function<std::function<void()>()> change;
  };
  struct AfterFrame {
    std::vector<Capture> captures;
    bool restartStats = false;  // the frame-time report counts from the next frame on
  };
  std::function<void()> beforeFrame;
  std::function<AfterFrame()> afterFrame;
};

// What RunGame returns when there is no display to open a window on; the
// caller then runs the game headless.
constexpr int kNoDisplay = 77;
// Why RunGame found no display, in a few words for the one line the caller prints.
const std::string& NoDisplayReason();

// Opens the window, runs the game until the window closes or the game quits,
// and returns the process exit code. `writeStartRecord` writes the start
// record once the private folder is known.
int RunGame(std::function<std::unique_ptr<Application>()> makeApp, const Options& options,
            std::function<bool(const std::string&)> writeStartRecord);

}  // namespace engine::sdl
