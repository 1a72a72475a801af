#pragma once
// What the desktop tells the game before a window opens: whether a display
// answers, the player's language, and a quiet start of the sound library.
#include <string>

namespace engine::sdl {

// Picks the video driver of a display that answers within the timeout (an X
// server at DISPLAY, else a Wayland socket at WAYLAND_DISPLAY) and tells SDL
// to use it, so SDL never falls back to a driver that shows nothing. False
// with the reason when neither answers. A driver named in SDL_VIDEODRIVER is
// left to SDL.
bool ChooseDisplay(double timeoutSeconds, std::string& why);

// The system's preferred language as the game's language code: SDL's
// preferred locales, else LANG.
std::string DesktopLanguage();

// Sends stderr to /dev/null while alive: for library calls that print their
// own error lines (the sound library without a device) where the game prints
// one line of its own.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace engine::sdl
